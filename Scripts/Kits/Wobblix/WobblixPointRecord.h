#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"

namespace Wobblix
{
// One entry of a soft body's point list: the point object's transform, body and collider, and where the
// point sits at rest in the central point's frame. A placeholder stands in a grid gap and has no object.
// A real record has exactly one of body2D and body3D.
class WobblixPointRecord final : public scripting::ScriptObject
{
public:
    WobblixPointRecord();
    // A record of the 2D body and the circle collider on its object; a placeholder for a null body.
    explicit WobblixPointRecord(scripting::Ref<QuarnEngine::Rigidbody2D> body);
    // A record of the 3D body and the sphere collider on its object; a placeholder for a null body.
    explicit WobblixPointRecord(scripting::Ref<QuarnEngine::Rigidbody> body);
    ~WobblixPointRecord() override;

    // Of body2D, else of body3D, else null.
    scripting::Ref<QuarnEngine::GameObject> GetGameObject() const;
    // The circle collider's radius, else the sphere collider's, else 0.
    float GetRadius() const;
    // On body2D when there is one, else on body3D.
    void SetKinematic(bool kinematic);

    scripting::Ref<QuarnEngine::Transform> get_transform() const { return transform; }
    scripting::Ref<QuarnEngine::Rigidbody2D> get_body2D() const { return body2D; }
    scripting::Ref<QuarnEngine::Rigidbody> get_body3D() const { return body3D; }
    scripting::Ref<QuarnEngine::CircleCollider2D> get_collider2D() const { return collider2D; }
    scripting::Ref<QuarnEngine::SphereCollider> get_collider3D() const { return collider3D; }
    QuarnEngine::Vector3 get_restOffset() const { return restOffset; }
    void set_restOffset(QuarnEngine::Vector3 value) { restOffset = value; }
    bool get_isPlaceholder() const { return isPlaceholder; }

    scripting::Ref<QuarnEngine::Transform> transform;
    scripting::Ref<QuarnEngine::Rigidbody2D> body2D;
    scripting::Ref<QuarnEngine::Rigidbody> body3D;
    scripting::Ref<QuarnEngine::CircleCollider2D> collider2D;
    scripting::Ref<QuarnEngine::SphereCollider> collider3D;
    QuarnEngine::Vector3 restOffset;
    bool isPlaceholder = true;
};
} // namespace Wobblix
