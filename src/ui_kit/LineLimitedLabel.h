#pragma once

#include "ui_kit/TextBox.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace velmora {

// Plain text wrapped to the widget's width on at most `maxLines` lines; text that does not fit
// ends its last line with "…". Its height follows its width (height for width), so a layout gives
// a two-line text its two lines.
class LineLimitedLabel final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    LineLimitedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines,
                     QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int maxLines() const { return m_maxLines; }
    // The lines shown at `width` (the last one elided when the text goes on).
    QStringList linesFor(double width) const;
    QStringList lines() const { return linesFor(width()); }

    QList<TextBox> textBoxes() const override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<TextRun> runs() const;

    QString m_text;
    QColor m_color;
    int m_maxLines;
};

} // namespace velmora
