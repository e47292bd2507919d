/*
 * Schedules the lighting work of a step and does its arithmetic. RunStep turns the update counters
 * into work lists and runs three phases over them, each of which depends on the one before: Solve
 * reads the patch averages that InputLighting stored, and Interpolate reads the exitant light that
 * Solve stored, including that of systems now at rest. Light gathered in one step feeds the bounce
 * of the next, so a system converges over several steps. A counter above 0 gives the steps still
 * to run, a negative one means run until settled, and 0 means at rest.
 */
#include <atomic>
#include <cmath>
#include <cstring>

#include "Platform/GIKit/GIKitGpu.h"
#include "Platform/GIKit/Internal/GIKitEncoding.h"
#include "Platform/GIKit/Internal/GIKitState.h"

// The solve. One step: every system that is not at rest gathers its input lighting (lights, sky, its own
// emission), then runs one bounce iteration and writes its outputs; then probe sets and cube maps gather
// from the systems' patches and the sky. A task touches only its own object (and reads the others only in
// a later phase), so the order in which threads take tasks changes nothing.
namespace Enlighten
{
namespace Internal
{
namespace
{
using SolverTaskFunction = void (*)(void* context, int32_t index);

// Deals out the indices of one phase: whichever thread calls ExecuteTask takes the next unclaimed
// one, so a slow item holds up only its own thread. An object serves a single phase, as nothing
// resets its counter.
class SolverPhaseTasks : public TaskWorker
{
public:
    SolverPhaseTasks(int32_t count, SolverTaskFunction function, void* context)
        : m_Count(count), m_Function(function), m_Context(context)
    {
    }
    int32_t ExecuteTask(int32_t) override
    {
        // The atomic add gives each index to exactly one caller. With a count of 3 the callers get
        // 0, 1 and 2; later calls get 3 or more and return 0, which tells them that no work is
        // left.
        const int32_t index = m_Next.fetch_add(1);
        if (index >= m_Count)
            return 0;
        m_Function(m_Context, index);
        return 1;
    }

private:
    std::atomic<int32_t> m_Next{0};
    int32_t m_Count;
    SolverTaskFunction m_Function;
    void* m_Context;
};

// Spreads the items over the thread group when there is one with processors, and otherwise works
// through them on the calling thread.
void SolverRunPhase(WorkerTables& tables, const char* name, int32_t count, SolverTaskFunction function, void* context)
{
    SolverPhaseTasks tasks(count, function, context);
    if (tables.threadGroup != nullptr && tables.numProcessors > 0)
    {
        for (int32_t i = 0; i < tables.numProcessors; ++i)
        {
            // All processors share one worker and so one index counter. The worker lives in this
            // stack frame, so RunTaskProcessors must not return while a processor can still use
            // it.
            tables.processors[i].m_Worker = &tasks;
            tables.processors[i].m_Limiter = tables.limiter;
            tables.processors[i].m_ThreadIndex = i;
        }
        tables.threadGroup->RunTaskProcessors(tables.processors, name);
        return;
    }
    // The limiter is asked after a finished item, so at least one item runs when the count is
    // above 0.
    while (tasks.ExecuteTask(0) == 1)
        if (tables.limiter != nullptr && tables.limiter->ShouldStop())
            break;
}

float SolverDot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float SolverLuminance(const Vec4& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Irradiance from the environment on a surface with this normal: the face averages weighted by how
// much each face lies in front of the surface.
Vec4 SolverSkyIrradiance(const EnvironmentEntry& environment, const float normal[3])
{
    // The faces are ordered +x, -x, +y, -y, +z, -z, and at most one of each opposite pair gets
    // weight. A normal of (0.6, 0.8, 0) gives 0.6 to face 0 and 0.8 to face 2, which after
    // division by the total 1.4 become about 0.43 and 0.57.
    const float weights[6] = {std::max(normal[0], 0.0f), std::max(-normal[0], 0.0f), std::max(normal[1], 0.0f),
                              std::max(-normal[1], 0.0f), std::max(normal[2], 0.0f), std::max(-normal[2], 0.0f)};
    float total = 0.0f;
    for (float w : weights)
        total += w;
    Vec4 result;
    for (int f = 0; f < 6; ++f)
    {
        // A zero normal faces nothing, so the six faces then count equally instead of dividing by
        // zero.
        const float w = total > 0.0f ? weights[f] / total : 1.0f / 6.0f;
        result.x += environment.faceAverage[f].x * w;
        result.y += environment.faceAverage[f].y * w;
        result.z += environment.faceAverage[f].z * w;
    }
    return result;
}

// The lights that can reach a sphere, in the tables' (GUID) order.
void SolverLightsReaching(const WorkerTables& tables, const Vec4& centre, float radius, GeoVector<const LightEntry*>& out)
{
    // The caller's list is reused, so earlier entries must go. The new ones point into
    // tables.lights and hold only while that table is unchanged.
    out.clear();
    for (const auto& lightEntry : tables.lights)
    {
        const LightEntry& entry = lightEntry.second;
        const InputLight& light = entry.light;
        if (light.m_Enabled == 0 || !entry.lightsSystems)
            continue;
        if (light.m_Type == kInputLightTypePoint || light.m_Type == kInputLightTypeSpot)
        {
            const float d[3] = {light.m_Position[0] - centre.x, light.m_Position[1] - centre.y, light.m_Position[2] - centre.z};
            const float reach = light.m_Range + radius;
            // Compares squares to avoid a root. With range 10 and radius 3, a light at distance 12
            // is kept (144 < 169) and one at 13 is dropped. The negated form also drops a light
            // whose distance is NaN.
            if (!(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < reach * reach))
                continue;
        }
        else if (light.m_Type != kInputLightTypeDirectional)
            continue;
        out.push_back(&entry);
    }
}

// Sums the unshadowed light of the listed lights at one point. The list was chosen for the whole
// system, so range and cone are still tested here for the point itself.
Vec4 SolverDirectLight(const GeoVector<const LightEntry*>& lights, const float position[3], const float normal[3])
{
    Vec4 total;
    for (const LightEntry* lightEntry : lights)
    {
        const LightEntry& entry = *lightEntry;
        const InputLight& light = entry.light;
        float direction[3] = {light.m_Direction[0], light.m_Direction[1], light.m_Direction[2]};
        const float directionLength = std::sqrt(SolverDot(direction, direction));
        // A zero direction is left as it is; a directional light then contributes nothing, since
        // its dot product with the normal is 0.
        if (directionLength > 0.0f)
            for (float& d : direction)
                d /= directionLength;
        float factor = 0.0f;
        if (light.m_Type == kInputLightTypeDirectional)
        {
            const float toLight[3] = {-direction[0], -direction[1], -direction[2]};
            factor = std::max(SolverDot(normal, toLight), 0.0f);
        }
        else if (light.m_Type == kInputLightTypePoint || light.m_Type == kInputLightTypeSpot)
        {
            float toLight[3] = {light.m_Position[0] - position[0], light.m_Position[1] - position[1], light.m_Position[2] - position[2]};
            const float distanceSquared = SolverDot(toLight, toLight);
            const float rangeSquared = light.m_Range * light.m_Range;
            // The first test keeps a zero or NaN range out of the division below. After both, s
            // lies from 0 up to but not including 1.
            if (!(rangeSquared > 0.0f) || distanceSquared >= rangeSquared)
                continue;
            const float s = distanceSquared / rangeSquared;
            // Both forms take the squared distance ratio, not the ratio itself. At half the range
            // s is 0.25, and the built-in curve gives 1 / (1 + 6.25), about 0.14.
            const float attenuation = entry.hasFalloff ? EvaluateLightFalloff(entry.falloff, s) : 1.0f / (1.0f + 25.0f * s);
            float facing = 1.0f;
            // A point exactly at the light has no direction to it, so it skips the division and
            // keeps a facing of 1.
            if (distanceSquared > 0.0f)
            {
                const float distance = std::sqrt(distanceSquared);
                for (float& t : toLight)
                    t /= distance;
                facing = std::max(SolverDot(normal, toLight), 0.0f);
            }
            float cone = 1.0f;
            if (light.m_Type == kInputLightTypeSpot)
            {
                const float fromLight[3] = {-toLight[0], -toLight[1], -toLight[2]};
                const float cosine = SolverDot(fromLight, direction);
                // The light's angles span the full cone, so half of each is measured from the
                // axis. A smaller angle has the larger cosine, so cosInner normally exceeds
                // cosOuter.
                const float cosOuter = std::cos(light.m_SpotAngle * 0.5f);
                const float cosInner = std::cos(light.m_InnerSpotAngle * 0.5f);
                if (cosine <= cosOuter)
                    cone = 0.0f;
                else if (cosInner > cosOuter)
                {
                    // Fades smoothly between the two cones: a quarter of the way in, t = 0.25
                    // gives 0.0625 * 2.5, about 0.16, and halfway gives 0.5. When the inner cone
                    // is not narrower than the outer one this is skipped, leaving a hard edge and
                    // no division by zero.
                    const float t = std::min((cosine - cosOuter) / (cosInner - cosOuter), 1.0f);
                    cone = t * t * (3.0f - 2.0f * t);
                }
            }
            factor = facing * attenuation * cone;
        }
        total.x += light.m_Colour[0] * factor;
        total.y += light.m_Colour[1] * factor;
        total.z += light.m_Colour[2] * factor;
    }
    return total;
}

// Null when the GUID names no entry in the table; callers then leave the sky out.
const EnvironmentEntry* SolverFindEnvironment(const WorkerTables& tables, const Geo::GeoGuid& guid)
{
    auto found = tables.environments.find(guid);
    return found != tables.environments.end() ? &found->second : nullptr;
}

} // namespace

// What the tasks of one step share. RunStep fills it before the first phase, and the tasks only
// read the lists, so no lock is needed for them.
struct SolverStepContext
{
    WorkerTables* tables;
    UpdateManagerWorkerProperties properties;
    GeoVector<CpuSystem*> systems;
    GeoVector<BaseProbeSet*> probeSets;
    GeoVector<BaseCubeMap*> cubeMaps;
};
// The per-object work, as members of the class the objects befriend.
class SolverTasks
{
public:
    static void InputLighting(void* context, int32_t index);
    static void Solve(void* context, int32_t index);
    static void Interpolate(void* context, int32_t index);
    static void InterpolateProbeSet(SolverStepContext& step, BaseProbeSet& probeSet);
    static void InterpolateCubeMap(SolverStepContext& step, BaseCubeMap& cubeMap);
    static void WriteOutputs(CpuSystem& system);
    static const Vec4* FindPatchExitant(const WorkerTables& tables, const Geo::GeoGuid& guid, int32_t patch);
};

// Lights the points of one system, then averages lighting, sky, albedo and emission over each
// patch. Solve works from these patch averages alone and does not return to the points.
void SolverTasks::InputLighting(void* context, int32_t index)
{
    SolverStepContext& step = *static_cast<SolverStepContext*>(context);
    const WorkerTables& tables = *step.tables;
    CpuSystem& system = *step.systems[index];
    SystemState& state = *system.m_State;
    const EnvironmentEntry* environment = SolverFindEnvironment(tables, system.m_EnvironmentGuid);
    const float skyScale = step.properties.m_EnvironmentScale;
    const InputWorkspaceView& workspace = state.workspace;

    auto skyAt = [&](int32_t point) {
        Vec4 sky;
        if (environment == nullptr)
            return sky;
        sky = SolverSkyIrradiance(*environment, workspace.points[point].normal);
        // Visibility is clamped to 0..1 before the scale is applied, so the scale itself may go
        // beyond 1. Without visibility data every point sees the full sky.
        const float visibility = state.hasVisibility ? std::min(std::max(state.visibility.sky[point], 0.0f), 1.0f) : 1.0f;
        sky.x *= visibility * skyScale;
        sky.y *= visibility * skyScale;
        sky.z *= visibility * skyScale;
        return sky;
    };

    GeoVector<const LightEntry*> lights;
    // Done once per system, so that the loop over the points does not visit lights that cannot
    // reach any of them.
    SolverLightsReaching(tables, state.boundsCentre, state.boundsRadius, lights);
    for (int32_t i = 0; i < workspace.numPoints; ++i)
    {
        const InputPointEntry& point = workspace.points[i];
        const Vec4 direct = SolverDirectLight(lights, point.position, point.normal);
        const Vec4 sky = skyAt(i);
        state.inputLighting[i] = Vec4{direct.x + sky.x, direct.y + sky.y, direct.z + sky.z, 1.0f};
    }
    // From here on CopyInputLighting may hand out the point values.
    state.hasInputLighting = true;

    const SystemAlbedoData& albedoData = system.m_AlbedoData;
    const uint8_t* albedoTexels = static_cast<const uint8_t*>(albedoData.m_AlbedoData);
    const uint8_t* emissiveTexels = static_cast<const uint8_t*>(albedoData.m_EmissiveData);
    for (int32_t k = 0; k < state.core.numPatches; ++k)
    {
        const PatchEntry& patch = state.core.patches[k];
        Vec4 direct;
        Vec4 sky;
        Vec4 albedo;
        Vec4 emission;
        for (int32_t i = patch.firstPoint; i < patch.firstPoint + patch.pointCount; ++i)
        {
            const Vec4& lighting = state.inputLighting[i];
            direct.x += lighting.x;
            direct.y += lighting.y;
            direct.z += lighting.z;
            // The sky is worked out again because inputLighting holds only its sum with the
            // lights. Solve needs it apart: it is part of the output, while light arriving
            // straight from the lights is not.
            const Vec4 pointSky = skyAt(i);
            sky.x += pointSky.x;
            sky.y += pointSky.y;
            sky.z += pointSky.z;
            const int32_t texel = workspace.points[i].albedoTexel;
            // The default is chosen per point, so a patch can mix textured and default albedo in
            // its average. The upper bound of the texel is not tested here; CheckSystemBlocks
            // covers it.
            if (albedoTexels != nullptr && texel >= 0)
            {
                albedo.x += albedoTexels[texel * 4 + 0] / 255.0f;
                albedo.y += albedoTexels[texel * 4 + 1] / 255.0f;
                albedo.z += albedoTexels[texel * 4 + 2] / 255.0f;
            }
            else
            {
                albedo.x += kDefaultAlbedo;
                albedo.y += kDefaultAlbedo;
                albedo.z += kDefaultAlbedo;
            }
            // Points without an emissive texel add nothing but still count in the average: one
            // glowing point of four gives a quarter of its emission.
            if (emissiveTexels != nullptr && texel >= 0)
            {
                float decoded[3];
                DecodeRGBM(emissiveTexels + texel * 4, albedoData.m_EmissiveScale, decoded);
                emission.x += decoded[0];
                emission.y += decoded[1];
                emission.z += decoded[2];
            }
        }
        // An empty patch gets zeros, albedo included, and so gives off no light.
        const float inverse = patch.pointCount > 0 ? 1.0f / static_cast<float>(patch.pointCount) : 0.0f;
        state.direct[k] = Vec4{direct.x * inverse, direct.y * inverse, direct.z * inverse, 1.0f};
        state.sky[k] = Vec4{sky.x * inverse, sky.y * inverse, sky.z * inverse, 1.0f};
        state.albedo[k] = Vec4{albedo.x * inverse, albedo.y * inverse, albedo.z * inverse, 1.0f};
        state.emission[k] = Vec4{emission.x * inverse, emission.y * inverse, emission.z * inverse, 1.0f};
    }
}

// Performs one bounce for one system: exitant light from last step's gathering, a new gathering
// over the transfers, then the outputs and the update counter.
void SolverTasks::Solve(void* context, int32_t index)
{
    SolverStepContext& step = *static_cast<SolverStepContext*>(context);
    CpuSystem& system = *step.systems[index];
    SystemState& state = *system.m_State;
    const SystemCoreView& core = state.core;
    const float bounce = step.properties.m_BounceScale;
    const float indirect = step.properties.m_IndirectOutputScale;

    // All exitant values are finished before any transfer reads one, so the result does not depend
    // on the order of the patches.
    for (int32_t k = 0; k < core.numPatches; ++k)
    {
        const Vec4& a = state.albedo[k];
        const Vec4& d = state.direct[k];
        const Vec4& g = state.gathered[k];
        const Vec4& e = state.emission[k];
        // Must come before gathered is cleared, as it holds the light of the previous step. With
        // albedo 0.5, direct 2, gathered 1, bounce scale 1 and emission 0.1 the patch gives off
        // 0.5 * (2 + 1) + 0.1 = 1.6.
        state.exitant[k] = Vec4{a.x * (d.x + bounce * g.x) + e.x, a.y * (d.y + bounce * g.y) + e.y, a.z * (d.z + bounce * g.z) + e.z, 1.0f};
        state.gathered[k] = Vec4();
        state.gatheredDirection[k] = Vec4();
    }
    for (int32_t t = 0; t < core.numTransfers; ++t)
    {
        const TransferEntry& transfer = core.transfers[t];
        const Vec4& from = state.exitant[transfer.fromPatch];
        Vec4& gathered = state.gathered[transfer.toPatch];
        gathered.x += transfer.weight * from.x;
        gathered.y += transfer.weight * from.y;
        gathered.z += transfer.weight * from.z;
        const Vec4& a = state.patchCentre[transfer.fromPatch];
        const Vec4& b = state.patchCentre[transfer.toPatch];
        // Points from the receiving patch towards the source, so the summed direction tells where
        // the light comes from.
        const float v[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
        const float length = std::sqrt(SolverDot(v, v));
        // Patches with the same centre still exchange light but add no direction, which avoids a
        // division by zero.
        if (length > 0.0f)
        {
            const float strength = transfer.weight * SolverLuminance(from) / length;
            Vec4& direction = state.gatheredDirection[transfer.toPatch];
            direction.x += strength * v[0];
            direction.y += strength * v[1];
            direction.z += strength * v[2];
        }
    }
    float largestChange = 0.0f;
    for (int32_t k = 0; k < core.numPatches; ++k)
    {
        const Vec4& sky = state.sky[k];
        const Vec4& g = state.gathered[k];
        // Holds the sky and the bounced light only. The indirect scale is applied to this output
        // and not to exitant, so it does not build up over the bounces.
        const Vec4 output{indirect * (sky.x + g.x), indirect * (sky.y + g.y), indirect * (sky.z + g.z), 1.0f};
        const Vec4& last = state.lastOutput[k];
        largestChange = std::max(largestChange, std::fabs(output.x - last.x));
        largestChange = std::max(largestChange, std::fabs(output.y - last.y));
        largestChange = std::max(largestChange, std::fabs(output.z - last.z));
        state.lastOutput[k] = output;
        // Sky light has no source patch, so it is taken to arrive along the patch normal, weighted
        // by its luminance.
        const float skyStrength = SolverLuminance(sky);
        Vec4& direction = state.gatheredDirection[k];
        direction.x += skyStrength * state.patchNormal[k].x;
        direction.y += skyStrength * state.patchNormal[k].y;
        direction.z += skyStrength * state.patchNormal[k].z;
    }
    // Must follow the loop above, since it reads the new lastOutput and the completed
    // gatheredDirection.
    WriteOutputs(system);

    // A positive counter runs down by one per step whatever the change. A negative one drops to 0
    // once no channel of any patch moved by more than the threshold / 1024; a threshold of 2
    // allows about 0.00195.
    if (system.m_UpdateCounter > 0)
        --system.m_UpdateCounter;
    else if (system.m_UpdateCounter < 0 && largestChange <= step.properties.m_TemporalCoherenceThreshold / 1024.0f)
        system.m_UpdateCounter = 0;
}

void SolverTasks::WriteOutputs(CpuSystem& system)
{
    SystemState& state = *system.m_State;
    const SystemCoreView& core = state.core;
    uint8_t* irradiance = static_cast<uint8_t*>(system.GetOutputAddress(0));
    uint8_t* direction = static_cast<uint8_t*>(system.GetOutputAddress(1));
    // A missing output gets pitch 0, which the row test below rejects, as a width is at least 2.
    const int32_t irradiancePitch = irradiance != nullptr ? system.GetOutputPitch(0) : 0;
    const int32_t directionPitch = direction != nullptr ? system.GetOutputPitch(1) : 0;
    // An output whose rows are shorter than the system is not written.
    if (irradiancePitch < core.outputWidth * 4)
        irradiance = nullptr;
    if (directionPitch < core.outputWidth * 4)
        direction = nullptr;
    if (irradiance == nullptr && direction == nullptr)
        return;
    int32_t t = 0;
    // Handles one output texel per pass. The entries are sorted, so texels 5, 5, 9 take two
    // passes; texels without entries keep what the buffer already held.
    while (t < core.numTexels)
    {
        const int32_t texel = core.texels[t].texel;
        Vec4 value;
        Vec4 dominant;
        for (; t < core.numTexels && core.texels[t].texel == texel; ++t)
        {
            const OutputTexelEntry& entry = core.texels[t];
            const Vec4& patchValue = state.lastOutput[entry.patch];
            const Vec4& patchDirection = state.gatheredDirection[entry.patch];
            value.x += entry.weight * patchValue.x;
            value.y += entry.weight * patchValue.y;
            value.z += entry.weight * patchValue.z;
            dominant.x += entry.weight * patchDirection.x;
            dominant.y += entry.weight * patchDirection.y;
            dominant.z += entry.weight * patchDirection.z;
        }
        // With a width of 64, texel 70 lies at x = 6, y = 1. The byte offset then uses the pitch,
        // since rows may be padded.
        const int32_t x = texel % core.outputWidth;
        const int32_t y = texel / core.outputWidth;
        if (irradiance != nullptr)
        {
            const uint32_t encoded = EncodeRGBM(value.x, value.y, value.z, kOutputRange);
            std::memcpy(irradiance + static_cast<size_t>(y) * irradiancePitch + static_cast<size_t>(x) * 4, &encoded, 4);
        }
        if (direction != nullptr)
        {
            const float v[3] = {dominant.x, dominant.y, dominant.z};
            const float length = std::sqrt(SolverDot(v, v));
            // Maps the unit vector from -1..1 to 0..1 for storage: straight up (0, 1, 0) becomes
            // the bytes 128, 255, 128. Alpha is 255 for a real direction, so the zero texel cannot
            // be mistaken for one.
            const uint32_t encoded = length > 0.0f ? PackRGBA8(v[0] / length * 0.5f + 0.5f, v[1] / length * 0.5f + 0.5f,
                                                               v[2] / length * 0.5f + 0.5f, 1.0f)
                                                   : 0u;
            std::memcpy(direction + static_cast<size_t>(y) * directionPitch + static_cast<size_t>(x) * 4, &encoded, 4);
        }
    }
    if (irradiance != nullptr)
        system.SetOutputChanged(0, true);
    if (direction != nullptr)
        system.SetOutputChanged(1, true);
    // Comes after both buffers have been written and flagged, so a commit covers the two together.
    system.CommitOutputs();
}

// Looks up a system by GUID, since probe sets and cube maps name systems that need not be loaded.
// Null makes the caller skip that transfer.
const Vec4* SolverTasks::FindPatchExitant(const WorkerTables& tables, const Geo::GeoGuid& guid, int32_t patch)
{
    auto found = tables.systems.find(guid);
    if (found == tables.systems.end() || found->second->m_State == nullptr)
        return nullptr;
    const SystemState& state = *found->second->m_State;
    // Covers the bound that the probe and cube-map parsers could not test; they have already
    // refused negative patches.
    return patch < state.core.numPatches ? &state.exitant[patch] : nullptr;
}

// Rebuilds the values of one probe set from nothing: sky first, then one contribution per
// transfer. A probe has 12 floats, with a constant, x, y and z coefficient for each of the three
// colour channels.
void SolverTasks::InterpolateProbeSet(SolverStepContext& step, BaseProbeSet& probeSet)
{
    const WorkerTables& tables = *step.tables;
    ProbeSetState& state = *probeSet.m_State;
    const ProbeSetView& view = state.view;
    const size_t floats = static_cast<size_t>(view.numProbes) * 12;
    std::memset(state.values, 0, floats * sizeof(float));
    if (const EnvironmentEntry* environment = SolverFindEnvironment(tables, probeSet.m_EnvironmentGuid))
    {
        const Vec4* f = environment->faceAverage;
        // Reduces the six faces to four coefficients per channel: their mean, and half the
        // difference of each opposite pair. A +x face of 3 against a -x face of 1 gives an x term
        // of 1.
        const float constant[3] = {(f[0].x + f[1].x + f[2].x + f[3].x + f[4].x + f[5].x) / 6.0f,
                                   (f[0].y + f[1].y + f[2].y + f[3].y + f[4].y + f[5].y) / 6.0f,
                                   (f[0].z + f[1].z + f[2].z + f[3].z + f[4].z + f[5].z) / 6.0f};
        const float x[3] = {0.5f * (f[0].x - f[1].x), 0.5f * (f[0].y - f[1].y), 0.5f * (f[0].z - f[1].z)};
        const float y[3] = {0.5f * (f[2].x - f[3].x), 0.5f * (f[2].y - f[3].y), 0.5f * (f[2].z - f[3].z)};
        const float z[3] = {0.5f * (f[4].x - f[5].x), 0.5f * (f[4].y - f[5].y), 0.5f * (f[4].z - f[5].z)};
        for (int32_t p = 0; p < view.numProbes; ++p)
        {
            const float visibility = std::min(std::max(view.sky[p], 0.0f), 1.0f) * step.properties.m_EnvironmentScale;
            float* out = state.values + static_cast<size_t>(p) * 12;
            for (int c = 0; c < 3; ++c)
            {
                out[c * 4 + 0] = visibility * constant[c];
                out[c * 4 + 1] = visibility * x[c];
                out[c * 4 + 2] = visibility * y[c];
                out[c * 4 + 3] = visibility * z[c];
            }
        }
    }
    const float indirect = step.properties.m_IndirectOutputScale;
    for (int32_t t = 0; t < view.numTransfers; ++t)
    {
        const ProbeTransferEntry& entry = view.transfers[t];
        Geo::GeoGuid systemGuid;
        std::memcpy(&systemGuid, &view.systems[entry.system], sizeof(systemGuid));
        const Vec4* exitant = FindPatchExitant(tables, systemGuid, entry.patch);
        if (exitant == nullptr)
            continue;
        const float channel[3] = {exitant->x * indirect, exitant->y * indirect, exitant->z * indirect};
        float* out = state.values + static_cast<size_t>(entry.probe) * 12;
        // The four weights of the transfer spread one colour over the coefficients. For probe 2
        // the values start at float 24, and green uses floats 28 to 31.
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 4; ++j)
                out[c * 4 + j] += entry.sh[j] * channel[c];
    }
    // The first run always publishes. Later runs compare with the bytes in the output itself, so a
    // value altered there from elsewhere is also noticed and rewritten.
    bool changed = !state.written;
    for (int32_t p = 0; p < view.numProbes && !changed; ++p)
        changed = std::memcmp(probeSet.m_Output + static_cast<size_t>(p) * probeSet.m_Stride, state.values + static_cast<size_t>(p) * 12,
                              48) != 0;
    if (changed)
    {
        for (int32_t p = 0; p < view.numProbes; ++p)
            std::memcpy(probeSet.m_Output + static_cast<size_t>(p) * probeSet.m_Stride, state.values + static_cast<size_t>(p) * 12, 48);
        state.written = true;
        // Set after the copies, so a reader that sees the flag also finds the values of this step.
        probeSet.m_Updated.store(true);
    }
    // Unlike a system, a probe set has no threshold: a negative counter ends on the first step
    // whose result is the same byte for byte.
    if (probeSet.m_UpdateCounter > 0)
        --probeSet.m_UpdateCounter;
    else if (probeSet.m_UpdateCounter < 0 && !changed)
        probeSet.m_UpdateCounter = 0;
}

// Computes a single colour per face from the sky and the transfers, and fills the whole face with
// it. Without an environment the faces start black.
void SolverTasks::InterpolateCubeMap(SolverStepContext& step, BaseCubeMap& cubeMap)
{
    const WorkerTables& tables = *step.tables;
    CubeMapState& state = *cubeMap.m_State;
    const CubeMapView& view = state.view;
    Vec4 faces[6];
    if (const EnvironmentEntry* environment = SolverFindEnvironment(tables, cubeMap.m_EnvironmentGuid))
        for (int f = 0; f < 6; ++f)
        {
            const float scale = step.properties.m_EnvironmentScale;
            faces[f] = Vec4{environment->faceAverage[f].x * scale, environment->faceAverage[f].y * scale,
                            environment->faceAverage[f].z * scale, 1.0f};
        }
    const float indirect = step.properties.m_IndirectOutputScale;
    for (int32_t t = 0; t < view.numTransfers; ++t)
    {
        const CubeMapTransferEntry& entry = view.transfers[t];
        Geo::GeoGuid systemGuid;
        std::memcpy(&systemGuid, &view.systems[entry.system], sizeof(systemGuid));
        const Vec4* exitant = FindPatchExitant(tables, systemGuid, entry.patch);
        if (exitant == nullptr)
            continue;
        faces[entry.face].x += entry.weight * exitant->x * indirect;
        faces[entry.face].y += entry.weight * exitant->y * indirect;
        faces[entry.face].z += entry.weight * exitant->z * indirect;
    }
    // Compares the colours before encoding, so even a change too small to alter a stored byte
    // counts and keeps a negative counter running.
    bool changed = !state.written;
    for (int f = 0; f < 6 && !changed; ++f)
        changed = faces[f].x != state.faces[f].x || faces[f].y != state.faces[f].y || faces[f].z != state.faces[f].z;
    IGpuTextureUpdater* updater = cubeMap.m_Texture != nullptr ? cubeMap.m_Texture->GetUpdater() : nullptr;
    if (changed && updater != nullptr)
    {
        updater->BeginUpdate();
        const int32_t pitch = updater->GetRowPitch();
        for (int f = 0; f < 6; ++f)
        {
            uint8_t* data = static_cast<uint8_t*>(updater->GetFaceData(f));
            // A face without memory, or with rows too short for the resolution, is passed over;
            // the others are still written.
            if (data == nullptr || pitch < view.resolution * 4)
                continue;
            const uint32_t encoded = EncodeRGBM(faces[f].x, faces[f].y, faces[f].z, kOutputRange);
            for (int32_t y = 0; y < view.resolution; ++y)
                for (int32_t x = 0; x < view.resolution; ++x)
                    std::memcpy(data + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4, &encoded, 4);
        }
        updater->EndUpdate();
        // Only marks the cube map. The shared upload list is extended by RunStep, because other
        // threads may be running tasks at this moment.
        cubeMap.m_TextureChanged = true;
    }
    for (int f = 0; f < 6; ++f)
        state.faces[f] = faces[f];
    state.written = true;
    if (cubeMap.m_UpdateCounter > 0)
        --cubeMap.m_UpdateCounter;
    else if (cubeMap.m_UpdateCounter < 0 && !changed)
        cubeMap.m_UpdateCounter = 0;
}

void SolverTasks::Interpolate(void* context, int32_t index)
{
    SolverStepContext& step = *static_cast<SolverStepContext*>(context);
    const int32_t probeSets = static_cast<int32_t>(step.probeSets.size());
    // Probe sets and cube maps share one index range, probe sets first: with 3 probe sets and 2
    // cube maps, index 4 is the second cube map.
    if (index < probeSets)
        InterpolateProbeSet(step, *step.probeSets[index]);
    else
        InterpolateCubeMap(step, *step.cubeMaps[index - probeSets]);
}

// Runs one step in three parts: wake what has changed, list what is due, then run the phases and
// collect the finished textures.
void Solver::RunStep(MultithreadCpuWorker& worker)
{
    WorkerTables& tables = Tables(worker);
    // Taken and cleared together, so one request wakes everything for one step.
    const bool rearmAll = tables.rearmAll;
    tables.rearmAll = false;
    for (auto& entry : tables.systems)
    {
        CpuSystem& system = *entry.second;
        // A change sets the counter to run until settled, replacing a positive count. This happens
        // even when the solve is paused, so clearing the flags below loses nothing: the counter
        // stays at -1 until the system is solved.
        if (rearmAll || system.m_ChangeFlags != 0)
            system.m_UpdateCounter = -1;
        system.m_ChangeFlags = 0;
    }
    if (rearmAll)
    {
        for (auto& entry : tables.probeSets)
            entry.second->m_UpdateCounter = -1;
        for (auto& entry : tables.cubeMaps)
            entry.second->m_UpdateCounter = -1;
    }

    SolverStepContext step;
    step.tables = &tables;
    // A copy, so all tasks of the step work with the same settings.
    step.properties = tables.properties;
    const bool paused = step.properties.m_PauseSolve;
    if (!paused && step.properties.m_UpdateSystems)
        for (auto& entry : tables.systems)
            if (entry.second->m_UpdateCounter != 0)
                step.systems.push_back(entry.second);
    // Solving any system can change the light that reaches any probe set or cube map, so those at
    // rest are listed too. Their counters stay at 0, and they run only while some system does.
    const bool systemsMoved = !step.systems.empty();
    if (!paused && step.properties.m_UpdateProbeSets && !step.properties.m_SkipProbeSets)
        for (auto& entry : tables.probeSets)
            if (entry.second->m_UpdateCounter != 0 || systemsMoved)
                step.probeSets.push_back(entry.second);
    if (!paused && step.properties.m_UpdateCubeMaps)
        for (auto& entry : tables.cubeMaps)
            if (entry.second->m_UpdateCounter != 0 || systemsMoved)
                step.cubeMaps.push_back(entry.second);

    const int32_t systems = static_cast<int32_t>(step.systems.size());
    SolverRunPhase(tables, "Enlighten Input Lighting", systems, &SolverTasks::InputLighting, &step);
    SolverRunPhase(tables, "Enlighten Solvers", systems, &SolverTasks::Solve, &step);
    SolverRunPhase(tables, "Enlighten Dynamic Object Interpolation",
                   static_cast<int32_t>(step.probeSets.size() + step.cubeMaps.size()), &SolverTasks::Interpolate, &step);

    // Runs after the last phase on the calling thread, so the list can grow without a lock.
    // Clearing the mark keeps a texture from being queued again until it is rewritten.
    for (BaseCubeMap* cubeMap : step.cubeMaps)
        if (cubeMap->m_TextureChanged)
        {
            cubeMap->m_TextureChanged = false;
            tables.pendingUploads.push_back(cubeMap);
        }
}

// Releases a cube map but leaves its texture to the pending list.
void Solver::ReleaseCubeMapOnUpdateThread(WorkerTables& tables, BaseCubeMap* cubeMap)
{
    if (cubeMap->m_Texture != nullptr)
    {
        // The texture is queued and detached before Release, so the cube map no longer holds it
        // when it goes. The caller still has to remove the map's entry from the table, as
        // ReleaseAll does.
        tables.pendingReleases.push_back(cubeMap->m_Texture);
        cubeMap->m_Texture = nullptr;
    }
    cubeMap->Release();
}

// Gives the caller its own copy of the point lighting, in a kit block that has to go back through
// GeoFree. It returns false and leaves destination alone before the first InputLighting run or
// when the allocation fails.
bool Solver::CopyInputLighting(const CpuSystem& system, void** destination)
{
    const SystemState* state = system.m_State;
    if (state == nullptr || !state->hasInputLighting)
        return false;
    // For 100 points this is the 16-byte header plus 100 quadruples of floats, 1616 bytes.
    const size_t bytes = sizeof(InputLightingBufferHeader) + static_cast<size_t>(state->workspace.numPoints) * sizeof(Vec4);
    void* copy = Geo::GeoAlloc(bytes, 16, "InputLightingCopy");
    if (copy == nullptr)
        return false;
    InputLightingBufferHeader header{};
    header.numPoints = state->workspace.numPoints;
    std::memcpy(copy, &header, sizeof(header));
    std::memcpy(static_cast<uint8_t*>(copy) + sizeof(header), state->inputLighting, bytes - sizeof(header));
    *destination = copy;
    return true;
}

// Sets every object to the same state: a positive count runs that many steps, a negative one runs
// until settled, and 0 puts all at rest.
void Solver::SetCounters(WorkerTables& tables, int32_t count)
{
    for (auto& entry : tables.systems)
        entry.second->m_UpdateCounter = count;
    for (auto& entry : tables.probeSets)
        entry.second->m_UpdateCounter = count;
    for (auto& entry : tables.cubeMaps)
        entry.second->m_UpdateCounter = count;
}

// Empties the tables and gives back what they own. After each release loop the table is cleared at
// once, so no released pointer stays in it.
void Solver::ReleaseAll(WorkerTables& tables)
{
    for (auto& entry : tables.systems)
        entry.second->Release();
    tables.systems.clear();
    for (auto& entry : tables.probeSets)
        entry.second->Release();
    tables.probeSets.clear();
    // Textures still wait in pendingReleases afterwards, so that list is deliberately not cleared
    // here.
    for (auto& entry : tables.cubeMaps)
        ReleaseCubeMapOnUpdateThread(tables, entry.second);
    tables.cubeMaps.clear();
    // The face data is a plain kit block owned by the table entry, so clearing the map alone would
    // leak it.
    for (auto& entry : tables.environments)
        Geo::GeoFree(entry.second.faces, "Environment");
    tables.environments.clear();
    tables.lights.clear();
    // These entries point to the cube maps released above and must not outlive them.
    tables.pendingUploads.clear();
    tables.rearmAll = false;
}
} // namespace Internal
} // namespace Enlighten
