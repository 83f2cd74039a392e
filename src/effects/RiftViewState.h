#pragma once

#include "effects/Rift.h"

#include <QList>
#include <QObject>

namespace velmora {

// The live rifts the rift window draws. The controller assigns the whole list after every change;
// every assignment is announced, also one that changes nothing. Main thread.
class RiftViewState final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<Rift>& rifts() const { return m_rifts; }
    void setRifts(const QList<Rift>& rifts)
    {
        m_rifts = rifts;
        Q_EMIT riftsChanged();
    }

Q_SIGNALS:
    void riftsChanged();

private:
    QList<Rift> m_rifts;
};

} // namespace velmora
