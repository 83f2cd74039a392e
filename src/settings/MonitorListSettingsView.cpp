#include "settings/MonitorListSettingsView.h"

#include "core/SanCoordinator.h"
#include "platform/AppCatalog.h"
#include "settings/HostInputSheet.h"
#include "settings/SettingsWriteBack.h"
#include "settings/detail/LazyRowList.h"
#include "settings/detail/MonitorListRows.h"
#include "settings/detail/PageSlider.h"
#include "settings/detail/SwitchButton.h"
#include "ui_kit/AppIconCache.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

// The multiplier's value on a pale red capsule.
class Badge final : public QLabel
{
public:
    explicit Badge(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        QFont f = SanType::mono();
        f.setBold(true);
        setFont(f);
        setContentsMargins(8, 2, 8, 2);
        setTextColor(this, SanPalette::low());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            const QRectF r(rect());
            shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
            painter.fillPath(shape, withAlpha(SanPalette::low(), 0.12));
        }
        QLabel::paintEvent(event);
    }
};

QWidget* hline(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

MonitorListSettingsView::MonitorListSettingsView(SanCoordinator& coordinator, const AppCatalog* catalog, AppScan scan,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_coordinator(coordinator)
    , m_catalog(catalog)
    , m_scan(std::move(scan))
{
    auto* layout = column(this, 14);
    layout->addWidget(buildSwitchRow());

    m_details = new QWidget(this);
    auto* details = column(m_details, 14);
    details->addWidget(buildMultiplierBlock());
    details->addWidget(hline(m_details));

    m_appRows = new LazyRowList(4, [this](int index, QWidget* parent) { return makeAppRow(index, parent); });
    details->addWidget(buildListBlock(QStringLiteral("监控应用"), QStringLiteral("添加 App"),
                                      &MonitorListSettingsView::openAppPicker,
                                      QStringLiteral("还没添加任何 App。点右上「添加 App」从已安装应用里挑选"), m_appsEmpty,
                                      m_appRows));
    details->addWidget(hline(m_details));
    m_hostRows = new LazyRowList(4, [this](int index, QWidget* parent) { return makeHostRow(index, parent); });
    details->addWidget(
        buildListBlock(QStringLiteral("监控网址"), QStringLiteral("添加网址"), &MonitorListSettingsView::openHostInput,
                       QStringLiteral("尚未添加监控网址。点右上「添加网址」从常用站点选一个，或自己输入主域名"),
                       m_hostsEmpty, m_hostRows));
    layout->addWidget(m_details);

    connect(&m_coordinator, &SanCoordinator::settingsChanged, this, &MonitorListSettingsView::refreshFromSettings);
    applyColors();
    rebuildLists();
    refreshFromSettings();
}

QLabel* MonitorListSettingsView::tinted(QLabel* label, bool secondary)
{
    m_tinted.append({label, secondary});
    return label;
}

QWidget* MonitorListSettingsView::buildSwitchRow()
{
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(tinted(plainLabel(QStringLiteral("启用监控列表加速"), SanType::body(), {}, rowWidget), false));
    texts->addWidget(tinted(plainLabel(QStringLiteral("命中下方列表的 App / 网址会让 SAN 掉得更快"), SanType::caption(),
                                       {}, rowWidget),
                            true));
    row->addLayout(texts, 1);
    m_switch = new SwitchButton(rowWidget);
    m_switch->setAccessibleName(QStringLiteral("启用监控列表加速"));
    // Only a user's press reaches here: the view sets the switch with its signals blocked.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) {
        writeBackSettings(m_coordinator, [on](SanSettings& s) { s.monitorListEnabled = on; });
    });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    return rowWidget;
}

QWidget* MonitorListSettingsView::buildMultiplierBlock()
{
    auto* block = new QWidget(m_details);
    auto* layout = column(block, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(tinted(plainLabel(QStringLiteral("命中倍率"), SanType::body(), {}, block), false));
    top->addStretch(1);
    m_badge = new Badge(block);
    top->addWidget(m_badge);
    layout->addLayout(top);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(8);
    sliderRow->addWidget(tinted(plainLabel(QStringLiteral("1.5×"), SanType::caption(), {}, block), true));
    m_slider = new PageSlider(block);
    m_slider->setRange(kSliderMin, kSliderMax);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(5);
    m_slider->setAccessibleName(QStringLiteral("命中倍率"));
    // Only a user's movement reaches here; each step is one write-back.
    connect(m_slider, &QSlider::valueChanged, this, [this](int tenths) {
        writeBackSettings(m_coordinator, [tenths](SanSettings& s) { s.monitorMultiplier = tenths / 10.0; });
    });
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(tinted(plainLabel(QStringLiteral("5.0×"), SanType::caption(), {}, block), true));
    layout->addLayout(sliderRow);

    auto* caption = tinted(plainLabel(QStringLiteral("默认 3.0× —— 每命中一秒，掉 SAN 的速度是平时的 3 倍"),
                                      SanType::caption(), {}, block),
                           true);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    return block;
}

QWidget* MonitorListSettingsView::buildListHeader(const QString& title, const QString& button,
                                                  void (MonitorListSettingsView::*open)())
{
    auto* header = new QWidget(m_details);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tinted(plainLabel(title, SanType::subheadline(), {}, header), true));
    row->addStretch(1);
    auto* add = new CapsuleButton(button, CapsuleButtonStyle{true, std::nullopt, 56}, header);
    add->setSymbol(QStringLiteral("plus"));
    connect(add, &QAbstractButton::clicked, this, open);
    row->addWidget(add);
    return header;
}

QWidget* MonitorListSettingsView::buildListBlock(const QString& title, const QString& button,
                                                 void (MonitorListSettingsView::*open)(), const QString& emptyText,
                                                 QLabel*& empty, LazyRowList* rows)
{
    auto* block = new QWidget(m_details);
    auto* layout = column(block, 8);
    layout->addWidget(buildListHeader(title, button, open));
    empty = tinted(plainLabel(emptyText, SanType::caption(), {}, block), true);
    empty->setWordWrap(true);
    empty->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(empty);
    rows->setParent(block);
    layout->addWidget(rows);
    return block;
}

QString MonitorListSettingsView::multiplierText(double multiplier)
{
    return QStringLiteral("×") + QString::number(multiplier, 'f', 1);
}

int MonitorListSettingsView::sliderPosition(double multiplier)
{
    if (!std::isfinite(multiplier))
        return multiplier > 0 ? kSliderMax : kSliderMin;
    return int(std::lround(std::clamp(multiplier * 10, double(kSliderMin), double(kSliderMax))));
}

QString MonitorListSettingsView::appDisplayName(const AppCatalog* catalog, const QString& id)
{
    if (catalog && AppIconCache::isSafeAppId(id))
        if (const std::optional<DesktopApp> app = catalog->app(id); app && !app->name.isEmpty())
            return app->name;
    return id;
}

QHash<QString, DesktopApp>& MonitorListSettingsView::pickedEntries()
{
    static QHash<QString, DesktopApp> entries; // main thread only
    return entries;
}

std::optional<DesktopApp> MonitorListSettingsView::installedEntry(const QString& id) const
{
    if (const auto it = pickedEntries().constFind(id); it != pickedEntries().constEnd())
        return *it;
    if (m_catalog && AppIconCache::isSafeAppId(id))
        return m_catalog->app(id);
    return std::nullopt;
}

void MonitorListSettingsView::refreshFromSettings()
{
    const SanSettings s = m_coordinator.settings();
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(s.monitorListEnabled);
    }
    m_details->setVisible(s.monitorListEnabled);
    m_badge->setText(multiplierText(s.monitorMultiplier));
    // The slider only shows the stored value: a value off its steps or range stays stored as it
    // is until the user moves the slider.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(sliderPosition(s.monitorMultiplier));
    }
    if (s.monitoredAppBundleIds != m_shownApps || s.monitoredHosts != m_shownHosts)
        rebuildLists();
}

void MonitorListSettingsView::rebuildLists()
{
    const SanSettings s = m_coordinator.settings();
    m_shownApps = s.monitoredAppBundleIds;
    m_shownHosts = s.monitoredHosts;
    // Only one of each block's two parts stands, so the block's spacing falls as before.
    m_appsEmpty->setVisible(m_shownApps.isEmpty());
    m_appRows->setVisible(!m_shownApps.isEmpty());
    m_appRows->setCount(int(m_shownApps.size()));
    m_hostsEmpty->setVisible(m_shownHosts.isEmpty());
    m_hostRows->setVisible(!m_shownHosts.isEmpty());
    m_hostRows->setCount(int(m_shownHosts.size()));
}

QWidget* MonitorListSettingsView::makeAppRow(int index, QWidget* parent)
{
    const QString id = m_shownApps.at(index);
    return MonitorListRows::appRow(id, installedEntry(id), [this, id] { removeApp(id); }, parent);
}

QWidget* MonitorListSettingsView::makeHostRow(int index, QWidget* parent)
{
    const QString host = m_shownHosts.at(index);
    return MonitorListRows::hostRow(host, [this, host] { removeHost(host); }, parent);
}

void MonitorListSettingsView::commitPickedApps(const QStringList& picked)
{
    SanSettings copy = m_coordinator.settings();
    // A set of what is listed: one look-up per pick, however long the list.
    QSet<QString> listed(copy.monitoredAppBundleIds.cbegin(), copy.monitoredAppBundleIds.cend());
    bool appended = false;
    for (const QString& id : picked) {
        if (!listed.contains(id)) {
            listed.insert(id);
            copy.monitoredAppBundleIds.append(id);
            appended = true;
        }
    }
    if (appended)
        writeBackSettings(m_coordinator, [&copy](SanSettings& s) { s.monitoredAppBundleIds = copy.monitoredAppBundleIds; });
}

void MonitorListSettingsView::addHost(const QString& host)
{
    if (!stringArrayContains(host, m_coordinator.settings().monitoredHosts))
        writeBackSettings(m_coordinator, [&host](SanSettings& s) { s.monitoredHosts.append(host); });
    closeHostInput();
}

void MonitorListSettingsView::removeApp(const QString& id)
{
    writeBackSettings(m_coordinator, [&id](SanSettings& s) { s.monitoredAppBundleIds.removeAll(id); });
}

void MonitorListSettingsView::removeHost(const QString& host)
{
    writeBackSettings(m_coordinator, [&host](SanSettings& s) { s.monitoredHosts.removeAll(host); });
}

void MonitorListSettingsView::openAppPicker()
{
    if (m_appPicker)
        return;
    const QStringList listed = m_coordinator.settings().monitoredAppBundleIds;
    m_appPicker = new AppPickerSheet(
        QSet<QString>(listed.begin(), listed.end()), m_scan,
        [this](const QList<DesktopApp>& picked) {
            // The picker's scan is newer than the catalog: an application installed since the
            // program started is named and shown from the entry it was picked from.
            QStringList ids;
            for (const DesktopApp& app : picked) {
                pickedEntries().insert(app.id, app);
                ids << app.id;
            }
            commitPickedApps(ids);
            closeAppPicker();
        },
        [this] { closeAppPicker(); }, this);
    m_appPicker->show();
}

void MonitorListSettingsView::openHostInput()
{
    if (m_hostInput)
        return;
    const QStringList listed = m_coordinator.settings().monitoredHosts;
    m_hostInput = new HostInputSheet(
        QSet<QString>(listed.begin(), listed.end()), [this](const QString& host) { addHost(host); },
        [this] { closeHostInput(); }, this);
    m_hostInput->show();
}

void MonitorListSettingsView::closeAppPicker()
{
    if (AppPickerSheet* sheet = m_appPicker.data()) {
        m_appPicker.clear();
        sheet->close(); // deleted later: this may run inside the sheet's own handler
    }
}

void MonitorListSettingsView::closeHostInput()
{
    if (HostInputSheet* sheet = m_hostInput.data()) {
        m_hostInput.clear();
        sheet->close();
    }
}

QString MonitorListSettingsView::badgeText() const
{
    return m_badge->text();
}

bool MonitorListSettingsView::detailsShown() const
{
    return m_details->isVisibleTo(this);
}

void MonitorListSettingsView::applyColors()
{
    for (const auto& [label, secondary] : std::as_const(m_tinted))
        setTextColor(label, (secondary ? SanPalette::textSecondary() : SanPalette::textPrimary()).resolve(this));
}

void MonitorListSettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (m_appRows && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)) {
        applyColors();
        rebuildLists();
    }
}

} // namespace velmora
