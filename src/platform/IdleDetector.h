#pragma once

namespace velmora {

// Seconds since the user's last key press, mouse-button press or scroll in this session.
// Pointer motion alone does not count. Never negative; 0 when nothing can be measured.
class IdleDetector
{
public:
    virtual ~IdleDetector() = default;
    virtual double secondsSinceLastInput() const = 0;
};

} // namespace velmora
