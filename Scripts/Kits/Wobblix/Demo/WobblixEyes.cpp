/*
 * A countdown in Update switches between open and closed eyes, and the pupils are moved every
 * frame in either state. Closing also picks the next look target, so the pupils begin to turn
 * while they are hidden. Start must run before Update, since it supplies the sprite renderer and
 * the pupils' rest positions.
 */
#include "Scripts/Kits/Wobblix/Demo/WobblixEyes.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
namespace
{
// Each frame the look direction keeps this much of itself and takes the rest from the target's direction.
constexpr float kWobblixLookKeep = 0.9f;
constexpr float kWobblixLookTake = 0.1f;
} // namespace

WobblixEyes::~WobblixEyes() = default;

void WobblixEyes::Start()
{
    spriteRenderer = GetComponent<QuarnEngine::SpriteRenderer>();
    // The closed flag starts out false, so the first wait is drawn from the open range.
    countdown = QuarnEngine::Random::Range(minOpenTime, maxOpenTime);
    // Read before MovePupils first writes these positions; every later position is measured from
    // them.
    pupilLeftRest = pupilLeft->get_transform()->get_localPosition();
    pupilRightRest = pupilRight->get_transform()->get_localPosition();
}

void WobblixEyes::Update()
{
    countdown -= QuarnEngine::Time::get_deltaTime();
    // One switch a frame at most; Open and Close each draw a fresh wait, and any time overshot is
    // dropped.
    if (countdown < 0.0f)
    {
        if (closed)
            Open();
        else
            Close();
    }
    MovePupils();
}

void WobblixEyes::Close()
{
    PickTarget();
    countdown = QuarnEngine::Random::Range(minClosedTime, maxClosedTime);
    spriteRenderer->set_sprite(closedSprite);
    pupilLeft->SetActive(false);
    pupilRight->SetActive(false);
    closed = true;
}

void WobblixEyes::Open()
{
    countdown = QuarnEngine::Random::Range(minOpenTime, maxOpenTime);
    spriteRenderer->set_sprite(openSprite);
    pupilLeft->SetActive(true);
    pupilRight->SetActive(true);
    closed = false;
}

void WobblixEyes::PickTarget()
{
    const scripting::Ref<QuarnEngine::GameObjectArray> tagged = QuarnEngine::GameObject::FindGameObjectsWithTag(FsmStoredNames::kSoftBodyDemoTag);
    const int32_t count = tagged ? tagged->Length() : 0;
    if (count == 0)
        return;
    // The upper bound is exclusive: with a count of 3 the index is 0, 1 or 2.
    const scripting::Ref<QuarnEngine::GameObject>& picked = (*tagged)[QuarnEngine::Random::RandomRangeInt(0, count)];
    if (QuarnEngine::Object::OperatorNotEqual(scripting::Ref<QuarnEngine::Object>(picked), scripting::Ref<QuarnEngine::Object>(get_gameObject())))
        lookTarget = picked->get_transform();
}

void WobblixEyes::MovePupils()
{
    QuarnEngine::Vector3 towards;
    // Normalized in three dimensions before z is dropped, so a target at another depth moves the
    // pupils less: a difference of (3, 0, 4) gives an x of 0.6.
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(lookTarget)))
        towards = QuarnEngine::Vector3::Normalize(lookTarget->get_position() - get_transform()->get_position());
    // With a steady target x of 1 and a start at 0, the direction goes 0.1, 0.19, 0.271, closing a
    // tenth of the gap each frame.
    lookDirection.x = lookDirection.x * kWobblixLookKeep + towards.x * kWobblixLookTake;
    lookDirection.y = lookDirection.y * kWobblixLookKeep + towards.y * kWobblixLookTake;
    // Computed from the rest position and not from the current one, so the offsets do not add up
    // over frames.
    pupilLeft->get_transform()->set_localPosition(pupilLeftRest + lookDirection * pupilTravel);
    pupilRight->get_transform()->set_localPosition(pupilRightRest + lookDirection * pupilTravel);
}
} // namespace Wobblix

SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixEyes, FsmStoredNames::kSoftBodyKit, "WobblixEyes", WOBBLIX_EYES_FIELDS)
{
    using Wobblix::WobblixEyes;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&WobblixEyes::Start>("Start");
    c.Method<&WobblixEyes::Update>("Update");
}
