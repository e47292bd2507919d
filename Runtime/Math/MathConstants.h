#pragma once

// Single-precision constants shared by the math code; their float values are part of results
// (Euler wrapping, projections), so they are spelled out once here.
inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kTwoPI = 6.2831855f;
inline constexpr float kHalfPI = 1.5707964f;
inline constexpr float kThreeHalvesPI = 4.712389f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;
