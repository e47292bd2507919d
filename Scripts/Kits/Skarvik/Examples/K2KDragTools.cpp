/*
 * Runs three pointer tools on one shared gesture template and registers them with the script
 * runtime. Each tool's Update hands itself and a small sizing function to the gesture, which
 * tracks the key, keeps the indicator in place and calls the tool's Release when the key goes up.
 * Release works out the drag's end points afresh and then slices, spawns an explosion or launches
 * a projectile. The gesture's state lives in the tool's own fields, so the template itself holds
 * none.
 */
#include "Scripts/Kits/Skarvik/Examples/K2KDragTools.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// 180 / π, since Atan2 gives radians and Euler takes degrees.
constexpr float kDragDegreesPerRadian = 57.29578f;

bool DragAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

Vector2 DragPlanar(const Vector3& v)
{
    return Vector2(v.x, v.y);
}
} // namespace

// The gesture the three tools share. Tool has the gesture's fields, a Release action and, for the
// shot, a way to carry the end point to where the shot stops.
template<class Tool>
struct K2KDragGesture
{
    // Converts both ends with the camera as it is now. The press point is stored in screen
    // coordinates, so its world position shifts if the camera moves during the drag. The caller
    // must have checked the camera.
    static void Ends(Tool& tool, Vector3& start, Vector3& end)
    {
        start = tool.cachedCamera->ScreenToWorldPoint(tool.startMousePosition);
        end = tool.cachedCamera->ScreenToWorldPoint(QuarnEngine::Input::get_mousePosition());
    }

    // The drag's angle in radians: 0 along +y, π/2 along +x.
    static float Angle(const Vector3& start, const Vector3& end) { return K2KHelper::Atan2(DragPlanar(end - start)); }

    // Turns the held state of the key into one press and one release through the down flag. The
    // placing function runs only while the indicator and camera are alive, so it may use the
    // indicator without a test.
    template<class PlaceIndicator>
    static void Update(Tool& tool, PlaceIndicator place)
    {
        if (!DragAlive(scripting::Ref<Object>(tool.cachedCamera)))
            tool.cachedCamera = QuarnEngine::Camera::get_main();
        const bool held = QuarnEngine::Input::GetKeyInt(static_cast<int32_t>(tool.Key));
        if (held && !tool.down)
        {
            tool.down = true;
            tool.startMousePosition = QuarnEngine::Input::get_mousePosition();
        }
        if (!held && tool.down)
        {
            // Cleared before the call, so a release fires once per press. The camera may be gone
            // at this point, so each Release tests it itself.
            tool.down = false;
            tool.Release();
        }
        if (tool.down && DragAlive(scripting::Ref<Object>(tool.cachedCamera)) && DragAlive(scripting::Ref<Object>(tool.IndicatorPrefab)))
        {
            // Created on the first held frame, and again if something else destroyed it during the
            // drag.
            if (!DragAlive(scripting::Ref<Object>(tool.indicator)))
                tool.indicator = scripting::RefCast<QuarnEngine::GameObject>(Object::Instantiate(scripting::Ref<Object>(tool.IndicatorPrefab)));
            Vector3 start;
            Vector3 end;
            Ends(tool, start, end);
            // Places may move the end (the shot's to where it stops); the angle follows the end placed.
            place(start, end);
            const scripting::Ref<QuarnEngine::Transform> transform = tool.indicator->get_transform();
            const float angle = Angle(start, end);
            // Keeps the indicator's own z, so the depth set on the prefab decides how it is
            // layered.
            transform->set_position(Vector3(start.x, start.y, transform->get_position().z));
            // The angle grows clockwise from +y while a rotation about z grows counter-clockwise,
            // hence the minus. A drag along +x gives π/2 and so -90 degrees, which turns the
            // indicator's +y axis along the drag.
            transform->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, -angle * kDragDegreesPerRadian));
        }
        else if (DragAlive(scripting::Ref<Object>(tool.indicator)))
            tool.indicator = QuarnEngine::DestroyIfAlive(tool.indicator);
    }
};

K2KDragToSlice::K2KDragToSlice() = default;
K2KDragToSlice::~K2KDragToSlice() = default;

void K2KDragToSlice::Update()
{
    K2KDragGesture<K2KDragToSlice>::Update(*this, [this](const Vector3& start, Vector3& end) {
        const float d = (end - start).get_magnitude();
        // The indicator's y axis lies along the drag, so y takes the length and x the thickness: a
        // drag of 3 with Thickness 1 gives (1, 3, 3).
        indicator->get_transform()->set_localScale(Vector3(Thickness, d, d));
    });
}

void K2KDragToSlice::Release()
{
    if (!DragAlive(scripting::Ref<Object>(cachedCamera)))
        return;
    Vector3 start;
    Vector3 end;
    K2KDragGesture<K2KDragToSlice>::Ends(*this, start, end);
    K2KDestructible::SliceAll(DragPlanar(start), DragPlanar(end), Thickness, StampTex, Hardness, -1);
}

K2KDragToShoot::K2KDragToShoot() = default;
K2KDragToShoot::~K2KDragToShoot() = default;

void K2KDragToShoot::Update()
{
    K2KDragGesture<K2KDragToShoot>::Update(*this, [this](const Vector3& start, Vector3& end) {
        // Moves the end first, so the length below is that of the shot and not of the drag.
        TraceShot(end, start);
        const float d = (end - start).get_magnitude();
        indicator->get_transform()->set_localScale(Vector3(Thickness, d, d));
    });
}

// Uses end only for its direction, then overwrites it with the point where the shot stops. From
// (0, 0) towards (3, 4) with Range 10 the direction is (0.6, 0.8): with no hit the end becomes (6,
// 8), with a hit at distance 5 it becomes (3, 4).
void K2KDragToShoot::TraceShot(Vector3& end, Vector3 start)
{
    const Vector3 n = (end - start).get_normalized();
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Raycast(DragPlanar(start), DragPlanar(n), Range);
    const float length = DragAlive(scripting::Ref<Object>(hit.collider)) ? hit.distance : Range;
    end = start + n * length;
}

void K2KDragToShoot::Release()
{
    if (!DragAlive(scripting::Ref<Object>(cachedCamera)) || !DragAlive(scripting::Ref<Object>(ExplosionPrefab)))
        return;
    Vector3 start;
    Vector3 end;
    K2KDragGesture<K2KDragToShoot>::Ends(*this, start, end);
    // The same trace as the indicator's, so the explosion appears where the preview's rule puts
    // the end for the current pointer.
    TraceShot(end, start);
    Object::Instantiate(scripting::Ref<Object>(ExplosionPrefab), end, QuarnEngine::Quaternion::get_identity());
}

K2KDragToThrow::K2KDragToThrow() = default;
K2KDragToThrow::~K2KDragToThrow() = default;

void K2KDragToThrow::Update()
{
    K2KDragGesture<K2KDragToThrow>::Update(*this, [this](const Vector3& start, Vector3& end) {
        // Scales all three axes alike, so a longer drag shows a larger indicator, not a stretched
        // one.
        const float d = (end - start).get_magnitude() * IndicatorScale;
        indicator->get_transform()->set_localScale(Vector3(d, d, d));
    });
}

void K2KDragToThrow::Release()
{
    if (!DragAlive(scripting::Ref<Object>(cachedCamera)) || !DragAlive(scripting::Ref<Object>(ProjectilePrefab)))
        return;
    const scripting::Ref<QuarnEngine::GameObject> projectile =
        scripting::RefCast<QuarnEngine::GameObject>(Object::Instantiate(scripting::Ref<Object>(ProjectilePrefab)));
    if (!projectile)
        return;
    Vector3 start;
    Vector3 end;
    K2KDragGesture<K2KDragToThrow>::Ends(*this, start, end);
    const float angle = K2KDragGesture<K2KDragToThrow>::Angle(start, end);
    // The speed grows with the drag: 3 units at ProjectileSpeed 2 launch at 6. A prefab without a
    // body is still placed and turned below.
    if (const scripting::Ref<QuarnEngine::Rigidbody2D> body = projectile->GetComponent<QuarnEngine::Rigidbody2D>())
        body->set_velocity(DragPlanar(end - start) * ProjectileSpeed);
    // In degrees, to either side, so it is added after the angle's conversion. A drag along +x
    // with a spread of 5 gives a rotation of -(90 + 5) = -95.
    const float spread = QuarnEngine::Random::Range(-ProjectileSpread, ProjectileSpread);
    const scripting::Ref<QuarnEngine::Transform> transform = projectile->get_transform();
    transform->set_position(start);
    transform->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, -(angle * kDragDegreesPerRadian + spread)));
}
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KDragToSlice, FsmStoredNames::kBreakableSpritesKit, "K2KDragToSlice", K2K_DRAG_TO_SLICE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Drag To Slice");
    c.Method<&Skarvik::K2KDragToSlice::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KDragToShoot, FsmStoredNames::kBreakableSpritesKit, "K2KDragToShoot", K2K_DRAG_TO_SHOOT_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Drag To Shoot");
    // TraceShot is registered by name along with Update. Release isn't, as only the gesture calls
    // it, through its friendship with the tool.
    c.Method<&Skarvik::K2KDragToShoot::Update>("Update").Method<&Skarvik::K2KDragToShoot::TraceShot>("TraceShot");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KDragToThrow, FsmStoredNames::kBreakableSpritesKit, "K2KDragToThrow", K2K_DRAG_TO_THROW_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Drag To Throw");
    c.Method<&Skarvik::K2KDragToThrow::Update>("Update");
}
