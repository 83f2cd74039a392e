#include "shell/TrayTitle.h"

#include "core/SanMath.h"

namespace velmora {

TrayTitle TrayTitle::make(double san, SanState state)
{
    TrayTitle t;
    t.number = QString::number(SanMath::roundedSan(san));
    t.text = QStringLiteral("SAN ") + t.number;
    switch (state) {
    case SanState::stable:
        t.tone = Tone::label;
        break;
    case SanState::caution:
        t.tone = Tone::orange;
        break;
    case SanState::low:
        t.tone = Tone::red;
        break;
    case SanState::critical:
        t.tone = Tone::red;
        t.bold = true;
        break;
    }
    return t;
}

} // namespace velmora
