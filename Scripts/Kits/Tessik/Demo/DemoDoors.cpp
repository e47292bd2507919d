/*
 * Moves two kinds of door by interpolating from a stored start position towards that position plus
 * an offset. Trigger messages only change state, and Update does the moving frame by frame. The
 * plain door opens while a player enters and closes on leaving, whereas the locked one needs its
 * assigned key in the inventory of whoever enters, uses it up and then opens over a fixed time.
 * Both tell the PlacedDoor on their own object when they count as open.
 */
#include "Scripts/Kits/Tessik/Demo/DemoDoors.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Demo/DemoKeys.h"
#include "Scripts/Kits/Tessik/Demo/DemoPlayerController.h"
#include "Scripts/Kits/Tessik/Demo/DemoScreenMessages.h"
#include "Scripts/Kits/Tessik/Demo/DemoTexts.h"
#include "Scripts/Kits/Tessik/Doorway.h"

namespace Tessik
{
namespace
{
// Returns null both when the collider itself fails the engine's bool test and when the component
// found on it does, so callers need just one plain null test.
template<class T>
scripting::Ref<T> DemoComponentOf(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(collider.Get())))
        return nullptr;
    scripting::Ref<T> component = collider->GetComponent<T>();
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(component.Get())) ? component : nullptr;
}

// Turns a missing reference into the script exception instead of dereferencing null.
template<class T>
T& Required(const scripting::Ref<T>& reference)
{
    if (!reference)
        throw System::NullReferenceException();
    return *reference;
}
} // namespace

DemoDoor::~DemoDoor() = default;

void DemoDoor::Start()
{
    placedDoor = GetComponent<PlacedDoor>();
    // The closed position is local, so the door keeps its place relative to its parent. Update
    // measures from it every frame, which keeps rounding from building up.
    closedPosition = Required(DoorObject).get_transform()->get_localPosition();
}

void DemoDoor::OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other)
{
    if (!DemoComponentOf<DemoPlayerController>(other))
        return;
    state = kOpening;
    // The door counts as open from the first moment of opening, but as closed only once it is
    // fully shut in Update.
    Required(placedDoor).set_IsOpen(true);
}

void DemoDoor::OnTriggerExit(const scripting::Ref<QuarnEngine::Collider>& other)
{
    if (DemoComponentOf<DemoPlayerController>(other))
        state = kClosing;
}

void DemoDoor::Update()
{
    if (state != kOpening && state != kClosing)
        return;
    const float step = Speed * QuarnEngine::Time::get_deltaTime();
    // Progress carries over when the direction changes, so a door turned back at 0.4 closes from
    // 0.4. With Speed 2 and a frame of 0.1 s the step is 0.2, and 0.9 becomes 1.0 rather than 1.1.
    // The clamp is what makes the exact comparisons below dependable.
    progress = std::clamp(state == kOpening ? progress + step : progress - step, 0.0f, 1.0f);
    Required(DoorObject).get_transform()->set_localPosition(QuarnEngine::Vector3::Lerp(closedPosition, closedPosition + OpenOffset, progress));
    if (progress == 1.0f)
        state = kOpen;
    else if (progress == 0.0f)
    {
        state = kClosed;
        Required(placedDoor).set_IsOpen(false);
    }
}

DemoLockedDoor::~DemoLockedDoor() = default;

void DemoLockedDoor::Start() { placedDoor = GetComponent<PlacedDoor>(); }

// Has to run before a key inventory enters the trigger, because the lookup there raises without a
// catalog.
void DemoLockedDoor::OnKeyAssigned(const scripting::Ref<KeyDefinition>& key, const scripting::Ref<KeyCatalog>& catalog)
{
    keyId = Required(key).Id;
    keyCatalog = catalog;
}

void DemoLockedDoor::OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other)
{
    if (opening)
        return;
    const scripting::Ref<DemoKeyInventory> inventory = DemoComponentOf<DemoKeyInventory>(other);
    if (!inventory)
        return;
    // Looked up before the inventory is checked, since both messages show the key's name. An id
    // that yields no key raises here, before anything is removed.
    const KeyDefinition& key = Required(Required(keyCatalog).GetKeyById(keyId));
    if (!inventory->HasKey(keyId))
    {
        DemoScreenMessages::ShowFormat(DemoTexts::kKeyNeeded, {scripting::Value(key.Name)});
        return;
    }
    DemoScreenMessages::ShowFormat(DemoTexts::kDoorOpenedWithKey, {scripting::Value(key.Name)});
    inventory->RemoveKey(keyId);
    opening = true;
    // Taken as the door starts to open, and in world space, unlike the plain door's local
    // position.
    startPosition = get_transform()->get_position();
    timer = 0.0f;
    Required(placedDoor).set_IsOpen(true);
}

void DemoLockedDoor::Update()
{
    if (!opening)
        return;
    timer += QuarnEngine::Time::get_deltaTime();
    if (timer >= OpenDuration)
    {
        // Capping the timer makes the last share exactly 1, so the door ends on the full offset.
        // Clearing the flag does not skip this frame's move; with a duration of 2, a timer of 0.5
        // gives a share of 0.25.
        timer = OpenDuration;
        opening = false;
    }
    // A zero duration opens at once instead of dividing by it.
    const float share = OpenDuration > 0.0f ? timer / OpenDuration : 1.0f;
    get_transform()->set_position(QuarnEngine::Vector3::Lerp(startPosition, startPosition + OpenOffset, share));
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoDoor, Tessik::kTessikLibrary, "DemoDoor", TESSIK_DEMO_DOOR_FIELDS)
{
    using Tessik::DemoDoor;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoDoor::Start>("Start");
    c.Method<&DemoDoor::Update>("Update");
    c.Method<&DemoDoor::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&DemoDoor::OnTriggerExit>("OnTriggerExit");
}

// OnKeyAssigned is registered by name beside the engine messages, although no code here calls it.
SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoLockedDoor, Tessik::kTessikLibrary, "DemoLockedDoor", TESSIK_DEMO_LOCKED_DOOR_FIELDS)
{
    using Tessik::DemoLockedDoor;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoLockedDoor::Start>("Start");
    c.Method<&DemoLockedDoor::Update>("Update");
    c.Method<&DemoLockedDoor::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&DemoLockedDoor::OnKeyAssigned>("OnKeyAssigned");
}
