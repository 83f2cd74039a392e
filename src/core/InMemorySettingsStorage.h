#pragma once

#include "core/SettingsStorage.h"

#include <utility>

namespace velmora {

// The settings storage kept in memory, for tests.
class InMemorySettingsStorage final : public SettingsStorage
{
public:
    explicit InMemorySettingsStorage(SanSettings current = SanSettings::defaults())
        : m_current(std::move(current))
    {
    }

    SanSettings load() const override { return m_current; }
    void save(const SanSettings& settings) override { m_current = settings; }

    const SanSettings& current() const { return m_current; }

private:
    SanSettings m_current;
};

} // namespace velmora
