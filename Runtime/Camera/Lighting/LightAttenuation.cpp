/*
 * Turns a light's range into its falloff, either as the bare factor or evaluated at a squared
 * distance, and looks up render mode biases with a bounds check.
 */
#include "Runtime/Camera/Lighting/LightAttenuation.h"

#include "Runtime/Camera/Lighting/Light.h"

namespace
{
constexpr float kLightAttenuationConstants[3] = {0.0f, 1000.0f, -1000.0f};
} // namespace

float QuadraticAttenuationForRange(float range) { return 25.0f / (range * range); }

float LightAttenuationAtDistance(const Light& light, float distanceSquared)
{
    const float range = light.GetRange();
    return 1.0f / (1.0f + 25.0f * distanceSquared / (range * range));
}

float GetLightConstant(int32_t index) { return index >= 0 && index < 3 ? kLightAttenuationConstants[index] : 0.0f; }
