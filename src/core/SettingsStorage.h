#pragma once

#include "core/SanSettings.h"

namespace velmora {

// Where the settings record is kept. Neither operation fails: a missing or unreadable record
// loads as the defaults, and a save that cannot be written leaves the stored record as it was.
class SettingsStorage
{
public:
    virtual ~SettingsStorage() = default;

    virtual SanSettings load() const = 0;
    virtual void save(const SanSettings& settings) = 0;
};

} // namespace velmora
