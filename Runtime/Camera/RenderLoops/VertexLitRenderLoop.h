#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

struct ActiveLights;
struct RenderLoop;
struct RenderObjectItem;

// The vertex-lit render loop: every object drawn only with its shader's vertex-lit subshader, whose
// "ALWAYS", "VERTEX", "VERTEXLM" or "VERTEXLMRGBM" passes are lit by the device's fixed-function
// lights (at most 8 per object, the best-scored first). No per-pixel lights, shadows, harmonics or
// reflection probes. Main thread.

// One pass of one item: the item index in the low 32 bits; in the high 32 bits the pass index
// (bits 0-7), the first usable pass of the item (bit 16) and "the item has two or more usable
// passes" (bit 17).
using VertexLitPassEntry = uint64_t;
constexpr uint64_t kVertexLitEntryFirstPass = uint64_t(1) << (32 + 16);
constexpr uint64_t kVertexLitEntryMultiPass = uint64_t(1) << (32 + 17);

inline uint32_t VertexLitEntryItem(VertexLitPassEntry entry) { return static_cast<uint32_t>(entry); }
inline int32_t VertexLitEntryPass(VertexLitPassEntry entry) { return static_cast<int32_t>((entry >> 32) & 0xFF); }
inline VertexLitPassEntry MakeVertexLitPassEntry(uint32_t item, int32_t pass, bool first, bool multiPass)
{
    return uint64_t(item) | (uint64_t(uint32_t(pass) & 0xFF) << 32) | (first ? kVertexLitEntryFirstPass : 0) |
           (multiPass ? kVertexLitEntryMultiPass : 0);
}

// The working state of one loop call.
struct VertexLitLoopState
{
    explicit VertexLitLoopState(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects);

    RenderLoop* renderLoop;
    dynamic_array<RenderObjectItem>* objects;
    // Per item index: where its VertexLightSet starts in lightSetBuffer (unset for skipped items).
    dynamic_array<uint64_t> lightSetOffsets;
    dynamic_array<uint8_t> lightSetBuffer;
    dynamic_array<VertexLitPassEntry> passEntries;
};

// Draws the list: opaque picks the opaque sort order; firstPass clears the camera first. The
// dispatch calls it for the opaque list (true, lights, true), then the transparent one (false,
// lights, false). Items without a usable vertex-lit subshader are left out; the subshader chosen
// for an item is stored back into it.
void VertexLitRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, ActiveLights& activeLights,
                         bool firstPass);

// Whether a pass of the vertex-lit subshader draws an object: its requirements (bit 0 soft
// vegetation) are all available, and its light mode is "ALWAYS", "VERTEX" for an object without a
// baked lightmap, or for a lightmapped one "VERTEXLM" (without RGBM vertex lightmaps) or
// "VERTEXLMRGBM" (with them).
bool IsVertexLitPassUsable(uint32_t available, uint32_t requirements, int32_t lightMode, bool lightmapped, bool rgbmVertexLightmaps);

// Sorts the entries of items in the opaque order (state first: layer and order, queue, first passes,
// coarse front to back, lightmap, static batch, material, pass, then near to far) or the
// transparent one (layer and order, queue, far to near, then state). Both orders are total, so the
// result does not depend on the sort algorithm; distanceSortAllowed enables the coarse front-to-back
// key of the opaque order.
void SortVertexLitPassEntries(VertexLitPassEntry* entries, size_t count, const RenderObjectItem* items, bool opaque,
                              bool distanceSortAllowed);

// Draws the sorted entries with the render loop's camera, between the camera's command-buffer events
// (10 and 11 for opaque, 16 and 17 for transparent) and with the registered renderables of the
// queues passed.
void DrawVertexLitPasses(VertexLitLoopState& state, bool firstPass, bool opaque);
