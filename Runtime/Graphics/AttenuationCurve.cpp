/*
 * Computes the falloff; the fade factor is 1 at x = 0.64, so the branches meet.
 */
#include "Runtime/Graphics/AttenuationCurve.h"

float AttenuationCurve(float x)
{
    const float value = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64f)
        return value;
    if (x > 1.0f)
        return 0.0f;
    return value * (1.0f - (x - 0.64f) / 0.36f);
}
