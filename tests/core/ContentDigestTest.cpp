// The digest that tells a history file is still what the store last saw: it must not depend on
// how the bytes arrived, must follow an append over the closing bracket exactly, and must tell
// apart contents of the same size.
#include "core/ContentDigest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kBlock = ContentDigest::kBlockSize;

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 13) % 26);
    return bytes;
}

// Sizes on both sides of the block boundaries, where folding starts.
const qsizetype kSizes[] = {0, 1, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock, 3 * kBlock + 17};

TEST(ContentDigest, SameBytesGiveTheSameDigestHoweverTheyArrive)
{
    for (const qsizetype size : kSizes) {
        SCOPED_TRACE(size);
        const QByteArray bytes = pattern(size);
        const ContentDigest whole = ContentDigest::of(bytes);
        EXPECT_EQ(whole.size(), size);
        for (const qsizetype piece : {qsizetype(1), qsizetype(5000), kBlock - 3, kBlock, kBlock + 9}) {
            ContentDigest pieces;
            for (qsizetype at = 0; at < size; at += piece)
                pieces.append(QByteArrayView(bytes).sliced(at, std::min(piece, size - at)));
            EXPECT_EQ(pieces, whole) << "pieces of " << piece;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.json"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), size);
        f.close();
        EXPECT_EQ(ContentDigest::ofFile(path), whole);
    }
    EXPECT_FALSE(ContentDigest::ofFile(u"/nonexistent/velmora/f.json"_s));
}

// An append writes over the closing bracket: taking the last byte back and adding the new end
// must give the digest of the new file, whichever block the bracket was in.
TEST(ContentDigest, ReplacingTheLastByteMatchesTheNewContent)
{
    for (const qsizetype size : kSizes) {
        if (size == 0)
            continue;
        SCOPED_TRACE(size);
        QByteArray bytes = pattern(size - 1) + ']';
        ContentDigest digest = ContentDigest::of(bytes);
        const QByteArray tail = ",{\"timestamp\":1}]" + pattern(kBlock + 5) + ']';
        ASSERT_TRUE(digest.chop(1));
        digest.append(tail);
        bytes.chop(1);
        bytes.append(tail);
        EXPECT_EQ(digest, ContentDigest::of(bytes));
    }
    // Bytes inside a folded block cannot be taken back.
    ContentDigest digest = ContentDigest::of(pattern(kBlock + 1));
    const ContentDigest before = digest;
    EXPECT_FALSE(digest.chop(2));
    EXPECT_EQ(digest, before);
}

TEST(ContentDigest, OneChangedByteChangesTheDigest)
{
    for (const qsizetype size : kSizes) {
        if (size == 0)
            continue;
        SCOPED_TRACE(size);
        const QByteArray bytes = pattern(size);
        for (const qsizetype at : {qsizetype(0), size / 2, size - 1}) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 1);
            EXPECT_NE(ContentDigest::of(changed), ContentDigest::of(bytes)) << "byte " << at;
        }
    }
}

} // namespace
