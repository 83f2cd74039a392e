#pragma once

#include <cstdlib>
#include <cstring>
#include <optional>

namespace velmora::test {

// The device pixel ratio a desktop test program is run at, given on its command line as
// "--scale=R"; none when the line holds no such argument.
inline std::optional<double> scaleArgument(int argc, char** argv)
{
    std::optional<double> scale;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            scale = std::atof(argv[i] + 8);
    return scale;
}

} // namespace velmora::test
