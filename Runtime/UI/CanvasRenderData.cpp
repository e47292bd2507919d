#include "Runtime/UI/CanvasRenderData.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace UI
{
void CanvasRenderData::UnregisterAll()
{
    for (CanvasElementSlot* slot : slots)
        if (slot != nullptr && slot->renderData == this)
            *slot = CanvasElementSlot();
    slots.clear();
    elements.clear();
}

void ClearCanvasMeshData(CanvasMeshData& data)
{
    if (data.mesh != nullptr)
        DestroyObjectNow(data.mesh);
    data.mesh = nullptr;
    for (MaterialPropertyBlock* block : data.propertyBlocks)
        if (block != nullptr)
            block->Release();
    data.propertyBlocks.clear();
    data.materials.clear();
    data.nested.clear();
}
} // namespace UI
