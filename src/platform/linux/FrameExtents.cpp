#include "platform/linux/FrameExtents.h"

#include <algorithm>
#include <cstring>

namespace velmora {

QRect withFrameExtents(const QRect& client, const QByteArray& extents)
{
    if (extents.size() != 16)
        return client;
    quint32 e[4] = {}; // left, right, top, bottom
    std::memcpy(e, extents.constData(), sizeof e);
    for (quint32& side : e)
        side = std::min<quint32>(side, 32767);
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

} // namespace velmora
