/*
 * Stores what a UI element draws and carries changes into the flat element list of the canvas
 * above it. Setters and message handlers update members, set dirty bits and enter the renderer in
 * its canvas's pending set; ApplyPendingRenderers later copies the marked fields into the list. A
 * renderer has two slots, one for itself and one for a mask end, and both are served from the same
 * bits. Changes of parent, sibling order or mask state also mark a canvas hierarchy-dirty, so that
 * a rebuild registers slots anew. Entries borrow the vertex array, so freeing or moving it must
 * update them at once.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIVertex.h"

QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(UI, CanvasRenderer, kConcreteClass, .initialize = &UI::CanvasRenderer::InitializeClass);

namespace UI
{
namespace
{
constexpr uint32_t kCanvasRendererHideFlags = 61;

void CanvasRendererTransformChangedHandler(Object* receiver, int32_t, MessagePayload& data)
{
    // The cast relies on InitializeClass registering this handler for this class's ID. The
    // payload's integer is the mask of kChange bits.
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.intValue);
}

void CanvasRendererGroupChangedHandler(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

void CanvasRendererFreeVertices(dynamic_array<UIVertex>& vertices)
{
    // Swapping with an empty array hands the old storage to the local, which frees it on return.
    // Entries that still point at it must be updated by the caller.
    dynamic_array<UIVertex> empty(kMemGeometry);
    vertices.swap(empty);
}

void CanvasRendererDestroyMaterial(int32_t& instanceID)
{
    if (instanceID != 0)
    {
        if (Object* object = InstanceIDMapFind(instanceID))
            DestroyObjectNow(object);
    }
    // Zeroed even when the object was already gone, so a second call does nothing.
    instanceID = 0;
}
} // namespace

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Vertices(kMemGeometry) {}

CanvasRenderer::~CanvasRenderer()
{
    // Normally released before destruction; a renderer that never was keeps no slot in a live list.
    if (m_ElementSlot.renderData != nullptr)
        m_ElementSlot.renderData->ReleaseSlot(m_ElementSlot);
    // Checked apart from the element slot, since either slot can be registered without the other.
    // The canvas's list holds the address of a member of this object, which must not outlive it.
    if (m_MaskEndSlot.renderData != nullptr)
        m_MaskEndSlot.renderData->ReleaseSlot(m_MaskEndSlot);
}

void CanvasRenderer::InitializeClass()
{
    RegisterClassMessageHandler(kClassID, EngineMessages::OnTransformChanged, &CanvasRendererTransformChangedHandler, kMessageParameterInt);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnCanvasGroupChanged, &CanvasRendererGroupChangedHandler, 0);
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    // Nothing of the renderer's own is transferred: a loaded renderer has default colour, no
    // vertices and no material until the setters run.
    Super::Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(CanvasRenderer)

Canvas* CanvasRenderer::GetCanvas() const
{
    // The canvas may have gone without telling its renderers; only a live one counts.
    if (m_Canvas == nullptr || InstanceIDMapFind(m_CanvasID) != m_Canvas)
        return nullptr;
    // Until the lookup by ID has returned the same address, m_Canvas is only compared and not
    // dereferenced.
    return m_Canvas;
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    m_Canvas = canvas;
    // The ID is kept beside the pointer because GetCanvas needs both to tell whether the canvas
    // still exists.
    m_CanvasID = canvas != nullptr ? canvas->GetInstanceID() : 0;
}

Canvas* CanvasRenderer::FindCanvas()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Canvas*>(FindComponentInAncestorsExact(*gameObject, ClassIDs::Canvas));
}

void CanvasRenderer::MarkHierarchyDirtyUpwards(Canvas* canvas)
{
    // A null canvas marks nothing. With an empty child canvas below a parent holding 4 elements,
    // both are marked and the grandparent is not: the stop comes after marking the first canvas
    // with a filled list.
    for (Canvas* current = canvas; current != nullptr; current = current->GetParentCanvas())
    {
        current->GetRenderData().hierarchyDirty = true;
        if (!current->GetRenderData().elements.empty())
            break;
    }
}

void CanvasRenderer::MarkPending(uint16_t bits)
{
    // The bits are recorded even without a canvas or manager, so they are still there once the
    // renderer gets registered. Only entering the pending set needs both.
    m_DirtyBits |= bits;
    Canvas* canvas = GetCanvas();
    CanvasManager* manager = GetCanvasManagerPtr();
    if (canvas != nullptr && manager != nullptr)
        manager->AddPendingRenderer(canvas, this);
}

void CanvasRenderer::LeavePendingSet()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    // Uses the stored pointer and not GetCanvas, so the set is still named when the canvas itself
    // has gone. Call this before SetCanvas replaces the pointer.
    if (manager != nullptr && m_Canvas != nullptr)
        manager->RemovePendingRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (color.r != m_Color.r || color.g != m_Color.g || color.b != m_Color.b || color.a != m_Color.a)
        m_Color = color;
    MarkPending(kDirtyColor);
}

void CanvasRenderer::SetVertices(const UIVertex* vertices, int32_t count)
{
    // A null array or a negative count is treated as a request for no vertices.
    if (vertices == nullptr || count < 0)
        count = 0;
    // Remembered to detect below whether the storage was freed or moved.
    const UIVertex* before = m_Vertices.data();
    // With an unchanged count the array is overwritten in place, and the pointers held by the
    // elements stay valid.
    if (count != m_VertexCount)
    {
        if (count == 0)
            CanvasRendererFreeVertices(m_Vertices);
        else
            m_Vertices.resize_uninitialized(static_cast<size_t>(count));
        m_VertexCount = count;
    }
    if (count != 0)
        std::memcpy(m_Vertices.data(), vertices, sizeof(UIVertex) * static_cast<size_t>(count));
    // The elements point into this array. While the bits wait (inactive game object) they must not be
    // left pointing at storage that was just freed or moved.
    if (m_Vertices.data() != before)
    {
        for (CanvasElementSlot* slot : {&m_ElementSlot, &m_MaskEndSlot})
        {
            if (slot->renderData == nullptr)
                continue;
            CanvasRenderElement& element = slot->renderData->elements[static_cast<size_t>(slot->elementIndex)];
            element.vertices = m_VertexCount != 0 ? m_Vertices.data() : nullptr;
            element.vertexCount = m_VertexCount;
        }
    }
    MarkPending(kDirtyVertices | kDirtyBounds | kDirtyRectangle);
}

void CanvasRenderer::SetMaterial(int32_t material, int32_t texture)
{
    const bool materialChanged = material != m_Material;
    const bool textureChanged = texture != m_Texture;
    // Must be stored before the stencil copies are made, since CreateStencilMaterials looks its
    // source up through m_Material.
    m_Material = material;
    m_Texture = texture;
    if (materialChanged)
    {
        // The old copies go first: creating new ones overwrites the two IDs, and nothing else here
        // would destroy the old materials.
        DestroyStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
    }
    if (materialChanged || textureChanged)
        MarkPending(kDirtyMaterial);
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == m_IsMask)
        return;
    m_IsMask = isMask;
    if (isMask)
        CreateStencilMaterials();
    else
        DestroyStencilMaterials();
    // Mask end entries are placed only by a hierarchy rebuild. The element's kind is not marked
    // here; it is refreshed when the rebuild registers the slot and marks every field.
    if (Canvas* canvas = GetCanvas())
        canvas->GetRenderData().hierarchyDirty = true;
    MarkPending(kDirtyMaterial);
}

void CanvasRenderer::Clear()
{
    CanvasRendererFreeVertices(m_Vertices);
    m_VertexCount = 0;
    // The vertices were just freed, so both entries drop their pointers now and do not wait for
    // the pending bits.
    for (CanvasElementSlot* slot : {&m_ElementSlot, &m_MaskEndSlot})
    {
        if (slot->renderData == nullptr)
            continue;
        CanvasRenderElement& element = slot->renderData->elements[static_cast<size_t>(slot->elementIndex)];
        element.vertices = nullptr;
        element.vertexCount = 0;
    }
    if (m_Color.r != 1.0f || m_Color.g != 1.0f || m_Color.b != 1.0f || m_Color.a != 1.0f)
        m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_Material != 0)
    {
        m_Material = 0;
        DestroyStencilMaterials();
    }
    m_Texture = 0;
    // Force lets the cleared state reach the elements even while the game object is inactive. The
    // mask flag and the slots are left as they were.
    MarkPending(kDirtyForce | kDirtyColor | kDirtyVertices | kDirtyMaterial | kDirtyBounds | kDirtyRectangle);
}

void CanvasRenderer::CreateStencilMaterials()
{
    // Expects no copies to exist, because the IDs are overwritten at the end. When the ID is 0 or
    // names no material, both IDs stay 0 and the mask's elements get material 0.
    auto* source = dynamic_cast<Material*>(InstanceIDMapFind(m_Material));
    if (source == nullptr)
        return;
    static const int32_t stencilID = PropertyIDForName("_Stencil");
    static const int32_t stencilOpID = PropertyIDForName("_StencilOp");
    static const int32_t readMaskID = PropertyIDForName("_StencilReadMask");
    static const int32_t writeMaskID = PropertyIDForName("_StencilWriteMask");
    static const int32_t colorMaskID = PropertyIDForName("_ColorMask");

    Material* push = Material::NewCopy(*source, kCanvasRendererHideFlags);
    Material* pop = Material::NewCopy(*source, kCanvasRendererHideFlags);
    // The copies are kept as a pair or not at all; a single one is destroyed so that no material
    // is left without an ID stored here.
    if (push == nullptr || pop == nullptr)
    {
        if (push != nullptr)
            DestroyObjectNow(push);
        if (pop != nullptr)
            DestroyObjectNow(pop);
        return;
    }
    const bool hasStencil = source->HasProperty(stencilID);
    const float s = hasStencil ? source->GetFloat(stencilID) : 0.0f;
    const int32_t t = static_cast<int32_t>(s);
    // Adds the lowest clear bit to the source's reference, and the write mask becomes t + 1. For t
    // = 0 the reference is 1 and the write mask 1; for t = 1 they are 3 and 2; for t = 3 they are
    // 7 and 4. So with references of this form each nesting level writes one bit of its own.
    const float reference = static_cast<float>(t | (t + 1));
    const float writeMask = static_cast<float>(t + 1);

    if (source->HasProperty(stencilOpID))
        push->SetFloat(stencilOpID, 2.0f);
    // The push copy reads with the source's own reference, that is the bits of the enclosing
    // levels: for t = 1 it reads bit 1 and writes bit 2.
    if (hasStencil && source->HasProperty(readMaskID))
        push->SetFloat(readMaskID, s);
    if (hasStencil && source->HasProperty(writeMaskID))
        push->SetFloat(writeMaskID, writeMask);
    if (hasStencil)
        push->SetFloat(stencilID, reference);

    pop->SetFloat(stencilOpID, 1.0f);
    pop->SetFloat(colorMaskID, 0.0f);
    // The pop copy reads with the full new reference, so the bit this mask added is compared as
    // well: for t = 1 the read mask is 3, against 1 in the push copy.
    if (hasStencil && source->HasProperty(readMaskID))
        pop->SetFloat(readMaskID, reference);
    if (hasStencil && source->HasProperty(writeMaskID))
        pop->SetFloat(writeMaskID, writeMask);
    if (hasStencil)
        pop->SetFloat(stencilID, reference);

    m_StencilPushMaterial = push->GetInstanceID();
    m_StencilPopMaterial = pop->GetInstanceID();
}

void CanvasRenderer::DestroyStencilMaterials()
{
    CanvasRendererDestroyMaterial(m_StencilPushMaterial);
    CanvasRendererDestroyMaterial(m_StencilPopMaterial);
}

void CanvasRenderer::OnTransformChanged(int32_t mask)
{
    // Taken before the parent handling below can change m_Canvas, so it still names the list the
    // renderer is registered in.
    CanvasRenderData* current = m_ElementSlot.renderData != nullptr ? m_ElementSlot.renderData : m_MaskEndSlot.renderData;
    if ((mask & kChangeParent) != 0)
    {
        // Has to come before SetCanvas, while m_Canvas still names the old canvas's set.
        LeavePendingSet();
        Canvas* found = FindCanvas();
        SetCanvas(found);
        if (found != nullptr)
            MarkHierarchyDirtyUpwards(found);
        // The old list still holds this renderer's entries after a move to another canvas, so it
        // needs a rebuild too.
        if (current != nullptr && (found == nullptr || current != &found->GetRenderData()))
            current->hierarchyDirty = true;
    }
    if ((mask & kChangeSiblingOrder) != 0 && current != nullptr)
        current->hierarchyDirty = true;
    if ((mask & kChangeTRS) != 0)
    {
        Canvas* canvas = GetCanvas();
        // On such a canvas a move alone can change what PixelAdjustRect returns, so the game
        // object is told about its dimensions although no size was set.
        if (canvas != nullptr && canvas->GetRenderMode() != kCanvasWorldSpace && canvas->GetPixelPerfect() && GetGameObjectPtr() != nullptr)
        {
            MessagePayload payload;
            SendMessageToGameObject(EngineMessages::OnRectTransformDimensionsChange, payload);
        }
    }
    // If the list is due for a rebuild, registration will mark every field anyway, so pending bits
    // are needed only when it is not.
    if (current == nullptr || !current->hierarchyDirty)
        MarkPending(kDirtyOrder | kDirtyGroupAlpha | kDirtyKind | kDirtyMatrix | kDirtyRectangle);
}

void CanvasRenderer::OnCanvasGroupChanged() { MarkPending(kDirtyGroupAlpha); }

void CanvasRenderer::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    GameObject* gameObject = GetGameObjectPtr();
    // A renderer that is inactive or already registered does not search for a canvas here. When
    // the search finds none, both calls below accept null.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || m_ElementSlot.IsRegistered() || (loadMode & 1) != 0)
        return;
    Canvas* canvas = FindCanvas();
    SetCanvas(canvas);
    MarkHierarchyDirtyUpwards(canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The rebuild registers the slot again and thereby copies every field afresh.
    if (m_ElementSlot.renderData != nullptr)
        m_ElementSlot.renderData->hierarchyDirty = true;
}

void CanvasRenderer::ReleaseBeforeDestroy()
{
    if (m_ElementSlot.renderData != nullptr)
        m_ElementSlot.renderData->ReleaseSlot(m_ElementSlot);
    if (m_MaskEndSlot.renderData != nullptr)
        m_MaskEndSlot.renderData->ReleaseSlot(m_MaskEndSlot);
    // Follows the slot releases, so it finds no entries to update. It does mark the renderer
    // pending again, which is why LeavePendingSet must come after it; otherwise the set would keep
    // a pointer to a destroyed object.
    Clear();
    DestroyStencilMaterials();
    LeavePendingSet();
    Super::ReleaseBeforeDestroy();
}

void CanvasRenderer::RegisterWithCanvas(Canvas& canvas, CanvasElementSlot& slot)
{
    Canvas* found = FindCanvas();
    if (found != m_Canvas)
    {
        LeavePendingSet();
        SetCanvas(found);
    }
    // The slot stays unregistered when the nearest canvas is a different one, for instance a
    // nested canvas.
    if (found != &canvas)
        return;
    CanvasRenderData& data = canvas.GetRenderData();
    slot.renderData = &data;
    // Both indices are read before the appends, so they equal the positions of the new entries:
    // with 5 elements in the list, the new index is 5.
    slot.elementIndex = static_cast<int32_t>(data.elements.size());
    slot.slotIndex = static_cast<int32_t>(data.slots.size());
    data.elements.emplace_back();
    data.slots.push_back(&slot);
    data.SetDirty();
    // The new entry holds only defaults, so every field has to be copied. Force is not part of
    // kDirtyAll, so an inactive game object still waits.
    MarkPending(kDirtyAll);
}

void CanvasRenderer::ApplyDirtyBits()
{
    // Bits that cannot be applied yet are kept and go through with a later call, together with any
    // added since.
    if (m_DirtyBits == 0 || (!m_ElementSlot.IsRegistered() && !m_MaskEndSlot.IsRegistered()))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if (!active && (m_DirtyBits & kDirtyForce) == 0)
        return;
    if (m_ElementSlot.IsRegistered())
        ApplyToSlot(m_ElementSlot, false, m_DirtyBits);
    if (m_MaskEndSlot.IsRegistered())
        ApplyToSlot(m_MaskEndSlot, true, m_DirtyBits);
    m_DirtyBits = 0;
}

void CanvasRenderer::ApplyToSlot(CanvasElementSlot& slot, bool isMaskEnd, uint16_t bits)
{
    // The order of the steps matters: the rectangle is computed from the bounds and matrix stored
    // just before, and the material is chosen by the kind. Each step reads the element, so a field
    // whose bit is not set keeps its earlier value.
    CanvasRenderElement& element = slot.renderData->elements[static_cast<size_t>(slot.elementIndex)];
    if ((bits & kDirtyOrder) != 0)
        element.orderKey = isMaskEnd ? m_ElementSlot.elementIndex : slot.elementIndex;
    if ((bits & kDirtyMatrix) != 0)
    {
        Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr;
        const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        MultiplyMatrices(slot.renderData->rootMatrix, localToWorld, element.matrix);
    }
    if ((bits & kDirtyVertices) != 0)
    {
        element.vertices = m_VertexCount != 0 ? m_Vertices.data() : nullptr;
        element.vertexCount = m_VertexCount;
    }
    if ((bits & kDirtyBounds) != 0)
    {
        // Without vertices the bounds stay empty, for which the rectangle is zero.
        AABBMinMax bounds = AABBMinMax::Empty();
        for (int32_t i = 0; i < m_VertexCount; ++i)
            bounds.Encapsulate(m_Vertices[static_cast<size_t>(i)].position);
        element.localBounds = bounds;
    }
    if ((bits & kDirtyRectangle) != 0)
        element.canvasRect = ComputeCanvasRectangle(element.localBounds, element.matrix);
    if ((bits & kDirtyKind) != 0)
        element.kind = isMaskEnd ? kCanvasElementMaskEnd : (m_IsMask ? kCanvasElementMask : kCanvasElementNormal);
    if ((bits & kDirtyColor) != 0)
        element.color = m_Color;
    if ((bits & kDirtyGroupAlpha) != 0)
    {
        Canvas* canvas = GetCanvas();
        GameObject* gameObject = GetGameObjectPtr();
        element.groupAlpha = gameObject != nullptr ? ComputeGroupAlpha(*gameObject, canvas != nullptr ? canvas->GetGameObjectPtr() : nullptr) : 1.0f;
    }
    if ((bits & kDirtyMaterial) != 0)
    {
        // Read from the element and not from m_IsMask, so that the material always matches the
        // kind stored in the entry.
        const int32_t kind = element.kind;
        element.material = kind == kCanvasElementMaskEnd ? m_StencilPopMaterial : (kind == kCanvasElementMask ? m_StencilPushMaterial : m_Material);
        element.texture = m_Texture;
    }
    // Only the batches are outdated; the entry keeps its place in the list, so no hierarchy
    // rebuild is asked for.
    slot.renderData->batchesDirty = true;
}

void CanvasManager::ApplyPendingRenderers(Canvas& canvas)
{
    std::set<CanvasRenderer*>* pending = GetPendingRenderers(&canvas);
    if (pending == nullptr)
        return;
    // Applying changes nothing in the set; it is emptied afterwards.
    for (CanvasRenderer* renderer : *pending)
        renderer->ApplyDirtyBits();
    // Renderers that kept their bits leave the set too, and enter it again with their next
    // MarkPending.
    DropPendingRenderers(&canvas);
}
} // namespace UI
