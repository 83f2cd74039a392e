#pragma once

#include "shell/MenuBarPopoverModel.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QLabel;

class QVBoxLayout;

namespace velmora {

class MenuBarHoverButton;
class MenuBarPopoverHeader;
class PollutionSourceRowView;
class SanCoordinator;

// The tray popover: today's SAN, immersion and recovery, the ranked pollution sources, and the
// buttons that open the main window and quit. A frameless popup 380 wide; it redraws while
// shown whenever the coordinator publishes a change.
class MenuBarPopoverView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 380;
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 12;
    static constexpr int kListMaxHeight = 240;

    // `parent` is normally none: the popover is its own top-level popup.
    explicit MenuBarPopoverView(SanCoordinator& coordinator, QWidget* parent = nullptr);

    const MenuBarPopoverModel& model() const { return m_model; }
    // Re-reads the coordinator; the list is rebuilt only when its rows changed.
    void refresh();

    MenuBarPopoverHeader* header() const { return m_header; }
    MenuBarHoverButton* openButton() const { return m_openButton; }
    MenuBarHoverButton* quitButton() const { return m_quitButton; }
    // Null while the empty state shows.
    QScrollArea* listArea() const { return m_listArea; }
    QList<PollutionSourceRowView*> rowViews() const;
    // The two texts of the empty state, or an empty list while rows show.
    QStringList emptyStateTexts() const;

Q_SIGNALS:
    // The quit button: the owner decides how the program ends (it saves first).
    void quitRequested();
    // A mouse press outside the popup is closing it.
    void closedByOutsidePress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildList();

    SanCoordinator& m_coordinator;
    MenuBarPopoverModel m_model;
    MenuBarPopoverHeader* m_header;
    QVBoxLayout* m_listSlot;
    QPointer<QWidget> m_listContent;
    QPointer<QScrollArea> m_listArea;
    MenuBarHoverButton* m_openButton;
    MenuBarHoverButton* m_quitButton;
    bool m_listBuilt = false;
    // While open, the popover follows the day's counters: the booked screen time moves without
    // any published change (SAN moves only every few seconds of screen time).
    QMetaObject::Connection m_countersWatch;
    qint64 m_shownImmersionSeconds = -1;
};

} // namespace velmora
