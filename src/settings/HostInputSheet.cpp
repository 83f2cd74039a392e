#include "settings/HostInputSheet.h"

#include "core/SanSettings.h"
#include "core/TextTrim.h"
#include "settings/detail/RoundedPanel.h"
#include "settings/detail/SeedHostChip.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int kChipColumns = 3;       // columns 110 to 140 wide, 6 apart, in the 440 wide body
constexpr int kChipColumnWidth = 140; // three at their widest fit: 3 x 140 + 2 x 6 <= 440

QFont monoFont(int pixelSize)
{
    QFont f = SanType::mono();
    f.setPixelSize(pixelSize);
    return f;
}

QHBoxLayout* row(QWidget* owner, int left, int top, int right, int bottom, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* column(QWidget* owner, int margin, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QList<HostInputSheet::SeedHost> HostInputSheet::seedHosts()
{
    return {
        {QStringLiteral("youtube.com"), SanPalette::low()},
        {QStringLiteral("bilibili.com"), QColor(255, 102, 153)},
        {QStringLiteral("douyin.com"), SanPalette::caution()},
        {QStringLiteral("tiktok.com"), SanPalette::critical()},
        {QStringLiteral("xiaohongshu.com"), QColor(255, 36, 66)},
        {QStringLiteral("weibo.com"), QColor(230, 22, 45)},
        {QStringLiteral("twitter.com"), SanPalette::stable()},
        {QStringLiteral("x.com"), QColor(29, 161, 242)},
        {QStringLiteral("netflix.com"), QColor(0, 190, 6)},
        {QStringLiteral("v.qq.com"), QColor(255, 102, 0)},
        {QStringLiteral("zhihu.com"), QColor(22, 150, 255)},
        {QStringLiteral("facebook.com"), QColor(0, 132, 255)},
    };
}

QString HostInputSheet::invalidHostText()
{
    return QStringLiteral("看起来不像一个合法域名（应该形如 ") + seedHosts().constFirst().host + QStringLiteral("）");
}

HostInputSheet::HostInputSheet(QSet<QString> existing, std::function<void(const QString&)> onAdd,
                               std::function<void()> onCancel, QWidget* parent)
    : SheetWindow(parent)
    , m_existing(std::move(existing))
    , m_onAdd(std::move(onAdd))
    , m_onCancel(std::move(onCancel))
{
    setWindowTitle(QStringLiteral("添加监控网址"));
    setFixedSize(kWidth, kHeight);
    auto* layout = column(this, 0, 0);
    layout->addWidget(buildHeader(QStringLiteral("globe.badge.chevron.backward"), QStringLiteral("添加监控网址"), nullptr));
    layout->addWidget(sheetDivider(this));
    layout->addWidget(buildBody(), 1);
    layout->addWidget(sheetDivider(this));
    m_add = new CapsuleButton(QStringLiteral("添加"), CapsuleButtonStyle{true, std::nullopt, 56});
    connect(m_add, &QAbstractButton::clicked, this, &HostInputSheet::submit);
    layout->addWidget(buildFooter(nullptr, m_add));

    connect(this, &SheetWindow::cancelRequested, this, [this] { m_onCancel(); });
    // Only Return in the field submits, and only while "添加" may be pressed; Return elsewhere in
    // the sheet (on a chip, say) adds nothing behind the user's back.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_add->isEnabled())
            submit();
    });
    refreshAddEnabled();
}

QWidget* HostInputSheet::buildBody()
{
    const QColor secondary = secondaryColor(this);
    const QList<SeedHost> seeds = seedHosts();
    auto* body = new QWidget(this);
    auto* layout = column(body, 20, 16);

    auto* input = new QVBoxLayout;
    input->setSpacing(8);
    input->addWidget(plainLabel(QStringLiteral("输入主域名"), SanType::systemFont(12, QFont::Medium), secondary, body));
    // A faint wash with a rounded outline, accented while the field has the focus.
    auto* fieldRow = new RoundedPanel(
        8, [](const QWidget* w) { return secondaryColor(w, 0.08); },
        [this](const QWidget* w) {
            QColor accent = SanPalette::stable();
            accent.setAlphaF(0.5f);
            return m_field && m_field->hasFocus() ? accent : secondaryColor(w, 0.2);
        },
        body);
    m_fieldRow = fieldRow;
    auto* fieldLayout = row(fieldRow, 10, 0, 0, 0, 0);
    QColor prefixColor = secondary;
    prefixColor.setAlphaF(float(prefixColor.alphaF() * 0.6));
    fieldLayout->addWidget(plainLabel(QStringLiteral("https://"), monoFont(13), prefixColor, fieldRow));
    m_field = bareLineEdit(monoFont(14), fieldRow);
    m_field->setPlaceholderText(seeds.constFirst().host);
    // An example, not a value: well below the typed text, so the field never looks filled in.
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, secondaryColor(this, kPlaceholderOpacity));
    m_field->setPalette(fieldPalette);
    m_field->setAccessibleName(QStringLiteral("主域名"));
    m_field->setTextMargins(0, 10, 0, 10);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &HostInputSheet::refreshAddEnabled);
    fieldLayout->addWidget(m_field, 1);
    input->addWidget(fieldRow);
    const QString sub = seeds.at(1).host;
    auto* note = plainLabel(QStringLiteral("子域名会自动匹配——加 ") + sub + QStringLiteral(" 同时命中 m.") + sub +
                                QStringLiteral(" / live.") + sub,
                            SanType::caption(), secondary, body);
    note->setWordWrap(true);
    input->addWidget(note);
    m_error = plainLabel(QString(), SanType::caption(), SanPalette::low(), body);
    m_error->setWordWrap(true);
    m_error->hide();
    input->addWidget(m_error);
    layout->addLayout(input);

    layout->addWidget(sheetDivider(body));

    layout->addWidget(plainLabel(QStringLiteral("常见污染源 · 点击直接添加"), SanType::systemFont(12, QFont::Medium),
                                 secondary, body));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        const SeedHost& seed = seeds.at(i);
        auto* chip = new SeedHostChip(seed.host, seed.color, m_existing.contains(seed.host), body);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            if (!chip->alreadyIn())
                m_onAdd(chip->host()); // as the table gives it, not normalised again
        });
        grid->addWidget(chip, int(i / kChipColumns), int(i % kChipColumns), Qt::AlignHCenter);
        m_chips.append(chip);
    }
    // Each chip centred in its own column; the columns keep to the leading edge.
    for (int c = 0; c < kChipColumns; ++c)
        grid->setColumnMinimumWidth(c, kChipColumnWidth);
    grid->setColumnStretch(kChipColumns, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return body;
}

void HostInputSheet::submit()
{
    if (const std::optional<QString> host = SanSettings::normalizeHost(m_field->text())) {
        m_onAdd(*host); // the presenter compares it with the list
        return;
    }
    m_error->setText(invalidHostText());
    m_error->show();
}

QString HostInputSheet::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void HostInputSheet::refreshAddEnabled()
{
    m_add->setEnabled(!trimmedBlanks(m_field->text()).isEmpty());
}

void HostInputSheet::showEvent(QShowEvent* event)
{
    SheetWindow::showEvent(event);
    QTimer::singleShot(kFocusDelayMs, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

bool HostInputSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_fieldRow->update();
    return SheetWindow::eventFilter(watched, event);
}

} // namespace velmora
