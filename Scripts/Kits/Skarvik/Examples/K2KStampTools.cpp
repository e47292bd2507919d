/*
 * Applies stamps, ray hits and fractures to destructible sprites, each driven by a component's own
 * position or by the pointer. Three of the four components end in K2KDestructible::StampAll, which
 * takes a planar centre, a size, an angle and a layer mask, so z is dropped before the call. The
 * explosion does all its work in Start, the others poll in Update. Click-to-explode alone works
 * through an event: it listens to the destructible while fracturing it, and PushParts then reads
 * the click position that Update stored.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KStampTools.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KQuadFracturer.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
bool StampToolAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

Vector2 StampToolPlanar(const Vector3& v)
{
    return Vector2(v.x, v.y);
}
} // namespace

K2KExplosion::K2KExplosion() = default;
K2KExplosion::~K2KExplosion() = default;

// Three passes in a fixed order: stamp, damage, push. One layer mask serves all of them, and the
// stamp doesn't depend on the ray settings.
void K2KExplosion::Start()
{
    const Vector2 centre = StampToolPlanar(get_transform()->get_position());
    const int32_t mask = QuarnEngine::LayerMask::ToInt(Layers);
    if (UseStamp)
    {
        const float angle = StampRandomDirection ? QuarnEngine::Random::Range(-180.0f, 180.0f) : 0.0f;
        K2KDestructible::StampAll(centre, StampSize, angle, StampTex, StampHardness, mask);
    }
    // A count below 1 has to leave here, since the next line divides by it.
    if (!UseRaycasts || RaycastCount < 1)
        return;
    // With 32 rays the step is 11.25 degrees: ray 8 stands at 90 degrees and points along +x, and
    // ray 31 at 348.75, so the first direction isn't cast twice.
    const float step = 360.0f / static_cast<float>(RaycastCount);
    // Ray i points along (sin θ, cos θ): the first along +y, then clockwise.
    auto direction = [&](int32_t i) {
        const float theta = step * static_cast<float>(i) * 0.017453292f;
        return Vector2(std::sin(theta), std::cos(theta));
    };
    // Fills hit and tells whether it counts. The raycast gives one hit, so a ray whose hit is a
    // trigger counts as a miss and doesn't go on to what lies behind it.
    auto cast = [&](int32_t i, QuarnEngine::RaycastHit2D& hit) {
        hit = QuarnEngine::Physics2D::Raycast(centre, direction(i), RaycastRadius, mask);
        return StampToolAlive(scripting::Ref<Object>(hit.collider)) && !hit.collider->get_isTrigger();
    };
    if (DamagePerRay != 0.0f)
        for (int32_t i = 0; i < RaycastCount; ++i)
        {
            QuarnEngine::RaycastHit2D hit;
            if (!cast(i, hit))
                continue;
            // The search goes up through the ancestors, so a collider on a child object still
            // finds its destructible.
            const scripting::Ref<K2KDestructible> destructible = hit.collider->GetComponentInAncestors<K2KDestructible>();
            // Damage falls off linearly along the ray: with DamagePerRay 1, a hit at fraction 0.25
            // adds 0.75 and one at the very end adds nothing. Rays add up, so a sprite that covers
            // more of the ring takes more.
            if (StampToolAlive(scripting::Ref<Object>(destructible)))
                destructible->set_Damage(destructible->get_Damage() + (1.0f - hit.fraction) * DamagePerRay);
        }
    // The rays are cast again for the push: the damage may have split or fractured what they hit.
    if (ForcePerRay != 0.0f)
        for (int32_t i = 0; i < RaycastCount; ++i)
        {
            QuarnEngine::RaycastHit2D hit;
            if (!cast(i, hit))
                continue;
            const scripting::Ref<QuarnEngine::Rigidbody2D> body = hit.collider->get_attachedRigidbody();
            // The push follows the ray outward with the same falloff as the damage. It acts at the
            // hit point, so an off-centre hit also spins the body. A negative ForcePerRay pulls
            // towards the centre.
            if (StampToolAlive(scripting::Ref<Object>(body)))
                body->AddForceAtPosition(direction(i) * (ForcePerRay * (1.0f - hit.fraction)), hit.point, QuarnEngine::ForceMode2D::Force);
        }
}

K2KRepeatStamp::K2KRepeatStamp() = default;
K2KRepeatStamp::~K2KRepeatStamp() = default;

void K2KRepeatStamp::Update()
{
    countdown -= QuarnEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    // The pause restarts from the full Delay and the overshoot is dropped: with Delay 0.25 and
    // frames of 0.1 s, stamps come every third frame, 0.3 s apart. There is at most one stamp per
    // frame.
    countdown = Delay;
    const float angle = QuarnEngine::Random::Range(0.0f, 360.0f);
    K2KDestructible::StampAll(StampToolPlanar(get_transform()->get_position()), Size, angle, StampTex, Hardness,
                              QuarnEngine::LayerMask::ToInt(Layers));
}

K2KClickToStamp::K2KClickToStamp() = default;
K2KClickToStamp::~K2KClickToStamp() = default;

void K2KClickToStamp::Update()
{
    if (!QuarnEngine::Input::GetMouseButtonDown(0))
        return;
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!StampToolAlive(scripting::Ref<Object>(camera)))
        return;
    const QuarnEngine::Ray ray = camera->ScreenPointToRay(QuarnEngine::Input::get_mousePosition());
    // Where the ray crosses z = 0; a ray along the plane stamps at its origin.
    const float t = K2KHelper::Divide(ray.origin.z, ray.direction.z);
    // For an origin at z = -10 and a direction with z = 1, t is -10 and the point's z becomes -10
    // + 10 = 0.
    const Vector3 point = ray.origin - ray.direction * t;
    K2KDestructible::StampAll(StampToolPlanar(point), Size, Angle, StampTex, Hardness, QuarnEngine::LayerMask::ToInt(Layers));
}

K2KClickToExplode::K2KClickToExplode() = default;
K2KClickToExplode::~K2KClickToExplode() = default;

void K2KClickToExplode::Update()
{
    // The main camera is looked up again only when the cached one is gone, so a camera replaced
    // during play is picked up here.
    if (!StampToolAlive(scripting::Ref<Object>(cachedCamera)))
        cachedCamera = QuarnEngine::Camera::get_main();
    if (!QuarnEngine::Input::GetKeyDownInt(static_cast<int32_t>(Key)) || !StampToolAlive(scripting::Ref<Object>(cachedCamera)))
        return;
    const Vector3 world = cachedCamera->ScreenToWorldPoint(QuarnEngine::Input::get_mousePosition());
    // No layer mask is passed, so unlike the stamping components this one has no layer choice of
    // its own.
    const scripting::Ref<QuarnEngine::Collider2D> collider = QuarnEngine::Physics2D::OverlapPoint(StampToolPlanar(world));
    if (!StampToolAlive(scripting::Ref<Object>(collider)))
        return;
    const scripting::Ref<K2KDestructible> destructible = collider->GetComponentInAncestors<K2KDestructible>();
    if (!StampToolAlive(scripting::Ref<Object>(destructible)))
        return;
    // Must be set before the fracture, because PushParts reads it while the fracture runs.
    clickPosition = StampToolPlanar(world);
    using PartsCallback = QuarnEngine::EventCallback<scripting::Ref<K2KDestructibleList>>;
    // The subscription spans just the one fracture call, so later splits of the same destructible
    // don't push their parts. Both lines must bind the same method and object for the removal to
    // match.
    EnsureEvent(destructible->OnEndSplit).Subscribe(PartsCallback::Bind<&K2KClickToExplode::PushParts>(this));
    K2KQuadFracturer::FractureDestructible(destructible, FractureCount, 0, 0.5f);
    EnsureEvent(destructible->OnEndSplit).Unsubscribe(PartsCallback::Bind<&K2KClickToExplode::PushParts>(this));
    // The effect comes after the fracture and keeps the z that ScreenToWorldPoint gave, while the
    // overlap test and the push use x and y alone.
    if (StampToolAlive(scripting::Ref<Object>(ExplosionPrefab)))
        Object::Instantiate(scripting::Ref<Object>(ExplosionPrefab), world,
                            QuarnEngine::Quaternion::Euler(0.0f, 0.0f, QuarnEngine::Random::Range(0.0f, 360.0f)));
}

// Gives each part that has a rigid body one impulse; parts without a body are skipped.
void K2KClickToExplode::PushParts(scripting::Ref<K2KDestructibleList> parts)
{
    for (int32_t i = parts->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<K2KDestructible> part = parts->Get(i);
        const scripting::Ref<QuarnEngine::Rigidbody2D> body = part->GetComponent<QuarnEngine::Rigidbody2D>();
        if (!body)
            continue;
        // In the part's own frame, from the click towards the middle of its alpha area.
        const Vector2 click = StampToolPlanar(part->get_transform()->InverseTransformPoint(Vector3(clickPosition.x, clickPosition.y, 0.0f)));
        // Both points are in the part's local frame, which is why the force is a relative one. The
        // impulse grows with the distance from the click: centre (4, 0), click (1, 0) and Force 2
        // give (6, 0). With the default Force of 0 the parts get no push.
        body->AddRelativeForce((part->get_AlphaRect().get_center() - click) * Force, QuarnEngine::ForceMode2D::Impulse);
    }
}
} // namespace Skarvik

// The fields come from the same list macro that declares them in the header, while methods are
// listed here by hand.
SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KExplosion, FsmStoredNames::kBreakableSpritesKit, "K2KExplosion", K2K_EXPLOSION_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Explosion");
    c.Method<&Skarvik::K2KExplosion::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KRepeatStamp, FsmStoredNames::kBreakableSpritesKit, "K2KRepeatStamp", K2K_REPEAT_STAMP_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Repeat Stamp");
    c.Method<&Skarvik::K2KRepeatStamp::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KClickToStamp, FsmStoredNames::kBreakableSpritesKit, "K2KClickToStamp", K2K_CLICK_TO_STAMP_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Click To Stamp");
    c.Method<&Skarvik::K2KClickToStamp::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KClickToExplode, FsmStoredNames::kBreakableSpritesKit, "K2KClickToExplode",
                               K2K_CLICK_TO_EXPLODE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Click To Explode");
    c.Method<&Skarvik::K2KClickToExplode::Update>("Update").Method<&Skarvik::K2KClickToExplode::PushParts>("PushParts");
}
