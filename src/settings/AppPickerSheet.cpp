#include "settings/AppPickerSheet.h"

#include "settings/detail/AppPickerGrid.h"
#include "settings/detail/BusySpinner.h"
#include "settings/detail/RoundedPanel.h"
#include "ui_kit/AppIconLoader.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SymbolView.h"
#include "ui_kit/SystemSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedLayout>
#include <QThread>
#include <QVBoxLayout>

namespace velmora {

namespace {

QHBoxLayout* row(QWidget* owner, int h, int v, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(h, v, h, v);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

AppPickerSheet::AppPickerSheet(QSet<QString> alreadySelected, AppScan scan, Commit onCommit,
                               std::function<void()> onCancel, QWidget* parent)
    : SheetWindow(parent)
    , m_model(std::move(alreadySelected))
    , m_scan(std::move(scan))
    , m_onCommit(std::move(onCommit))
    , m_onCancel(std::move(onCancel))
    , m_icons(new AppIconLoader(this))
{
    setWindowTitle(QStringLiteral("选择要监控的 App"));
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(QStringLiteral("square.grid.2x2.fill"), QStringLiteral("选择要监控的 App"), buildCount()));
    layout->addWidget(sheetDivider(this));
    layout->addWidget(buildSearch());
    layout->addWidget(buildBody(), 1);
    layout->addWidget(sheetDivider(this));
    m_commit = new CapsuleButton(QStringLiteral("完成添加"), CapsuleButtonStyle{true, std::nullopt, 56});
    connect(m_commit, &QAbstractButton::clicked, this, &AppPickerSheet::commit);
    layout->addWidget(buildFooter(buildPickedLabel(), m_commit));

    connect(this, &SheetWindow::cancelRequested, this, [this] { m_onCancel(); });
    connect(this, &SheetWindow::defaultRequested, this, &AppPickerSheet::commit);
    refresh();
}

QWidget* AppPickerSheet::buildCount()
{
    QFont mono = SanType::mono();
    mono.setPixelSize(11);
    m_count = plainLabel(QString(), mono, secondaryColor(this), this);
    return m_count;
}

QWidget* AppPickerSheet::buildSearch()
{
    auto* outer = new QWidget(this);
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(16, 12, 16, 8);
    auto* box = new RoundedPanel(8, [](const QWidget* w) { return secondaryColor(w, 0.08); }, {}, outer);
    auto* layout = row(box, 12, 8, 8);
    auto* glass = new SymbolView(QStringLiteral("magnifyingglass"), 13, box);
    setTextColor(glass, secondaryColor(this));
    layout->addWidget(glass);
    m_search = bareLineEdit(SanType::systemFont(13), box);
    m_search->setPlaceholderText(QStringLiteral("搜索 App 名称……"));
    m_search->setAccessibleName(QStringLiteral("搜索"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setSearch(text); // as typed, not trimmed
        reloadGrid();
    });
    layout->addWidget(m_search, 1);
    outerLayout->addWidget(box);
    return outer;
}

QWidget* AppPickerSheet::buildBody()
{
    auto* body = new QWidget(this);
    m_bodyStack = new QStackedLayout(body);

    // While scanning: a turning indicator beside the text, in the middle of the body.
    m_scanningPage = new QWidget(body);
    auto* scanning = row(m_scanningPage, 0, 0, 8);
    scanning->addStretch(1);
    m_spinner = new BusySpinner(14, m_scanningPage);
    scanning->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_scanning = plainLabel(QStringLiteral("正在扫描已安装的 App……"), SanType::systemFont(12),
                            SanPalette::textPrimary().resolve(this), m_scanningPage);
    scanning->addWidget(m_scanning, 0, Qt::AlignVCenter);
    scanning->addStretch(1);
    m_bodyStack->addWidget(m_scanningPage);

    m_message = plainLabel(QString(), SanType::systemFont(13), secondaryColor(this), body);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_bodyStack->addWidget(m_message);

    m_grid = new AppPickerGrid(m_model, *m_icons, body);
    connect(m_grid, &AppPickerGrid::picksChanged, this, &AppPickerSheet::refresh);
    m_bodyStack->addWidget(m_grid);
    return body;
}

QWidget* AppPickerSheet::buildPickedLabel()
{
    auto* label = new QWidget(this);
    auto* layout = row(label, 0, 0, 6);
    m_footerSymbol = new QLabel(label);
    m_footerSymbol->setPixmap(SystemSymbol::pixmap(QStringLiteral("checkmark.seal.fill"), 12, SanPalette::stable(),
                                                   devicePixelRatioF()));
    layout->addWidget(m_footerSymbol);
    m_footer = plainLabel(QString(), SanType::systemFont(12), secondaryColor(this), label);
    layout->addWidget(m_footer);
    return label;
}

void AppPickerSheet::showEvent(QShowEvent* event)
{
    SheetWindow::showEvent(event);
    if (!event->spontaneous())
        startScan();
}

void AppPickerSheet::startScan()
{
    const int generation = ++m_generation;
    m_model.startScan();
    reloadGrid();
    if (!m_scan) {
        scanFinished(generation, {});
        return;
    }
    // The worker only fills `result`; the sheet reads it once the thread has ended, and only
    // while the sheet still exists (it is the connection's context).
    auto result = std::make_shared<QList<DesktopApp>>();
    QThread* worker = QThread::create([scan = m_scan, result] { *result = scan(); });
    connect(worker, &QThread::finished, this,
            [this, generation, result] { scanFinished(generation, std::move(*result)); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void AppPickerSheet::scanFinished(int generation, QList<DesktopApp> apps)
{
    if (generation != m_generation)
        return; // a newer scan is on its way
    m_model.setApps(std::move(apps));
    reloadGrid();
}

void AppPickerSheet::reloadGrid()
{
    m_grid->reload();
    refresh();
}

void AppPickerSheet::refresh()
{
    m_count->setText(m_model.countText());
    switch (m_model.body()) {
    case AppPickerModel::Body::scanning:
        m_bodyStack->setCurrentWidget(m_scanningPage);
        break;
    case AppPickerModel::Body::list:
        m_bodyStack->setCurrentWidget(m_grid);
        break;
    case AppPickerModel::Body::noMatch:
    case AppPickerModel::Body::nothingFound:
        m_message->setText(m_model.emptyMessage());
        m_bodyStack->setCurrentWidget(m_message);
        break;
    }
    const bool picked = m_model.pickedCount() > 0;
    m_footerSymbol->setVisible(picked);
    m_footer->setText(m_model.footerText());
    m_footer->setFont(SanType::systemFont(12, picked ? QFont::Medium : QFont::Normal));
    setTextColor(m_footer, picked ? SanPalette::stable() : secondaryColor(this));
    m_commit->setText(m_model.commitTitle());
    m_commit->setEnabled(picked);
    m_commit->updateGeometry();
}

void AppPickerSheet::commit()
{
    if (m_model.pickedCount() == 0)
        return;
    m_onCommit(m_model.pickedInDisplayOrder());
}

QString AppPickerSheet::countText() const
{
    return m_count->text();
}

QString AppPickerSheet::bodyMessage() const
{
    if (m_bodyStack->currentWidget() == m_scanningPage)
        return m_scanning->text();
    if (m_bodyStack->currentWidget() == m_message)
        return m_message->text();
    return {};
}

QString AppPickerSheet::footerText() const
{
    return m_footer->text();
}

} // namespace velmora
