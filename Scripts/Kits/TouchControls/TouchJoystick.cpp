/*
 * Feeds the finger's smoothed position into a stick state on each update and writes the result to
 * the rig. The position comes from the base control's world touch, is normalised to the control's
 * shape and goes to the state as analog input; the state's own update then produces the vector and
 * direction that the getters return. Initialisation must give the state its shaping before the
 * first clear.
 */
#include "Scripts/Kits/TouchControls/TouchJoystick.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

using QuarnEngine::Vector2;

namespace Ruskel2
{
// The state is built from config, which works because config is declared before state in the class
// and members are initialised in that order.
TouchJoystick::TouchJoystick()
    : config(new Internal::StickShaping()), pressBinding(new Internal::OnOffBinding()), stickBinding(new Internal::StickStateBinding()),
      state(new Internal::StickState(config))
{
    stickToFinger = false;
}

TouchJoystick::~TouchJoystick() = default;

// The press queries read the touch while the vector queries read the stick state, so a finger
// resting on the centre is pressed with a zero vector.
bool TouchJoystick::IsPressed() const { return worldTouch->IsPressed(); }
bool TouchJoystick::JustPressed() const { return worldTouch->JustPressed(); }
bool TouchJoystick::JustReleased() const { return worldTouch->JustReleased(); }
Vector2 TouchJoystick::GetVector() const { return state->GetVector(); }
Vector2 TouchJoystick::GetRawVector() const { return state->GetRawVector(); }
Internal::DirectionCode TouchJoystick::GetDirection() const { return state->GetCombinedDir(); }

void TouchJoystick::OnControlInit()
{
    FloatingTouchControl::OnControlInit();
    // A stored joystick may carry no shaping: the state then works with the class defaults.
    if (!config)
        config = scripting::MakeRef<Internal::StickShaping>();
    // Needed even though the constructor passed a config: the field may hold a different object by
    // now, and the state would go on using the first one.
    state->SetConfig(config);
    ClearControlState();
}

void TouchJoystick::ClearControlState()
{
    FloatingTouchControl::ClearControlState();
    // Touches are released before the resets, so anything the release records in the three touch
    // states is wiped too.
    ReleaseAllTouches();
    worldTouch->Reset();
    screenTouch->Reset();
    localTouch->Reset();
    state->Reset();
}

void TouchJoystick::OnControlUpdate()
{
    FloatingTouchControl::OnControlUpdate();
    // With the finger up no input is added, but the state is still updated below, so it can leave
    // its last position.
    if (worldTouch->IsPressed())
    {
        const Vector2 p = worldTouch->GetSmoothPosition();
        // The touch position has only x and y; the control's own z places the point at its depth.
        const QuarnEngine::Vector3 world(p.x, p.y, GetWorldPosition().z);
        state->AddAnalogInput(WorldToNormalizedPoint(world, GetGlideOffset()));
    }
    state->Update();
    // A hidden joystick keeps its state current but writes nothing to the rig.
    if (!IsHidden())
        WriteToRig();
}

void TouchJoystick::WriteToRig()
{
    if (!rig)
        return;
    // The press is written only while it lasts; nothing is sent for a finger that is up. The stick
    // below is bound in both cases.
    if (IsPressed())
        pressBinding->Press(true, rig.Get(), false);
    stickBinding->Bind(state.Get(), rig.Get());
}

void TouchJoystick::OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                              const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    // Both bindings are listed under the same parent path, told apart by their labels.
    list.AddBinding(pressBinding.Get(), Texts::kBindingLabelPress, parentPath, undoObject);
    list.AddBinding(stickBinding.Get(), Texts::kBindingLabelStick, parentPath, undoObject);
}

bool TouchJoystick::OnIsBoundToKey(int32_t keyCode, InputRig* rigObject)
{
    // The control counts as bound if either binding uses the key; the axis query follows the same
    // rule.
    return pressBinding->UsesKey(keyCode, rigObject) || stickBinding->UsesKey(keyCode, rigObject);
}

bool TouchJoystick::OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject)
{
    return pressBinding->UsesAxis(axisName, rigObject) || stickBinding->UsesAxis(axisName, rigObject);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchJoystick, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchJoystick")
{
    using Ruskel2::TouchJoystick;
    c.Base<Ruskel2::FloatingTouchControl>();
    // The state is not registered as a field; scripts reach it through GetState.
    c.Field("config", &TouchJoystick::config);
    c.Field("pressBinding", &TouchJoystick::pressBinding);
    c.Field("stickBinding", &TouchJoystick::stickBinding);
    c.Method<&TouchJoystick::IsPressed>("IsPressed");
    c.Method<&TouchJoystick::JustPressed>("JustPressed");
    c.Method<&TouchJoystick::JustReleased>("JustReleased");
    c.Method<&TouchJoystick::GetVector>("GetVector");
    c.Method<&TouchJoystick::GetRawVector>("GetRawVector");
    c.Method<&TouchJoystick::GetDirection>("GetDirection");
    c.Method<&TouchJoystick::GetState>("GetState");
}
