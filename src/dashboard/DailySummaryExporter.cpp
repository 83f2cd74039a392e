#include "dashboard/DailySummaryExporter.h"

#include "dashboard/DailySummaryCard.h"
#include "platform/AtomicFile.h"
#include "platform/DateHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

namespace velmora::DailySummaryExporter {

namespace {

constexpr qreal kScale = 2;

} // namespace

QString fileName(const DailySummary& summary)
{
    return QStringLiteral("SanDaily-") + DateHelpers::dayKey(summary.date) + QStringLiteral(".png");
}

QString targetFolder(const QString& givenFolder, const QString& desktopFolder, const QString& temporaryFolder)
{
    if (!givenFolder.isEmpty())
        return givenFolder;
    if (!desktopFolder.isEmpty() && QFileInfo(desktopFolder).isDir())
        return desktopFolder;
    return temporaryFolder;
}

QImage render(const DailySummary& summary)
{
    const QSize pixels(int(DailySummaryCard::kWidth * kScale), int(DailySummaryCard::kHeight * kScale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DailySummaryCard::paintDailySummary(painter, QRectF(0, 0, DailySummaryCard::kWidth, DailySummaryCard::kHeight),
                                        summary);
    painter.end();
    return image;
}

std::optional<QString> exportSummary(const DailySummary& summary, const QString& folder)
{
    const QImage image = render(summary);
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    const QString dir = targetFolder(folder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                     QDir::tempPath());
    const QString path = QDir(dir).filePath(fileName(summary));
    if (!AtomicFile::write(path, png))
        return std::nullopt;
    return path;
}

} // namespace velmora::DailySummaryExporter
