#pragma once
#include <cstdint>

class Light;

// The light falloff every light path shares: 1 / (1 + 25 d² / range²), so that a light keeps 1/26 of
// its strength at its range. The attenuation textures sample AttenuationCurve (Graphics), the same
// curve faded to 0 at the range.

// 25 / range².
float QuadraticAttenuationForRange(float range);
// 1 / (1 + 25 d² / range²) for the light's range.
float LightAttenuationAtDistance(const Light& light, float distanceSquared);

// The score bias of a light's render mode (0 automatic, 1 important, 2 not important): 0, +1000,
// -1000. Index 1 is also the score gap that marks a change of importance class. Modes outside the
// table read as automatic.
float GetLightConstant(int32_t index);
