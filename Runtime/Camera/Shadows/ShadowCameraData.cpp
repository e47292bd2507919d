#include "Runtime/Camera/Shadows/ShadowCameraData.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/FrustumUtility.h"

void BuildShadowCameraData(const Camera& camera, const Vector3f& cullPosition, Shader* replacementShader, int32_t replacementTag,
                           const CullingParameters& parameters, ShadowCameraData& out)
{
    out.camera = const_cast<Camera*>(&camera);
    out.cameraPosition = cullPosition;
    const Vector3f back = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(back);
    out.viewDirection = length > 1e-5f ? -back / length : Vector3f(0.0f, 0.0f, 0.0f);

    out.shadowDistance = camera.GetShadowDistance();
    out.nearClip = camera.GetProjectionNear();
    out.farClip = camera.GetProjectionFar();
    out.shadowDistanceOverFar = out.farClip != 0.0f ? out.shadowDistance / out.farClip : 0.0f;
    const Rectf pixels = camera.GetPixelRect();
    out.viewportWidth = pixels.width;
    out.viewportHeight = pixels.height;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.shadowWorldToClip = out.cameraWorldToClip;
    if (!Matrix4x4f::InvertFull(out.shadowWorldToClip, out.clipToWorld))
        out.clipToWorld.SetIdentity();

    ExtractProjectionPlanes(out.shadowWorldToClip, out.shadowCullPlanes);
    const float along = Dot(cullPosition, out.viewDirection);
    out.shadowCullPlanes[4] = Plane(out.viewDirection, -along - out.nearClip);
    out.farPlaneBase = along;
    out.shadowCullPlanes[5] = Plane(-out.viewDirection, out.farPlaneBase + out.shadowDistance);
    for (int i = 0; i < 6; ++i)
        out.viewCullPlanes[i] = out.shadowCullPlanes[i];
    out.viewCullPlanes[5].distance = out.farPlaneBase + out.farClip;

    // Close fit: a sphere that contains everything, never tested.
    out.fadeSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    out.fadeSphereRadius = 1e15f;
    out.fadeSphereRadiusSq = out.fadeSphereRadius * out.fadeSphereRadius;
    out.useFadeSphere = 0;

    for (int layer = 0; layer < 32; ++layer)
        out.layerCullDistances[layer] = camera.GetLayerCullDistance(layer);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.cullingParameters = parameters;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
}
