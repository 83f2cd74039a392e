#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

class QObject;

namespace velmora {

// Calls a method asynchronously (waiting at most 2 s) and hands the reply, or the error in its
// place, to `done` on context's thread; nothing runs once `context` is gone.
void callAsync(QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage&)> done);

} // namespace velmora
