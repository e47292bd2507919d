#pragma once

// The sample components' default names: facade axes and buttons they read.
namespace Ruskel2::Texts
{
inline constexpr const char* kSampleFireButton = "Fire1";
inline constexpr const char* kSampleZoomAxis = "Zoom";
inline constexpr const char* kSampleMoveX = "Horizontal";
inline constexpr const char* kSampleMoveY = "Vertical";
inline constexpr const char* kSampleAimX = "Aim X";
inline constexpr const char* kSampleAimY = "Aim Y";
inline constexpr const char* kSampleInteract = "Interact";
} // namespace Ruskel2::Texts

namespace Ruskel2::Texts
{
// The character animator's float parameters (forward and sideways are the move axes' names).
inline constexpr const char* kSampleForwardSpeed = "Vertical";
inline constexpr const char* kSampleSideSpeed = "Horizontal";
inline constexpr const char* kSampleTotalSpeed = "Speed";
// The pad picture's animator triggers and the facade buttons its driver tests, in key order 0 to 11.
inline constexpr const char* kSampleKeyTriggers[12] = {"Key 0", "Key 1", "Key 2", "Key 3", "Key 4",  "Key 5",
                                                        "Key 6", "Key 7", "Key 8", "Key 9", "Key 10", "Key 11"};
} // namespace Ruskel2::Texts
