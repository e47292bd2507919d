/*
 * Answers what lies under a screen point, either in the UI or among physics objects. The UI
 * queries share CastUI, which refreshes one static hit list when game time has changed, and then
 * read that list. The physics queries keep no state: each picks a camera through CameraOrMain,
 * builds a ray from the point and returns the object of the collider it hits. Null is the common
 * answer for finding nothing.
 */
#include "Scripts/Kits/Fingrel/ScreenPointQuery.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"

namespace Fingrel
{
using QuarnEngine::Vector2;
using QuarnEngine::UI::EventSystem;
using scripting::Ref;

float ScreenPointQuery::lastQueryTime = 0.0f;
// Created once at static initialization, so the queries can call Count before any cast has filled
// it.
Ref<QuarnEngine::UI::RaycastResultList> ScreenPointQuery::uiHits = QuarnEngine::UI::RaycastResultList::New();

ScreenPointQuery::~ScreenPointQuery() = default;

// True means that uiHits may be read, not that something was hit. When it returns false the list
// still holds the hits of an earlier cast, so callers must check the result first.
bool ScreenPointQuery::CastUI(Vector2 position)
{
    const Ref<EventSystem> system = EventSystem::GetActiveSystem();
    if (!QuarnEngine::Object::OperatorBool(system))
        return false;
    const float now = QuarnEngine::Time::get_time();
    // An exact comparison is enough, because the stored value is a copy of an earlier reading and
    // not a computed one. The list is refreshed only once the clock shows another value.
    if (lastQueryTime != now)
    {
        lastQueryTime = now;
        const Ref<QuarnEngine::UI::PointerEventInfo> pointer = scripting::MakeRef<QuarnEngine::UI::PointerEventInfo>(system);
        pointer->SetPosition(position);
        system->RaycastAll(pointer, uiHits);
    }
    return true;
}

bool ScreenPointQuery::IsOverUI(Vector2 position) { return CastUI(position) && uiHits->Count() > 0; }

Ref<QuarnEngine::GameObject> ScreenPointQuery::GetUIObjectAt(Vector2 position)
{
    // CastUI has to come first, since it may refill the list that Count reads. The empty check is
    // what makes index 0 valid below.
    if (!CastUI(position) || uiHits->Count() == 0)
        return nullptr;
    return (*uiHits)[0].get_gameObject();
}

namespace
{
// The camera to cast with: the given one, else the main camera, else none.
Ref<QuarnEngine::Camera> CameraOrMain(const Ref<QuarnEngine::Camera>& camera)
{
    if (QuarnEngine::Object::OperatorBool(camera))
        return camera;
    const Ref<QuarnEngine::Camera> main = QuarnEngine::Camera::get_main();
    // Turns a main camera that fails the engine's object check into a plain null, so callers need
    // only test the reference.
    return QuarnEngine::Object::OperatorBool(main) ? main : nullptr;
}
} // namespace

Ref<QuarnEngine::GameObject> ScreenPointQuery::PickObject2D(Ref<QuarnEngine::Camera> camera, Vector2 position)
{
    const Ref<QuarnEngine::Camera> caster = CameraOrMain(camera);
    if (!caster)
        return nullptr;
    const QuarnEngine::Ray ray = caster->ScreenPointToRay(QuarnEngine::Vector3(position.x, position.y, 0.0f));
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::GetRayIntersection(ray);
    // The 2D query returns its hit by value, so a miss is recognized by the absent collider.
    const Ref<QuarnEngine::Collider2D> collider = hit.get_collider();
    return QuarnEngine::Object::OperatorBool(collider) ? collider->get_gameObject() : nullptr;
}

Ref<QuarnEngine::GameObject> ScreenPointQuery::PickObject3D(Ref<QuarnEngine::Camera> camera, Vector2 position)
{
    const Ref<QuarnEngine::Camera> caster = CameraOrMain(camera);
    if (!caster)
        return nullptr;
    const QuarnEngine::Ray ray = caster->ScreenPointToRay(QuarnEngine::Vector3(position.x, position.y, 0.0f));
    QuarnEngine::RaycastHit hit;
    // Here a miss is reported by the return value, and hit is read only after a success. The ray
    // has no length limit, but only the default raycast layers are tested.
    if (!QuarnEngine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), QuarnEngine::Physics::DefaultRaycastLayers))
        return nullptr;
    const Ref<QuarnEngine::Collider> collider = hit.get_collider();
    return QuarnEngine::Object::OperatorBool(collider) ? collider->get_gameObject() : nullptr;
}
} // namespace Fingrel

// CastUI is left out, so registered callers reach it only through the two UI queries.
SCRIPT_REGISTER_CLASS(Fingrel::ScreenPointQuery, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "ScreenPointQuery")
{
    using Fingrel::ScreenPointQuery;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.StaticField("lastQueryTime", &ScreenPointQuery::lastQueryTime);
    c.StaticField("uiHits", &ScreenPointQuery::uiHits);
    c.Method<&ScreenPointQuery::IsOverUI>("IsOverUI");
    c.Method<&ScreenPointQuery::GetUIObjectAt>("GetUIObjectAt");
    c.Method<&ScreenPointQuery::PickObject2D>("PickObject2D");
    c.Method<&ScreenPointQuery::PickObject3D>("PickObject3D");
}
