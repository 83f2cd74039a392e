#include "settings/detail/SheetWindow.h"

#include "ui_kit/SanPalette.h"

#include <QCloseEvent>
#include <QPainter>
#include <QKeyEvent>

namespace velmora {

SheetWindow::SheetWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
{
    setWindowModality(Qt::WindowModal);
    // The sheet takes the palette of the window it covers (the onboarding's dark one included).
    setAttribute(Qt::WA_WindowPropagation);
    if (parent)
        setPalette(parent->window()->palette());
    setAttribute(Qt::WA_DeleteOnClose);
    fillBackground(this);
}

void SheetWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!event->isAutoRepeat())
            Q_EMIT cancelRequested();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            Q_EMIT defaultRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SheetWindow::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) {
        event->ignore();
        Q_EMIT cancelRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void fillBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::Window);
}

namespace {

class Divider final : public QWidget
{
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), SanPalette::border().resolve(this));
    }
};

} // namespace

QWidget* sheetDivider(QWidget* parent)
{
    return new Divider(parent);
}

QColor secondaryColor(const QWidget* widget, double opacity)
{
    QColor c = SanPalette::textSecondary().resolve(widget);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace velmora
