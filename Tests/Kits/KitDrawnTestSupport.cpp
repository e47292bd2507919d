/*
 * Converts a float colour to 0-255 integers and compares it with a read-back pixel channel by
 * channel, so a failed test prints both sides in the same units.
 */
#include "KitDrawnTestSupport.h"

#include <cmath>
#include <cstdlib>

#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/Color.h"

::testing::AssertionResult KitPixelSeen(const ColorRGBA32& seen, const QuarnEngine::Color& expected)
{
    // lround goes to the nearest integer: 0.5 gives 127.5, then 128, so seen values from 126 to
    // 130 pass.
    const auto channel = [](float value) { return static_cast<int>(std::lround(value * 255.0f)); };
    if (std::abs(seen.r - channel(expected.r)) <= 2 && std::abs(seen.g - channel(expected.g)) <= 2 && std::abs(seen.b - channel(expected.b)) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "seen (" << int(seen.r) << ", " << int(seen.g) << ", " << int(seen.b) << "), expected ("
                                         << channel(expected.r) << ", " << channel(expected.g) << ", " << channel(expected.b) << ")";
}
