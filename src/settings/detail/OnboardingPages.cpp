#include "settings/detail/OnboardingPages.h"

#include "settings/detail/RoundedPanel.h"
#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SymbolView.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace OnboardingPages {

namespace {

QVBoxLayout* column(QWidget* owner, int spacing, const QMargins& margins = {})
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// The dossier card of the permission cards and of the list editor: the card colour on a
// rounded rectangle with a thin purple outline.
RoundedPanel* dossierCard(QWidget* parent)
{
    return new RoundedPanel(
        12, [](const QWidget*) { return V3Palette::cardMid(); }, [](const QWidget*) { return V3Palette::purpleLine(); },
        parent);
}

QColor inkSoft90()
{
    return V3Palette::withOpacity(V3Palette::ink(), 0.9);
}

// A symbol in a fixed-width column, aligned with the first line of the text beside it.
SymbolView* leadingSymbol(const QString& name, double size, int columnWidth, QWidget* parent)
{
    auto* view = new SymbolView(name, size, parent);
    view->setFixedWidth(columnWidth);
    setTextColor(view, V3Palette::purpleLight());
    return view;
}

QWidget* permissionCard(const QString& symbol, const QString& title, const QString& text, QWidget* action,
                        QWidget* parent)
{
    auto* card = dossierCard(parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    row->addWidget(leadingSymbol(symbol, 22, 30, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(plainLabel(title, SanType::systemFont(16, QFont::DemiBold), V3Palette::ink(), card));
    texts->addWidget(new ParagraphLabel(text, V3Font::cjk(12), V3Palette::inkSoft(), 2, card));
    row->addLayout(texts, 1);
    row->addSpacing(8);
    if (action)
        row->addWidget(action, 0, Qt::AlignTop);
    return card;
}

} // namespace

QWidget* page(int spacing, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    column(widget, spacing, QMargins(0, 8, 0, 8));
    return widget;
}

QWidget* header(const QString& caption, const QString& title, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = column(widget, 4, QMargins(0, 8, 0, 4));
    layout->addWidget(plainLabel(caption, V3Font::tracked(V3Font::cjk(11), 2), V3Palette::purpleLight(), widget));
    layout->addWidget(plainLabel(title, SanType::systemFont(26, QFont::Bold), V3Palette::ink(), widget));
    return widget;
}

ParagraphLabel* paragraph(const QString& text, double size, double lineSpacing, QWidget* parent)
{
    return new ParagraphLabel(text, V3Font::cjk(size), inkSoft90(), lineSpacing, parent);
}

QWidget* intro(QWidget* parent)
{
    QWidget* widget = page(18, parent);
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    auto* head = new QWidget(widget);
    auto* headLayout = column(head, 6, QMargins(0, 8, 0, 0));
    headLayout->addWidget(
        plainLabel(QStringLiteral("档案登记 · 调查员"), V3Font::tracked(V3Font::cjk(11), 3), V3Palette::purpleLight(), head));
    headLayout->addWidget(plainLabel(QStringLiteral("Velmora"), SanType::systemFont(38, QFont::Bold), V3Palette::ink(), head));
    layout->addWidget(head);
    for (const QString& text :
         {QStringLiteral("欢迎，调查员。你即将面对的并非普通的屏幕，而是一片持续渗出精神污染的深渊。"),
          QStringLiteral("本系统会在你工作与浏览时静默监视你的「SAN 值（理智值）」。当你沉溺于无尽的信息流，旧日支配者便会"
                         "从像素的缝隙中低语，悄悄蚕食你与现实的连接。"),
          QStringLiteral("我们的任务只有一个——在你彻底失去现实锚点之前，把你唤回。")})
        layout->addWidget(paragraph(text, 15, 5, widget));
    layout->addStretch(1);
    return widget;
}

QWidget* sanConcept(QWidget* parent)
{
    QWidget* widget = page(16, parent);
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    layout->addWidget(header(QStringLiteral("SANITY · 理智值"), QStringLiteral("什么是 SAN 值"), widget));
    const std::pair<const char*, QString> rows[] = {
        {"gauge.with.dots.needle.50percent",
         QStringLiteral("SAN 范围 0–100，代表你与现实世界的连接强度。满值清醒，归零则灵魂离线。")},
        {"eye.trianglebadge.exclamationmark",
         QStringLiteral("长时间盯屏、刷信息流、命中监控名单的 App / 网址，会让 SAN 持续下降。")},
        {"leaf", QStringLiteral("起身离开、锁屏、显示器休眠、真实世界的活动，会让 SAN 缓慢回升。")},
        {"bell.badge", QStringLiteral("当 SAN 跌至临界，或你连续沉浸过久，系统会弹出「强提醒」把你拉回现实。")},
    };
    for (const auto& [symbol, text] : rows) {
        auto* row = new QWidget(widget);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(leadingSymbol(QString::fromLatin1(symbol), 18, 26, row), 0, Qt::AlignTop);
        rowLayout->addWidget(paragraph(text, 14, 3, row), 1);
        layout->addWidget(row);
    }
    layout->addStretch(1);
    return widget;
}

QWidget* grantedMark(QWidget* parent)
{
    auto* mark = new QWidget(parent);
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, mark);
    setTextColor(check, V3Palette::teal());
    row->addWidget(check);
    row->addWidget(plainLabel(QStringLiteral("已授权"), V3Font::cjk(12), V3Palette::teal(), mark));
    return mark;
}

QWidget* permissions(QWidget* notificationAction, QWidget* parent)
{
    QWidget* widget = page(16, parent);
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    layout->addWidget(header(QStringLiteral("用于计时与必要的提醒"), QStringLiteral("授予感知权限"), widget));
    layout->addWidget(permissionCard(
        QStringLiteral("bell.badge"), QStringLiteral("通知权限"),
        QStringLiteral("强提醒需要通知权限，才能在你失神、SAN 临界时把你唤醒。仅用于提醒，不发送任何其他内容。"),
        notificationAction, widget));
    // Nothing to grant here: the browsers' own session files are read on this machine.
    layout->addWidget(permissionCard(
        QStringLiteral("globe"), QStringLiteral("浏览器网址读取"),
        QStringLiteral("监控网址需要知道浏览器当前打开的网站：Velmora 只在本机读取 Firefox 与 Chromium 系浏览器"
                       "（Chrome、Edge、Brave、Vivaldi、Opera）自己的会话文件，只保留域名，不保存完整地址、"
                       "不上传任何内容；无需额外授权。"),
        nullptr, widget));
    layout->addWidget(new ParagraphLabel(QStringLiteral("可以稍后再授权——未授权时仅影响对应能力，不影响 SAN 的基础监视。"),
                                         V3Font::cjk(11), V3Palette::inkMuted(), 0, widget));
    layout->addStretch(1);
    return widget;
}

QWidget* monitor(QWidget* editor, QWidget* parent)
{
    QWidget* widget = page(14, parent);
    auto* layout = static_cast<QVBoxLayout*>(widget->layout());
    layout->addWidget(header(QStringLiteral("选择会吞噬理智的 App 与网站"), QStringLiteral("标记污染源"), widget));
    layout->addWidget(new ParagraphLabel(
        QStringLiteral("命中这些 App / 网址时，SAN 会以更快的速度流失。现在添加几个最容易让你沉迷的，之后也能随时在设置里调整。"),
        V3Font::cjk(13), V3Palette::inkSoft(), 0, widget));
    auto* card = dossierCard(widget);
    auto* cardLayout = column(card, 0, QMargins(14, 14, 14, 14));
    cardLayout->addWidget(editor);
    layout->addWidget(card);
    layout->addStretch(1);
    return widget;
}

} // namespace OnboardingPages

} // namespace velmora
