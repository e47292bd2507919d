#include "Classes/PlayerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Platform/Shell/StandInMotionDevice.h"

namespace
{
bool ParseCount(const char* text, uint64_t& out)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = value;
    return true;
}
}

bool ParsePlayerOptions(int argc, const char* const* argv, const char* environmentFrames, PlayerOptions& options,
                        std::string& error)
{
    if (environmentFrames != nullptr && *environmentFrames != '\0' && !ParseCount(environmentFrames, options.maxFrames))
    {
        error = std::string("QUARN_MAX_FRAMES is not a frame count: ") + environmentFrames;
        return false;
    }
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-acceleration") == 0)
        {
            MotionReading reading;
            if (i + 1 >= argc || !ParseMotionTriple(argv[i + 1], reading))
            {
                error = "-acceleration needs three numbers as x,y,z";
                return false;
            }
            options.hasAcceleration = true;
            options.acceleration[0] = reading.x;
            options.acceleration[1] = reading.y;
            options.acceleration[2] = reading.z;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "-frames") != 0)
            continue;
        if (i + 1 >= argc || !ParseCount(argv[i + 1], options.maxFrames))
        {
            error = std::string("-frames needs a frame count") + (i + 1 < argc ? std::string(", not ") + argv[i + 1] : "");
            return false;
        }
        ++i;
    }
    return true;
}
