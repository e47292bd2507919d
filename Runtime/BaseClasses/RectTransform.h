#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

class Object;

// The transform of 2D layout: a rectangle placed relative to the parent RectTransform's rectangle by
// two anchors, an anchored position, a size delta and a pivot. It computes its local position and its
// own rectangle from these, passes rectangle changes down to its RectTransform children, and feeds
// moves made through the plain Transform setters back into its anchored position. Main thread only.
class RectTransform : public Transform
{
    QUARN_DECLARE_OBJECT_CLASS(RectTransform, Transform)
    DECLARE_TRANSFER_PASSES(override)

    // Bits answered by UpdateRectTransform.
    enum : uint32_t
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };

    explicit RectTransform(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~RectTransform() override;

    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void Deactivate(int32_t reason) override;
    void ApplyMessageMask(uint32_t mask) override;

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    // The layout setters: a value within the tolerance of the stored one changes nothing; otherwise it
    // is stored and the rectangle is updated and announced.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The rectangle in the transform's own space (relative to the pivot); computed when all zero.
    const Rectf& GetRect();
    // (x min, y min, width, height) in the parent's local space.
    Rectf CalculateRectInParentSpace() const;
    Vector3f CalculateLocalPosition() const;
    // kLocalPositionChanged and kRectChanged bits.
    uint32_t UpdateRectTransform();
    // Updates, passes changed rectangles down to RectTransform children and announces the new
    // dimensions bottom-up.
    void UpdateAndNotify();
    void OnTransformChanged(int32_t mask);

    // Around a re-parenting: the rectangle and world position before, restored under the new parent.
    void SaveRectBeforeReparent(Vector3f& worldPosition, Rectf& rect);
    void RestoreRectAfterReparent(const Vector3f& worldPosition, const Rectf& rect);
    void SendReapplyDrivenProperties();

    // The layout system's driven-properties bookkeeping has no storage here.
    void SetDrivenByObject(Object*) {}
    void SetDrivenProperties(uint32_t) {}
    Object* GetDrivenByObject() const { return nullptr; }

private:
    void SetLayoutField(Vector2f& field, const Vector2f& value);
    void UpdateChildrenAndNotify();

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// The component as a RectTransform when its class is or derives from RectTransform, else null.
RectTransform* AsRectTransform(Component* component);

// What the reset from context reads of the sprite a sprite renderer draws.
struct RectTransformSpriteMetrics
{
    float pixelWidth = 0.0f;  // the sprite rectangle's width in pixels
    float pixelHeight = 0.0f; // and height
    float pixelsToUnits = 0.0f;
    Vector3f boundsCenter;
    Vector3f boundsExtents;
};
// The sprite the sprite renderer draws (its reference resolved); false when it has none. The
// renderers install it when their classes start; without one, a RectTransform beside a sprite
// renderer counts as having no sprite.
using RectTransformSpriteQuery = bool (*)(Component& spriteRenderer, RectTransformSpriteMetrics& out);
void SetRectTransformSpriteQuery(RectTransformSpriteQuery query);
RectTransformSpriteQuery GetRectTransformSpriteQuery();

// What the RectTransform needs of the script side. Its owner installs an implementation; without
// one, nothing is reapplied.
class RectTransformHooks
{
public:
    virtual ~RectTransformHooks() = default;
    // Calls the script side's reapply of driven properties with the transform's wrapper; a script
    // exception is dropped. Called only while the script manager is present.
    virtual void ReapplyDrivenProperties(RectTransform& transform) = 0;
};
void SetRectTransformHooks(RectTransformHooks* hooks);
RectTransformHooks* GetRectTransformHooks();
