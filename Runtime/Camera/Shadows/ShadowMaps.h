#pragma once

class Camera;
struct Vector4f;

// The receivers' _LightShadowData: x = 1 - strength; with a fade distance, y = far clip / shadow
// distance and z, w fade shadows out linearly over the last fifth of the shadow distance; without
// one, y = +inf, z = 0, w = 1.
void ComputeLightShadowData(const Camera& camera, Vector4f& out, float strength, float shadowDistance, float fadeDistance);
