#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/PPtr.h"

class ChannelAssigns;
class Component;
class MaterialPropertyBlock;
struct BatchedDraw;
struct BatchedDrawList;
class Transform;

using SceneHandle = int32_t;

// Whether a stored lightmap index names a lightmap: 0xFFFF means none, and 0xFFFE and above are
// never a lightmap either.
inline bool IsLightmappedIndex(uint16_t index) { return index < 0xFFFE; }
constexpr SceneHandle kInvalidSceneHandle = -1;

// What culling copies out of a renderer for each visible node.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB = AABBZero;
    AABB localAABB = AABBZero;
    // The transform-type bits of the world matrix (bit 2: negative scale).
    int32_t transformType = 0;
};

// The render-side view of anything the culling and the render loops can draw: the scene renderers
// (components) and the one-frame intermediate renderers. It holds what the loops read without asking
// the component side, and the operations that differ per kind of renderer. Main thread, except that
// culling jobs read the transform record while the main thread waits for them.
class BaseRenderer
{
public:
    // The lightmap index that means "no lightmap".
    static constexpr uint16_t kNoLightmap = 0xFFFF;
    // Sorting layer value 0 and order 0.
    static constexpr uint32_t kDefaultSortingKey = 0x80008000u;

    explicit BaseRenderer(uint8_t rendererType);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one subset with the current pass.
    virtual void Render(int32_t subsetIndex, const ChannelAssigns& channels) = 0;
    virtual bool CanBatch() const { return false; }
    // Draws several draws that share a material at once.
    virtual void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels) {}
    virtual void BecameVisible() { m_IsVisible = 1; }
    virtual void BecameInvisible() { m_IsVisible = 0; }
    virtual uint32_t GetLayer() const = 0;
    // Subtracted from the camera distance when the loops sort.
    virtual float GetSortDistanceBias() const { return 0.0f; }
    virtual int32_t GetMaterialCount() const = 0;
    // The instance ID of the material at the index.
    virtual int32_t GetMaterial(int32_t index) const = 0;
    virtual int32_t GetSubsetIndex(int32_t materialIndex) const { return materialIndex; }
    virtual int32_t GetStaticBatchIndex() const { return 0; }
    // A mesh-derived grouping value for drawing shadow casters.
    virtual uint32_t GetMeshSortKey() const { return 0; }
    virtual uint16_t GetDistanceSortingOrder() const { return 0; }
    // Refreshes the transform record from the renderer's own state; the dirty flags are the caller's.
    virtual void UpdateTransformInfo() = 0;
    // The render scene moved the renderer's node to another slot. Renderers outside the scene ignore it.
    virtual void SetSceneHandle(SceneHandle handle) {}
    // The component whose game object receives the renderer's messages ("OnWillRenderObject"); null
    // for renderers that are not components.
    virtual Component* GetOwnerComponent() { return nullptr; }

    // Refreshes the transform record when either dirty flag is set, and clears both.
    void RefreshTransformInfo();
    // The world bounds, after refreshing the transform record when either dirty flag is set.
    void ComputeWorldBounds(AABB& out);
    // Kind 0 the baked index, 1 the real-time one; "no lightmap" reads as -1.
    int32_t GetLightmapIndex(int kind) const;

    const Vector4f& GetLightmapST() const { return m_LightmapST; }
    const Vector4f& GetRealtimeLightmapST() const { return m_RealtimeLightmapST; }
    uint16_t GetLightmapIndexRaw(int kind) const { return kind == 0 ? m_LightmapIndex : m_RealtimeLightmapIndex; }
    uint8_t GetRendererType() const { return m_RendererType; }
    uint8_t GetCastShadows() const { return m_CastShadows; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    bool IsVisible() const { return m_IsVisible != 0; }
    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    bool IsBoundsDirty() const { return m_BoundsDirty != 0; }
    const RendererTransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    int32_t GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    int32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    // The last tetrahedron the renderer's probe lookup ended in; for probe usage 2 the probe index.
    int32_t GetLightProbeHint() const { return m_LightProbeHint; }
    void SetLightProbeHint(int32_t hint) { m_LightProbeHint = hint; }
    // The transform whose position probe lighting is taken at (0: the bounds centre).
    int32_t GetProbeAnchor() const { return m_ProbeAnchor.GetInstanceID(); }
    void SetProbeAnchor(int32_t transformInstanceID) { m_ProbeAnchor.SetInstanceID(transformInstanceID); }

    // Lightmaps: -1 and 0 to 65534 are stored (-1 as "none"); anything else is reported and stored as none.
    void SetLightmapIndex(int32_t value, int kind);

    // Packs a sorting layer value and order so that unsigned comparison orders by layer, then order.
    static uint32_t PackSortingKey(int16_t layerValue, int16_t order);

protected:
    Vector4f m_LightmapST;
    Vector4f m_RealtimeLightmapST;
    uint16_t m_LightmapIndex;
    uint16_t m_RealtimeLightmapIndex;
    uint8_t m_RendererType;
    uint8_t m_CastShadows;
    uint8_t m_ReceiveShadows;
    uint8_t m_IsVisible;
    int32_t m_ReflectionProbeUsage;
    uint8_t m_TransformDirty;
    uint8_t m_BoundsDirty;
    RendererTransformInfo m_TransformInfo;
    // Owned: one reference held.
    MaterialPropertyBlock* m_CustomProperties;
    uint32_t m_SortingKey;
    int32_t m_LightProbeUsage;
    int32_t m_LightProbeHint;
    PPtr<Transform> m_ProbeAnchor;
};
