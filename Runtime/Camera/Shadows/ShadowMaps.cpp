#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Vector4f.h"

void ComputeLightShadowData(const Camera& camera, Vector4f& out, float strength, float shadowDistance, float fadeDistance)
{
    out.x = 1.0f - strength;
    if (fadeDistance > 0.0f)
    {
        out.y = camera.GetFar() / shadowDistance;
        const float start = fadeDistance - 0.2f * shadowDistance;
        out.z = 1.0f / (fadeDistance - start);
        out.w = -start * out.z;
    }
    else
    {
        out.y = std::numeric_limits<float>::infinity();
        out.z = 0.0f;
        out.w = 1.0f;
    }
}
