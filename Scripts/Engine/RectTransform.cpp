/*
 * Lays out user-interface rectangles by combining a few natively stored vectors. The vector
 * properties pass through two shared helpers that convert between script and native types, and
 * everything else, such as offsets, corners, edge placement and sizing, is built from those
 * properties. A derived setter usually makes several native writes in turn, so it reads what it
 * needs before the write that would change it. One static handler chain, shared by all instances,
 * carries the request to reapply driven properties.
 */
#include "Scripts/Engine/RectTransform.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TransformBindings.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace rectNatives = transform_bindings;

// Every stored vector has a getter and a setter slot, while the rectangle has only a getter
// because it is a result of the layout. The function type and the signature string of a slot must
// describe the same call.
struct RectTransformWrapperSlots
{
    detail::WrapperSlot<rectNatives::GetRectFn> getRect{"QuarnEngine.RectTransform::INTERNAL_get_rect(QuarnEngine.Rect&)"};
    detail::WrapperSlot<rectNatives::GetVector2> getAnchorMin{"QuarnEngine.RectTransform::INTERNAL_get_anchorMin(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::SetVector2> setAnchorMin{"QuarnEngine.RectTransform::INTERNAL_set_anchorMin(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::GetVector2> getAnchorMax{"QuarnEngine.RectTransform::INTERNAL_get_anchorMax(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::SetVector2> setAnchorMax{"QuarnEngine.RectTransform::INTERNAL_set_anchorMax(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::GetVector2> getAnchoredPosition{
        "QuarnEngine.RectTransform::INTERNAL_get_anchoredPosition(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::SetVector2> setAnchoredPosition{
        "QuarnEngine.RectTransform::INTERNAL_set_anchoredPosition(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::GetVector2> getSizeDelta{"QuarnEngine.RectTransform::INTERNAL_get_sizeDelta(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::SetVector2> setSizeDelta{"QuarnEngine.RectTransform::INTERNAL_set_sizeDelta(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::GetVector2> getPivot{"QuarnEngine.RectTransform::INTERNAL_get_pivot(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<rectNatives::SetVector2> setPivot{"QuarnEngine.RectTransform::INTERNAL_set_pivot(QuarnEngine.Vector2&)"};
};
RectTransformWrapperSlots g_RectTransformSlots;

// The native getter fills a local in its own vector type, which is then converted. The local
// starts zeroed, so it is never read uninitialised.
Vector2 ReadRectVector(detail::WrapperSlot<rectNatives::GetVector2>& slot, RectTransform* self)
{
    Vector2f value{};
    slot()(self, &value);
    return detail::AsNative<Vector2>(value);
}

void WriteRectVector(detail::WrapperSlot<rectNatives::SetVector2>& slot, RectTransform* self, const Vector2& value)
{
    // The setter receives the address of this local, which lives only until the call returns.
    const Vector2f local = detail::AsNative<Vector2f>(value);
    slot()(self, &local);
}

// Tests the reference before asking for the length, so a null array is reported instead of read.
// Arrays longer than four pass. On false the caller must return without touching the elements.
bool RectCornerArrayUsable(const scripting::Ref<RectTransform::CornerArray>& corners, const char* message)
{
    if (corners && corners->Length() >= 4)
        return true;
    Debug::Internal_Log(2, message, nullptr);
    return false;
}
} // namespace

scripting::Ref<RectTransform::DrivenPropertiesHandler> RectTransform::reapplyDrivenProperties;

Rect RectTransform::get_rect()
{
    Rectf value{};
    g_RectTransformSlots.getRect()(this, &value);
    return detail::AsNative<Rect>(value);
}
Vector2 RectTransform::get_anchorMin() { return ReadRectVector(g_RectTransformSlots.getAnchorMin, this); }
void RectTransform::set_anchorMin(Vector2 value) { WriteRectVector(g_RectTransformSlots.setAnchorMin, this, value); }
Vector2 RectTransform::get_anchorMax() { return ReadRectVector(g_RectTransformSlots.getAnchorMax, this); }
void RectTransform::set_anchorMax(Vector2 value) { WriteRectVector(g_RectTransformSlots.setAnchorMax, this, value); }
Vector2 RectTransform::get_anchoredPosition() { return ReadRectVector(g_RectTransformSlots.getAnchoredPosition, this); }
void RectTransform::set_anchoredPosition(Vector2 value) { WriteRectVector(g_RectTransformSlots.setAnchoredPosition, this, value); }
Vector2 RectTransform::get_sizeDelta() { return ReadRectVector(g_RectTransformSlots.getSizeDelta, this); }
void RectTransform::set_sizeDelta(Vector2 value) { WriteRectVector(g_RectTransformSlots.setSizeDelta, this, value); }
Vector2 RectTransform::get_pivot() { return ReadRectVector(g_RectTransformSlots.getPivot, this); }
void RectTransform::set_pivot(Vector2 value) { WriteRectVector(g_RectTransformSlots.setPivot, this, value); }

// The pivot splits the size into a part below it and a part above it, and this takes away the
// lower part. With anchored position 10, size 100 and pivot 0.5 on one axis, the result is 10 - 50
// = -40.
Vector2 RectTransform::get_offsetMin()
{
    return get_anchoredPosition() - Vector2::Scale(get_sizeDelta(), get_pivot());
}

void RectTransform::set_offsetMin(Vector2 value)
{
    // The difference is taken before either write, because get_offsetMin depends on both values
    // written below.
    const Vector2 d = value - get_offsetMin();
    set_sizeDelta(get_sizeDelta() - d);
    // The pivot moves by the share of the change that lies above it, which holds the opposite
    // corner still. From position 10, size 100 and pivot 0.5, moving the offset from -40 to -20
    // gives d 20, size 80 and position 20. The upper offset is 60 before and after.
    set_anchoredPosition(get_anchoredPosition() + Vector2::Scale(d, Vector2(1.0f, 1.0f) - get_pivot()));
}

Vector2 RectTransform::get_offsetMax()
{
    // Adds the part of the size above the pivot: position 10, size 100 and pivot 0.25 give 10 + 75
    // = 85.
    return get_anchoredPosition() + Vector2::Scale(get_sizeDelta(), Vector2(1.0f, 1.0f) - get_pivot());
}

void RectTransform::set_offsetMax(Vector2 value)
{
    const Vector2 d = value - get_offsetMax();
    set_sizeDelta(get_sizeDelta() + d);
    // Here the pivot's own share of the change is used. Raising the offset from 85 to 105 in that
    // example gives size 120 and position 15, and the lower offset remains 15 - 30 = -15.
    set_anchoredPosition(get_anchoredPosition() + Vector2::Scale(d, get_pivot()));
}

Vector3 RectTransform::get_anchoredPositionWithDepth()
{
    const Vector2 anchored = get_anchoredPosition();
    return Vector3(anchored.x, anchored.y, get_localPosition().z);
}

void RectTransform::set_anchoredPositionWithDepth(Vector3 value)
{
    set_anchoredPosition(Vector2(value.x, value.y));
    // Read after the anchored position moved it.
    Vector3 local = get_localPosition();
    // Only z is replaced. A local position copied before the anchored position was set would write
    // the old x and y back here.
    local.z = value.z;
    set_localPosition(local);
}

void RectTransform::FillLocalCorners(const scripting::Ref<CornerArray>& corners)
{
    if (!RectCornerArrayUsable(corners, "FillLocalCorners needs an array of four corners."))
        return;
    const Rect r = get_rect();
    // Index 0 takes (xMin, yMin), 1 takes (xMin, yMax), 2 takes (xMax, yMax) and 3 takes (xMax,
    // yMin), all with z 0. Callers that pick corners by index depend on this order.
    const float x0 = r.get_xMin(), y0 = r.get_yMin(), x1 = r.get_xMax(), y1 = r.get_yMax();
    (*corners)[0] = Vector3(x0, y0, 0.0f);
    (*corners)[1] = Vector3(x0, y1, 0.0f);
    (*corners)[2] = Vector3(x1, y1, 0.0f);
    (*corners)[3] = Vector3(x1, y0, 0.0f);
}

void RectTransform::FillWorldCorners(const scripting::Ref<CornerArray>& corners)
{
    // Checked here as well as in FillLocalCorners, so that the message names this method and the
    // loop below never indexes a short array.
    if (!RectCornerArrayUsable(corners, "FillWorldCorners needs an array of four corners."))
        return;
    FillLocalCorners(corners);
    // Each local corner is replaced in place by its world position. The fixed bound leaves any
    // elements past the fourth alone, as they were never filled with local corners.
    for (int32_t i = 0; i < 4; ++i)
        (*corners)[i] = TransformPoint((*corners)[i]);
}

void RectTransform::PlaceAtParentEdge(int32_t edge, float inset, float size)
{
    // Codes 2 and 3 work on y and every other code on x. A code outside 0 to 3 also fails the far
    // test, so it acts like 0.
    const int32_t axis = (edge == 2 || edge == 3) ? 1 : 0;
    const bool far = edge == 1 || edge == 2;
    const float end = far ? 1.0f : 0.0f;

    // Both anchors go to the same end of the axis, which makes the span between them zero. The
    // vectors are read, changed in one component and written back, so the other axis keeps its
    // anchors.
    Vector2 anchor = get_anchorMin();
    anchor.set_Item(axis, end);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.set_Item(axis, end);
    set_anchorMax(anchor);

    Vector2 sizeDelta = get_sizeDelta();
    // With no span between the anchors, the size delta on this axis is the whole size.
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    // Places the pivot so that the chosen edge lies inset units inside the parent. With inset 10,
    // size 100 and pivot 0.25, a near edge gives 10 + 25 = 35, and a far edge gives -10 - 75 =
    // -85, where the minus sign points inwards.
    Vector2 anchored = get_anchoredPosition();
    const Vector2 pivot = get_pivot();
    if (far)
        anchored.set_Item(axis, -inset - (1.0f - pivot[axis]) * size);
    else
        anchored.set_Item(axis, inset + pivot[axis] * size);
    set_anchoredPosition(anchored);
}

void RectTransform::SetSizeAlongAxis(int32_t axis, float size)
{
    Vector2 sizeDelta = get_sizeDelta();
    const Vector2 parentSize = GetParentSize();
    // The anchors already contribute their span times the parent's size, so only the remainder is
    // stored. For a parent of 400, anchors at 0.25 and 0.75 and a wanted size of 250, the delta is
    // 250 - 200 = 50. It turns negative when the wanted size is smaller than the span.
    sizeDelta.set_Item(axis, size - parentSize[axis] * (get_anchorMax()[axis] - get_anchorMin()[axis]));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    // A parent that is a plain transform has no rectangle: no size, rather than a failed cast.
    scripting::Ref<Transform> parentTransform = get_parent();
    scripting::Ref<RectTransform> parent(dynamic_cast<RectTransform*>(parentTransform.Get()));
    // Both a missing parent and one of another type arrive here as null, since dynamic_cast yields
    // null for either. The zero size returned then makes SetSizeAlongAxis store the requested size
    // unchanged as the delta.
    if (!Object::OperatorBool(parent))
        return Vector2(0.0f, 0.0f);
    const Rect rect = parent->get_rect();
    return Vector2(rect.width, rect.height);
}

void RectTransform::SendReapplyDrivenProperties(scripting::Ref<RectTransform> driven)
{
    // Held for the call: a handler may remove itself.
    if (scripting::Ref<DrivenPropertiesHandler> handler = reapplyDrivenProperties)
        handler->Invoke(std::move(driven));
}

void RectTransform::add_reapplyDrivenProperties(const scripting::Ref<DrivenPropertiesHandler>& handler)
{
    // Combine returns the resulting chain, so it has to be stored back for the new handler to
    // count.
    reapplyDrivenProperties = DrivenPropertiesHandler::Combine(reapplyDrivenProperties, handler);
}

void RectTransform::remove_reapplyDrivenProperties(const scripting::Ref<DrivenPropertiesHandler>& handler)
{
    reapplyDrivenProperties = DrivenPropertiesHandler::Remove(reapplyDrivenProperties, handler);
}

void DrivenPropertyTracker::Add(const scripting::Ref<Object>&, const scripting::Ref<RectTransform>&, int32_t) {}
void DrivenPropertyTracker::Clear() {}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RectTransform, "QuarnEngine.dll", "QuarnEngine", "RectTransform")
{
    using QuarnEngine::RectTransform;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Transform>();
    c.StaticField("reapplyDrivenProperties", &RectTransform::reapplyDrivenProperties, scripting::kFieldPrivate);
    c.Property<&RectTransform::get_rect>("rect");
    c.Property<&RectTransform::get_anchorMin, &RectTransform::set_anchorMin>("anchorMin");
    c.Property<&RectTransform::get_anchorMax, &RectTransform::set_anchorMax>("anchorMax");
    // Scripts see the quoted name, which differs from the name of the C++ accessors.
    c.Property<&RectTransform::get_anchoredPositionWithDepth, &RectTransform::set_anchoredPositionWithDepth>("anchoredPosition3D");
    c.Property<&RectTransform::get_anchoredPosition, &RectTransform::set_anchoredPosition>("anchoredPosition");
    c.Property<&RectTransform::get_sizeDelta, &RectTransform::set_sizeDelta>("sizeDelta");
    c.Property<&RectTransform::get_pivot, &RectTransform::set_pivot>("pivot");
    c.Property<&RectTransform::get_offsetMin, &RectTransform::set_offsetMin>("offsetMin");
    c.Property<&RectTransform::get_offsetMax, &RectTransform::set_offsetMax>("offsetMax");
    c.Method<&RectTransform::add_reapplyDrivenProperties>("add_reapplyDrivenProperties", kSpecial);
    c.Method<&RectTransform::remove_reapplyDrivenProperties>("remove_reapplyDrivenProperties", kSpecial);
    // Private to scripts but still registered, because the native side raises it by name. Renaming
    // the string would cut that link.
    c.Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties", scripting::kMethodPrivate);
    c.Method<&RectTransform::FillLocalCorners>("FillLocalCorners");
    c.Method<&RectTransform::FillWorldCorners>("FillWorldCorners");
    c.Method<&RectTransform::PlaceAtParentEdge>("PlaceAtParentEdge");
    c.Method<&RectTransform::SetSizeAlongAxis>("SetSizeAlongAxis");
    c.Method<&RectTransform::GetParentSize>("GetParentSize", scripting::kMethodPrivate);
}
