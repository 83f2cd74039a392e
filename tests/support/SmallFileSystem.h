#pragma once

#include "support/FixtureStart.h"

#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

// A tmpfs of a few pages mounted on a temporary folder for the life of the object, so that a test
// can fill a disk without touching the machine's own. Mounting needs root, as tests have in CI;
// elsewhere start() says why it could not be made.
class SmallFileSystem final
{
public:
    explicit SmallFileSystem(qint64 bytes = 256 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const FixtureStart& start() const { return m_start; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Takes every free byte with a filler file; true once a write has failed for want of space.
    bool fill();

private:
    QTemporaryDir m_dir;
    FixtureStart m_start;
    bool m_mounted = false;
};

} // namespace velmora::test
