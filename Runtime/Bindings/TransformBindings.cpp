// Native implementations of QuarnEngine.Transform: local and world placement, the hierarchy, look-at and
// rotation about an axis, point and direction mapping.
#include "Runtime/Bindings/TransformBindings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"

using namespace transform_bindings;

namespace
{
Transform& UnwrapTransform(Wrapper self)
{
    Object& object = UnwrapNativeObject(self);
    if (!IsDerivedFrom(object.GetClassID(), ClassIDs::Transform))
        ThrowArgumentException("The object is not a Transform");
    return static_cast<Transform&>(object);
}

// An argument used at once: null for a null reference, a destroyed object or one that is no transform.
Transform* TransformArgument(Wrapper wrapper)
{
    Object* object = GetWrapperCachedPtr(wrapper);
    return object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::Transform) ? static_cast<Transform*>(object) : nullptr;
}

void Transform_GetPosition(Wrapper self, Vector3f* out) { *out = UnwrapTransform(self).GetPosition(); }
void Transform_SetPosition(Wrapper self, const Vector3f* value) { UnwrapTransform(self).SetPosition(*value); }
void Transform_GetLocalPosition(Wrapper self, Vector3f* out) { *out = UnwrapTransform(self).GetLocalPosition(); }
void Transform_SetLocalPosition(Wrapper self, const Vector3f* value) { UnwrapTransform(self).SetLocalPosition(*value); }
void Transform_GetLocalEulerAngles(Wrapper self, Vector3f* out) { *out = UnwrapTransform(self).GetLocalEulerAngles(); }
void Transform_SetLocalEulerAngles(Wrapper self, const Vector3f* value) { UnwrapTransform(self).SetLocalEulerAngles(*value); }
void Transform_GetRotation(Wrapper self, Quaternionf* out) { *out = UnwrapTransform(self).GetRotation(); }
void Transform_SetRotation(Wrapper self, const Quaternionf* value) { UnwrapTransform(self).SetRotation(*value); }
void Transform_GetLocalRotation(Wrapper self, Quaternionf* out) { *out = UnwrapTransform(self).GetLocalRotation(); }
void Transform_SetLocalRotation(Wrapper self, const Quaternionf* value) { UnwrapTransform(self).SetLocalRotation(*value); }
void Transform_GetLocalScale(Wrapper self, Vector3f* out) { *out = UnwrapTransform(self).GetLocalScale(); }
void Transform_SetLocalScale(Wrapper self, const Vector3f* value) { UnwrapTransform(self).SetLocalScale(*value); }

Wrapper Transform_GetParent(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapTransform(self).GetParent()); }

void Transform_SetParentInternal(Wrapper self, Wrapper parent)
{
    UnwrapTransform(self).SetParent(TransformArgument(parent), kWorldPositionStays);
}

void Transform_SetParent(Wrapper self, Wrapper parent, int32_t worldPositionStays)
{
    UnwrapTransform(self).SetParent(TransformArgument(parent), worldPositionStays != 0 ? kWorldPositionStays : kLocalPositionStays);
}

void Transform_GetWorldToLocalMatrix(Wrapper self, Matrix4x4f* out) { *out = UnwrapTransform(self).GetWorldToLocalMatrix(); }
void Transform_GetLocalToWorldMatrix(Wrapper self, Matrix4x4f* out) { *out = UnwrapTransform(self).GetLocalToWorldMatrix(); }

void Transform_RotateAround(Wrapper self, const Vector3f* axis, float angle) { UnwrapTransform(self).RotateAround(*axis, angle); }

void Transform_LookAt(Wrapper self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform& transform = UnwrapTransform(self);
    const Vector3f direction = *worldPosition - transform.GetPosition();
    Quaternionf rotation = Quaternionf::identity;
    if (!LookRotationToQuaternion(direction, *worldUp, rotation))
    {
        const float length = Magnitude(direction);
        if (!(length > 1e-5f))
            return;
        rotation = FromToRotationNormalized(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
    }
    transform.SetRotation(rotation);
}

Vector3f Transform_TransformDirection(Wrapper self, const Vector3f* value) { return UnwrapTransform(self).TransformDirection(*value); }
Vector3f Transform_InverseTransformDirection(Wrapper self, const Vector3f* value)
{
    return UnwrapTransform(self).InverseTransformDirection(*value);
}
Vector3f Transform_TransformPoint(Wrapper self, const Vector3f* value) { return UnwrapTransform(self).TransformPoint(*value); }
Vector3f Transform_InverseTransformPoint(Wrapper self, const Vector3f* value) { return UnwrapTransform(self).InverseTransformPoint(*value); }

Wrapper Transform_GetRoot(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapTransform(self).GetRoot()); }
int32_t Transform_GetChildCount(Wrapper self) { return UnwrapTransform(self).GetChildCount(); }

void Transform_DetachChildren(Wrapper self)
{
    Transform& transform = UnwrapTransform(self);
    // A refused re-parenting leaves the first child in place: stop instead of retrying it for ever.
    while (transform.GetChildCount() > 0)
    {
        Transform* first = transform.GetChild(0);
        first->SetParent(nullptr, kWorldPositionStays);
        if (transform.GetChildCount() > 0 && transform.GetChild(0) == first)
            break;
    }
}

void Transform_SetAsFirstSibling(Wrapper self) { UnwrapTransform(self).SetSiblingIndex(0); }
void Transform_SetAsLastSibling(Wrapper self) { UnwrapTransform(self).SetSiblingIndex(2147483647); }
void Transform_SetSiblingIndex(Wrapper self, int32_t index) { UnwrapTransform(self).SetSiblingIndex(index); }
int32_t Transform_GetSiblingIndex(Wrapper self) { return UnwrapTransform(self).GetSiblingIndex(); }

Wrapper Transform_Find(Wrapper self, const char* path)
{
    Transform& transform = UnwrapTransform(self);
    return GetOrCreateScriptingWrapper(transform.Find(path != nullptr ? path : ""));
}

void Transform_GetLossyScale(Wrapper self, Vector3f* out) { *out = UnwrapTransform(self).GetLossyWorldScale(); }

int32_t Transform_IsChildOf(Wrapper self, Wrapper parent)
{
    Transform& transform = UnwrapTransform(self);
    return transform.IsChildOf(&UnwrapTransform(parent)) ? 1 : 0;
}

Wrapper Transform_GetChild(Wrapper self, int32_t index)
{
    Transform& transform = UnwrapTransform(self);
    if (index < 0 || index >= transform.GetChildCount())
        ThrowQuarnException("Transform child out of bounds");
    return GetOrCreateScriptingWrapper(transform.GetChild(index));
}

RectTransform& UnwrapRectTransform(Wrapper self)
{
    Object& object = UnwrapNativeObject(self);
    if (!IsDerivedFrom(object.GetClassID(), ClassIDs::RectTransform))
        ThrowArgumentException("The object is not a RectTransform");
    return static_cast<RectTransform&>(object);
}

void RectTransform_GetRect(Wrapper self, Rectf* out) { *out = UnwrapRectTransform(self).GetRect(); }
void RectTransform_GetAnchorMin(Wrapper self, Vector2f* out) { *out = UnwrapRectTransform(self).GetAnchorMin(); }
void RectTransform_SetAnchorMin(Wrapper self, const Vector2f* value) { UnwrapRectTransform(self).SetAnchorMin(*value); }
void RectTransform_GetAnchorMax(Wrapper self, Vector2f* out) { *out = UnwrapRectTransform(self).GetAnchorMax(); }
void RectTransform_SetAnchorMax(Wrapper self, const Vector2f* value) { UnwrapRectTransform(self).SetAnchorMax(*value); }
void RectTransform_GetAnchoredPosition(Wrapper self, Vector2f* out) { *out = UnwrapRectTransform(self).GetAnchoredPosition(); }
void RectTransform_SetAnchoredPosition(Wrapper self, const Vector2f* value) { UnwrapRectTransform(self).SetAnchoredPosition(*value); }
void RectTransform_GetSizeDelta(Wrapper self, Vector2f* out) { *out = UnwrapRectTransform(self).GetSizeDelta(); }
void RectTransform_SetSizeDelta(Wrapper self, const Vector2f* value) { UnwrapRectTransform(self).SetSizeDelta(*value); }
void RectTransform_GetPivot(Wrapper self, Vector2f* out) { *out = UnwrapRectTransform(self).GetPivot(); }
void RectTransform_SetPivot(Wrapper self, const Vector2f* value) { UnwrapRectTransform(self).SetPivot(*value); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_RectTransform)
{
    RegisterBinding<GetRectFn>("QuarnEngine.RectTransform::INTERNAL_get_rect", &RectTransform_GetRect);
    RegisterBinding<GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_anchorMin", &RectTransform_GetAnchorMin);
    RegisterBinding<SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_anchorMin", &RectTransform_SetAnchorMin);
    RegisterBinding<GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_anchorMax", &RectTransform_GetAnchorMax);
    RegisterBinding<SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_anchorMax", &RectTransform_SetAnchorMax);
    RegisterBinding<GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_anchoredPosition", &RectTransform_GetAnchoredPosition);
    RegisterBinding<SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_anchoredPosition", &RectTransform_SetAnchoredPosition);
    RegisterBinding<GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_sizeDelta", &RectTransform_GetSizeDelta);
    RegisterBinding<SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_sizeDelta", &RectTransform_SetSizeDelta);
    RegisterBinding<GetVector2>("QuarnEngine.RectTransform::INTERNAL_get_pivot", &RectTransform_GetPivot);
    RegisterBinding<SetVector2>("QuarnEngine.RectTransform::INTERNAL_set_pivot", &RectTransform_SetPivot);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Transform)
{
    RegisterBinding<GetVector3>("QuarnEngine.Transform::INTERNAL_get_position", &Transform_GetPosition);
    RegisterBinding<SetVector3>("QuarnEngine.Transform::INTERNAL_set_position", &Transform_SetPosition);
    RegisterBinding<GetVector3>("QuarnEngine.Transform::INTERNAL_get_localPosition", &Transform_GetLocalPosition);
    RegisterBinding<SetVector3>("QuarnEngine.Transform::INTERNAL_set_localPosition", &Transform_SetLocalPosition);
    RegisterBinding<GetVector3>("QuarnEngine.Transform::INTERNAL_get_localEulerAngles", &Transform_GetLocalEulerAngles);
    RegisterBinding<SetVector3>("QuarnEngine.Transform::INTERNAL_set_localEulerAngles", &Transform_SetLocalEulerAngles);
    RegisterBinding<GetQuaternion>("QuarnEngine.Transform::INTERNAL_get_rotation", &Transform_GetRotation);
    RegisterBinding<SetQuaternion>("QuarnEngine.Transform::INTERNAL_set_rotation", &Transform_SetRotation);
    RegisterBinding<GetQuaternion>("QuarnEngine.Transform::INTERNAL_get_localRotation", &Transform_GetLocalRotation);
    RegisterBinding<SetQuaternion>("QuarnEngine.Transform::INTERNAL_set_localRotation", &Transform_SetLocalRotation);
    RegisterBinding<GetVector3>("QuarnEngine.Transform::INTERNAL_get_localScale", &Transform_GetLocalScale);
    RegisterBinding<SetVector3>("QuarnEngine.Transform::INTERNAL_set_localScale", &Transform_SetLocalScale);
    RegisterBinding<GetTransform>("QuarnEngine.Transform::get_parentInternal", &Transform_GetParent);
    RegisterBinding<SetTransform>("QuarnEngine.Transform::set_parentInternal", &Transform_SetParentInternal);
    RegisterBinding<SetParentFn>("QuarnEngine.Transform::SetParent", &Transform_SetParent);
    RegisterBinding<GetMatrix>("QuarnEngine.Transform::INTERNAL_get_worldToLocalMatrix", &Transform_GetWorldToLocalMatrix);
    RegisterBinding<GetMatrix>("QuarnEngine.Transform::INTERNAL_get_localToWorldMatrix", &Transform_GetLocalToWorldMatrix);
    RegisterBinding<RotateAroundFn>("QuarnEngine.Transform::INTERNAL_CALL_RotateAroundInternal", &Transform_RotateAround);
    RegisterBinding<LookAtFn>("QuarnEngine.Transform::INTERNAL_CALL_LookAt", &Transform_LookAt);
    RegisterBinding<MapVector3>("QuarnEngine.Transform::INTERNAL_CALL_TransformDirection", &Transform_TransformDirection);
    RegisterBinding<MapVector3>("QuarnEngine.Transform::INTERNAL_CALL_InverseTransformDirection", &Transform_InverseTransformDirection);
    RegisterBinding<MapVector3>("QuarnEngine.Transform::INTERNAL_CALL_TransformPoint", &Transform_TransformPoint);
    RegisterBinding<MapVector3>("QuarnEngine.Transform::INTERNAL_CALL_InverseTransformPoint", &Transform_InverseTransformPoint);
    RegisterBinding<GetTransform>("QuarnEngine.Transform::get_root", &Transform_GetRoot);
    RegisterBinding<GetInt>("QuarnEngine.Transform::get_childCount", &Transform_GetChildCount);
    RegisterBinding<Action>("QuarnEngine.Transform::DetachChildren", &Transform_DetachChildren);
    RegisterBinding<Action>("QuarnEngine.Transform::SetAsFirstSibling", &Transform_SetAsFirstSibling);
    RegisterBinding<Action>("QuarnEngine.Transform::SetAsLastSibling", &Transform_SetAsLastSibling);
    RegisterBinding<SetInt>("QuarnEngine.Transform::SetSiblingIndex", &Transform_SetSiblingIndex);
    RegisterBinding<GetInt>("QuarnEngine.Transform::GetSiblingIndex", &Transform_GetSiblingIndex);
    RegisterBinding<FindFn>("QuarnEngine.Transform::Find", &Transform_Find);
    RegisterBinding<GetVector3>("QuarnEngine.Transform::INTERNAL_get_lossyScale", &Transform_GetLossyScale);
    RegisterBinding<IsChildOfFn>("QuarnEngine.Transform::IsChildOf", &Transform_IsChildOf);
    RegisterBinding<GetChildFn>("QuarnEngine.Transform::GetChild", &Transform_GetChild);
}
