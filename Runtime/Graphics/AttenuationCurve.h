#pragma once

// The engine's light falloff over a normalised squared distance x: 1 / (1 + 25 x), faded linearly to
// 0 between x = 0.64 and x = 1, and 0 beyond.
float AttenuationCurve(float normalizedDistanceSquared);
