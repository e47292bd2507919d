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
