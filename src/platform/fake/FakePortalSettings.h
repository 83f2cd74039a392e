#pragma once

#include "platform/PortalSettings.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace velmora {

// Desktop settings set by hand: a read is answered at once from the stored value (nothing when
// none is stored) and remembered; announce() plays a change the desktop would send.
class FakePortalSettings final : public PortalSettings
{
    Q_OBJECT
public:
    using Setting = QPair<QString, QString>;
    using PortalSettings::PortalSettings;

    void read(const QString& group, const QString& key) override
    {
        m_reads.append({group, key});
        const auto it = m_values.constFind({group, key});
        if (it != m_values.constEnd())
            Q_EMIT valueChanged(group, key, *it);
    }

    // Stores a value for later reads, announcing nothing.
    void setValue(const QString& group, const QString& key, const QVariant& value) { m_values[{group, key}] = value; }
    // Stores the value and announces it as a change.
    void announce(const QString& group, const QString& key, const QVariant& value)
    {
        setValue(group, key, value);
        Q_EMIT valueChanged(group, key, value);
    }
    const QList<Setting>& reads() const { return m_reads; }

private:
    QHash<Setting, QVariant> m_values;
    QList<Setting> m_reads;
};

} // namespace velmora
