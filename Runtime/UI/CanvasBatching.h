#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/UI/CanvasRenderData.h"

// The steps of a canvas's batch build, each on its own so that they can be checked apart from the
// canvas that runs them (Canvas::BuildBatches).
namespace UI
{
// A run of sorted elements drawn as one submesh; a nested canvas is a batch of its own that draws
// nothing here.
struct CanvasBatch
{
    int32_t vertexTotal = 0;
    const CanvasRenderElement* const* firstElement = nullptr; // into the sorted elements
    int32_t elementCount = 0;
    bool drawable = true;
};

// Overlap depth per element, -1 for elements that draw nothing (no vertices or no material) and are
// no nested canvas. An element sits one above every earlier overlapping element of another material
// or texture and level with those of its own.
void ComputeCanvasElementDepths(const std::vector<CanvasRenderElement>& elements, std::vector<int32_t>& depths);
// The counted elements ascending by depth, material, texture and order key.
void SortCanvasElements(const std::vector<CanvasRenderElement>& elements, const std::vector<int32_t>& depths,
                        std::vector<const CanvasRenderElement*>& sorted);
// Neighbours with the same material and texture join one batch.
void MakeCanvasBatches(const std::vector<const CanvasRenderElement*>& sorted, std::vector<CanvasBatch>& batches);
// The vertex colour times the element colour (both made linear first in a linear project), the alpha
// also times the 8-bit canvas alpha and the group alpha, packed to bytes.
ColorRGBA32 PackCanvasVertexColor(const ColorRGBA32& vertex, const ColorRGBAf& element, float groupAlpha, float canvasAlpha8, bool linear);
// The canvas alpha as the nearest of 256 steps (wrapping like a byte).
float QuantizeCanvasAlpha(float alpha);
// "Canvas element contains more than 65535 vertices. This is not supported"
std::string FormatCanvasVertexLimitError();
} // namespace UI
