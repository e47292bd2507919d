#pragma once
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class GenerateIDFunctor;
class Transform;
namespace Quarn
{
class Material;
}
using Quarn::Material;

// The base of every renderer component. It holds what all renderers share (the material list, the
// static-batching subset indices and root, lightmap indices, shadow and probe settings, the sorting
// layer and order packed into the sort key, a property block) and keeps the renderer's node in the
// render scene. Scene registration is deferred: state changes only queue the renderer in a
// process-wide pending list, and FlushPendingSceneUpdates, run before culling, joins or leaves the scene
// for each queued renderer. Main thread only.
class Renderer : public Component, public BaseRenderer
{
    QUARN_DECLARE_OBJECT_CLASS(Renderer, Component)
    DECLARE_TRANSFER_PASSES(override)
    Renderer(uint8_t rendererType, MemoryLabel label, ObjectCreationMode mode);
    ~Renderer() override;

    // Message handlers, the scene flush, the bounds access and the animation bindings.
    static void InitializeClass();
    // Makes the hidden identity transform.
    static void PostInitializeClass();
    static void CleanupClass();
    // The hidden transform at the identity that statically batched renderers without a root draw
    // at; null before the class start-up has made it, after clean-up, or once it was destroyed.
    static Transform* GetIdentityTransform();

    // Object and component operations.
    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void ApplyMessageMask(uint32_t mask) override;
    void Deactivate(int32_t reason) override;

    // The render-side operations a renderer answers for itself.
    void BecameVisible() override;
    void BecameInvisible() override;
    uint32_t GetLayer() const override;
    void UpdateTransformInfo() override;
    int32_t GetMaterialCount() const override { return static_cast<int32_t>(m_Materials.size()); }
    int32_t GetMaterial(int32_t index) const override { return m_Materials[static_cast<size_t>(index)].GetInstanceID(); }
    int32_t GetSubsetIndex(int32_t materialIndex) const override;
    void SetSceneHandle(SceneHandle handle) override { m_SceneHandle = handle; }
    Component* GetOwnerComponent() override { return this; }

    // The renderer's own operations.
    virtual void UpdateLocalAABB() {}
    virtual void SetSubsetIndex(int32_t materialIndex, int32_t subsetIndex);
    virtual void UpdateSceneRegistration();
    virtual void JoinRenderScene();
    virtual void LeaveRenderScene();

    // Enabling and visibility.
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetOwnerVisible() const { return m_OwnerVisible; }
    void SetOwnerVisible(bool visible);
    // Enabled, owner-visible, attached and active in the hierarchy.
    bool ShouldRender() const;
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    bool IsPendingSceneUpdate() const { return m_PendingLinked; }

    // Materials and subsets.
    void SetMaterialCount(int32_t count);
    // The caller guarantees index < material count.
    void SetMaterial(int32_t index, int32_t materialInstanceID);
    // The material at the index made this renderer's own (a copy the first time); stored back at the
    // index, the list grown when needed.
    Material* GetInstantiatedMaterial(int32_t index);
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void ResizeSubsetIndices();
    void ClearSubsetIndices();
    int32_t GetStaticBatchRoot() const { return m_StaticBatchRoot.GetInstanceID(); }
    void SetStaticBatchRoot(int32_t transformInstanceID) { m_StaticBatchRoot.SetInstanceID(transformInstanceID); }

    void SetLightmapST(const Vector4f& scaleOffset) { m_LightmapST = scaleOffset; }
    void SetRealtimeLightmapST(const Vector4f& scaleOffset) { m_RealtimeLightmapST = scaleOffset; }

    // Shadows: the casting mode is stored as given.
    void SetCastShadows(uint8_t mode) { m_CastShadows = mode; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }

    // Sorting.
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int32_t id);
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingLayerValue() const { return m_SortingLayer; }

    // The property block: SetPropertyBlock copies the block's properties into the renderer's own.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();
    MaterialPropertyBlock& GetOrCreatePropertyBlock();

    // Marks the bounds stale and queues the scene node's bounds once.
    void MarkBoundsDirty();
    void MarkTransformDirty() { m_TransformDirty = 1; }
    const AABB& GetLocalAABB() const { return m_TransformInfo.localAABB; }

    // Empties the pending list, applying each renderer's registration.
    static void FlushPendingSceneUpdates();

    // Message handlers.
    void OnTransformChanged();
    void OnLayersChanged();

protected:
    void SetSubsetIndicesRaw(const dynamic_array<uint32_t>& indices) { m_SubsetIndices = indices; }

private:
    // The transform whose world matrix the renderer draws at: for a statically batched renderer its
    // root, else the hidden identity transform; otherwise the game object's. Null when none exists.
    Transform* GetRenderTransform() const;
    void RefreshSceneNode();
    void LinkPending();
    void UnlinkPending();
    void RepackSortingKey() { m_SortingKey = PackSortingKey(m_SortingLayer, m_SortingOrder); }
    void RecomputeSortingLayerValue();

    SceneHandle m_SceneHandle;
    dynamic_array<PPtr<Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    // The pending-registration list: intrusive, process-wide.
    Renderer* m_PendingPrevious;
    Renderer* m_PendingNext;
    bool m_PendingLinked;
    bool m_Enabled;
    bool m_OwnerVisible;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayer;
};

// The unused-asset walk's marking of a renderer's materials: each entry of its material list in
// order, then its probe anchor.
void MarkRendererMaterials(const Renderer& renderer, GenerateIDFunctor& functor);
