#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Vector2.h"

// Small helpers the detectors share.
namespace Fingrel::Internal
{
inline constexpr float kNotYet = std::numeric_limits<float>::infinity();

inline bool Contains(const std::vector<int32_t>& list, int32_t value) { return std::find(list.begin(), list.end(), value) != list.end(); }
// Removes the first entry equal to the value.
inline void RemoveFirst(std::vector<int32_t>& list, int32_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end())
        list.erase(found);
}

// The mouse position with z dropped.
QuarnEngine::Vector2 MousePosition();
// Seconds of real time since start-up.
float Now();
// Where a finger counts as lifted.
inline bool IsLifted(QuarnEngine::Vector2 position) { return position == QuarnEngine::Vector2(0.0f, 0.0f); }
} // namespace Fingrel::Internal
