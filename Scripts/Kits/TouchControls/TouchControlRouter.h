#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"

namespace QuarnEngine
{
class Camera;
}

namespace Ruskel2
{
class InputRig;

// One of the router's pointer slots: its touch record, the UI pointer that holds it, the seconds since
// that pointer's last event and the engine frame of its press. A slot is free while its touch is up.
class PointerSlot : public scripting::ScriptObject
{
public:
    PointerSlot();
    ~PointerSlot() override;

    scripting::Ref<PointerTouch> touch;
    int32_t pointerId = 0;
    float idleTime = 0.0f;
    int32_t pressFrame = 0;
};

// The router's view of one UI pointer event, in screen pixels; the camera is the event's press camera
// (null on screen-space overlay canvases); negative pointer ids are mouse buttons.
class RouterPointerEvent : public scripting::ScriptObject
{
public:
    QuarnEngine::Vector2 position;
    scripting::Ref<QuarnEngine::Camera> camera;
    int32_t pointerId = 0;
    bool isMouse = false;
};

// Turns the UI pointer events that its surface receives into presses, moves and releases of pointer
// touches for the touch controls registered with it: a press goes to the best controls under the
// finger, a moving finger may be handed on to the controls it is swiped onto, and a pointer whose up
// event never came is cancelled once nothing holds the screen any more. Every pointer event also
// wakes the rig's auto-hidden touch controls. Nothing is allocated per event. Main thread only.
class TouchControlRouter : public Internal::KitComponent
{
public:
    using ControlList = TouchControl::ControlList;
    using TouchControlHitList = TouchControl::TouchControlHitList;
    using TouchControlFilter = TouchControl::TouchControlFilter;
    using TouchEndMode = TouchControl::TouchEndMode;
    using SlotList = scripting::List<scripting::Ref<PointerSlot>>;

    static constexpr int32_t kSlotCount = 16;
    static constexpr int32_t kMaxHits = 8;
    // A pressed pointer with no event for longer than this is released, unless something still holds
    // the screen.
    static constexpr float kStuckPointerSeconds = 2.0f;
    // The finger radius without a rig.
    static constexpr float kDefaultFingerRadiusCm = 0.1f;

    TouchControlRouter();
    ~TouchControlRouter() override;

    // Called by the controls as they connect and disconnect; duplicates are not checked.
    void RegisterControl(TouchControl* control);
    void UnregisterControl(TouchControl* control);
    const scripting::Ref<ControlList>& GetControls() const { return controls; }
    int32_t GetActiveTouchCount() const;
    const scripting::Ref<SlotList>& GetSlots() const { return slots; }
    const scripting::Ref<InputRig>& GetRig() const { return rig; }

    // Whether the UI should deliver a pointer at this point to the router's surface.
    bool IsPointerOverControls(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint);
    void OnPointerDown(const RouterPointerEvent& info);
    void OnPointerUp(const RouterPointerEvent& info);
    void OnPointerMove(const RouterPointerEvent& info);
    void ReleaseAll(TouchEndMode endMode);
    // Finger radius in pixels: the rig's radius in centimetres (or the default) at the screen's density.
    float UpdateFingerRadius();
    float GetFingerRadiusPixels() const { return fingerRadiusPixels; }
    // Hit-list filter: a control that would take a fresh press.
    bool CanAcceptFreshTouch(TouchControl* control);

    // The engine's update message: the stuck-pointer watchdog.
    void Update();

    bool autoConnectToRig = true;
    scripting::Ref<InputRig> rig;
    scripting::Ref<ControlList> controls;
    scripting::Ref<SlotList> slots;
    scripting::Ref<TouchControlHitList> hitList;
    float fingerRadiusPixels = 0.0f;

protected:
    void OnInit() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void WakeRig();
    // The slot whose pressed touch belongs to the pointer; null when none.
    PointerSlot* FindActiveSlot(int32_t pointerId) const;
    // True when a mouse button or an engine touch still holds the screen.
    static bool IsScreenHeld();

    // Calls back into the router without holding it.
    scripting::Ref<TouchControlFilter> m_FreshTouchFilter;
};
} // namespace Ruskel2
