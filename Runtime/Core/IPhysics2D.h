#pragma once
#include <cstdint>

namespace scripting
{
class ScriptObject;
template<class T> class Ref;
}

class GameObject;
struct ContactRecord2D;
struct RaycastHit2D;
struct Ray;

// What the engine core asks of the 2D physics module (published with SetIPhysics2D). It sits in
// the core so that the script bridge reaches the module without including it; callers that use
// ConvertCollision2D include the script runtime's ScriptObject.h themselves.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One fixed step: step the world, write the bodies' poses back, deliver contacts.
    virtual void FixedUpdate() = 0;
    // Once per frame: interpolate or extrapolate the bodies that ask for it.
    virtual void Interpolate() = 0;
    // The script-side collision object of a contact record, for engine messages with a 2D collision.
    // A new object at every call; null when the script classes are missing.
    virtual scripting::Ref<scripting::ScriptObject> ConvertCollision2D(const ContactRecord2D& record) = 0;
    // The closest 2D collider along the ray within the distance; true when one was hit.
    virtual bool RaycastTry(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) = 0;
    // The game object a hit stands for: that of the collider's rigid body, else the collider's own.
    virtual GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
};
