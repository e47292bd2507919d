/*
 * Draws the casters marked visible for one index, ordered so that few state changes are needed. A
 * sort record is made for every draw of those casters, the records are sorted by a 64-bit key, and
 * neighbours with equal pass state go to the batcher together. The key's upper half doubles as the
 * pass identity in the draw loop, so its bit layout and that comparison must change together.
 * Matrices, depth bias and forced culling are set back at the end.
 */
#include "Runtime/Camera/Shadows/ShadowCasterDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"

using Quarn::Material;

namespace
{
// The two-sided shadow-casting mode.
constexpr uint8_t kCasterTwoSided = 2;
// Sort records below this size stay on the stack.
constexpr size_t kCasterSortStackBytes = 2000;

// Caster and draw are indices into the caller's arrays, so sorting moves small records and leaves
// the entries where they are.
struct ShadowCasterSortRecord
{
    uint64_t key;
    int32_t caster;
    int64_t draw;
};

// Renderers without a block share the hash 0, which lets them fall into the same pass.
int32_t CasterPropertyBlockHash(const BaseRenderer& renderer)
{
    const MaterialPropertyBlock* block = renderer.GetCustomProperties();
    return block != nullptr ? int32_t(block->GetHash()) : 0;
}

// The quarn_LightShadowBias slot, found once.
int CasterShadowBiasSlot()
{
    // -2 means not looked up yet and -1 not found, so a failed search is not repeated. Callers
    // must check for a negative slot.
    static int slot = -2;
    if (slot == -2 && !FindBuiltinVectorParam("quarn_LightShadowBias", &slot))
        slot = -1;
    return slot;
}

// Renderer types 5 to 8 draw without the normal-offset bias.
bool CasterIgnoresNormalBias(const BaseRenderer& renderer) { return renderer.GetRendererType() >= 5 && renderer.GetRendererType() <= 8; }
} // namespace

// Layout from the top: bit 63 two-sided, bits 32 to 62 material state, 16 to 31 mesh, 0 to 13
// depth. Ascending order therefore groups by sidedness, then material, then mesh, and runs near to
// far within a mesh.
uint64_t ComputeShadowCasterSortKey(const ShadowCasterEntry& caster, const CasterPassDraw& draw, const ShadowCameraData& cameraData)
{
    const Vector3f& center = caster.worldBounds != nullptr ? caster.worldBounds->center : Vector3f(0.0f, 0.0f, 0.0f);
    const Matrix4x4f& m = cameraData.shadowWorldToClip;
    const float z = m.Get(2, 0) * center.x + m.Get(2, 1) * center.y + m.Get(2, 2) * center.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * center.x + m.Get(3, 1) * center.y + m.Get(3, 2) * center.z + m.Get(3, 3);
    // Behind the camera (w not above 0) counts as nearest, depth 0: there z / w of a perspective
    // camera comes out above 1 and would sort the caster as the farthest.
    const float depth = w > 0.0f ? z / w : 0.0f;
    // Depth is clamped to 0..1 and spread over 14 bits: 0.5 becomes 8191, anything above 1 becomes
    // 16383.
    uint64_t depthBits = 0;
    if (depth > 1.0f)
        depthBits = 16383;
    else if (depth > 0.0f)
        depthBits = uint64_t(depth * 16383.0f) & 0x3FFF;
    const BaseRenderer* renderer = caster.node != nullptr ? caster.node->renderer : nullptr;
    const uint64_t meshKey = renderer != nullptr ? uint64_t(renderer->GetMeshSortKey() & 0xFFFFu) : 0;
    uint64_t stateHash = 0;
    if (draw.material != nullptr)
    {
        // Refreshed before reading, or a changed material would be grouped under its earlier
        // state.
        if (draw.material->IsStateHashDirty())
            draw.material->UpdateStateHashes();
        stateHash = uint64_t(draw.material->GetStateHash() & 0x7FFFFFFFu);
    }
    const uint64_t twoSided = renderer != nullptr && renderer->GetCastShadows() == kCasterTwoSided ? 1u : 0u;
    return depthBits | (meshKey << 16) | (stateHash << 32) | (twoSided << 63);
}

bool ShadowCasterFadesShareAPass(float fade, float passFade)
{
    if ((fade < 0.0f) != (passFade < 0.0f))
        return false;
    // Non-negative fades share a pass when they fall in the same sixteenth: 0.50 and 0.55 both
    // give 8, while 0.57 gives 9. Negative fades must be practically equal.
    if (fade >= 0.0f)
        return int(16.0f * fade) == int(16.0f * passFade);
    return std::fabs(fade - passFade) <= 1e-6f;
}

void DrawShadowCasters(int index, dynamic_array<ShadowCasterEntry>& casters, const dynamic_array<CasterPassDraw>& draws,
                       const ShadowCameraData& cameraData, GlobalShaderState& context)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    size_t recordCount = 0;
    // Counts first so the records need a single buffer. The mask test has to match the one in the
    // filling loop, or the buffer would be the wrong size. The index must lie in 0..31 for the
    // shift.
    for (const ShadowCasterEntry& caster : casters)
        if ((caster.visibleMask & (1u << index)) != 0)
            recordCount += size_t(caster.drawEnd - caster.drawBegin);
    ShadowCasterSortRecord stackRecords[kCasterSortStackBytes / sizeof(ShadowCasterSortRecord)];
    ShadowCasterSortRecord* records = stackRecords;
    // With 24-byte records the stack array holds 83: 83 take 1992 bytes and stay there, 84 take
    // 2016 and go to the heap.
    const bool onHeap = recordCount * sizeof(ShadowCasterSortRecord) >= kCasterSortStackBytes;
    if (onHeap)
        records = static_cast<ShadowCasterSortRecord*>(
            AllocateWithLabel(recordCount * sizeof(ShadowCasterSortRecord), kMemTempAlloc, 16, "", __LINE__));
    size_t n = 0;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCasterEntry& caster = casters[c];
        if ((caster.visibleMask & (1u << index)) == 0)
            continue;
        for (uint64_t d = caster.drawBegin; d < caster.drawEnd; ++d)
            records[n++] = ShadowCasterSortRecord{ComputeShadowCasterSortKey(caster, draws[size_t(d)], cameraData), int32_t(c), int64_t(d)};
    }
    std::sort(records, records + n, [](const ShadowCasterSortRecord& a, const ShadowCasterSortRecord& b) { return a.key < b.key; });
    device.GetFrameStats().AddShadowCasters(int(n));
    // Returns before any device state is changed, so the buffer is all there is to release.
    if (n == 0)
    {
        if (onHeap)
            FreeWithLabel(records, kMemTempAlloc);
        return;
    }

    device.SetExtraDepthBias(1.0f, 1.0f);
    SetLODFadeState(device, context, 0.0f);
    DrawBatcher batcher;
    batcher.Init(device, nullptr);
    const int biasSlot = CasterShadowBiasSlot();
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();

    // Forces the first draw to set up its pass, whatever its key is.
    bool passSet = false;
    const ChannelAssigns* channels = nullptr;
    uint32_t passKey = 0;
    int32_t passProperties = 0;
    float passFade = 0.0f;
    int forcedCull = -1;
    for (size_t i = 0; i < n; ++i)
    {
        ShadowCasterEntry& caster = casters[size_t(records[i].caster)];
        const CasterPassDraw& draw = draws[size_t(records[i].draw)];
        BaseRenderer* renderer = caster.node != nullptr ? caster.node->renderer : nullptr;
        if (renderer == nullptr || draw.material == nullptr)
            continue;
        // A stale transform is refreshed and copied into the entry before the batcher receives a
        // pointer to it.
        if (renderer->IsTransformDirty() || renderer->IsBoundsDirty())
        {
            renderer->RefreshTransformInfo();
            caster.visible.transformInfo = renderer->GetTransformInfo();
        }
        const int32_t properties = CasterPropertyBlockHash(*renderer);
        const float fade = caster.lodFade;
        // Dropping the lower half removes mesh and depth, so different meshes at different depths
        // can share one pass.
        const uint32_t key = uint32_t(records[i].key >> 32);
        const bool samePass = passSet && key == passKey && properties == passProperties && ShadowCasterFadesShareAPass(fade, passFade);
        if (samePass)
        {
            // Such a shader needs its draws kept apart, so the pending batch goes out before this
            // one is added.
            if (draw.shader != nullptr && draw.shader->IsBatchingDisabled(fade))
                batcher.Flush();
        }
        else
        {
            // Pending draws belong to the previous pass and must go out before any state below
            // changes.
            batcher.Flush();
            SetLODFadeState(device, context, fade);
            const int cull = renderer->GetCastShadows() == kCasterTwoSided ? 0 : -1;
            if (cull != forcedCull)
            {
                device.SetForcedCullMode(cull);
                forcedCull = cull;
            }
            Vector4f savedBias;
            const bool dropNormalBias = CasterIgnoresNormalBias(*renderer) && biasSlot >= 0;
            if (dropNormalBias)
            {
                savedBias = builtins.GetVector(biasSlot);
                // Clears the normal bias just while the pass is being set, then puts it back, so
                // later passes start from the light's own value.
                builtins.SetVector(biasSlot, Vector4f(savedBias.x, savedBias.y, 0.0f, savedBias.w));
            }
            channels = draw.material->SetShadowCasterPassWithShader(draw.shader, context, draw.subshaderIndex);
            if (dropNormalBias)
                builtins.SetVector(biasSlot, savedBias);
            passSet = true;
            passKey = key;
            passProperties = properties;
            passFade = fade;
        }
        // Null channels mean the pass could not be set; the following draws that match it are
        // skipped too, as the value is kept.
        if (channels != nullptr)
            batcher.Add(renderer, &caster.visible, draw.subsetIndex, *channels);
    }
    // The last batch is still pending and has to be drawn before the state it relies on is reset.
    batcher.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetExtraDepthBias(0.0f, 0.0f);
    device.SetForcedCullMode(-1);
    if (onHeap)
        FreeWithLabel(records, kMemTempAlloc);
}
