#include "settings/SettingsPage.h"

#include "core/SanCoordinator.h"
#include "settings/LoginItemManager.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/SettingsTexts.h"
#include "settings/SettingsWriteBack.h"
#include "settings/detail/ColorChip.h"
#include "settings/detail/PageSlider.h"
#include "settings/detail/ScrollEdgeFade.h"
#include "settings/detail/SegmentedPicker.h"
#include "settings/detail/SwitchButton.h"
#include "settings/detail/ThemeCard.h"
#include "settings/detail/VirtualScrollArea.h"
#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanCard.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

using ThemeKind = SanSettings::ThemeKind;

constexpr int kThemeColumns = 2; // 160 minimum card width, 12 spacing, in a 460 wide drawer

// The switch's row: a press on its texts works the switch too.
class SwitchRow final : public QWidget
{
public:
    SwitchRow(SwitchButton* target, QWidget* parent)
        : QWidget(parent)
        , m_target(target)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_target->click();
    }

private:
    SwitchButton* m_target;
};

// The page's own background, resolved for the appearance of the window it is in.
class PageBackground final : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SanPalette::background().resolve(this));
    }
};

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A stored value as a slider position; the slider only shows it and never writes it back.
int sliderPosition(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::lround(std::clamp(value, 0.0, 1.0) * SettingsPage::kSliderSteps));
}

QFont boldMono()
{
    QFont f = SanType::mono();
    f.setBold(true);
    return f;
}

} // namespace

SettingsPage::SettingsPage(SanCoordinator& coordinator, LoginItemManager& loginItem, const AppCatalog* catalog,
                           AppScan scan, PreviewRandom random, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(coordinator)
    , m_loginItem(loginItem)
{
    setWindowTitle(QStringLiteral("设置"));
    // The monitored list may be longer than any layout can hold: the area scrolls its rows.
    m_scroll = new VirtualScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column(this, 0)->addWidget(m_scroll);

    m_content = new PageBackground;
    auto* stack = column(m_content, 16);
    stack->setContentsMargins(20, 20, 20, 20);
    auto* themeCard = new SanCard(QString(), 0, m_content);
    themeCard->addContent(buildThemeSection(random));
    stack->addWidget(themeCard);
    // The list chosen in the onboarding, changed here later on: the same editor, writing back the
    // same way as every control of this page.
    auto* monitorCard = new SanCard(QStringLiteral("监控列表"), 0, m_content);
    m_monitorList = new MonitorListSettingsView(m_coordinator, catalog, std::move(scan));
    monitorCard->addContent(m_monitorList);
    stack->addWidget(monitorCard);
    auto* startupCard = new SanCard(QStringLiteral("启动"), 0, m_content);
    startupCard->addContent(buildStartupSection());
    stack->addWidget(startupCard);
    stack->addStretch(1);
    m_scroll->setWidget(m_content);
    // Under the drawer's header the page fades out rather than being cut off.
    new ScrollEdgeFade(m_scroll, [](const QWidget* w) { return SanPalette::background().resolve(w); });

    connect(&m_coordinator, &SanCoordinator::settingsChanged, this, &SettingsPage::refreshFromSettings);
    connect(&m_loginItem, &LoginItemManager::isEnabledChanged, this, &SettingsPage::refreshLoginItem);
    connect(&m_loginItem, &LoginItemManager::lastErrorChanged, this, &SettingsPage::refreshLoginItem);
    refreshFromSettings();
    refreshLoginItem();
    applyColors();
}

QWidget* SettingsPage::buildThemeSection(const PreviewRandom& random)
{
    auto* section = new QWidget;
    auto* layout = column(section, 16);

    // The title and the note stand on one baseline; the note keeps to the trailing edge and only
    // wraps when the drawer leaves it too little room.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_themeTitle = tinted(new ParagraphLabel(QStringLiteral("视觉主题"), SanType::headline(), {}, 0, section),
                          SanPalette::textPrimary());
    m_themeNote = tinted(new ParagraphLabel(QStringLiteral("边框视觉特效仅在 SAN 低于 90 时开始显示"),
                                            SanType::caption(), {}, 0, section),
                         SanPalette::textSecondary());
    m_themeNote->setAlignment(Qt::AlignRight);
    const int baselineGap = int(std::lround(m_themeTitle->firstBaseline() - m_themeNote->firstBaseline()));
    m_themeNote->setContentsMargins(0, std::max(baselineGap, 0), 0, 0);
    m_themeTitle->setContentsMargins(0, std::max(-baselineGap, 0), 0, 0);
    header->addWidget(m_themeTitle, 0, Qt::AlignTop);
    header->addWidget(m_themeNote, 1, Qt::AlignTop);
    layout->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    int index = 0;
    for (const ThemeKind theme : kThemeKindTable.allCases()) {
        auto* card = new ThemeCard(theme, random, section);
        connect(card, &QAbstractButton::clicked, this, [this, theme] {
            writeBackSettings(m_coordinator, [theme](SanSettings& s) { s.theme = theme; });
        });
        grid->addWidget(card, index / kThemeColumns, index % kThemeColumns);
        m_themeCards.append(card);
        ++index;
    }
    for (int c = 0; c < kThemeColumns; ++c)
        grid->setColumnStretch(c, 1);
    layout->addLayout(grid);

    layout->addWidget(buildSliderRow(m_intensity, true));
    layout->addWidget(buildColorRow());
    layout->addWidget(buildSliderRow(m_density, false));
    layout->addWidget(buildEdgeRow());
    return section;
}

QWidget* SettingsPage::buildSliderRow(SliderRow& row, bool intensity)
{
    auto* box = new QWidget;
    auto* layout = column(box, 6);
    auto* top = new QHBoxLayout;
    row.caption = tinted(plainLabel(intensity ? QString() : QStringLiteral("数量密度"), SanType::subheadline(), {}, box),
                         SanPalette::textPrimary());
    row.value = plainLabel(QString(), boldMono(), SanPalette::critical(), box);
    top->addWidget(row.caption);
    top->addStretch(1);
    top->addWidget(row.value);
    layout->addLayout(top);

    row.slider = new PageSlider(box);
    row.slider->setRange(0, kSliderSteps);
    row.slider->setAccessibleName(intensity ? QStringLiteral("强度") : QStringLiteral("数量密度"));
    QPalette tint = row.slider->palette();
    tint.setColor(QPalette::Highlight, SanPalette::critical());
    row.slider->setPalette(tint);
    // Only a user's movement reaches here: the page moves the slider with its signals blocked.
    connect(row.slider, &QSlider::valueChanged, this, [this, intensity](int position) {
        const double value = double(position) / kSliderSteps;
        writeBackSettings(m_coordinator, [intensity, value](SanSettings& s) {
            if (intensity)
                s.setIntensity(value, s.theme);
            else
                s.setDensity(value, s.theme);
        });
    });
    layout->addWidget(row.slider);

    row.scope = tinted(plainLabel(QString(), SanType::caption(), {}, box), SanPalette::textSecondary());
    layout->addWidget(row.scope);
    return box;
}

QWidget* SettingsPage::buildColorRow()
{
    auto* box = new QWidget;
    auto* layout = column(box, 6);
    layout->addWidget(
        tinted(plainLabel(QStringLiteral("色调"), SanType::subheadline(), {}, box), SanPalette::textPrimary()));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(10);
    for (const SanSettings::ThemeColor color : kThemeColorTable.allCases()) {
        auto* chip = new ColorChip(color, box);
        connect(chip, &QAbstractButton::clicked, this, [this, color] {
            writeBackSettings(m_coordinator, [color](SanSettings& s) { s.themeColor = color; });
        });
        chips->addWidget(chip);
        m_colorChips.append(chip);
    }
    chips->addStretch(1);
    layout->addLayout(chips);
    layout->addWidget(tinted(plainLabel(QStringLiteral("同时改变触须 / 像素 / glitch 三主题的主色调"),
                                        SanType::caption(), {}, box),
                             SanPalette::textSecondary()));
    return box;
}

QWidget* SettingsPage::buildEdgeRow()
{
    auto* box = new QWidget;
    auto* layout = column(box, 6);
    layout->addWidget(tinted(plainLabel(QStringLiteral("窗口边缘特效"), SanType::subheadline(), {}, box),
                             SanPalette::textPrimary()));
    QStringList labels;
    for (const SanSettings::EdgeEffectLevel level : kEdgeEffectLevelTable.allCases())
        labels << displayName(level);
    m_edgePicker = new SegmentedPicker(labels, box);
    connect(m_edgePicker, &SegmentedPicker::activated, this, [this](int index) {
        const SanSettings::EdgeEffectLevel level = kEdgeEffectLevelTable.allCases()[std::size_t(index)];
        writeBackSettings(m_coordinator, [level](SanSettings& s) { s.edgeEffectLevel = level; });
    });
    layout->addWidget(m_edgePicker);
    QLabel* explanation = tinted(
        plainLabel(QStringLiteral("控制主题对应的边框特效。强 = 在当前前端窗口边缘 + 屏幕四边都展示；中 = "
                                  "关闭这些边缘特效，只保留中心场景（黑洞 / 中心眼 / 噪点 / 像素裂缝）；无 = "
                                  "任何主题特效都不展示。"),
                   SanType::caption(), {}, box),
        SanPalette::textSecondary());
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    return box;
}

QWidget* SettingsPage::buildStartupSection()
{
    auto* section = new QWidget;
    auto* layout = column(section, 12);
    m_loginSwitch = new SwitchButton;
    m_loginSwitch->setAccessibleName(QStringLiteral("开机自动启动"));
    auto* row = new SwitchRow(m_loginSwitch, section);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        tinted(plainLabel(QStringLiteral("开机自动启动"), SanType::body(), {}, row), SanPalette::textPrimary()));
    QLabel* subtitle = tinted(plainLabel(QStringLiteral("登录系统后 Velmora 自动驻留系统托盘，持续记录今日数据"),
                                         SanType::caption(), {}, row),
                              SanPalette::textSecondary());
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    if (m_loginItem.pointsIntoBuildFolder()) {
        m_loginNote = tinted(plainLabel(LoginItemManager::buildFolderNote(), SanType::caption(), {}, row),
                             SanPalette::textSecondary());
        texts->addWidget(m_loginNote);
    }
    rowLayout->addLayout(texts, 1);
    m_loginSwitch->setParent(row);
    rowLayout->addWidget(m_loginSwitch, 0, Qt::AlignVCenter);
    layout->addWidget(row);
    // The switch follows the login item; only a user's press asks it to change.
    connect(m_loginSwitch, &QAbstractButton::toggled, this, [this](bool wanted) { m_loginItem.setEnabled(wanted); });

    m_loginError = plainLabel(QString(), SanType::caption(), SanPalette::low(), section);
    m_loginError->setWordWrap(true);
    m_loginError->setVisible(false);
    layout->addWidget(m_loginError);
    return section;
}

void SettingsPage::refreshFromSettings()
{
    const SanSettings s = m_coordinator.settings();
    for (ThemeCard* card : std::as_const(m_themeCards))
        card->setSelected(card->theme() == s.theme);
    for (ColorChip* chip : std::as_const(m_colorChips))
        chip->setSelected(chip->color() == s.themeColor);
    m_edgePicker->setCurrentIndex(int(s.edgeEffectLevel)); // the segments follow the case order

    const auto show = [&s](SliderRow& row, double value) {
        row.value->setText(SettingsTexts::percentText(value));
        row.scope->setText(SettingsTexts::onlyAffects(s.theme));
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(sliderPosition(value));
    };
    m_intensity.caption->setText(SettingsTexts::intensityCaption(s.theme));
    show(m_intensity, s.intensity(s.theme));
    show(m_density, s.density(s.theme));
}

void SettingsPage::refreshLoginItem()
{
    {
        const QSignalBlocker quiet(m_loginSwitch);
        m_loginSwitch->setChecked(m_loginItem.isEnabled());
    }
    m_loginSwitch->update();
    m_loginError->setText(m_loginItem.lastError());
    m_loginError->setVisible(!m_loginItem.lastError().isEmpty());
}

void SettingsPage::applyColors()
{
    for (const auto& [label, color] : std::as_const(m_tinted))
        setTextColor(label, color.resolve(this));
    m_content->update();
}

void SettingsPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColors();
}

} // namespace velmora
