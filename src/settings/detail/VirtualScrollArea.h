#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

namespace velmora {

class LazyRowList;

// Scrolls a page whose lists may be far taller than Qt lays anything out (QLAYOUTSIZE_MAX). Each
// LazyRowList in the page is laid out no taller than the view and moves its rows inside itself,
// while the scroll bar runs over the page's whole height: at every position the view shows what it
// would show with every list laid out whole. Otherwise it scrolls its page as a QScrollArea with a
// resizable widget does.
class VirtualScrollArea final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit VirtualScrollArea(QWidget* parent = nullptr);

    // The page, put into the view: as wide as the view and as tall as it asks, at least the view's
    // height. A page set before is deleted.
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }

    // Where a widget inside the page stands on the whole page, its lists counted at full length.
    QRect pageRect(const QWidget* child) const;
    // Scrolls the least that shows `child` with the margins around it (centred when it is taller
    // than the view).
    void ensureWidgetVisible(const QWidget* child, int xmargin = 50, int ymargin = 50);

    // A list tells the nearest area around it that it came or went.
    void adoptList(LazyRowList* list);
    void releaseList(LazyRowList* list);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A list shown in the page: where it is laid out, how tall it is laid out and in full.
    struct Span
    {
        LazyRowList* list = nullptr;
        int top = 0;
        int laid = 0;
        int full = 0;
        int hidden() const { return full > laid ? full - laid : 0; }
    };

    // The lists shown in the page, top to bottom.
    QList<Span> spans() const;
    void updateScrollBars();
    // Moves the page and the rows of its lists to the scroll bar's value.
    void placeWidget();

    QPointer<QWidget> m_widget;
    QList<QPointer<LazyRowList>> m_lists;
    bool m_updating = false;
};

} // namespace velmora
