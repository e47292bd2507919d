#pragma once
#include <cstdint>

#include "Runtime/Camera/CullingLists.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class CullResults;
class Light;
struct ActiveLight;
struct CullingParameters;
struct LightShadowCasters;
struct ShadowCameraData;

// Which renderers may cast a light's shadow into a camera's view: the planes that bound the volume
// between the light and the shadowed part of the view, and the jobs that test every renderer list
// against them. Each shadowed light's lists fill on the job workers, one job group per light; the
// shadow map of the light waits for its group only when it is drawn.

constexpr int kMaxCasterCullingPlanes = 10;
// Renderer lists are culled in chunks of this many nodes.
constexpr int kShadowCasterCullingChunk = 4096;

// The silhouette plane through the common edge of frustum planes a and b (the edge's ends found with
// the third plane c), facing the way a and b face; false when the edge is parallel to a directional
// light. Light is the direction of a directional light, else the light's position.
bool ComputeSilhouettePlane(int a, int b, int c, const Plane frustum[6], bool directional, const Vector3f& light, const Matrix4x4f& clipToWorld,
                            const Vector3f& cameraPosition, bool orthographic, float nearFraction, float farFraction, Plane& out);
// The caster planes of the frustum planes (left, right, bottom, top, near, far) for a light: the
// planes the light lies behind and the silhouette planes of their edges, at most 10. Excluded planes
// are not output and their side-to-side edges make no planes.
int ComputeCasterCullingPlanes(const Plane frustum[6], const bool excluded[6], bool directional, const Vector3f& light,
                               const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, bool orthographic, float nearFraction,
                               float farFraction, Plane outPlanes[kMaxCasterCullingPlanes]);
// The same for a light of the type with its world-to-light matrix (a directional light's forward axis
// or a light's position), no plane excluded.
int ComputeLightCasterCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                                    int32_t lightType, const Matrix4x4f& lightWorldToLocal, Plane outPlanes[kMaxCasterCullingPlanes],
                                    float nearFraction, float farFraction);

// Storage for the light's caster lists and its culling parameters with the caster planes.
void PrepareLightCasterCulling(const ActiveLight& light, const ShadowCameraData& cameraData, CullingParameters& parameters,
                               LightShadowCasters& casters);
// The main path: caster culling of the first count shadowed lights (the directional ones). Nothing
// for the vertex-lit path.
void ScheduleShadowCasterCulling(int count, const CullingParameters& cameraParameters, CullResults& results);
// The shadowed lights [first, end) light culling added after the main path (spot and point lights).
void ScheduleShadowCasterCullingLate(int first, int end, CullResults& results);
// Waits for every shadowed light's caster culling.
void CompleteShadowCasterCulling(CullResults& results);

// With occlusion culling, the visible indices of renderer lists 1 to 4 as one array (each list's
// indices offset by the sizes of the lists before it) and the bounds of every node of those lists.
void GatherStaticCasterBounds(const RendererCullData rendererLists[kRendererListCount], const IndexList visibleLists[kRendererListCount],
                              dynamic_array<int32_t>& outIndices, dynamic_array<AABBMinMax>& outBounds);
