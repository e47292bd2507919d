/*
 * Turns UI pointer events into presses, moves and releases of a fixed set of touch records, and
 * offers each touch to the registered controls that lie under it. A press claims a free slot;
 * moves and the release find that slot again by pointer id, and events without one are dropped.
 * The press, the move and the hover test all pick through the same hit list, so its content is
 * good only until the next pick. The per-frame update cancels touches whose events stopped.
 * Pointer events do nothing until the component is initialised.
 */
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
namespace
{
// A non-null pointer is not enough: the engine's own truth test of the object must pass as well.
bool RouterObjectLives(QuarnEngine::Object* object)
{
    return object != nullptr && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object));
}
} // namespace

// Each slot makes its own touch record up front, which is why the loops below use slot->touch
// without a null check.
PointerSlot::PointerSlot() : touch(scripting::MakeRef<PointerTouch>()) {}
PointerSlot::~PointerSlot() = default;

// The filter captures a bare this, so it must not be called once the router is gone.
TouchControlRouter::TouchControlRouter()
    : controls(ControlList::New()), slots(SlotList::New()), hitList(scripting::MakeRef<TouchControlHitList>()),
      m_FreshTouchFilter(
          TouchControlFilter::FromFunction([this](scripting::Ref<TouchControl> control) { return CanAcceptFreshTouch(control.Get()); }))
{
    // Only a starting capacity: a seventeenth control still registers and makes the list grow.
    controls->Items().reserve(16);
    slots->Items().reserve(kSlotCount);
    // The slots are made once here and then reused; a press never adds one, so kSlotCount is the
    // limit on simultaneous touches.
    for (int32_t i = 0; i < kSlotCount; ++i)
        slots->Add(scripting::MakeRef<PointerSlot>());
    hitList->EnsureCapacity(kMaxHits);
}

TouchControlRouter::~TouchControlRouter() = default;

// When initialisation cannot be ensured the control is silently left out; the caller gets no
// result to check.
void TouchControlRouter::RegisterControl(TouchControl* control)
{
    if (!EnsureInitialized())
        return;
    controls->Add(scripting::Ref<TouchControl>(control));
}

void TouchControlRouter::UnregisterControl(TouchControl* control)
{
    if (!EnsureInitialized())
        return;
    controls->Remove(scripting::Ref<TouchControl>(control));
}

// Counts pressed touches, not claimed pointer ids, so the result runs from 0 to kSlotCount.
int32_t TouchControlRouter::GetActiveTouchCount() const
{
    int32_t count = 0;
    for (const scripting::Ref<PointerSlot>& slot : slots->Items())
        count += slot->touch->IsPressed() ? 1 : 0;
    return count;
}

// Recomputed before each pick that uses it, so a changed rig setting or screen density takes
// effect at once. With no rig and 40 pixels per centimetre, 0.1 cm gives a radius of 4 pixels.
float TouchControlRouter::UpdateFingerRadius()
{
    const float radiusCm = RouterObjectLives(rig.Get()) ? rig->fingerRadiusCm : kDefaultFingerRadiusCm;
    fingerRadiusPixels = radiusCm * Internal::ScreenMetrics::GetDpcm();
    return fingerRadiusPixels;
}

// Asks with a null touch, because the hover test runs before any touch exists for the pointer.
bool TouchControlRouter::CanAcceptFreshTouch(TouchControl* control)
{
    return RouterObjectLives(control) && control->AcceptsDirectPress(nullptr);
}

bool TouchControlRouter::IsPointerOverControls(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint)
{
    // Hidden controls are woken by pointer events, so while they are auto-hidden the surface has
    // to claim every point, not just those over a control.
    if (RouterObjectLives(rig.Get()) && (rig->AreTouchControlsAutoHidden() || rig->captureAllPointers))
        return true;
    UpdateFingerRadius();
    return hitList->PickFirst(*controls, camera, screenPoint, m_FreshTouchFilter, fingerRadiusPixels);
}

void TouchControlRouter::WakeRig()
{
    if (RouterObjectLives(rig.Get()))
        rig->WakeTouchControls();
}

// The pressed test matters as much as the id: a released slot keeps its old pointer id and a new
// one starts with id 0, so the id alone could match a free slot.
PointerSlot* TouchControlRouter::FindActiveSlot(int32_t pointerId) const
{
    for (const scripting::Ref<PointerSlot>& slot : slots->Items())
        if (slot->touch->IsPressed() && slot->pointerId == pointerId)
            return slot.Get();
    return nullptr;
}

void TouchControlRouter::OnPointerDown(const RouterPointerEvent& info)
{
    if (!initialized)
        return;
    WakeRig();
    // A pointer owns one slot at most: a second press of the same pointer cancels the first. Of the
    // free slots the last one is taken.
    PointerSlot* chosen = nullptr;
    // The loop has to reach the end. Stopping at the first free slot could leave an older press of
    // the same pointer alive in a later one.
    for (const scripting::Ref<PointerSlot>& slot : slots->Items())
    {
        if (slot->touch->IsPressed() && slot->pointerId == info.pointerId)
            slot->touch->Release(TouchEndMode::Cancelled);
        if (!slot->touch->IsPressed())
            chosen = slot.Get();
    }
    // With all slots taken the press is dropped, and the later moves and release of that pointer
    // find no slot either.
    if (chosen == nullptr)
        return;
    // Idle time is not cleared on release. Left at, say, 2.01 seconds from the previous pointer,
    // it would put this press over the stuck limit at the next update.
    chosen->idleTime = 0.0f;
    chosen->pointerId = info.pointerId;
    chosen->pressFrame = QuarnEngine::Time::get_frameCount();
    PointerTouch& touch = *chosen->touch;
    touch.Press(info.camera, info.isMouse, info.position, info.position);

    UpdateFingerRadius();
    // Uses the touch's own filter and the finger radius, so a near miss can still count as a
    // press.
    const int32_t hits = hitList->PickSorted(*controls, touch.camera, touch.position, kMaxHits, touch.GetDirectTouchFilter(), fingerRadiusPixels);
    for (int32_t i = 0; i < hits; ++i)
    {
        const scripting::Ref<TouchControl> control((*hitList)[i].control);
        // Checked at each step and not once after the pick, so a control destroyed while an
        // earlier hit was being started is passed over.
        if (!RouterObjectLives(control.Get()))
            continue;
        // Say the first hit takes the touch and passes it through: a second hit with
        // rejectSharedTouch is skipped, while a third without it is still offered the touch.
        if (control->rejectSharedTouch && touch.GetControlCount() > 0)
            continue;
        // A control that refuses the touch does not end the search; only one that takes it and
        // keeps it to itself does.
        if (control->OnTouchStart(&touch, nullptr, TouchControl::TouchStartMode::Direct) && !control->passTouchThrough)
            break;
    }
}

// The rig is woken even if no slot belongs to the pointer, as after the update has cancelled its
// touch.
void TouchControlRouter::OnPointerUp(const RouterPointerEvent& info)
{
    if (!initialized)
        return;
    WakeRig();
    if (PointerSlot* slot = FindActiveSlot(info.pointerId))
        slot->touch->Release(TouchEndMode::Released);
}

void TouchControlRouter::OnPointerMove(const RouterPointerEvent& info)
{
    if (!initialized)
        return;
    WakeRig();
    PointerSlot* slot = FindActiveSlot(info.pointerId);
    if (slot == nullptr)
        return;
    // Any move event proves the pointer alive, even one that reports the same position.
    slot->idleTime = 0.0f;
    PointerTouch& touch = *slot->touch;
    touch.Move(info.camera, info.position.x, info.position.y);

    // A restricted touch may only pass to the controls in its own swipe list; any other touch may
    // pass to every registered control.
    const bool restricted = touch.IsSwipeRestricted();
    const scripting::Ref<ControlList>& candidates = restricted ? touch.swipeTargets : controls;
    if (candidates->Count() == 0)
        return;
    // Only exact hits hand a finger on: near misses would pull it onto every neighbour it passes.
    const int32_t hits = hitList->PickSorted(*candidates, touch.camera, touch.position, kMaxHits, nullptr, 0.0f);
    // Follows the press loop's stopping rule, but whether a touch may be shared is left to the
    // control's accept method here.
    for (int32_t i = 0; i < hits; ++i)
    {
        const scripting::Ref<TouchControl> control((*hitList)[i].control);
        if (!RouterObjectLives(control.Get()))
            continue;
        const bool accepts = restricted ? control->AcceptsSwipeOntoFromList(&touch) : control->AcceptsSwipeOnto(&touch);
        if (!accepts)
            continue;
        if (control->OnTouchStart(&touch, nullptr, TouchControl::TouchStartMode::SwipedOnto) && !control->passTouchThrough)
            break;
    }
}

// Free slots get the call too, so PointerTouch::Release has to cope with a touch that is already
// up.
void TouchControlRouter::ReleaseAll(TouchEndMode endMode)
{
    for (const scripting::Ref<PointerSlot>& slot : slots->Items())
        slot->touch->Release(endMode);
}

// Reads the engine's input directly, since the slots are the very thing in doubt. It cannot tell
// which pointer is holding the screen.
bool TouchControlRouter::IsScreenHeld()
{
    return QuarnEngine::Input::GetMouseButton(0) || QuarnEngine::Input::GetMouseButton(1) || QuarnEngine::Input::GetMouseButton(2) ||
           QuarnEngine::Input::get_touchCount() > 0;
}

void TouchControlRouter::Update()
{
    // The one place idle time accrues, once per frame.
    const float dt = Internal::KitMath::GetFrameTime();
    bool checkedHeld = false;
    bool held = false;
    for (const scripting::Ref<PointerSlot>& slot : slots->Items())
    {
        if (!slot->touch->IsPressed())
            continue;
        // A finger resting still sends no events, so its idle time grows as well; the held test
        // below is what keeps its touch alive. The time is not reset then, so the touch is
        // cancelled at the first update after the screen is let go.
        slot->idleTime += dt;
        // Exactly 2.0 seconds still counts as alive; 1.99 plus a frame of 0.02 gives 2.01 and goes
        // on to the held test.
        if (!(slot->idleTime > kStuckPointerSeconds))
            continue;
        // Input is queried at most once per frame, and only if some touch is over the limit; all
        // such touches share the answer.
        if (!checkedHeld)
        {
            held = IsScreenHeld();
            checkedHeld = true;
        }
        if (!held)
            slot->touch->Release(TouchEndMode::Cancelled);
    }
}

void TouchControlRouter::OnInit()
{
    // With autoConnectToRig on, an assigned rig is replaced by the search result, which is null
    // when neither this object nor a parent has one.
    if (autoConnectToRig || !rig)
    {
        scripting::Ref<InputRig> found = GetComponent<InputRig>();
        // Climbs one parent at a time and stops at the first rig, so the nearest one wins.
        for (scripting::Ref<QuarnEngine::Transform> t = get_transform()->get_parent(); !found && RouterObjectLives(t.Get());
             t = t->get_parent())
            found = t->GetComponent<InputRig>();
        rig = found;
    }
}

// Leaves no slot taken by a pointer whose up event might not arrive while the router is disabled.
void TouchControlRouter::OnDisable() { ReleaseAll(TouchEndMode::Cancelled); }

void TouchControlRouter::OnDestroy()
{
    // Touches end first, while the controls are still connected to this router.
    ReleaseAll(TouchEndMode::Cancelled);
    // Each control unregisters itself while its router is set to none; walk a copy.
    const std::vector<scripting::Ref<TouchControl>> registered = controls->Items();
    // A control that has meanwhile moved to another router keeps that connection.
    for (const scripting::Ref<TouchControl>& control : registered)
        if (control && control->GetRouter() == this)
            control->SetRouter(nullptr);
    // Drops the entries that the loop passed over.
    controls->Clear();
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::PointerSlot, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PointerSlot")
{
    using Ruskel2::PointerSlot;
    c.Field("touch", &PointerSlot::touch);
    c.Field("pointerId", &PointerSlot::pointerId);
    c.Field("idleTime", &PointerSlot::idleTime);
    c.Field("pressFrame", &PointerSlot::pressFrame);
}

SCRIPT_REGISTER_CLASS(Ruskel2::RouterPointerEvent, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "RouterPointerEvent")
{
    using Ruskel2::RouterPointerEvent;
    c.Field("position", &RouterPointerEvent::position);
    c.Field("camera", &RouterPointerEvent::camera);
    c.Field("pointerId", &RouterPointerEvent::pointerId);
    c.Field("isMouse", &RouterPointerEvent::isMouse);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControlRouter, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchControlRouter")
{
    using Ruskel2::TouchControlRouter;
    c.Base<Ruskel2::Internal::KitComponent>();
    // The only two fields of the router registered without the not-serialized flag.
    c.Field("autoConnectToRig", &TouchControlRouter::autoConnectToRig);
    c.Field("rig", &TouchControlRouter::rig);
    // Run-time state: made by the constructor and never taken from stored data.
    c.Field("controls", &TouchControlRouter::controls, scripting::kFieldPublic | scripting::kFieldNotSerialized);
    c.Field("slots", &TouchControlRouter::slots, scripting::kFieldPublic | scripting::kFieldNotSerialized);
    c.Field("hitList", &TouchControlRouter::hitList, scripting::kFieldPublic | scripting::kFieldNotSerialized);
    c.Field("fingerRadiusPixels", &TouchControlRouter::fingerRadiusPixels, scripting::kFieldPublic | scripting::kFieldNotSerialized);
    // Registered by name so that the engine's update message reaches the stuck-pointer check.
    c.Method<&TouchControlRouter::Update>("Update");
}
