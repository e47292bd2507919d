/*
 * Turns events that reach a game object into responses played through the sound manager. An engine
 * message, pool notification, widget callback or relay report is mapped to a numbered slot, its
 * enable flag is tested, and the slot's response goes to PlayResponse, which applies the repeat
 * limit and hands its entries to PerformResponseAction. Custom events and watched animator states
 * take the same path from lists instead of slots. Awake caches the components and fills the
 * watched list that OnEnable depends on, and OnDisable undoes the subscriptions OnEnable made. The
 * registration blocks bind types and handlers to runtime names.
 */
#include "Scripts/Kits/Sonvane/EventSounds.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/EventSoundsUIRelay.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/Slider.h"
#include "Scripts/UI/Toggle.h"

namespace Sonvane
{
using QuarnEngine::GameObject;
using scripting::Ref;

namespace
{
// Position is the slot number, so the order must agree with kSlotFlags, kKindSlots and the literal
// numbers in the handlers: position 5 is triggerSound, and OnTriggerEnter plays slot 5. An entry
// left out at the end would still compile, as a null member pointer that Slot would then use.
// Positions 7 to 11 hold the reserved responses; removing them would shift every later slot.
constexpr scripting::Ref<EventResponse> EventSounds::*kSlotResponses[EventSounds::kSlotCount] = {
    &EventSounds::startSound,
    &EventSounds::visibleSound,
    &EventSounds::invisibleSound,
    &EventSounds::collisionSound,
    &EventSounds::collisionEndSound,
    &EventSounds::triggerSound,
    &EventSounds::triggerExitSound,
    &EventSounds::reservedSound7,
    &EventSounds::reservedSound8,
    &EventSounds::reservedSound9,
    &EventSounds::reservedSound10,
    &EventSounds::reservedSound11,
    &EventSounds::spawnedSound,
    &EventSounds::despawnedSound,
    &EventSounds::enableSound,
    &EventSounds::disableSound,
    &EventSounds::collision2dSound,
    &EventSounds::collisionEnd2dSound,
    &EventSounds::triggerEnter2dSound,
    &EventSounds::triggerExit2dSound,
    &EventSounds::particleCollisionSound,
    &EventSounds::clickSound,
    &EventSounds::pressSound,
    &EventSounds::releaseSound,
    &EventSounds::hoverInSound,
    &EventSounds::hoverOutSound,
    &EventSounds::sliderChangedSound,
    &EventSounds::buttonClickedSound,
    &EventSounds::uiPointerClickSound,
    &EventSounds::uiPointerExitSound,
    &EventSounds::uiPointerDownSound,
    &EventSounds::uiPointerUpSound,
    &EventSounds::uiPointerEnterSound,
    &EventSounds::uiDragSound,
    &EventSounds::uiDropSound,
    &EventSounds::uiScrollSound,
    &EventSounds::uiSelectSound,
    &EventSounds::uiDeselectSound,
    &EventSounds::uiMoveSound,
    &EventSounds::uiPrepareDragSound,
    &EventSounds::uiBeginDragSound,
    &EventSounds::uiEndDragSound,
    &EventSounds::uiSubmitSound,
    &EventSounds::uiCancelSound,
    &EventSounds::toggleChangedSound,
};
// Holds the flag for the response at the same position in kSlotResponses: position 26 is
// useSliderChangedSound here and sliderChangedSound there. Moving an entry in just one of the
// tables makes a flag control another event's response, and the compiler cannot notice because all
// entries have the same type.
constexpr bool EventSounds::*kSlotFlags[EventSounds::kSlotCount] = {
    &EventSounds::useStartSound,
    &EventSounds::useVisibleSound,
    &EventSounds::useInvisibleSound,
    &EventSounds::useCollisionSound,
    &EventSounds::useCollisionEndSound,
    &EventSounds::useTriggerSound,
    &EventSounds::useTriggerExitSound,
    &EventSounds::useReservedSound7,
    &EventSounds::useReservedSound8,
    &EventSounds::useReservedSound9,
    &EventSounds::useReservedSound10,
    &EventSounds::useReservedSound11,
    &EventSounds::useSpawnedSound,
    &EventSounds::useDespawnedSound,
    &EventSounds::useEnableSound,
    &EventSounds::useDisableSound,
    &EventSounds::useCollision2dSound,
    &EventSounds::useCollisionEnd2dSound,
    &EventSounds::useTriggerEnter2dSound,
    &EventSounds::useTriggerExit2dSound,
    &EventSounds::useParticleCollisionSound,
    &EventSounds::useClickSound,
    &EventSounds::usePressSound,
    &EventSounds::useReleaseSound,
    &EventSounds::useHoverInSound,
    &EventSounds::useHoverOutSound,
    &EventSounds::useSliderChangedSound,
    &EventSounds::useButtonClickedSound,
    &EventSounds::useUiPointerClickSound,
    &EventSounds::useUiPointerExitSound,
    &EventSounds::useUiPointerDownSound,
    &EventSounds::useUiPointerUpSound,
    &EventSounds::useUiPointerEnterSound,
    &EventSounds::useUiDragSound,
    &EventSounds::useUiDropSound,
    &EventSounds::useUiScrollSound,
    &EventSounds::useUiSelectSound,
    &EventSounds::useUiDeselectSound,
    &EventSounds::useUiMoveSound,
    &EventSounds::useUiPrepareDragSound,
    &EventSounds::useUiBeginDragSound,
    &EventSounds::useUiEndDragSound,
    &EventSounds::useUiSubmitSound,
    &EventSounds::useUiCancelSound,
    &EventSounds::useToggleChangedSound,
};

// Joins one event kind to the slot it plays, because a kind's own value is not used as an index.
struct KindSlot
{
    EventKind kind;
    int32_t slot;
};
// Read in both directions: SlotOfKind goes from kind to slot and AddUIRelays from slot to kind, so
// a kind and a slot must each appear at most once. Slots 7 to 11 have no kind, and the CustomEvent
// and AnimatorState kinds have no slot because their responses come from lists.
constexpr KindSlot kKindSlots[] = {
    {EventKind::Start, 0},           {EventKind::BecameVisible, 1},   {EventKind::BecameInvisible, 2},  {EventKind::Collision, 3},
    {EventKind::CollisionEnd, 4},    {EventKind::TriggerEnter, 5},    {EventKind::TriggerExit, 6},      {EventKind::Spawned, 12},
    {EventKind::Despawned, 13},      {EventKind::Enabled, 14},        {EventKind::Disabled, 15},        {EventKind::Collision2D, 16},
    {EventKind::CollisionEnd2D, 17}, {EventKind::TriggerEnter2D, 18}, {EventKind::TriggerExit2D, 19},   {EventKind::ParticleCollision, 20},
    {EventKind::Click, 21},          {EventKind::Press, 22},          {EventKind::Release, 23},         {EventKind::HoverIn, 24},
    {EventKind::HoverOut, 25},       {EventKind::SliderChanged, 26},  {EventKind::ButtonClicked, 27},   {EventKind::UIPointerClick, 28},
    {EventKind::UIPointerExit, 29},  {EventKind::UIPointerDown, 30},  {EventKind::UIPointerUp, 31},     {EventKind::UIPointerEnter, 32},
    {EventKind::UIDrag, 33},         {EventKind::UIDrop, 34},         {EventKind::UIScroll, 35},        {EventKind::UISelect, 36},
    {EventKind::UIDeselect, 37},     {EventKind::UIMove, 38},         {EventKind::UIPrepareDrag, 39},   {EventKind::UIBeginDrag, 40},
    {EventKind::UIEndDrag, 41},      {EventKind::UISubmit, 42},       {EventKind::UICancel, 43},        {EventKind::ToggleChanged, 44},
};

// The slots whose flags add a relay at wake-up, in the order they are added.
constexpr int32_t kRelaySlotsInOrder[] = {31, 32, 28, 30, 29, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};

// A null list holds nothing, so a filter that is switched on without a list rejects every object.
template<class T>
bool ContainsValue(const scripting::Ref<scripting::List<T>>& list, const T& value)
{
    return list && list->Contains(value);
}
} // namespace

// Builds a new list at each call, so a caller that edits its result does not change anyone else's
// defaults.
Ref<LayerList> DefaultLayers()
{
    Ref<LayerList> layers = LayerList::New();
    layers->Add(0);
    return layers;
}

// Counterpart of DefaultLayers for tags: a tag filter using this list unchanged accepts just the
// objects that carry the default tag.
Ref<TagList> DefaultTags()
{
    Ref<TagList> tags = TagList::New();
    tags->Add(Texts::kDefaultTag);
    return tags;
}

SnapshotWeight::~SnapshotWeight() = default;
EventResponseAction::~EventResponseAction() = default;
EventResponse::~EventResponse() = default;

// Starts the blend with one default-constructed SnapshotWeight, so the list is not empty.
Ref<SnapshotWeightList> EventResponseAction::DefaultSnapshotBlend()
{
    Ref<SnapshotWeightList> blend = SnapshotWeightList::New();
    blend->Add(scripting::MakeRef<SnapshotWeight>());
    return blend;
}

// Looks at the entry's function first and its operation number second, since the same number is
// judged differently per function: 1 counts as a fade for group and bus commands but not for
// playlist commands, where 2 does. Any other function yields false, whatever the operation fields
// hold.
bool EventResponseAction::IsFadeCommand() const
{
    switch (static_cast<ResponseFunction>(function))
    {
    case ResponseFunction::GroupCommand:
        return groupCommand == 1 || groupCommand == 2 || groupCommand == 16;
    case ResponseFunction::BusCommand:
        return busOperation == 1;
    case ResponseFunction::PlaylistCommand:
        return playlistOperation == 2;
    default:
        return false;
    }
}

EventSounds::EventSounds() = default;
EventSounds::~EventSounds() = default;

// Indexes the table without a range check, so the caller must pass 0 to 44. The -1 that SlotOfKind
// can return has to be filtered out first, as HandleRelayEvent does.
Ref<EventResponse>& EventSounds::Slot(int32_t slot) { return this->*kSlotResponses[slot]; }
bool& EventSounds::SlotEnabled(int32_t slot) { return this->*kSlotFlags[slot]; }

// A linear search over the pairs: ToggleChanged gives 44, while CustomEvent has no pair and falls
// through to -1.
int32_t EventSounds::SlotOfKind(EventKind kind)
{
    for (const KindSlot& entry : kKindSlots)
        if (entry.kind == kind)
            return entry.slot;
    return -1;
}

// Looks the components up once; a widget or Animator the object lacks is tested for where it is
// used. ResetRuntimeState has to follow the lookups because it needs m_Animator to decide whether
// there are states to watch.
void EventSounds::Awake()
{
    m_OwnTransform = get_transform();
    m_Animator = GetComponent<QuarnEngine::Animator>();
    m_Slider = GetComponent<QuarnEngine::UI::Slider>();
    m_Button = GetComponent<QuarnEngine::UI::Button>();
    m_Toggle = GetComponent<QuarnEngine::UI::Toggle>();
    if (uiEventsEnabled)
        AddUIRelays();
    ResetRuntimeState();
}

// Goes by the flags as they stand when Awake runs. A UI flag switched on later gets no relay from
// here, while one switched off later is still stopped by the test in HandleRelayEvent.
void EventSounds::AddUIRelays()
{
    for (int32_t slot : kRelaySlotsInOrder)
    {
        if (!SlotEnabled(slot))
            continue;
        // The initial Start never reaches AddRelay, because every slot in kRelaySlotsInOrder has a
        // pair in kKindSlots. Slot 31, for example, ends up as UIPointerUp.
        EventKind kind = EventKind::Start;
        for (const KindSlot& entry : kKindSlots)
            if (entry.slot == slot)
                kind = entry.kind;
        // A relay the object refuses fails here with the null reference; those added before stay. The
        // helpers' description calls the relay an event forwarder added by AddEventForwarder; the relay's
        // own description names it EventSoundsUIRelay and AddRelay, and those names hold.
        const Ref<EventSoundsUIRelay> relay = EventSoundsUIRelay::AddRelay(get_gameObject(), kind);
        // Gives the relay its way back: reports come in through HandleRelayEvent on this object.
        relay->set_eventSounds(Ref<EventSounds>(this));
    }
}

// Clears the list and flag before the early return, so with disableSounds set or no live Animator
// both end up empty and false, and OnEnable starts no watcher. Runs from Awake and again at each
// spawn from the pool.
void EventSounds::ResetRuntimeState()
{
    m_IsVisible = false;
    m_ActiveAnimatorResponses->Clear();
    m_HasAnimatorResponses = false;
    if (disableSounds || !IsAlive(m_Animator))
        return;
    for (const Ref<EventResponse>& response : *animatorStateResponses)
    {
        // Keeps null, inactive and unnamed responses out, which is why WatchAnimatorStates can use
        // the entries without testing them.
        if (!response || !response->animatorStateActive || response->animatorStateName.empty())
            continue;
        m_HasAnimatorResponses = true;
        m_ActiveAnimatorResponses->Add(response);
    }
}

// Needs Awake to have run, since it works on the cached components and on m_HasAnimatorResponses.
// The enable sound comes last, once the subscriptions, the receiver registration and the watcher
// are in place.
void EventSounds::OnEnable()
{
    if (m_Slider)
        m_Slider->GetOnValueChanged()->Subscribe(QuarnEngine::EventCallback<float>::Bind<&EventSounds::HandleSliderChanged>(this));
    if (m_Button)
        m_Button->GetOnClick()->Subscribe(QuarnEngine::EventCallback<>::Bind<&EventSounds::HandleButtonClicked>(this));
    if (m_Toggle)
        m_Toggle->GetOnValueChanged()->Subscribe(QuarnEngine::EventCallback<bool>::Bind<&EventSounds::HandleToggleChanged>(this));
    RegisterAsReceiver();
    if (m_HasAnimatorResponses)
    {
        // Ends the watcher of an earlier enable before starting a new one, as two would compete
        // for the same stateWasCurrent flags. The call stops every coroutine of this behaviour, so
        // any other coroutine added to the class would end here too.
        StopAllCoroutines();
        StartCoroutine_Auto(WatchAnimatorStates());
    }
    PlaySlotIfEnabled(14, EventKind::Enabled);
}

// Works by polling, so a state entered and left between two frame ends goes unnoticed. The loop
// has no exit of its own and runs until the coroutine is stopped; once the Animator is gone, each
// pass breaks off at once and waits for the next frame end.
Ref<scripting::IEnumerator> EventSounds::WatchAnimatorStates()
{
    co_yield SonvaneManager::EndOfFrame();
    while (true)
    {
        // A copy: a response's actions may respawn the object, which empties the watched list.
        const std::vector<Ref<EventResponse>> watched = m_ActiveAnimatorResponses->Items();
        for (const Ref<EventResponse>& response : watched)
        {
            if (!IsAlive(m_Animator))
                break;
            // The flag turns a condition that holds for many frames into one event. If the state
            // is current from frame 10 to frame 40, frame 10 sets the flag and plays, frames 11 to
            // 40 find it set, and frame 41 clears it for the next entry.
            if (!m_Animator->GetCurrentAnimatorStateInfo(0).MatchesName(response->animatorStateName))
                response->stateWasCurrent = false;
            else if (!response->stateWasCurrent)
            {
                // Set before the play and whatever its outcome, so an entry into the state that
                // the repeat limit suppresses is not tried again on the next frame.
                response->stateWasCurrent = true;
                PlayResponse(response, EventKind::AnimatorState);
            }
        }
        co_yield SonvaneManager::EndOfFrame();
    }
}

// Tests with IsAlive where OnEnable tests the bare reference, because a widget may already have
// been destroyed when this runs. Each Unsubscribe gets a binding built from the same method and
// object as in OnEnable, so the two lists must be kept in step.
void EventSounds::OnDisable()
{
    if (IsAlive(m_Slider))
        m_Slider->GetOnValueChanged()->Unsubscribe(QuarnEngine::EventCallback<float>::Bind<&EventSounds::HandleSliderChanged>(this));
    if (IsAlive(m_Button))
        m_Button->GetOnClick()->Unsubscribe(QuarnEngine::EventCallback<>::Bind<&EventSounds::HandleButtonClicked>(this));
    if (IsAlive(m_Toggle))
        m_Toggle->GetOnValueChanged()->Unsubscribe(QuarnEngine::EventCallback<bool>::Bind<&EventSounds::HandleToggleChanged>(this));
    UnregisterAsReceiver();
    // Objects are also disabled while the application shuts down, hence the quitting test here.
    // PlayResponse looks at IsQuitting only for its warm-up branch and would not stop the play for
    // that reason.
    if (SlotEnabled(15) && !SonvaneManager::IsQuitting())
        PlayResponse(Slot(15), EventKind::Disabled);
}

// With these fields null, the tests in front of the widget and Animator calls fail, so a handler
// that still runs afterwards leaves those components alone.
void EventSounds::OnDestroy()
{
    m_Slider = nullptr;
    m_Button = nullptr;
    m_Toggle = nullptr;
    m_Animator = nullptr;
    m_ActiveAnimatorResponses->Clear();
}

// Validation goes first, so a warning about an undefined custom event is logged before the start
// sound can fire that event.
void EventSounds::Start()
{
    ValidateCustomEventNames();
    PlaySlotIfEnabled(0, EventKind::Start);
}

// The common way from a callback to PlayResponse. The flag has to be tested here because
// PlayResponse never looks at it; a null response is left for PlayResponse to refuse.
void EventSounds::PlaySlotIfEnabled(int32_t slot, EventKind kind)
{
    if (SlotEnabled(slot))
        PlayResponse(Slot(slot), kind);
}

void EventSounds::OnBecameVisible()
{
    // The flag lets the first message through and drops repeats until it is cleared again.
    if (!SlotEnabled(1) || m_IsVisible)
        return;
    m_IsVisible = true;
    PlayResponse(Slot(1), EventKind::BecameVisible);
}

void EventSounds::OnBecameInvisible()
{
    if (!SlotEnabled(2))
        return;
    m_IsVisible = false;
    PlayResponse(Slot(2), EventKind::BecameInvisible);
}

// Draws nothing until Awake has cached the transform, nor once that transform is gone.
void EventSounds::OnDrawGizmos()
{
    if (!showGizmo || !IsAlive(m_OwnTransform))
        return;
    QuarnEngine::Vector3 position = m_OwnTransform->get_position();
    QuarnEngine::Gizmos::INTERNAL_CALL_DrawIcon(position, Texts::kGizmoIconName, true);
}

// The two filters are independent, and each one that is on must pass. With just the layer filter
// on and matchingLayers holding 0 and 8, an object on layer 8 plays the response and one on layer
// 5 does not.
void EventSounds::PlayContactSlot(int32_t slot, EventKind kind, const Ref<GameObject>& other)
{
    if (!SlotEnabled(slot))
        return;
    const Ref<EventResponse>& response = Slot(slot);
    if (!response)
        return;
    // The liveness test must come before get_layer, which needs an object to ask. A null or
    // destroyed other object therefore fails a filter that is on, yet still plays the response
    // when both filters are off.
    if (response->useLayerFilter && !(IsAlive(other) && ContainsValue(response->matchingLayers, other->get_layer())))
        return;
    if (response->useTagFilter && !(IsAlive(other) && ContainsValue(response->matchingTags, other->get_tag())))
        return;
    PlayResponse(response, kind);
}

// A missing collision is passed on as a null object instead of ending the call, so the filters
// decide what happens. The other collision and trigger handlers do the same.
void EventSounds::OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision)
{
    PlayContactSlot(3, EventKind::Collision, collision ? collision->get_gameObject() : nullptr);
}
void EventSounds::OnCollisionExit(scripting::Ref<QuarnEngine::Collision> collision)
{
    PlayContactSlot(4, EventKind::CollisionEnd, collision ? collision->get_gameObject() : nullptr);
}
void EventSounds::OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other) { PlayContactSlot(5, EventKind::TriggerEnter, other ? other->get_gameObject() : nullptr); }
void EventSounds::OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other) { PlayContactSlot(6, EventKind::TriggerExit, other ? other->get_gameObject() : nullptr); }
void EventSounds::OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    PlayContactSlot(16, EventKind::Collision2D, collision ? collision->get_gameObject() : nullptr);
}
void EventSounds::OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    PlayContactSlot(17, EventKind::CollisionEnd2D, collision ? collision->get_gameObject() : nullptr);
}
void EventSounds::OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other)
{
    PlayContactSlot(18, EventKind::TriggerEnter2D, other ? other->get_gameObject() : nullptr);
}
void EventSounds::OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other)
{
    PlayContactSlot(19, EventKind::TriggerExit2D, other ? other->get_gameObject() : nullptr);
}
void EventSounds::OnParticleCollision(Ref<GameObject> other) { PlayContactSlot(20, EventKind::ParticleCollision, other); }

// Resets before playing, and even with pool events off, since a reused object still carries the
// state of its previous life.
void EventSounds::HandleSpawned()
{
    ResetRuntimeState();
    if (poolEventsEnabled)
        PlaySlotIfEnabled(12, EventKind::Spawned);
}

void EventSounds::HandleDespawned()
{
    if (poolEventsEnabled)
        PlaySlotIfEnabled(13, EventKind::Despawned);
}

// pressEventsEnabled is a master switch over slots 21 to 25; the slot's own flag has to be on as
// well.
void EventSounds::HandlePress(bool pressed)
{
    if (!pressEventsEnabled)
        return;
    if (pressed)
        PlaySlotIfEnabled(22, EventKind::Press);
    else
        PlaySlotIfEnabled(23, EventKind::Release);
}

void EventSounds::HandleClick()
{
    if (pressEventsEnabled)
        PlaySlotIfEnabled(21, EventKind::Click);
}

void EventSounds::HandleHover(bool over)
{
    if (!pressEventsEnabled)
        return;
    if (over)
        PlaySlotIfEnabled(24, EventKind::HoverIn);
    else
        PlaySlotIfEnabled(25, EventKind::HoverOut);
}

void EventSounds::HandleSliderChanged(float value)
{
    if (!SlotEnabled(26))
        return;
    // Stored before the play, so whatever performs the response can read the current value from
    // it. It is written even if the repeat limit then suppresses the play, so it is the latest
    // value and not necessarily the last one played.
    if (Slot(26))
        Slot(26)->sliderValue = value;
    PlayResponse(Slot(26), EventKind::SliderChanged);
}

// Needs only the flag of slot 27: uiEventsEnabled governs the relays, not the slider, button and
// toggle that are subscribed to directly.
void EventSounds::HandleButtonClicked() { PlaySlotIfEnabled(27, EventKind::ButtonClicked); }
// The new toggle state is ignored, so switching on and switching off play the same response.
void EventSounds::HandleToggleChanged(bool) { PlaySlotIfEnabled(44, EventKind::ToggleChanged); }

// The sign test must come before SlotEnabled, which would otherwise index its table with -1. The
// flags are read afresh for each report, so changing them at run time also affects relays that
// already exist.
void EventSounds::HandleRelayEvent(EventKind kind)
{
    const int32_t slot = SlotOfKind(kind);
    if (slot < 0 || !uiEventsEnabled || !SlotEnabled(slot))
        return;
    PlayResponse(Slot(slot), kind);
}

// Only reads the stamps; PlayResponse writes them when the play goes ahead. Both limits compare
// strictly, so a gap of exactly the limit passes.
bool EventSounds::PassesRetriggerLimit(EventResponse& response)
{
    switch (static_cast<RepeatLimitMode>(response.repeatLimitMode))
    {
    case RepeatLimitMode::TimeBased:
        // With limitPerSeconds 0.5 and a last play at 10.0, a call at 10.3 is refused and one at
        // 10.5 passes. A stamp of 0 counts as no earlier play.
        return !(response.lastPlayedTime > 0.0f && QuarnEngine::Time::get_time() - response.lastPlayedTime < response.limitPerSeconds);
    case RepeatLimitMode::FrameBased:
        // With limitPerFrames 5 and a last play in frame 100, frames 101 to 104 are refused and
        // frame 105 passes. A stamp below 1 counts as no earlier play.
        return !(response.lastPlayedFrame >= 1 && QuarnEngine::Time::get_frameCount() - response.lastPlayedFrame < response.limitPerFrames);
    default:
        // Reached by NoLimit and by any stored number that matches neither limited mode, so an
        // unknown mode plays without a limit.
        return true;
    }
}

// Slot flags and contact filters are not looked at here, so the caller must have applied them.
void EventSounds::PlayResponse(const Ref<EventResponse>& response, EventKind kind)
{
    if (!response || !PassesRetriggerLimit(*response))
        return;
    // Tested before the stamps are written, so an event that arrives while there is no manager
    // does not use up the repeat limit.
    if (!SonvaneManager::InstanceOrNull())
        return;
    const auto mode = static_cast<RepeatLimitMode>(response->repeatLimitMode);
    // Stamped before the entries run, so an entry that sets off this same response again, for
    // instance by firing the custom event it listens for, already meets the new stamp.
    if (mode == RepeatLimitMode::TimeBased)
        response->lastPlayedTime = QuarnEngine::Time::get_time();
    else if (mode == RepeatLimitMode::FrameBased)
        response->lastPlayedFrame = QuarnEngine::Time::get_frameCount();
    if (!SonvaneManager::IsQuitting() && SonvaneManager::IsWarmingUp())
    {
        // A default-constructed entry is performed and the configured ones are left out, although
        // the stamp above has been written as for a normal play.
        PerformResponseAction(response, scripting::MakeRef<EventResponseAction>(), kind);
        return;
    }
    // Loops over a copy, so an entry whose effects change the response's list cannot invalidate
    // the iteration.
    for (const Ref<EventResponseAction>& action : std::vector(response->actions->Items()))
        if (action)
            PerformResponseAction(response, action, kind);
}

// Every matching response plays, so two with the same name both sound, in list order. The list is
// copied because playing one response may lead to changes in customEventResponses.
void EventSounds::ReceiveCustomEvent(const std::string& eventName, QuarnEngine::Vector3)
{
    for (const Ref<EventResponse>& response : std::vector(customEventResponses->Items()))
        if (response && response->customEventActive && !response->customEventName.empty() && response->customEventName == eventName)
            PlayResponse(response, EventKind::CustomEvent);
}

// Has to apply the same test as ReceiveCustomEvent, or the answer would differ from what plays. No
// copy is needed, because nothing is played inside the loop.
bool EventSounds::HandlesCustomEvent(const std::string& eventName)
{
    for (const Ref<EventResponse>& response : *customEventResponses)
        if (response && response->customEventActive && !response->customEventName.empty() && response->customEventName == eventName)
            return true;
    return false;
}

// Passes the transform that Awake cached, so it must not run before Awake.
void EventSounds::RegisterAsReceiver()
{
    if (customEventResponses->Count() > 0)
        SonvaneManager::AddCustomEventReceiver(*this, m_OwnTransform);
}

void EventSounds::UnregisterAsReceiver()
{
    if (customEventResponses->Count() > 0)
        SonvaneManager::RemoveCustomEventReceiver(*this);
}

// Logs and changes nothing. A custom-event response that is inactive or unnamed cannot be
// triggered, so its entries are not worth a warning.
void EventSounds::ValidateResponse(const EventResponse& response)
{
    if (response.isCustomEvent && (!response.customEventActive || response.customEventName.empty()))
        return;
    for (const Ref<EventResponseAction>& action : *response.actions)
    {
        // Other kinds of entry do not fire an event name and are skipped. Two entries with the
        // same undefined name give two warnings.
        if (!action || action->function != static_cast<int32_t>(ResponseFunction::CustomEvent))
            continue;
        if (!SonvaneManager::CustomEventExists(action->customEventToFire))
            SonvaneManager::LogWarning("The event sounds of " + Quoted(get_gameObject()->get_name()) + " fire the custom event " +
                                       Quoted(action->customEventToFire) + ", which the Sonvane manager does not define.");
    }
}

// Slots that are switched off are left out, as their handlers would not play them. Custom-event
// responses belong to no slot and need the second loop.
void EventSounds::ValidateCustomEventNames()
{
    if (!logMissingEvents)
        return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        if (SlotEnabled(slot) && Slot(slot))
            ValidateResponse(*Slot(slot));
    for (const Ref<EventResponse>& response : *customEventResponses)
        if (response)
            ValidateResponse(*response);
}
} // namespace Sonvane

// Pairs each name string with an enumerator by hand, so a new enumerator is not registered until
// it gets its own Item here.
SCRIPT_REGISTER_CLASS(Sonvane::SoundPlacement, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "SoundPlacement")
{
    using Sonvane::SoundPlacement;
    c.Item("NoPosition", SoundPlacement::NoPosition).Item("AtTransform", SoundPlacement::AtTransform);
    c.Item("FollowTransform", SoundPlacement::FollowTransform);
}

SCRIPT_REGISTER_CLASS(Sonvane::RepeatLimitMode, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "RepeatLimitMode")
{
    using Sonvane::RepeatLimitMode;
    c.Item("NoLimit", RepeatLimitMode::NoLimit).Item("FrameBased", RepeatLimitMode::FrameBased).Item("TimeBased", RepeatLimitMode::TimeBased);
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::SnapshotWeight, Sonvane::kSonvaneLibrary, "SnapshotWeight", SNAPSHOT_WEIGHT_FIELDS)
{
}

// IsFadeCommand is registered as a property worked out from the entry's fields, not as a stored
// field.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::EventResponseAction, Sonvane::kSonvaneLibrary, "EventResponseAction", EVENT_RESPONSE_ACTION_FIELDS)
{
    c.Property<&Sonvane::EventResponseAction::IsFadeCommand>("IsFadeCommand");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::EventResponse, Sonvane::kSonvaneLibrary, "EventResponse", EVENT_RESPONSE_FIELDS)
{
}

// Takes the same field macro that declares the class members, so a field added there is registered
// without a change here. Methods have no such list and must each be added below.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::EventSounds, Sonvane::kSonvaneLibrary, "EventSounds", EVENT_SOUNDS_FIELDS)
{
    using Sonvane::EventSounds;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(EventSounds::kComponentMenuPath);
    // The string, not the C++ name, is what a method is registered under, so renaming a handler
    // must leave its string as it is.
    c.Method<&EventSounds::Awake>("Awake");
    c.Method<&EventSounds::Start>("Start");
    c.Method<&EventSounds::OnEnable>("OnEnable");
    c.Method<&EventSounds::OnDisable>("OnDisable");
    c.Method<&EventSounds::OnDestroy>("OnDestroy");
    c.Method<&EventSounds::OnBecameVisible>("OnBecameVisible");
    c.Method<&EventSounds::OnBecameInvisible>("OnBecameInvisible");
    c.Method<&EventSounds::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&EventSounds::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&EventSounds::OnCollisionExit>("OnCollisionExit");
    c.Method<&EventSounds::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&EventSounds::OnTriggerExit>("OnTriggerExit");
    c.Method<&EventSounds::OnCollisionEnter2D>("OnCollisionEnter2D");
    c.Method<&EventSounds::OnCollisionExit2D>("OnCollisionExit2D");
    c.Method<&EventSounds::OnTriggerEnter2D>("OnTriggerEnter2D");
    c.Method<&EventSounds::OnTriggerExit2D>("OnTriggerExit2D");
    c.Method<&EventSounds::OnParticleCollision>("OnParticleCollision");
    // The object pool's notifications, by the names its pools broadcast.
    c.Method<&EventSounds::HandleSpawned>(ObjectPool::kSpawnedMessageName);
    c.Method<&EventSounds::HandleDespawned>(ObjectPool::kDespawnedMessageName);
    // The press, click and hover notifications of the sprite GUI's widgets.
    c.Method<&EventSounds::HandlePress>("OnPress");
    c.Method<&EventSounds::HandleClick>("OnClick");
    c.Method<&EventSounds::HandleHover>("OnHover");
    // Registered by name as well, although the slider, button and toggle reach these three through
    // the bindings made in OnEnable.
    c.Method<&EventSounds::HandleSliderChanged>("HandleSliderChanged");
    c.Method<&EventSounds::HandleButtonClicked>("HandleButtonClicked");
    c.Method<&EventSounds::HandleToggleChanged>("HandleToggleChanged");
}
