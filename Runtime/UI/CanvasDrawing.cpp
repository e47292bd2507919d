// Drawing a canvas's batched meshes: overlay canvases directly on the device, camera and world-space
// canvases as one-frame renderers that the cameras sort with the scene; and the canvas bounds those
// renderers are culled by.
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Effects/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// The root canvas's matrix serves nested canvases as well: DrawOverlay and SubmitBatches use it
// for whichever canvas they run on, so mesh vertices have to be in the root's space. A root
// without a transform counts as sitting at the origin, unrotated and unscaled.
Matrix4x4f CanvasDrawingRootLocalToWorld(Canvas& canvas)
{
    Transform* transform = QueryTransform(canvas.GetRootCanvas()->GetGameObject());
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

// Falls back to the device's current viewport when there is no screen manager, so in that case the
// result depends on whoever set the viewport last.
void CanvasDrawingScreenSize(float& width, float& height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = static_cast<float>(screen->GetWidth());
        height = static_cast<float>(screen->GetHeight());
        return;
    }
    const RectInt viewport = GetGfxDevice().GetViewport();
    width = static_cast<float>(viewport.width);
    height = static_cast<float>(viewport.height);
}

// Rebuilds the block record by record, so the target keeps its own copy of the values and does not
// depend on the canvas's block staying alive. `offset` counts floats into the shared value array.
void CanvasDrawingCopyBlock(const MaterialPropertyBlock& from, MaterialPropertyBlock& to)
{
    const std::vector<MaterialPropertyBlock::Property>& records = from.GetProperties();
    const std::vector<float>& values = from.GetValues();
    for (const MaterialPropertyBlock::Property& record : records)
    {
        const float* data = values.data() + record.offset;
        if (record.textureDimension != 0)
        {
            // A texture record keeps its 64-bit ID in the float storage, spread over two floats.
            // The bytes are copied out because reading them through a uint64_t pointer would break
            // the aliasing and alignment rules.
            uint64_t id = 0;
            std::memcpy(&id, data, sizeof(id));
            to.AddTexture(record.nameID, record.textureDimension, TextureID(id));
        }
        else
            to.AddProperty(record.nameID, data, record.rows, record.columns, record.count);
    }
}

// Draws submesh `index` of the mesh with every pass of the material's active subshader that asks for
// no particular light mode.
void CanvasDrawingDrawSubMesh(Material& material, Mesh& mesh, uint32_t index, const MaterialPropertyBlock* block)
{
    // A material without a shader, a shader without a runtime form or one without an active
    // subshader draws nothing.
    Shader* shader = material.GetShader();
    ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    ShaderLang::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (subShader == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    GfxDevice& device = GetGfxDevice();
    for (size_t pass = 0; pass < subShader->passes.size(); ++pass)
    {
        if (subShader->passes[pass]->lightMode != ShaderLang::kLightModeAlways)
            continue;
        const ChannelAssigns* channels = material.SetPass(static_cast<int>(pass), GetGlobalShaderState(), subShaderIndex);
        if (channels == nullptr)
            continue;
        // The block is applied after SetPass and before the draw, once for each pass drawn, so
        // that its values are laid over the pass that was just set.
        if (block != nullptr)
            device.ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
        DrawMeshSubMesh(*channels, mesh, static_cast<int>(index), nullptr);
    }
}
} // namespace

// Walks the submeshes in order and recurses where one stands for a nested canvas, so a nested
// canvas is drawn between its parent's own batches: with the marks 0, 1, 0 the order is own,
// child, own.
void Canvas::DrawOverlay()
{
    const bool hasSubMesh = UpdateCanvas();
    std::vector<Canvas*>& children = GetChildren();
    if (!hasSubMesh)
    {
        // Without submeshes of its own this canvas has no nested marks to reach its children by,
        // so they are drawn here in list order instead.
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->DrawOverlay();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    size_t cursor = 0;
    for (auto& entry : GetMeshData())
    {
        CanvasMeshData& data = entry.second;
        for (size_t i = 0; i < data.GetSubMeshCount(); ++i)
        {
            // The mark does not say which child it means: the next one in the child list is taken,
            // so that list must be in the order of the marks. The cursor runs on across the mesh
            // data entries and is not reset per mesh.
            if (data.nested[i] != 0 && cursor < children.size())
            {
                children[cursor++]->DrawOverlay();
                continue;
            }
            float width = 0.0f;
            float height = 0.0f;
            CanvasDrawingScreenSize(width, height);
            // Maps pixels to clip space with the origin at the bottom left: on a screen 1920 wide,
            // x = 960 lands on 0. The root's matrix is folded into the projection, which is why
            // view and world are set to identity. All three are set again per submesh, so matrices
            // left by a nested canvas's drawing do not matter.
            Matrix4x4f ortho;
            ortho.SetOrtho(0.0f, width, 0.0f, height, -1000.0f, 1000.0f);
            const Matrix4x4f projection = ortho * CanvasDrawingRootLocalToWorld(*this);
            SetOverlayProjection(projection);
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(Matrix4x4f::identity);
            device.SetWorldMatrix(Matrix4x4f::identity);
            // Materials are kept as instance IDs and looked up at draw time; an ID that no longer
            // finds a material skips the submesh.
            auto* material = dynamic_cast<Material*>(InstanceIDMapFind(data.materials[i]));
            // A mesh left empty (too many vertices) has no submeshes to draw.
            if (material == nullptr || data.mesh == nullptr || i >= data.mesh->GetSubMeshCount())
                continue;
            CanvasDrawingDrawSubMesh(*material, *data.mesh, static_cast<uint32_t>(i), data.propertyBlocks[i]);
        }
    }
}

// Takes the same walk as DrawOverlay but queues one renderer per submesh. `sequence` is shared by
// reference with the nested canvases, so the numbers follow drawing order: own, nested canvas with
// two submeshes, own gives 1, 2 and 3, 4.
void Canvas::SubmitBatches(Camera* camera, uint16_t& sequence)
{
    if (camera != nullptr && !camera->IsActiveAndEnabled())
        return;
    const bool hasSubMesh = UpdateCanvas();
    std::vector<Canvas*>& children = GetChildren();
    if (!hasSubMesh)
    {
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->SubmitBatches(camera, sequence);
        return;
    }
    const Matrix4x4f matrix = CanvasDrawingRootLocalToWorld(*this);
    // Each submesh is given the bounds of the whole root canvas, not its own, so batches of one
    // canvas are culled together. Empty bounds are replaced by a zero box, as min and max of an
    // empty one give no usable centre and extent.
    const AABBMinMax& rootBounds = GetRootCanvas()->GetCanvasBounds();
    const AABB bounds = rootBounds.IsEmpty() ? AABBZero : rootBounds.ToAABB();
    Canvas* sorting = GetSortingCanvas();
    // Layer and order come from the sorting canvas, which need not be this one. The order has to
    // fit a signed 16-bit value, -32768 to 32767.
    const uint32_t sortingKey = BaseRenderer::PackSortingKey(sorting->GetSortingLayerValue(), static_cast<int16_t>(sorting->GetSortingOrder()));
    const int32_t layer = static_cast<int32_t>(GetGameObject().GetLayer());
    size_t cursor = 0;
    for (auto& entry : GetMeshData())
    {
        CanvasMeshData& data = entry.second;
        for (size_t i = 0; i < data.GetSubMeshCount(); ++i)
        {
            if (data.nested[i] != 0 && cursor < children.size())
            {
                children[cursor++]->SubmitBatches(camera, sequence);
                continue;
            }
            // Counted before the checks below, so a submesh that is skipped still uses up its
            // number and those after it keep theirs.
            ++sequence;
            if (data.mesh == nullptr || i >= data.mesh->GetSubMeshCount())
                continue;
            MeshIntermediateRendererWithDistanceSortingOrder* renderer = AddMeshIntermediateRendererWithDistanceSortingOrder(
                matrix, data.mesh, sequence, bounds, data.materials[i], layer, false, false, static_cast<int32_t>(i), camera);
            if (renderer == nullptr)
                continue;
            if (data.propertyBlocks[i] != nullptr)
            {
                CanvasDrawingCopyBlock(*data.propertyBlocks[i], renderer->GetProperties());
                renderer->UsePropertiesAsCustomProperties();
            }
            renderer->SetSortingKey(sortingKey);
        }
    }
}

// Cached until m_BoundsDirty is set again. The boxes of meshes and child canvases are merged
// without a transform, which works because they share the root canvas's space.
const AABBMinMax& Canvas::GetCanvasBounds()
{
    if (!m_BoundsDirty)
        return m_Bounds;
    AABBMinMax bounds = AABBMinMax::Empty();
    for (auto& entry : GetMeshData())
    {
        Mesh* mesh = entry.second.mesh;
        if (mesh == nullptr)
            continue;
        const AABB& box = mesh->GetBounds();
        bounds.Encapsulate(box.GetMin());
        bounds.Encapsulate(box.GetMax());
    }
    for (Canvas* child : GetChildren())
    {
        const AABBMinMax& childBounds = child->GetCanvasBounds();
        // An empty box must not be merged, since its min and max are no real points and would
        // stretch the result.
        if (childBounds.IsEmpty())
            continue;
        bounds.Encapsulate(childBounds.min);
        bounds.Encapsulate(childBounds.max);
    }
    m_Bounds = bounds;
    m_BoundsDirty = false;
    return m_Bounds;
}
} // namespace UI
