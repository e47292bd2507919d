#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

struct ActiveLight;
struct ActiveLights;
struct LightCandidate;
struct VisibleNode;
struct Vector3f;
class SphericalHarmonicsL2;

// The lights of one visible object for the forward loop: which lights it gets per pixel, per vertex
// and folded into its spherical harmonics. A record is appended to the loop's byte buffer and is
// followed there by its light pointers, the pixel lights first, then the vertex lights.
struct ObjectLightSet
{
    // Nine coefficients per colour channel: ambient or probe lighting plus the folded-in lights.
    float sh[27];
    // The directional light of the base pass, or null.
    ActiveLight* mainLight;
    int32_t pixelLightCount;
    // At most 4; at most 8 for an object drawn with vertex-lit passes.
    int32_t vertexLightCount;
    // Fade of the last per-pixel light and of the last vertex light (1: none).
    float lastPixelLightFade;
    float lastVertexLightFade;

    ActiveLight* const* GetLights() const { return reinterpret_cast<ActiveLight* const*>(this + 1); }
    ActiveLight* const* GetVertexLights() const { return GetLights() + pixelLightCount; }
};
static_assert(sizeof(ObjectLightSet) % alignof(ActiveLight*) == 0, "the light pointers follow the record aligned");

// The lights of one object for the vertex-lit loop, followed in the buffer by count light pointers in
// score order.
struct VertexLightSet
{
    int32_t count;
    int32_t reserved;

    ActiveLight* const* GetLights() const { return reinterpret_cast<ActiveLight* const*>(this + 1); }
};

// Bits of LightSetupParams::flags.
enum LightSetupFlags : uint8_t
{
    kLightSetupLightmapped = 1,
    // The lightmap-mode query answered 1; it never does on this platform.
    kLightSetupLightmapModeQuery = 2,
    kLightSetupVertexLit = 4,
    // The object's shader has no per-pixel light pass.
    kLightSetupNoPixelLightPass = 8,
};

// What the loop knows about one object before choosing its lights.
struct LightSetupParams
{
    uint8_t flags = 0;
    // The quality level's pixel light count.
    int32_t pixelLightLimit = 0;
    // The scene's ambient probe (the render settings' final ambient probe).
    float ambientSH[27] = {};
};

// Appends the object's record and light pointers to the buffer; the record starts at the buffer's
// size before the call. candidates are the object's light candidates in descending score order.
void BuildObjectLightSet(dynamic_array<uint8_t>& buffer, const LightCandidate* candidates, size_t candidateCount, ActiveLights& lights,
                         const VisibleNode& node, const LightSetupParams& params);
// Appends the vertex-lit loop's record: the best candidates up to the device's fixed-function light
// count (at most 8).
void BuildVertexLightSet(dynamic_array<uint8_t>& buffer, const LightCandidate* candidates, size_t candidateCount, ActiveLight* lights);

// Folds a light into the harmonics of an object with these world bounds, with the given weight.
void AddLightToSphericalHarmonics(const ActiveLight& light, const Vector3f& boundsCenter, const Vector3f& boundsExtent, float weight,
                                  SphericalHarmonicsL2& sh);
