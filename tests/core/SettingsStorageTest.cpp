#include "core/InMemorySettingsStorage.h"
#include "core/UserDefaultsSettingsStorage.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/SqliteKeyValueStore.h"

#include "core/SanSettingsSamples.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace velmora;

namespace {

const QString kKey = QStringLiteral("vel.mora.settings.v1");

// The settings storage behaves the same on the in-memory store and on the SQLite file.
class UserDefaultsSettingsStorageTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        reopen();
    }

    bool onDisk() const { return QByteArray(GetParam()) == "sqlite"; }

    // Drops the store and opens the same file again (the in-memory store is kept).
    void reopen()
    {
        m_storage.reset();
        if (onDisk()) {
            m_store.reset();
            m_store = std::make_unique<SqliteKeyValueStore>(m_dir.filePath(QStringLiteral("user-defaults.sqlite3")));
        } else if (!m_store) {
            m_store = std::make_unique<InMemoryKeyValueStore>();
        }
        m_storage = std::make_unique<UserDefaultsSettingsStorage>(*m_store);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_store;
    std::unique_ptr<UserDefaultsSettingsStorage> m_storage;
};

// Nothing stored loads the defaults.
TEST_P(UserDefaultsSettingsStorageTest, EmptyStoreLoadsDefaults)
{
    EXPECT_EQ(UserDefaultsSettingsStorage::key(), kKey);
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());
}

// Every field survives a save and a fresh load, kept as a bytes value under the key.
TEST_P(UserDefaultsSettingsStorageTest, SaveLoadRoundTrip)
{
    const SanSettings sample = samples::everyFieldChanged();
    m_storage->save(sample);
    EXPECT_TRUE(m_store->bytes(kKey));
    EXPECT_FALSE(m_store->text(kKey));
    EXPECT_EQ(m_storage->load(), sample);

    reopen();
    EXPECT_EQ(m_storage->load(), sample);

    // A later save replaces the whole record.
    SanSettings next = SanSettings::defaults();
    next.monitoredHosts = {QStringLiteral("example.org")};
    m_storage->save(next);
    reopen();
    EXPECT_EQ(m_storage->load(), next);
}

// A record with a non-finite number is not written: the stored copy stays byte for byte.
TEST_P(UserDefaultsSettingsStorageTest, NonFiniteRecordKeepsStoredCopy)
{
    const SanSettings sample = samples::everyFieldChanged();
    m_storage->save(sample);
    const std::optional<QByteArray> before = m_store->bytes(kKey);
    ASSERT_TRUE(before);

    SanSettings bad = sample;
    bad.theme = SanSettings::ThemeKind::glitch;
    bad.glitchIntensity = std::numeric_limits<double>::quiet_NaN();
    m_storage->save(bad);
    bad.glitchIntensity = std::numeric_limits<double>::infinity();
    m_storage->save(bad);

    reopen();
    EXPECT_EQ(m_store->bytes(kKey), before);
    EXPECT_EQ(m_storage->load(), sample);
}

// On an empty store a refused record leaves nothing behind: the next load is the defaults.
TEST_P(UserDefaultsSettingsStorageTest, NonFiniteRecordOnEmptyStoreWritesNothing)
{
    SanSettings bad = SanSettings::defaults();
    bad.monitorMultiplier = -std::numeric_limits<double>::infinity();
    m_storage->save(bad);
    EXPECT_FALSE(m_store->value(kKey));
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());
}

// Only a bytes value holds the record: the same JSON as text, or a number, reads as nothing.
TEST_P(UserDefaultsSettingsStorageTest, OtherValueTypesReadAsDefaults)
{
    const QByteArray json = samples::everyFieldChanged().toJson().value_or(QByteArray());
    ASSERT_FALSE(json.isEmpty());

    m_store->setText(kKey, QString::fromUtf8(json));
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());
    m_store->setInteger(kKey, 1);
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());
    m_store->setBytes(kKey, QByteArray("[1,2,3]"));
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());

    // Nothing is cached: a value put in the store behind the storage's back is what loads.
    m_store->setBytes(kKey, json);
    EXPECT_EQ(m_storage->load(), samples::everyFieldChanged());
}

// A stored legacy record loads through the fallbacks and is saved back in the current form.
TEST_P(UserDefaultsSettingsStorageTest, LegacyRecordIsRewrittenWithoutLegacyMembers)
{
    m_store->setBytes(kKey, QByteArray(R"({"pollutionIntensity":0.3,"pixelIntensity":0.9,"theme":"pixel"})"));
    const SanSettings loaded = m_storage->load();
    EXPECT_EQ(loaded.theme, SanSettings::ThemeKind::pixel);
    EXPECT_EQ(loaded.currentIntensity(), 0.9);
    EXPECT_EQ(loaded.tendrilIntensity, 0.3);

    m_storage->save(loaded);
    const QByteArray stored = m_store->bytes(kKey).value_or(QByteArray());
    EXPECT_FALSE(stored.contains("pollution"));
    reopen();
    EXPECT_EQ(m_storage->load(), loaded);
}

// A stored record that cannot be read at all is kept aside before the next save replaces it.
TEST_P(UserDefaultsSettingsStorageTest, UnreadableRecordIsKeptAsideOnSave)
{
    const QByteArray junk("{\"theme\": tendril");
    m_store->setBytes(kKey, junk);
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());
    m_storage->save(SanSettings::defaults());
    EXPECT_EQ(m_store->bytes(kKey + QStringLiteral(".corrupt")), junk);
    EXPECT_EQ(m_storage->load(), SanSettings::defaults());

    // A readable record is simply replaced; the kept copy stays as it was.
    SanSettings changed = SanSettings::defaults();
    changed.monitorMultiplier = 4.5;
    m_storage->save(changed);
    EXPECT_EQ(m_store->bytes(kKey + QStringLiteral(".corrupt")), junk);
    EXPECT_EQ(m_storage->load(), changed);
}

// A returning user's record with one number past a double's range loads with everything else
// (onboarding done, the monitored host, the theme), that field at its default; the next save
// writes a readable record and keeps the original aside, as it does for any record it could not
// read whole.
TEST_P(UserDefaultsSettingsStorageTest, ANumberPastADoublesRangeLosesOnlyItsField)
{
    const QByteArray stored(R"({"hasCompletedOnboarding":true,"monitoredHosts":["example.com"],)"
                            R"("theme":"tendril","monitorMultiplier":1e999})");
    m_store->setBytes(kKey, stored);
    reopen();
    SanSettings expected = SanSettings::defaults();
    expected.hasCompletedOnboarding = true;
    expected.monitoredHosts = {QStringLiteral("example.com")};
    expected.theme = SanSettings::ThemeKind::tendril;
    const SanSettings loaded = m_storage->load();
    EXPECT_EQ(loaded, expected);

    m_storage->save(loaded);
    reopen();
    EXPECT_EQ(m_storage->load(), expected);
    EXPECT_EQ(m_store->bytes(kKey + QStringLiteral(".corrupt")), stored);
}

// A record stored as another type than bytes reads as missing, and the save that writes a new
// record first keeps the old value, of whatever type, under "<key>.corrupt".
TEST_P(UserDefaultsSettingsStorageTest, MistypedRecordIsKeptAsideOnSave)
{
    const QByteArray json = samples::everyFieldChanged().toJson().value_or(QByteArray());
    ASSERT_FALSE(json.isEmpty());
    const KeyValue mistyped[] = {KeyValue{QString::fromUtf8(json)}, KeyValue{qint64(7)}, KeyValue{2.5},
                                 KeyValue{StringMap{{QStringLiteral("theme"), QStringLiteral("pixel")}}}};
    for (const KeyValue& stored : mistyped) {
        m_store->remove(kKey + QStringLiteral(".corrupt"));
        m_store->setValue(kKey, stored);
        reopen();
        const SanSettings loaded = m_storage->load();
        EXPECT_EQ(loaded, SanSettings::defaults());
        m_storage->save(loaded);
        reopen();
        EXPECT_EQ(m_store->value(kKey + QStringLiteral(".corrupt")), std::optional<KeyValue>(stored))
            << stored.index();
        EXPECT_EQ(m_store->bytes(kKey), SanSettings::defaults().toJson());
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, UserDefaultsSettingsStorageTest, ::testing::Values("memory", "sqlite"));

// The in-memory storage hands back what it was given and what was last saved.
TEST(InMemorySettingsStorage, LoadAndSave)
{
    InMemorySettingsStorage empty;
    EXPECT_EQ(empty.load(), SanSettings::defaults());

    const SanSettings sample = samples::everyFieldChanged();
    InMemorySettingsStorage storage(sample);
    EXPECT_EQ(storage.load(), sample);
    SanSettings next = sample;
    next.hasCompletedOnboarding = false;
    storage.save(next);
    EXPECT_EQ(storage.load(), next);
    EXPECT_EQ(storage.current(), next);
}

} // namespace
