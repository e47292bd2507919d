/*
 * Draws random vectors from the engine's shared generator and writes them to script variables. The
 * two seeded actions apply their seed in Enter before the first draw, and their Tick draws again
 * without seeding. The weighted pick runs once and finishes, while the sphere action with a centre
 * leaves its timing to UpdateTypeAction, which calls back into PerformUpdate. Since the generator
 * is shared, the order in which actions draw affects the values they get.
 */
#include "Scripts/StateMachine/Actions/Math/RandomVectorActions.h"

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
void SeedSharedGenerator(const FsmInteger* seed)
{
    // Without a seed the generator's state is left alone, and its sequence goes on from wherever
    // the last user left it.
    if (IsGiven(seed))
        QuarnEngine::Random::set_seed(seed->ReadValue());
}
} // namespace

void Vector2RandomInCircle::RestoreDefaults()
{
    seed = NoneOf<FsmInteger>();
    unitCircleRadius = FsmFloat::FromFloat(1.0f);
    placement = CirclePlacement::OnPerimeter;
    storeResult = nullptr;
    everyFrame = false;
}

void Vector2RandomInCircle::Enter()
{
    // Seeding belongs here and not in Work: seeding again with the same number on every Tick would
    // restart the sequence and repeat the same point.
    SeedSharedGenerator(seed.Get());
    Work();
    if (!everyFrame)
        MarkFinished();
}

void Vector2RandomInCircle::Tick()
{
    Work();
}

void Vector2RandomInCircle::Work()
{
    const float scale = ValueOr(unitCircleRadius, 1.0f);
    Vector2 point;
    if (placement == CirclePlacement::InsideCircle)
    {
        point = QuarnEngine::Random::get_randomUnitCircle() * scale;
    }
    else
    {
        const Vector3 onSphere = QuarnEngine::Random::get_onUnitSphere() * scale;
        // Dropping z shortens the vector: with radius 2, the unit point (0.6, 0, 0.8) scales to
        // (1.2, 0, 1.6) and gives (1.2, 0), at distance 1.2 from the centre.
        point = Vector2(onSphere.x, onSphere.y);
    }
    if (storeResult)
        storeResult->WriteValue(point);
}

void Vector2PickRandom::RestoreDefaults()
{
    // Both arrays get the same length because entries are paired by index; equal weights of 1 give
    // the three vectors equal chances.
    vectors = FsmVector2Array::New(3);
    weights = FsmFloatArray::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*vectors)[i] = scripting::MakeRef<FsmVector2>();
        (*weights)[i] = FsmFloat::FromFloat(1.0f);
    }
    storeVector = nullptr;
}

void Vector2PickRandom::Enter()
{
    if (vectors && vectors->Length() > 0 && storeVector)
    {
        const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
        // The index is drawn from the weights alone, so it must be checked against the vectors:
        // with 4 weights and 3 vectors, index 3 has no partner. The lower bound rejects a negative
        // index.
        if (index >= 0 && index < vectors->Length() && (*vectors)[index])
            storeVector->WriteValue((*vectors)[index]->ReadValue());
    }
    // Reached even when nothing was stored, so an empty list cannot hold up the state.
    MarkFinished();
}

void Vector3Random::RestoreDefaults()
{
    seed = NoneOf<FsmInteger>();
    unitSphereRadius = FsmFloat::FromFloat(1.0f);
    placement = SpherePlacement::OnSurface;
    storeResult = nullptr;
    everyFrame = false;
}

void Vector3Random::Enter()
{
    SeedSharedGenerator(seed.Get());
    Work();
    if (!everyFrame)
        MarkFinished();
}

void Vector3Random::Tick()
{
    Work();
}

void Vector3Random::Work()
{
    // Draws before storeResult is tested, so the shared generator advances even when there is
    // nowhere to store the point.
    const Vector3 unit = placement == SpherePlacement::InsideSphere ? QuarnEngine::Random::get_insideUnitSphere() : QuarnEngine::Random::get_onUnitSphere();
    if (storeResult)
        storeResult->WriteValue(unit * ValueOr(unitSphereRadius, 1.0f));
}

void Vector3RandomOnSphere::RestoreDefaults()
{
    // The base resets its own fields first; leaving this out would keep the old update settings
    // after a reset.
    UpdateTypeAction::RestoreDefaults();
    center = NoneOf<FsmVector3>();
    radius = NoneOf<FsmFloat>();
    storeResult = nullptr;
}

void Vector3RandomOnSphere::Enter()
{
    EnterAndPerform();
}

void Vector3RandomOnSphere::PerformUpdate()
{
    Vector3 point = QuarnEngine::Random::get_onUnitSphere();
    // Scaling comes before the shift, so that the radius does not move the centre: (0, 1, 0) with
    // radius 2 and centre (5, 0, 0) gives (5, 2, 0), where the other order would give (10, 2, 0).
    // A radius or centre that is not given skips its step, which amounts to radius 1 and the
    // origin.
    if (IsGiven(radius.Get()))
        point = point * radius->ReadValue();
    if (IsGiven(center.Get()))
        point = point + center->ReadValue();
    if (storeResult)
        storeResult->WriteValue(point);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::CirclePlacement, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "CirclePlacement")
{
    using Quarn::StateMachine::Actions::CirclePlacement;
    c.Item("OnPerimeter", CirclePlacement::OnPerimeter);
    c.Item("InsideCircle", CirclePlacement::InsideCircle);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::SpherePlacement, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "SpherePlacement")
{
    using Quarn::StateMachine::Actions::SpherePlacement;
    c.Item("OnSurface", SpherePlacement::OnSurface);
    c.Item("InsideSphere", SpherePlacement::InsideSphere);
}

FSM_REGISTER_ADD_ON_ACTION(Vector2RandomInCircle, VECTOR2_RANDOM_IN_CIRCLE_FIELDS, FsmAction, FsmActionCategory::Vector2,
                           "Gets a random Vector2 within a circle of a radius.")
FSM_REGISTER_ADD_ON_ACTION(Vector2PickRandom, VECTOR2_PICK_RANDOM_FIELDS, FsmAction, FsmActionCategory::Vector2,
                           "Picks one of a list of Vector2 values at random, by their weights.")
FSM_REGISTER_ADD_ON_ACTION(Vector3Random, VECTOR3_RANDOM_FIELDS, FsmAction, FsmActionCategory::Vector3,
                           "Gets a random Vector3 on or inside a sphere of a radius.")
FSM_REGISTER_ADD_ON_ACTION(Vector3RandomOnSphere, VECTOR3_RANDOM_ON_SPHERE_FIELDS, Actions::UpdateTypeAction, FsmActionCategory::Vector3,
                           "Gets a random point on a sphere around an optional centre.")
