// The on-screen controls: an overlay canvas with the rig and the touch router, the event system that
// delivers pointers to it, a floating joystick hosted by a region over the left half of the screen, and
// a button; and the player's steering machine that reads what they write.
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Game/ClearViewFit.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputAxes.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/TouchButton.h"
#include "Scripts/Kits/TouchControls/TouchButtonSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/TouchJoystick.h"
#include "Scripts/Kits/TouchControls/TouchJoystickSpriteAnimator.h"
#include "Scripts/StateMachine/Actions/Physics2D/Rigidbody2dActions.h"
#include "Scripts/StateMachine/Actions/TouchControls/InputAxisActions.h"
#include "Scripts/StateMachine/Actions/TouchControls/InputButtonActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/UI/CanvasScaler.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/UILibrary.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Tools/DemoLevel/DemoLevelMachine.h"
#include "Tools/SceneWriter/StateMachineWriter.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Layout = DemoLevelLayout;

namespace
{
bool DemoControlsFail(std::string& error, const std::string& what)
{
    error = "the demo level's controls cannot be made: " + what;
    return false;
}

template<class T>
T* DemoControlsInstance(Component* component)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(component);
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// A kit component of the class on the holder, as its instance.
template<class T>
T* DemoControlsAddKit(SceneWriter& scene, GameObject& holder, const char* className)
{
    return DemoControlsInstance<T>(scene.AddScript(holder, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, className));
}

// A child of the parent with a rect transform between the anchors (fractions of the parent's rect),
// offset from them and sized in canvas units (points of the reference screen: the canvas scaler scales them).
RectTransform* DemoControlsRect(SceneWriter& scene, GameObject& parent, const char* name, const float (&anchorMin)[2],
                                const float (&anchorMax)[2], const float (&position)[2], const float (&size)[2])
{
    GameObject& holder = scene.AddGameObject(name, &parent);
    auto* rect = dynamic_cast<RectTransform*>(scene.AddComponent(holder, "RectTransform"));
    if (rect == nullptr)
        return nullptr;
    rect->SetAnchorMin(Vector2f(anchorMin[0], anchorMin[1]));
    rect->SetAnchorMax(Vector2f(anchorMax[0], anchorMax[1]));
    rect->SetAnchoredPosition(Vector2f(position[0], position[1]));
    rect->SetSizeDelta(Vector2f(size[0], size[1]));
    return rect;
}

// The rect transform of the canvas's child of that name; null when there is none.
RectTransform* DemoControlsChildRect(GameObject& canvas, const char* name)
{
    for (Transform* child : SceneWriter::TransformOf(canvas).GetChildren())
        if (child != nullptr && std::string(child->GetGameObject().GetName()) == name)
            return dynamic_cast<RectTransform*>(child);
    return nullptr;
}

QuarnEngine::Color DemoControlsColor(ColorRGBA32 color)
{
    return QuarnEngine::Color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// The animator of the class on a fresh child of the control holding an image between the anchors (the
// size added), driven by that control: the sprite in every state, tinted by the rest colour and, in the pressed state, by the
// pressed colour. Null when a component cannot be added.
template<class T>
T* DemoControlsAnimator(SceneWriter& scene, GameObject& control, const char* imageName, const char* className,
                        const scripting::Ref<Ruskel2::TouchControl>& source, const scripting::Ref<QuarnEngine::Sprite>& sprite,
                        ColorRGBA32 restColor, int32_t pressedState, ColorRGBA32 pressedColor, const float (&anchorMin)[2],
                        const float (&anchorMax)[2], const float (&size)[2])
{
    RectTransform* rect = DemoControlsRect(scene, control, imageName, anchorMin, anchorMax, Layout::kZero, size);
    if (rect == nullptr || scene.AddComponent(rect->GetGameObject(), "CanvasRenderer") == nullptr)
        return nullptr;
    const scripting::ScriptLibrary& ui = QuarnEngine::UI::kUILibrary;
    auto* image = DemoControlsInstance<QuarnEngine::UI::Image>(scene.AddScript(rect->GetGameObject(), ui.assembly, ui.nameSpace, "Image"));
    T* animator = image != nullptr ? DemoControlsAddKit<T>(scene, rect->GetGameObject(), className) : nullptr;
    if (animator == nullptr)
        return nullptr;
    animator->targetImage = scripting::Ref<QuarnEngine::UI::Image>(image);
    animator->sourceControl = source;
    animator->SetAllSprites(sprite);
    animator->SetAllColors(DemoControlsColor(restColor));
    animator->SetStateColor(pressedState, DemoControlsColor(pressedColor));
    return animator;
}
} // namespace

bool DemoLevelAddSteering(SceneWriter& scene, GameObject& player, std::string& error)
{
    using namespace Quarn::StateMachine;
    using namespace Quarn::StateMachine::Actions;
    // Both states read the stick into gx and tilt the world's gravity by it every frame; the float
    // state turns gravity upwards while the first button is held.
    auto steer = [](bool floating) {
        std::vector<scripting::Ref<FsmAction>> actions;
        scripting::Ref<InputGetAxis> axis = scripting::MakeRef<InputGetAxis>();
        axis->RestoreDefaults();
        axis->axisName = FsmString::FromString(Ruskel2::Texts::kAxisHorizontal);
        axis->multiplier = FsmFloat::FromFloat(Layout::kSteerMultiplier);
        axis->storeResult = scripting::MakeRef<FsmFloat>(FsmNameArg(Layout::kSteerVariable));
        axis->everyFrame = true;
        scripting::Ref<Physics2dSetGravity> gravity = scripting::MakeRef<Physics2dSetGravity>();
        gravity->RestoreDefaults();
        gravity->vector = FsmVector2::FromVector2(0.0f, -Layout::kGravity);
        gravity->x = scripting::MakeRef<FsmFloat>(FsmNameArg(Layout::kSteerVariable));
        if (floating)
            gravity->y = FsmFloat::FromFloat(Layout::kGravity);
        gravity->everyFrame = true;
        actions.push_back(axis);
        actions.push_back(gravity);
        if (floating)
        {
            scripting::Ref<InputButtonUpEvent> up = scripting::MakeRef<InputButtonUpEvent>();
            up->RestoreDefaults();
            up->buttonName = FsmString::FromString(Ruskel2::Texts::kAxisFire1);
            up->sendEvent = FsmNamedEvent::GetOrCreate(Layout::kLandEvent);
            actions.push_back(up);
        }
        else
        {
            scripting::Ref<InputButtonDownEvent> down = scripting::MakeRef<InputButtonDownEvent>();
            down->RestoreDefaults();
            down->buttonName = FsmString::FromString(Ruskel2::Texts::kAxisFire1);
            down->sendEvent = FsmNamedEvent::GetOrCreate(Layout::kFloatEvent);
            actions.push_back(down);
        }
        return actions;
    };
    scripting::Ref<FsmInstance> machine =
        DemoLevelMachine(Layout::kSteerMachine, {{Layout::kRollState, steer(false), {{Layout::kFloatEvent, Layout::kFloatState}}},
                                                 {Layout::kFloatState, steer(true), {{Layout::kLandEvent, Layout::kRollState}}}});
    scripting::Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
    (*floats)[0] = scripting::MakeRef<FsmFloat>(FsmNameArg(Layout::kSteerVariable));
    machine->GetVariableSet()->SetFloatArray(floats);
    if (AddStateMachine(scene, player, machine) == nullptr)
        return DemoControlsFail(error, scene.GetError());
    return true;
}

bool DemoLevelAddControls(DataFolderWriter& data, SceneWriter& scene, Quarn::Game::ClearViewFit& framing, std::string& error)
{
    const scripting::ScriptLibrary& ui = QuarnEngine::UI::kUILibrary;
    GameObject& events = scene.AddGameObject(Layout::kEventSystemName);
    if (scene.AddScript(events, ui.assembly, ui.nameSpace, "EventSystem") == nullptr ||
        scene.AddScript(events, ui.assembly, ui.nameSpace, "TouchInputModule") == nullptr)
        return DemoControlsFail(error, scene.GetError());

    // The canvas carries the rig, the raycaster, the router and its invisible surface, in that order.
    GameObject& canvas = scene.AddGameObject(Layout::kCanvasName);
    if (scene.AddComponent(canvas, "RectTransform") == nullptr)
        return DemoControlsFail(error, scene.GetError());
    auto* rig = DemoControlsAddKit<Ruskel2::InputRig>(scene, canvas, "InputRig");
    auto* canvasComponent = dynamic_cast<UI::Canvas*>(scene.AddComponent(canvas, "Canvas"));
    if (rig == nullptr || canvasComponent == nullptr || scene.AddScript(canvas, ui.assembly, ui.nameSpace, "GraphicRaycaster") == nullptr)
        return DemoControlsFail(error, scene.GetError());
    rig->captureAllPointers = false;
    rig->autoHideTouchControlsWhenIdle = false;
    canvasComponent->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
    // Laid out in points of the reference screen, scaled to fit the screen it runs on.
    auto* scaler = DemoControlsInstance<QuarnEngine::UI::CanvasScaler>(scene.AddScript(canvas, ui.assembly, ui.nameSpace, "CanvasScaler"));
    if (scaler == nullptr)
        return DemoControlsFail(error, "the canvas scaler cannot be added: " + scene.GetError());
    scaler->SetScaleMode(QuarnEngine::UI::ScaleMode::ScaleWithScreen);
    scaler->SetReferenceResolution(QuarnEngine::Vector2(Layout::kReferenceSize[0], Layout::kReferenceSize[1]));
    scaler->SetScreenMatchMode(QuarnEngine::UI::ScreenMatchMode::ExpandCanvas);
    if (DemoControlsAddKit<Ruskel2::TouchControlRouter>(scene, canvas, "TouchControlRouter") == nullptr ||
        scene.AddComponent(canvas, "CanvasRenderer") == nullptr ||
        scene.AddScript(canvas, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchRouterSurface") == nullptr)
        return DemoControlsFail(error, scene.GetError());

    // The region over the left half, below the top band, hosts the joystick: a finger landing anywhere
    // in it brings the stick under the finger. The stick comes after it, so that it lies on top of the
    // region. Stretched between its anchors, the region's top edge moves down by the inset.
    const float regionPosition[2] = {0.0f, -0.5f * Layout::kSteerRegionTopInset};
    const float regionSize[2] = {0.0f, -Layout::kSteerRegionTopInset};
    RectTransform* regionRect = DemoControlsRect(scene, canvas, Layout::kSteerRegionName, Layout::kSteerRegionAnchorMin,
                                                 Layout::kSteerRegionAnchorMax, regionPosition, regionSize);
    RectTransform* stickRect = DemoControlsRect(scene, canvas, Layout::kJoystickName, Layout::kJoystickAnchor, Layout::kJoystickAnchor,
                                                Layout::kZero, Layout::kJoystickSize);
    RectTransform* buttonRect = DemoControlsRect(scene, canvas, Layout::kButtonName, Layout::kButtonAnchor, Layout::kButtonAnchor,
                                                 Layout::kButtonPosition, Layout::kButtonSize);
    if (regionRect == nullptr || stickRect == nullptr || buttonRect == nullptr)
        return DemoControlsFail(error, scene.GetError());
    auto* region = DemoControlsAddKit<Ruskel2::FloatingControlRegion>(scene, regionRect->GetGameObject(), "FloatingControlRegion");
    auto* stick = DemoControlsAddKit<Ruskel2::TouchJoystick>(scene, stickRect->GetGameObject(), "TouchJoystick");
    auto* button = DemoControlsAddKit<Ruskel2::TouchButton>(scene, buttonRect->GetGameObject(), "TouchButton");
    if (region == nullptr || stick == nullptr || button == nullptr)
        return DemoControlsFail(error, scene.GetError());

    // The control asks its region to host it when it starts; the region keeps no reference until then.
    stick->region = scripting::Ref<Ruskel2::FloatingControlRegion>(region);
    stick->stickBinding->Enable();
    stick->stickBinding->horizontalAxis->Enable();
    stick->stickBinding->horizontalAxis->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisHorizontal, false);
    stick->stickBinding->verticalAxis->Enable();
    stick->stickBinding->verticalAxis->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisVertical, false);

    button->pressBinding->Enable();
    button->pressBinding->AddAxisTarget()->Set(Ruskel2::Texts::kAxisFire1, true);

    // Gamepads: the manager binds them and any gamepad in a slot steers as the stick does, its first two
    // keys float as the button does. The engine's input settings get the axes the gamepads read.
    if (auto* input = dynamic_cast<InputManager*>(data.GetManager(kInputManagerSlot)))
        Ruskel2::AddGamepadInputAxes(*input);
    if (scene.AddScript(scene.AddGameObject(Layout::kGamepadManagerName), Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "GamepadManager") ==
        nullptr)
        return DemoControlsFail(error, scene.GetError());
    Ruskel2::Internal::GamepadBindingConfig& pads = *rig->anyGamepadBindings;
    pads.enabled = true;
    Ruskel2::Internal::StickStateBinding& padStick = *(*pads.stickBindings)[0];
    padStick.Enable();
    padStick.horizontalAxis->Enable();
    padStick.horizontalAxis->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisHorizontal, false);
    padStick.verticalAxis->Enable();
    padStick.verticalAxis->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisVertical, false);
    for (int32_t key : {0, 1})
    {
        (*pads.digitalBindings)[key]->Enable();
        (*pads.digitalBindings)[key]->AddAxisTarget()->Set(Ruskel2::Texts::kAxisFire1, true);
    }

    // The stick shows only while used: it fades in under the finger and out again after the release.
    stick->fadeOutWhenIdle = true;
    stick->fadeInDuration = Layout::kJoystickFadeIn;
    stick->hideDelay = Layout::kJoystickHideDelay;
    stick->fadeOutDuration = Layout::kJoystickFadeOut;
    auto image = [&](DemoImage which, const char* name) {
        Sprite* sprite = DemoLevelImageSprite(data, which, name, 1.0f, 1.0f, ColorRGBA32{255, 255, 255, 255});
        return scripting::Ref<QuarnEngine::Sprite>(sprite != nullptr ? dynamic_cast<QuarnEngine::Sprite*>(GetOrCreateScriptingWrapper(sprite))
                                                                     : nullptr);
    };
    const scripting::Ref<QuarnEngine::Sprite> ring = image(DemoImage::JoystickRing, "Joystick Ring");
    const scripting::Ref<QuarnEngine::Sprite> knob = image(DemoImage::JoystickKnob, "Joystick Knob");
    const scripting::Ref<QuarnEngine::Sprite> buttonUp = image(DemoImage::ButtonUp, "Float Button Up");
    const scripting::Ref<QuarnEngine::Sprite> buttonDown = image(DemoImage::ButtonDown, "Float Button Down");
    if (!ring || !knob || !buttonUp || !buttonDown)
        return DemoControlsFail(error, "the Texture2D or Sprite class is not registered");
    using JoystickAnimator = Ruskel2::TouchJoystickSpriteAnimator;
    using ButtonAnimator = Ruskel2::TouchButtonSpriteAnimator;
    static constexpr float kFill[2] = {1.0f, 1.0f};
    static constexpr float kCentre[2] = {0.5f, 0.5f};
    const int32_t stickPressed = static_cast<int32_t>(JoystickAnimator::JoystickAnimatorState::Pressed);
    // The ring fills the stick; the knob, half its size, rides on the stick's vector.
    if (DemoControlsAnimator<JoystickAnimator>(scene, stickRect->GetGameObject(), Layout::kJoystickImageName, "TouchJoystickSpriteAnimator",
                                               scripting::Ref<Ruskel2::TouchControl>(stick), ring, Layout::kJoystickColor, stickPressed,
                                               Layout::kJoystickPressedColor, Layout::kZero, kFill, Layout::kZero) == nullptr)
        return DemoControlsFail(error, scene.GetError());
    JoystickAnimator* knobAnimator = DemoControlsAnimator<JoystickAnimator>(
        scene, stickRect->GetGameObject(), Layout::kKnobImageName, "TouchJoystickSpriteAnimator", scripting::Ref<Ruskel2::TouchControl>(stick),
        knob, Layout::kJoystickColor, stickPressed, Layout::kJoystickPressedColor, kCentre, kCentre, Layout::kKnobSize);
    if (knobAnimator == nullptr)
        return DemoControlsFail(error, scene.GetError());
    knobAnimator->moveWithStick = true;
    // The button: its picture at rest, and the filled one while pressed.
    const int32_t buttonPressed = static_cast<int32_t>(ButtonAnimator::ButtonAnimatorState::Pressed);
    ButtonAnimator* buttonAnimator = DemoControlsAnimator<ButtonAnimator>(
        scene, buttonRect->GetGameObject(), Layout::kButtonImageName, "TouchButtonSpriteAnimator", scripting::Ref<Ruskel2::TouchControl>(button),
        buttonUp, Layout::kButtonColor, buttonPressed, Layout::kButtonPressedColor, Layout::kZero, kFill, Layout::kZero);
    if (buttonAnimator == nullptr)
        return DemoControlsFail(error, scene.GetError());
    buttonAnimator->SetStateSprite(buttonPressed, buttonDown);
    if (!DemoLevelAddScore(scene, canvas, error) || !DemoLevelAddEnergyBar(data, scene, canvas, error))
        return false;

    // The camera frames the level clear of what stays drawn over it. The joystick is left out: it
    // shows only under the finger, and its region is invisible.
    const struct
    {
        const char* name;
        RectTransform* rect;
    } covers[] = {{Layout::kButtonName, buttonRect},
                  {Layout::kEnergyBarName, DemoControlsChildRect(canvas, Layout::kEnergyBarName)},
                  {Layout::kScoreName, DemoControlsChildRect(canvas, Layout::kScoreName)}};
    framing.clearOf = Quarn::Game::ClearViewRectArray::New(static_cast<int32_t>(std::size(covers)));
    for (size_t i = 0; i < std::size(covers); ++i)
    {
        auto* wrapper = covers[i].rect != nullptr ? dynamic_cast<QuarnEngine::RectTransform*>(GetOrCreateScriptingWrapper(covers[i].rect)) : nullptr;
        if (wrapper == nullptr)
            return DemoControlsFail(error, std::string("the camera's framing finds no rectangle of the ") + covers[i].name);
        (*framing.clearOf)[static_cast<int32_t>(i)] = scripting::Ref<QuarnEngine::RectTransform>(wrapper);
    }
    return true;
}
