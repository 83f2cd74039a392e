#pragma once

namespace velmora {

// Whether something holds the display awake (a video player, a presentation), taken as media
// playing. Audio-only playback does not count. A failed query answers false.
class MediaActivityDetector
{
public:
    virtual ~MediaActivityDetector() = default;
    virtual bool isMediaPlaying() const = 0;
};

} // namespace velmora
