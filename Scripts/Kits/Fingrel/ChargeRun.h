#pragma once
#include <cstdint>

namespace Fingrel
{
// What a charge does when its level reaches 1.
enum class ChargeMode : int32_t
{
    // The charge ends.
    Once = 0,
    // It stays full until the press ends.
    Hold = 1,
    // It ends and a new one begins after the minimum charge time.
    Repeat = 2,
    // The level turns and runs down to 0, then up again.
    BackAndForth = 3,
};

// The charge of one press or one finger group: its level runs from chargeOffset in chargeDir at one
// full level per maximum charge time, counted from chargeStartTime. A finger group carries these as
// its own script-visible fields.
struct ChargeRun
{
    enum State : int32_t
    {
        kIdle = 0,
        kCharging = 1,
        kFull = 2,
    };
    int32_t chargeState = kIdle;
    int32_t chargeDir = 1;
    int32_t chargeOffset = 0;
    float chargeStartTime = 0.0f;
};
} // namespace Fingrel
