#include "settings/detail/AppPickerCell.h"

#include "settings/detail/SheetWindow.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

namespace velmora {

namespace {

constexpr double kBadge = 18;
constexpr double kSpacing = 6;
constexpr int kMaxLines = 2;

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

QString AppPickerCell::helpText() const
{
    if (alreadyIn)
        return QStringLiteral("已在监控列表");
    if (pickedHere)
        return QStringLiteral("已选中，再次点击取消");
    return app ? app->id : QString();
}

QString AppPickerCell::toolTip() const
{
    if (!app)
        return {};
    // Tooltips are drawn on the dark card whatever the window's appearance: the dossier inks.
    QString html = QStringLiteral("<div style=\"white-space:pre\">%1</div>"
                                  "<div style=\"white-space:pre; font-family:'%2'; font-size:11px; color:%3\">%4</div>")
                       .arg(app->name.toHtmlEscaped(), SanType::mono().family().toHtmlEscaped(),
                            V3Palette::inkSoft().name(), app->id.toHtmlEscaped());
    if (alreadyIn || pickedHere)
        html += QStringLiteral("<div style=\"color:%1\">%2</div>").arg(V3Palette::purpleLight().name(), helpText());
    return html;
}

QFont AppPickerCell::nameFont()
{
    return SanType::systemFont(11, QFont::Medium);
}

QStringList AppPickerCell::nameLines(const QString& name, const QFont& font, int width)
{
    const QString text = name.simplified(); // a line break or tab in a name is a space here
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> ranges;
    layout.beginLayout();
    for (int i = 0; i < kMaxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    QStringList lines;
    for (int i = 0; i < ranges.size(); ++i) {
        const auto [start, length] = ranges.at(i);
        const bool last = i == ranges.size() - 1;
        if (last && start + length < text.size()) {
            // More than two lines' worth: the rest goes on the last line, cut short with "…".
            lines << QFontMetrics(font).elidedText(text.mid(start), Qt::ElideRight, width);
        } else {
            lines << text.mid(start, length).trimmed();
        }
    }
    return lines;
}

void AppPickerCell::paint(QPainter& painter, const QRect& tile, IconState iconState, const QPixmap& icon,
                          const QStringList& lines, const QWidget* style) const
{
    painter.save();
    painter.translate(tile.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0.75, 0.75, kWidth - 1.5, kHeight - 1.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 10, 10);
    const QColor accent = SanPalette::stable();
    if (!alreadyIn && (pickedHere || hovering)) {
        painter.fillPath(shape, withAlpha(accent, pickedHere ? 0.18 : 0.1));
        painter.strokePath(shape, QPen(withAlpha(accent, pickedHere ? 0.6 : 0.4), pickedHere ? 1.5 : 1));
    }
    if (focused)
        painter.strokePath(shape, QPen(withAlpha(accent, 0.9), 2));

    // The icon and the name, 6 apart, centred in the 100 high label inside 4 of padding.
    const double contentHeight = kIconSize + kSpacing + kNameHeight;
    const double top = 4 + (kHeight - 8 - contentHeight) / 2;
    const QRectF iconBox((kWidth - kIconSize) / 2.0, top, kIconSize, kIconSize);
    painter.save();
    painter.setOpacity(alreadyIn ? 0.45 : 1.0);
    if (iconState == IconState::ready && !icon.isNull()) {
        const QSizeF fitted = QSizeF(icon.size()).scaled(iconBox.size(), Qt::KeepAspectRatio);
        const QRectF target(iconBox.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawPixmap(target, icon, QRectF(icon.rect()));
    } else if (iconState == IconState::missing) {
        SystemSymbol::paint(painter, QStringLiteral("app.dashed"), iconBox.adjusted(8, 8, -8, -8),
                            secondaryColor(style));
    }
    painter.restore();

    if (alreadyIn || pickedHere) {
        const QRectF badge(iconBox.right() - kBadge / 2 - 2, iconBox.top() - 2, kBadge, kBadge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style->palette().color(QPalette::Window));
        painter.drawEllipse(badge);
        SystemSymbol::paint(painter, QStringLiteral("checkmark.circle.fill"), badge.adjusted(1, 1, -1, -1),
                            alreadyIn ? SanPalette::positive() : accent);
    }

    const QFont font = nameFont();
    painter.setFont(font);
    painter.setPen(alreadyIn ? secondaryColor(style) : SanPalette::textPrimary().resolve(style));
    const int lineHeight = QFontMetrics(font).height();
    QRectF lineBox((kWidth - kNameWidth) / 2.0, iconBox.bottom() + kSpacing, kNameWidth, lineHeight);
    for (const QString& line : lines) {
        painter.drawText(lineBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        lineBox.translate(0, lineHeight);
    }
    painter.restore();
}

} // namespace velmora
