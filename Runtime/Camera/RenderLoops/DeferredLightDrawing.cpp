#include "Runtime/Camera/RenderLoops/DeferredLightDrawing.h"

#include <cmath>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3f.h"

int32_t GetDeferredLightmapMode(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (light.GetActuallyLightmapped())
        return light.GetLightmapping() == kLightmappingMixed ? 1 : 2;
    return 0;
}

int32_t GetDeferredLightDraws(int32_t lightmapMode, DeferredLightDraw draws[2])
{
    switch (lightmapMode)
    {
    case 1:
        draws[0] = DeferredLightDraw{192, 192};
        return 1;
    case 2:
        // Pixels without a baked lightmap first, then every deferred pixel with the baked fade.
        draws[0] = DeferredLightDraw{192, 128};
        draws[1] = DeferredLightDraw{128, 128};
        return 2;
    default:
        draws[0] = DeferredLightDraw{128, 128};
        return 1;
    }
}

uint32_t GetLightStencilBits(const Light& light, const LightLayerStencilMap& map)
{
    const uint32_t mask = light.GetCullingMask();
    if (mask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((mask & (1u << layer)) == 0 && map.stencilBit[layer] >= 0)
            bits |= 1u << map.stencilBit[layer];
    return bits;
}

bool DeferredLightAsQuad(const ActiveLight& light)
{
    return (light.intersectsNear && light.intersectsFar) || light.lightType == kLightDirectional;
}

DeferredLightGeometry ChooseDeferredLightGeometry(const ActiveLight& light, bool asQuad)
{
    if (!asQuad && light.lightType == kLightPoint)
        return light.screenRect.height > 0.25f ? DeferredLightGeometry::kFineSphere : DeferredLightGeometry::kCoarseSphere;
    if (!asQuad && light.lightType == kLightSpot)
        return DeferredLightGeometry::kPyramid;
    return DeferredLightGeometry::kQuad;
}

bool DeferredLightMarksVolume(const ActiveLight& light, int32_t lightmapMode)
{
    const bool volume = light.lightType == kLightSpot || light.lightType == kLightPoint;
    return volume && !light.intersectsNear && !light.intersectsFar && lightmapMode == 0;
}

bool DeferredLightDrawsInsideOut(const ActiveLight& light)
{
    const bool volume = light.lightType == kLightSpot || light.lightType == kLightPoint;
    return volume && light.intersectsNear && !light.intersectsFar;
}

Matrix4x4f ComputeDeferredLightMatrix(const Light& light)
{
    const Matrix4x4f& worldToLight = light.GetWorldToLocalMatrix();
    Matrix4x4f toTexture;
    toTexture.SetTranslation(Vector3f(0.5f, 0.5f, 0.0f));
    switch (light.GetType())
    {
    case kLightSpot:
    {
        const float cotangent = 1.0f / std::tan(light.GetSpotAngle() * 0.5f * 3.14159265358979f / 180.0f);
        const float zNear = 0.0f;
        const float zFar = light.GetRange();
        Matrix4x4f projection;
        projection.SetZero();
        projection.Get(0, 0) = cotangent;
        projection.Get(1, 1) = cotangent;
        projection.Get(2, 2) = (zNear + zFar) / (zNear - zFar);
        projection.Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
        projection.Get(3, 2) = -1.0f;
        Matrix4x4f flip;
        flip.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        return toTexture * projection * flip * worldToLight;
    }
    case kLightDirectional:
    {
        const float size = light.GetCookieSize() != 0.0f ? light.GetCookieSize() : 1.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        return toTexture * scale * worldToLight;
    }
    case kLightPoint:
        return worldToLight;
    default:
        return Matrix4x4f::identity;
    }
}
