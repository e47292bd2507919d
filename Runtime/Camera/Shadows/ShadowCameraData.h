#pragma once
#include <cstdint>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class Camera;
class Shader;

// What every shadow computation of one camera culling shares: the view, the shadow distance, the
// planes that bound shadow casters and receivers, and the layer rules.
struct ShadowCameraData
{
    Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f shadowWorldToClip = Matrix4x4f::identity;
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // Unit length; zero when the camera has no usable forward axis.
    Vector3f viewDirection = Vector3f(0.0f, 0.0f, 0.0f);
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    // The far plane's constant term before a distance is added.
    float farPlaneBase = 0.0f;
    // Left, right, bottom, top, near, far; the far plane at the camera's far clip.
    Plane viewCullPlanes[6] = {};
    // The same with the far plane at the shadow distance.
    Plane shadowCullPlanes[6] = {};
    Vector3f fadeSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    float fadeSphereRadius = 1e15f;
    float fadeSphereRadiusSq = 1e30f;
    int32_t useFadeSphere = 0;
    float shadowDistance = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float shadowDistanceOverFar = 0.0f;
    CullingParameters cullingParameters;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
};

// Fills the record from the camera at the cull position, with the request's replacement and the
// camera's culling parameters. A camera whose projection is not a plain perspective (an oblique near
// plane) gets its shadow matrix rebuilt from its plain projection.
void BuildShadowCameraData(const Camera& camera, const Vector3f& cullPosition, Shader* replacementShader, int32_t replacementTag,
                           const CullingParameters& parameters, ShadowCameraData& out);

// How far ahead of the camera, as a fraction of the shadow distance, the stable-fit fade sphere sits:
// 0.4 for an orthographic camera, else 0.4 x (1 - field of view / 180) kept within 0..0.4.
float ShadowSphereOffset(const Camera& camera);
// Stable fit (the quality level's shadow projection 1): the sphere shadows fade out in, ahead of the
// camera by ShadowSphereOffset shadow distances with radius (1 - offset) shadow distances; returns 1.
// Close fit: 0, centre and radius unchanged.
int32_t ComputeShadowFadeSphere(const Camera& camera, Vector3f& center, float& radius);
