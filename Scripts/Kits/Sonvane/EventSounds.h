/*
 * Declares a behaviour that holds one response and one enable flag per numbered event slot, plus
 * lists of responses for custom events and animator states. A single macro lists the configurable
 * fields, and both the class body and the runtime registration are built from it. Events enter
 * through the public handlers, which go through the slot helpers or the receiver overrides to
 * PlayResponse and on to PerformResponseAction. The private fields hold the components found at
 * wake-up and the run-time state that each spawn resets.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"

namespace QuarnEngine::UI
{
// Forward declarations are enough because this header only names the three types inside Ref
// handles; code that calls their methods has to include their own headers.
class Button;
class Slider;
class Toggle;
} // namespace QuarnEngine::UI

namespace Sonvane
{
// Each entry gives access, type, name and default. The defaults create a response object for every
// slot but leave every slot flag false, so a new component plays nothing from its slots until a
// flag is switched on. A new slot needs its response and flag here, an entry at the same position
// in both slot tables, a pair in the kind table and a larger kSlotCount. Every entry but the last
// needs its trailing backslash, or the macro ends early.
#define EVENT_SOUNDS_FIELDS(FIELD) \
    FIELD(public, bool, showGizmo, false) \
    FIELD(public, int32_t, spawnMode, 2) \
    FIELD(public, bool, disableSounds, false) \
    FIELD(public, bool, poolEventsEnabled, false) \
    FIELD(public, bool, pressEventsEnabled, false) \
    FIELD(public, bool, uiEventsEnabled, true) \
    FIELD(public, bool, logMissingEvents, true) \
    FIELD(public, scripting::Ref<EventResponse>, startSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, visibleSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, invisibleSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, collisionSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, collisionEndSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, triggerSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, triggerExitSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, reservedSound7, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, reservedSound8, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, reservedSound9, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, reservedSound10, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, reservedSound11, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, spawnedSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, despawnedSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, enableSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, disableSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, collision2dSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, collisionEnd2dSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, triggerEnter2dSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, triggerExit2dSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, particleCollisionSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, clickSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, pressSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, releaseSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, hoverInSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, hoverOutSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, sliderChangedSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, buttonClickedSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiPointerClickSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiPointerExitSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiPointerDownSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiPointerUpSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiPointerEnterSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiDragSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiDropSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiScrollSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiSelectSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiDeselectSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiMoveSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiPrepareDragSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiBeginDragSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiEndDragSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiSubmitSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, uiCancelSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponse>, toggleChangedSound, scripting::MakeRef<EventResponse>()) \
    FIELD(public, scripting::Ref<EventResponseList>, customEventResponses, EventResponseList::New()) \
    FIELD(public, scripting::Ref<EventResponseList>, animatorStateResponses, EventResponseList::New()) \
    FIELD(public, bool, useStartSound, false) \
    FIELD(public, bool, useVisibleSound, false) \
    FIELD(public, bool, useInvisibleSound, false) \
    FIELD(public, bool, useCollisionSound, false) \
    FIELD(public, bool, useCollisionEndSound, false) \
    FIELD(public, bool, useTriggerSound, false) \
    FIELD(public, bool, useTriggerExitSound, false) \
    FIELD(public, bool, useReservedSound7, false) \
    FIELD(public, bool, useReservedSound8, false) \
    FIELD(public, bool, useReservedSound9, false) \
    FIELD(public, bool, useReservedSound10, false) \
    FIELD(public, bool, useReservedSound11, false) \
    FIELD(public, bool, useSpawnedSound, false) \
    FIELD(public, bool, useDespawnedSound, false) \
    FIELD(public, bool, useEnableSound, false) \
    FIELD(public, bool, useDisableSound, false) \
    FIELD(public, bool, useCollision2dSound, false) \
    FIELD(public, bool, useCollisionEnd2dSound, false) \
    FIELD(public, bool, useTriggerEnter2dSound, false) \
    FIELD(public, bool, useTriggerExit2dSound, false) \
    FIELD(public, bool, useParticleCollisionSound, false) \
    FIELD(public, bool, useClickSound, false) \
    FIELD(public, bool, usePressSound, false) \
    FIELD(public, bool, useReleaseSound, false) \
    FIELD(public, bool, useHoverInSound, false) \
    FIELD(public, bool, useHoverOutSound, false) \
    FIELD(public, bool, useSliderChangedSound, false) \
    FIELD(public, bool, useButtonClickedSound, false) \
    FIELD(public, bool, useUiPointerClickSound, false) \
    FIELD(public, bool, useUiPointerExitSound, false) \
    FIELD(public, bool, useUiPointerDownSound, false) \
    FIELD(public, bool, useUiPointerUpSound, false) \
    FIELD(public, bool, useUiPointerEnterSound, false) \
    FIELD(public, bool, useUiDragSound, false) \
    FIELD(public, bool, useUiDropSound, false) \
    FIELD(public, bool, useUiScrollSound, false) \
    FIELD(public, bool, useUiSelectSound, false) \
    FIELD(public, bool, useUiDeselectSound, false) \
    FIELD(public, bool, useUiMoveSound, false) \
    FIELD(public, bool, useUiPrepareDragSound, false) \
    FIELD(public, bool, useUiBeginDragSound, false) \
    FIELD(public, bool, useUiEndDragSound, false) \
    FIELD(public, bool, useUiSubmitSound, false) \
    FIELD(public, bool, useUiCancelSound, false) \
    FIELD(public, bool, useToggleChangedSound, false)

// Sound behaviour for a game object without code: for each kind of event that happens to the object
// (it starts, becomes visible, collides, enters a trigger, is spawned from a pool, a UI widget on it
// is used, a custom event of the manager arrives, ...) one response of filters, a retrigger limit and
// an ordered list of entries, each playing a sound group or sending one command to the manager.
// Response slot k and its enable flag k belong together (the slot table fixes which event plays which
// slot). Menu: "Ferrow/Sonvane/Event Sounds". Main thread only.
class EventSounds final : public QuarnEngine::ScriptBehaviour, public CustomEventReceiver
{
    // Expands the macro into the members that the slot tables point to. It must leave the access
    // level public, since those tables stand outside the class and also use kSlotCount.
    SCRIPT_DECLARE_FIELDS(EventSounds, EVENT_SOUNDS_FIELDS);
    // Sizes both slot tables and bounds the validation loop, so valid slot numbers run from 0 to
    // 44.
    static constexpr int32_t kSlotCount = 45;
    // The response the manager's start-up warm-up plays.
    static constexpr int32_t kWarmUpSlot = 20;
    // Handed to the component menu attribute at registration, so changing the string moves the
    // menu entry.
    static constexpr const char* kComponentMenuPath = "Ferrow/Sonvane/Event Sounds";
    EventSounds();
    ~EventSounds() override;

    // Engine messages.
    void Awake();
    void Start();
    // Must be balanced by OnDisable before it runs again, or the widget handlers would be
    // subscribed a second time.
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnBecameVisible();
    void OnBecameInvisible();
    void OnDrawGizmos();
    // The contact handlers from here to OnParticleCollision choose by game object alone: contact
    // points, forces and the like have no influence on which response plays or whether it plays.
    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision);
    void OnCollisionExit(scripting::Ref<QuarnEngine::Collision> collision);
    void OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other);
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other);
    // Receives the object directly, so there is nothing to unwrap and a null goes straight to the
    // filters.
    void OnParticleCollision(scripting::Ref<QuarnEngine::GameObject> other);

    // Notifications from the object pool and from a UI layer.
    void HandleSpawned();
    // Unlike HandleSpawned, leaves the visible flag and the watched list as they are; the next
    // spawn resets them.
    void HandleDespawned();
    // True plays slot 22 and false slot 23, so press and release can be switched on separately.
    void HandlePress(bool pressed);
    void HandleClick();
    // True plays slot 24 when the pointer arrives and false slot 25 when it leaves.
    void HandleHover(bool over);
    void HandleSliderChanged(float value);
    void HandleButtonClicked();
    void HandleToggleChanged(bool value);
    // One relay kind, 30 to 45, as the UI-event relays report it.
    void HandleRelayEvent(EventKind kind);

    // Performs one response: its retrigger limit, then every entry (a warm-up entry while the manager
    // warms up).
    void PlayResponse(const scripting::Ref<EventResponse>& response, EventKind kind);
    // Takes the response along with the entry because some data, such as sliderValue, is kept on
    // the response and not on its entries.
    void PerformResponseAction(const scripting::Ref<EventResponse>& response, const scripting::Ref<EventResponseAction>& action, EventKind kind);
    // Leaves the response unchanged even though it takes a non-const reference, so asking does not
    // count as a play.
    static bool PassesRetriggerLimit(EventResponse& response);
    // Rebuilds what must not carry over from one use of a pooled object to the next: the visible
    // flag, the watched list and the flag that goes with it. The configured fields are only read.
    virtual void ResetRuntimeState();
    // From the end of the frame it starts in, at every frame end: each watched animator-state response
    // plays once as the Animator enters its state (layer 0) and again only after the state was left.
    // Started on enable while there are such responses.
    scripting::Ref<scripting::IEnumerator> WatchAnimatorStates();

    // Slot k's response and enable flag; the slot of an event kind (-1 for a kind no slot plays).
    scripting::Ref<EventResponse>& Slot(int32_t slot);
    // Returns the flag itself, not its value, so writing through the result switches the slot on
    // or off.
    bool& SlotEnabled(int32_t slot);
    // Serves kinds that arrive as data, as from a relay. Handlers for one fixed event pass their
    // slot number directly and never search.
    static int32_t SlotOfKind(EventKind kind);

    // The custom-event receiver, over customEventResponses.
    void ValidateCustomEventNames() override;
    // The origin has no part in choosing or playing the responses; only the name counts.
    void ReceiveCustomEvent(const std::string& eventName, QuarnEngine::Vector3 origin) override;
    // Null, inactive and unnamed responses do not count, and the name must match exactly,
    // including its case.
    bool HandlesCustomEvent(const std::string& eventName) override;
    // Paired with UnregisterAsReceiver through OnEnable and OnDisable. Both do nothing while
    // customEventResponses is empty, so components without custom events do not bother the
    // manager.
    void RegisterAsReceiver() override;
    void UnregisterAsReceiver() override;
    // Gives out the whole configured list, including inactive and unnamed responses that
    // ReceiveCustomEvent would pass over.
    scripting::Ref<EventResponseList> ReceivedEventResponses() override { return customEventResponses; }

    bool IsVisible() const { return m_IsVisible; }
    // Reflects the last ResetRuntimeState, so an edit to animatorStateResponses shows here only
    // after the next wake-up or spawn.
    bool HasAnimatorResponses() const { return m_HasAnimatorResponses; }
    // The live list, which the watcher copies at each frame end; a change to it therefore takes
    // effect on the watcher's next pass.
    const scripting::Ref<EventResponseList>& ActiveAnimatorResponses() const { return m_ActiveAnimatorResponses; }

private:
    void AddUIRelays();
    // Shared by the 3D, 2D and particle handlers, so a change to the filter rules here applies to
    // all of them.
    void PlayContactSlot(int32_t slot, EventKind kind, const scripting::Ref<QuarnEngine::GameObject>& other);
    // For events whose only condition is the slot flag. Handlers that do more, such as the
    // visibility and slider ones, test the flag themselves.
    void PlaySlotIfEnabled(int32_t slot, EventKind kind);
    void ValidateResponse(const EventResponse& response);
    void PerformPlay(const EventResponseAction& action, EventKind kind, float value);
    void PerformGroupCommand(const EventResponseAction& action, float value);
    void PerformBusCommand(const EventResponseAction& action, float value);
    // Takes the entry by non-const reference, unlike the helpers around it, so the entry may be
    // written to while its command is carried out.
    void PerformPlaylistCommand(EventResponseAction& action, float value);
    void PerformSnapshot(const EventResponseAction& action);
    void PerformSavedSetting(const EventResponseAction& action, float value);

    // This and the next two fields are null when the object has no such widget, and again after
    // OnDestroy, so they need a test before each use.
    scripting::Ref<QuarnEngine::UI::Slider> m_Slider;
    scripting::Ref<QuarnEngine::UI::Toggle> m_Toggle;
    scripting::Ref<QuarnEngine::UI::Button> m_Button;
    bool m_IsVisible = false;
    // Tells OnEnable whether a watcher is worth starting. It is written together with the watched
    // list, and code that fills the list elsewhere would have to set it too.
    bool m_HasAnimatorResponses = false;
    // Cached in Awake, then used for the gizmo position and passed to the manager when the
    // receiver is registered.
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    // The active, named part of animatorStateResponses. It refers to the same response objects, so
    // stateWasCurrent and the repeat-limit stamps are shared with the configured list and not
    // duplicated.
    scripting::Ref<EventResponseList> m_ActiveAnimatorResponses = EventResponseList::New();
    // May be destroyed while this behaviour lives on, so the watcher tests it again before every
    // state query.
    scripting::Ref<QuarnEngine::Animator> m_Animator;
};
} // namespace Sonvane
