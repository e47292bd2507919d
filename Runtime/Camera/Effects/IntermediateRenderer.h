#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Mesh/MeshListenerList.h"

class Camera;
class Mesh;
class MaterialPropertyBlock;

// A renderer that lives for one frame or one camera render: a mesh, a matrix, a material and a few
// options submitted by code that has no scene object to draw with. Culling and the render loops treat
// it like a scene renderer. Its transform is classified once at submission and never refreshed. The
// collection it is listed in owns it and ends it with Destroy, which returns its memory to its pool.
// Main thread only.
class IntermediateRenderer : public BaseRenderer
{
public:
    static constexpr uint8_t kIntermediateRendererType = 10;

    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Stores the material's instance ID, the layer (anything outside 0..31 becomes 0), the shadow
    // switches, the matrix, its scale class and the world bounds, and marks the renderer visible.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material, int32_t layer, bool castShadows,
                    bool receiveShadows);
    // Runs the destructor and gives the memory back to where it came from.
    virtual void Destroy() = 0;

    uint32_t GetLayer() const override { return static_cast<uint32_t>(m_Layer); }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override {}

    virtual uint32_t GetLayerMask() const { return 1u << m_Layer; }
    virtual Mesh* GetMesh() const { return nullptr; }
    // The mesh is being destroyed; the renderer stays, drawing nothing.
    virtual void OnMeshDestroyed() = 0;
    // The mesh's data changed.
    virtual void OnMeshChanged() {}

    // The renderer's own property block, made on first use; a submitter that copies values into it
    // makes it the renderer's custom properties.
    MaterialPropertyBlock& GetProperties();
    void UsePropertiesAsCustomProperties();
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }

protected:
    // The link through which a mesh lists the intermediate renderers that use it.
    class MeshUserLink : public MeshListener
    {
    public:
        explicit MeshUserLink(IntermediateRenderer& owner) : m_Owner(owner) {}
        void OnMeshBoundsChanged() override { m_Owner.OnMeshChanged(); }
        void OnMeshDestroyed() override { m_Owner.OnMeshDestroyed(); }

    private:
        IntermediateRenderer& m_Owner;
    };

    MeshUserLink m_MeshUserLink;
    int32_t m_Material;
    MaterialPropertyBlock* m_Properties;
    int32_t m_Layer;
};

// An intermediate renderer that draws one sub-mesh of a mesh.
class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override;

    // Links the renderer to the mesh (when there is one) and keeps the sub-mesh index, replaced by 0
    // when the mesh has no such sub-mesh; then initialises the rest.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t material, int32_t layer, bool castShadows,
                    bool receiveShadows, int32_t subMeshIndex);
    void Destroy() override;

    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels) override;
    int32_t GetSubsetIndex(int32_t) const override { return m_SubMeshIndex; }
    Mesh* GetMesh() const override { return m_Mesh; }
    void OnMeshDestroyed() override { m_Mesh = nullptr; }

protected:
    Mesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
};

// A mesh intermediate renderer with the order the render loops sort it by among equal distances.
class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    explicit MeshIntermediateRendererWithDistanceSortingOrder(uint16_t order = 0) : m_DistanceSortingOrder(order) {}
    void Destroy() override;
    uint16_t GetDistanceSortingOrder() const override { return m_DistanceSortingOrder; }

private:
    uint16_t m_DistanceSortingOrder;
};

// Submits a mesh for one camera's render (camera given) or for every camera of the frame (null): the
// renderer comes from its pool, initialised and visible, and is listed in the camera's or the render
// scene's intermediate renderers, which own it. Null when there is no render scene to list it in.
MeshIntermediateRendererWithDistanceSortingOrder* AddMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, uint16_t distanceSortingOrder, const AABB& localBounds, int32_t material, int32_t layer,
    bool castShadows, bool receiveShadows, int32_t subMeshIndex, Camera* camera);

// The batched drawing of intermediate renderers is the renderer area's (the mesh renderers' batch
// drawing); it installs it when its classes initialise, before anything can be drawn.
using IntermediateBatchDrawFunction = void (*)(const BatchedDraw* draws, size_t count, const ChannelAssigns& channels);
void SetIntermediateBatchDrawer(IntermediateBatchDrawFunction draw);
IntermediateBatchDrawFunction GetIntermediateBatchDrawer();
