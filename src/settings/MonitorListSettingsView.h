#pragma once

#include "core/SanSettings.h"
#include "settings/AppPickerSheet.h"
#include "settings/HostInputSheet.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;

namespace velmora {

class AppCatalog;
class LazyRowList;
class SanCoordinator;
class SwitchButton;

// Edits the monitored list: the switch, the drain multiplier, the applications and the
// websites. It keeps nothing of its own but whether a sheet is open: every change goes into
// the coordinator's settings record and is saved at once, and the view follows the record.
class MonitorListSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // Tenths: the record's multiplier range in steps of 0.1.
    static constexpr int kSliderMin = qRound(SanSettings::kMonitorMultiplierMin * 10);
    static constexpr int kSliderMax = qRound(SanSettings::kMonitorMultiplierMax * 10);

    // `catalog` names the listed applications and gives their icons (none: ids only); `scan`
    // feeds the application picker. The coordinator and the catalog must outlive the view.
    MonitorListSettingsView(SanCoordinator& coordinator, const AppCatalog* catalog, AppScan scan,
                            QWidget* parent = nullptr);

    // The application picker's commit: appends the ids not yet listed, in the order given, and
    // saves when at least one was new.
    void commitPickedApps(const QStringList& picked);
    // The host sheet's onAdd: appends the host unless it is listed (then nothing is saved), and
    // closes the sheet either way.
    void addHost(const QString& host);
    // Remove every equal entry and save, also when there was none.
    void removeApp(const QString& id);
    void removeHost(const QString& host);

    // The sheets, built from the record at this moment; nothing happens while one is open.
    void openAppPicker();
    void openHostInput();
    AppPickerSheet* appPicker() const { return m_appPicker; }
    HostInputSheet* hostInput() const { return m_hostInput; }

    // The badge's text for a multiplier: "×" and one decimal.
    static QString multiplierText(double multiplier);
    // The slider position that shows a stored multiplier (clamped to the slider's range).
    static int sliderPosition(double multiplier);
    // The name shown for an application id: the catalog's, else the id itself.
    static QString appDisplayName(const AppCatalog* catalog, const QString& id);

    SwitchButton* enabledSwitch() const { return m_switch; }
    QSlider* multiplierSlider() const { return m_slider; }
    QString badgeText() const;
    // Whether the blocks below the switch are shown.
    bool detailsShown() const;
    // The entries the rows show, in order, for tests and accessibility.
    QStringList appRowIds() const { return m_shownApps; }
    QStringList hostRowHosts() const { return m_shownHosts; }
    // The two lists of rows; only the rows in view are made.
    LazyRowList* appRows() const { return m_appRows; }
    LazyRowList* hostRows() const { return m_hostRows; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildSwitchRow();
    QWidget* buildMultiplierBlock();
    QWidget* buildListHeader(const QString& title, const QString& button, void (MonitorListSettingsView::*open)());
    // A block's header, its text for an empty list, and its rows.
    QWidget* buildListBlock(const QString& title, const QString& button, void (MonitorListSettingsView::*open)(),
                            const QString& emptyText, QLabel*& empty, LazyRowList* rows);
    QWidget* makeAppRow(int index, QWidget* parent);
    QWidget* makeHostRow(int index, QWidget* parent);
    void refreshFromSettings();
    void rebuildLists();
    void closeAppPicker();
    void closeHostInput();
    QLabel* tinted(QLabel* label, bool secondary);
    // The entry naming a listed application: the one it was picked from, else the catalog's.
    std::optional<DesktopApp> installedEntry(const QString& id) const;
    // The entries picked in any editor while the program runs, by id: the catalog is read once,
    // at start-up, and knows nothing installed since.
    static QHash<QString, DesktopApp>& pickedEntries();
    void applyColors();

    SanCoordinator& m_coordinator;
    const AppCatalog* m_catalog;
    AppScan m_scan;
    SwitchButton* m_switch = nullptr;
    QWidget* m_details = nullptr;
    QLabel* m_badge = nullptr;
    QSlider* m_slider = nullptr;
    LazyRowList* m_appRows = nullptr;
    LazyRowList* m_hostRows = nullptr;
    QLabel* m_appsEmpty = nullptr;
    QLabel* m_hostsEmpty = nullptr;
    QStringList m_shownApps;
    QStringList m_shownHosts;
    QList<QPair<QLabel*, bool>> m_tinted; // label, secondary
    QPointer<AppPickerSheet> m_appPicker;
    QPointer<HostInputSheet> m_hostInput;
};

} // namespace velmora
