#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace velmora {

class CapsuleButton;

// A window-modal sheet over its parent's window: transient for it, centred on it and without the
// window manager's frame (its own close cross and Esc are the way out), outlined so that it stands
// apart from a window of the same colour. It has its own key rules: Esc asks to cancel and
// Return (or Enter) asks for the default action, each exactly once per key press, wherever the
// focus is inside the sheet. A close by the window manager counts as Esc; the presenter decides
// whether the sheet goes away, and only its own close() really closes it.
class SheetWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SheetWindow(QWidget* parent);

    // Placed over the middle of the parent's window (inside its screen) each time it is shown:
    // a window manager that ignores the hints still finds it there. While shown, it goes along
    // when that window moves or changes size.
    void setVisible(bool visible) override;

Q_SIGNALS:
    void cancelRequested();
    void defaultRequested();

protected:
    // The header row: a symbol in the accent colour, the title, `trailing` (may be null) and the
    // close cross, which asks to cancel.
    QWidget* buildHeader(const QString& symbol, const QString& title, QWidget* trailing);
    // The footer row: `leading` (may be null), a stretch, "取消" (asks to cancel) and `primary`.
    QWidget* buildFooter(QWidget* leading, CapsuleButton* primary);
    // A frameless text field on a clear background (its row draws the frame).
    static QLineEdit* bareLineEdit(const QFont& font, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverParent();
    void follow(QWidget* window);

    QWidget* m_outline;
    QPointer<QWidget> m_followed; // the parent's window, watched while the sheet is shown
};

// Lets a widget paint its window's background colour behind its children.
void fillBackground(QWidget* widget);
// A one-pixel horizontal rule in the design system's border colour.
QWidget* sheetDivider(QWidget* parent);
// The secondary label colour of the appearance `widget` is drawn in, at an opacity.
QColor secondaryColor(const QWidget* widget, double opacity = 1.0);

} // namespace velmora
