#include "ui_kit/BundledFonts.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3FontResolver.h"

#include "support/TextFaces.h"
#include "ui_kit/SanType.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QResource>
#include <QFontInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <tuple>

namespace velmora {
namespace {

// A font database that lists some names, refuses to load others and counts what it is asked.
class FakeFontSource final : public FontSource
{
public:
    FakeFontSource(QStringList listed, QStringList broken, int* familyReads, QStringList* loads)
        : m_listed(std::move(listed)), m_broken(std::move(broken)), m_familyReads(familyReads), m_loads(loads)
    {
    }
    QStringList families() const override
    {
        ++*m_familyReads;
        return m_listed;
    }
    std::optional<QFont> load(const QString& family, int pixelSize) const override
    {
        m_loads->append(family + u'@' + QString::number(pixelSize));
        if (m_broken.contains(family))
            return std::nullopt;
        QFont f(family);
        f.setPixelSize(pixelSize);
        return f;
    }

private:
    QStringList m_listed;
    QStringList m_broken;
    int* m_familyReads;
    QStringList* m_loads;
};

struct ResolverFixture
{
    explicit ResolverFixture(QStringList listed, QStringList broken = {})
        : resolver(std::make_unique<FakeFontSource>(std::move(listed), std::move(broken), &familyReads, &loads))
    {
    }
    int familyReads = 0;
    QStringList loads;
    V3FontResolver resolver;
};

// The cache key is the list joined by bars, "@", and the size with two decimals.
TEST(V3FontResolverTest, CacheKeyFormat)
{
    EXPECT_EQ(V3FontResolver::cacheKey(V3Font::engravedNames(), 15),
              QStringLiteral("Cinzel|Trajan Pro|Optima|Georgia|EB Garamond@15.00"));
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, 12.5), QStringLiteral("A@12.50"));
    EXPECT_EQ(V3FontResolver::cacheKey({}, 11), QStringLiteral("@11.00"));
    // Two decimals as "%.2f" rounds them: an exact tie goes to the even digit.
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, 12.125), QStringLiteral("A@12.12"));
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, 12.375), QStringLiteral("A@12.38"));
}

// A comma-decimal locale must not change the keys (they would stop matching between runs).
TEST(V3FontResolverTest, CacheKeyIgnoresTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* oldC = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = oldC ? oldC : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be absent; the Qt locale alone still counts
    ASSERT_EQ(QLocale().toString(15.5, 'f', 2), QStringLiteral("15,50")); // the locale is really comma-decimal
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, 15.5), QStringLiteral("A@15.50"));
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(before);
}

// Sizes that are not finite or out of range are clamped before they reach a key or a font.
TEST(V3FontResolverTest, UnusableSizesAreClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, nan), QStringLiteral("A@1.00"));
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, inf), QStringLiteral("A@512.00"));
    EXPECT_EQ(V3FontResolver::cacheKey({QStringLiteral("A")}, -inf), QStringLiteral("A@1.00"));
    ResolverFixture f({QStringLiteral("A")});
    const std::optional<QFont> font = f.resolver.resolve({QStringLiteral("A")}, nan);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pixelSize(), 1);
    EXPECT_EQ(V3Font::display(false, inf).pixelSize(), 512);
}

// The first listed candidate that loads wins; one that is listed but fails to load is passed over;
// an unlisted one is never loaded; the installed list is read once.
TEST(V3FontResolverTest, WalksCandidatesInOrder)
{
    ResolverFixture f({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, {QStringLiteral("B")});
    const std::optional<QFont> font = f.resolver.resolve({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                          QStringLiteral("D")},
                                                         15);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("C"));
    EXPECT_EQ(f.loads, (QStringList{QStringLiteral("B@15"), QStringLiteral("C@15")}));
    f.resolver.resolve({QStringLiteral("D")}, 15);
    EXPECT_EQ(f.familyReads, 1);
}

// Sizes that print alike share one entry (the first one's font); 11 and 12 points are two entries.
TEST(V3FontResolverTest, CachesSuccessesBySizeKey)
{
    ResolverFixture f({QStringLiteral("A")});
    const QStringList list{QStringLiteral("A")};
    ASSERT_TRUE(f.resolver.resolve(list, 15.001));
    ASSERT_TRUE(f.resolver.resolve(list, 15.004));
    EXPECT_EQ(f.resolver.cachedCount(), 1);
    EXPECT_EQ(f.loads.size(), 1);
    f.resolver.resolve(list, 11);
    f.resolver.resolve(list, 12);
    EXPECT_EQ(f.resolver.cachedCount(), 3);
}

// Misses are not remembered: with nothing installed every call walks the list again.
TEST(V3FontResolverTest, MissesAreNotCached)
{
    ResolverFixture f({QStringLiteral("X")}, {QStringLiteral("X")});
    const QStringList list{QStringLiteral("A"), QStringLiteral("X")};
    EXPECT_FALSE(f.resolver.resolve(list, 13));
    EXPECT_FALSE(f.resolver.resolve(list, 13));
    EXPECT_EQ(f.resolver.cachedCount(), 0);
    EXPECT_EQ(f.loads.size(), 2);
    EXPECT_FALSE(f.resolver.resolve({}, 13));
}

// Every list keeps the dossier's faces in order and ends with the Debian family, never twice.
TEST(V3FontTest, CandidateListsEndWithDebianFamilies)
{
    EXPECT_EQ(V3Font::displayItalicNames(),
              (QStringList{QStringLiteral("Cormorant Garamond Italic"), QStringLiteral("Cormorant Garamond"),
                           QStringLiteral("Garamond Italic"), QStringLiteral("Georgia"), QStringLiteral("EB Garamond")}));
    EXPECT_EQ(V3Font::displayNames().last(), QStringLiteral("EB Garamond"));
    EXPECT_EQ(V3Font::engravedNames().first(), QStringLiteral("Cinzel"));
    const QStringList cjk = V3Font::cjkNames();
    EXPECT_EQ(cjk.first(), QStringLiteral("LXGW WenKai Screen"));
    EXPECT_EQ(cjk.count(QStringLiteral("LXGW WenKai")), 1);
    EXPECT_EQ(cjk.size(), 5);
}

// The builders resolve the dossier's own faces, which ship inside the program, and the Debian
// Chinese face, with the weight and slant asked.
TEST(V3FontTest, ResolvesTheDossiersFaces)
{
    if (!QFontDatabase::families().contains(QStringLiteral("LXGW WenKai")))
        GTEST_SKIP() << "fonts-lxgw-wenkai is not installed";
    const QFont display = V3Font::display(true, 10);
    EXPECT_EQ(QFontInfo(display).family(), QStringLiteral("Cormorant Garamond"));
    EXPECT_TRUE(display.italic());
    EXPECT_EQ(display.pixelSize(), 10);
    EXPECT_EQ(QFontInfo(V3Font::display(false, 12)).family(), QStringLiteral("Cormorant Garamond"));
    const QFont engraved = V3Font::engraved(13, QFont::Bold);
    EXPECT_EQ(QFontInfo(engraved).family(), QStringLiteral("Cinzel"));
    EXPECT_EQ(engraved.weight(), QFont::Bold);
    const QFont cjk = V3Font::cjk(15, QFont::DemiBold);
    EXPECT_EQ(QFontInfo(cjk).family(), QStringLiteral("LXGW WenKai"));
    EXPECT_EQ(cjk.weight(), QFont::DemiBold);
    EXPECT_EQ(V3Font::cjkFamily(), QStringLiteral("LXGW WenKai"));
}

// The faces the program ships register once, under the names the candidate lists give, and their
// OFL licence texts ship beside them.
TEST(BundledFontsTest, RegistersTheShippedFaces)
{
    const QStringList families = BundledFonts::ensureRegistered();
    EXPECT_TRUE(families.contains(QStringLiteral("Cinzel"))) << qPrintable(families.join(u','));
    EXPECT_TRUE(families.contains(QStringLiteral("Cormorant Garamond"))) << qPrintable(families.join(u','));
    EXPECT_EQ(BundledFonts::ensureRegistered(), families);
    for (const QString& style : {QStringLiteral("Regular"), QStringLiteral("SemiBold"), QStringLiteral("Bold")})
        EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Cinzel")).contains(style)) << qPrintable(style);
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Cormorant Garamond")).contains(QStringLiteral("SemiBold Italic")));
    for (const QString& path : BundledFonts::licenceFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        EXPECT_TRUE(file.readAll().contains("SIL OPEN FONT LICENSE Version 1.1")) << qPrintable(path);
    }
    // Stored unpacked, so that they register in place and no copy of them stays on the heap.
    for (const QString& path : BundledFonts::fontFiles())
        EXPECT_EQ(QResource(path).compressionAlgorithm(), QResource::NoCompression) << qPrintable(path);
}

// Where the ink of a character's glyph starts above the baseline, in a font's own face.
double inkTop(const QFont& font, QChar c)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(c));
    return glyphs.isEmpty() ? 0 : -raw.boundingRect(glyphs.first()).top();
}

// Every digit of the engraved and the display faces is a lining figure: its ink reaches the cap
// height (an old-style "1" or "0" would stop at the x-height and read as "I" or "o").
TEST(V3FontTest, DigitsAreLiningFigures)
{
    const std::pair<const char*, QFont> faces[] = {
        {"engraved bold", V3Font::engraved(52, QFont::Bold)},
        {"engraved semibold", V3Font::engraved(52, QFont::DemiBold)},
        {"display", V3Font::display(false, 52)},
        {"display italic", V3Font::display(true, 52)},
        {"display semibold", [] {
             QFont f = V3Font::display(false, 52);
             f.setWeight(QFont::DemiBold);
             return f;
         }()},
    };
    for (const auto& [name, font] : faces) {
        const double cap = inkTop(font, u'H');
        ASSERT_GT(cap, 20) << name;
        for (const QChar digit : QStringLiteral("0123456789"))
            EXPECT_NEAR(inkTop(font, digit), cap, 0.15 * cap) << name << " digit " << digit.toLatin1();
    }
}

// Ink of one character's glyph in `font`, in square pixels of a 120-pixel rendering.
double inkArea(const QFont& font, QChar c)
{
    QFont big = font;
    big.setPixelSize(120);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(big);
    p.setPen(Qt::black);
    p.drawText(QPointF(20, 150), QString(c));
    p.end();
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) / 255.0;
    return ink;
}

// A heading asked for in bold is bold in both scripts: its Chinese comes from the dossier's
// Chinese face, in that face's bold, whatever the desktop would fall back to.
TEST(V3FontTest, BoldChineseUsesTheBoldFace)
{
    if (V3Font::cjkFamily().isEmpty())
        GTEST_SKIP() << "no Chinese face of the dossier is installed";
    const QChar han = u'\u4EC0'; // 什
    for (const auto& [name, regular, bold] :
         {std::tuple{"system", SanType::systemFont(26), SanType::systemFont(26, QFont::Bold)},
          std::tuple{"cjk", V3Font::cjk(26), V3Font::cjk(26, QFont::DemiBold)}}) {
        EXPECT_EQ(test::facesDrawing(QString(han), bold), QStringList{V3Font::cjkFamily()}) << name;
        EXPECT_GT(inkArea(bold, han), 1.12 * inkArea(regular, han)) << name;
    }
    // Latin keeps the desktop's own face in the system font.
    EXPECT_NE(test::facesDrawing(QStringLiteral("SAN"), SanType::systemFont(26, QFont::Bold)).value(0), V3Font::cjkFamily());
}

// Monospaced text is sized in pixels like every other size of the dossier.
TEST(V3FontTest, MonospacedSizesArePixels)
{
    for (const double size : {8.0, 9.0, 10.0}) {
        const QFont mono = SanType::mono(size, QFont::DemiBold);
        EXPECT_EQ(mono.pixelSize(), int(size));
        EXPECT_EQ(QFontInfo(mono).pixelSize(), int(size));
        EXPECT_EQ(mono.weight(), QFont::DemiBold);
    }
}

// Chinese set in a font whose own face has no Chinese: the face Qt picks for the Chinese leads,
// so a digit among the Chinese comes from it too; size and weight stay; a font that draws Chinese
// itself is left as it is.
TEST(V3FontTest, DigitsAmongChineseShareTheChineseFace)
{
    const QString text = QStringLiteral("调 查 员 · 你 已 4 小 时 未 接 触 现 实");
    const QFont latin = SanType::systemFont(22, QFont::Bold);
    if (test::facesDrawing(QStringLiteral("中"), latin).value(0) == QFontInfo(latin).family())
        GTEST_SKIP() << "the desktop font draws Chinese itself";
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "no Chinese font is installed";

    const QFont font = V3Font::withChineseFace(latin);
    EXPECT_EQ(test::facesDrawing(text, font).size(), 1) << qPrintable(test::facesDrawing(text, font).join(u','));
    EXPECT_EQ(test::facesDrawing(QStringLiteral("4"), font), test::facesDrawing(QStringLiteral("小"), latin));
    EXPECT_EQ(font.pixelSize(), 22);
    EXPECT_EQ(font.weight(), QFont::Bold);

    const QFont chinese = V3Font::withChineseFace(font);
    EXPECT_EQ(chinese.families(), font.families());
    EXPECT_EQ(test::facesDrawing(text, V3Font::cjk(13)).size(), 1);
}

} // namespace
} // namespace velmora
