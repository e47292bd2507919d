// Native implementations of the 2D physics script API: the queries of QuarnEngine.Physics2D, the rigid
// body, the colliders, the joints and the point effector. They check arguments, find the native object
// and convert values; the behaviour is the 2D physics area's.
#include "Runtime/Bindings/Physics2DBindings.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/dynamic_array.h"

using namespace physics2d_bindings;

// Query hits are written straight into script memory, so ScriptRaycastHit2D has to keep the layout
// of the script struct. Its size is also the element stride of the hit arrays: at 40 bytes,
// element 3 starts 120 bytes past element 0. Only the size is tested here, so the order of the
// fields has to be kept in step with the script struct by hand.
static_assert(sizeof(ScriptRaycastHit2D) == 40, "the script side's hit record is 40 bytes");

namespace
{
// The edge and primitive messages are logged with ErrorString, after which the script call returns
// normally. The two path messages are format strings for ThrowArgumentException, which fills %d
// with the index the script passed.
const char* const kEdgePointsRefused = "Invalid points assigned to 2D edge collider.";
const char* const kPrimitiveTooFewSides = "Cannot create a 2D polygon primitive collider with less than two sides.";
const char* const kPrimitiveBadScale = "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.";
const char* const kPathMissing = "Path %d does not exist.";
const char* const kPathNegative = "Path %d does not exist; negative path index is invalid.";

// The receiver's native object of the class: System.NullReferenceException with an empty message for a
// null receiver or a destroyed object.
template<class T>
T& GetNativeObjectChecked(Wrapper self, int32_t classID, const char* className)
{
    // Unwrapping comes first, so a null or destroyed receiver is reported before its class is
    // looked at. The reference it yields is what the class test reads from.
    Object& object = UnwrapNativeObject(self);
    // The test is by derivation and not by equality, so an object of a subclass is accepted as
    // well. It has to leave the function on a mismatch, because the cast below does no checking of
    // its own.
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowArgumentException("The object is not a %s", className);
    // A static_cast from the base class is valid only if the object really is a T. The class ID
    // test above is what establishes that, so the two must not be separated or reordered.
    return static_cast<T&>(object);
}

// The template argument, the class ID and the name given here must all describe the same class.
// Nothing ties them together at compile time: a wrong ID would let the cast in
// GetNativeObjectChecked treat an object as a class it does not have. When adding a helper, change
// all three.
Rigidbody2D& CheckedRigidbody2D(Wrapper self) { return GetNativeObjectChecked<Rigidbody2D>(self, ClassIDs::Rigidbody2D, "Rigidbody2D"); }
// Members that the collider classes share go through this check, which also lets through objects
// whose class derives from Collider2D. The helpers for the circle, box, edge and polygon test for
// the narrower class, since they reach members that exist only there.
Collider2D& CheckedCollider2D(Wrapper self) { return GetNativeObjectChecked<Collider2D>(self, ClassIDs::Collider2D, "Collider2D"); }
CircleCollider2D& CheckedCircleCollider2D(Wrapper self)
{
    return GetNativeObjectChecked<CircleCollider2D>(self, ClassIDs::CircleCollider2D, "CircleCollider2D");
}
BoxCollider2D& CheckedBoxCollider2D(Wrapper self)
{
    return GetNativeObjectChecked<BoxCollider2D>(self, ClassIDs::BoxCollider2D, "BoxCollider2D");
}
EdgeCollider2D& CheckedEdgeCollider2D(Wrapper self)
{
    return GetNativeObjectChecked<EdgeCollider2D>(self, ClassIDs::EdgeCollider2D, "EdgeCollider2D");
}
PolygonCollider2D& CheckedPolygonCollider2D(Wrapper self)
{
    return GetNativeObjectChecked<PolygonCollider2D>(self, ClassIDs::PolygonCollider2D, "PolygonCollider2D");
}
// Used for the members common to the joints. The anchored and spring variants below ask for
// progressively more specific classes, so each accessor should use the least specific helper whose
// class has the member it calls.
Joint2D& CheckedJoint2D(Wrapper self) { return GetNativeObjectChecked<Joint2D>(self, ClassIDs::Joint2D, "Joint2D"); }
AnchoredJoint2D& CheckedAnchoredJoint2D(Wrapper self)
{
    return GetNativeObjectChecked<AnchoredJoint2D>(self, ClassIDs::AnchoredJoint2D, "AnchoredJoint2D");
}
SpringJoint2D& CheckedSpringJoint2D(Wrapper self)
{
    return GetNativeObjectChecked<SpringJoint2D>(self, ClassIDs::SpringJoint2D, "SpringJoint2D");
}
PointEffector2D& CheckedPointEffector2D(Wrapper self)
{
    return GetNativeObjectChecked<PointEffector2D>(self, ClassIDs::PointEffector2D, "PointEffector2D");
}

// The result can be null, and the three array converters below test it before asking for a class.
// They then carry on with a null class and leave the outcome to the check on the created array.
const ScriptingManager* Physics2DScripting() { return GetScriptingManager(); }

// The result can be null, and every query tests it. Without a manager a single-hit query returns
// 0, a single overlap returns null and the array queries return the conversion of an empty list,
// so scripts see nothing found and no exception.
Physics2DManager* Physics2DQueries() { return GetPhysics2DManager(); }

// The script object of a collider, or null.
Wrapper ColliderWrapper(Collider2D* collider) { return GetOrCreateScriptingWrapper(collider); }

// The hit is copied field by field because the two records differ in kind: the native one holds a
// pointer to a Collider2D, the script one a reference to a script object. A field added to the
// script record has to be filled here too, as both the single-hit and the array queries go through
// this function.
void WriteScriptHit(const RaycastHit2D& hit, ScriptRaycastHit2D& out)
{
    out.centroid = hit.centroid;
    out.point = hit.point;
    out.normal = hit.normal;
    out.distance = hit.distance;
    out.fraction = hit.fraction;
    // The native pointer must not cross to the script side, so it is exchanged for the collider's
    // script object. This is the one field that is converted and not just copied.
    out.collider = ColliderWrapper(hit.collider);
}

// A single-hit query's result in the script's record: untouched when nothing was hit.
int32_t DeliverSingleHit(int found, const RaycastHit2D& hit, ScriptRaycastHit2D* out)
{
    // The single-hit queries ask for at most one hit, so one is the only count that comes with a
    // filled record. A null destination skips just the copy.
    if (found == 1 && out != nullptr)
        WriteScriptHit(hit, *out);
    // The count goes back to the script even when no record was written, so the caller can tell a
    // miss from a hit by the return value and must not read the record after a 0.
    return found;
}

// A new array of QuarnEngine.RaycastHit2D holding the hits in order.
ArrayRef ConvertHitsToScriptArray(const dynamic_array<RaycastHit2D>& hits)
{
    const ScriptingManager* scripting = Physics2DScripting();
    // The element class is looked up on each call and stays null when there is no scripting
    // manager. The creation call below still runs in that case, and its result decides whether the
    // hits are converted.
    const scripting::ScriptClass* hitClass = scripting != nullptr ? scripting->GetCommonClasses().raycastHit2D : nullptr;
    // An empty list asks for an array of length 0, and the loop below then does nothing. The
    // element size given here must be the same as the one used to address the elements, otherwise
    // the writes would land between elements.
    ArrayRef array = NewManagedArray(hitClass, sizeof(ScriptRaycastHit2D), static_cast<int32_t>(hits.size()));
    if (!array)
        return nullptr;
    // The index in the list is also the index in the array, so the order in which the manager
    // delivered the hits is the order the script sees. Each record is written in place, without a
    // temporary script record.
    for (size_t i = 0; i < hits.size(); ++i)
        WriteScriptHit(hits[i], *static_cast<ScriptRaycastHit2D*>(
                                    ManagedArrayElementAddress(array.Get(), static_cast<int32_t>(i), sizeof(ScriptRaycastHit2D))));
    return array;
}

// A new array of the script class bound to Collider2D holding the colliders' script objects in order.
ArrayRef ConvertCollidersToScriptArray(const dynamic_array<Collider2D*>& colliders)
{
    const ScriptingManager* scripting = Physics2DScripting();
    // Unlike the hit and vector classes, which come from the common classes, the collider class is
    // found through its class ID. The array is therefore typed by the base class and can hold
    // colliders of different kinds.
    const scripting::ScriptClass* colliderClass = scripting != nullptr ? scripting->ClassForClassID(ClassIDs::Collider2D) : nullptr;
    // The elements are references to script objects, so the element size is that of a pointer and
    // not that of a collider.
    ArrayRef array = NewManagedArray(colliderClass, sizeof(void*), static_cast<int32_t>(colliders.size()));
    if (!array)
        return nullptr;
    // A collider for which no script object comes back is skipped, but its slot is kept. With
    // three colliders of which the second has none, the script gets an array of length 3 with
    // elements 0 and 2 set.
    for (size_t i = 0; i < colliders.size(); ++i)
        if (Wrapper wrapper = ColliderWrapper(colliders[i]))
            ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), wrapper);
    return array;
}

// A new array of QuarnEngine.Vector2 with a copy of the points.
ArrayRef ConvertPointsToScriptArray(const Vector2f* points, size_t count)
{
    const ScriptingManager* scripting = Physics2DScripting();
    const scripting::ScriptClass* vectorClass = scripting != nullptr ? scripting->GetCommonClasses().vector2 : nullptr;
    // The native Vector2f size doubles as the script element size, so both vector types have to
    // keep the same layout. A count of 0 is allowed together with a null pointer, as
    // PolygonCollider2D_GetPoints passes for a polygon without paths: the loop never reads the
    // pointer.
    ArrayRef array = NewManagedArray(vectorClass, sizeof(Vector2f), static_cast<int32_t>(count));
    if (!array)
        return nullptr;
    // The points are copied by value, so a script that changes the returned array does not change
    // the collider. It has to assign the array back to have an effect.
    for (size_t i = 0; i < count; ++i)
        *static_cast<Vector2f*>(ManagedArrayElementAddress(array.Get(), static_cast<int32_t>(i), sizeof(Vector2f))) = points[i];
    return array;
}

// The points of a script array of QuarnEngine.Vector2 (none for a null array).
dynamic_array<Vector2f> PointsOfScriptArray(Wrapper points)
{
    // The result is a native copy that the caller owns. The setters can hand it to the collider
    // without keeping the script array alive or depending on what the script does to it later.
    dynamic_array<Vector2f> result(kMemDynamicArray);
    const int32_t length = GetScriptingArrayLength(points);
    // The length is limited to zero from below before the conversion to size_t, because a negative
    // value would otherwise turn into an enormous reservation. The loop below needs no such guard,
    // since it compares signed values and does not run for a length of 0 or less.
    result.reserve(static_cast<size_t>(length > 0 ? length : 0));
    for (int32_t i = 0; i < length; ++i)
        result.push_back(*static_cast<const Vector2f*>(ManagedArrayElementAddress(points, i, sizeof(Vector2f))));
    return result;
}

// ---- QuarnEngine.Physics2D ----

void Physics2D_SetGravity(const Vector2f* gravity)
{
    // Gravity lives in the settings object and not in the manager the queries use. If there are no
    // settings, the assignment is dropped without an error.
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetGravity(*gravity);
}

// This is for colliders passed as arguments, where GetNativeObjectChecked is for receivers. It
// never throws for a wrong class: a wrapper without a native object, or with one that is not a
// collider, becomes a null pointer that the caller passes on.
Collider2D* ColliderArgument(Wrapper wrapper)
{
    Object* object = GetWrapperCachedPtr(wrapper);
    // The null test has to come first, since the class ID is read from the object. The derivation
    // test then makes the static_cast valid, as in GetNativeObjectChecked.
    return object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::Collider2D) ? static_cast<Collider2D*>(object) : nullptr;
}

void Physics2D_IgnoreCollision(Wrapper colliderA, Wrapper colliderB, int32_t ignore)
{
    // Both arguments may arrive at the manager as null, as ColliderArgument reports a bad wrapper
    // that way. Any non-zero flag counts as true, so a script boolean passed as 1 turns ignoring
    // on and 0 turns it off again.
    if (Physics2DManager* manager = Physics2DQueries())
        manager->IgnoreCollision(ColliderArgument(colliderA), ColliderArgument(colliderB), ignore != 0);
}

int32_t Physics2D_Linecast(const Vector2f* start, const Vector2f* end, int32_t layerMask, float minDepth, float maxDepth,
                           ScriptRaycastHit2D* hit)
{
    Physics2DManager* manager = Physics2DQueries();
    // The return comes before the hit record is touched, so the caller's record keeps its old
    // contents, just as it does when nothing was hit.
    if (manager == nullptr)
        return 0;
    RaycastHit2D found;
    // The record is filled by the inner call and read by DeliverSingleHit in the same expression.
    // This works because it is taken by reference: the order in which the arguments are evaluated
    // does not matter, as the fields are read only after the query has returned. Taking it by
    // value could copy it before it is filled.
    return DeliverSingleHit(manager->Linecast(*start, *end, layerMask, false, &found, 1, minDepth, maxDepth), found, hit);
}

ArrayRef Physics2D_LinecastAll(const Vector2f* start, const Vector2f* end, int32_t layerMask, float minDepth, float maxDepth)
{
    // The list is needed only until the conversion below has copied it into a script array, hence
    // the temporary memory label. The function must not return or store a pointer into it.
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (Physics2DManager* manager = Physics2DQueries())
        manager->LinecastAll(*start, *end, layerMask, false, hits, minDepth, maxDepth);
    // The conversion runs even without a manager, on an empty list, so that case and a line that
    // hits nothing give the script the same result.
    return ConvertHitsToScriptArray(hits);
}

int32_t Physics2D_Raycast(const Vector2f* origin, const Vector2f* direction, float distance, int32_t layerMask, float minDepth,
                          float maxDepth, ScriptRaycastHit2D* hit)
{
    Physics2DManager* manager = Physics2DQueries();
    if (manager == nullptr)
        return 0;
    RaycastHit2D found;
    // The script passes the distance before the layer mask, while the manager wants it after the
    // result buffer and ahead of the depths. Distance and depths are all floats, so an exchanged
    // pair would compile without complaint and give wrong hits.
    return DeliverSingleHit(manager->Raycast(*origin, *direction, layerMask, false, &found, 1, distance, minDepth, maxDepth), found, hit);
}

ArrayRef Physics2D_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance, int32_t layerMask, float minDepth,
                              float maxDepth)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (Physics2DManager* manager = Physics2DQueries())
        manager->RaycastAll(*origin, *direction, layerMask, false, hits, distance, minDepth, maxDepth);
    return ConvertHitsToScriptArray(hits);
}

int32_t Physics2D_CircleCast(const Vector2f* origin, float radius, const Vector2f* direction, float distance, int32_t layerMask,
                             float minDepth, float maxDepth, ScriptRaycastHit2D* hit)
{
    Physics2DManager* manager = Physics2DQueries();
    if (manager == nullptr)
        return 0;
    RaycastHit2D found;
    // Radius and distance sit side by side in this call, although the script signature has the
    // direction between them. Both are floats, so their order has to be checked by eye when either
    // signature changes.
    return DeliverSingleHit(manager->CircleCast(*origin, *direction, layerMask, &found, 1, radius, distance, minDepth, maxDepth), found,
                            hit);
}

int32_t Physics2D_GetRayIntersection(const Ray* ray, float distance, int32_t layerMask, ScriptRaycastHit2D* hit)
{
    Physics2DManager* manager = Physics2DQueries();
    if (manager == nullptr)
        return 0;
    RaycastHit2D found;
    // The ray arrives as one structure and is taken apart into origin and direction. This query
    // takes no depth range, unlike the line, ray and circle casts.
    return DeliverSingleHit(manager->GetRayIntersection(ray->origin, ray->direction, layerMask, &found, 1, distance), found, hit);
}

Wrapper Physics2D_OverlapPoint(const Vector2f* point, int32_t layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Physics2DQueries();
    // The overlap queries yield a collider and not a hit record, so the result is the script
    // object itself and null stands for no overlap. There is no separate count to return.
    return manager != nullptr ? ColliderWrapper(manager->OverlapPoint(*point, layerMask, minDepth, maxDepth)) : nullptr;
}

ArrayRef Physics2D_OverlapPointAll(const Vector2f* point, int32_t layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (Physics2DManager* manager = Physics2DQueries())
        manager->OverlapPointAll(*point, layerMask, colliders, minDepth, maxDepth);
    return ConvertCollidersToScriptArray(colliders);
}

Wrapper Physics2D_OverlapCircle(const Vector2f* point, float radius, int32_t layerMask, float minDepth, float maxDepth)
{
    Physics2DManager* manager = Physics2DQueries();
    // The layer mask and the radius change places between the script signature and the manager
    // call. An int and a float convert into each other implicitly, so the compiler need not object
    // if they are mixed up.
    return manager != nullptr ? ColliderWrapper(manager->OverlapCircle(*point, layerMask, radius, minDepth, maxDepth)) : nullptr;
}

ArrayRef Physics2D_OverlapCircleAll(const Vector2f* point, float radius, int32_t layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (Physics2DManager* manager = Physics2DQueries())
        manager->OverlapCircleAll(*point, layerMask, colliders, radius, minDepth, maxDepth);
    return ConvertCollidersToScriptArray(colliders);
}

ArrayRef Physics2D_OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB, int32_t layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (Physics2DManager* manager = Physics2DQueries())
        manager->OverlapAreaAll(*pointA, *pointB, layerMask, colliders, minDepth, maxDepth);
    // As with the other array queries, the list of native pointers is used up at once. Only script
    // objects leave this function, so no raw collider pointer outlives the call.
    return ConvertCollidersToScriptArray(colliders);
}

// ---- QuarnEngine.Rigidbody2D ----

void Rigidbody2D_GetPosition(Wrapper self, Vector2f* out)
{
    // The body reports a three-component position, and the z component is dropped for the script.
    // The value is fetched into a local first, so nothing is written to the script's vector if the
    // receiver check throws.
    const Vector3f position = CheckedRigidbody2D(self).GetPosition();
    *out = Vector2f(position.x, position.y);
}
// Only x and y are given; what happens to the depth that the getter leaves out is decided by the
// body. The move members below reach separate functions of the body, so they are not
// interchangeable with the direct setters.
void Rigidbody2D_SetPosition(Wrapper self, const Vector2f* value) { CheckedRigidbody2D(self).SetPosition(*value); }
float Rigidbody2D_GetRotation(Wrapper self) { return CheckedRigidbody2D(self).GetRotation(); }
void Rigidbody2D_SetRotation(Wrapper self, float degrees) { CheckedRigidbody2D(self).SetRotation(degrees); }
void Rigidbody2D_MovePosition(Wrapper self, const Vector2f* target) { CheckedRigidbody2D(self).MovePosition(*target); }
void Rigidbody2D_MoveRotation(Wrapper self, float degrees) { CheckedRigidbody2D(self).MoveRotation(degrees); }
// Vectors come back through an out pointer and not as a return value, while plain floats such as
// the rotation are returned directly. The assignment takes place only after the receiver has
// passed its check.
void Rigidbody2D_GetVelocity(Wrapper self, Vector2f* out) { *out = CheckedRigidbody2D(self).GetVelocity(); }
void Rigidbody2D_SetVelocity(Wrapper self, const Vector2f* value) { CheckedRigidbody2D(self).SetVelocity(*value); }
float Rigidbody2D_GetAngularVelocity(Wrapper self) { return CheckedRigidbody2D(self).GetAngularVelocity(); }
void Rigidbody2D_SetAngularVelocity(Wrapper self, float value) { CheckedRigidbody2D(self).SetAngularVelocity(value); }
float Rigidbody2D_GetMass(Wrapper self) { return CheckedRigidbody2D(self).GetMass(); }
void Rigidbody2D_SetMass(Wrapper self, float value) { CheckedRigidbody2D(self).SetMass(value); }
float Rigidbody2D_GetDrag(Wrapper self) { return CheckedRigidbody2D(self).GetLinearDrag(); }
void Rigidbody2D_SetDrag(Wrapper self, float value) { CheckedRigidbody2D(self).SetLinearDrag(value); }
float Rigidbody2D_GetAngularDrag(Wrapper self) { return CheckedRigidbody2D(self).GetAngularDrag(); }
void Rigidbody2D_SetAngularDrag(Wrapper self, float value) { CheckedRigidbody2D(self).SetAngularDrag(value); }
float Rigidbody2D_GetGravityScale(Wrapper self) { return CheckedRigidbody2D(self).GetGravityScale(); }
void Rigidbody2D_SetGravityScale(Wrapper self, float value) { CheckedRigidbody2D(self).SetGravityScale(value); }
// Booleans cross as 32-bit integers, so the getter normalises to exactly 0 or 1 and the setter
// takes any non-zero value as true. The same convention holds for the other flags in these
// bindings.
int32_t Rigidbody2D_GetIsKinematic(Wrapper self) { return CheckedRigidbody2D(self).GetIsKinematic() ? 1 : 0; }
void Rigidbody2D_SetIsKinematic(Wrapper self, int32_t value) { CheckedRigidbody2D(self).SetIsKinematic(value != 0); }
int32_t Rigidbody2D_GetFixedAngle(Wrapper self) { return CheckedRigidbody2D(self).GetFixedAngle() ? 1 : 0; }
void Rigidbody2D_SetFixedAngle(Wrapper self, int32_t value) { CheckedRigidbody2D(self).SetFixedAngle(value != 0); }
int32_t Rigidbody2D_GetConstraints(Wrapper self) { return CheckedRigidbody2D(self).GetConstraints(); }
// The constraints travel as a plain integer in both directions and are not checked or masked here.
// Whatever the script passes reaches the body as it is.
void Rigidbody2D_SetConstraints(Wrapper self, int32_t value) { CheckedRigidbody2D(self).SetConstraints(value); }
int32_t Rigidbody2D_IsSleeping(Wrapper self) { return CheckedRigidbody2D(self).IsSleeping() ? 1 : 0; }
// Sleep and WakeUp are two script calls on a single native switch, and differ only in the flag
// they pass.
void Rigidbody2D_Sleep(Wrapper self) { CheckedRigidbody2D(self).SetSleeping(true); }
void Rigidbody2D_WakeUp(Wrapper self) { CheckedRigidbody2D(self).SetSleeping(false); }
// The force mode is handed over as the integer the script sent. The relative and positional
// variants below do the same, so a new mode needs no change in these functions.
void Rigidbody2D_AddForce(Wrapper self, const Vector2f* force, int32_t mode) { CheckedRigidbody2D(self).AddForce(*force, mode); }
void Rigidbody2D_AddRelativeForce(Wrapper self, const Vector2f* force, int32_t mode)
{
    CheckedRigidbody2D(self).AddRelativeForce(*force, mode);
}
void Rigidbody2D_AddForceAtPosition(Wrapper self, const Vector2f* force, const Vector2f* position, int32_t mode)
{
    CheckedRigidbody2D(self).AddForceAtPosition(*force, *position, mode);
}
void Rigidbody2D_AddTorque(Wrapper self, float torque, int32_t mode) { CheckedRigidbody2D(self).AddTorque(torque, mode); }

// ---- the colliders ----

int32_t Collider2D_GetIsTrigger(Wrapper self) { return CheckedCollider2D(self).GetIsTrigger() ? 1 : 0; }
void Collider2D_SetIsTrigger(Wrapper self, int32_t value) { CheckedCollider2D(self).SetIsTrigger(value != 0); }
void Collider2D_GetOffset(Wrapper self, Vector2f* out) { *out = CheckedCollider2D(self).GetOffset(); }
Wrapper Collider2D_GetAttachedRigidbody(Wrapper self) { return GetOrCreateScriptingWrapper(CheckedCollider2D(self).GetAttachedRigidbody()); }
int32_t Collider2D_GetShapeCount(Wrapper self) { return CheckedCollider2D(self).GetShapeCount(); }

// The collider's own material, never the settings' default.
Wrapper Collider2D_GetSharedMaterial(Wrapper self)
{
    // The collider refers to its material by instance ID and not by pointer. The ID is resolved
    // anew on each read, so no pointer to a material is held here that could go stale.
    const int32_t instanceID = CheckedCollider2D(self).GetSharedMaterial();
    // An ID of 0 means that no material is assigned, and the lookup is skipped for it. A non-zero
    // ID can still resolve to nothing, which the next test covers.
    Object* material = instanceID != 0 ? ResolvePPtr(instanceID) : nullptr;
    // The resolved object may be of any class, so it is checked before it is presented to the
    // script as a material. An unresolved ID and an object of another class both read as null,
    // without an error.
    if (material == nullptr || !IsDerivedFrom(material->GetClassID(), ClassIDs::PhysicsMaterial2D))
        return nullptr;
    return GetOrCreateScriptingWrapper(material);
}
void Collider2D_SetSharedMaterial(Wrapper self, Wrapper material)
{
    // Only the instance ID is handed over, so the material object itself is not resolved here. The
    // getter does that, together with the class test, whenever the script reads the value.
    CheckedCollider2D(self).SetSharedMaterial(GetWrapperInstanceID(material));
}

float CircleCollider2D_GetRadius(Wrapper self) { return CheckedCircleCollider2D(self).GetRadius(); }
void CircleCollider2D_SetRadius(Wrapper self, float value) { CheckedCircleCollider2D(self).SetRadius(value); }

void BoxCollider2D_GetSize(Wrapper self, Vector2f* out) { *out = CheckedBoxCollider2D(self).GetSize(); }
void BoxCollider2D_SetSize(Wrapper self, const Vector2f* value) { CheckedBoxCollider2D(self).SetSize(*value); }

void EdgeCollider2D_SetPoints(Wrapper self, Wrapper points)
{
    // The receiver is checked before the script array is read, so a destroyed collider is reported
    // without copying any points.
    EdgeCollider2D& edge = CheckedEdgeCollider2D(self);
    const dynamic_array<Vector2f> list = PointsOfScriptArray(points);
    // Whether the points are acceptable is the collider's decision, told by the return value. A
    // refusal is logged and not thrown, so the script carries on after the assignment.
    if (!edge.SetPoints(list.data(), list.size()))
        ErrorString(kEdgePointsRefused);
}

// The points property covers only the first path of the polygon. For a polygon with three paths it
// returns those of path 0, and a script has to use GetPath to read the others.
ArrayRef PolygonCollider2D_GetPoints(Wrapper self)
{
    const Polygon2D& polygon = CheckedPolygonCollider2D(self).GetPolygon();
    // Path 0 does not exist in a polygon without paths, so it must not be asked for. The script
    // gets the conversion of zero points instead of an exception, unlike GetPath, which throws for
    // the same polygon.
    if (polygon.GetPathCount() == 0)
        return ConvertPointsToScriptArray(nullptr, 0);
    const Polygon2D::Path& path = polygon.GetPath(0);
    return ConvertPointsToScriptArray(path.data(), path.size());
}

void PolygonCollider2D_SetPoints(Wrapper self, Wrapper points)
{
    PolygonCollider2D& polygon = CheckedPolygonCollider2D(self);
    const dynamic_array<Vector2f> list = PointsOfScriptArray(points);
    polygon.GetPolygon().SetPoints(list.data(), list.size());
    // The polygon is only the outline data; the collision shapes are derived from it. They have to
    // be refreshed after the change and not before, or the collider would go on colliding with its
    // previous outline.
    polygon.RefreshShapes();
}

ArrayRef PolygonCollider2D_GetPath(Wrapper self, int32_t index)
{
    const Polygon2D& polygon = CheckedPolygonCollider2D(self).GetPolygon();
    // The count test comes first; a negative index passes it and gets the second message.
    if (index >= polygon.GetPathCount())
        ThrowArgumentException(kPathMissing, index);
    // With two paths, index 2 is caught by the count test above and gets the plain message. Index
    // -1 is below the count, passes that test and ends up here. Past this point the index lies
    // between 0 and the count minus 1, as GetPath needs.
    if (index < 0)
        ThrowArgumentException(kPathNegative, index);
    const Polygon2D::Path& path = polygon.GetPath(index);
    return ConvertPointsToScriptArray(path.data(), path.size());
}

void PolygonCollider2D_SetPath(Wrapper self, int32_t index, Wrapper points)
{
    PolygonCollider2D& polygon = CheckedPolygonCollider2D(self);
    // A negative index is refused before the array is read or the polygon touched, so the collider
    // stays as it was. There is deliberately no test against the path count here, in contrast to
    // PolygonCollider2D_GetPath.
    if (index < 0)
        ThrowArgumentException(kPathNegative, index);
    const dynamic_array<Vector2f> list = PointsOfScriptArray(points);
    // The polygon takes its own Path type, so the points read from the script array are copied
    // once more into a container of that type.
    Polygon2D::Path path(kMemDynamicArray);
    path.assign(list.begin(), list.end());
    // An index past the end is the polygon's to report; the shapes are rebuilt either way.
    polygon.GetPolygon().SetPath(index, path);
    polygon.RefreshShapes();
}

int32_t PolygonCollider2D_GetPathCount(Wrapper self) { return CheckedPolygonCollider2D(self).GetPolygon().GetPathCount(); }

void PolygonCollider2D_SetPathCount(Wrapper self, int32_t count)
{
    PolygonCollider2D& polygon = CheckedPolygonCollider2D(self);
    // A negative count would silently empty the polygon: refused, nothing changes.
    if (count < 0)
        ThrowArgumentException("Path count %d is invalid; it cannot be negative.", count);
    polygon.GetPolygon().SetPathCount(count);
    // The shapes are rebuilt after every accepted change of the count, including a change to 0, so
    // that none of them remains for a path that has been removed.
    polygon.RefreshShapes();
}

int32_t PolygonCollider2D_GetTotalPointCount(Wrapper self)
{
    // The total is converted to the 32-bit integer the script signature uses. It is the total the
    // polygon reports, so it can be larger than the length of the points property, which covers
    // path 0 alone.
    return static_cast<int32_t>(CheckedPolygonCollider2D(self).GetPolygon().GetTotalPointCount());
}

void PolygonCollider2D_CreatePrimitive(Wrapper self, int32_t sides, const Vector2f* scale, const Vector2f* offset)
{
    // The argument checks come before the receiver's: a destroyed collider still logs them.
    if (sides <= 2)
    {
        ErrorString(kPrimitiveTooFewSides);
        return;
    }
    // The comparison is negated on purpose: a NaN scale makes x > 0 false and is refused, while a
    // test for x <= 0 would let it through. Both axes have to pass, so a scale of (1, 0) is
    // refused because of y.
    if (!(scale->x > 0.0f) || !(scale->y > 0.0f))
    {
        ErrorString(kPrimitiveBadScale);
        return;
    }
    // Only now is the receiver looked at, so a null or destroyed collider throws only when sides
    // and scale were acceptable. The call goes to the collider and not to its polygon, unlike in
    // the path setters.
    CheckedPolygonCollider2D(self).CreatePrimitive(sides, *scale, *offset, true);
}

// ---- the joints ----

void Joint2D_SetConnectedBody(Wrapper self, Wrapper body) { CheckedJoint2D(self).SetConnectedBody(GetWrapperInstanceID(body)); }
void Joint2D_SetEnableCollision(Wrapper self, int32_t value) { CheckedJoint2D(self).SetEnableCollision(value != 0); }
// The anchor is a vector and follows the out pointer convention of the rigid body's position and
// velocity. The distance, damping ratio and frequency of the spring are single floats and are
// passed by value.
void AnchoredJoint2D_GetConnectedAnchor(Wrapper self, Vector2f* out) { *out = CheckedAnchoredJoint2D(self).GetConnectedAnchor(); }
void AnchoredJoint2D_SetConnectedAnchor(Wrapper self, const Vector2f* value) { CheckedAnchoredJoint2D(self).SetConnectedAnchor(*value); }
void SpringJoint2D_SetDistance(Wrapper self, float value) { CheckedSpringJoint2D(self).SetDistance(value); }
void SpringJoint2D_SetDampingRatio(Wrapper self, float value) { CheckedSpringJoint2D(self).SetDampingRatio(value); }
void SpringJoint2D_SetFrequency(Wrapper self, float value) { CheckedSpringJoint2D(self).SetFrequency(value); }

// ---- QuarnEngine.PointEffector2D ----

float PointEffector2D_GetForceMagnitude(Wrapper self) { return CheckedPointEffector2D(self).GetForceMagnitude(); }
// The value goes to the effector without a range check in this layer, and the same holds for the
// other effector setters. A limit on any of them belongs in the effector class, where native
// callers get it too.
void PointEffector2D_SetForceMagnitude(Wrapper self, float value) { CheckedPointEffector2D(self).SetForceMagnitude(value); }
float PointEffector2D_GetForceVariation(Wrapper self) { return CheckedPointEffector2D(self).GetForceVariation(); }
void PointEffector2D_SetForceVariation(Wrapper self, float value) { CheckedPointEffector2D(self).SetForceVariation(value); }
float PointEffector2D_GetDistanceScale(Wrapper self) { return CheckedPointEffector2D(self).GetDistanceScale(); }
void PointEffector2D_SetDistanceScale(Wrapper self, float value) { CheckedPointEffector2D(self).SetDistanceScale(value); }
float PointEffector2D_GetDrag(Wrapper self) { return CheckedPointEffector2D(self).GetDrag(); }
void PointEffector2D_SetDrag(Wrapper self, float value) { CheckedPointEffector2D(self).SetDrag(value); }
float PointEffector2D_GetAngularDrag(Wrapper self) { return CheckedPointEffector2D(self).GetAngularDrag(); }
void PointEffector2D_SetAngularDrag(Wrapper self, float value) { CheckedPointEffector2D(self).SetAngularDrag(value); }
int32_t PointEffector2D_GetForceSource(Wrapper self) { return CheckedPointEffector2D(self).GetForceSource(); }
// Source, target and mode are selections that cross as plain integers. They are neither translated
// nor checked here, so the script's numbers and the native ones have to agree.
void PointEffector2D_SetForceSource(Wrapper self, int32_t value) { CheckedPointEffector2D(self).SetForceSource(value); }
int32_t PointEffector2D_GetForceTarget(Wrapper self) { return CheckedPointEffector2D(self).GetForceTarget(); }
void PointEffector2D_SetForceTarget(Wrapper self, int32_t value) { CheckedPointEffector2D(self).SetForceTarget(value); }
int32_t PointEffector2D_GetForceMode(Wrapper self) { return CheckedPointEffector2D(self).GetForceMode(); }
void PointEffector2D_SetForceMode(Wrapper self, int32_t value) { CheckedPointEffector2D(self).SetForceMode(value); }
} // namespace

// Each script class has a block of its own that ties the names of its native members to the
// functions above. The template argument states the signature used for the call, so a changed
// parameter list has to be changed there and in the script declaration as well.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Physics2D)
{
    RegisterBinding<SetGravityFn>("QuarnEngine.Physics2D::INTERNAL_set_gravity", &Physics2D_SetGravity);
    RegisterBinding<IgnoreCollisionFn>("QuarnEngine.Physics2D::IgnoreCollision", &Physics2D_IgnoreCollision);
    // The name has to match the script declaration letter for letter, including the prefix. It is
    // a plain string, so the compiler cannot notice a misspelling.
    RegisterBinding<LinecastFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Linecast", &Physics2D_Linecast);
    RegisterBinding<LinecastAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll", &Physics2D_LinecastAll);
    RegisterBinding<RaycastFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &Physics2D_Raycast);
    RegisterBinding<RaycastAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_RaycastAll", &Physics2D_RaycastAll);
    RegisterBinding<CircleCastFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast", &Physics2D_CircleCast);
    RegisterBinding<GetRayIntersectionFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_GetRayIntersection",
                                          &Physics2D_GetRayIntersection);
    RegisterBinding<OverlapPointFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPoint", &Physics2D_OverlapPoint);
    RegisterBinding<OverlapPointAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPointAll", &Physics2D_OverlapPointAll);
    RegisterBinding<OverlapCircleFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircle", &Physics2D_OverlapCircle);
    RegisterBinding<OverlapCircleAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll", &Physics2D_OverlapCircleAll);
    RegisterBinding<OverlapAreaAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapAreaAll", &Physics2D_OverlapAreaAll);
}

// In this block the members that pass a vector by pointer carry an INTERNAL prefix, while those
// with plain numbers, flags or no arguments use the bare member name. MoveRotation is the
// exception, with the prefix and a float.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Rigidbody2D)
{
    RegisterBinding<GetVector2>("QuarnEngine.Rigidbody2D::INTERNAL_get_position", &Rigidbody2D_GetPosition);
    RegisterBinding<SetVector2>("QuarnEngine.Rigidbody2D::INTERNAL_set_position", &Rigidbody2D_SetPosition);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody2D::get_rotation", &Rigidbody2D_GetRotation);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody2D::set_rotation", &Rigidbody2D_SetRotation);
    RegisterBinding<CallVector2>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_MovePosition", &Rigidbody2D_MovePosition);
    RegisterBinding<CallFloat>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_MoveRotation", &Rigidbody2D_MoveRotation);
    RegisterBinding<GetVector2>("QuarnEngine.Rigidbody2D::INTERNAL_get_velocity", &Rigidbody2D_GetVelocity);
    RegisterBinding<SetVector2>("QuarnEngine.Rigidbody2D::INTERNAL_set_velocity", &Rigidbody2D_SetVelocity);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody2D::get_angularVelocity", &Rigidbody2D_GetAngularVelocity);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody2D::set_angularVelocity", &Rigidbody2D_SetAngularVelocity);
    // Mass, drag, angular drag and gravity scale have accessors of identical types. The compiler
    // would accept the drag function under the name of the mass, so name and function have to be
    // compared by eye.
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody2D::get_mass", &Rigidbody2D_GetMass);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody2D::set_mass", &Rigidbody2D_SetMass);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody2D::get_drag", &Rigidbody2D_GetDrag);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody2D::set_drag", &Rigidbody2D_SetDrag);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody2D::get_angularDrag", &Rigidbody2D_GetAngularDrag);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody2D::set_angularDrag", &Rigidbody2D_SetAngularDrag);
    RegisterBinding<GetFloat>("QuarnEngine.Rigidbody2D::get_gravityScale", &Rigidbody2D_GetGravityScale);
    RegisterBinding<SetFloat>("QuarnEngine.Rigidbody2D::set_gravityScale", &Rigidbody2D_SetGravityScale);
    RegisterBinding<GetBool>("QuarnEngine.Rigidbody2D::get_isKinematic", &Rigidbody2D_GetIsKinematic);
    RegisterBinding<SetBool>("QuarnEngine.Rigidbody2D::set_isKinematic", &Rigidbody2D_SetIsKinematic);
    RegisterBinding<GetBool>("QuarnEngine.Rigidbody2D::get_fixedAngle", &Rigidbody2D_GetFixedAngle);
    RegisterBinding<SetBool>("QuarnEngine.Rigidbody2D::set_fixedAngle", &Rigidbody2D_SetFixedAngle);
    RegisterBinding<GetInt>("QuarnEngine.Rigidbody2D::get_constraints", &Rigidbody2D_GetConstraints);
    RegisterBinding<SetInt>("QuarnEngine.Rigidbody2D::set_constraints", &Rigidbody2D_SetConstraints);
    RegisterBinding<GetBool>("QuarnEngine.Rigidbody2D::IsSleeping", &Rigidbody2D_IsSleeping);
    RegisterBinding<Action>("QuarnEngine.Rigidbody2D::Sleep", &Rigidbody2D_Sleep);
    RegisterBinding<Action>("QuarnEngine.Rigidbody2D::WakeUp", &Rigidbody2D_WakeUp);
    RegisterBinding<AddForceFn>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForce", &Rigidbody2D_AddForce);
    // The relative force shares its signature type with the world force above, so only the name
    // and the function pointer tell the two registrations apart.
    RegisterBinding<AddForceFn>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce", &Rigidbody2D_AddRelativeForce);
    RegisterBinding<AddForceAtPositionFn>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition", &Rigidbody2D_AddForceAtPosition);
    RegisterBinding<AddTorqueFn>("QuarnEngine.Rigidbody2D::AddTorque", &Rigidbody2D_AddTorque);
}

// The members the colliders have in common are registered once, under the base class. Their
// functions use CheckedCollider2D, which accepts derived classes, so they are not repeated in the
// blocks of the individual colliders.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Collider2D)
{
    RegisterBinding<GetBool>("QuarnEngine.Collider2D::get_isTrigger", &Collider2D_GetIsTrigger);
    RegisterBinding<SetBool>("QuarnEngine.Collider2D::set_isTrigger", &Collider2D_SetIsTrigger);
    RegisterBinding<GetVector2>("QuarnEngine.Collider2D::INTERNAL_get_offset", &Collider2D_GetOffset);
    // The attached body and the shared material are returned as script objects, so they use the
    // wrapper signature and not the out pointer used for the offset.
    RegisterBinding<GetWrapper>("QuarnEngine.Collider2D::get_attachedRigidbody", &Collider2D_GetAttachedRigidbody);
    RegisterBinding<GetInt>("QuarnEngine.Collider2D::get_shapeCount", &Collider2D_GetShapeCount);
    RegisterBinding<GetWrapper>("QuarnEngine.Collider2D::get_sharedMaterial", &Collider2D_GetSharedMaterial);
    RegisterBinding<SetWrapper>("QuarnEngine.Collider2D::set_sharedMaterial", &Collider2D_SetSharedMaterial);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_CircleCollider2D)
{
    RegisterBinding<GetFloat>("QuarnEngine.CircleCollider2D::get_radius", &CircleCollider2D_GetRadius);
    RegisterBinding<SetFloat>("QuarnEngine.CircleCollider2D::set_radius", &CircleCollider2D_SetRadius);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_BoxCollider2D)
{
    RegisterBinding<GetVector2>("QuarnEngine.BoxCollider2D::INTERNAL_get_size", &BoxCollider2D_GetSize);
    RegisterBinding<SetVector2>("QuarnEngine.BoxCollider2D::INTERNAL_set_size", &BoxCollider2D_SetSize);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_EdgeCollider2D)
{
    RegisterBinding<SetPointsFn>("QuarnEngine.EdgeCollider2D::set_points", &EdgeCollider2D_SetPoints);
}

// The points and path members exchange script arrays, while the counts are plain integers.
// GetTotalPointCount is a method on the script side but has the same native form as the pathCount
// getter, hence the shared signature type.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_PolygonCollider2D)
{
    RegisterBinding<GetPointsFn>("QuarnEngine.PolygonCollider2D::get_points", &PolygonCollider2D_GetPoints);
    RegisterBinding<SetPointsFn>("QuarnEngine.PolygonCollider2D::set_points", &PolygonCollider2D_SetPoints);
    RegisterBinding<GetPathFn>("QuarnEngine.PolygonCollider2D::GetPath", &PolygonCollider2D_GetPath);
    RegisterBinding<SetPathFn>("QuarnEngine.PolygonCollider2D::SetPath", &PolygonCollider2D_SetPath);
    RegisterBinding<GetInt>("QuarnEngine.PolygonCollider2D::get_pathCount", &PolygonCollider2D_GetPathCount);
    RegisterBinding<SetInt>("QuarnEngine.PolygonCollider2D::set_pathCount", &PolygonCollider2D_SetPathCount);
    RegisterBinding<GetInt>("QuarnEngine.PolygonCollider2D::GetTotalPointCount", &PolygonCollider2D_GetTotalPointCount);
    // The scale and offset cross by pointer, which is why this is the one polygon member
    // registered with the INTERNAL_CALL prefix.
    RegisterBinding<CreatePrimitiveFn>("QuarnEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive", &PolygonCollider2D_CreatePrimitive);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Joint2D)
{
    RegisterBinding<SetWrapper>("QuarnEngine.Joint2D::set_connectedBody", &Joint2D_SetConnectedBody);
    RegisterBinding<SetBool>("QuarnEngine.Joint2D::set_enableCollision", &Joint2D_SetEnableCollision);
}

// The connected anchor is bound at this level and not for each joint. Its functions check for
// AnchoredJoint2D, so the class in the name and the class in the check agree.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_AnchoredJoint2D)
{
    RegisterBinding<GetVector2>("QuarnEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor", &AnchoredJoint2D_GetConnectedAnchor);
    RegisterBinding<SetVector2>("QuarnEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor", &AnchoredJoint2D_SetConnectedAnchor);
}

// Only what is specific to the spring belongs here; the connected body and the anchor are
// registered under Joint2D and AnchoredJoint2D.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_SpringJoint2D)
{
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint2D::set_distance", &SpringJoint2D_SetDistance);
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint2D::set_dampingRatio", &SpringJoint2D_SetDampingRatio);
    RegisterBinding<SetFloat>("QuarnEngine.SpringJoint2D::set_frequency", &SpringJoint2D_SetFrequency);
}

// The properties are registered as getter and setter pairs: five floats first, then three
// integers. Within each group the signatures are the same, so a new pair needs its name, its
// function and its type checked together.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_PointEffector2D)
{
    RegisterBinding<GetFloat>("QuarnEngine.PointEffector2D::get_forceMagnitude", &PointEffector2D_GetForceMagnitude);
    RegisterBinding<SetFloat>("QuarnEngine.PointEffector2D::set_forceMagnitude", &PointEffector2D_SetForceMagnitude);
    RegisterBinding<GetFloat>("QuarnEngine.PointEffector2D::get_forceVariation", &PointEffector2D_GetForceVariation);
    RegisterBinding<SetFloat>("QuarnEngine.PointEffector2D::set_forceVariation", &PointEffector2D_SetForceVariation);
    RegisterBinding<GetFloat>("QuarnEngine.PointEffector2D::get_distanceScale", &PointEffector2D_GetDistanceScale);
    RegisterBinding<SetFloat>("QuarnEngine.PointEffector2D::set_distanceScale", &PointEffector2D_SetDistanceScale);
    RegisterBinding<GetFloat>("QuarnEngine.PointEffector2D::get_drag", &PointEffector2D_GetDrag);
    RegisterBinding<SetFloat>("QuarnEngine.PointEffector2D::set_drag", &PointEffector2D_SetDrag);
    RegisterBinding<GetFloat>("QuarnEngine.PointEffector2D::get_angularDrag", &PointEffector2D_GetAngularDrag);
    RegisterBinding<SetFloat>("QuarnEngine.PointEffector2D::set_angularDrag", &PointEffector2D_SetAngularDrag);
    RegisterBinding<GetInt>("QuarnEngine.PointEffector2D::get_forceSource", &PointEffector2D_GetForceSource);
    RegisterBinding<SetInt>("QuarnEngine.PointEffector2D::set_forceSource", &PointEffector2D_SetForceSource);
    RegisterBinding<GetInt>("QuarnEngine.PointEffector2D::get_forceTarget", &PointEffector2D_GetForceTarget);
    RegisterBinding<SetInt>("QuarnEngine.PointEffector2D::set_forceTarget", &PointEffector2D_SetForceTarget);
    RegisterBinding<GetInt>("QuarnEngine.PointEffector2D::get_forceMode", &PointEffector2D_GetForceMode);
    RegisterBinding<SetInt>("QuarnEngine.PointEffector2D::set_forceMode", &PointEffector2D_SetForceMode);
}
