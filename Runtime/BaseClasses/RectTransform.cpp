/*
 * Computes a rectangle and a local position from anchors, anchored position, size delta and pivot,
 * and keeps them in step with the transform hierarchy. Layout setters, loading and parent changes
 * lead to UpdateAndNotify, which recomputes this transform, then the RectTransform children if its
 * rectangle changed, and announces dimensions after the children have done so. Position changes
 * made elsewhere arrive through OnTransformChanged and are folded back into the anchored position.
 * A marker bit on the layout's own position changes keeps these two directions from feeding each
 * other.
 */
#include "Runtime/BaseClasses/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(RectTransform, kConcreteClass, .initialize = &RectTransform::InitializeClass);

namespace
{
constexpr Vector2f kDefaultAnchor(0.5f, 0.5f);
constexpr Vector2f kDefaultSizeDelta(100.0f, 100.0f);
constexpr Vector2f kDefaultPivot(0.5f, 0.5f);
constexpr float kRelativeTolerance = 1e-6f;
constexpr float kAbsoluteTolerance = 8e-5f;

RectTransformHooks* g_RectTransformHooks = nullptr;
RectTransformSpriteQuery g_RectTransformSpriteQuery = nullptr;

bool WithinTolerance(float stored, float wanted)
{
    const float bound = std::max(kRelativeTolerance * std::max(std::fabs(stored), std::fabs(wanted)), kAbsoluteTolerance);
    return std::fabs(wanted - stored) < bound;
}

void HandleTransformChanged(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.intValue);
}

void SendDimensionsChanged(RectTransform& transform)
{
    MessagePayload none;
    transform.SendMessageToGameObject(EngineMessages::OnRectTransformDimensionsChange, none);
}
}

void SetRectTransformHooks(RectTransformHooks* hooks) { g_RectTransformHooks = hooks; }
RectTransformHooks* GetRectTransformHooks() { return g_RectTransformHooks; }
void SetRectTransformSpriteQuery(RectTransformSpriteQuery query) { g_RectTransformSpriteQuery = query; }
RectTransformSpriteQuery GetRectTransformSpriteQuery() { return g_RectTransformSpriteQuery; }

RectTransform* AsRectTransform(Component* component)
{
    if (component == nullptr || !IsDerivedFrom(component->GetClassID(), ClassIDs::RectTransform))
        return nullptr;
    return static_cast<RectTransform*>(component);
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode),
      m_Rect(0.0f, 0.0f, 0.0f, 0.0f),
      m_AnchorMin(kDefaultAnchor),
      m_AnchorMax(kDefaultAnchor),
      m_AnchoredPosition(Vector2f::zero),
      m_SizeDelta(kDefaultSizeDelta),
      m_Pivot(kDefaultPivot)
{
    // Its own class handles the message, so it always wants it.
    SetWantsTransformChanged(true);
}

RectTransform::~RectTransform() = default;

void RectTransform::InitializeClass()
{
    // Older data stored the anchored position under its first name.
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    RegisterClassMessageHandler(ClassIDs::RectTransform, EngineMessages::OnTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
}

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    // m_Rect is not transferred, because it is derived from these fields and the parent; PostLoad
    // computes it again.
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
}
IMPLEMENT_TRANSFER_PASSES(RectTransform)

// Lifecycle.

void RectTransform::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    UpdateAndNotify();
    SendReapplyDrivenProperties();
}

void RectTransform::ResetToDefaults()
{
    // The fields are written directly rather than through the setters, so these assignments update
    // no rectangle and send no message.
    Super::ResetToDefaults();
    m_AnchorMin = kDefaultAnchor;
    m_AnchorMax = kDefaultAnchor;
    m_AnchoredPosition = Vector2f::zero;
    m_SizeDelta = kDefaultSizeDelta;
    m_Pivot = kDefaultPivot;
}

// Fits the size and pivot to the sprite of a SpriteRenderer on the same game object; without such
// a component nothing changes. A sprite of 200 x 100 pixels at 100 pixels per unit gives a size
// delta of 2 x 1.
void RectTransform::ResetFromContext()
{
    GameObject* gameObject = GetGameObjectPtr();
    Component* spriteRenderer = gameObject != nullptr ? gameObject->FindComponentExactClass(ClassIDs::SpriteRenderer) : nullptr;
    if (spriteRenderer == nullptr)
        return;
    RectTransformSpriteMetrics sprite;
    if (g_RectTransformSpriteQuery == nullptr || !g_RectTransformSpriteQuery(*spriteRenderer, sprite))
    {
        // A renderer without a sprite gets a size delta of one unit each way.
        SetSizeDelta(Vector2f::one);
        return;
    }
    const Vector2f size(sprite.pixelWidth / sprite.pixelsToUnits, sprite.pixelHeight / sprite.pixelsToUnits);
    SetSizeDelta(size);
    // The pivot is divided by the size, so a size of zero on either axis leaves it alone.
    if (size.x != 0.0f && size.y != 0.0f)
    {
        const Vector3f& c = sprite.boundsCenter;
        const Vector3f& e = sprite.boundsExtents;
        // Places the pivot at the sprite's own origin, as a fraction of the size from the lower
        // edge. With centre 0.5, extent 1 and size 2 the bounds run from -0.5 to 1.5, and the
        // pivot is (1 - 0.5) / 2 = 0.25.
        SetPivot(Vector2f((e.x - c.x) / size.x, (e.y - c.y) / size.y));
    }
}

void RectTransform::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    // The removal is announced to the hierarchy just for a destroyed component, while driven
    // properties are reapplied for any reason.
    if (reason == kDeactivateComponentDestroyed)
    {
        MessagePayload none;
        SendMessageToHierarchy(EngineMessages::OnRectTransformRemoved, none);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::ApplyMessageMask(uint32_t mask)
{
    Super::ApplyMessageMask(mask);
    // Set again after the base class has applied the mask, so the message stays wanted whatever
    // the mask holds; OnTransformChanged depends on it.
    SetWantsTransformChanged(true);
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (g_RectTransformHooks != nullptr && HasGlobalManager(kScriptManagerSlot))
        g_RectTransformHooks->ReapplyDrivenProperties(*this);
}

// Layout setters.

void RectTransform::SetLayoutField(Vector2f& field, const Vector2f& value)
{
    // Both axes must be within tolerance to skip the update; a real change on one axis stores
    // both.
    if (WithinTolerance(field.x, value.x) && WithinTolerance(field.y, value.y))
        return;
    field = value;
    UpdateAndNotify();
}

void RectTransform::SetAnchorMin(const Vector2f& value) { SetLayoutField(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { SetLayoutField(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { SetLayoutField(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { SetLayoutField(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { SetLayoutField(m_Pivot, value); }

// Rectangle.

const Rectf& RectTransform::GetRect()
{
    // An all-zero rectangle stands for one not computed yet, as the constructor leaves it.
    // Computing it can also move the local position and send a transform change, so this getter
    // may have side effects.
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRectTransform();
    return m_Rect;
}

// The anchors are fractions of the parent's rectangle, and the size delta is added to the span
// between them. For a parent of (-50, -50, 100, 100), both anchors at 0.5, anchored position (10,
// 0), size delta (20, 20) and pivot 0.5, the result is (0, -10, 20, 20). With anchors at 0 and 1
// the width would be 100 + 20. Without a RectTransform parent the parent rectangle is zero and the
// anchors have no effect.
Rectf RectTransform::CalculateRectInParentSpace() const
{
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* parentRect = AsRectTransform(GetParent()))
        parent = parentRect->GetRect();
    const Vector2f anchorMin(parent.x + parent.width * m_AnchorMin.x, parent.y + parent.height * m_AnchorMin.y);
    const Vector2f anchorMax(parent.x + parent.width * m_AnchorMax.x, parent.y + parent.height * m_AnchorMax.y);
    return Rectf(anchorMin.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 anchorMin.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y,
                 (anchorMax.x - anchorMin.x) + m_SizeDelta.x,
                 (anchorMax.y - anchorMin.y) + m_SizeDelta.y);
}

Vector3f RectTransform::CalculateLocalPosition() const
{
    const Rectf rect = CalculateRectInParentSpace();
    // The local position is the pivot's point in that rectangle: (0, -10, 20, 20) with pivot 0.5
    // gives (10, 0). Layout does not govern z, so it is kept.
    return Vector3f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, GetLocalPosition().z);
}

// Recomputes this transform alone and reports what changed; passing that on to the children and
// announcing dimensions is left to the callers.
uint32_t RectTransform::UpdateRectTransform()
{
    const Rectf inParent = CalculateRectInParentSpace();
    const Vector3f local = CalculateLocalPosition();
    uint32_t result = 0;
    if (local != GetLocalPosition())
    {
        m_LocalPosition = local;
        m_PendingChangeMask |= kChangePosition;
        MarkLocalChange();
        MarkQuietLapse();
        // Sent after the new position is stored, so receivers read the new value. The layout bit
        // makes OnTransformChanged skip it; otherwise the layout's own move would be treated as
        // one to fold into the anchored position.
        NotifyTransformChanged(kChangePosition | kChangeFromRectLayout);
        result |= kLocalPositionChanged;
    }
    // Shifted so that the pivot is the origin: (0, -10, 20, 20) at local (10, 0) becomes (-10,
    // -10, 20, 20). Changing just the anchored position therefore leaves the size and pivot offset
    // as they were, and the children need no new layout.
    const Rectf rect(inParent.x - local.x, inParent.y - local.y, inParent.width, inParent.height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::UpdateChildrenAndNotify()
{
    const int32_t count = GetChildCount();
    // The count is also read afresh on each turn, because message receivers may remove children
    // while the loop runs.
    for (int32_t i = 0; i < count && i < GetChildCount(); ++i)
    {
        RectTransform* child = AsRectTransform(GetChild(i));
        // The descent stops at a child that is no RectTransform or whose rectangle stayed the
        // same, since nothing below it depends on a changed rectangle.
        if (child == nullptr || (child->UpdateRectTransform() & kRectChanged) == 0)
            continue;
        child->UpdateChildrenAndNotify();
        SendDimensionsChanged(*child);
    }
}

void RectTransform::UpdateAndNotify()
{
    if ((UpdateRectTransform() & kRectChanged) == 0)
        return;
    UpdateChildrenAndNotify();
    SendDimensionsChanged(*this);
}

void RectTransform::OnTransformChanged(int32_t mask)
{
    // Under a new parent the layout fields are kept and the position follows from them, so this
    // case comes before the position is looked at.
    if (mask & kChangeParent)
    {
        UpdateAndNotify();
        return;
    }
    if ((mask & kChangePosition) == 0 || (mask & (kChangeFromRectLayout | kChangeSiblingOrder)) != 0)
        return;
    const Rectf rect = CalculateRectInParentSpace();
    const Vector2f pivotPoint(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y);
    const Vector3f& local = GetLocalPosition();
    // The pivot point is where the layout would put the transform, and the difference is how far
    // it was moved. With a pivot point of (10, 0) and a local position of (15, 0), the anchored
    // position grows by 5 in x.
    SetAnchoredPosition(m_AnchoredPosition + Vector2f(local.x - pivotPoint.x, local.y - pivotPoint.y));
}

// Re-parenting.

void RectTransform::SaveRectBeforeReparent(Vector3f& worldPosition, Rectf& rect)
{
    // The rectangle comes first: GetRect may still have to compute the layout and move the
    // transform, which would make a world position read earlier out of date.
    rect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::RestoreRectAfterReparent(const Vector3f& worldPosition, const Rectf& rect)
{
    // Gives the size the old size delta has under the new parent. If the width was 100 and is now
    // 150, the next line takes 50 off the size delta.
    UpdateRectTransform();
    m_SizeDelta += Vector2f(rect.width - m_Rect.width, rect.height - m_Rect.height);
    // The corrected size can shift the pivot's point, so the position is brought up to date before
    // it is compared with the saved one.
    UpdateRectTransform();
    const Vector3f d = worldPosition - GetPosition();
    const Matrix4x4f m = GetParent() != nullptr ? GetParent()->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // The anchored position is in the parent's space, so the world offset is rotated and scaled
    // into it. The matrix's translation is left out because d is a difference between points.
    m_AnchoredPosition += Vector2f(m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z,
                                   m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z);
    UpdateAndNotify();
}
