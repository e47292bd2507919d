/*
 * Gives scripts an object's placement and its place in the hierarchy. Stored values are read and
 * written through native slots, with small helpers converting between script and native math
 * types. Other operations are built on those accessors: axis directions and Euler angles come from
 * the world rotation, while Translate, Rotate and RotateAround read the current state, compute a
 * new one and write it back. Child iteration uses a separate enumerator that asks the transform
 * again at each step. The registrations at the end bind the methods to script names, choosing each
 * overload explicitly.
 */
#include "Scripts/Engine/Transform.h"

#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/TransformBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
template<class F>
using TransformSlot = detail::WrapperSlot<F>;

namespace transformNatives = transform_bindings;

// The table pairs each native signature with a script signature. Names with INTERNAL_ pass
// vectors, quaternions and matrices by address, shown by the & in the string; plain names pass
// integers, strings and object references directly. Several slots share one function type, so a
// name placed on the wrong member still compiles.
struct TransformWrapperSlots
{
    TransformSlot<transformNatives::GetVector3> getPosition{"QuarnEngine.Transform::INTERNAL_get_position(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::SetVector3> setPosition{"QuarnEngine.Transform::INTERNAL_set_position(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::GetVector3> getLocalPosition{"QuarnEngine.Transform::INTERNAL_get_localPosition(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::SetVector3> setLocalPosition{"QuarnEngine.Transform::INTERNAL_set_localPosition(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::GetVector3> getLocalEulerAngles{"QuarnEngine.Transform::INTERNAL_get_localEulerAngles(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::SetVector3> setLocalEulerAngles{"QuarnEngine.Transform::INTERNAL_set_localEulerAngles(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::GetQuaternion> getRotation{"QuarnEngine.Transform::INTERNAL_get_rotation(QuarnEngine.Quaternion&)"};
    TransformSlot<transformNatives::SetQuaternion> setRotation{"QuarnEngine.Transform::INTERNAL_set_rotation(QuarnEngine.Quaternion&)"};
    TransformSlot<transformNatives::GetQuaternion> getLocalRotation{"QuarnEngine.Transform::INTERNAL_get_localRotation(QuarnEngine.Quaternion&)"};
    TransformSlot<transformNatives::SetQuaternion> setLocalRotation{"QuarnEngine.Transform::INTERNAL_set_localRotation(QuarnEngine.Quaternion&)"};
    TransformSlot<transformNatives::GetVector3> getLocalScale{"QuarnEngine.Transform::INTERNAL_get_localScale(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::SetVector3> setLocalScale{"QuarnEngine.Transform::INTERNAL_set_localScale(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::GetVector3> getLossyScale{"QuarnEngine.Transform::INTERNAL_get_lossyScale(QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::GetMatrix> getWorldToLocalMatrix{"QuarnEngine.Transform::INTERNAL_get_worldToLocalMatrix(QuarnEngine.Matrix4x4&)"};
    TransformSlot<transformNatives::GetMatrix> getLocalToWorldMatrix{"QuarnEngine.Transform::INTERNAL_get_localToWorldMatrix(QuarnEngine.Matrix4x4&)"};
    // Bound to the internal names, not to the public parent property, whose setter adds a check of
    // its own before it gets here.
    TransformSlot<transformNatives::GetTransform> getParent{"QuarnEngine.Transform::get_parentInternal()"};
    TransformSlot<transformNatives::SetTransform> setParent{"QuarnEngine.Transform::set_parentInternal(QuarnEngine.Transform)"};
    // The mapping calls name the transform as an explicit first parameter, and the mapped vector
    // comes back as the return value, not through the address.
    TransformSlot<transformNatives::MapVector3> transformPoint{"QuarnEngine.Transform::INTERNAL_CALL_TransformPoint(QuarnEngine.Transform,QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::MapVector3> inverseTransformPoint{
        "QuarnEngine.Transform::INTERNAL_CALL_InverseTransformPoint(QuarnEngine.Transform,QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::MapVector3> transformDirection{
        "QuarnEngine.Transform::INTERNAL_CALL_TransformDirection(QuarnEngine.Transform,QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::MapVector3> inverseTransformDirection{
        "QuarnEngine.Transform::INTERNAL_CALL_InverseTransformDirection(QuarnEngine.Transform,QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::LookAtFn> lookAt{"QuarnEngine.Transform::INTERNAL_CALL_LookAt(QuarnEngine.Transform,QuarnEngine.Vector3&,QuarnEngine.Vector3&)"};
    TransformSlot<transformNatives::RotateAroundFn> rotateAroundInternal{
        "QuarnEngine.Transform::INTERNAL_CALL_RotateAroundInternal(QuarnEngine.Transform,QuarnEngine.Vector3&,System.Single)"};
    // Separate from the setParent slot above: this native form takes the worldPositionStays choice
    // as an extra argument.
    TransformSlot<transformNatives::SetParentFn> setParentWithFlag{"QuarnEngine.Transform::SetParent(QuarnEngine.Transform,System.Boolean)"};
    TransformSlot<transformNatives::GetTransform> getRoot{"QuarnEngine.Transform::get_root()"};
    TransformSlot<transformNatives::GetInt> getChildCount{"QuarnEngine.Transform::get_childCount()"};
    TransformSlot<transformNatives::GetChildFn> getChild{"QuarnEngine.Transform::GetChild(System.Int32)"};
    TransformSlot<transformNatives::Action> detachChildren{"QuarnEngine.Transform::DetachChildren()"};
    TransformSlot<transformNatives::Action> setAsFirstSibling{"QuarnEngine.Transform::SetAsFirstSibling()"};
    TransformSlot<transformNatives::Action> setAsLastSibling{"QuarnEngine.Transform::SetAsLastSibling()"};
    TransformSlot<transformNatives::SetInt> setSiblingIndex{"QuarnEngine.Transform::SetSiblingIndex(System.Int32)"};
    TransformSlot<transformNatives::GetInt> getSiblingIndex{"QuarnEngine.Transform::GetSiblingIndex()"};
    TransformSlot<transformNatives::FindFn> find{"QuarnEngine.Transform::Find(System.String)"};
    TransformSlot<transformNatives::IsChildOfFn> isChildOf{"QuarnEngine.Transform::IsChildOf(QuarnEngine.Transform)"};
};
TransformWrapperSlots g_TransformSlots;

using detail::AsNative;

// INTERNAL_get_ form: a zero-filled local the native side writes, returned by value.
template<class Script, class Native, class F>
Script ReadTransformValue(detail::WrapperSlot<F>& slot, Transform* self)
{
    Native value{};
    slot()(self, &value);
    // AsNative is used in both directions; the template argument names the target type, here the
    // script one.
    return AsNative<Script>(value);
}

// INTERNAL_set_ form: the value copied into a local whose address crosses.
template<class Native, class Script, class F>
void WriteTransformValue(detail::WrapperSlot<F>& slot, Transform* self, const Script& value)
{
    // Native is named by the caller and must be the type that the slot's function expects, while
    // Script is deduced from the value.
    const Native local = AsNative<Native>(value);
    slot()(self, &local);
}

// Shared by the point and direction mappings, forward and inverse. Only the slot decides which
// mapping is done, so a wrong slot would give a plausible but wrong vector. The input is copied
// into a local, because the native call takes an address of its own type.
Vector3 MapTransformVector(detail::WrapperSlot<transformNatives::MapVector3>& slot, Transform* self, const Vector3& value)
{
    const Vector3f local = AsNative<Vector3f>(value);
    return AsNative<Vector3>(slot()(self, &local));
}

// Turns the untyped wrapper pointer of a native call into a typed Transform reference. The pointer
// goes into a Ref first, since CastReference works on references.
scripting::Ref<Transform> TransformResult(scripting::ScriptObject* wrapper)
{
    return detail::CastReference<Transform>(scripting::Ref<scripting::ScriptObject>(wrapper));
}

// Setting a rect transform's parent through the property keeps its world placement, which scales
// a layout by the new parent's scale; the warning points at the form that keeps the layout.
const char* const kRectTransformParentWarning =
    "The parent of a RectTransform was set through the parent property, which keeps its world position, rotation and scale. "
    "Use SetParent with worldPositionStays set to false to keep its layout instead.";

// Degrees to radians: pi / 180 rounded to a 32-bit float.
constexpr float kTransformDegreesToRadians = 0.017453292f;
} // namespace

// The accessors from here to the matrices differ only in slot and value type. Each read is a new
// native call, so a returned Vector3 is a copy, and changing it does not move the object until it
// is written back.
Vector3 Transform::get_position() { return ReadTransformValue<Vector3, Vector3f>(g_TransformSlots.getPosition, this); }
void Transform::set_position(Vector3 value) { WriteTransformValue<Vector3f>(g_TransformSlots.setPosition, this, value); }
Vector3 Transform::get_localPosition() { return ReadTransformValue<Vector3, Vector3f>(g_TransformSlots.getLocalPosition, this); }
void Transform::set_localPosition(Vector3 value) { WriteTransformValue<Vector3f>(g_TransformSlots.setLocalPosition, this, value); }
Vector3 Transform::get_localEulerAngles() { return ReadTransformValue<Vector3, Vector3f>(g_TransformSlots.getLocalEulerAngles, this); }
void Transform::set_localEulerAngles(Vector3 value) { WriteTransformValue<Vector3f>(g_TransformSlots.setLocalEulerAngles, this, value); }
Quaternion Transform::get_rotation() { return ReadTransformValue<Quaternion, Quaternionf>(g_TransformSlots.getRotation, this); }
void Transform::set_rotation(Quaternion value) { WriteTransformValue<Quaternionf>(g_TransformSlots.setRotation, this, value); }
Quaternion Transform::get_localRotation() { return ReadTransformValue<Quaternion, Quaternionf>(g_TransformSlots.getLocalRotation, this); }
void Transform::set_localRotation(Quaternion value) { WriteTransformValue<Quaternionf>(g_TransformSlots.setLocalRotation, this, value); }
Vector3 Transform::get_localScale() { return ReadTransformValue<Vector3, Vector3f>(g_TransformSlots.getLocalScale, this); }
void Transform::set_localScale(Vector3 value) { WriteTransformValue<Vector3f>(g_TransformSlots.setLocalScale, this, value); }
// Has no setter: lossyScale and the two matrices can only be read.
Vector3 Transform::get_lossyScale() { return ReadTransformValue<Vector3, Vector3f>(g_TransformSlots.getLossyScale, this); }
Matrix4x4 Transform::get_worldToLocalMatrix() { return ReadTransformValue<Matrix4x4, Matrix4x4f>(g_TransformSlots.getWorldToLocalMatrix, this); }
Matrix4x4 Transform::get_localToWorldMatrix() { return ReadTransformValue<Matrix4x4, Matrix4x4f>(g_TransformSlots.getLocalToWorldMatrix, this); }

// Derived from the world rotation on each read, whereas localEulerAngles has native slots of its
// own. One rotation has several sets of Euler angles, so the angles read back may differ from
// those set and still mean the same turn.
Vector3 Transform::get_eulerAngles() { return get_rotation().get_eulerAngles(); }
void Transform::set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
// Turns the unit x axis by the world rotation; up and forward do the same with y and z. With no
// rotation, the result is (1, 0, 0).
Vector3 Transform::get_right() { return Quaternion::MultiplyVector(get_rotation(), Vector3(1.0f, 0.0f, 0.0f)); }
Vector3 Transform::get_up() { return Quaternion::MultiplyVector(get_rotation(), Vector3(0.0f, 1.0f, 0.0f)); }
Vector3 Transform::get_forward() { return Quaternion::MultiplyVector(get_rotation(), Vector3(0.0f, 0.0f, 1.0f)); }
// Replaces the whole world rotation with one that carries the x axis to value. The old rotation is
// not read, so any earlier roll about that axis is lost; set_up works the same way.
void Transform::set_right(Vector3 value) { set_rotation(Quaternion::FromToRotation(Vector3(1.0f, 0.0f, 0.0f), value)); }
void Transform::set_up(Vector3 value) { set_rotation(Quaternion::FromToRotation(Vector3(0.0f, 1.0f, 0.0f), value)); }
// Uses LookRotation and not FromToRotation, so the roll about the new forward direction is settled
// by an up direction instead of by the shortest turn.
void Transform::set_forward(Vector3 value) { set_rotation(Quaternion::LookRotation(value)); }

scripting::Ref<Transform> Transform::get_parent() { return TransformResult(g_TransformSlots.getParent()(this)); }
// The setter behind the script's parent property. A rect transform gets a warning, but the parent
// is still set afterwards. The null test on nativePtr must stay first, as GetClassID is called
// through that pointer.
void Transform::set_parent(scripting::Ref<Transform> parent)
{
    // A rect transform may have a script class of its own or stand under Transform's: the native
    // class tells. A dead transform warns of nothing and fails in the native call.
    if (nativePtr != nullptr && IsDerivedFrom(nativePtr->GetClassID(), ClassIDs::RectTransform))
        WarningStringObject(kRectTransformParentWarning, objectId);
    // parent is moved from here and must not be used after this line.
    set_parentInternal(std::move(parent));
}
void Transform::set_parentInternal(scripting::Ref<Transform> parent) { g_TransformSlots.setParent()(this, parent.Get()); }
void Transform::SetParent(scripting::Ref<Transform> parent, bool worldPositionStays)
{
    // The flag crosses as an integer, 1 or 0. No rect transform warning is given on this path,
    // since the caller chooses worldPositionStays.
    g_TransformSlots.setParentWithFlag()(this, parent.Get(), worldPositionStays ? 1 : 0);
}
// Without a flag, the world placement is kept, as true stands for worldPositionStays.
void Transform::SetParent(scripting::Ref<Transform> parent) { SetParent(std::move(parent), true); }

Vector3 Transform::TransformPoint(Vector3 position) { return MapTransformVector(g_TransformSlots.transformPoint, this, position); }
Vector3 Transform::InverseTransformPoint(Vector3 position) { return MapTransformVector(g_TransformSlots.inverseTransformPoint, this, position); }
Vector3 Transform::TransformDirection(Vector3 direction) { return MapTransformVector(g_TransformSlots.transformDirection, this, direction); }
Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return MapTransformVector(g_TransformSlots.inverseTransformDirection, this, direction);
}

// Moves the object by adding an offset to its world position. For Space::Self the offset is first
// turned into world axes. Any value other than World takes the Self path.
void Transform::Translate(Vector3 translation, Space relativeTo)
{
    const Vector3 position = get_position();
    if (relativeTo != Space::World)
        translation = TransformDirection(translation);
    // For example, from (1, 2, 3) a world offset of (0, 0, 5) gives (1, 2, 8). With Space::Self
    // and the object turned 180 degrees about y, the offset becomes (0, 0, -5) and the result is
    // (1, 2, -2).
    set_position(Vector3(position.x + translation.x, position.y + translation.y, position.z + translation.z));
}
// Self is the default space here, as it is in the shorter forms of Rotate.
void Transform::Translate(Vector3 translation) { Translate(translation, Space::Self); }
void Transform::Translate(float x, float y, float z, Space relativeTo) { Translate(Vector3(x, y, z), relativeTo); }
void Transform::Translate(float x, float y, float z) { Translate(Vector3(x, y, z), Space::Self); }

// Adds a turn given in Euler angles to the current rotation, either about the object's own axes or
// about the world axes. Here only Self is tested, so any other value takes the world path, the
// reverse of the test in Translate.
void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == Space::Self)
    {
        // The turn stands on the right, so it is applied in the object's own axes. Quaternion
        // products do not commute: with the operands exchanged, the turn would follow the parent's
        // axes instead.
        set_localRotation(Quaternion::Multiply(get_localRotation(), turn));
        return;
    }
    // The world rotation is read once per use, as the three reads of the formula are.
    const Quaternion inverse = Quaternion::Inverse(get_rotation());
    // Expresses the world turn in the object's own axes. With R as the world rotation and T as the
    // turn, this is inverse(R) * T * R.
    const Quaternion local = Quaternion::Multiply(Quaternion::Multiply(inverse, turn), get_rotation());
    // R * (inverse(R) * T * R) comes to T * R, so the turn acts about the world axes. An object
    // already turned 90 degrees about y has its own x axis along the world z line; a turn of (90,
    // 0, 0) goes about that line with Self, but about world x here.
    set_rotation(Quaternion::Multiply(get_rotation(), local));
}
void Transform::Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) { Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo); }
void Transform::Rotate(float xAngle, float yAngle, float zAngle) { Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self); }

// Swings the object around a line through point and turns it by the same angle, so it keeps the
// same side towards the line. The position is computed here, and the rotation is left to the
// native call. The angle is in degrees.
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 position = get_position();
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // Rotation works about the origin, so point is subtracted before the turn and added back
    // below. With point (2, 0, 0), position (3, 0, 0) and 180 degrees about y, the offset (1, 0,
    // 0) becomes (-1, 0, 0) and the new position is (1, 0, 0). An object standing on point itself
    // does not move.
    const Vector3 offset = Quaternion::MultiplyVector(turn, Vector3(position.x - point.x, position.y - point.y, position.z - point.z));
    set_position(Vector3(point.x + offset.x, point.y + offset.y, point.z + offset.z));
    const Vector3f nativeAxis = AsNative<Vector3f>(axis);
    // The native call takes radians while AngleAxis above was given degrees, so only this use of
    // angle is converted: 180 becomes about 3.14159.
    g_TransformSlots.rotateAroundInternal()(this, &nativeAxis, angle * kTransformDegreesToRadians);
}

// The other LookAt forms all end here. Both vectors are copied into native locals, since the call
// takes their addresses.
void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    const Vector3f target = AsNative<Vector3f>(worldPosition);
    const Vector3f up = AsNative<Vector3f>(worldUp);
    g_TransformSlots.lookAt()(this, &target, &up);
}
// World y is the default up direction.
void Transform::LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3(0.0f, 1.0f, 0.0f)); }
void Transform::LookAt(scripting::Ref<Transform> target, Vector3 worldUp)
{
    // Tested before target is dereferenced. If the test fails, the call returns quietly and the
    // rotation stays as it was.
    if (Object::OperatorBool(target))
        LookAt(target->get_position(), worldUp);
}
void Transform::LookAt(scripting::Ref<Transform> target) { LookAt(std::move(target), Vector3(0.0f, 1.0f, 0.0f)); }

scripting::Ref<Transform> Transform::get_root() { return TransformResult(g_TransformSlots.getRoot()(this)); }
int32_t Transform::get_childCount() { return g_TransformSlots.getChildCount()(this); }
// The index goes to the native side unchecked; valid children run from 0 to get_childCount() - 1.
scripting::Ref<Transform> Transform::GetChild(int32_t index) { return TransformResult(g_TransformSlots.getChild()(this, index)); }
void Transform::DetachChildren() { g_TransformSlots.detachChildren()(this); }
void Transform::SetAsFirstSibling() { g_TransformSlots.setAsFirstSibling()(this); }
void Transform::SetAsLastSibling() { g_TransformSlots.setAsLastSibling()(this); }
void Transform::SetSiblingIndex(int32_t index) { g_TransformSlots.setSiblingIndex()(this, index); }
int32_t Transform::GetSiblingIndex() { return g_TransformSlots.getSiblingIndex()(this); }
// The name crosses as a zero-terminated string, so a zero character inside it ends the name early.
scripting::Ref<Transform> Transform::Find(const std::string& name) { return TransformResult(g_TransformSlots.find()(this, name.c_str())); }
// A second script name for Find, with the same result.
scripting::Ref<Transform> Transform::FindChildByName(const std::string& name) { return Find(name); }
// The native answer is an integer, and any non-zero value counts as true.
bool Transform::IsChildOf(scripting::Ref<Transform> parent) { return g_TransformSlots.isChildOf()(this, parent.Get()) != 0; }

// Each call makes a new enumerator with its own position, so nested loops over one transform do
// not disturb each other. The enumerator holds a Ref to the transform, not a bare pointer.
scripting::Ref<TransformChildEnumerator> Transform::GetEnumerator()
{
    return scripting::MakeRef<TransformChildEnumerator>(scripting::Ref<Transform>(this));
}

// Steps first and compares afterwards, so an index of -1 stands before the first child. From
// there, with three children, the calls reach 0, 1 and 2 with true, then 3 with false.
bool TransformChildEnumerator::MoveNext()
{
    // The count is read again at every step, so children added or removed during a loop count at
    // once. Detaching the current child moves later ones down by one, and the next step then
    // passes over one of them.
    const int32_t count = owner->get_childCount();
    ++index;
    return index < count;
}

// Fetches the child at each read instead of keeping it. Read it only after MoveNext has returned
// true, because index is not checked here.
scripting::Value TransformChildEnumerator::Current() const
{
    return scripting::Value(owner->GetChild(index));
}
} // namespace QuarnEngine

using QuarnEngine::Space;

SCRIPT_REGISTER_CLASS(Space, "QuarnEngine.dll", "QuarnEngine", "Space")
{
    c.Item("World", Space::World).Item("Self", Space::Self);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Transform, "QuarnEngine.dll", "QuarnEngine", "Transform")
{
    using QuarnEngine::Transform;
    using QuarnEngine::Vector3;
    using TransformRef = scripting::Ref<Transform>;
    // Registers Component as the script base class, so this must agree with the C++ base of
    // Transform.
    c.Base<QuarnEngine::Component>();
    c.Property<&Transform::get_position, &Transform::set_position>("position");
    c.Property<&Transform::get_localPosition, &Transform::set_localPosition>("localPosition");
    c.Property<&Transform::get_eulerAngles, &Transform::set_eulerAngles>("eulerAngles");
    c.Property<&Transform::get_localEulerAngles, &Transform::set_localEulerAngles>("localEulerAngles");
    c.Property<&Transform::get_right, &Transform::set_right>("right");
    c.Property<&Transform::get_up, &Transform::set_up>("up");
    c.Property<&Transform::get_forward, &Transform::set_forward>("forward");
    c.Property<&Transform::get_rotation, &Transform::set_rotation>("rotation");
    c.Property<&Transform::get_localRotation, &Transform::set_localRotation>("localRotation");
    c.Property<&Transform::get_localScale, &Transform::set_localScale>("localScale");
    // Bound to set_parent and not to set_parentInternal, so scripts that assign the property pass
    // through the rect transform check.
    c.Property<&Transform::get_parent, &Transform::set_parent>("parent");
    // SetParent, Translate, Rotate and LookAt are overloaded, so each line casts to one exact
    // member pointer type. A new overload needs a line of its own before scripts can call it.
    c.Method<static_cast<void (Transform::*)(TransformRef, bool)>(&Transform::SetParent)>("SetParent");
    c.Method<static_cast<void (Transform::*)(TransformRef)>(&Transform::SetParent)>("SetParent");
    c.Property<&Transform::get_worldToLocalMatrix>("worldToLocalMatrix");
    c.Property<&Transform::get_localToWorldMatrix>("localToWorldMatrix");
    c.Method<static_cast<void (Transform::*)(Vector3, QuarnEngine::Space)>(&Transform::Translate)>("Translate");
    c.Method<static_cast<void (Transform::*)(Vector3)>(&Transform::Translate)>("Translate");
    c.Method<static_cast<void (Transform::*)(float, float, float, QuarnEngine::Space)>(&Transform::Translate)>("Translate");
    c.Method<static_cast<void (Transform::*)(float, float, float)>(&Transform::Translate)>("Translate");
    c.Method<static_cast<void (Transform::*)(Vector3, QuarnEngine::Space)>(&Transform::Rotate)>("Rotate");
    c.Method<static_cast<void (Transform::*)(Vector3)>(&Transform::Rotate)>("Rotate");
    c.Method<static_cast<void (Transform::*)(float, float, float, QuarnEngine::Space)>(&Transform::Rotate)>("Rotate");
    c.Method<static_cast<void (Transform::*)(float, float, float)>(&Transform::Rotate)>("Rotate");
    c.Method<&Transform::RotateAround>("RotateAround");
    c.Method<static_cast<void (Transform::*)(TransformRef, Vector3)>(&Transform::LookAt)>("LookAt");
    c.Method<static_cast<void (Transform::*)(TransformRef)>(&Transform::LookAt)>("LookAt");
    c.Method<static_cast<void (Transform::*)(Vector3, Vector3)>(&Transform::LookAt)>("LookAt");
    c.Method<static_cast<void (Transform::*)(Vector3)>(&Transform::LookAt)>("LookAt");
    c.Method<&Transform::TransformDirection>("TransformDirection");
    c.Method<&Transform::InverseTransformDirection>("InverseTransformDirection");
    c.Method<&Transform::TransformPoint>("TransformPoint");
    c.Method<&Transform::InverseTransformPoint>("InverseTransformPoint");
    c.Property<&Transform::get_root>("root");
    c.Property<&Transform::get_childCount>("childCount");
    c.Method<&Transform::DetachChildren>("DetachChildren");
    c.Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling");
    c.Method<&Transform::SetAsLastSibling>("SetAsLastSibling");
    c.Method<&Transform::SetSiblingIndex>("SetSiblingIndex");
    c.Method<&Transform::GetSiblingIndex>("GetSiblingIndex");
    c.Method<&Transform::Find>("Find");
    c.Property<&Transform::get_lossyScale>("lossyScale");
    c.Method<&Transform::IsChildOf>("IsChildOf");
    c.Method<&Transform::FindChildByName>("FindChildByName");
    c.Method<&Transform::GetEnumerator>("GetEnumerator");
    c.Method<&Transform::GetChild>("GetChild");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::TransformChildEnumerator, "QuarnEngine.dll", "QuarnEngine", "TransformChildEnumerator")
{
    // MoveNext and Current are not registered by name here; the runtime gets to them through the
    // IEnumerator interface.
    c.Implements<scripting::IEnumerator>();
    // The iteration state is registered as private: owner is the transform being walked and index
    // the current child.
    c.Field("owner", &QuarnEngine::TransformChildEnumerator::owner, scripting::kFieldPrivate);
    c.Field("index", &QuarnEngine::TransformChildEnumerator::index, scripting::kFieldPrivate);
}
