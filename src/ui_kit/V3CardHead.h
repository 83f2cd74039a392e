#pragma once

#include <QWidget>

class QLabel;

namespace velmora {

// The header row of a dossier card: an optional 32 x 32 icon, the Chinese title over the
// English one, a spacer, and a trailing widget drawn in the display italic at 11 points.
class V3CardHead final : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `icon` and `trailing` (either may be null).
    V3CardHead(QWidget* icon, const QString& titleEN, const QString& titleZH, QWidget* trailing,
               QWidget* parent = nullptr);

    QLabel* titleZHLabel() const { return m_zh; }
    QLabel* titleENLabel() const { return m_en; }
    QWidget* trailing() const { return m_trailing; }

    // The font and colour the header gives its trailing widget.
    static void styleTrailing(QWidget* trailing);

private:
    QLabel* m_zh;
    QLabel* m_en;
    QWidget* m_trailing;
};

} // namespace velmora
