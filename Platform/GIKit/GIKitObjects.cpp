/*
 * Builds and frees the working state behind systems, probe sets and cube maps, and implements
 * those objects. The Create functions copy the views they are given into a state and allocate its
 * arrays; an object receives its state by pointer, owns it from then on and frees it in its
 * destructor. Release destroys the object in place and then frees its memory, so no member may be
 * touched afterwards. System setters record their changes in flags.
 */
#include "Platform/GIKit/GIKitObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/GIKit/GIKitGpu.h"
#include "Platform/GIKit/Internal/GIKitState.h"

namespace Enlighten
{
namespace Internal
{
// Lays out all the value arrays in one block: one Vec4 per input point, then ten arrays of one
// Vec4 per patch. With 100 points and 8 patches that is 100 + 80 = 180 values. When either
// allocation fails the result is null and nothing stays allocated.
SystemState* CreateSystemState(const SystemCoreView& core, const InputWorkspaceView& workspace, const VisibilityView* visibility)
{
    SystemState* state = Geo::GeoNew<SystemState>("SystemState");
    if (state == nullptr)
        return nullptr;
    state->core = core;
    state->workspace = workspace;
    if (visibility != nullptr)
    {
        state->visibility = *visibility;
        state->hasVisibility = true;
    }
    constexpr int kPatchArrays = 10;
    const size_t count = static_cast<size_t>(workspace.numPoints) + static_cast<size_t>(core.numPatches) * kPatchArrays;
    // The extra Vec4 keeps the request above zero bytes when there are neither points nor patches.
    state->memory = Geo::GeoAlloc(count * sizeof(Vec4) + sizeof(Vec4), 16, "SystemState values");
    if (state->memory == nullptr)
    {
        Geo::GeoDelete(state, "SystemState");
        return nullptr;
    }
    Vec4* values = static_cast<Vec4*>(state->memory);
    for (size_t i = 0; i < count; ++i)
        values[i] = Vec4();
    state->inputLighting = values;
    Vec4* patches = values + workspace.numPoints;
    // This list must name exactly kPatchArrays members, since that constant also sizes the block:
    // a missing entry would be a null pointer written through below. Its order sets each array's
    // place, so with 8 patches albedo, at index 4, starts 32 values after the input lighting.
    Vec4** arrays[kPatchArrays] = {&state->patchCentre, &state->patchNormal, &state->direct,   &state->sky,
                                   &state->albedo,      &state->emission,    &state->exitant,  &state->gathered,
                                   &state->gatheredDirection, &state->lastOutput};
    for (int a = 0; a < kPatchArrays; ++a)
        *arrays[a] = patches + static_cast<size_t>(a) * core.numPatches;

    // Patch centres and normals are the means of their points.
    for (int32_t k = 0; k < core.numPatches; ++k)
    {
        const PatchEntry& patch = core.patches[k];
        Vec4 centre;
        Vec4 normal;
        // A patch's points are one consecutive run, which must lie within the workspace's points.
        for (int32_t i = 0; i < patch.pointCount; ++i)
        {
            const InputPointEntry& point = workspace.points[patch.firstPoint + i];
            centre.x += point.position[0];
            centre.y += point.position[1];
            centre.z += point.position[2];
            normal.x += point.normal[0];
            normal.y += point.normal[1];
            normal.z += point.normal[2];
        }
        if (patch.pointCount > 0)
        {
            const float inverse = 1.0f / static_cast<float>(patch.pointCount);
            centre.x *= inverse;
            centre.y *= inverse;
            centre.z *= inverse;
        }
        // The summed normal is scaled to unit length, so it needs no division by the point count:
        // (1,0,0) and (0,1,0) give about (0.707, 0.707, 0). Normals that cancel out have length 0
        // and skip the division.
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        if (length > 0.0f)
        {
            normal.x /= length;
            normal.y /= length;
            normal.z /= length;
        }
        state->patchCentre[k] = centre;
        state->patchNormal[k] = normal;
    }
    if (workspace.numPoints > 0)
    {
        // Starting from the first point, not from zero, keeps the origin out of the bounds of a
        // system that lies away from it.
        float low[3] = {workspace.points[0].position[0], workspace.points[0].position[1], workspace.points[0].position[2]};
        float high[3] = {low[0], low[1], low[2]};
        for (int32_t i = 1; i < workspace.numPoints; ++i)
            for (int a = 0; a < 3; ++a)
            {
                low[a] = std::min(low[a], workspace.points[i].position[a]);
                high[a] = std::max(high[a], workspace.points[i].position[a]);
            }
        state->boundsCentre = Vec4{(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f, 0.0f};
        const float half[3] = {(high[0] - low[0]) * 0.5f, (high[1] - low[1]) * 0.5f, (high[2] - low[2]) * 0.5f};
        // Half the box's diagonal, so the sphere around boundsCentre reaches the corners: a 2 by 4
        // by 4 box gives sqrt(1 + 4 + 4) = 3.
        state->boundsRadius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    }
    return state;
}

void DestroySystemState(SystemState* state)
{
    if (state == nullptr)
        return;
    Geo::GeoFree(state->memory, "SystemState values");
    Geo::GeoDelete(state, "SystemState");
}

ProbeSetState* CreateProbeSetState(const ProbeSetView& view)
{
    ProbeSetState* state = Geo::GeoNew<ProbeSetState>("ProbeSetState");
    if (state == nullptr)
        return nullptr;
    state->view = view;
    const size_t floats = static_cast<size_t>(view.numProbes) * 12;
    // Twelve floats per probe, with 16 bytes added so that a set with no probes still makes a
    // non-empty request.
    state->values = static_cast<float*>(Geo::GeoAlloc(floats * sizeof(float) + 16, 16, "ProbeSetState values"));
    if (state->values == nullptr)
    {
        Geo::GeoDelete(state, "ProbeSetState");
        return nullptr;
    }
    std::memset(state->values, 0, floats * sizeof(float));
    return state;
}

void DestroyProbeSetState(ProbeSetState* state)
{
    if (state == nullptr)
        return;
    Geo::GeoFree(state->values, "ProbeSetState values");
    Geo::GeoDelete(state, "ProbeSetState");
}
} // namespace Internal

void BaseSystem::SetEnvironmentGuid(Geo::GeoGuid guid)
{
    // Setting the same GUID again raises no change flag.
    if (guid == m_EnvironmentGuid)
        return;
    m_EnvironmentGuid = guid;
    m_ChangeFlags |= kSystemChangedInputs;
}

void BaseSystem::SetAlbedoData(SystemAlbedoData data)
{
    // Unlike the environment GUID, the data is not compared, so each call marks the inputs as
    // changed.
    m_AlbedoData = data;
    m_ChangeFlags |= kSystemChangedInputs;
}

// Takes over params.state, which the destructor destroys; the core, workspace and visibility are
// only kept. A null core gives the system a default GUID.
CpuSystem::CpuSystem(const CpuSystemParams& params)
    : BaseSystem(params.core != nullptr ? params.core->m_Guid : Geo::GeoGuid()), m_Core(params.core), m_Workspace(params.workspace),
      m_Visibility(params.visibility), m_State(params.state)
{
}

CpuSystem::~CpuSystem()
{
    for (void*& output : m_OwnOutputs)
    {
        Geo::GeoFree(output, "CpuSystem output");
        output = nullptr;
    }
    Internal::DestroySystemState(m_State);
    m_State = nullptr;
}

void CpuSystem::Release()
{
    this->~CpuSystem();
    Geo::GeoFree(this, "CpuSystem");
}

int32_t CpuSystem::GetOutputWidth() const { return m_State != nullptr ? m_State->core.outputWidth : 0; }
int32_t CpuSystem::GetOutputHeight() const { return m_State != nullptr ? m_State->core.outputHeight : 0; }
bool CpuSystem::HasInputLighting() const { return m_State != nullptr && m_State->hasInputLighting; }

// Allocates an output on first request and returns the same buffer afterwards. It starts zeroed,
// at four bytes per texel: 64 by 32 takes 8192 bytes. A failed allocation leaves the slot null, so
// a later request tries again.
void* CpuSystem::RequestOutput(int32_t index)
{
    if (index < 0 || index >= kNumSystemOutputs || m_State == nullptr)
        return nullptr;
    if (m_OwnOutputs[index] == nullptr)
    {
        const size_t bytes = static_cast<size_t>(GetOutputWidth()) * GetOutputHeight() * 4;
        m_OwnOutputs[index] = Geo::GeoAlloc(bytes, 16, "CpuSystem output");
        if (m_OwnOutputs[index] != nullptr)
            std::memset(m_OwnOutputs[index], 0, bytes);
    }
    return m_OwnOutputs[index];
}

// Never allocates: the address stays null until RequestOutput has succeeded for that index.
void* CpuSystem::GetOutputAddress(int32_t index) const
{
    return index >= 0 && index < kNumSystemOutputs ? m_OwnOutputs[index] : nullptr;
}

int32_t CpuSystem::GetOutputPitch(int32_t index) const { return GetOutputAddress(index) != nullptr ? GetOutputWidth() * 4 : 0; }

void CpuSystem::SetOutputChanged(int32_t index, bool changed)
{
    if (index >= 0 && index < kNumSystemOutputs)
        m_OwnOutputChanged[index] = changed;
}

void CpuSystem::CommitOutputs()
{
    for (bool& changed : m_OwnOutputChanged)
        changed = false;
}

// The core must not be null, as its GUID is read here. The output memory is not freed by this
// object, which destroys only its state.
BaseProbeSet::BaseProbeSet(const RadProbeSetCore* core, Internal::ProbeSetState* state, void* output, int32_t stride)
    : m_Id(core->m_Guid), m_Core(core), m_State(state), m_Output(static_cast<uint8_t*>(output)), m_Stride(stride)
{
}

BaseProbeSet::~BaseProbeSet() { Internal::DestroyProbeSetState(m_State); }

// Needs a state, where the size getters of CpuSystem answer 0 without one.
int32_t BaseProbeSet::GetNumProbes() const { return m_State->view.numProbes; }

void BaseProbeSet::Release()
{
    this->~BaseProbeSet();
    Geo::GeoFree(this, "BaseProbeSet");
}

BaseCubeMap::BaseCubeMap(const RadCubeMapCore* core, Internal::CubeMapState* state, IGpuTexture* texture)
    : m_Id(core->m_Guid), m_Core(core), m_State(state), m_Texture(texture)
{
}

BaseCubeMap::~BaseCubeMap()
{
    // A cube map may have no texture; one that was given is let go through its own Release, not
    // freed directly.
    if (m_Texture != nullptr)
        m_Texture->Release();
    Geo::GeoDelete(m_State, "CubeMapState");
}

void BaseCubeMap::Release()
{
    this->~BaseCubeMap();
    Geo::GeoFree(this, "BaseCubeMap");
}
} // namespace Enlighten
