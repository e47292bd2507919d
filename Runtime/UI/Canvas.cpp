/*
 * Fits a root canvas to the screen or to its camera and ties nested canvases to it. Nested
 * canvases read render mode, camera and scale from the root, which they reach through
 * m_ParentCanvas. While enabled, a canvas belongs either to the manager's list (roots and those
 * that override sorting) or to its parent's m_Children, and Reparent moves it between them when
 * the hierarchy changes. Changes mostly just set dirty flags, which UpdateCanvas later turns into
 * a rebuilt hierarchy and new batches.
 */
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(UI, Canvas, kConcreteClass, .initialize = &UI::Canvas::InitializeClass,
                                        .cleanup = &UI::Canvas::CleanupClass);

namespace UI
{
namespace
{
// Type-tree meta flags of the stored fields.
constexpr uint32_t kCanvasHiddenInEditorFlag = 0x800;
constexpr uint32_t kCanvasDebugOnlyFlag = 1;
// Keeps the scale above zero, because Refit divides the pixel size by it.
constexpr float kCanvasMinimumScale = 0.0001f;
constexpr float kCanvasConsistencyMinimumScale = 0.001f;

Transform* CanvasTransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

RectTransform* CanvasRectTransformOf(const Component& component)
{
    return AsRectTransform(CanvasTransformOf(component));
}

void CanvasSendToHierarchy(const Component& component, const MessageDefinition& message)
{
    if (Transform* transform = CanvasTransformOf(component))
    {
        MessagePayload none;
        transform->SendMessageToHierarchy(message, none);
    }
}
} // namespace

Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Canvas::~Canvas() = default;

// The names and the order of the fields define the stored form, so a change here affects existing
// data. Neither the scale factor nor m_SortingLayerValue is stored; PostLoad derives the latter
// from the layer ID.
template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", kCanvasHiddenInEditorFlag);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kCanvasDebugOnlyFlag);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kCanvasDebugOnlyFlag);
}
IMPLEMENT_TRANSFER_PASSES(Canvas)

// ---- Derived values ----

Canvas* Canvas::GetRootCanvas()
{
    // A canvas without a parent is its own root, so the result is never null.
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetRootCanvas() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

Canvas* Canvas::GetSortingCanvas()
{
    // Stops at the nearest canvas that overrides sorting, starting with this one, or else at the
    // root.
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

Camera* Canvas::GetCamera() const
{
    // The reference is resolved on each call, and the cast gives null when the ID leads to no
    // object or to one that is not a camera.
    return dynamic_cast<Camera*>(ResolvePPtr(GetRootCanvas()->m_Camera.GetInstanceID()));
}

int32_t Canvas::GetCameraInstanceID() const { return GetRootCanvas()->m_Camera.GetInstanceID(); }

void Canvas::SetCamera(Camera* camera)
{
    GetRootCanvas()->m_Camera = PPtr<Camera>(camera != nullptr ? camera->GetInstanceID() : 0);
}

int32_t Canvas::GetRenderMode() const
{
    // Answers the effective mode: camera mode without a camera falls back to overlay.
    // GetPixelRect, Refit and PlaceBeforeCamera rely on this when they use GetCamera() without a
    // null test after seeing camera mode.
    const Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == kCanvasScreenSpaceCamera && root->GetCamera() == nullptr)
        return kCanvasScreenSpaceOverlay;
    return root->m_RenderMode;
}

void Canvas::SetRenderMode(int32_t mode)
{
    Canvas* root = GetRootCanvas();
    if (root->m_RenderMode == mode)
        return;
    root->m_RenderMode = mode;
    root->Refit(true);
}

Rectf Canvas::GetPixelRect() const
{
    if (GetRenderMode() == kCanvasScreenSpaceCamera)
        return GetCamera()->GetPixelRect();
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return Rectf(0.0f, 0.0f, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
}

float Canvas::GetScaleFactor() const { return GetRootCanvas()->m_ScaleFactor; }

void Canvas::SetScaleFactor(float value)
{
    // std::max would return a NaN in the first argument unchanged, and the equality test below
    // would not stop it either. A value of 0, by contrast, is stored as 0.0001.
    if (std::isnan(value))
        return;
    value = std::max(value, kCanvasMinimumScale);
    Canvas* root = GetRootCanvas();
    if (value == root->m_ScaleFactor)
        return;
    root->m_ScaleFactor = value;
    // The refit comes before the message, so that receivers already find the new size.
    root->Refit(true);
    root->SendDimensionsChange();
}

float Canvas::GetReferencePixelsPerUnit() const { return GetRootCanvas()->m_ReferencePixelsPerUnit; }

void Canvas::SetReferencePixelsPerUnit(float value)
{
    // Not a number would pass the clamp and spread into every size derived from it.
    if (std::isnan(value))
        return;
    value = std::max(value, kCanvasMinimumScale);
    Canvas* root = GetRootCanvas();
    if (value == root->m_ReferencePixelsPerUnit)
        return;
    root->m_ReferencePixelsPerUnit = value;
    root->SendDimensionsChange();
}

bool Canvas::GetPixelPerfect() const
{
    // The nearest canvas with its own override decides, otherwise the root. A value set on a
    // nested canvas without the override is therefore stored but has no effect here.
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

void Canvas::SetPixelPerfect(bool value)
{
    if (value == m_PixelPerfect)
        return;
    m_PixelPerfect = value;
    SendDimensionsChange();
}

void Canvas::SetPlaneDistance(float value)
{
    // A nested canvas just stores the value, since Refit and PlaceBeforeCamera do nothing for it.
    m_PlaneDistance = value;
    if (m_ParentCanvas != nullptr)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortRootList();
    m_RenderData.batchesDirty = true;
    m_RenderData.hierarchyDirty = true;
}

int32_t Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(this) : 0;
}

void Canvas::SetOverrideSorting(bool value)
{
    // A root is in the manager's list in either case, so there is nothing to switch. For a nested
    // canvas the flag decides which list holds it, and the code below moves it from one to the
    // other; the parent link stays as it is.
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    m_OverrideSorting = value;
    CanvasManager* manager = GetCanvasManagerPtr();
    std::vector<Canvas*>& siblings = m_ParentCanvas->m_Children;
    if (value)
    {
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
        siblings.push_back(this);
    }
    m_ParentCanvas->m_RenderData.hierarchyDirty = true;
}

void Canvas::SetSortingOrder(int32_t value)
{
    // Only 16 bits are kept, so 40000 is stored as -25536.
    m_SortingOrder = static_cast<int16_t>(value);
    if (GetRenderMode() != kCanvasScreenSpaceOverlay)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortRootList();
}

void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kCanvasScreenSpaceOverlay)
        return;
    const TagManager* tags = GetTagManager();
    // Without a tag manager, 0 is the only layer that counts as known. An unknown ID is replaced
    // by 0 and not rejected.
    const bool known = tags != nullptr ? tags->IsValidSortingLayerID(static_cast<uint32_t>(id)) : id == 0;
    if (!known)
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RecomputeSortingLayerValue();
}

std::string Canvas::GetSortingLayerName() const
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr)
        return m_SortingLayerID == 0 ? "Default" : "<unknown layer>";
    return tags->SortingLayerNameFromID(static_cast<uint32_t>(m_SortingLayerID));
}

void Canvas::SetSortingLayerName(const std::string& name)
{
    const TagManager* tags = GetTagManager();
    SetSortingLayerID(tags != nullptr && !name.empty() ? static_cast<int32_t>(tags->SortingLayerIDFromName(name)) : 0);
}

void Canvas::RecomputeSortingLayerValue()
{
    const TagManager* tags = GetTagManager();
    // The ID identifies a layer, while this value gives its place in the order; SortChildren
    // compares the value.
    m_SortingLayerValue =
        static_cast<int16_t>(tags != nullptr ? tags->SortingLayerValueFromID(static_cast<uint32_t>(m_SortingLayerID)) : 0);
}

float Canvas::ComputeCanvasAlpha()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return 1.0f;
    // The group walk is bounded by the parent canvas, whose own call covers what lies above. With
    // 0.5 from the groups here and 0.5 from the parent the result is 0.25. If a group ended the
    // walk, the parent's alpha is left out.
    GameObject* stop = m_ParentCanvas != nullptr ? m_ParentCanvas->GetGameObjectPtr() : nullptr;
    bool stoppedByGroup = false;
    const float groups = ComputeGroupAlpha(*gameObject, stop, &stoppedByGroup);
    if (stoppedByGroup || m_ParentCanvas == nullptr)
        return groups;
    return groups * m_ParentCanvas->ComputeCanvasAlpha();
}

void Canvas::SortChildren()
{
    // Layers play no part in overlay mode, where SetSortingLayerID ignores changes too.
    const bool compareLayers = GetRenderMode() != kCanvasScreenSpaceOverlay;
    std::stable_sort(m_Children.begin(), m_Children.end(), [compareLayers](const Canvas* a, const Canvas* b) {
        if (compareLayers && a->m_SortingLayerValue != b->m_SortingLayerValue)
            return a->m_SortingLayerValue < b->m_SortingLayerValue;
        if (a->m_SortingOrder != b->m_SortingOrder)
            return a->m_SortingOrder < b->m_SortingOrder;
        // A child without an element yet (-1) goes after those that have one.
        const bool unsetA = a->m_OrderInParent == -1.0f;
        const bool unsetB = b->m_OrderInParent == -1.0f;
        // When exactly one element is unset, a goes first if b is that one. Comparing the numbers
        // directly would put -1 before the others.
        if (unsetA != unsetB)
            return unsetB;
        return a->m_OrderInParent < b->m_OrderInParent;
    });
}

void Canvas::SetBoundsDirtyWithAncestors()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

// ---- Fitting and placement ----

void Canvas::Refit(bool placeBeforeCamera)
{
    // Only a root canvas drives its rect transform; nested canvases are laid out by their parents.
    if (m_ParentCanvas != nullptr || (m_RenderMode != kCanvasScreenSpaceOverlay && m_RenderMode != kCanvasScreenSpaceCamera))
        return;
    RectTransform* rect = CanvasRectTransformOf(*this);
    if (rect == nullptr)
        return;

    // With both anchors in one corner, the size delta set below is the full size of the rect and
    // does not depend on a parent.
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
    rect->SetPivot(Vector2f(0.5f, 0.5f));

    const float s = m_ScaleFactor;
    // The test above used the stored mode, this is the effective one: a canvas in camera mode that
    // has no camera is laid out as an overlay.
    const int32_t mode = GetRenderMode();
    float w = 0.0f;
    float h = 0.0f;
    float d = s;
    if (mode == kCanvasScreenSpaceCamera)
    {
        const Camera* camera = GetCamera();
        const Rectf pixels = camera->GetPixelRect();
        w = pixels.width;
        h = pixels.height;
        d = 1.0f;
        // A zero or NaN height would spoil the division, so d stays 1 in that case. Otherwise d is
        // the height of the camera's view in world units, at the plane distance for a perspective
        // camera, divided by its pixel height. An orthographic size of 5 at 1080 pixels gives 10 /
        // 1080, about 0.00926.
        if (h != 0.0f && !std::isnan(h))
        {
            if (camera->GetOrthographic())
                d = 2.0f * camera->GetOrthographicSize() / h;
            else
                d = 2.0f * m_PlaneDistance * std::tan(camera->GetFov() * kDeg2Rad / 2.0f) / h;
        }
        d = d * s;
    }
    else
    {
        const Rectf pixels = GetPixelRect();
        w = pixels.width;
        h = pixels.height;
    }

    // The scale factor shrinks the size here and enlarges the local scale, so the covered area
    // stays the same: 1920 x 1080 at factor 2 becomes 960 x 540 units drawn at scale 2 in overlay
    // mode.
    const Vector2f size(w / s, h / s);
    if (!(rect->GetSizeDelta() == size))
        rect->SetSizeDelta(size);

    // The setters for scale and rotation used here hold back their notification; the changes are
    // collected and reported once at the end.
    uint8_t changes = 0;
    const Vector3f& scale = rect->GetLocalScale();
    if (scale.x != d || scale.y != d || scale.z != d)
    {
        rect->SetLocalScaleDeferred(Vector3f(d, d, d));
        changes |= kChangeScale;
    }

    if (mode == kCanvasScreenSpaceOverlay)
    {
        // The pivot is the centre of the rect, so half the pixel size puts its lower left corner
        // at the origin.
        rect->SetAnchoredPosition(Vector2f(w / 2.0f, h / 2.0f));
        const Quaternionf rotation = rect->GetRotation();
        const Quaternionf identity = Quaternionf::identity;
        if (!(rotation.x == identity.x && rotation.y == identity.y && rotation.z == identity.z && rotation.w == identity.w))
        {
            rect->SetRotationWithoutNotification(identity);
            changes |= kChangeRotation;
        }
    }
    else if (placeBeforeCamera)
    {
        changes |= PlaceBeforeCamera();
    }

    if (changes != 0)
        rect->NotifyTransformChanged(changes);
}

// Moves the canvas onto the camera's axis at the plane distance and turns it the same way as the
// camera. It sends no notification itself: the caller must pass the returned change mask on.
uint8_t Canvas::PlaceBeforeCamera()
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kCanvasScreenSpaceCamera)
        return 0;
    Camera* camera = GetCamera();
    Transform* canvasTransform = CanvasTransformOf(*this);
    Transform* cameraTransform = CanvasTransformOf(*camera);
    if (canvasTransform == nullptr || cameraTransform == nullptr)
        return 0;
    // A camera below the canvas would move with it: placing the canvas would chase the camera forever.
    if (cameraTransform->IsChildOf(canvasTransform))
        return 0;

    Vector3f cameraPosition;
    Quaternionf cameraRotation;
    cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
    const Vector3f target = cameraPosition + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));

    uint8_t changes = 0;
    // Unchanged values are not written, so a canvas already in place yields 0 and Refit has
    // nothing to report for it.
    if (!(canvasTransform->GetPosition() == target))
    {
        canvasTransform->SetPositionWithoutNotification(target);
        changes |= kChangePosition;
    }
    const Quaternionf rotation = canvasTransform->GetRotation();
    if (!(rotation.x == cameraRotation.x && rotation.y == cameraRotation.y && rotation.z == cameraRotation.z &&
          rotation.w == cameraRotation.w))
    {
        canvasTransform->SetRotationWithoutNotification(cameraRotation);
        changes |= kChangeRotation;
    }
    return changes;
}

// ---- Update before drawing ----

bool Canvas::UpdateCanvas()
{
    // The order matters: the hierarchy is rebuilt first, pending renderers are applied next, and
    // the batches are then built from what both leave behind. The result tells whether some mesh
    // entry has materials, thus whether there is something to draw.
    const float alpha = ComputeCanvasAlpha();
    if (m_RenderData.hierarchyDirty)
        m_RenderData.RebuildHierarchy(*this);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ApplyPendingRenderers(*this);
    if (m_RenderData.batchesDirty)
    {
        // The comparison turns a negative alpha, and a NaN as well, into 0.
        BuildBatches(alpha > 0.0f ? alpha : 0.0f);
        m_RenderData.batchesDirty = false;
        SetBoundsDirtyWithAncestors();
    }
    for (const auto& entry : m_MeshData)
        if (!entry.second.materials.empty())
            return true;
    return false;
}

// ---- Hierarchy of canvases ----

Canvas* Canvas::FindParentCanvas()
{
    // The search begins above this canvas and passes over disabled canvases, so a nested canvas
    // attaches to the next enabled one further up. The exact class match is what permits the
    // static_cast.
    Transform* transform = CanvasTransformOf(*this);
    for (Transform* node = transform != nullptr ? transform->GetParent() : nullptr; node != nullptr; node = node->GetParent())
    {
        GameObject* gameObject = node->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        auto* canvas = static_cast<Canvas*>(gameObject->FindComponentExactClass(ClassIDs::Canvas));
        if (canvas != nullptr && canvas->IsActiveAndEnabled())
            return canvas;
    }
    return nullptr;
}

// Leaves the list that the old parent implies and joins the one that the new parent implies. An
// unchanged parent returns early, so repeated hierarchy messages cost little more than the search.
void Canvas::Reparent()
{
    Canvas* newParent = FindParentCanvas();
    Canvas* oldParent = m_ParentCanvas;
    if (newParent == oldParent)
        return;

    // Must run before m_ParentCanvas changes, as it marks the old chain of ancestors; the new
    // chain is marked separately.
    SetBoundsDirtyWithAncestors();
    if (newParent != nullptr)
        newParent->SetBoundsDirtyWithAncestors();

    CanvasManager* manager = GetCanvasManagerPtr();
    if (oldParent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    else
    {
        std::vector<Canvas*>& siblings = oldParent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        oldParent->m_RenderData.hierarchyDirty = true;
    }

    // The parent is stored before joining, so that the root list sees the canvas's new effective mode.
    m_ParentCanvas = newParent;
    if (newParent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        newParent->m_Children.push_back(this);
        newParent->m_RenderData.hierarchyDirty = true;
    }
}

void Canvas::RefreshRootMatrix()
{
    // Each canvas keeps the root's matrix, not its own, so it has to be refreshed after the root
    // may have changed.
    if (Transform* rootTransform = CanvasTransformOf(*GetRootCanvas()))
        m_RenderData.rootMatrix = rootTransform->GetWorldToLocalMatrix();
}

void Canvas::OnTransformChanged(int32_t mask)
{
    if (!IsActiveAndEnabled())
        return;
    // Comes first, so that the steps below mark the new parent and use the new root. A disabled
    // canvas can skip all of this because JoinManagers catches up when it is enabled.
    if (mask & kChangeParent)
        Reparent();
    if ((mask & kChangeSiblingOrder) && m_ParentCanvas != nullptr)
        m_ParentCanvas->m_RenderData.hierarchyDirty = true;
    RefreshRootMatrix();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->m_RenderData.batchesDirty = true;
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (IsActiveAndEnabled())
        Reparent();
}

void Canvas::SendDimensionsChange() { CanvasSendToHierarchy(*this, EngineMessages::OnRectTransformDimensionsChange); }

void Canvas::SendHierarchyChanged() { CanvasSendToHierarchy(*this, EngineMessages::OnCanvasHierarchyChanged); }

// ---- Life cycle ----

void Canvas::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    m_RenderData.batchesDirty = true;
    m_RenderData.hierarchyDirty = true;
    if (IsActiveAndEnabled() && loadMode == kPostLoadDefault)
    {
        Refit(true);
        SendDimensionsChange();
    }
    // The layer value is not part of the stored data and has to be derived from the loaded ID.
    if (loadMode & (0x1 | 0x4 | 0x8))
        RecomputeSortingLayerValue();
}

// Loading writes m_OverrideSorting directly, without the list move that SetOverrideSorting makes.
// This brings the lists back in line with the flag: with the override the canvas belongs to the
// manager, without it to the parent's m_Children.
void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, kCanvasConsistencyMinimumScale);
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_Children;
        const bool inChildList = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
        if (m_OverrideSorting)
        {
            if (inChildList)
            {
                siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
                m_ParentCanvas->m_RenderData.hierarchyDirty = true;
            }
            manager->AddCanvas(this);
        }
        else
        {
            if (manager->Contains(this))
                manager->RemoveCanvas(this);
            if (!inChildList)
            {
                siblings.push_back(this);
                m_ParentCanvas->m_RenderData.hierarchyDirty = true;
            }
        }
    }
    if (manager != nullptr && GetRenderMode() == kCanvasScreenSpaceOverlay)
        manager->SortRootList();
    // A plain Transform also counts as missing here, since Refit can do nothing without a
    // RectTransform.
    if (GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && CanvasRectTransformOf(*this) == nullptr)
        AddComponentValidated(*gameObject, ClassIDs::RectTransform, nullptr, nullptr);
}

void Canvas::ReleaseBeforeDestroy()
{
    Super::ReleaseBeforeDestroy();
    // Takes back the requests still queued for this canvas before the object goes away.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->DropPendingRenderers(this);
}

// The canvas first joins the manager's list as a root, because Reparent expects a canvas without a
// parent to be there and removes it when it finds one. The matrix is refreshed after the message,
// once the final root is known.
void Canvas::JoinManagers()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
    // The canvas's own handler moves it below its enabled ancestor canvas; nested canvases below it
    // re-parent to it.
    SendHierarchyChanged();
    RefreshRootMatrix();
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->m_RenderData.batchesDirty = true;
        m_ParentCanvas->m_RenderData.hierarchyDirty = true;
    }
    m_RenderData.batchesDirty = true;
    m_RenderData.hierarchyDirty = true;
}

// The lists are left first, while the parent link still tells which list holds the canvas. The
// link also has to outlast the message: nested canvases that re-parent in response mark their old
// ancestors' bounds dirty by walking up through this canvas.
void Canvas::LeaveManagers()
{
    RemoveFromLists();
    SendHierarchyChanged();
    m_ParentCanvas = nullptr;
    ReleaseRenderData();
}

void Canvas::RemoveFromLists()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    // Uses the same rule as Reparent to decide which list the canvas is in, so the two must change
    // together.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(this);
        return;
    }
    std::vector<Canvas*>& siblings = m_ParentCanvas->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_ParentCanvas->m_RenderData.hierarchyDirty = true;
}

void Canvas::ReleaseRenderData()
{
    // Each entry is cleared before the map drops it. The slots and elements are shrunk after
    // UnregisterAll, so that a disabled canvas does not hold on to spare capacity.
    for (auto& entry : m_MeshData)
        ClearCanvasMeshData(entry.second);
    m_MeshData.clear();
    m_RenderData.UnregisterAll();
    m_RenderData.slots.shrink_to_fit();
    m_RenderData.elements.shrink_to_fit();
}
} // namespace UI
