#pragma once

#include <QTextOption>
#include <QWidget>

class QTextLayout;

namespace velmora {

// A paragraph of plain text, wrapped at word boundaries (and between CJK characters), with extra
// space between its lines and none after the last: it is exactly as tall as its lines at the
// width it is given, so a text that fits on one line takes one line's height.
class ParagraphLabel final : public QWidget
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

    // The number of lines at a width (contents margins included, as the other sizes).
    int lineCount(int width) const;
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
        double minimumWidth = 0;
        double naturalWidth = 0;
    };
    // Lays the text out at `width` (lines placed one under another with the spacing between).
    Metrics layOut(QTextLayout& layout, double width) const;
    // At a width for the text alone.
    Metrics metricsAt(int textWidth) const;
    void invalidate();

    QString m_text;
    double m_lineSpacing;
    QTextOption m_option;
    mutable int m_cachedWidth = -1;
    mutable Metrics m_cached;
};

} // namespace velmora
