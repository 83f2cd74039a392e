#include "ui_kit/BundledFonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QResource>

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace velmora::BundledFonts {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "velmora.fonts")

std::vector<QByteArrayView>& inPlace()
{
    static std::vector<QByteArrayView> faces;
    return faces;
}

// A face stored unpacked in the program is registered where it lies: the font database keeps
// the bytes it is given for the life of the process, and a copy would keep megabytes of heap.
int addFace(const QString& file)
{
    const QResource resource(file);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        const auto* data = reinterpret_cast<const char*>(resource.data());
        const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(data, resource.size()));
        if (id >= 0)
            inPlace().emplace_back(data, resource.size());
        return id;
    }
    return QFontDatabase::addApplicationFont(file);
}

} // namespace

std::vector<QByteArrayView> facesInPlace()
{
    return inPlace();
}

QStringList fontFiles()
{
    const QString dir = QStringLiteral(":/velmora/fonts/");
    return {dir + QStringLiteral("Cinzel-Regular.ttf"),
            dir + QStringLiteral("Cinzel-SemiBold.ttf"),
            dir + QStringLiteral("Cinzel-Bold.ttf"),
            dir + QStringLiteral("CormorantGaramond-Regular.ttf"),
            dir + QStringLiteral("CormorantGaramond-Italic.ttf"),
            dir + QStringLiteral("CormorantGaramond-SemiBold.ttf"),
            dir + QStringLiteral("CormorantGaramond-SemiBoldItalic.ttf")};
}

QStringList licenceFiles()
{
    const QString dir = QStringLiteral(":/velmora/fonts/");
    return {dir + QStringLiteral("Cinzel-OFL.txt"), dir + QStringLiteral("CormorantGaramond-OFL.txt")};
}

QStringList ensureRegistered()
{
    static const QStringList families = [] {
        registerFontResources();
        QStringList registered;
        for (const QString& file : fontFiles()) {
            const int id = addFace(file);
            if (id < 0) {
                qCWarning(lcFonts).noquote() << "[FONTS] could not load" << file;
                continue;
            }
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                if (!registered.contains(family))
                    registered << family;
            }
        }
        return registered;
    }();
    return families;
}

} // namespace velmora::BundledFonts
