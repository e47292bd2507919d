#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The axes a translation or rotation is given in.
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class TransformChildEnumerator;

// The place of a game object in the scene: its parent, its ordered children, and its local
// position, rotation and scale, from which the engine derives the world values. Angles are in
// degrees.
class Transform : public Component
{
public:
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    // The world rotation as Euler angles.
    Vector3 get_eulerAngles();
    void set_eulerAngles(Vector3 value);
    // The world rotation applied to the local axes.
    Vector3 get_right();
    void set_right(Vector3 value);
    Vector3 get_up();
    void set_up(Vector3 value);
    Vector3 get_forward();
    void set_forward(Vector3 value);

    scripting::Ref<Transform> get_parent();
    // Keeps the world position, rotation and scale.
    void set_parent(scripting::Ref<Transform> parent);
    // The native parent setter the property calls, without the property's rect-transform warning.
    void set_parentInternal(scripting::Ref<Transform> parent);
    // With worldPositionStays the world values are kept, else the local ones. A parent that is
    // this transform or one of its descendants changes nothing.
    void SetParent(scripting::Ref<Transform> parent, bool worldPositionStays);
    void SetParent(scripting::Ref<Transform> parent);

    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    // By rotation only; scale is not applied.
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);

    void Translate(Vector3 translation, Space relativeTo);
    void Translate(Vector3 translation);
    void Translate(float x, float y, float z, Space relativeTo);
    void Translate(float x, float y, float z);
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 eulerAngles);
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo);
    void Rotate(float xAngle, float yAngle, float zAngle);
    // Turns about the world axis through the world point: the position moves, and the rotation turns
    // by the same angle.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition);
    // A null or dead target does nothing.
    void LookAt(scripting::Ref<Transform> target, Vector3 worldUp);
    void LookAt(scripting::Ref<Transform> target);

    scripting::Ref<Transform> get_root();
    int32_t get_childCount();
    // Raises QuarnEngine.QuarnException "Transform child out of bounds" outside 0 to count - 1.
    scripting::Ref<Transform> GetChild(int32_t index);
    void DetachChildren();
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int32_t index);
    int32_t GetSiblingIndex();
    // A descendant by a "/" path of child names relative to this transform; ".." names the parent,
    // a leading "/" searches from the roots. Null when nothing matches.
    scripting::Ref<Transform> Find(const std::string& name);
    scripting::Ref<Transform> FindChildByName(const std::string& name);
    // True for this transform and its ancestors. A null or dead argument raises
    // System.NullReferenceException.
    bool IsChildOf(scripting::Ref<Transform> parent);

    // A walk over the children in sibling order.
    scripting::Ref<TransformChildEnumerator> GetEnumerator();
};

// The walk over a transform's children. Each step reads the child count again, so children added or
// removed during a walk change what it sees.
class TransformChildEnumerator final : public scripting::ScriptObject, public scripting::IEnumerator
{
public:
    TransformChildEnumerator() = default;
    explicit TransformChildEnumerator(scripting::Ref<Transform> walked) : owner(std::move(walked)) {}

    bool MoveNext() override;
    scripting::Value Current() const override;

    scripting::Ref<Transform> owner;
    int32_t index = -1;
};
} // namespace QuarnEngine
