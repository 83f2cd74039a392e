#include "core/AppCategoryMap.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>

using namespace velmora;
using C = PollutionCategory;

namespace {

// Raw values round-trip exactly and case-sensitively; the case list keeps its order.
TEST(PollutionCategory, RawValuesAndOrder)
{
    const auto cases = kPollutionCategoryTable.allCases();
    ASSERT_EQ(cases.size(), 10u);
    EXPECT_EQ(cases.front(), C::shortVideo);
    EXPECT_EQ(cases.back(), C::other);
    for (C c : cases)
        EXPECT_EQ(kPollutionCategoryTable.fromRaw(kPollutionCategoryTable.rawValue(c)), c);
    EXPECT_EQ(kPollutionCategoryTable.rawValue(C::instantMessage), QStringLiteral("instantMessage"));
    EXPECT_FALSE(kPollutionCategoryTable.fromRaw(u"ShortVideo"));
    EXPECT_FALSE(kPollutionCategoryTable.fromRaw(u""));
}

// Icons are the tabled emoji (two of them with the emoji presentation selector); only dev
// and system are not polluting.
TEST(PollutionCategory, PerCaseValues)
{
    EXPECT_EQ(icon(C::shortVideo), QString::fromUtf8("\xF0\x9F\x8E\xAC"));
    EXPECT_EQ(icon(C::dev), QString::fromUtf16(u"\u2328\uFE0F"));
    EXPECT_EQ(icon(C::system), QString::fromUtf16(u"\u2699\uFE0F"));
    EXPECT_EQ(icon(C::other), QString::fromUtf16(u"\u2753"));
    EXPECT_DOUBLE_EQ(weight(C::shortVideo), 2.6);
    EXPECT_DOUBLE_EQ(weight(C::other), 0.8);
    for (C c : kPollutionCategoryTable.allCases()) {
        EXPECT_EQ(isPolluting(c), c != C::dev && c != C::system) << kPollutionCategoryTable.rawValue(c).toStdString();
        EXPECT_FALSE(icon(c).isEmpty());
    }
}

// The tables have their fixed sizes, lower-case suffixes and keywords, no duplicate ids in lower
// case (across the reverse-DNS and Linux rows) and no row that names other.
TEST(AppCategoryMap, TableShape)
{
    EXPECT_EQ(AppCategoryMap::reverseDnsRows().size(), 87u);
    EXPECT_EQ(AppCategoryMap::hostSuffixRows().size(), 56u);
    EXPECT_EQ(AppCategoryMap::keywordRows().size(), 61u);
    EXPECT_EQ(std::size_t(AppCategoryMap::bundleCategories().size()),
              AppCategoryMap::reverseDnsRows().size() + AppCategoryMap::linuxDesktopRows().size());

    for (const auto rows : {AppCategoryMap::reverseDnsRows(), AppCategoryMap::linuxDesktopRows(),
                            AppCategoryMap::hostSuffixRows(), AppCategoryMap::keywordRows()})
        for (const CategoryRow& row : rows)
            EXPECT_NE(row.category, C::other) << row.key.data();
    for (const auto rows : {AppCategoryMap::hostSuffixRows(), AppCategoryMap::keywordRows()})
        for (const CategoryRow& row : rows)
            EXPECT_EQ(QString(row.key), QString(row.key).toLower()) << row.key.data();

    std::map<C, int> perCategory;
    for (const CategoryRow& row : AppCategoryMap::hostSuffixRows())
        ++perCategory[row.category];
    const std::map<C, int> expected{{C::shortVideo, 8}, {C::socialMedia, 8}, {C::instantMessage, 7}, {C::news, 7},
                                    {C::media, 6},      {C::dev, 10},        {C::productivity, 10}};
    EXPECT_EQ(perCategory, expected);
}

// Every subdomain row stands before the row of its parent domain, so the specific row wins.
TEST(AppCategoryMap, SubdomainRowsPrecedeParents)
{
    const auto rows = AppCategoryMap::hostSuffixRows();
    QSet<QString> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString s(rows[i].key);
        EXPECT_FALSE(seen.contains(s)) << "duplicate " << rows[i].key.data();
        seen.insert(s);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(s.endsWith(u'.' + QString(rows[j].key)))
                << rows[i].key.data() << " stands after its parent " << rows[j].key.data();
    }
}

struct LookupCase
{
    const char* key;
    C expected;
};

// Usage keys through the whole lookup: the exact table (any capitalisation) before keywords, the
// first keyword run wins, website keys by host suffix with a dot boundary, unknown sites browser.
TEST(AppCategoryMap, Lookups)
{
    const LookupCase cases[] = {
        {"", C::other},
        {"com.apple.SAFARI", C::browser},
        {"COM.APPLE.ICAL", C::productivity},
        {"com.netflix.netflix", C::media},
        {"com.google.Chrome.shortvideo", C::shortVideo}, // exact row beats the "chrome" keyword
        {"com.example.qqplayer", C::instantMessage},
        {"com.example.search", C::browser},              // "arc" inside a word
        {"com.example.researchnews", C::news},           // "news" runs before "arc"
        {"com.example.wechat.edge", C::instantMessage},
        {"com.example.nothing", C::other},
        {"web", C::other},
        // Linux desktop-entry ids
        {"firefox-esr", C::browser},
        {"org.mozilla.firefox", C::browser},
        {"org.gnome.Terminal", C::dev},
        {"code", C::dev},
        {"org.gnome.TextEditor", C::productivity},
        {"libreoffice-writer", C::productivity},
        {"thunderbird", C::productivity},
        {"org.telegram.desktop", C::instantMessage},
        {"discord", C::instantMessage},
        {"vlc", C::media},
        {"mpv", C::media},
        {"org.gnome.Nautilus", C::system},
        {"org.gnome.Settings", C::system},
        // websites
        {"web.github.com", C::dev},
        {"WEB.GitHub.COM", C::dev},
        {"web.gist.github.com", C::dev},
        {"web.notgithub.com", C::browser}, // ends with the suffix but not after a dot
        {"web.netflix.com", C::media},     // not x.com
        {"web.x.com", C::socialMedia},
        {"web.wx.qq.com", C::instantMessage},
        {"web.docs.qq.com", C::productivity},
        {"web.v.qq.com", C::media},
        {"web.news.qq.com", C::news}, // other hosts under the parent take the parent's row
        {"web.news.google.com", C::news},
        {"web.docs.google.com", C::productivity},
        {"web.google.com", C::browser},
        {"web.www.youtube.com", C::shortVideo},
        {"web.example.org", C::browser},
        {"web.", C::browser},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(AppCategoryMap::categoryFor(QString::fromUtf8(c.key)), c.expected) << c.key;
    EXPECT_EQ(AppCategoryMap::categoryFor(QString()), C::other);
    EXPECT_EQ(AppCategoryMap::categoryForHost(QString()), C::browser);
}

// Every row of every table is reached by its own key: no earlier row shadows a later one.
TEST(AppCategoryMap, EveryRowIsReachable)
{
    for (const auto rows : {AppCategoryMap::reverseDnsRows(), AppCategoryMap::linuxDesktopRows()})
        for (const CategoryRow& row : rows)
            EXPECT_EQ(AppCategoryMap::categoryFor(QString(row.key)), row.category) << row.key.data();
    for (const CategoryRow& row : AppCategoryMap::hostSuffixRows()) {
        EXPECT_EQ(AppCategoryMap::categoryForHost(QString(row.key)), row.category) << row.key.data();
        EXPECT_EQ(AppCategoryMap::categoryFor(QStringLiteral("web.sub.") + QString(row.key)), row.category) << row.key.data();
    }
    for (const CategoryRow& row : AppCategoryMap::keywordRows())
        EXPECT_EQ(AppCategoryMap::categoryFor(QStringLiteral("zz.") + QString(row.key) + QStringLiteral(".zz")), row.category) << row.key.data();
}

} // namespace
