#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <lz4.h>

#include <optional>

namespace velmora::test {

// A Firefox-style ".jsonlz4" file: magic, little-endian decoded size (the real one unless
// `declaredSize` overrides it), one LZ4 block.
inline QByteArray mozLz4(const QByteArray& json, std::optional<quint32> declaredSize = std::nullopt)
{
    QByteArray block(LZ4_compressBound(int(json.size())), Qt::Uninitialized);
    const int n = LZ4_compress_default(json.constData(), block.data(), int(json.size()), int(block.size()));
    block.truncate(n);
    const quint32 size = declaredSize.value_or(quint32(json.size()));
    QByteArray file("mozLz40", 8); // the terminating NUL is part of the magic
    for (int shift = 0; shift < 32; shift += 8)
        file.append(char((size >> shift) & 0xFF));
    return file + block;
}

struct SessionEntry
{
    QString url;
    QString title;
};

struct SessionTab
{
    QList<SessionEntry> entries;
    QJsonValue index; // 1-based; any JSON value so that tests can put bad ones in
};

struct SessionWindow
{
    QList<SessionTab> tabs;
    QJsonValue selected;
};

inline QByteArray sessionJson(const QList<SessionWindow>& windows, const QJsonValue& selectedWindow)
{
    QJsonArray ws;
    for (const SessionWindow& w : windows) {
        QJsonArray tabs;
        for (const SessionTab& t : w.tabs) {
            QJsonArray entries;
            for (const SessionEntry& e : t.entries)
                entries.append(QJsonObject{{QStringLiteral("url"), e.url}, {QStringLiteral("title"), e.title}});
            tabs.append(QJsonObject{{QStringLiteral("entries"), entries}, {QStringLiteral("index"), t.index}});
        }
        ws.append(QJsonObject{{QStringLiteral("tabs"), tabs}, {QStringLiteral("selected"), w.selected}});
    }
    const QJsonObject root{{QStringLiteral("version"), QJsonArray{QStringLiteral("sessionrestore"), 1}},
                           {QStringLiteral("windows"), ws},
                           {QStringLiteral("selectedWindow"), selectedWindow}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace velmora::test
