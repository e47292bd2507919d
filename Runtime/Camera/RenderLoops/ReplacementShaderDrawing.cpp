/*
 * Draws a camera's objects through shadow-caster passes for depth, or through the passes of a
 * replacement shader, instead of their own lighting passes. The four public draw functions share
 * one path: they walk nodes or loop items, turn each usable material into a ReplacementDrawItem,
 * then sort the list and submit it. Depth drawing batches neighbours whose DepthStateKey agrees,
 * while replacement drawing works without batching. The item lists live for one call and point
 * into the caller's arrays, so those arrays must not be resized before the function returns.
 */
#include "Runtime/Camera/RenderLoops/ReplacementShaderDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceWorldTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
using ReplacementItemList = std::vector<ReplacementDrawItem>;

// Materials drawn into the depth texture: the opaque queues only.
constexpr int32_t kReplacementDepthMaxQueue = 2500;
constexpr int kReplacementCastShadowsOnly = 3;

// Falls back to identity when there is no registry or current camera; view z is then simply the
// world z of the bounds centre.
Matrix4x4f ReplacementCurrentViewMatrix()
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
}

// View-space z of the node's bounds centre.
float ReplacementViewZ(const Matrix4x4f& view, const VisibleNode& node)
{
    const Vector3f& c = node.transformInfo.worldAABB.center;
    // Only the third matrix row is needed for z. A row of (0, 0, -1, 5) and a centre of (2, 3, 10)
    // give -10 + 5 = -5.
    return view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
}

// Null both for a reference that does not resolve and for an object that is not a Material.
// AddDepthItem then skips the slot, while AddReplacementItem substitutes the default material.
Material* ReplacementResolveMaterial(const BaseRenderer& renderer, int32_t materialIndex)
{
    return dynamic_cast<Material*>(ResolvePPtr(renderer.GetMaterial(materialIndex)));
}

// 0 stands for no block, so renderers without custom properties compare equal in SameDepthState
// and can share a batch.
uint32_t ReplacementPropertyBlockHash(const BaseRenderer& renderer)
{
    const MaterialPropertyBlock* block = renderer.GetCustomProperties();
    return block != nullptr ? block->GetHash() : 0u;
}

void AddDepthItem(ReplacementItemList& items, Material* material, const ReplacementShaderRef& replacement, VisibleNode* node,
                  int32_t materialIndex, int32_t staticBatchIndex, uint32_t sortingKey, float depth)
{
    // Queue 2500 itself still draws; 2501 is the first one left out.
    if (material == nullptr || material->GetRenderQueue() > kReplacementDepthMaxQueue)
        return;
    Shader* materialShader = material->GetShader();
    if (materialShader == nullptr)
        return;
    const int32_t tagValue = material->GetTag(replacement.tag);
    const int32_t subshader = GetReplacementSubShaderIndex(*materialShader, replacement.shader, replacement.tag, tagValue);
    if (subshader < 0)
        return;
    // The subshader index counts within this shader, so the two are stored and used as a pair.
    Shader* shader = replacement.shader != nullptr ? replacement.shader : materialShader;
    int passIndex = -1;
    // Only the existence of the pass matters; passIndex is dropped because
    // SetShadowCasterPassWithShader takes the subshader index, not a pass index.
    if (shader->GetShadowCasterPass(subshader, passIndex) == nullptr)
        return;
    ReplacementDrawItem item;
    item.sortKey = MakeReplacementSortKey(subshader, staticBatchIndex, depth, material->GetInstanceID());
    item.subshaderIndex = subshader;
    item.material = material;
    item.node = node;
    item.shader = shader;
    item.materialIndex = materialIndex;
    item.sortingKey = sortingKey;
    item.distanceSortingOrder = 0;
    items.push_back(item);
}

// The caller reads tagValue before the default material is substituted, so an unresolved material
// is matched with -1 rather than with a tag of the default material.
void AddReplacementItem(ReplacementItemList& items, Material* material, Shader* shader, int32_t tagID, int32_t tagValue, VisibleNode* node,
                        int32_t materialIndex, int32_t staticBatchIndex, float depth, uint32_t sortingKey, int16_t distanceSortingOrder)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    Shader* materialShader = material != nullptr ? material->GetShader() : nullptr;
    if (materialShader == nullptr)
        return;
    const int32_t subshader = GetReplacementSubShaderIndex(*materialShader, shader, tagID, tagValue);
    if (subshader < 0)
        return;
    ReplacementDrawItem item;
    item.sortKey = MakeReplacementSortKey(subshader, staticBatchIndex, depth, material->GetInstanceID());
    item.subshaderIndex = subshader;
    item.material = material;
    item.node = node;
    item.shader = shader;
    item.materialIndex = materialIndex;
    item.sortingKey = sortingKey;
    item.distanceSortingOrder = distanceSortingOrder;
    items.push_back(item);
}

// Sorting puts draws of like state side by side, and the loop sets a pass only where the state
// changes. Sort keys of different materials can collide, so that test uses the full DepthStateKey
// instead of the sort key.
void DrawDepthItems(const Matrix4x4f& view, ReplacementItemList& items, bool noDynamicBatching, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    std::sort(items.begin(), items.end(), [](const ReplacementDrawItem& a, const ReplacementDrawItem& b) { return a.sortKey < b.sortKey; });
    DrawBatcher batcher;
    batcher.Init(*device, nullptr);
    // The default key has no material while every stored item has one, so the first item sets its
    // pass in any case.
    DepthStateKey previous;

    device->SetViewMatrix(view);
    int biasIndex = -1;
    // The shadow-caster passes serve camera depth here, so the bias is zeroed; otherwise a value
    // left from shadow drawing would reach passes that read it.
    if (FindBuiltinVectorParam("quarn_LightShadowBias", &biasIndex))
        device->GetBuiltinParamValues().SetVector(biasIndex, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    SetLightShadowKeywords(context, kLightDirectional, kShadowHard, false, true);

    const ChannelAssigns* channels = nullptr;
    for (ReplacementDrawItem& item : items)
    {
        BaseRenderer* renderer = item.node->renderer;
        DepthStateKey key;
        key.lodFade = item.node->lodFade;
        key.material = item.material;
        key.shader = item.shader;
        key.subshaderIndex = item.subshaderIndex;
        key.constant = 0;
        key.propertyBlockHash = ReplacementPropertyBlockHash(*renderer);
        // Static batch index 0 means outside any static batch. With three such items of one state,
        // the flush below submits the first before the second is added and the second before the
        // third; the last goes out after the loop. The pass is set just once.
        const bool noBatch = noDynamicBatching && renderer->GetStaticBatchIndex() == 0;
        if (!SameDepthState(key, previous))
        {
            // Pending draws were collected under the old state, so they must go out before the
            // fade and the pass change.
            batcher.Flush();
            // Replaced only here, so it stays the key that was last applied, and small differences
            // between negative fades cannot add up from item to item.
            previous = key;
            SetLODFadeState(*device, context, key.lodFade);
            channels = item.material->SetShadowCasterPassWithShader(item.shader, context, item.subshaderIndex);
        }
        else if (noBatch)
            batcher.Flush();
        // A pass that could not be set leaves channels null, which also skips the following items
        // of the same state.
        if (channels != nullptr)
            batcher.Add(renderer, item.node, renderer->GetSubsetIndex(item.materialIndex), *channels);
    }
    batcher.Flush();
}

// The renderer's sorting key outranks the state-grouping key. When both tie, the higher distance
// sorting order comes first: 5 draws before 2.
bool ReplacementItemLess(const ReplacementDrawItem& a, const ReplacementDrawItem& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

// Passes are the inner loop: an item goes through all its passes before the next item starts,
// which keeps the sorted object order at the price of a pass set-up for each draw.
void DrawReplacementItems(const Matrix4x4f& view, ReplacementItemList& items, GlobalShaderState& context)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    std::sort(items.begin(), items.end(), &ReplacementItemLess);
    device->SetViewMatrix(view);
    for (const ReplacementDrawItem& item : items)
    {
        SetLODFadeState(*device, context, item.node->lodFade);
        const ShaderLang::RuntimeShader* runtime = item.shader->GetRuntimeShader();
        if (runtime == nullptr || item.subshaderIndex < 0 || static_cast<size_t>(item.subshaderIndex) >= runtime->subShaders.size())
            continue;
        const int passCount = static_cast<int>(runtime->subShaders[static_cast<size_t>(item.subshaderIndex)]->passes.size());
        BaseRenderer* renderer = item.node->renderer;
        for (int pass = 0; pass < passCount; ++pass)
        {
            const ChannelAssigns* channels = item.material->SetPassWithShader(pass, item.shader, context, item.subshaderIndex);
            if (channels == nullptr)
                continue;
            SetDeviceWorldTransform(item.node->transformInfo.worldMatrix, item.node->transformInfo.transformType);
            renderer->Render(renderer->GetSubsetIndex(item.materialIndex), *channels);
        }
    }
}

int32_t ReplacementTagID(const std::string& tagName) { return tagName.empty() ? -1 : ShaderTagNameToID(tagName); }
} // namespace

// Depth enters as raw float bits, so a step covers half a power of two: -8 (0xC1000000) and -10
// (0xC1200000) both contribute 0x60800, while -12 contributes 0x60A00 and sorts later. Positive
// depths come before negative ones, and among negative ones the smaller magnitude comes first.
uint32_t MakeReplacementSortKey(int32_t subshaderIndex, int32_t staticBatchIndex, float depth, int32_t materialInstanceID)
{
    uint32_t depthBits = 0;
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    const uint32_t subshader = static_cast<uint32_t>(subshaderIndex) << 27;
    // The mask cuts the static batch index to its low 8 bits, so 256 lands with 0, and clears the
    // lower mantissa bits to make room for the material.
    const uint32_t batchAndDepth = ((static_cast<uint32_t>(staticBatchIndex) << 19) | (depthBits >> 13)) & 0x07FFFE00u;
    const uint32_t material = (static_cast<uint32_t>(materialInstanceID) << 3) & 0x1F0u;
    return subshader | batchAndDepth | material;
}

bool SameDepthState(const DepthStateKey& a, const DepthStateKey& b)
{
    if (a.material != b.material || a.shader != b.shader || a.subshaderIndex != b.subshaderIndex || a.constant != b.constant ||
        a.propertyBlockHash != b.propertyBlockHash)
        return false;
    if (a.lodFade == b.lodFade)
        return true;
    if ((a.lodFade < 0.0f) != (b.lodFade < 0.0f))
        return false;
    if (a.lodFade < 0.0f)
        return std::fabs(a.lodFade - b.lodFade) <= 1e-6f;
    // 0.50 and 0.55 both fall in step 8 and share a pass set-up; 0.5625 is step 9 and needs a new
    // one.
    return std::floor(16.0f * a.lodFade) == std::floor(16.0f * b.lodFade);
}

void DrawNodesDepth(dynamic_array<VisibleNode>& visibleNodes, const ReplacementShaderRef& replacement, bool noDynamicBatching,
                    GlobalShaderState& context)
{
    const Matrix4x4f view = ReplacementCurrentViewMatrix();
    ReplacementItemList items;
    items.reserve(visibleNodes.size() / 2);
    for (VisibleNode& node : visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || renderer->GetCastShadows() == kReplacementCastShadowsOnly)
            continue;
        // The material slots of a renderer share one bounds centre, so z is computed once per
        // node.
        const float viewZ = ReplacementViewZ(view, node);
        for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
            AddDepthItem(items, ReplacementResolveMaterial(*renderer, i), replacement, &node, i, renderer->GetStaticBatchIndex(),
                         renderer->GetSortingKey(), viewZ);
    }
    DrawDepthItems(view, items, noDynamicBatching, context);
}

void DrawItemsDepth(dynamic_array<RenderObjectItem>& objects, const ReplacementShaderRef& replacement, bool noDynamicBatching,
                    GlobalShaderState& context)
{
    const Matrix4x4f view = ReplacementCurrentViewMatrix();
    ReplacementItemList items;
    items.reserve(objects.size() / 2);
    for (RenderObjectItem& object : objects)
    {
        if (object.node == nullptr || object.node->renderer == nullptr)
            continue;
        const BaseRenderer& renderer = *object.node->renderer;
        // The loop item brings its own static batch index and sort distance, so no view z is
        // computed here; the view matrix is only handed on for drawing.
        AddDepthItem(items, ReplacementResolveMaterial(renderer, object.materialIndex), replacement, object.node, object.materialIndex,
                     object.staticBatchIndex, renderer.GetSortingKey(), object.sortDistance);
    }
    DrawDepthItems(view, items, noDynamicBatching, context);
}

void DrawNodesWithReplacementShader(dynamic_array<VisibleNode>& visibleNodes, Shader* shader, const std::string& tagName,
                                    GlobalShaderState& context)
{
    // Without a shader nothing is drawn, unlike the depth functions, which fall back to each
    // material's own shader.
    if (shader == nullptr)
        return;
    const Matrix4x4f view = ReplacementCurrentViewMatrix();
    const int32_t tagID = ReplacementTagID(tagName);
    ReplacementItemList items;
    items.reserve(visibleNodes.size() / 4);
    for (VisibleNode& node : visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const float viewZ = ReplacementViewZ(view, node);
        for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Material* material = ReplacementResolveMaterial(*renderer, i);
            const int32_t tagValue = material != nullptr ? material->GetTag(tagID) : -1;
            AddReplacementItem(items, material, shader, tagID, tagValue, &node, i, renderer->GetStaticBatchIndex(), viewZ,
                               renderer->GetSortingKey(), static_cast<int16_t>(renderer->GetDistanceSortingOrder()));
        }
    }
    DrawReplacementItems(view, items, context);
}

void DrawItemsWithReplacementShader(dynamic_array<RenderObjectItem>& objects, Shader* shader, const std::string& tagName,
                                    GlobalShaderState& context)
{
    if (shader == nullptr)
        return;
    const Matrix4x4f view = ReplacementCurrentViewMatrix();
    const int32_t tagID = ReplacementTagID(tagName);
    ReplacementItemList items;
    items.reserve(objects.size() / 4);
    for (RenderObjectItem& object : objects)
    {
        if (object.node == nullptr || object.node->renderer == nullptr)
            continue;
        const BaseRenderer& renderer = *object.node->renderer;
        Material* material = ReplacementResolveMaterial(renderer, object.materialIndex);
        const int32_t tagValue = material != nullptr ? material->GetTag(tagID) : -1;
        // A loop item names one material slot and so yields at most one draw item, whereas a
        // visible node yields up to one for each slot.
        AddReplacementItem(items, material, shader, tagID, tagValue, object.node, object.materialIndex, object.staticBatchIndex,
                           object.sortDistance, renderer.GetSortingKey(), static_cast<int16_t>(renderer.GetDistanceSortingOrder()));
    }
    DrawReplacementItems(view, items, context);
}
