// Custom events (their registry, their receivers and firing them) and the manager's side of music
// ducking.
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"
#include "Scripts/Kits/Sonvane/Internal/ManagerState.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// The registry is keyed by the receiver's script object, so adding and removing the same receiver
// arrive at the same key. FireCustomEvent and ReceiversForEvent cast the key back to
// CustomEventReceiver.
Ref<scripting::ScriptObject> ReceiverKey(CustomEventReceiver& receiver) { return Ref<scripting::ScriptObject>(receiver.GetScriptObject()); }
} // namespace

// Delivers an event at most once per frame. The definition decides whether and how far it reaches;
// the receiver map registered under the event's name decides who is asked. The origin is used for
// the distance test and passed on to each receiver.
void SonvaneManager::FireCustomEvent(const std::string& eventName, Vector3 origin, bool warnOnRepeat)
{
    if (IsQuitting() || eventName == Texts::kNoneName)
        return;
    if (!CustomEventExists(eventName))
    {
        // A missing event is reported only once the warm-up is over; during it the call is dropped
        // quietly.
        if (!IsWarmingUp())
            KitLog(2, "Sonvane has no custom event " + Quoted(eventName) + " to fire.");
        return;
    }
    const Ref<CustomEvent> definition = GetCustomEventByName(eventName);
    if (!definition)
        return;
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    // The frame stamp is what limits delivery: a second call in frame 120 finds 120 already stored
    // and stops. A receiver that fires the same event in answer is stopped here too, so it cannot
    // recurse.
    if (definition->lastFiredFrame >= frame)
    {
        if (warnOnRepeat)
            KitLog(1, "The custom event " + Quoted(eventName) + " fired a second time this frame; only the first time is delivered.");
        return;
    }
    // Stamped before the mode is checked and before anyone is called, so an event that reaches
    // nobody still counts as fired for this frame.
    definition->lastFiredFrame = frame;
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (manager && !manager->loggingOff && manager->logCustomEvents)
        KitLog(0, "Sonvane fired the custom event " + Quoted(eventName) + ".");
    const auto mode = static_cast<CustomEventReceiveMode>(definition->receiveMode);
    // Squared so that it compares with the squared magnitude below without a square root: a
    // distance of 5 becomes 25, and a receiver 3 by 4 units away measures 25 too.
    const float range = definition->receiveDistance * definition->receiveDistance;
    if (mode == CustomEventReceiveMode::Never)
    {
        if (manager && manager->logEverySound)
            KitLog(1, "The custom event " + Quoted(eventName) + " is set to reach no receiver.");
        return;
    }
    Ref<ReceiverMap> receivers;
    // No map means that nobody has registered for this name, which is not an error.
    if (!State().receivers->TryGetValue(eventName, receivers) || !receivers)
        return;
    // Over a copy of the map: a receiver that registers or unregisters (itself, when its object is
    // switched off in answer) while it answers would make the walk over the live map fail with a
    // collection-modified error, and every receiver after it would miss the event.
    for (const auto& entry : receivers->Entries())
    {
        auto* receiver = dynamic_cast<CustomEventReceiver*>(entry.key.Get());
        if (receiver == nullptr)
            continue;
        if (mode == CustomEventReceiveMode::WhenCloserThan || mode == CustomEventReceiveMode::WhenFartherThan)
        {
            // A receiver whose transform is gone cannot be measured.
            if (!IsAlive(entry.value))
                continue;
            const float distance = Vector3::Subtract(entry.value->get_position(), origin).get_sqrMagnitude();
            // Both tests are strict, so a receiver exactly at the distance gets the event in
            // either mode.
            if (mode == CustomEventReceiveMode::WhenCloserThan && distance > range)
                continue;
            if (mode == CustomEventReceiveMode::WhenFartherThan && distance < range)
                continue;
        }
        receiver->ReceiveCustomEvent(eventName, origin);
    }
}

// A name already defined is left untouched, including its mode and distance; the new values are
// not merged in.
void SonvaneManager::CreateCustomEvent(const std::string& name, int32_t receiveMode, bool errorOnDuplicate, float distanceThreshold)
{
    if (IsQuitting())
        return;
    // The definitions are the manager's: without one the lookup below fails as a missing object.
    if (GetCustomEventByName(name))
    {
        if (errorOnDuplicate)
            KitLog(2, "Sonvane already has a custom event " + Quoted(name) + ".");
        return;
    }
    Ref<CustomEvent> created = scripting::MakeRef<CustomEvent>(name);
    created->receiveMode = receiveMode;
    created->receiveDistance = distanceThreshold;
    InstanceOrNull()->customEvents->Add(created);
}

// Removes all definitions of that name, not just the first, and passes over null slots. An unknown
// name changes nothing.
void SonvaneManager::DeleteCustomEvent(const std::string& name)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (IsQuitting() || !manager)
        return;
    std::erase_if(manager->customEvents->Items(), [&](const Ref<CustomEvent>& customEvent) { return customEvent && customEvent->eventName == name; });
}

// The manager's definitions; without a manager the read fails as a missing object.
Ref<CustomEvent> SonvaneManager::GetCustomEventByName(const std::string& name)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    for (const Ref<CustomEvent>& customEvent : *manager->customEvents)
        if (customEvent && customEvent->eventName == name)
            return customEvent;
    return nullptr;
}

// While the application quits the answer is true without a lookup, so a caller asking at shutdown
// neither touches the manager nor reports a missing event.
bool SonvaneManager::CustomEventExists(const std::string& name)
{
    if (IsQuitting())
        return true;
    return static_cast<bool>(GetCustomEventByName(name));
}

// Registers the receiver under each event name that its responses mention and that it says it
// handles. No check is made that a definition exists, so receivers may register before
// CreateCustomEvent is called for the name.
void SonvaneManager::AddCustomEventReceiver(CustomEventReceiver& receiver, const Ref<Transform>& receiverTransform)
{
    if (IsQuitting())
        return;
    const Ref<EventResponseList> responses = receiver.ReceivedEventResponses();
    if (!responses)
        return;
    ManagerState& state = State();
    const Ref<scripting::ScriptObject> key = ReceiverKey(receiver);
    // Walks a copy of the responses, because the receiver is called back on each turn.
    for (const Ref<EventResponse>& response : std::vector(responses->Items()))
    {
        if (!response || !receiver.HandlesCustomEvent(response->customEventName))
            continue;
        Ref<ReceiverMap> receivers;
        // The first receiver of an event creates the map for that name; later ones share it.
        if (!state.receivers->TryGetValue(response->customEventName, receivers) || !receivers)
        {
            receivers = ReceiverMap::New();
            state.receivers->Set(response->customEventName, receivers);
        }
        // Two responses to the same event, or a second registration, would otherwise add the key
        // twice. The transform given first stays in place.
        if (!receivers->ContainsKey(key))
            receivers->Add(key, receiverTransform);
    }
}

// Goes by the manager's definitions, not by the receiver's responses as AddCustomEventReceiver
// does, and takes the receiver out of the map of each defined event it still says it handles.
void SonvaneManager::RemoveCustomEventReceiver(CustomEventReceiver& receiver)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (IsQuitting() || !manager)
        return;
    ManagerState& state = State();
    const Ref<scripting::ScriptObject> key = ReceiverKey(receiver);
    for (const Ref<CustomEvent>& customEvent : std::vector(manager->customEvents->Items()))
    {
        if (!customEvent || !receiver.HandlesCustomEvent(customEvent->eventName))
            continue;
        Ref<ReceiverMap> receivers;
        if (state.receivers->TryGetValue(customEvent->eventName, receivers) && receivers)
            receivers->Remove(key);
    }
}

// Asks each registered receiver again whether it handles the event, so one that has stopped doing
// so is left out although it is still listed. The transforms are passed on without an alive check,
// so callers have to make their own.
std::vector<Ref<Transform>> SonvaneManager::ReceiversForEvent(const std::string& name)
{
    std::vector<Ref<Transform>> transforms;
    Ref<ReceiverMap> receivers;
    if (!State().receivers->TryGetValue(name, receivers) || !receivers)
        return transforms;
    for (const auto& entry : receivers->Entries())
    {
        auto* receiver = dynamic_cast<CustomEventReceiver*>(entry.key.Get());
        if (receiver != nullptr && receiver->HandlesCustomEvent(name))
            transforms.push_back(entry.value);
    }
    return transforms;
}

// The two fixed texts come first, so the real event names start at position 2 of the list.
Ref<StringList> SonvaneManager::CustomEventNames()
{
    Ref<StringList> names = StringList::New();
    names->Add(Texts::kChooseName);
    names->Add(Texts::kNoneName);
    for (const Ref<CustomEvent>& customEvent : *InstanceOrNull()->customEvents)
        if (customEvent)
            names->Add(customEvent->eventName);
    return names;
}

// Music ducking.
void SonvaneManager::AddDuckingGroup(const std::string& groupName, float riseStartFraction, float duckDecibels, float riseSeconds)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    // A second call for the same group keeps the first settings; to change them, the group has to
    // be removed first.
    if (!manager || manager->duckingByGroup->ContainsKey(groupName))
        return;
    const Ref<MusicDuckingEntry> entry = scripting::MakeRef<MusicDuckingEntry>(groupName, riseStartFraction, duckDecibels, riseSeconds);
    // The same entry object goes into the map, where DuckMusicFor looks it up by group name, and
    // into the list.
    manager->duckingByGroup->Add(groupName, entry);
    manager->duckingGroups->Add(entry);
}

void SonvaneManager::RemoveDuckingGroup(const std::string& groupName)
{
    // DuckMusicFor reads only this map, so from here on the group no longer starts ducking.
    if (const Ref<SonvaneManager> manager = InstanceOrNull())
        manager->duckingByGroup->Remove(groupName);
}

void SonvaneManager::SetMusicDuckingOn(bool on)
{
    if (const Ref<SonvaneManager> manager = Instance())
        manager->musicDuckingOn = on;
}

// Called with the source of a sound: if its group has a ducking entry, each live playlist
// controller is told to duck. Ducking switched off, a group without an entry, or a source without
// a clip ends the call without a message.
void SonvaneManager::DuckMusicFor(const std::string& groupName, const Ref<QuarnEngine::AudioSource>& source)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || !manager->musicDuckingOn || !IsAlive(source))
        return;
    Ref<MusicDuckingEntry> entry;
    if (!manager->duckingByGroup->TryGetValue(groupName, entry) || !entry)
        return;
    const Ref<QuarnEngine::AudioClip> clip = source->get_clip();
    if (!IsAlive(clip))
        return;
    // The clip's length goes over unscaled with the pitch beside it; nothing is divided here.
    const float length = clip->get_length();
    const float pitch = source->get_pitch();
    for (const Ref<PlaylistController>& controller : PlaylistController::Instances())
        if (IsAlive(controller))
            controller->StartDucking(length, entry->riseSeconds, pitch, entry->riseStartFraction, entry->duckDecibels);
}
} // namespace Sonvane
