#pragma once

#include "settings/AppPickerSheet.h"
#include "settings/ThemePreviewModel.h"
#include "ui_kit/LayerCache.h"

#include <QWidget>

class QLabel;

namespace velmora {

class AppCatalog;
class DrawerCloseButton;
class LoginItemManager;
class SanCoordinator;
class SettingsPage;

// The settings drawer: a header bar with the title and a close button over the settings page,
// on the dossier backdrop, with a thin purple line along its left edge.
class SettingsDrawer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 460;

    // The catalog and `scan` go to the page's monitored-list editor.
    SettingsDrawer(SanCoordinator& coordinator, LoginItemManager& loginItem, const AppCatalog* catalog, AppScan scan,
                   PreviewRandom random = systemPreviewRandom(), QWidget* parent = nullptr);

    SettingsPage* page() const { return m_page; }
    DrawerCloseButton* closeButton() const { return m_close; }
    QLabel* title() const { return m_title; }
    QWidget* header() const { return m_header; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_header;
    QLabel* m_title;
    DrawerCloseButton* m_close;
    SettingsPage* m_page;
    QWidget* m_edgeLine;
    LayerCache m_background;
};

} // namespace velmora
