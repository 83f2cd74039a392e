#include "platform/linux/BrowserHost.h"
#include "platform/linux/FirefoxSession.h"
#include "platform/linux/JsonStream.h"
#include "platform/linux/MozLz4.h"
#include "platform/SessionFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kTitleB = QStringLiteral("Page B \u2014 Mozilla Firefox");

// Window 1: one tab whose history is a, b, c with index 2 (b); window 2: one tab on d.
QList<SessionWindow> twoWindows()
{
    return {
        SessionWindow{{SessionTab{{{QStringLiteral("https://a.example/"), QStringLiteral("Page A")},
                                   {QStringLiteral("https://b.example/x?q=1"), QStringLiteral("Page B")},
                                   {QStringLiteral("https://c.example/"), QStringLiteral("Page C")}},
                                  2}},
                      1},
        SessionWindow{{SessionTab{{{QStringLiteral("https://d.example/"), QStringLiteral("Page D")}}, 1}}, 1},
    };
}

// A file encoded the way Firefox encodes it decodes to the same bytes.
TEST(MozLz4, RoundTrip)
{
    const QByteArray json = sessionJson(twoWindows(), 1);
    EXPECT_EQ(MozLz4::decode(mozLz4(json)), json);
}

// Damaged, foreign or oversized files decode to nothing, without reading past the input.
TEST(MozLz4, RejectsBadFiles)
{
    const QByteArray json = sessionJson(twoWindows(), 1);
    const QByteArray good = mozLz4(json);
    QByteArray wrongMagic = good;
    wrongMagic[6] = '1';
    QByteArray garbageBlock = good.left(12) + QByteArray(200, '\xF7');
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(12)},
        {"short header", good.left(11)},
        {"wrong magic", wrongMagic},
        {"truncated block", good.left(good.size() - 7)},
        {"garbage block", garbageBlock},
        {"declared larger", mozLz4(json, quint32(json.size() + 1))},
        {"declared smaller", mozLz4(json, quint32(json.size() - 1))},
        {"declared 4 GiB", mozLz4(json, 0xFFFFFFFFu)},
        {"declared over 64 MiB", mozLz4(json, quint32(MozLz4::kMaxDecodedSize + 1))},
    };
    for (const auto& [name, file] : cases)
        EXPECT_FALSE(MozLz4::decode(file)) << name;
    EXPECT_FALSE(MozLz4::decode(good, json.size() - 1)) << "over a caller's bound";
    EXPECT_TRUE(MozLz4::decode(good, json.size()));
}

// Random bytes behind a valid header never crash the decoder and never yield more than declared.
TEST(MozLz4, RandomBlocksAreSafe)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 500; ++round) {
        QByteArray file("mozLz40", 8);
        const quint32 declared = random() % 4096;
        for (int shift = 0; shift < 32; shift += 8)
            file.append(char((declared >> shift) & 0xFF));
        const int length = int(random() % 300);
        for (int i = 0; i < length; ++i)
            file.append(char(random() & 0xFF));
        if (const auto out = MozLz4::decode(file)) {
            EXPECT_EQ(out->size(), qsizetype(declared));
        }
    }
}

// Long literal runs, long overlapping matches and matches reaching 64 KiB back decode the same
// when they straddle the pieces the decoder hands out.
TEST(MozLz4, DecodesAcrossPieces)
{
    std::mt19937 random(99);
    QByteArray data;
    QByteArray noise(300 * 1024, Qt::Uninitialized);
    for (char& c : noise)
        c = char(random() & 0xFF);
    data += noise;                              // literals only
    data += QByteArray(700 * 1024, 'x');        // one long overlapping match
    data += noise.right(65000);                 // a match from far back
    data += noise.left(100000) + noise.left(100000);
    EXPECT_EQ(MozLz4::decode(mozLz4(data)), data);

    // Read a few bytes at a time, the same comes out.
    const QByteArray file = mozLz4(data);
    qsizetype at = 0;
    MozLz4::Decoder decoder([&](char* out, qsizetype length) {
        const qsizetype n = std::min<qsizetype>({length, 7, file.size() - at});
        std::memcpy(out, file.constData() + at, size_t(n));
        at += n;
        return n;
    });
    QByteArray decoded;
    for (QByteArrayView piece = decoder.next(); !piece.isEmpty(); piece = decoder.next())
        decoded += piece;
    EXPECT_TRUE(decoder.finished());
    EXPECT_EQ(decoded, data);
}

// The fronts of a session as read from `json` handed out in pieces of `piece` bytes.
std::optional<FirefoxSession::Fronts> frontsInPieces(const QByteArray& json, qsizetype piece)
{
    qsizetype at = 0;
    JsonStream stream([&]() -> QByteArrayView {
        const QByteArrayView next = QByteArrayView(json).sliced(at, std::min(piece, json.size() - at));
        at += next.size();
        return next;
    });
    return FirefoxSession::fronts(stream);
}

// The walk finds the same however the text is cut into pieces (escapes and strings split too),
// and refuses any text that is not one well-formed JSON object, without crashing on deep nesting.
TEST(FirefoxSession, WalksPiecesAndRefusesMalformedText)
{
    QList<SessionWindow> windows = twoWindows();
    windows[1].tabs[0].entries[0].title = QStringLiteral("Caf\u00E9 \"quoted\" \U0001F600 \\ tab\t");
    const QByteArray json = sessionJson(windows, 2);
    ASSERT_TRUE(json.contains("\\\"")) << "the text holds escapes";
    const auto whole = frontsInPieces(json, json.size());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->windows.size(), 2);
    for (qsizetype piece : {1, 2, 3, 7, 64})
        EXPECT_EQ(frontsInPieces(json, piece), whole) << piece;
    EXPECT_EQ(FirefoxSession::frontTabHost(*whole, QStringLiteral("Caf\u00E9 \"quoted\" \U0001F600 \\ tab \u2014 Mozilla Firefox")),
              QStringLiteral("d.example"));

    // Escapes written by hand: \u with a surrogate pair, and one-letter ones.
    const QByteArray escaped = R"({"windows":[{"tabs":[{"entries":[{"url":"https:\/\/e.example\/",)"
                               R"("title":"Caf\u00e9 \ud83d\ude00 \"x\"\t"}],"index":1}],"selected":1}],"selectedWindow":1})";
    EXPECT_EQ(FirefoxSession::frontTabHost(escaped, QStringLiteral("Caf\u00E9 \U0001F600 \"x\" \u2014 Mozilla Firefox")),
              QStringLiteral("e.example"));

    const std::pair<const char*, QByteArray> malformed[] = {
        {"trailing garbage", json + "x"},
        {"two values", json + json},
        {"cut short", json.left(json.size() - 1)},
        {"trailing comma", R"({"windows":[],})"},
        {"missing colon", R"({"windows" []})"},
        {"bad escape", R"({"a":"\q","windows":[]})"},
        {"control character in a string", QByteArray("{\"a\":\"\x01\",\"windows\":[]}")},
        {"number out of range", R"({"a":1e400,"windows":[]})"},
        {"leading zero", R"({"a":01,"windows":[]})"},
        {"bare word", R"({"a":nul,"windows":[]})"},
        {"unclosed array", R"({"windows":[)"},
        {"deep nesting", "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"},
    };
    for (const auto& [name, text] : malformed)
        EXPECT_FALSE(frontsInPieces(text, 5)) << name;
    EXPECT_TRUE(frontsInPieces(R"( {"a":[1,-2.5e3,true,false,null,{"b":{}},[]],"windows":[]} )", 5));
}

// Sessions damaged at random (bytes changed, cut short) never crash the walk, whatever the pieces.
TEST(FirefoxSession, RandomDamageIsSafe)
{
    const QByteArray json = sessionJson(twoWindows(), 1);
    const QByteArray alphabet = "{}[]\",:\\u0123456789.eE+-tfnl ";
    std::mt19937 random(2024);
    int read = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = json.left(qsizetype(random() % (json.size() + 1)));
        for (int i = 0; i < 3 && !damaged.isEmpty(); ++i)
            damaged[qsizetype(random() % damaged.size())] = alphabet[qsizetype(random() % alphabet.size())];
        if (frontsInPieces(damaged, qsizetype(1 + random() % 16)))
            ++read;
    }
    EXPECT_GT(read, 0) << "some damage leaves a well-formed text";
}

struct WalkCase
{
    const char* name;
    QByteArray json;
    QString windowTitle;
    std::optional<QString> host;
};

// The front tab is windows[selectedWindow-1].tabs[selected-1].entries[index-1] (1-based, 0 = none);
// any index that is missing, 0, out of range, fractional or not a number gives nothing.
TEST(FirefoxSession, IndexWalk)
{
    const auto withFront = [](int window, QJsonValue tabSelected, QJsonValue entryIndex) {
        QList<SessionWindow> ws = twoWindows();
        ws[0].selected = tabSelected;
        ws[0].tabs[0].index = entryIndex;
        return sessionJson(ws, window);
    };
    const QString b = QStringLiteral("b.example");
    const WalkCase cases[] = {
        {"selected entry", withFront(1, 1, 2), {}, b},
        {"first entry", withFront(1, 1, 1), {}, QStringLiteral("a.example")},
        {"second window", withFront(2, 1, 2), {}, QStringLiteral("d.example")},
        {"window 0", withFront(0, 1, 2), {}, std::nullopt},
        {"window past the end", withFront(3, 1, 2), {}, std::nullopt},
        {"window -1", withFront(-1, 1, 2), {}, std::nullopt},
        {"window fraction", sessionJson(twoWindows(), 1.5), {}, std::nullopt},
        {"window as text", sessionJson(twoWindows(), QStringLiteral("1")), {}, std::nullopt},
        {"window huge", sessionJson(twoWindows(), 1e300), {}, std::nullopt},
        {"tab 0", withFront(1, 0, 2), {}, std::nullopt},
        {"tab past the end", withFront(1, 2, 2), {}, std::nullopt},
        {"tab missing", withFront(1, QJsonValue(), 2), {}, std::nullopt},
        {"entry 0", withFront(1, 1, 0), {}, std::nullopt},
        {"entry past the end", withFront(1, 1, 4), {}, std::nullopt},
        {"entry as boolean", withFront(1, 1, true), {}, std::nullopt},
        {"windows not an array", R"({"windows":{"1":{}},"selectedWindow":1})", {}, std::nullopt},
        {"tabs not an array", R"({"windows":[{"tabs":7,"selected":1}],"selectedWindow":1})", {}, std::nullopt},
        {"entry without url", R"({"windows":[{"tabs":[{"entries":[{"title":"x"}],"index":1}],"selected":1}],
                                  "selectedWindow":1})", {}, std::nullopt},
        {"url not text", R"({"windows":[{"tabs":[{"entries":[{"url":5}],"index":1}],"selected":1}],
                             "selectedWindow":1})", {}, std::nullopt},
        {"top level array", "[1,2]", {}, std::nullopt},
        {"not json", "mozLz40", {}, std::nullopt},
        {"empty", "", {}, std::nullopt},
    };
    for (const WalkCase& c : cases)
        EXPECT_EQ(FirefoxSession::frontTabHost(c.json, c.windowTitle), c.host) << c.name;
}

// The front entry counts only when its title is the page title of the window; otherwise the one
// window whose selected tab fits is taken, and nothing when none or several fit.
TEST(FirefoxSession, TitleCheck)
{
    const QByteArray json = sessionJson(twoWindows(), 1);
    QList<SessionWindow> twin = twoWindows();
    twin.append(twin[1]);
    const WalkCase cases[] = {
        {"em dash", json, kTitleB, QStringLiteral("b.example")},
        {"hyphen", json, QStringLiteral("Page B - Mozilla Firefox"), QStringLiteral("b.example")},
        {"private window", json, QStringLiteral("Page B \u2014 Mozilla Firefox Private Browsing"),
         QStringLiteral("b.example")},
        {"other branding", json, QStringLiteral("Page B \u2014 Firefox Developer Edition"), QStringLiteral("b.example")},
        {"other window fits", json, QStringLiteral("Page D \u2014 Mozilla Firefox"), QStringLiteral("d.example")},
        {"no window fits", json, QStringLiteral("Page Z \u2014 Mozilla Firefox"), std::nullopt},
        {"two windows fit", sessionJson(twin, 1), QStringLiteral("Page D \u2014 Mozilla Firefox"), std::nullopt},
        {"brand only", json, QStringLiteral("Mozilla Firefox"), std::nullopt},
        {"not the selected entry", json, QStringLiteral("Page A \u2014 Mozilla Firefox"), std::nullopt},
    };
    for (const WalkCase& c : cases)
        EXPECT_EQ(FirefoxSession::frontTabHost(c.json, c.windowTitle), c.host) << c.name;
}

// The page title is what stands before the last " — <brand>" or " - <brand>".
TEST(FirefoxSession, PageTitle)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Docs \u2014 Mozilla Firefox", u"Docs"},
        {u"A - B \u2014 Mozilla Firefox", u"A - B"},
        {u"A - B - Mozilla Firefox", u"A - B"},
        {u"A \u2014 B", u"A \u2014 B"},
        {u"Mozilla Firefox", u"Mozilla Firefox"},
        {u"", u""},
    };
    for (const auto& [window, page] : cases)
        EXPECT_EQ(FirefoxSession::pageTitle(QStringView(window)), QString::fromUtf16(page))
            << QString::fromUtf16(window).toStdString();
}

// Hosts come out of addresses in lower-case ASCII (punycode) form; addresses without an
// authority give nothing.
TEST(BrowserHost, OfUrl)
{
    const std::pair<const char16_t*, std::optional<QString>> cases[] = {
        {u"https://Example.COM/path?q=1#x", QStringLiteral("example.com")},
        {u"https://b\u00FCcher.example/katalog", QStringLiteral("xn--bcher-kva.example")},
        {u"https://B\u00DCCHER.example/", QStringLiteral("xn--bcher-kva.example")},
        {u"http://user:pw@host.example:8080/", QStringLiteral("host.example")},
        {u"https://www.example.com/", QStringLiteral("www.example.com")},
        {u"https://[::1]:8080/", QStringLiteral("::1")},
        {u"about:blank", std::nullopt},
        {u"about:newtab", std::nullopt},
        {u"file:///etc/passwd", std::nullopt},
        {u"data:text/html,<p>https://evil.example/</p>", std::nullopt},
        {u"https://exa mple.com/", std::nullopt},
        {u"://example.com/", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [url, host] : cases)
        EXPECT_EQ(BrowserHost::ofUrl(QStringView(url)), host) << QString::fromUtf16(url).toStdString();
    EXPECT_FALSE(BrowserHost::ofUrl(QStringLiteral("https://") + QString(5000, u'a') + QStringLiteral(".example/")));
}

// A word of the window title that looks like "host/..." names the host; version numbers,
// fractions and single labels do not.
TEST(BrowserHost, TokenInTitle)
{
    const std::pair<const char16_t*, std::optional<QString>> cases[] = {
        {u"Issue 42 \u00B7 example.org/repo/issues \u2014 Mozilla Firefox", QStringLiteral("example.org")},
        {u"Docs (GitHub.com/owner/repo) - Mozilla Firefox", QStringLiteral("github.com")},
        {u"Inbox https://Mail.Example.com/u/0 \u2014 Mozilla Firefox", QStringLiteral("mail.example.com")},
        {u"b\u00FCcher.de/katalog", QStringLiteral("xn--bcher-kva.de")},
        {u"intranet.example:8443/wiki", QStringLiteral("intranet.example")},
        {u"Read 1/2 and/or v1.2/3 at 10.5/20", std::nullopt},
        {u"localhost/admin", std::nullopt},
        {u"example.com without a slash", std::nullopt},
        {u"-bad.example/x bad-.example/x a..b/x", std::nullopt},
        {u"example.com:99999/x", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [title, host] : cases)
        EXPECT_EQ(BrowserHost::tokenInTitle(QStringView(title)), host) << QString::fromUtf16(title).toStdString();
}

} // namespace
