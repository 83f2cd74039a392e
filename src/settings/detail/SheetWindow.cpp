#include "settings/detail/SheetWindow.h"

#include "settings/detail/SymbolButton.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/DossierStyle.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SymbolView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace velmora {

namespace {

// The sheet's one-pixel edge, drawn over its children.
class SheetOutline final : public QWidget
{
public:
    explicit SheetOutline(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(SanPalette::border().resolve(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

SheetWindow::SheetWindow(QWidget* parent)
    // No frame from the window manager: its title bar would bring a second close button and
    // buttons to minimise or maximise a sheet.
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_outline(new SheetOutline(this))
{
    setWindowModality(Qt::WindowModal);
    // The sheet takes the palette of the window it covers (the onboarding's dark one included).
    setAttribute(Qt::WA_WindowPropagation);
    if (parent)
        setPalette(parent->window()->palette());
    setAttribute(Qt::WA_DeleteOnClose);
    fillBackground(this);
    DossierStyle::applyControls(this);
}

QWidget* SheetWindow::buildHeader(const QString& symbol, const QString& title, QWidget* trailing)
{
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    auto* mark = new SymbolView(symbol, 16, header);
    setTextColor(mark, SanPalette::stable());
    layout->addWidget(mark);
    layout->addWidget(plainLabel(title, SanType::systemFont(15, QFont::DemiBold),
                                 SanPalette::textPrimary().resolve(this), header));
    layout->addStretch(1);
    if (trailing)
        layout->addWidget(trailing);
    auto* close = new SymbolButton(QStringLiteral("xmark.circle.fill"), 18,
                                   [](const QWidget* w) { return secondaryColor(w, 0.6); }, header);
    close->setAccessibleName(QStringLiteral("关闭"));
    connect(close, &QAbstractButton::clicked, this, &SheetWindow::cancelRequested);
    layout->addWidget(close);
    return header;
}

QWidget* SheetWindow::buildFooter(QWidget* leading, CapsuleButton* primary)
{
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->setSpacing(8);
    if (leading)
        layout->addWidget(leading);
    layout->addStretch(1);
    auto* cancel = new CapsuleButton(QStringLiteral("取消"), CapsuleButtonStyle{false, std::nullopt, 56}, footer);
    connect(cancel, &QAbstractButton::clicked, this, &SheetWindow::cancelRequested);
    layout->addWidget(cancel);
    primary->setParent(footer);
    layout->addWidget(primary);
    return footer;
}

QLineEdit* SheetWindow::bareLineEdit(const QFont& font, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(font);
    QPalette clear = field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(clear);
    return field;
}

void SheetWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!event->isAutoRepeat())
            Q_EMIT cancelRequested();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            Q_EMIT defaultRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SheetWindow::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        placeOverParent();
        // Window managers move a transient window with its parent only by choice (openbox does
        // not): a drag of the parent would leave the sheet behind.
        follow(parentWidget() ? parentWidget()->window() : nullptr);
    }
    QWidget::setVisible(visible);
    if (!visible)
        follow(nullptr);
}

void SheetWindow::follow(QWidget* window)
{
    if (m_followed == window)
        return;
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = window;
    if (window)
        window->installEventFilter(this);
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Both carry the window's new logical geometry, which placeOverParent() reads.
    if (watched == m_followed && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeOverParent();
    return QWidget::eventFilter(watched, event);
}

void SheetWindow::placeOverParent()
{
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (!over)
        return;
    QRect placed(QPoint(), size());
    placed.moveCenter(over->geometry().center());
    if (const QScreen* screen = over->screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - placed.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - placed.height() + 1)));
    }
    move(placed.topLeft());
}

void SheetWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_outline->setGeometry(rect());
    m_outline->raise();
}

void SheetWindow::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) {
        event->ignore();
        Q_EMIT cancelRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void fillBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::Window);
}

namespace {

class Divider final : public QWidget
{
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), SanPalette::border().resolve(this));
    }
};

} // namespace

QWidget* sheetDivider(QWidget* parent)
{
    return new Divider(parent);
}

QColor secondaryColor(const QWidget* widget, double opacity)
{
    QColor c = SanPalette::textSecondary().resolve(widget);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace velmora
