/*
 * Builds and reads the records that let soft body code treat a point the same way in 2D and 3D. A
 * constructor takes a body, reads the collider and transform through it and clears the placeholder
 * flag; the accessors then try the 2D side first and the 3D side next. The registration at the end
 * gives scripts the same fields and methods by name.
 */
#include "Scripts/Kits/Wobblix/WobblixPointRecord.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
WobblixPointRecord::WobblixPointRecord() = default;
WobblixPointRecord::~WobblixPointRecord() = default;

// A null body leaves the member defaults alone, so isPlaceholder stays true. The collider is
// looked up once, here; this class does not look again if one is added to the object later.
WobblixPointRecord::WobblixPointRecord(scripting::Ref<QuarnEngine::Rigidbody2D> body)
{
    if (!body)
        return;
    // The parameter is given up by this move, so the lines below go through body2D.
    body2D = std::move(body);
    collider2D = body2D->GetComponent<QuarnEngine::CircleCollider2D>();
    transform = body2D->get_transform();
    isPlaceholder = false;
}

WobblixPointRecord::WobblixPointRecord(scripting::Ref<QuarnEngine::Rigidbody> body)
{
    if (!body)
        return;
    body3D = std::move(body);
    collider3D = body3D->GetComponent<QuarnEngine::SphereCollider>();
    transform = body3D->get_transform();
    isPlaceholder = false;
}

scripting::Ref<QuarnEngine::GameObject> WobblixPointRecord::GetGameObject() const
{
    if (body2D)
        return body2D->get_gameObject();
    if (body3D)
        return body3D->get_gameObject();
    return nullptr;
}

float WobblixPointRecord::GetRadius() const
{
    if (collider2D)
        return collider2D->get_radius();
    if (collider3D)
        return collider3D->get_radius();
    return 0.0f;
}

// On a placeholder both tests fail and nothing happens, so a caller can run over a whole point
// list, gaps included.
void WobblixPointRecord::SetKinematic(bool kinematic)
{
    if (body2D)
        body2D->set_isKinematic(kinematic);
    else if (body3D)
        body3D->set_isKinematic(kinematic);
}
} // namespace Wobblix

SCRIPT_REGISTER_CLASS(Wobblix::WobblixPointRecord, FsmStoredNames::kSoftBodyKit.assembly, FsmStoredNames::kSoftBodyKit.nameSpace,
                      "WobblixPointRecord")
{
    using Wobblix::WobblixPointRecord;
    c.Field("transform", &WobblixPointRecord::transform);
    c.Field("body2D", &WobblixPointRecord::body2D);
    c.Field("body3D", &WobblixPointRecord::body3D);
    c.Field("collider2D", &WobblixPointRecord::collider2D);
    c.Field("collider3D", &WobblixPointRecord::collider3D);
    c.Field("restOffset", &WobblixPointRecord::restOffset);
    c.Field("isPlaceholder", &WobblixPointRecord::isPlaceholder);
    c.Method<&WobblixPointRecord::GetGameObject>("GetGameObject");
    c.Method<&WobblixPointRecord::GetRadius>("GetRadius");
    c.Method<&WobblixPointRecord::SetKinematic>("SetKinematic");
}
