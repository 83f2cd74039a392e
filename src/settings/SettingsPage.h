#pragma once

#include "core/SanSettings.h"
#include "settings/AppPickerSheet.h"
#include "settings/ThemePreviewModel.h"
#include "ui_kit/Appearance.h"

#include <QList>
#include <QWidget>

#include <utility>

class QLabel;
class QSlider;

namespace velmora {

class AppCatalog;
class ColorChip;
class LoginItemManager;
class MonitorListSettingsView;
class ParagraphLabel;
class SanCoordinator;
class SegmentedPicker;
class SwitchButton;
class ThemeCard;
class VirtualScrollArea;

// The content of the settings drawer: the visual theme (theme cards with previews, intensity,
// colour, density, edge effects), the monitored list (the same editor as the onboarding's last
// page) and start at login. Every control writes one field through writeBackSettings at once;
// the page keeps no copy of the record and follows settingsChanged.
class SettingsPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSliderSteps = 1000;

    // The coordinator, the login item and the catalog must outlive the page. The catalog names the
    // listed applications (none: ids only); `scan` feeds the application picker.
    SettingsPage(SanCoordinator& coordinator, LoginItemManager& loginItem, const AppCatalog* catalog, AppScan scan,
                 PreviewRandom random = systemPreviewRandom(), QWidget* parent = nullptr);

    // The controls, for tests and the end-to-end run.
    const QList<ThemeCard*>& themeCards() const { return m_themeCards; }
    const QList<ColorChip*>& colorChips() const { return m_colorChips; }
    QSlider* intensitySlider() const { return m_intensity.slider; }
    QSlider* densitySlider() const { return m_density.slider; }
    QLabel* intensityCaption() const { return m_intensity.caption; }
    QLabel* intensityValue() const { return m_intensity.value; }
    QLabel* intensityScope() const { return m_intensity.scope; }
    QLabel* densityCaption() const { return m_density.caption; }
    QLabel* densityValue() const { return m_density.value; }
    QLabel* densityScope() const { return m_density.scope; }
    SegmentedPicker* edgePicker() const { return m_edgePicker; }
    SwitchButton* loginSwitch() const { return m_loginSwitch; }
    QLabel* loginError() const { return m_loginError; }
    // The line saying the entry points into a build folder; none when the program is installed.
    QLabel* loginNote() const { return m_loginNote; }
    VirtualScrollArea* scrollArea() const { return m_scroll; }
    MonitorListSettingsView* monitorList() const { return m_monitorList; }
    // The visual theme's header: its title and the note beside it.
    ParagraphLabel* themeTitle() const { return m_themeTitle; }
    ParagraphLabel* themeNote() const { return m_themeNote; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct SliderRow
    {
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
        QSlider* slider = nullptr;
        QLabel* scope = nullptr;
    };

    QWidget* buildThemeSection(const PreviewRandom& random);
    QWidget* buildStartupSection();
    QWidget* buildSliderRow(SliderRow& row, bool intensity);
    QWidget* buildColorRow();
    QWidget* buildEdgeRow();
    // Remembers a text whose colour follows the appearance of the window the page is in.
    template <typename Label>
    Label* tinted(Label* label, const AppearanceColor& color)
    {
        m_tinted.append({label, color});
        return label;
    }

    void refreshFromSettings();
    void refreshLoginItem();
    void applyColors();

    SanCoordinator& m_coordinator;
    LoginItemManager& m_loginItem;
    VirtualScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QList<ThemeCard*> m_themeCards;
    QList<ColorChip*> m_colorChips;
    SliderRow m_intensity;
    SliderRow m_density;
    SegmentedPicker* m_edgePicker = nullptr;
    SwitchButton* m_loginSwitch = nullptr;
    QLabel* m_loginError = nullptr;
    QLabel* m_loginNote = nullptr;
    MonitorListSettingsView* m_monitorList = nullptr;
    ParagraphLabel* m_themeTitle = nullptr;
    ParagraphLabel* m_themeNote = nullptr;
    QList<std::pair<QWidget*, AppearanceColor>> m_tinted; // texts that follow the appearance
};

} // namespace velmora
