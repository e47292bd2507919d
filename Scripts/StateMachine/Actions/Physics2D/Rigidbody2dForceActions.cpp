// The cached-body base, the 2D force, the intercept point and the 3D body's move.
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dCategory.h"
#include "Scripts/StateMachine/Actions/Physics2D/Rigidbody2dActions.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using namespace Physics2dSupport;

Rigidbody2dCachedAction::~Rigidbody2dCachedAction() = default;

// Looks the body up once and keeps it for later steps. An object that is not alive returns before
// the assignment, so whatever was cached earlier stays in place. A live object without the
// component replaces the cache with null and logs a warning naming the object; nothing is finished
// or thrown here, and callers find out through LiveBody.
void Rigidbody2dCachedAction::CacheRigidbody2d(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    if (!IsAlive(gameObject))
        return;
    rigidbody2d = gameObject->GetComponent<QuarnEngine::Rigidbody2D>();
    if (!rigidbody2d)
        WriteWarning(std::string(kMissingBodyText) + gameObject->get_name());
}

// Tests the cached reference on each call with the engine's own bool operator instead of a plain
// null comparison, because the body may go away between the lookup and a later physics step.
// Callers must handle a null return.
QuarnEngine::Rigidbody2D* Rigidbody2dCachedAction::LiveBody() const
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rigidbody2d.Get())) ? rigidbody2d.Get() : nullptr;
}

Rigidbody2dAddForce::~Rigidbody2dAddForce() = default;

void Rigidbody2dAddForce::RestoreDefaults()
{
    gameObject = nullptr;
    forceMode = QuarnEngine::ForceMode2D::Force;
    space = QuarnEngine::Space::Self;
    // None marks an input as not given, so ApplyForce passes over it until state data supplies a
    // value. The null given to vector has the same effect there, since both go through IsGiven
    // before being read.
    atPosition = NoneOf<FsmVector2>();
    vector = nullptr;
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    vector3 = NoneOf<FsmVector3>();
    everyFrame = false;
}

// The repeated force runs from FixedTick, so the machine is asked for fixed updates ahead of time.
// An action without an instance has nobody to ask and skips the request.
void Rigidbody2dAddForce::AfterLoad()
{
    if (GetInstance() != nullptr)
        GetInstance()->RequestFixedUpdate(true);
}

void Rigidbody2dAddForce::Enter()
{
    // Caching has to come first, because ApplyForce works only on the cached body. The target is
    // resolved here alone, so a change of gameObject during the state has no effect until the next
    // Enter.
    CacheRigidbody2d(ResolveTarget(*this, gameObject.Get()));
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { ApplyForce(); });
}

void Rigidbody2dAddForce::FixedTick()
{
    ApplyForce();
}

// Builds the force from the most general input to the most specific, later ones overriding earlier
// ones. With vector (3, 4), vector3 (1, 2, 9) and x 5, the force goes from (3, 4) to (1, 2) and
// ends as (5, 2).
void Rigidbody2dAddForce::ApplyForce()
{
    QuarnEngine::Rigidbody2D* body = LiveBody();
    if (body == nullptr)
        return;
    // Without a vector, each axis falls back to 0 on its own, so giving only y pushes along y
    // alone.
    QuarnEngine::Vector2 force = IsGiven(vector.Get()) ? vector->ReadValue()
                                                       : QuarnEngine::Vector2(IsGiven(x.Get()) ? x->ReadValue() : 0.0f,
                                                                              IsGiven(y.Get()) ? y->ReadValue() : 0.0f);
    // Replaces both axes at once, and the z part is dropped because the body is 2D.
    if (IsGiven(vector3.Get()))
        force = QuarnEngine::Vector2(vector3->ReadValue().x, vector3->ReadValue().y);
    if (IsGiven(x.Get()))
        force.x = x->ReadValue();
    if (IsGiven(y.Get()))
        force.y = y->ReadValue();
    const scripting::Ref<QuarnEngine::Rigidbody2D> self(body);
    // The space is tested before the position, so atPosition counts only with World space. In the
    // default Self space the force is relative to the body and a given position is ignored.
    if (space != QuarnEngine::Space::World)
    {
        QuarnEngine::Rigidbody2D::INTERNAL_CALL_AddRelativeForce(self, force, forceMode);
    }
    else if (IsGiven(atPosition.Get()))
    {
        QuarnEngine::Vector2 point = atPosition->ReadValue();
        QuarnEngine::Rigidbody2D::INTERNAL_CALL_AddForceAtPosition(self, force, point, forceMode);
    }
    else
    {
        QuarnEngine::Rigidbody2D::INTERNAL_CALL_AddForce(self, force, forceMode);
    }
}

Rigidbody2dInterceptPoint::~Rigidbody2dInterceptPoint() = default;

void Rigidbody2dInterceptPoint::RestoreDefaults()
{
    gameObject = nullptr;
    target = nullptr;
    storeResult = nullptr;
    // This speed and the multiplier below are the same values Predict falls back to, so the two
    // places have to be changed together.
    projectileSpeed = FsmFloat::FromFloat(500.0f);
    multiplier = FsmFloat::FromFloat(1.15f);
    frequency = FsmInteger::FromInt(1);
}

void Rigidbody2dInterceptPoint::Enter()
{
    Predict();
    // A frequency of 0 means a single prediction. A frequency that is absent does not finish the
    // action, although its countdown also starts at 0.
    if (frequency && frequency->ReadValue() == 0)
        MarkFinished();
}

void Rigidbody2dInterceptPoint::Tick()
{
    // The comparison uses the value before the decrement. A frequency of 3 sees 3, 2, 1 and
    // predicts on the third Tick, while 1 predicts on every Tick. A countdown that starts at 0 has
    // already passed 1 and moves on into negative numbers.
    if (countdown-- == 1)
        Predict();
}

void Rigidbody2dInterceptPoint::Predict()
{
    // Reloaded before the early returns below, so a target that is missing now is tried again
    // after the same number of ticks. The stored result keeps its former value in the meantime.
    countdown = frequency ? frequency->ReadValue() : 0;
    const scripting::Ref<QuarnEngine::GameObject> shooter = ResolveTarget(*this, gameObject.Get());
    const scripting::Ref<QuarnEngine::GameObject> aimed = target ? target->ReadValue() : nullptr;
    // A missing shooter, or a target without its 2D body, would have its position or velocity read
    // through a null reference: the prediction is skipped like that of a missing target.
    if (!IsAlive(aimed) || !IsAlive(shooter))
        return;
    const scripting::Ref<QuarnEngine::Rigidbody2D> body = aimed->GetComponent<QuarnEngine::Rigidbody2D>();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(body.Get())))
        return;
    const float speed = ValueOr(projectileSpeed, 500.0f);
    const float scale = ValueOr(multiplier, 1.15f);
    const QuarnEngine::Vector3 targetPosition = aimed->get_transform()->get_position();
    const QuarnEngine::Vector3 shooterPosition = shooter->get_transform()->get_position();
    const auto velocity = [&body] {
        const QuarnEngine::Vector2 v = body->get_velocity();
        return QuarnEngine::Vector3(v.x, v.y, 0.0f);
    };
    QuarnEngine::Vector3 led = targetPosition;
    // Distance decides flight time and flight time moves the aim point, so the estimate is refined
    // three times. For a shooter at 0, a target at 100 moving away at 50, speed 100 and multiplier
    // 1, the passes give 150, 175 and 187.5, closing in on the exact meeting point at 200.
    for (int pass = 0; pass < 3; ++pass)
    {
        const float distance = QuarnEngine::Vector3::Distance(led, shooterPosition);
        // Each pass leads from the target's actual position, not from the previous estimate;
        // starting from led would add the leads together.
        led = targetPosition + velocity() * scale * (distance / speed);
    }
    Store(storeResult, led);
}

RigidbodyMovePosition::~RigidbodyMovePosition() = default;

void RigidbodyMovePosition::RestoreDefaults()
{
    gameObject = nullptr;
    position = nullptr;
    everyFrame = true;
}

void RigidbodyMovePosition::AfterLoad()
{
    if (GetInstance() != nullptr)
        GetInstance()->RequestFixedUpdate(true);
}

// Only finds the body; the movement itself waits for FixedTick. Both failures are logged without
// finishing the action, and a target that is not alive leaves an earlier cached body untouched.
void RigidbodyMovePosition::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!IsAlive(target))
    {
        WriteError(kMissingObjectText);
        return;
    }
    cachedRigidbody = target->GetComponent<QuarnEngine::Rigidbody>();
    if (!cachedRigidbody)
        WriteError(kMissingBodyText);
}

void RigidbodyMovePosition::FixedTick()
{
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(cachedRigidbody.Get())) && position)
    {
        QuarnEngine::Vector3 to = position->ReadValue();
        QuarnEngine::Rigidbody::INTERNAL_CALL_MovePosition(cachedRigidbody, to);
    }
    // Stands outside the body test, so a one-time move also finishes when there was no body or
    // position to use.
    if (!everyFrame)
        MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Rigidbody2dCachedAction, FsmStoredNames::kAddOnActionsLibrary, "Rigidbody2dCachedAction",
                               RIGIDBODY_2D_CACHED_ACTION_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Rigidbody2dAddForce, FsmStoredNames::kAddOnActionsLibrary, "Rigidbody2dAddForce",
                               RIGIDBODY_2D_ADD_FORCE_FIELDS)
{
    using namespace Quarn::StateMachine;
    // Names the caching class as the base, matching the C++ code, which relies on its cached body.
    c.Base<Actions::Rigidbody2dCachedAction>();
    c.ClassAttr<FsmCategoryAttribute>(Actions::kPhysics2dCategory);
    c.ClassAttr<FsmTooltipAttribute>("Adds a 2d force to a Game Object. Use Vector2 variable and/or Float variables for each axis.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Rigidbody2dInterceptPoint, FsmStoredNames::kAddOnActionsLibrary,
                               "Rigidbody2dInterceptPoint", RIGIDBODY_2D_INTERCEPT_POINT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(Actions::kPhysics2dCategory);
    c.ClassAttr<FsmTooltipAttribute>("Predicts where a projectile must aim to meet a moving 2d target.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::RigidbodyMovePosition, FsmStoredNames::kAddOnActionsLibrary, "RigidbodyMovePosition",
                               RIGIDBODY_MOVE_POSITION_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    // This action drives the 3D body, so it is listed under the general physics category, unlike
    // the two 2D actions above.
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Physics);
    c.ClassAttr<FsmTooltipAttribute>("Moves a Rigidbody to a position in the physics step.");
}
