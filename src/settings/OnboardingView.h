#pragma once

#include "settings/AppPickerSheet.h"
#include "settings/OnboardingSteps.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractAnimation;

namespace velmora {

class AppCatalog;
class CapsuleButton;
class MonitorListSettingsView;
class NotificationServerProbe;
class SanCoordinator;
class StepDots;
class VirtualScrollArea;

// The onboarding's content: the step dots, the current page in a scrolling area and the
// navigation bar. Return anywhere in it presses the primary button; the last page's primary
// button runs `onFinish`. Nothing of it is stored: every new view starts at the first page.
class OnboardingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 660;
    // The top strip (around the dots) by which the frameless window is dragged.
    static constexpr int kDragStripHeight = 45;

    OnboardingView(SanCoordinator& coordinator, std::function<void()> onFinish, const AppCatalog* catalog,
                   AppScan scan, NotificationServerProbe& notifications, QWidget* parent = nullptr);

    OnboardingStep step() const { return m_step; }
    bool notifGranted() const { return m_notifGranted; }

    void goBack();
    void goForward();
    // Linux asks no permission: both ask whether a notification server answers.
    void requestNotificationPermission();
    void refreshNotificationStatus();

    CapsuleButton* backButton() const { return m_back; }
    CapsuleButton* primaryButton() const { return m_primary; }
    CapsuleButton* notificationButton() const { return m_notifyButton; }
    QWidget* grantedMark() const { return m_grantedMark; }
    StepDots* dots() const { return m_dots; }
    MonitorListSettingsView* editor() const { return m_editor; }
    QWidget* currentPage() const;
    VirtualScrollArea* scrollArea() const { return m_scroll; }
    // Whether a page change is still easing in.
    bool isAnimating() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setStep(OnboardingStep step);
    void setNotifGranted(bool granted);
    void fadeIn(QWidget* page);
    QWidget* buildNavigation();

    std::function<void()> m_onFinish;
    NotificationServerProbe& m_notifications;
    OnboardingStep m_step = OnboardingStep::intro;
    bool m_notifGranted = false;
    StepDots* m_dots = nullptr;
    VirtualScrollArea* m_scroll = nullptr;
    QList<QWidget*> m_pages; // in step order
    MonitorListSettingsView* m_editor = nullptr;
    QWidget* m_notifyAction = nullptr;
    CapsuleButton* m_notifyButton = nullptr;
    QWidget* m_grantedMark = nullptr;
    CapsuleButton* m_back = nullptr;
    CapsuleButton* m_primary = nullptr;
    QPointer<QAbstractAnimation> m_fade;
};

} // namespace velmora
