#include "core/AppCategoryMap.h"

#include <array>

namespace velmora {
namespace {

using namespace Qt::StringLiterals;
using C = PollutionCategory;

// Reverse-DNS application ids, as the applications spell them.
constexpr std::array kReverseDnsRows{
    CategoryRow{"com.ss.iphone.ugc.aweme"_L1, C::shortVideo},
    CategoryRow{"com.tiktok.app"_L1, C::shortVideo},
    CategoryRow{"tv.danmaku.bilianime"_L1, C::shortVideo},
    CategoryRow{"com.xingin.discover"_L1, C::shortVideo},
    CategoryRow{"com.kuaishou.kuaishou"_L1, C::shortVideo},
    CategoryRow{"com.google.chrome.shortvideo"_L1, C::shortVideo},

    CategoryRow{"com.atebits.tweetie2"_L1, C::socialMedia},
    CategoryRow{"com.twitter.twitter-mac"_L1, C::socialMedia},
    CategoryRow{"com.burbn.instagram"_L1, C::socialMedia},
    CategoryRow{"com.facebook.facebook"_L1, C::socialMedia},
    CategoryRow{"com.zhihu.ios"_L1, C::socialMedia},
    CategoryRow{"com.sina.weibo"_L1, C::socialMedia},

    CategoryRow{"com.tencent.xinwechat"_L1, C::instantMessage},
    CategoryRow{"com.tencent.wechat"_L1, C::instantMessage},
    CategoryRow{"com.tencent.qq"_L1, C::instantMessage},
    CategoryRow{"com.tencent.meeting"_L1, C::instantMessage},
    CategoryRow{"com.tinyspeck.slackmacgap"_L1, C::instantMessage},
    CategoryRow{"com.microsoft.teams2"_L1, C::instantMessage},
    CategoryRow{"com.microsoft.teams"_L1, C::instantMessage},
    CategoryRow{"com.hnc.discord"_L1, C::instantMessage},
    CategoryRow{"us.zoom.xos"_L1, C::instantMessage},
    CategoryRow{"com.electron.lark"_L1, C::instantMessage},
    CategoryRow{"com.bytedance.macos.lark"_L1, C::instantMessage},
    CategoryRow{"com.bytedance.lark"_L1, C::instantMessage},
    CategoryRow{"com.apple.madrid"_L1, C::instantMessage},
    CategoryRow{"com.apple.messageshelper.MessageController"_L1, C::instantMessage},
    CategoryRow{"com.tencent.ScreenSharing"_L1, C::instantMessage},

    // The broadcaster's news application carries its web host (bbc.co.uk) in its id.
    CategoryRow{"uk.co.bbc.news"_L1, C::news},
    CategoryRow{"com.tencent.news"_L1, C::news},
    CategoryRow{"com.netease.news"_L1, C::news},
    CategoryRow{"com.toutiao.jinritoutiao"_L1, C::news},

    CategoryRow{"com.apple.safari"_L1, C::browser},
    CategoryRow{"com.google.chrome"_L1, C::browser},
    CategoryRow{"company.thebrowser.browser"_L1, C::browser},
    CategoryRow{"company.thebrowser.dia"_L1, C::browser},
    CategoryRow{"org.mozilla.firefox"_L1, C::browser},
    CategoryRow{"com.microsoft.edgemac"_L1, C::browser},
    CategoryRow{"com.brave.browser"_L1, C::browser},

    CategoryRow{"com.microsoft.word"_L1, C::productivity},
    CategoryRow{"com.microsoft.excel"_L1, C::productivity},
    CategoryRow{"com.microsoft.powerpoint"_L1, C::productivity},
    CategoryRow{"com.microsoft.outlook"_L1, C::productivity},
    CategoryRow{"com.apple.mail"_L1, C::productivity},
    CategoryRow{"com.apple.notes"_L1, C::productivity},
    CategoryRow{"com.apple.iwork.pages"_L1, C::productivity},
    CategoryRow{"com.apple.iwork.numbers"_L1, C::productivity},
    CategoryRow{"com.apple.iwork.keynote"_L1, C::productivity},
    CategoryRow{"com.apple.iCal"_L1, C::productivity},
    CategoryRow{"notion.id"_L1, C::productivity},
    CategoryRow{"com.notionhq.client"_L1, C::productivity},
    CategoryRow{"com.notion.id"_L1, C::productivity},
    CategoryRow{"md.obsidian"_L1, C::productivity},
    CategoryRow{"com.literatureandlatte.scrivener3"_L1, C::productivity},

    CategoryRow{"com.apple.dt.xcode"_L1, C::dev},
    CategoryRow{"com.microsoft.vscode"_L1, C::dev},
    CategoryRow{"com.todesktop.230313mzl4w4u92"_L1, C::dev},
    CategoryRow{"com.anthropic.claudefordesktop"_L1, C::dev},
    CategoryRow{"com.openai.chat"_L1, C::dev},
    CategoryRow{"com.jetbrains.intellij"_L1, C::dev},
    CategoryRow{"com.jetbrains.pycharm"_L1, C::dev},
    CategoryRow{"com.jetbrains.goland"_L1, C::dev},
    CategoryRow{"com.jetbrains.webstorm"_L1, C::dev},
    CategoryRow{"com.figma.desktop"_L1, C::dev},
    CategoryRow{"com.figma.figma"_L1, C::dev},
    CategoryRow{"com.bohemiancoding.sketch3"_L1, C::dev},
    CategoryRow{"com.adobe.photoshop"_L1, C::dev},
    CategoryRow{"com.adobe.illustrator"_L1, C::dev},
    CategoryRow{"com.framer.framer"_L1, C::dev},
    CategoryRow{"com.linear"_L1, C::dev},
    CategoryRow{"com.linear.electron"_L1, C::dev},
    CategoryRow{"com.tinyspeck.zed"_L1, C::dev},
    CategoryRow{"dev.zed.zed"_L1, C::dev},
    CategoryRow{"com.apple.terminal"_L1, C::dev},
    CategoryRow{"com.googlecode.iterm2"_L1, C::dev},
    CategoryRow{"com.mitchellh.ghostty"_L1, C::dev},

    CategoryRow{"com.google.ios.youtube"_L1, C::media},
    CategoryRow{"com.apple.podcasts"_L1, C::media},
    CategoryRow{"com.spotify.client"_L1, C::media},
    CategoryRow{"com.apple.music"_L1, C::media},
    CategoryRow{"com.netflix.Netflix"_L1, C::media},
    CategoryRow{"com.apple.tv"_L1, C::media},
    CategoryRow{"com.apple.iBooksX"_L1, C::media},

    CategoryRow{"com.apple.finder"_L1, C::system},
    CategoryRow{"com.apple.systempreferences"_L1, C::system},
    CategoryRow{"com.apple.systemsettings"_L1, C::system},
    CategoryRow{"com.apple.dock"_L1, C::system},
    CategoryRow{"com.apple.activitymonitor"_L1, C::system},
};
static_assert(kReverseDnsRows.size() == 87);

// Host suffixes, most specific first: a subdomain row always stands before its parent's row
// (qq.com therefore comes after wx.qq.com, v.qq.com and docs.qq.com).
constexpr std::array kHostSuffixRows{
    CategoryRow{"tiktok.com"_L1, C::shortVideo},
    CategoryRow{"youtube.com"_L1, C::shortVideo},
    CategoryRow{"youtu.be"_L1, C::shortVideo},
    CategoryRow{"douyin.com"_L1, C::shortVideo},
    CategoryRow{"kuaishou.com"_L1, C::shortVideo},
    CategoryRow{"bilibili.com"_L1, C::shortVideo},
    CategoryRow{"xiaohongshu.com"_L1, C::shortVideo},
    CategoryRow{"xhscdn.com"_L1, C::shortVideo},

    CategoryRow{"twitter.com"_L1, C::socialMedia},
    CategoryRow{"x.com"_L1, C::socialMedia},
    CategoryRow{"weibo.com"_L1, C::socialMedia},
    CategoryRow{"instagram.com"_L1, C::socialMedia},
    CategoryRow{"facebook.com"_L1, C::socialMedia},
    CategoryRow{"threads.net"_L1, C::socialMedia},
    CategoryRow{"zhihu.com"_L1, C::socialMedia},
    CategoryRow{"douban.com"_L1, C::socialMedia},

    CategoryRow{"wx.qq.com"_L1, C::instantMessage},
    CategoryRow{"web.whatsapp.com"_L1, C::instantMessage},
    CategoryRow{"web.telegram.org"_L1, C::instantMessage},
    CategoryRow{"discord.com"_L1, C::instantMessage},
    CategoryRow{"slack.com"_L1, C::instantMessage},
    CategoryRow{"feishu.cn"_L1, C::instantMessage},
    CategoryRow{"larksuite.com"_L1, C::instantMessage},

    CategoryRow{"sina.com.cn"_L1, C::news},
    CategoryRow{"163.com"_L1, C::news},
    CategoryRow{"toutiao.com"_L1, C::news},
    CategoryRow{"news.ycombinator.com"_L1, C::news},
    CategoryRow{"reddit.com"_L1, C::news},
    CategoryRow{"news.google.com"_L1, C::news},

    CategoryRow{"netflix.com"_L1, C::media},
    CategoryRow{"youku.com"_L1, C::media},
    CategoryRow{"iqiyi.com"_L1, C::media},
    CategoryRow{"v.qq.com"_L1, C::media},
    CategoryRow{"spotify.com"_L1, C::media},
    CategoryRow{"music.apple.com"_L1, C::media},

    CategoryRow{"github.com"_L1, C::dev},
    CategoryRow{"gitlab.com"_L1, C::dev},
    CategoryRow{"stackoverflow.com"_L1, C::dev},
    CategoryRow{"stackexchange.com"_L1, C::dev},
    CategoryRow{"developer.apple.com"_L1, C::dev},
    CategoryRow{"chatgpt.com"_L1, C::dev},
    CategoryRow{"openai.com"_L1, C::dev},
    CategoryRow{"claude.ai"_L1, C::dev},
    CategoryRow{"anthropic.com"_L1, C::dev},
    CategoryRow{"gemini.google.com"_L1, C::dev},

    CategoryRow{"notion.so"_L1, C::productivity},
    CategoryRow{"notion.site"_L1, C::productivity},
    CategoryRow{"yuque.com"_L1, C::productivity},
    CategoryRow{"docs.qq.com"_L1, C::productivity},
    CategoryRow{"docs.google.com"_L1, C::productivity},
    CategoryRow{"figma.com"_L1, C::productivity},
    CategoryRow{"linear.app"_L1, C::productivity},
    CategoryRow{"asana.com"_L1, C::productivity},
    CategoryRow{"mail.google.com"_L1, C::productivity},
    CategoryRow{"gmail.com"_L1, C::productivity},

    // The news portal whose subdomains are rows above.
    CategoryRow{"qq.com"_L1, C::news},
};
static_assert(kHostSuffixRows.size() == 56);

// Keywords, searched in this order anywhere inside a lower-cased id.
constexpr std::array kKeywordRows{
    CategoryRow{"aweme"_L1, C::shortVideo},
    CategoryRow{"tiktok"_L1, C::shortVideo},
    CategoryRow{"kuaishou"_L1, C::shortVideo},
    CategoryRow{"douyin"_L1, C::shortVideo},
    CategoryRow{"xingin"_L1, C::shortVideo},

    CategoryRow{"bilibili"_L1, C::media},
    CategoryRow{"youtube"_L1, C::media},
    CategoryRow{"netflix"_L1, C::media},
    CategoryRow{"spotify"_L1, C::media},
    CategoryRow{"podcast"_L1, C::media},

    CategoryRow{"wechat"_L1, C::instantMessage},
    CategoryRow{"qq"_L1, C::instantMessage},
    CategoryRow{"slack"_L1, C::instantMessage},
    CategoryRow{"teams"_L1, C::instantMessage},
    CategoryRow{"zoom"_L1, C::instantMessage},
    CategoryRow{"discord"_L1, C::instantMessage},
    CategoryRow{"telegram"_L1, C::instantMessage},
    CategoryRow{"lark"_L1, C::instantMessage},
    CategoryRow{"feishu"_L1, C::instantMessage},

    CategoryRow{"twitter"_L1, C::socialMedia},
    CategoryRow{"instagram"_L1, C::socialMedia},
    CategoryRow{"facebook"_L1, C::socialMedia},
    CategoryRow{"weibo"_L1, C::socialMedia},
    CategoryRow{"zhihu"_L1, C::socialMedia},
    CategoryRow{"reddit"_L1, C::socialMedia},

    CategoryRow{"news"_L1, C::news},
    CategoryRow{"toutiao"_L1, C::news},

    CategoryRow{"safari"_L1, C::browser},
    CategoryRow{"chrome"_L1, C::browser},
    CategoryRow{"firefox"_L1, C::browser},
    CategoryRow{"edge"_L1, C::browser},
    CategoryRow{"arc"_L1, C::browser},
    CategoryRow{"brave"_L1, C::browser},

    CategoryRow{"xcode"_L1, C::dev},
    CategoryRow{"vscode"_L1, C::dev},
    CategoryRow{"intellij"_L1, C::dev},
    CategoryRow{"jetbrains"_L1, C::dev},
    CategoryRow{"cursor"_L1, C::dev},
    CategoryRow{"claude"_L1, C::dev},
    CategoryRow{"figma"_L1, C::dev},
    CategoryRow{"sketch"_L1, C::dev},
    CategoryRow{"photoshop"_L1, C::dev},
    CategoryRow{"illustrator"_L1, C::dev},
    CategoryRow{"terminal"_L1, C::dev},
    CategoryRow{"iterm"_L1, C::dev},
    CategoryRow{"ghostty"_L1, C::dev},
    CategoryRow{"warp"_L1, C::dev},

    CategoryRow{"notion"_L1, C::productivity},
    CategoryRow{"obsidian"_L1, C::productivity},
    CategoryRow{"outlook"_L1, C::productivity},
    CategoryRow{"mail"_L1, C::productivity},
    CategoryRow{"notes"_L1, C::productivity},
    CategoryRow{"pages"_L1, C::productivity},
    CategoryRow{"numbers"_L1, C::productivity},
    CategoryRow{"keynote"_L1, C::productivity},
    CategoryRow{"word"_L1, C::productivity},
    CategoryRow{"excel"_L1, C::productivity},

    CategoryRow{"finder"_L1, C::system},
    CategoryRow{"systempref"_L1, C::system},
    CategoryRow{"systemsettings"_L1, C::system},
    CategoryRow{"activitymonitor"_L1, C::system},
};
static_assert(kKeywordRows.size() == 61);

QHash<QString, PollutionCategory> buildBundleCategories()
{
    QHash<QString, PollutionCategory> map;
    map.reserve(qsizetype(kReverseDnsRows.size() + AppCategoryMap::linuxDesktopRows().size()));
    for (const CategoryRow& row : kReverseDnsRows)
        map.insert(QString(row.key).toLower(), row.category);
    for (const CategoryRow& row : AppCategoryMap::linuxDesktopRows())
        map.insert(QString(row.key).toLower(), row.category);
    return map;
}

} // namespace

namespace AppCategoryMap {

const QHash<QString, PollutionCategory>& bundleCategories()
{
    // Built once, on first use; a function-local static is initialised exactly once.
    static const QHash<QString, PollutionCategory> map = buildBundleCategories();
    return map;
}

PollutionCategory categoryFor(const QString& usageKey)
{
    const QString key = usageKey.toLower();
    if (key.isEmpty())
        return PollutionCategory::other;
    if (key.startsWith(u"web."))
        return categoryForHost(key.sliced(4));

    const auto& exact = bundleCategories();
    if (const auto it = exact.constFind(key); it != exact.cend())
        return it.value();

    for (const CategoryRow& row : kKeywordRows)
        if (key.contains(row.key))
            return row.category;
    return PollutionCategory::other;
}

PollutionCategory categoryForHost(const QString& host)
{
    const QString h = host.toLower();
    for (const CategoryRow& row : kHostSuffixRows) {
        const qsizetype n = row.key.size();
        if (h.size() == n) {
            if (h == row.key)
                return row.category;
        } else if (h.size() > n && h.endsWith(row.key) && h.at(h.size() - n - 1) == u'.') {
            return row.category;
        }
    }
    return PollutionCategory::browser;
}

std::span<const CategoryRow> reverseDnsRows() { return kReverseDnsRows; }
std::span<const CategoryRow> hostSuffixRows() { return kHostSuffixRows; }
std::span<const CategoryRow> keywordRows() { return kKeywordRows; }

} // namespace AppCategoryMap
} // namespace velmora
