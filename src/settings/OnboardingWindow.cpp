#include "settings/OnboardingWindow.h"

#include "settings/OnboardingView.h"
#include "ui_kit/DossierStyle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace velmora {

OnboardingWindow::OnboardingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Velmora · 档案登记"));
    // The dark palette keeps the list editor's texts readable on the dark dossier card.
    setPalette(DossierStyle::darkPalette());
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void OnboardingWindow::setView(OnboardingView* view)
{
    m_view = view;
    layout()->addWidget(view);
    setFixedSize(OnboardingView::kSize, OnboardingView::kSize);
}

void OnboardingWindow::closeEvent(QCloseEvent* event)
{
    // Finishing hides the window without closing it; any close is a user's (or the window
    // manager's) and is refused, unless the program is quitting.
    if (!m_quitting) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void OnboardingWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < OnboardingView::kDragStripHeight &&
        windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OnboardingWindow::keyPressEvent(QKeyEvent* event)
{
    // With no focused child the window itself gets the keys: the view's rules still apply.
    if (m_view && !m_view->isAncestorOf(focusWidget()) && QCoreApplication::sendEvent(m_view, event) &&
        event->isAccepted())
        return;
    QWidget::keyPressEvent(event);
}

} // namespace velmora
