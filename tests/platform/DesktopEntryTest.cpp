#include "platform/linux/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora;

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

DesktopEntry parse(const char* text)
{
    return DesktopEntry::parse(QByteArrayView(text));
}

QString valueOf(const QByteArray& line)
{
    return DesktopEntry::parse("[Desktop Entry]\n" + line + "\n").string(kGroup, QStringLiteral("K"));
}

// String values resolve each escape once; an unknown escape and a lone backslash stay as written.
TEST(DesktopEntry, StringEscapes)
{
    const struct
    {
        QByteArray line;
        QString expected;
    } cases[] = {
        {"K=plain", QStringLiteral("plain")},
        {"K = spaced around = sign ", QStringLiteral("spaced around = sign")},
        {"K=a\\sb", QStringLiteral("a b")},
        {"K=\\sleading", QStringLiteral(" leading")},
        {"K=line\\nbreak\\ttab\\rret", QStringLiteral("line\nbreak\ttab\rret")},
        {"K=back\\\\slash", QStringLiteral("back\\slash")},
        {"K=\\\\s", QStringLiteral("\\s")},
        {"K=semi\\;colon", QStringLiteral("semi\\;colon")},
        {"K=odd\\q", QStringLiteral("odd\\q")},
        {"K=trailing\\", QStringLiteral("trailing\\")},
        {"K=", QString()},
        {"K=\xE4\xB8\xAD\xE6\x96\x87", QStringLiteral("中文")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(c.line), c.expected) << c.line.constData();
}

// Lists split at unescaped ';' only; a final ';' adds nothing, "\;" is a ';' inside an element.
TEST(DesktopEntry, Lists)
{
    const struct
    {
        QByteArray line;
        QStringList expected;
    } cases[] = {
        {"K=GNOME;KDE;", {QStringLiteral("GNOME"), QStringLiteral("KDE")}},
        {"K=GNOME;KDE", {QStringLiteral("GNOME"), QStringLiteral("KDE")}},
        {"K=a\\;b;c;", {QStringLiteral("a;b"), QStringLiteral("c")}},
        {"K=a\\\\;b;", {QStringLiteral("a\\"), QStringLiteral("b")}},
        {"K=one\\stwo;", {QStringLiteral("one two")}},
        {"K=a;;b;", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"K=;", {QString()}},
        {"K=", {}},
        {"K=end\\", {QStringLiteral("end\\")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::parse("[Desktop Entry]\n" + c.line + "\n").stringList(kGroup, QStringLiteral("K")),
                  c.expected)
            << c.line.constData();
    EXPECT_TRUE(parse("[Desktop Entry]\n").stringList(kGroup, QStringLiteral("K")).isEmpty());
}

// The best localised key wins in the order of the Desktop Entry rules, encoding ignored.
TEST(DesktopEntry, LocalisedKeys)
{
    const DesktopEntry e = parse("[Desktop Entry]\n"
                                 "Name=Files\n"
                                 "Name[zh]=Zh\n"
                                 "Name[zh_CN]=ZhCN\n"
                                 "Name[sr@latin]=SrLatin\n"
                                 "Name[sr_RS@latin]=SrRSLatin\n"
                                 "Name[sr_RS]=SrRS\n");
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"zh_CN.UTF-8", "ZhCN"},  {"zh_CN", "ZhCN"},          {"zh_TW.UTF-8", "Zh"},
        {"zh", "Zh"},             {"sr_RS.UTF-8@latin", "SrRSLatin"}, {"sr_ME@latin", "SrLatin"},
        {"sr_RS", "SrRS"},        {"de_DE.UTF-8", "Files"},   {"C", "Files"},
        {"POSIX", "Files"},       {"", "Files"},              {"C.UTF-8", "Files"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(e.localeString(kGroup, QStringLiteral("Name"), QString::fromLatin1(c.locale)),
                  QString::fromLatin1(c.expected))
            << c.locale;
}

// Comments, blank lines, CRLF and a byte-order mark are tolerated; keys outside a group or after a
// malformed header are dropped; a repeated group continues the first and a repeated key replaces.
TEST(DesktopEntry, FileStructure)
{
    const DesktopEntry e = parse("\xEF\xBB\xBF"
                                 "Orphan=1\n"
                                 "# comment\r\n"
                                 "\n"
                                 "[Desktop Entry]\r\n"
                                 "Name=First\r\n"
                                 "  Indented = yes\n"
                                 "NoEquals\n"
                                 "=NoKey\n"
                                 "[Desktop Action new-window]\n"
                                 "Name=New Window\n"
                                 "[Broken\n"
                                 "Lost=1\n"
                                 "[Desktop Entry]\n"
                                 "Name=Second\n"
                                 "[Bad]Group]\n"
                                 "AlsoLost=1\n");
    EXPECT_EQ(e.groups(), (QStringList{kGroup, QStringLiteral("Desktop Action new-window")}));
    EXPECT_EQ(e.string(kGroup, QStringLiteral("Name")), QStringLiteral("Second"));
    EXPECT_EQ(e.string(kGroup, QStringLiteral("Indented")), QStringLiteral("yes"));
    EXPECT_FALSE(e.hasKey(kGroup, QStringLiteral("Orphan")));
    EXPECT_FALSE(e.hasKey(kGroup, QStringLiteral("Lost")));
    EXPECT_FALSE(e.hasKey(kGroup, QStringLiteral("AlsoLost")));
    EXPECT_FALSE(e.hasKey(kGroup, QStringLiteral("NoEquals")));
    EXPECT_FALSE(e.hasKey(kGroup, QString()));
    EXPECT_EQ(e.string(QStringLiteral("Desktop Action new-window"), QStringLiteral("Name")),
              QStringLiteral("New Window"));
    EXPECT_FALSE(e.hasGroup(QStringLiteral("Broken")));
}

// Only the two spellings of each truth value count; anything else is no answer.
TEST(DesktopEntry, Booleans)
{
    const DesktopEntry e = parse("[Desktop Entry]\nA=true\nB=false\nC=1\nD=0\nE=True\nF=yes\nG=\n");
    EXPECT_EQ(e.boolean(kGroup, QStringLiteral("A")), std::optional<bool>(true));
    EXPECT_EQ(e.boolean(kGroup, QStringLiteral("B")), std::optional<bool>(false));
    EXPECT_EQ(e.boolean(kGroup, QStringLiteral("C")), std::optional<bool>(true));
    EXPECT_EQ(e.boolean(kGroup, QStringLiteral("D")), std::optional<bool>(false));
    for (const char* key : {"E", "F", "G", "Missing"})
        EXPECT_EQ(e.boolean(kGroup, QString::fromLatin1(key)), std::nullopt) << key;
}

// A line over the bound is skipped alone; a file over the bound is ignored whole.
TEST(DesktopEntry, SizeBounds)
{
    QByteArray text = "[Desktop Entry]\nName=Kept\nLong=" + QByteArray(DesktopEntry::maxLineLength, 'x') +
                      "\nAfter=also kept\n";
    DesktopEntry e = DesktopEntry::parse(text);
    EXPECT_FALSE(e.hasKey(kGroup, QStringLiteral("Long")));
    EXPECT_EQ(e.string(kGroup, QStringLiteral("After")), QStringLiteral("also kept"));

    text = "[Desktop Entry]\nName=Big\n";
    text += QByteArray(DesktopEntry::maxFileSize, '#');
    EXPECT_TRUE(DesktopEntry::parse(text).groups().isEmpty());

    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.desktop"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    EXPECT_FALSE(DesktopEntry::readFile(big).has_value());
    EXPECT_FALSE(DesktopEntry::readFile(dir.filePath(QStringLiteral("missing.desktop"))).has_value());
    EXPECT_FALSE(DesktopEntry::readFile(dir.path()).has_value());
}

// A FIFO where an entry was listed (a swap after the folder scan) is refused at once: opening
// and reading it would wait for a writer that never comes.
TEST(DesktopEntry, FifoIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.desktop"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(DesktopEntry::readFile(fifo).has_value());
}

// Bytes that are no text at all give an empty or partial entry, never a crash.
TEST(DesktopEntry, HostileBytes)
{
    const QByteArray inputs[] = {
        QByteArray("[Desktop Entry]\nName=a\0b\n", 25),
        QByteArray("[\n]\n[]\n[[]]\n="),
        QByteArray("[Desktop Entry]\nName=\xff\xfe\xc0\x80\n"),
        QByteArray("\\\\\\\\\\"),
        QByteArray(100000, '\n'),
        QByteArray(70000, '['),
    };
    for (const QByteArray& input : inputs) {
        const DesktopEntry e = DesktopEntry::parse(input);
        (void)e.stringList(kGroup, QStringLiteral("Name"));
        (void)e.localeString(kGroup, QStringLiteral("Name"), QStringLiteral("zh_CN"));
    }
    EXPECT_EQ(DesktopEntry::parse(QByteArray("[Desktop Entry]\nName=\xff\n")).string(kGroup, QStringLiteral("Name")),
              QString(QChar::ReplacementCharacter));
}

// The program of Exec= is its first word with the Exec quoting undone, after the string escapes.
TEST(DesktopEntry, ExecProgram)
{
    const struct
    {
        QByteArray line;
        QString expected;
    } cases[] = {
        {"Exec=firefox-esr %u", QStringLiteral("firefox-esr")},
        {"Exec=/usr/lib/firefox-esr/firefox-esr %u", QStringLiteral("/usr/lib/firefox-esr/firefox-esr")},
        {"Exec=\"/opt/My App/bin/app\" --flag", QStringLiteral("/opt/My App/bin/app")},
        {"Exec=\"/opt/quote\\\\\"d/app\"", QStringLiteral("/opt/quote\"d/app")},
        {"Exec=\"/opt/back\\\\\\\\slash/app\" %F", QStringLiteral("/opt/back\\slash/app")},
        {"Exec=\"/opt/dollar\\\\$/app\"", QStringLiteral("/opt/dollar$/app")},
        {"Exec=\"unterminated", QString()},
        {"Exec=env FOO=1 prog", QStringLiteral("env")},
        {"Exec=\\tgimp-2.10 %U", QStringLiteral("gimp-2.10")},
        {"Exec=", QString()},
        {"Exec=\"/opt/100%% sure/app\" %U", QStringLiteral("/opt/100% sure/app")},
        {"Exec=/opt/50%%/app", QStringLiteral("/opt/50%/app")},
    };
    for (const auto& c : cases) {
        const DesktopEntry e = DesktopEntry::parse("[Desktop Entry]\n" + c.line + "\n");
        EXPECT_EQ(DesktopEntry::execProgram(e.string(kGroup, QStringLiteral("Exec"))), c.expected)
            << c.line.constData();
    }
}

} // namespace
