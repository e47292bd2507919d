#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
// The transform of user-interface objects: a rectangle laid out against the parent's rectangle by two
// anchors in the parent (0 to 1 per axis), a pivot inside its own rectangle, the anchored position of
// the pivot relative to the anchors and a size delta added to the span between the anchors. The
// native side stores those five values; the offsets, corners and edge placement are derived here.
// Axis codes: 0 x, 1 y (any other raises the vector index error before anything changes). Edge
// codes: 0 left, 1 right, 2 top, 3 bottom.
class RectTransform : public Transform
{
public:
    // A plain multicast handler. The runtime's delegates cannot be turned into a plain native
    // function pointer, so there is no conversion here to refuse.
    using DrivenPropertiesHandler = scripting::Delegate<void(scripting::Ref<RectTransform>)>;
    using CornerArray = scripting::Array<Vector3>;

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // The offset of the lower left corner from the lower left anchor, and of the upper right corner
    // from the upper right anchor. Setting one moves that corner only.
    Vector2 get_offsetMin();
    void set_offsetMin(Vector2 value);
    Vector2 get_offsetMax();
    void set_offsetMax(Vector2 value);
    // The anchored position with the local position's z.
    Vector3 get_anchoredPositionWithDepth();
    void set_anchoredPositionWithDepth(Vector3 value);

    // The corners in the transform's own space (or in world space), anticlockwise from the lower
    // left. An array missing or shorter than four logs an error and is left as it was.
    void FillLocalCorners(const scripting::Ref<CornerArray>& corners);
    void FillWorldCorners(const scripting::Ref<CornerArray>& corners);
    // Anchors the rectangle to one edge of the parent, inset from it and sized along that axis.
    void PlaceAtParentEdge(int32_t edge, float inset, float size);
    // Sizes the rectangle along the axis, whatever the span between its anchors.
    void SetSizeAlongAxis(int32_t axis, float size);
    // The size of the parent's rectangle; (0, 0) without a live rect-transform parent.
    Vector2 GetParentSize();

    // Raised by the native side, by name, when the properties that UI components drive must be
    // applied again; nothing happens while nobody listens.
    static void SendReapplyDrivenProperties(scripting::Ref<RectTransform> driven);
    static void add_reapplyDrivenProperties(const scripting::Ref<DrivenPropertiesHandler>& handler);
    static void remove_reapplyDrivenProperties(const scripting::Ref<DrivenPropertiesHandler>& handler);

    static scripting::Ref<DrivenPropertiesHandler> reapplyDrivenProperties;
};

// Where UI components record which properties of which rect transform they drive. Nothing is
// recorded in the player: both operations do nothing.
struct DrivenPropertyTracker
{
    void Add(const scripting::Ref<Object>& driver, const scripting::Ref<RectTransform>& rectTransform, int32_t properties);
    void Clear();
};
} // namespace QuarnEngine
