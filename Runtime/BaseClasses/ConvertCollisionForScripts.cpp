/*
 * Turns a native collision record into the form scripts read, as seen by one of the two bodies.
 * The record's flag picks the viewpoint, and the reported collider, velocity sign, normals and
 * contact IDs all have to switch with it.
 */
#include "Runtime/BaseClasses/ConvertCollisionForScripts.h"

#include "Runtime/BaseClasses/Object.h"

namespace
{
int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

scripting::ScriptObject* Wrap(ScriptWrapperFunction wrap, Object* object)
{
    return object != nullptr && wrap != nullptr ? wrap(object) : nullptr;
}
}

void ConvertCollisionForScripts(const CollisionRecord& record, ScriptWrapperFunction wrap, ScriptCollision& out)
{
    // This is the side reported as the other body: with the flag set, entry 0 is reported and the
    // velocity keeps its sign; with it clear, entry 1 is reported and (0, -5, 0) becomes (0, 5,
    // 0).
    const int side = record.flag ? 0 : 1;
    out.collider = Wrap(wrap, record.colliders[side]);
    out.rigidbody = Wrap(wrap, record.rigidbodies[side]);
    out.relativeVelocity = record.flag ? record.relativeVelocity : -record.relativeVelocity;

    // Null contacts or a negative count give an empty list.
    const int32_t count = record.contacts != nullptr && record.contactCount > 0 ? record.contactCount : 0;
    out.contacts.resize_uninitialized(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const CollisionContactRecord& contact = record.contacts[i];
        ScriptContactPoint& point = out.contacts[static_cast<size_t>(i)];
        const Vector3f normal = record.flag ? -contact.normal : contact.normal;
        point.point[0] = contact.point.x;
        point.point[1] = contact.point.y;
        point.point[2] = contact.point.z;
        point.normal[0] = normal.x;
        point.normal[1] = normal.y;
        point.normal[2] = normal.z;
        const int32_t first = InstanceIDOf(contact.firstCollider);
        const int32_t second = InstanceIDOf(contact.secondCollider);
        point.thisColliderInstanceID = record.flag ? second : first;
        point.otherColliderInstanceID = record.flag ? first : second;
    }
}
