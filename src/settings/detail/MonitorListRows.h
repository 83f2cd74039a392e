#pragma once

#include "platform/AppCatalog.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora::MonitorListRows {

// A listed application: its icon (else the dashed symbol), its name over its id, and the
// remove button. `entry` is the application the id names, when one is known.
QWidget* appRow(const QString& id, const std::optional<DesktopApp>& entry, std::function<void()> onRemove,
                QWidget* parent);

// A listed website: the globe, the host, and the remove button.
QWidget* hostRow(const QString& host, std::function<void()> onRemove, QWidget* parent);

} // namespace velmora::MonitorListRows
