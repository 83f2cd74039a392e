#pragma once

#include <QWidget>

namespace velmora {

// A window-modal sheet over its parent's window with its own key rules: Esc asks to cancel and
// Return (or Enter) asks for the default action, each exactly once per key press, wherever the
// focus is inside the sheet. A close by the window manager counts as Esc; the presenter decides
// whether the sheet goes away, and only its own close() really closes it.
class SheetWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SheetWindow(QWidget* parent);

Q_SIGNALS:
    void cancelRequested();
    void defaultRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Lets a widget paint its window's background colour behind its children.
void fillBackground(QWidget* widget);
// A one-pixel horizontal rule in the design system's border colour.
QWidget* sheetDivider(QWidget* parent);
// The secondary label colour of the appearance `widget` is drawn in, at an opacity.
QColor secondaryColor(const QWidget* widget, double opacity = 1.0);

} // namespace velmora
