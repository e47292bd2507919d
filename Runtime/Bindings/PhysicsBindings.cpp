// Native implementations of the 3D physics script API: the world queries of QuarnEngine.Physics, the
// rigid body, the colliders, the joints and the character controller. They check arguments, find the
// native object and convert values; the behaviour is the 3D physics area's. The ray and sphere queries
// go through the module's slots of the interface table (IRaycast, IPhysics), where the physics module
// answers them from its scene; gravity, the capsule cast and ignored pairs go to the physics manager.
#include "Runtime/Bindings/PhysicsBindings.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace physics_bindings;

// RaycastAll writes hits straight into the script array, with this size as the element stride: the
// third hit starts 96 bytes after the first. A field added, widened or padded on one side only
// would shift every later value, so a mismatch stops the build.
static_assert(sizeof(ScriptRaycastHit) == 48, "the script side's hit record is 48 bytes");
// Collider_GetBounds writes a whole AABB through the script's pointer, so the two types must match
// in size: two vectors of three 4-byte floats make 24. The size alone is checked here, not the
// order of the two vectors.
static_assert(sizeof(AABB) == 24, "QuarnEngine.Bounds crosses as centre and extents");

namespace
{
// Directions not longer than this give no hit.
constexpr float kShortestDirection = 0.00001f;
// The largest finite float, used by CastDistance in place of an infinite length.
constexpr float kLargestDistance = std::numeric_limits<float>::max();

// Turns a script wrapper into a typed native reference. The class test has to come before the
// cast, because static_cast does no check at run time and a wrong object would be read with
// another class's layout.
template<class T>
T& Checked(Wrapper self, int32_t classID, const char* className)
{
    // A null or destroyed wrapper raises here, so nothing below runs without a live native object.
    Object& object = UnwrapNativeObject(self);
    // Derived classes pass as well as the class itself, which lets a member registered on a base
    // class serve the objects of its subclasses.
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowArgumentException("The object is not a %s", className);
    // Reached only when the class test held, since the throwing call above does not return.
    return static_cast<T&>(object);
}

// These typed forms tie each C++ type to its class ID and to the name used in the error text; the
// three must agree, as the cast trusts the ID. A getter written as "*out =
// CheckedRigidbody(self)..." raises before the assignment, so a bad receiver leaves the caller's
// value untouched.
Rigidbody& CheckedRigidbody(Wrapper self) { return Checked<Rigidbody>(self, ClassIDs::Rigidbody, "Rigidbody"); }
// Asks only for the Collider base, so members that do not depend on the shape use this one, while
// the shape members below demand their exact kind of collider or a class derived from it.
Collider& CheckedCollider(Wrapper self) { return Checked<Collider>(self, ClassIDs::Collider, "Collider"); }
BoxCollider& CheckedBox(Wrapper self) { return Checked<BoxCollider>(self, ClassIDs::BoxCollider, "BoxCollider"); }
SphereCollider& CheckedSphere(Wrapper self) { return Checked<SphereCollider>(self, ClassIDs::SphereCollider, "SphereCollider"); }
CapsuleCollider& CheckedCapsule(Wrapper self) { return Checked<CapsuleCollider>(self, ClassIDs::CapsuleCollider, "CapsuleCollider"); }
Quarn::Joint& CheckedJoint(Wrapper self) { return Checked<Quarn::Joint>(self, ClassIDs::Joint, "Joint"); }
// Stricter than CheckedJoint: a joint of another kind raises an argument error instead of having
// spring fields written into it.
Quarn::SpringJoint& CheckedSpringJoint(Wrapper self) { return Checked<Quarn::SpringJoint>(self, ClassIDs::SpringJoint, "SpringJoint"); }
CharacterController& CheckedController(Wrapper self)
{
    return Checked<CharacterController>(self, ClassIDs::CharacterController, "CharacterController");
}

// The instance ID behind an optional object argument: 0 for null, the null-reference error for a
// destroyed one.
int32_t OptionalArgumentID(Wrapper argument, int32_t classID, const char* className)
{
    // Null has to be answered before Checked is called, because Checked treats null as an error
    // while here it means "none".
    if (argument == nullptr)
        return 0;
    // The cast goes no further than Object because only the instance ID is needed; the class is
    // still tested against classID, so a collider passed where a material is expected raises the
    // argument error.
    return Checked<Object>(argument, classID, className).GetInstanceID();
}

// Lets callers pass on a native result without testing it: no object becomes a script null, and an
// object gets its existing wrapper or a new one.
Wrapper WrapperOf(Object* object) { return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr; }

// The ray of a cast: its direction made unit length; false when the direction is too short to cast.
bool CastRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    // The length is kept because it serves twice, for the test and for the division.
    const float length = Magnitude(direction);
    // Written as a negated "greater than" so that a NaN length also fails: every comparison with
    // NaN is false, so "length <= kShortestDirection" would let it through to the division.
    if (!(length > kShortestDirection))
        return false;
    // A direction of (0, 0, 5) has length 5 and becomes (0, 0, 1), so the cast's distance does not
    // depend on how long a vector the script passed. The ray is assigned only on success; after
    // false the caller must not use it.
    ray = Ray(origin, direction / length);
    return true;
}

// Scripts may pass infinity for an unlimited cast; it is replaced by a finite bound before it
// reaches the query. Other values go through unchanged, so 10 stays 10.
float CastDistance(float distance) { return std::isinf(distance) ? kLargestDistance : distance; }

// Copies field by field because the two records differ: the native hit points to a native
// collider, while the script's record holds the collider's script object.
void WriteScriptHit(const RaycastHit& hit, ScriptRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceID = static_cast<int32_t>(hit.faceID);
    out.distance = hit.distance;
    out.uv = hit.uv;
    // Left to the end because making a wrapper can run script code; by then the plain values are
    // already in place. A hit without a collider stores null.
    out.collider = WrapperOf(hit.collider);
}

// Can be null, so both array builders test it before they look up their element class.
const ScriptingManager* PhysicsScripting() { return GetScriptingManager(); }

// A new array of QuarnEngine.RaycastHit, one element per hit.
ArrayRef HitsToScriptArray(const std::vector<RaycastHit>& hits)
{
    // With no scripting manager the class stays null and the outcome is left to the array call and
    // the test after it.
    const ScriptingManager* scripting = PhysicsScripting();
    const scripting::ScriptClass* hitClass = scripting != nullptr ? scripting->GetCommonClasses().raycastHit : nullptr;
    // The length comes straight from the list, so no hits means a request for an array of length
    // 0, not a null result.
    ArrayRef array = NewManagedArray(hitClass, sizeof(ScriptRaycastHit), static_cast<int32_t>(hits.size()));
    if (!array)
        return nullptr;
    // The elements are structures lying inside the array, not references, so each hit is written
    // at its element's address. The stride given here must equal the size given when the array was
    // made.
    for (size_t i = 0; i < hits.size(); ++i)
        WriteScriptHit(hits[i], *static_cast<ScriptRaycastHit*>(
                                    ManagedArrayElementAddress(array.Get(), static_cast<int32_t>(i), sizeof(ScriptRaycastHit))));
    return array;
}

// A new array of the script class bound to Collider, exactly as long as the list.
ArrayRef CollidersToScriptArray(const std::vector<Component*>& colliders)
{
    // Same plan as HitsToScriptArray, except that the elements are references to script objects
    // and the class is found through the Collider class ID.
    const ScriptingManager* scripting = PhysicsScripting();
    const scripting::ScriptClass* colliderClass = scripting != nullptr ? scripting->ClassForClassID(ClassIDs::Collider) : nullptr;
    // One pointer per element, since the array holds references and not collider data.
    ArrayRef array = NewManagedArray(colliderClass, sizeof(void*), static_cast<int32_t>(colliders.size()));
    if (!array)
        return nullptr;
    // An entry without a wrapper is skipped but keeps its slot, so later colliders stay at their
    // own index: if entry 1 of 3 has none, entry 2 is still stored at index 2 and the length stays
    // 3.
    for (size_t i = 0; i < colliders.size(); ++i)
        if (Wrapper wrapper = WrapperOf(colliders[i]))
            ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), wrapper);
    return array;
}

// Fetches the ray interface anew for each query and logs an error when there is none. Callers must
// still test the result, which they treat as "nothing hit". The query name only goes into the
// message, as in "Physics.RaycastAll: no 3D physics module is registered".
IRaycast* RaycastModule(const char* query)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        ErrorString(FormatToString("Physics.%s: no 3D physics module is registered", query));
    return raycast;
}

// The counterpart of RaycastModule for the sphere queries, which use the IPhysics interface. It
// also returns null after logging.
IPhysics* PhysicsModuleFor(const char* query)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        ErrorString(FormatToString("Physics.%s: no 3D physics module is registered", query));
    return physics;
}

// ---- QuarnEngine.Physics ----

void Physics_GetGravity(Vector3f* gravity)
{
    // The output is written on both paths, so the script reads zero gravity, not leftover memory,
    // when there is no manager.
    const PhysicsManager* manager = GetPhysicsManager();
    *gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Without a manager the new value is dropped and nothing is logged; a later read then gives zero,
// not the value set.
void Physics_SetGravity(const Vector3f* gravity)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SetGravity(*gravity);
}

// Answers 1 and fills the record on a hit. On a miss it answers 0 and changes the collider alone,
// so point, normal and distance keep whatever the caller had in them.
int32_t Physics_Raycast(const Vector3f* origin, const Vector3f* direction, ScriptRaycastHit* hit, float distance, int32_t layerMask)
{
    // Done before the first early return, so each way out with 0 leaves a null collider and not
    // one from an earlier query.
    hit->collider = nullptr;
    Ray ray;
    // Tested before the module is fetched: a zero direction is an ordinary miss and logs nothing,
    // even with no module registered.
    if (!CastRay(*origin, *direction, ray))
        return 0;
    IRaycast* raycast = RaycastModule("Raycast");
    RaycastHit found;
    // The null test must stand first; the short circuit keeps the call from going through a null
    // interface.
    if (raycast == nullptr || !raycast->Raycast(ray, CastDistance(distance), found, layerMask))
        return 0;
    // Only reached on a hit, so "found" is never converted while it holds nothing useful.
    WriteScriptHit(found, *hit);
    return 1;
}

// Sweeps the capsule whose ends are point1 and point2. It reports like Physics_Raycast, but the
// physics manager answers it, not the ray interface.
int32_t Physics_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction, ScriptRaycastHit* hit,
                            float distance, int32_t layerMask)
{
    hit->collider = nullptr;
    // The ray serves only to check the direction and make it unit length; its origin is not used
    // in the sweep, which takes both end points itself.
    Ray ray;
    if (!CastRay(*point1, *direction, ray))
        return 0;
    PhysicsManager* manager = GetPhysicsManager();
    RaycastHit found;
    // A missing manager counts as a miss without a log entry, unlike a missing module in the ray
    // queries.
    if (manager == nullptr || !manager->CapsuleCast(*point1, *point2, radius, ray.direction, found, CastDistance(distance), layerMask))
        return 0;
    WriteScriptHit(found, *hit);
    return 1;
}

// The yes-or-no form of the ray query. It takes the same path as Physics_Raycast but drops the
// hit, so no wrapper is made for the collider.
int32_t Physics_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance, int32_t layerMask)
{
    Ray ray;
    if (!CastRay(*origin, *direction, ray))
        return 0;
    IRaycast* raycast = RaycastModule("Raycast");
    RaycastHit found;
    // "&&" binds tighter than "?:", so the whole condition chooses between 1 and 0, and a null
    // module gives 0 without the call.
    return raycast != nullptr && raycast->Raycast(ray, CastDistance(distance), found, layerMask) ? 1 : 0;
}

// The list starts empty and is filled only if the direction is usable and a module exists; both
// failures fall through to the same conversion as a query that found nothing.
ArrayRef Physics_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int32_t layerMask)
{
    std::vector<RaycastHit> hits;
    Ray ray;
    if (CastRay(*origin, *direction, ray))
        if (IRaycast* raycast = RaycastModule("RaycastAll"))
            raycast->RaycastAll(ray, CastDistance(distance), layerMask, hits);
    // Always goes through the converter, so the script gets an array of length 0 when nothing was
    // hit and can loop over it without a null test.
    return HitsToScriptArray(hits);
}

ArrayRef Physics_OverlapSphere(const Vector3f* centre, float radius, int32_t layerMask)
{
    // With no module the script still gets an empty collider array, besides the logged error.
    IPhysics* physics = PhysicsModuleFor("OverlapSphere");
    if (physics == nullptr)
        return CollidersToScriptArray({});
    // The module's result is valid only until its next query, and making wrappers can run script
    // code: copied first.
    const std::vector<Component*> colliders = physics->OverlapSphere(*centre, radius, layerMask);
    return CollidersToScriptArray(colliders);
}

// Needs only a yes or no, so it makes no collider list and no wrappers, and nothing of the
// module's result has to be copied.
int32_t Physics_CheckSphere(const Vector3f* centre, float radius, int32_t layerMask)
{
    IPhysics* physics = PhysicsModuleFor("CheckSphere");
    return physics != nullptr && physics->CheckSphere(*centre, radius, layerMask) ? 1 : 0;
}

// Both colliders are required here: null raises, unlike an argument read through
// OptionalArgumentID.
void Physics_IgnoreCollision(Wrapper collider1, Wrapper collider2, int32_t ignore)
{
    Collider& a = CheckedCollider(collider1);
    // Both arguments are checked before the manager is touched, so a bad second collider raises
    // with no pair changed.
    Collider& b = CheckedCollider(collider2);
    // With no manager the request is dropped. Otherwise any non-zero value asks for the pair to be
    // ignored, and 0 passes false.
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->IgnoreCollision(&a, &b, ignore != 0);
}

// ---- QuarnEngine.Rigidbody ----

void Rigidbody_GetVelocity(Wrapper self, Vector3f* out) { *out = CheckedRigidbody(self).GetVelocity(); }
// The setters of this group hand values on as they come, without clamping or normalising them at
// this level.
void Rigidbody_SetVelocity(Wrapper self, const Vector3f* value) { CheckedRigidbody(self).SetVelocity(*value); }
void Rigidbody_GetAngularVelocity(Wrapper self, Vector3f* out) { *out = CheckedRigidbody(self).GetAngularVelocity(); }
void Rigidbody_SetAngularVelocity(Wrapper self, const Vector3f* value) { CheckedRigidbody(self).SetAngularVelocity(*value); }
float Rigidbody_GetDrag(Wrapper self) { return CheckedRigidbody(self).GetDrag(); }
void Rigidbody_SetDrag(Wrapper self, float value) { CheckedRigidbody(self).SetDrag(value); }
float Rigidbody_GetAngularDrag(Wrapper self) { return CheckedRigidbody(self).GetAngularDrag(); }
void Rigidbody_SetAngularDrag(Wrapper self, float value) { CheckedRigidbody(self).SetAngularDrag(value); }
float Rigidbody_GetMass(Wrapper self) { return CheckedRigidbody(self).GetMass(); }
void Rigidbody_SetMass(Wrapper self, float value) { CheckedRigidbody(self).SetMass(value); }
// Booleans leave as exactly 1 or 0, because they cross to the script side as 32-bit integers.
int32_t Rigidbody_GetUseGravity(Wrapper self) { return CheckedRigidbody(self).GetUseGravity() ? 1 : 0; }
// Coming in, any non-zero integer counts as true, so 2 and 1 mean the same.
void Rigidbody_SetUseGravity(Wrapper self, int32_t value) { CheckedRigidbody(self).SetUseGravity(value != 0); }
int32_t Rigidbody_GetIsKinematic(Wrapper self) { return CheckedRigidbody(self).GetIsKinematic() ? 1 : 0; }
void Rigidbody_SetIsKinematic(Wrapper self, int32_t value) { CheckedRigidbody(self).SetIsKinematic(value != 0); }
int32_t Rigidbody_GetFreezeRotation(Wrapper self) { return CheckedRigidbody(self).GetFreezeRotation() ? 1 : 0; }
void Rigidbody_SetFreezeRotation(Wrapper self, int32_t value) { CheckedRigidbody(self).SetFreezeRotation(value != 0); }
// Passed as a plain integer both ways; the "!= 0" conversion of the boolean members would reduce
// its value to 0 or 1.
int32_t Rigidbody_GetConstraints(Wrapper self) { return CheckedRigidbody(self).GetConstraints(); }
void Rigidbody_SetConstraints(Wrapper self, int32_t value) { CheckedRigidbody(self).SetConstraints(value); }
// The mode is not interpreted here; it goes on to the rigid body as the integer the script passed.
void Rigidbody_AddForce(Wrapper self, const Vector3f* force, int32_t mode) { CheckedRigidbody(self).AddForce(*force, mode); }
void Rigidbody_AddRelativeForce(Wrapper self, const Vector3f* force, int32_t mode) { CheckedRigidbody(self).AddRelativeForce(*force, mode); }
void Rigidbody_AddTorque(Wrapper self, const Vector3f* torque, int32_t mode) { CheckedRigidbody(self).AddTorque(*torque, mode); }
void Rigidbody_AddRelativeTorque(Wrapper self, const Vector3f* torque, int32_t mode)
{
    CheckedRigidbody(self).AddRelativeTorque(*torque, mode);
}
// Force and position have the same type, so swapping them would still compile; the order must
// match the script declaration.
void Rigidbody_AddForceAtPosition(Wrapper self, const Vector3f* force, const Vector3f* position, int32_t mode)
{
    CheckedRigidbody(self).AddForceAtPosition(*force, *position, mode);
}
// The radius and the upwards modifier are neighbouring floats, so a swap here would also go
// unnoticed by the compiler.
void Rigidbody_AddExplosionForce(Wrapper self, float force, const Vector3f* position, float radius, float upwardsModifier, int32_t mode)
{
    CheckedRigidbody(self).AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}
void Rigidbody_GetCenterOfMass(Wrapper self, Vector3f* out) { *out = CheckedRigidbody(self).GetCenterOfMass(); }
void Rigidbody_SetCenterOfMass(Wrapper self, const Vector3f* value) { CheckedRigidbody(self).SetCenterOfMass(*value); }
void Rigidbody_GetPosition(Wrapper self, Vector3f* out) { *out = CheckedRigidbody(self).GetPosition(); }
void Rigidbody_SetPosition(Wrapper self, const Vector3f* value) { CheckedRigidbody(self).SetPosition(*value); }
void Rigidbody_GetRotation(Wrapper self, Quaternionf* out) { *out = CheckedRigidbody(self).GetRotation(); }
void Rigidbody_SetRotation(Wrapper self, const Quaternionf* value) { CheckedRigidbody(self).SetRotation(*value); }
// Kept apart from Rigidbody_SetPosition although the parameters are the same: each forwards to its
// own method of the body, and the script API exposes both.
void Rigidbody_MovePosition(Wrapper self, const Vector3f* position) { CheckedRigidbody(self).MovePosition(*position); }
void Rigidbody_MoveRotation(Wrapper self, const Quaternionf* rotation) { CheckedRigidbody(self).MoveRotation(*rotation); }
void Rigidbody_Sleep(Wrapper self) { CheckedRigidbody(self).Sleep(); }
int32_t Rigidbody_IsSleeping(Wrapper self) { return CheckedRigidbody(self).IsSleeping() ? 1 : 0; }
void Rigidbody_WakeUp(Wrapper self) { CheckedRigidbody(self).WakeUp(); }

// ---- QuarnEngine.Joint and QuarnEngine.SpringJoint ----

void Joint_SetConnectedBody(Wrapper self, Wrapper body)
{
    // The joint is checked before the body, so a bad receiver is reported first, whatever the
    // argument is.
    Quarn::Joint& joint = CheckedJoint(self);
    // The joint receives the body's instance ID and not a pointer; null gives 0, which stands for
    // no body. A destroyed body or an object of another class raises before the joint is changed.
    joint.SetConnectedBody(OptionalArgumentID(body, ClassIDs::Rigidbody, "Rigidbody"));
}
void Joint_GetConnectedAnchor(Wrapper self, Vector3f* out) { *out = CheckedJoint(self).GetConnectedAnchor(); }
void Joint_SetConnectedAnchor(Wrapper self, const Vector3f* value) { CheckedJoint(self).SetConnectedAnchor(*value); }
void Joint_SetAutoConfigureConnectedAnchor(Wrapper self, int32_t value) { CheckedJoint(self).SetAutoConfigureConnectedAnchor(value != 0); }
void Joint_SetEnableCollision(Wrapper self, int32_t value) { CheckedJoint(self).SetEnableCollision(value != 0); }
void SpringJoint_SetSpring(Wrapper self, float value) { CheckedSpringJoint(self).SetSpring(value); }
void SpringJoint_SetDamper(Wrapper self, float value) { CheckedSpringJoint(self).SetDamper(value); }
void SpringJoint_SetMinDistance(Wrapper self, float value) { CheckedSpringJoint(self).SetMinDistance(value); }
void SpringJoint_SetMaxDistance(Wrapper self, float value) { CheckedSpringJoint(self).SetMaxDistance(value); }

// ---- QuarnEngine.Collider ----

void Collider_SetEnabled(Wrapper self, int32_t value) { CheckedCollider(self).SetEnabled(value != 0); }
// A collider with no rigid body answers null to the script and raises nothing.
Wrapper Collider_GetAttachedRigidbody(Wrapper self) { return WrapperOf(CheckedCollider(self).GetRigidbody()); }
void Collider_SetIsTrigger(Wrapper self, int32_t value) { CheckedCollider(self).SetIsTrigger(value != 0); }

// The collider's own copy of its material, made (and given to the collider) on first use.
Wrapper Collider_GetMaterial(Wrapper self)
{
    Collider& collider = CheckedCollider(self);
    // The cast is only provisional: the stored reference may resolve to nothing or to an object of
    // another class, so the pointer must not be used as a material before the test below.
    auto* current = static_cast<PhysicMaterial*>(ResolvePPtr(collider.GetMaterial()));
    if (current != nullptr && current->GetClassID() != ClassIDs::PhysicMaterial)
        current = nullptr;
    // The current material may be null here, which covers a collider without one and a reference
    // to the wrong class alike. The collider is passed along as the owner of the copy.
    PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(current, collider);
    if (own == nullptr)
        return nullptr;
    // Stored only when a different material came back. If the current one is returned, it is
    // already the collider's own and no assignment is made.
    if (own != current)
        collider.SetMaterial(own->GetInstanceID());
    return WrapperOf(own);
}

void Collider_SetSharedMaterial(Wrapper self, Wrapper material)
{
    // Unlike Collider_GetMaterial this makes no copy: the collider refers to the very material
    // passed in, by its instance ID, and null stores 0.
    Collider& collider = CheckedCollider(self);
    collider.SetMaterial(OptionalArgumentID(material, ClassIDs::PhysicMaterial, "PhysicMaterial"));
}

void Collider_GetBounds(Wrapper self, AABB* out) { *out = CheckedCollider(self).GetBounds(); }

// Tests this one collider and not the scene, so it needs neither the module nor a layer mask. The
// ray and the distance are used as given, without the steps of CastRay and CastDistance.
int32_t Collider_Raycast(Wrapper self, const Ray* ray, ScriptRaycastHit* hit, float maxDistance)
{
    Collider& collider = CheckedCollider(self);
    // Cleared after the receiver check, so a bad receiver raises with the record unchanged, while
    // a miss leaves a null collider.
    hit->collider = nullptr;
    RaycastHit found;
    if (!collider.Raycast(ray->origin, ray->direction, found, maxDistance))
        return 0;
    WriteScriptHit(found, *hit);
    // Replaces the collider found by the conversion with the wrapper the script called on, so the
    // hit names exactly the object that was asked.
    hit->collider = self;
    return 1;
}

// ---- The shapes ----

void BoxCollider_GetCenter(Wrapper self, Vector3f* out) { *out = CheckedBox(self).GetCenter(); }
// Each shape has its own centre members because each goes through its own class check: a sphere
// passed here raises instead of being treated as a box.
void BoxCollider_SetCenter(Wrapper self, const Vector3f* value) { CheckedBox(self).SetCenter(*value); }
void BoxCollider_GetSize(Wrapper self, Vector3f* out) { *out = CheckedBox(self).GetSize(); }
void BoxCollider_SetSize(Wrapper self, const Vector3f* value) { CheckedBox(self).SetSize(*value); }

void SphereCollider_GetCenter(Wrapper self, Vector3f* out) { *out = CheckedSphere(self).GetCenter(); }
void SphereCollider_SetCenter(Wrapper self, const Vector3f* value) { CheckedSphere(self).SetCenter(*value); }
float SphereCollider_GetRadius(Wrapper self) { return CheckedSphere(self).GetRadius(); }
void SphereCollider_SetRadius(Wrapper self, float value) { CheckedSphere(self).SetRadius(value); }

void CapsuleCollider_GetCenter(Wrapper self, Vector3f* out) { *out = CheckedCapsule(self).GetCenter(); }
void CapsuleCollider_SetCenter(Wrapper self, const Vector3f* value) { CheckedCapsule(self).SetCenter(*value); }
float CapsuleCollider_GetRadius(Wrapper self) { return CheckedCapsule(self).GetRadius(); }
void CapsuleCollider_SetRadius(Wrapper self, float value) { CheckedCapsule(self).SetRadius(value); }
float CapsuleCollider_GetHeight(Wrapper self) { return CheckedCapsule(self).GetHeight(); }
void CapsuleCollider_SetHeight(Wrapper self, float value) { CheckedCapsule(self).SetHeight(value); }
// The direction crosses as a plain integer and is neither translated nor range-checked here, in
// the getter or the setter.
int32_t CapsuleCollider_GetDirection(Wrapper self) { return CheckedCapsule(self).GetDirection(); }
void CapsuleCollider_SetDirection(Wrapper self, int32_t value) { CheckedCapsule(self).SetDirection(value); }

// ---- QuarnEngine.CharacterController ----

int32_t Controller_SimpleMove(Wrapper self, const Vector3f* speed) { return CheckedController(self).SimpleMove(*speed) ? 1 : 0; }
// Returns the controller's own integer result, whereas SimpleMove turns a yes or no into 1 or 0.
// Both have the same signature, so the difference shows only in how the script reads the result.
int32_t Controller_Move(Wrapper self, const Vector3f* motion) { return CheckedController(self).Move(*motion); }
int32_t Controller_GetIsGrounded(Wrapper self) { return CheckedController(self).IsGrounded() ? 1 : 0; }
void Controller_GetVelocity(Wrapper self, Vector3f* out) { *out = CheckedController(self).GetVelocity(); }
// Handed over whole, not reduced to 1 or 0 as the grounded test is.
int32_t Controller_GetCollisionFlags(Wrapper self) { return CheckedController(self).GetCollisionFlags(); }
float Controller_GetRadius(Wrapper self) { return CheckedController(self).GetRadius(); }
void Controller_SetRadius(Wrapper self, float value) { CheckedController(self).SetRadius(value); }
float Controller_GetHeight(Wrapper self) { return CheckedController(self).GetHeight(); }
void Controller_SetHeight(Wrapper self, float value) { CheckedController(self).SetHeight(value); }
void Controller_GetCenter(Wrapper self, Vector3f* out) { *out = CheckedController(self).GetCenter(); }
void Controller_SetCenter(Wrapper self, const Vector3f* value) { CheckedController(self).SetCenter(*value); }
float Controller_GetSlopeLimit(Wrapper self) { return CheckedController(self).GetSlopeLimit(); }
void Controller_SetSlopeLimit(Wrapper self, float value) { CheckedController(self).SetSlopeLimit(value); }
float Controller_GetStepOffset(Wrapper self) { return CheckedController(self).GetStepOffset(); }
void Controller_SetStepOffset(Wrapper self, float value) { CheckedController(self).SetStepOffset(value); }
void Controller_SetDetectCollisions(Wrapper self, int32_t value) { CheckedController(self).SetDetectCollisions(value != 0); }
} // namespace

// Ties each script method name to its native function. The alias in angle brackets states the
// expected signature, and function pointers do not convert between signatures, so a wrong
// parameter list fails to compile. The name is plain text that the compiler cannot check: it must
// match the script declaration exactly.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Physics)
{
    RegisterBinding<GetGravityFn>("QuarnEngine.Physics::INTERNAL_get_gravity", &Physics_GetGravity);
    RegisterBinding<SetGravityFn>("QuarnEngine.Physics::INTERNAL_set_gravity", &Physics_SetGravity);
    // This form has the hit record before the distance, and the capsule cast does the same; the
    // order must be the script declaration's.
    RegisterBinding<RaycastFn>("QuarnEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Physics_Raycast);
    RegisterBinding<CapsuleCastFn>("QuarnEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", &Physics_CapsuleCast);
    // A separate entry from Internal_Raycast, for script calls that want no hit details and so
    // have no record to pass.
    RegisterBinding<RaycastTestFn>("QuarnEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", &Physics_RaycastTest);
    RegisterBinding<RaycastAllFn>("QuarnEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_RaycastAll);
    RegisterBinding<OverlapSphereFn>("QuarnEngine.Physics::INTERNAL_CALL_OverlapSphere", &Physics_OverlapSphere);
    RegisterBinding<CheckSphereFn>("QuarnEngine.Physics::INTERNAL_CALL_CheckSphere", &Physics_CheckSphere);
    RegisterBinding<IgnoreCollisionFn>("QuarnEngine.Physics::IgnoreCollision", &Physics_IgnoreCollision);
}

// Names follow the way values cross: vector and quaternion properties use INTERNAL_get_ and
// INTERNAL_set_ with a pointer, while floats, booleans and integers use plain get_ and set_ and
// cross by value.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Rigidbody)
{
    RegisterBinding<GetVector3>("QuarnEngine.Rigidbody::INTERNAL_get_velocity", &Rigidbody_GetVelocity);
    RegisterBinding<SetVector3>("QuarnEngine.Rigidbody::INTERNAL_set_velocity", &Rigidbody_SetVelocity);
    RegisterBinding<GetVector3>("QuarnEngine.Rigidbody::INTERNAL_get_angularVelocity", &Rigidbody_GetAngularVelocity);
    RegisterBinding<SetVector3>("QuarnEngine.Rigidbody::INTERNAL_set_angularVelocity", &Rigidbody_SetAngularVelocity);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody::get_drag", &Rigidbody_GetDrag);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody::set_drag", &Rigidbody_SetDrag);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody::get_angularDrag", &Rigidbody_GetAngularDrag);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody::set_angularDrag", &Rigidbody_SetAngularDrag);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody::get_mass", &Rigidbody_GetMass);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody::set_mass", &Rigidbody_SetMass);
    RegisterBinding<GetBool>("QuarnEngine.Rigidbody::get_useGravity", &Rigidbody_GetUseGravity);
    RegisterBinding<SetBool>("QuarnEngine.Rigidbody::set_useGravity", &Rigidbody_SetUseGravity);
    RegisterBinding<GetBool>("QuarnEngine.Rigidbody::get_isKinematic", &Rigidbody_GetIsKinematic);
    RegisterBinding<SetBool>("QuarnEngine.Rigidbody::set_isKinematic", &Rigidbody_SetIsKinematic);
    RegisterBinding<GetBool>("QuarnEngine.Rigidbody::get_freezeRotation", &Rigidbody_GetFreezeRotation);
    RegisterBinding<SetBool>("QuarnEngine.Rigidbody::set_freezeRotation", &Rigidbody_SetFreezeRotation);
    // The boolean and integer getters have the same C++ signature, so GetBool and GetInt tell the
    // reader how to take the value but would not catch a mix-up between the two.
    RegisterBinding<GetInt>("QuarnEngine.Rigidbody::get_constraints", &Rigidbody_GetConstraints);
    RegisterBinding<SetInt>("QuarnEngine.Rigidbody::set_constraints", &Rigidbody_SetConstraints);
    // Four force and torque calls share one signature, so pairing a name with the wrong one of
    // these functions would compile and apply the wrong kind of push.
    RegisterBinding<ForceFn>("QuarnEngine.Rigidbody::INTERNAL_CALL_AddForce", &Rigidbody_AddForce);
    RegisterBinding<ForceFn>("QuarnEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", &Rigidbody_AddRelativeForce);
    RegisterBinding<ForceFn>("QuarnEngine.Rigidbody::INTERNAL_CALL_AddTorque", &Rigidbody_AddTorque);
    RegisterBinding<ForceFn>("QuarnEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", &Rigidbody_AddRelativeTorque);
    RegisterBinding<ForceAtPositionFn>("QuarnEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", &Rigidbody_AddForceAtPosition);
    RegisterBinding<ExplosionForceFn>("QuarnEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", &Rigidbody_AddExplosionForce);
    RegisterBinding<GetVector3>("QuarnEngine.Rigidbody::INTERNAL_get_centerOfMass", &Rigidbody_GetCenterOfMass);
    RegisterBinding<SetVector3>("QuarnEngine.Rigidbody::INTERNAL_set_centerOfMass", &Rigidbody_SetCenterOfMass);
    RegisterBinding<GetVector3>("QuarnEngine.Rigidbody::INTERNAL_get_position", &Rigidbody_GetPosition);
    RegisterBinding<SetVector3>("QuarnEngine.Rigidbody::INTERNAL_set_position", &Rigidbody_SetPosition);
    RegisterBinding<GetQuaternion>("QuarnEngine.Rigidbody::INTERNAL_get_rotation", &Rigidbody_GetRotation);
    RegisterBinding<SetQuaternion>("QuarnEngine.Rigidbody::INTERNAL_set_rotation", &Rigidbody_SetRotation);
    RegisterBinding<CallVector3>("QuarnEngine.Rigidbody::INTERNAL_CALL_MovePosition", &Rigidbody_MovePosition);
    RegisterBinding<CallQuaternion>("QuarnEngine.Rigidbody::INTERNAL_CALL_MoveRotation", &Rigidbody_MoveRotation);
    // Carries the INTERNAL_CALL_ prefix although it takes no value by pointer; the body is passed
    // as its first argument.
    RegisterBinding<CallAction>("QuarnEngine.Rigidbody::INTERNAL_CALL_Sleep", &Rigidbody_Sleep);
    RegisterBinding<CallTest>("QuarnEngine.Rigidbody::INTERNAL_CALL_IsSleeping", &Rigidbody_IsSleeping);
    RegisterBinding<CallAction>("QuarnEngine.Rigidbody::INTERNAL_CALL_WakeUp", &Rigidbody_WakeUp);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Joint)
{
    // The body crosses as a wrapper and may be null, which disconnects the joint from any body by
    // passing ID 0.
    RegisterBinding<SetWrapper>("QuarnEngine.Joint::set_connectedBody", &Joint_SetConnectedBody);
    RegisterBinding<GetVector3>("QuarnEngine.Joint::INTERNAL_get_connectedAnchor", &Joint_GetConnectedAnchor);
    RegisterBinding<SetVector3>("QuarnEngine.Joint::INTERNAL_set_connectedAnchor", &Joint_SetConnectedAnchor);
    RegisterBinding<SetBool>("QuarnEngine.Joint::set_autoConfigureConnectedAnchor", &Joint_SetAutoConfigureConnectedAnchor);
    RegisterBinding<SetBool>("QuarnEngine.Joint::set_enableCollision", &Joint_SetEnableCollision);
}

// All four setters have the same type, so only the name in each line keeps minimum and maximum, or
// spring and damper, apart.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_SpringJoint)
{
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint::set_spring", &SpringJoint_SetSpring);
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint::set_damper", &SpringJoint_SetDamper);
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint::set_minDistance", &SpringJoint_SetMinDistance);
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint::set_maxDistance", &SpringJoint_SetMaxDistance);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Collider)
{
    RegisterBinding<SetBool>("QuarnEngine.Collider::set_enabled", &Collider_SetEnabled);
    RegisterBinding<GetWrapper>("QuarnEngine.Collider::get_attachedRigidbody", &Collider_GetAttachedRigidbody);
    RegisterBinding<SetBool>("QuarnEngine.Collider::set_isTrigger", &Collider_SetIsTrigger);
    // Reading and writing are not mirror images: this getter can give the collider a material of
    // its own, while set_sharedMaterial below stores the material passed in. Even a plain read
    // from script may therefore change the collider.
    RegisterBinding<GetWrapper>("QuarnEngine.Collider::get_material", &Collider_GetMaterial);
    RegisterBinding<SetWrapper>("QuarnEngine.Collider::set_sharedMaterial", &Collider_SetSharedMaterial);
    RegisterBinding<GetBounds>("QuarnEngine.Collider::INTERNAL_get_bounds", &Collider_GetBounds);
    RegisterBinding<ColliderRaycastFn>("QuarnEngine.Collider::INTERNAL_CALL_Internal_Raycast", &Collider_Raycast);
}

// The centre is registered for each shape class and not once on Collider, because every native
// function checks for its own shape.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_BoxCollider)
{
    RegisterBinding<GetVector3>("QuarnEngine.BoxCollider::INTERNAL_get_center", &BoxCollider_GetCenter);
    RegisterBinding<SetVector3>("QuarnEngine.BoxCollider::INTERNAL_set_center", &BoxCollider_SetCenter);
    RegisterBinding<GetVector3>("QuarnEngine.BoxCollider::INTERNAL_get_size", &BoxCollider_GetSize);
    RegisterBinding<SetVector3>("QuarnEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_SetSize);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_SphereCollider)
{
    RegisterBinding<GetVector3>("QuarnEngine.SphereCollider::INTERNAL_get_center", &SphereCollider_GetCenter);
    RegisterBinding<SetVector3>("QuarnEngine.SphereCollider::INTERNAL_set_center", &SphereCollider_SetCenter);
    RegisterBinding<GetFloat>("QuarnEngine.SphereCollider::get_radius", &SphereCollider_GetRadius);
    RegisterBinding<SetFloat>("QuarnEngine.SphereCollider::set_radius", &SphereCollider_SetRadius);
}

// Radius and height have getters and setters of the same types, so check both halves of a line
// when adding or moving one.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_CapsuleCollider)
{
    RegisterBinding<GetVector3>("QuarnEngine.CapsuleCollider::INTERNAL_get_center", &CapsuleCollider_GetCenter);
    RegisterBinding<SetVector3>("QuarnEngine.CapsuleCollider::INTERNAL_set_center", &CapsuleCollider_SetCenter);
    RegisterBinding<GetFloat>("QuarnEngine.CapsuleCollider::get_radius", &CapsuleCollider_GetRadius);
    RegisterBinding<SetFloat>("QuarnEngine.CapsuleCollider::set_radius", &CapsuleCollider_SetRadius);
    RegisterBinding<GetFloat>("QuarnEngine.CapsuleCollider::get_height", &CapsuleCollider_GetHeight);
    RegisterBinding<SetFloat>("QuarnEngine.CapsuleCollider::set_height", &CapsuleCollider_SetHeight);
    RegisterBinding<GetInt>("QuarnEngine.CapsuleCollider::get_direction", &CapsuleCollider_GetDirection);
    RegisterBinding<SetInt>("QuarnEngine.CapsuleCollider::set_direction", &CapsuleCollider_SetDirection);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_CharacterController)
{
    // Both moves share MoveFn, but this one yields 1 or 0 and the next an integer to be read as a
    // whole.
    RegisterBinding<MoveFn>("QuarnEngine.CharacterController::INTERNAL_CALL_SimpleMove", &Controller_SimpleMove);
    RegisterBinding<MoveFn>("QuarnEngine.CharacterController::INTERNAL_CALL_Move", &Controller_Move);
    RegisterBinding<GetBool>("QuarnEngine.CharacterController::get_isGrounded", &Controller_GetIsGrounded);
    RegisterBinding<GetVector3>("QuarnEngine.CharacterController::INTERNAL_get_velocity", &Controller_GetVelocity);
    // Registered as an integer and not as a boolean, in line with the native function, which
    // returns the value unreduced.
    RegisterBinding<GetInt>("QuarnEngine.CharacterController::get_collisionFlags", &Controller_GetCollisionFlags);
    RegisterBinding<GetFloat>("QuarnEngine.CharacterController::get_radius", &Controller_GetRadius);
    RegisterBinding<SetFloat>("QuarnEngine.CharacterController::set_radius", &Controller_SetRadius);
    RegisterBinding<GetFloat>("QuarnEngine.CharacterController::get_height", &Controller_GetHeight);
    RegisterBinding<SetFloat>("QuarnEngine.CharacterController::set_height", &Controller_SetHeight);
    RegisterBinding<GetVector3>("QuarnEngine.CharacterController::INTERNAL_get_center", &Controller_GetCenter);
    RegisterBinding<SetVector3>("QuarnEngine.CharacterController::INTERNAL_set_center", &Controller_SetCenter);
    RegisterBinding<GetFloat>("QuarnEngine.CharacterController::get_slopeLimit", &Controller_GetSlopeLimit);
    RegisterBinding<SetFloat>("QuarnEngine.CharacterController::set_slopeLimit", &Controller_SetSlopeLimit);
    RegisterBinding<GetFloat>("QuarnEngine.CharacterController::get_stepOffset", &Controller_GetStepOffset);
    RegisterBinding<SetFloat>("QuarnEngine.CharacterController::set_stepOffset", &Controller_SetStepOffset);
    RegisterBinding<SetBool>("QuarnEngine.CharacterController::set_detectCollisions", &Controller_SetDetectCollisions);
}
