#pragma once

#include "ui_kit/TextBox.h"

#include <QTextOption>
#include <QWidget>

class QTextLayout;

namespace velmora {

// A paragraph of plain text, wrapped at word boundaries (and between CJK characters), with extra
// space between its lines and none after the last: it is exactly as tall as its lines at the
// width it is given, so a text that fits on one line takes one line's height. With a line limit,
// text that does not fit ends the last line with "…".
class ParagraphLabel final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    // `lineSpacing`: logical pixels added between two lines. The colour is the WindowText role.
    ParagraphLabel(const QString& text, const QFont& font, const QColor& color, double lineSpacing = 0,
                   QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    double lineSpacing() const { return m_lineSpacing; }
    // Lines start at the leading edge (the default), the trailing edge or the centre.
    void setAlignment(Qt::Alignment horizontal);

    // At most this many lines, the last one cut with "…" when the text goes on; 0: no limit.
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maxLines; }
    // The number of lines at a width (contents margins included, as the other sizes).
    int lineCount(int width) const;
    // The lines shown at a width, as drawn (the last one elided when the limit cuts the text).
    QStringList linesAt(int width) const;

    // One box per line drawn, in widget coordinates.
    QList<TextBox> textBoxes() const override;
    // From the top of the widget to the first line's baseline.
    double firstBaseline() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The text on one line (at most kMaxNaturalWidth wide).
    QSize sizeHint() const override;
    // As wide as the widest piece that cannot be broken.
    QSize minimumSizeHint() const override;

    static constexpr int kMaxNaturalWidth = 2048;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Metrics
    {
        int lines = 0;
        double height = 0;
        bool cut = false; // the line limit left text out
        double minimumWidth = 0;
        double naturalWidth = 0;
    };
    // Lays the text out at `width` (lines placed one under another with the spacing between).
    Metrics layOut(QTextLayout& layout, double width) const;
    // At a width for the text alone.
    Metrics metricsAt(int textWidth) const;
    void invalidate();

    QString m_text;
    // The text of each line laid out, the last elided when the limit cut the text.
    QStringList shownLines(const QTextLayout& layout, const Metrics& metrics, double width) const;

    double m_lineSpacing;
    int m_maxLines = 0;
    QTextOption m_option;
    mutable int m_cachedWidth = -1;
    mutable Metrics m_cached;
};

} // namespace velmora
