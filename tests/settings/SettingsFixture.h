#pragma once

#include "core/CoordinatorFixture.h"
#include "platform/fake/FakeAutostartBackend.h"

#include <QList>

#include <memory>

namespace velmora::test {

// The settings storage that keeps every record saved to it, in order.
class RecordingSettingsStorage final : public SettingsStorage
{
public:
    explicit RecordingSettingsStorage(SanSettings current)
        : m_current(std::move(current))
    {
    }

    SanSettings load() const override { return m_current; }
    void save(const SanSettings& settings) override
    {
        m_current = settings;
        saves.append(settings);
    }

    QList<SanSettings> saves;

private:
    SanSettings m_current;
};

// A coordinator on fakes whose settings storage records every save, and a fake autostart
// register for the login item.
class SettingsFixture : public CoordinatorFixture
{
protected:
    SanCoordinator& makeRecording()
    {
        auto storage = std::make_unique<RecordingSettingsStorage>(initialSettings);
        recorder = storage.get();
        coordinator = makeQuiet(std::make_unique<InMemoryHistoryStore>(), std::move(storage));
        settle();
        return *coordinator;
    }

    const QList<SanSettings>& saves() const { return recorder->saves; }

    RecordingSettingsStorage* recorder = nullptr;
    FakeAutostartBackend autostart;
};

} // namespace velmora::test
