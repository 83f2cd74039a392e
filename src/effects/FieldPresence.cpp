#include "effects/FieldPresence.h"

#include "effects/SanRenderDiagnostics.h"

namespace velmora {

FieldPresence::FieldPresence(SanRenderDiagnostics& diagnostics, QString tag)
    : m_diagnostics(diagnostics), m_tag(std::move(tag))
{
}

FieldPresence::~FieldPresence() { setShown(false); }

void FieldPresence::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        m_diagnostics.noteFieldAppear(m_tag, m_id);
    else
        m_diagnostics.noteFieldDisappear(m_tag, m_id);
}

} // namespace velmora
