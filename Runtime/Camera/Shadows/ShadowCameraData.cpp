/*
 * Turns one camera into the record that later shadow work reads: matrices, two sets of frustum
 * planes, distances and the fade sphere. BuildShadowCameraData works in dependency order, since
 * the planes need the view direction, the clip distances and the final shadow matrix.
 * ShadowSphereOffset feeds ComputeShadowFadeSphere, and both read the camera directly, so they can
 * also be called without a filled record.
 */
#include "Runtime/Camera/Shadows/ShadowCameraData.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Geometry/FrustumUtility.h"

namespace
{
// Whether the frustum's far corners lie where its near corners predict along rays from the camera: an
// oblique near plane bends the edges and fails the test.
bool ShadowCameraIsPlainPerspective(const Matrix4x4f& clipToWorld, const Vector3f& position, float nearClip, float farClip)
{
    // A near distance of zero would divide by zero in the ratio below, so such a camera passes
    // untested.
    if (nearClip == 0.0f)
        return true;
    Vector3f corners[8];
    GetFrustumCorners(clipToWorld, corners);
    // With near 0.3 and far 30 the ratio is 100: a near corner's offset from the camera, scaled by
    // 100, should land on the matching far corner.
    const float ratio = farClip / nearClip;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f predicted = position + (corners[i] - position) * ratio;
        const float edgeSq = SqrMagnitude(corners[i + 4] - corners[i]);
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge's length, 3 units
        // for an edge 30 long.
        if (SqrMagnitude(predicted - corners[i + 4]) > 0.01f * edgeSq)
            return false;
    }
    return true;
}
} // namespace

void BuildShadowCameraData(const Camera& camera, const Vector3f& cullPosition, Shader* replacementShader, int32_t replacementTag,
                           const CullingParameters& parameters, ShadowCameraData& out)
{
    out.camera = const_cast<Camera*>(&camera);
    out.cameraPosition = cullPosition;
    const Vector3f back = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(back);
    // Negated because the camera looks along its negative z axis.
    out.viewDirection = length > 1e-5f ? -back / length : Vector3f(0.0f, 0.0f, 0.0f);

    out.shadowDistance = camera.GetShadowDistance();
    out.nearClip = camera.GetProjectionNear();
    out.farClip = camera.GetProjectionFar();
    // Caster culling uses this fraction to pull far corners in to the shadow distance: 50 over a
    // far clip of 200 gives 0.25.
    out.shadowDistanceOverFar = out.farClip != 0.0f ? out.shadowDistance / out.farClip : 0.0f;
    const Rectf pixels = camera.GetPixelRect();
    out.viewportWidth = pixels.width;
    out.viewportHeight = pixels.height;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.shadowWorldToClip = out.cameraWorldToClip;
    // clipToWorld has to stay the inverse of shadowWorldToClip, which is why the rebuild below
    // inverts again. A matrix without an inverse leaves identity.
    if (!Matrix4x4f::InvertFull(out.shadowWorldToClip, out.clipToWorld))
        out.clipToWorld.SetIdentity();
    // Only a perspective frustum is tested: an orthographic one's edges never meet at the camera, so the
    // test would fail for every orthographic camera and throw away a custom (off-centre) orthographic
    // projection, culling shadows for a view the camera does not show.
    if (!camera.GetOrthographic() && !ShadowCameraIsPlainPerspective(out.clipToWorld, cullPosition, out.nearClip, out.farClip))
    {
        Matrix4x4f plain;
        camera.CalculateProjectionWithNearFar(plain, camera.GetNear(), camera.GetFar());
        out.shadowWorldToClip = plain * camera.GetWorldToCameraMatrix();
        if (!Matrix4x4f::InvertFull(out.shadowWorldToClip, out.clipToWorld))
            out.clipToWorld.SetIdentity();
    }

    ExtractProjectionPlanes(out.shadowWorldToClip, out.shadowCullPlanes);
    const float along = Dot(cullPosition, out.viewDirection);
    // Near and far come from the view direction, replacing the extracted ones. With the camera at
    // 10 along the view and near 0.3, a point at 10.3 evaluates to 0 and points beyond it are
    // positive.
    out.shadowCullPlanes[4] = Plane(out.viewDirection, -along - out.nearClip);
    out.farPlaneBase = along;
    out.shadowCullPlanes[5] = Plane(-out.viewDirection, out.farPlaneBase + out.shadowDistance);
    for (int i = 0; i < 6; ++i)
        out.viewCullPlanes[i] = out.shadowCullPlanes[i];
    // The normal is shared with the shadow far plane, so changing the distance term is enough to
    // move it to the far clip.
    out.viewCullPlanes[5].distance = out.farPlaneBase + out.farClip;

    // Close fit keeps a sphere that contains everything, never tested.
    out.fadeSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    out.fadeSphereRadius = 1e15f;
    out.useFadeSphere = ComputeShadowFadeSphere(camera, out.fadeSphereCenter, out.fadeSphereRadius);
    // Squared after the call, which may have replaced the radius; the default 1e15 squares to
    // 1e30, still within float range.
    out.fadeSphereRadiusSq = out.fadeSphereRadius * out.fadeSphereRadius;

    for (int layer = 0; layer < 32; ++layer)
        out.layerCullDistances[layer] = camera.GetLayerCullDistance(layer);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.cullingParameters = parameters;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
}

float ShadowSphereOffset(const Camera& camera)
{
    if (camera.GetOrthographic())
        return 0.4f;
    // A field of view of 60 gives c = 0.667 and an offset of about 0.267; a narrower view pushes
    // the sphere further ahead.
    const float c = 1.0f - camera.GetFov() / 180.0f;
    if (c < 0.0f)
        return 0.0f;
    if (c > 1.0f)
        return 0.4f;
    return 0.4f * c;
}

int32_t ComputeShadowFadeSphere(const Camera& camera, Vector3f& center, float& radius)
{
    const QualitySettings* quality = GetQualitySettings();
    if (quality == nullptr || quality->GetCurrent().shadowProjection == 0)
        return 0;
    const float distance = camera.GetShadowDistance();
    const float b = ShadowSphereOffset(camera);
    Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0.0f, 0.0f, 0.0f);
    center = camera.GetPosition() + forward * (b * distance);
    // Offset and radius add up to the shadow distance, so the sphere's front touches it exactly:
    // distance 100 with b 0.25 puts the centre 25 ahead with radius 75.
    radius = (1.0f - b) * distance;
    return 1;
}
