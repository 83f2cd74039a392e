#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// A whole regular file of at most `maxBytes`; none for anything else (missing, a folder, a FIFO
// or device that could block, a larger file). Safe to call on any path, from any thread.
std::optional<QByteArray> readBoundedFile(const QString& path, qint64 maxBytes);

} // namespace velmora
