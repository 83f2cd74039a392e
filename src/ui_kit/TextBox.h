#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

namespace velmora {

// One piece of text a view draws and the rectangle its ink covers, in the view's coordinates.
struct TextBox
{
    QString text;
    QRectF ink;

    bool operator==(const TextBox&) const = default;
};

// One piece of text as a view lays it out: drawn by QPainter::drawText(box, flags, text).
struct TextRun
{
    QString text;
    QFont font;
    QRectF box;
    int flags = Qt::AlignCenter;
};

// A view that draws text of its own (rather than through child labels) says where, so that a
// page can be checked for text drawn over text or cut by its card.
class TextBoxSource
{
public:
    virtual ~TextBoxSource() = default;
    virtual QList<TextBox> textBoxes() const = 0;

protected:
    TextBoxSource() = default;
    TextBoxSource(const TextBoxSource&) = default;
    TextBoxSource& operator=(const TextBoxSource&) = default;
};

} // namespace velmora
