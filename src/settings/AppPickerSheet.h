#pragma once

#include "settings/AppPickerModel.h"
#include "settings/detail/SheetWindow.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace velmora {

class AppIconLoader;
class AppPickerGrid;
class BusySpinner;
class CapsuleButton;

// Lists the installed applications; runs on a worker thread, so it must touch nothing else.
using AppScan = std::function<QList<DesktopApp>()>;

// The sheet in which the user picks installed applications for the monitored list: each time it
// comes on screen it scans (off the main thread), then shows the applications as tiles in a
// searchable grid whose icons are read off the main thread as they come into view. Applications
// already on the list are marked and cannot be picked. It writes nothing: the picked entries go
// to `onCommit` in the order they are listed, and the presenter closes it.
class AppPickerSheet final : public SheetWindow
{
    Q_OBJECT

public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 520;
    using Commit = std::function<void(const QList<DesktopApp>&)>;

    AppPickerSheet(QSet<QString> alreadySelected, AppScan scan, Commit onCommit, std::function<void()> onCancel,
                   QWidget* parent);

    const AppPickerModel& model() const { return m_model; }
    // The button "完成添加": the picks to onCommit, when there are any.
    void commit();

    QLineEdit* searchField() const { return m_search; }
    CapsuleButton* commitButton() const { return m_commit; }
    AppPickerGrid* grid() const { return m_grid; }
    AppIconLoader& iconLoader() const { return *m_icons; }
    BusySpinner* spinner() const { return m_spinner; }
    QString countText() const;
    // The message of the scanning or empty body; empty while the grid shows.
    QString bodyMessage() const;
    QString footerText() const;
    // Scans started since the sheet was built.
    int scansStarted() const { return m_generation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCount();
    QWidget* buildSearch();
    QWidget* buildBody();
    QWidget* buildPickedLabel();
    void startScan();
    void scanFinished(int generation, QList<DesktopApp> apps);
    void reloadGrid();
    void refresh();

    AppPickerModel m_model;
    AppScan m_scan;
    Commit m_onCommit;
    std::function<void()> m_onCancel;
    int m_generation = 0;

    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedLayout* m_bodyStack = nullptr;
    QWidget* m_scanningPage = nullptr;
    BusySpinner* m_spinner = nullptr;
    QLabel* m_scanning = nullptr;
    QLabel* m_message = nullptr;
    AppIconLoader* m_icons = nullptr;
    AppPickerGrid* m_grid = nullptr;
    QLabel* m_footerSymbol = nullptr;
    QLabel* m_footer = nullptr;
    CapsuleButton* m_commit = nullptr;
};

} // namespace velmora
