#pragma once
#include <cstdint>

namespace Tessik
{
// Where a generation stands. The numbers 1 to 5 also name the steps the statistics time.
enum class GenerationStatus : int32_t
{
    NotStarted = 0,
    PreProcessing = 1,
    TileInjection = 2,
    MainPath = 3,
    Branching = 4,
    PostProcessing = 5,
    Complete = 6,
    Failed = 7,
};
} // namespace Tessik
