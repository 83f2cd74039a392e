#include "ui_kit/BundledFonts.h"

#include <QFontDatabase>
#include <QLoggingCategory>

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerFontResources()
{
    Q_INIT_RESOURCE(fonts);
}

namespace velmora::BundledFonts {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "velmora.fonts")

} // namespace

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
            const int id = QFontDatabase::addApplicationFont(file);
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
