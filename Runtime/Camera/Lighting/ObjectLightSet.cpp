/*
 * Turns one object's light candidates, sorted by score, into a record and a run of light pointers
 * appended to a shared byte buffer. BuildObjectLightSet hands the lights out in list order: a
 * directional main light, per-pixel lights, up to four vertex lights, and the rest folded into
 * spherical harmonics or, on lightmapped objects, dropped. Fades come from the scores of
 * neighbouring candidates, so the list must keep its order. BuildVertexLightSet writes a shorter
 * record with pointers alone.
 */
#include "Runtime/Camera/Lighting/ObjectLightSet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightAttenuation.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

namespace
{
// Vertex lights the forward base pass takes.
constexpr int32_t kObjectLightSetMaxVertexLights = 4;

int32_t ObjectLightSetMaxFixedFunctionLights()
{
    // The vertex-lit path fills an array of kMaxFixedFunctionLights pointers up to this count, so
    // the cap also protects that array.
    return std::min(GetGraphicsCaps().maxLights, static_cast<int>(kMaxFixedFunctionLights));
}

// The fade of the light at candidate position p: how far its score sits between its neighbours'.
// Only between lights of one importance class; 1 outside the candidates' inner positions.
bool ObjectLightSetFadeAt(const LightCandidate* candidates, size_t count, int64_t p, float& fade)
{
    // A missing neighbour means no fade and leaves the caller's value alone. count is made signed
    // first, so an empty list compares p with -1 instead of wrapping round.
    if (p < 1 || p >= static_cast<int64_t>(count) - 1)
        return false;
    const float before = candidates[p - 1].score;
    const float here = candidates[p].score;
    const float after = candidates[p + 1].score;
    if (!(before - after < GetLightConstant(1)))
        return false;
    // Scores 3, 2.5 and 2 give 0.5 / 1.001, about 0.5; a light that scores the same as the next
    // one gives 0. The 0.001 keeps three equal scores from dividing by zero.
    fade = std::clamp((here - after) / (before - after + 0.001f), 0.0f, 1.0f);
    return true;
}

// A record with its pointers, written once the lists are final.
void ObjectLightSetAppend(dynamic_array<uint8_t>& buffer, const ObjectLightSet& record, ActiveLight* const* pixel, int32_t pixelCount,
                          ActiveLight* const* vertex, int32_t vertexCount)
{
    const size_t start = buffer.size();
    const size_t pointerBytes = sizeof(ActiveLight*) * static_cast<size_t>(pixelCount + vertexCount);
    buffer.resize_uninitialized(start + sizeof(ObjectLightSet) + pointerBytes);
    uint8_t* out = buffer.data() + start;
    std::memcpy(out, &record, sizeof(ObjectLightSet));
    out += sizeof(ObjectLightSet);
    // The vertex-lit path passes a null pixel array with count 0, and memcpy must not be given
    // null even for zero bytes.
    if (pixelCount > 0)
        std::memcpy(out, pixel, sizeof(ActiveLight*) * static_cast<size_t>(pixelCount));
    out += sizeof(ActiveLight*) * static_cast<size_t>(pixelCount);
    if (vertexCount > 0)
        std::memcpy(out, vertex, sizeof(ActiveLight*) * static_cast<size_t>(vertexCount));
}
} // namespace

void AddLightToSphericalHarmonics(const ActiveLight& active, const Vector3f& boundsCenter, const Vector3f& boundsExtent, float weight,
                                  SphericalHarmonicsL2& sh)
{
    const Light& light = *active.light;
    const ColorRGBAf& color = light.GetFinalColor();
    if (active.lightType == kLightDirectional)
    {
        // Both branches give the harmonics the direction towards the light, hence the minus here.
        sh.AddDirectionalLight(-light.GetWorldDirection(), color * weight);
        return;
    }
    const Vector3f toLight = active.position - boundsCenter;
    const float distanceSquared = SqrMagnitude(toLight);
    const float distance = __builtin_sqrtf(distanceSquared);
    const Vector3f direction = distance > 1e-5f ? toLight / distance : Vector3f(0.0f, 0.0f, 0.0f);
    const float extentSquared = SqrMagnitude(boundsExtent);
    const float rangeSquared = active.range * active.range;
    // Taking the larger of distance and extent keeps a light inside a big object from counting at
    // full strength. At distance 5 with range 10 and a small object this is 1 / (1 + 6.25), about
    // 0.14; at the range itself it is still 1 / 26.
    float attenuation = 1.0f / (1.0f + 25.0f * std::max(distanceSquared, extentSquared) / rangeSquared);
    // An object larger than the light's reach gets the light spread over its size.
    if (extentSquared > rangeSquared)
        attenuation *= rangeSquared / extentSquared;
    sh.AddDirectionalLight(direction, color * (attenuation * weight));
}

void BuildObjectLightSet(dynamic_array<uint8_t>& buffer, const LightCandidate* candidates, size_t candidateCount, ActiveLights& lights,
                         const VisibleNode& node, const LightSetupParams& params)
{
    const BaseRenderer* renderer = node.renderer;
    const uint32_t layerBit = 1u << ((renderer != nullptr ? renderer->GetLayer() : 0u) & 31);
    const Vector3f& center = node.transformInfo.worldAABB.center;
    const Vector3f& extent = node.transformInfo.worldAABB.extent;
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const bool usesProbes = renderer != nullptr && lightmapSettings != nullptr &&
                            ObjectUsesLightProbes(*renderer, lightmapSettings->HasLightProbeTetrahedra(), lightmapSettings->HasLightProbes());
    const bool allowMixedMain = (params.flags & kLightSetupLightmapModeQuery) != 0 || !usesProbes;
    const bool vertexLit = (params.flags & kLightSetupVertexLit) != 0;
    const bool lightmapped = (params.flags & kLightSetupLightmapped) != 0;
    ActiveLight* all = lights.lights.data();

    // Off-screen lights only reach objects that were found near them; the others drop them here.
    dynamic_array<LightCandidate> filtered(kMemTempAlloc);
    if (!vertexLit && node.hasOffscreenLights)
    {
        filtered.reserve(candidateCount);
        for (size_t i = 0; i < candidateCount; ++i)
            if (!all[candidates[i].lightIndex].isOffscreen)
                filtered.push_back(candidates[i]);
        // From here on, positions such as edge and last refer to the shortened list, which lives
        // to the end of the function.
        candidates = filtered.data();
        candidateCount = filtered.size();
    }

    ObjectLightSet record;
    // Clears the padding as well, since the record is copied out as bytes; a vertex-lit record
    // keeps its harmonics at zero.
    std::memset(&record, 0, sizeof(record));
    record.mainLight = nullptr;
    record.lastPixelLightFade = 1.0f;
    record.lastVertexLightFade = 1.0f;

    if (vertexLit)
    {
        const size_t count = std::min(static_cast<size_t>(ObjectLightSetMaxFixedFunctionLights()), candidateCount);
        ActiveLight* vertex[kMaxFixedFunctionLights];
        for (size_t i = 0; i < count; ++i)
            vertex[i] = &all[candidates[i].lightIndex];
        record.vertexLightCount = static_cast<int32_t>(count);
        ObjectLightSetAppend(buffer, record, nullptr, 0, vertex, record.vertexLightCount);
        return;
    }

    if (lights.hasMainLight && !lights.lights.empty())
    {
        // With hasMainLight set, the light at index 0 is tried for the base pass. It must reach
        // the object's layer and carry no cookie; lightmap mode 1 is refused for probe-lit objects
        // unless the query flag is set.
        ActiveLight& first = all[0];
        if ((first.cullingMask & layerBit) != 0 && !first.hasCookie && (allowMixedMain || first.lightmapMode != 1))
            record.mainLight = &first;
    }
    SphericalHarmonicsL2 sh;
    // A probe-lit object starts from zero because its probe, added near the end, takes the place
    // of the ambient values instead of adding to them.
    if (usesProbes)
        sh.Clear();
    else
        std::memcpy(sh.sh, params.ambientSH, sizeof(sh.sh));

    // Pixel lights go straight behind the record; the vertex lights (one more than the base pass
    // takes, for the fade's insertion) follow once known.
    const size_t recordStart = buffer.size();
    // Just space for now: the counts and harmonics are known after the loop. The record is then
    // written by offset, since growing the buffer can move it.
    buffer.resize_uninitialized(recordStart + sizeof(ObjectLightSet));
    ActiveLight* vertex[kObjectLightSetMaxVertexLights + 1];
    int32_t vertexCount = 0;
    int32_t pixelCount = 0;
    // Position of the automatic light that filled the pixel limit, or -1. With limit 2 and modes
    // 0, 1, 0 the forced second light fills it, so edge stays -1 and no pixel fade is made.
    int64_t edge = -1;
    const bool noPixelPass = (params.flags & kLightSetupNoPixelLightPass) != 0;
    for (size_t i = 0; i < candidateCount; ++i)
    {
        ActiveLight& light = all[candidates[i].lightIndex];
        const int32_t mode = light.renderMode;
        const bool realtimeOnLightmapped = lightmapped && light.lightmapMode == 0;
        // Only the main light itself is passed over: the first active light, refused as main for its
        // cookie while another directional light took the place, still lights the object as any
        // other light does.
        if (record.mainLight == &light && !realtimeOnLightmapped)
            continue;
        // Without a main light, the best-scoring directional light that qualifies is promoted.
        // This comes before the per-pixel test, so it does not use up the pixel limit.
        if (record.mainLight == nullptr && light.lightType == kLightDirectional && mode != 2 && !light.hasCookie && !realtimeOnLightmapped)
        {
            record.mainLight = &light;
            continue;
        }
        // Mode 1 lights go per pixel even beyond the limit, yet they count towards it for the mode
        // 0 lights after them.
        const bool perPixel = !noPixelPass && (mode == 1 || (mode == 0 && pixelCount < params.pixelLightLimit));
        if (perPixel)
        {
            ActiveLight* pointer = &light;
            const size_t at = buffer.size();
            buffer.resize_uninitialized(at + sizeof(ActiveLight*));
            std::memcpy(buffer.data() + at, &pointer, sizeof(pointer));
            ++pixelCount;
            if (mode == 0 && pixelCount == params.pixelLightLimit)
                edge = static_cast<int64_t>(i);
            continue;
        }
        if (lightmapped)
            continue;
        // Six automatic point lights and a pixel limit of 1 give one pixel light, four vertex
        // lights and one light in the harmonics.
        if (light.lightType == kLightDirectional || vertexCount == kObjectLightSetMaxVertexLights)
            AddLightToSphericalHarmonics(light, center, extent, 1.0f, sh);
        else
            vertex[vertexCount++] = &light;
    }

    const int32_t vertexCountBeforeEdge = vertexCount;
    bool clamped = false;
    float fade = 1.0f;
    if (edge >= 0 && ObjectLightSetFadeAt(candidates, candidateCount, edge, fade))
    {
        record.lastPixelLightFade = fade;
        if (!lightmapped)
        {
            // The edge light also goes, faded in the other way, to the cheaper path.
            ActiveLight& light = all[candidates[edge].lightIndex];
            // A fade of 0.3 per pixel leaves 0.7 for the harmonics, so the two shares add up to 1.
            if (light.lightType == kLightDirectional)
                AddLightToSphericalHarmonics(light, center, extent, 1.0f - fade, sh);
            else
            {
                // Moves from the back so that no pointer is overwritten before it is copied, then
                // puts the edge light first. A fifth entry fits the array and is cut off by the
                // count.
                for (int32_t v = vertexCount; v > 0; --v)
                    vertex[v] = vertex[v - 1];
                vertex[0] = &light;
                ++vertexCount;
                if (vertexCount > kObjectLightSetMaxVertexLights)
                {
                    vertexCount = kObjectLightSetMaxVertexLights;
                    clamped = true;
                }
            }
        }
    }

    if (vertexCount > 0)
    {
        record.lastVertexLightFade = 1.0f;
        // One pixel light at 0 and four vertex lights at 1 to 4, with the edge light inserted and
        // one cut off: 1 + 4 - 1 - 1 = 3, the position of the last vertex light kept.
        const int64_t last = static_cast<int64_t>(pixelCount) + vertexCountBeforeEdge - 1 - (clamped ? 1 : 0);
        float vertexFade = 1.0f;
        if (ObjectLightSetFadeAt(candidates, candidateCount, last, vertexFade))
            record.lastVertexLightFade = vertexFade;
    }

    if (usesProbes && renderer != nullptr)
    {
        SphericalHarmonicsL2 probe;
        if (GetRendererLightProbeSH(*node.renderer, center, probe))
            AddSphericalHarmonicsL2(sh.sh, probe.sh);
    }

    std::memcpy(record.sh, sh.sh, sizeof(record.sh));
    record.pixelLightCount = pixelCount;
    record.vertexLightCount = vertexCount;
    std::memcpy(buffer.data() + recordStart, &record, sizeof(record));
    const size_t at = buffer.size();
    // Appended last so that the vertex pointers lie right behind the pixel pointers, where
    // GetVertexLights looks for them.
    buffer.resize_uninitialized(at + sizeof(ActiveLight*) * static_cast<size_t>(vertexCount));
    if (vertexCount > 0)
        std::memcpy(buffer.data() + at, vertex, sizeof(ActiveLight*) * static_cast<size_t>(vertexCount));
}

void BuildVertexLightSet(dynamic_array<uint8_t>& buffer, const LightCandidate* candidates, size_t candidateCount, ActiveLight* lights)
{
    const size_t count = std::min(static_cast<size_t>(ObjectLightSetMaxFixedFunctionLights()), candidateCount);
    const size_t start = buffer.size();
    buffer.resize_uninitialized(start + sizeof(VertexLightSet) + sizeof(ActiveLight*) * count);
    VertexLightSet record{static_cast<int32_t>(count), 0};
    std::memcpy(buffer.data() + start, &record, sizeof(record));
    for (size_t i = 0; i < count; ++i)
    {
        ActiveLight* pointer = &lights[candidates[i].lightIndex];
        std::memcpy(buffer.data() + start + sizeof(VertexLightSet) + i * sizeof(ActiveLight*), &pointer, sizeof(pointer));
    }
}
