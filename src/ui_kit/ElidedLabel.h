#pragma once

#include <QWidget>

namespace velmora {

// One line of plain text that never asks for more room than a few characters: what does not fit
// ends in "…". Text from outside (a stored host, an application id) can be of any length, and
// neither the layout around it nor anything drawn from it grows with that length.
class ElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    // The colour is the WindowText role.
    ElidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // What is drawn at the current width.
    QString shownText() const;

    // The whole text on one line, but no wider than kMaxWidth.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kMaxWidth = 1024;
    // Only this many characters are ever measured or drawn: more never fit kMaxWidth.
    static constexpr qsizetype kMaxShownCharacters = 512;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_head; // the first kMaxShownCharacters, and "…" when the text is longer
};

} // namespace velmora
