// The script-side records the 3D physics hands scripts: the collision of the collision messages and
// the controller hit of "OnControllerColliderHit", filled through the script classes' fields in order.
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ConvertCollisionForScripts.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// Statics are skipped, so an index into the returned list counts instance fields alone: with a
// static declared between two instance fields, the second instance field still has index 1. The
// creators below write by that index, which makes the declaration order in the script class part
// of the contract.
std::vector<const scripting::ScriptField*> RecordInstanceFields(const scripting::ScriptClass* scriptClass)
{
    std::vector<const scripting::ScriptField*> fields;
    for (const scripting::ScriptField* field : scriptClass->GetDeclaredFields())
        if (!field->IsStatic())
            fields.push_back(field);
    return fields;
}

// A null object gives a null wrapper, so a collision without a rigid body ends up with a null
// reference in its field.
scripting::ScriptObject* RecordWrapper(Object* object) { return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr; }

scripting::Value RecordObjectValue(scripting::ScriptObject* object) { return scripting::Value(scripting::Ref<scripting::ScriptObject>(object)); }
} // namespace

// Builds the script collision in two stages: the native record is first converted into a
// ScriptCollision, then that result is copied field by field into script objects. Null comes back
// when the scripting manager, a needed class or a needed field is absent, so callers must be ready
// for it.
scripting::Ref<scripting::ScriptObject> CreateScriptCollision(const ContactRecord& record)
{
    const ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    const scripting::ScriptClass* collisionClass = common.collision;
    const scripting::ScriptClass* contactClass = common.contactPoint;
    const scripting::ScriptClass* vectorClass = common.vector3;
    // A missing contact class leaves the array class null too, so the test below covers both, and
    // contactClass can be used without a check of its own from there on.
    const scripting::ScriptClass* arrayClass = contactClass != nullptr ? contactClass->GetArrayClass() : nullptr;
    if (collisionClass == nullptr || vectorClass == nullptr || arrayClass == nullptr || arrayClass->GetCollectionOps() == nullptr)
        return nullptr;
    const std::vector<const scripting::ScriptField*> collisionFields = RecordInstanceFields(collisionClass);
    const std::vector<const scripting::ScriptField*> contactFields = RecordInstanceFields(contactClass);
    // Indexes 0 to 3 are written in both classes. Fewer instance fields would put those writes
    // past the end of the lists; extra ones are accepted and not written here.
    if (collisionFields.size() < 4 || contactFields.size() < 4)
        return nullptr;

    CollisionRecord converted;
    // A non-zero receiving side becomes true. Colliders and rigid bodies are passed on in their
    // recorded order, with the flag beside them, so no swapping is done here.
    converted.flag = record.receivingSide != 0;
    converted.colliders[0] = record.collider[0];
    converted.colliders[1] = record.collider[1];
    converted.rigidbodies[0] = record.rigidbody[0];
    converted.rigidbodies[1] = record.rigidbody[1];
    converted.relativeVelocity = record.relativeVelocity;
    // The points are borrowed, not copied: this pointer leads into the caller's record, which has
    // to stay unchanged until the conversion below has run.
    converted.contacts = record.points.data();
    converted.contactCount = static_cast<int32_t>(record.points.size());
    ScriptCollision out;
    // RecordWrapper goes in as the callback that turns native objects into script objects, which
    // is why out.rigidbody and out.collider can be stored in script fields directly.
    ConvertCollisionForScripts(converted, &RecordWrapper, out);

    const int32_t count = static_cast<int32_t>(out.contacts.size());
    // The array length comes from the converted contacts rather than from record.points, so the
    // loop and the array agree whatever count the conversion yields. With no contacts the script
    // gets an empty array, not null.
    scripting::Ref<scripting::ScriptObject> contacts = arrayClass->GetCollectionOps()->createArray(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const ScriptContactPoint& point = out.contacts[static_cast<size_t>(i)];
        scripting::Value element = contactClass->CreateInstance();
        // The contact point is a struct, so its fields are written through a pointer to the data
        // held by element. That pointer belongs to this pass of the loop, since element is created
        // anew for the next contact.
        void* data = element.GetMutableStructData();
        const Vector3f position(point.point[0], point.point[1], point.point[2]);
        const Vector3f normal(point.normal[0], point.normal[1], point.normal[2]);
        contactFields[0]->SetValue(data, scripting::Value::FromStruct(vectorClass, &position));
        contactFields[1]->SetValue(data, scripting::Value::FromStruct(vectorClass, &normal));
        contactFields[2]->SetValue(data, scripting::Value(point.thisColliderInstanceID));
        contactFields[3]->SetValue(data, scripting::Value(point.otherColliderInstanceID));
        // The element is stored after its four fields have been written, so the array receives a
        // finished contact point.
        arrayClass->GetCollectionOps()->set(contacts.Get(), i, element);
    }
    scripting::Ref<scripting::ScriptObject> collision = collisionClass->CreateObject();
    // Order of the instance fields in the collision class: relative velocity, rigid body,
    // collider, contacts. Reordering them there means changing these indexes too.
    collisionFields[0]->SetValue(collision.Get(), scripting::Value::FromStruct(vectorClass, &out.relativeVelocity));
    collisionFields[1]->SetValue(collision.Get(), RecordObjectValue(out.rigidbody));
    collisionFields[2]->SetValue(collision.Get(), RecordObjectValue(out.collider));
    collisionFields[3]->SetValue(collision.Get(), scripting::Value(contacts));
    return collision;
}

// Makes the hit object straight from the native record, without a conversion stage. The same null
// results apply as for the collision: no manager, no class or too few fields.
scripting::Ref<scripting::ScriptObject> CreateScriptControllerHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    const ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    const scripting::ScriptClass* hitClass = common.controllerColliderHit;
    const scripting::ScriptClass* vectorClass = common.vector3;
    if (hitClass == nullptr || vectorClass == nullptr)
        return nullptr;
    const std::vector<const scripting::ScriptField*> fields = RecordInstanceFields(hitClass);
    // Seven fields are written below, indexes 0 to 6, so a shorter class is refused before an
    // object is made.
    if (fields.size() < 7)
        return nullptr;
    scripting::Ref<scripting::ScriptObject> record = hitClass->CreateObject();
    // The controller is taken by reference and so exists, while hit.collider may be null and then
    // gives a null field.
    fields[0]->SetValue(record.Get(), RecordObjectValue(RecordWrapper(&controller)));
    fields[1]->SetValue(record.Get(), RecordObjectValue(RecordWrapper(hit.collider)));
    fields[2]->SetValue(record.Get(), scripting::Value::FromStruct(vectorClass, &hit.point));
    fields[3]->SetValue(record.Get(), scripting::Value::FromStruct(vectorClass, &hit.normal));
    fields[4]->SetValue(record.Get(), scripting::Value::FromStruct(vectorClass, &hit.moveDirection));
    fields[5]->SetValue(record.Get(), scripting::Value(hit.moveLength));
    // The last field starts out false in a newly made hit.
    fields[6]->SetValue(record.Get(), scripting::Value(false));
    return record;
}
