#pragma once

#include "ui_kit/TextBox.h"
#include "ui_kit/TextInk.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QList>
#include <QWidget>

namespace velmora::test {

// One piece of text on a page: its ink and the part of the page its widget may paint in (the
// widget's rectangle cut by every ancestor's), both in the page's coordinates.
struct PlacedText
{
    QString text;
    QRectF ink;
    QRectF clip;
    const QWidget* widget = nullptr;
    // A scroll area's viewport among the ancestors: text there may be cut by scrolling.
    bool scrolled = false;
};

// The widget's rectangle in `root`'s coordinates, cut by its ancestors' up to `root`.
inline QRectF clipIn(const QWidget* widget, const QWidget* root, bool* scrolled = nullptr)
{
    if (widget == root)
        return QRectF(root->rect());
    QRectF clip(QPointF(widget->mapTo(root, QPoint(0, 0))), QSizeF(widget->size()));
    for (const QWidget* w = widget->parentWidget(); w && w != root; w = w->parentWidget()) {
        clip = clip.intersected(QRectF(QPointF(w->mapTo(root, QPoint(0, 0))), QSizeF(w->size())));
        if (scrolled && w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
            *scrolled = true;
    }
    return clip.intersected(QRectF(root->rect()));
}

// Every text the visible widgets under `root` draw, as the widgets report it: views that draw
// their own text give their text boxes; labels give the ink of their text where they draw it.
inline QList<PlacedText> placedText(const QWidget* root)
{
    QList<PlacedText> all;
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<const QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        if (!w->isVisibleTo(root) && w != root)
            continue;
        if (w->isWindow() && w != root)
            continue;
        QList<TextBox> boxes;
        if (const auto* source = dynamic_cast<const TextBoxSource*>(w)) {
            boxes = source->textBoxes();
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            boxes << TextBox{label->text(), TextInk::inRect(label->font(), QRectF(label->contentsRect()), flags, label->text())};
        }
        bool scrolled = false;
        const QRectF clip = clipIn(w, root, &scrolled);
        const QPointF origin(w->mapTo(root, QPoint(0, 0)));
        for (const TextBox& box : boxes) {
            if (box.ink.isEmpty())
                continue;
            all << PlacedText{box.text, box.ink.translated(origin), clip, w, scrolled};
        }
    }
    return all;
}

} // namespace velmora::test
