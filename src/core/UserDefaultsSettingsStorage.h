#pragma once

#include "core/SettingsStorage.h"

namespace velmora {

class KeyValueStore;

// The settings record in the per-user key-value store: one bytes value holding the compact JSON
// object. Nothing is cached; every load reads the store afresh and every save writes through.
class UserDefaultsSettingsStorage final : public SettingsStorage
{
public:
    // `defaults` must outlive this storage.
    explicit UserDefaultsSettingsStorage(KeyValueStore& defaults);

    static QString key();

    SanSettings load() const override;
    void save(const SanSettings& settings) override;

private:
    KeyValueStore& m_defaults;
};

} // namespace velmora
