#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

class Shader;
struct GlobalShaderState;
struct VisibleNode;

// Drawing a camera's objects with a shader other than their own pass selection: depth drawing (every
// opaque material's shadow-caster pass) and replacement-shader drawing (each material with the
// replacement shader's subshader matching the material's value of a tag). Each comes in a form over
// the culled visible nodes and one over the render loop's items. The view matrix is the current
// camera's; the caller sets up the target. Main thread.

// The culling result's replacement settings.
struct ReplacementShaderRef
{
    Shader* shader = nullptr;
    int32_t tag = -1;
};

// One drawable material of an object.
struct ReplacementDrawItem
{
    uint32_t sortKey;
    int32_t subshaderIndex;
    Quarn::Material* material;
    VisibleNode* node;
    // The replacement shader, or in depth drawing without one the material's own shader.
    Shader* shader;
    int32_t materialIndex;
    // The renderer's packed sorting layer and order.
    uint32_t sortingKey;
    // The renderer's distance sorting order (0 in depth drawing).
    int16_t distanceSortingOrder;
};

// Bits 27-31 the subshader, 19-26 the static batch index, 9-18 the sign, exponent and top mantissa
// bit of the depth, 4-8 bits 1-5 of the material's instance ID: draws with the same subshader, static
// batch and coarse depth come together.
uint32_t MakeReplacementSortKey(int32_t subshaderIndex, int32_t staticBatchIndex, float depth, int32_t materialInstanceID);

// What decides whether a depth draw needs its pass set again.
struct DepthStateKey
{
    float lodFade = 0.0f;
    Quarn::Material* material = nullptr;
    Shader* shader = nullptr;
    int32_t subshaderIndex = -1;
    int32_t constant = -1;
    uint32_t propertyBlockHash = 0;
};
// Material, shader, subshader, constant and property-block hash equal, and LOD fades of one sign that
// are equal in sixteenths (negative fades within 1e-6).
bool SameDepthState(const DepthStateKey& a, const DepthStateKey& b);

// Depth of the camera's visible nodes (shadows-only renderers left out) and of loop items. Materials
// above queue 2500, without a matching subshader or without a shadow-caster pass draw nothing. With
// noDynamicBatching, objects outside static batches are drawn one by one.
void DrawNodesDepth(dynamic_array<VisibleNode>& visibleNodes, const ReplacementShaderRef& replacement, bool noDynamicBatching,
                    GlobalShaderState& context);
void DrawItemsDepth(dynamic_array<RenderObjectItem>& objects, const ReplacementShaderRef& replacement, bool noDynamicBatching,
                    GlobalShaderState& context);
// Every pass of the replacement shader's subshader that matches each material's value of the tag
// (an empty tag name: none), shadows-only renderers included; materials that do not resolve draw as
// the default material. No batching.
void DrawNodesWithReplacementShader(dynamic_array<VisibleNode>& visibleNodes, Shader* shader, const std::string& tagName,
                                    GlobalShaderState& context);
void DrawItemsWithReplacementShader(dynamic_array<RenderObjectItem>& objects, Shader* shader, const std::string& tagName,
                                    GlobalShaderState& context);
