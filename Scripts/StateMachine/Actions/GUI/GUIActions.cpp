/*
 * Draws immediate-mode GUI controls and changes the GUI state they are drawn with, as actions of a
 * state machine. Control actions chain up through their base DrawGui, which works out the
 * rectangle and, for boxes, labels and buttons, the content, before the derived class draws with
 * both. State actions set the matrix, colours, depth or skin for whatever is drawn after them, so
 * their place among the other actions matters. When applied globally they also copy the result
 * into PlovanGUI's class-wide settings. RestoreDefaults fills in the values of a fresh action,
 * while the fallbacks used during drawing stand in for fields left without a value, and the two
 * can differ.
 */
#include "Scripts/StateMachine/Actions/GUI/GUIActions.h"

#include <string>

#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/GUILayout/GUILayoutActions.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/PlovanGUI.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
namespace qe = QuarnEngine;

// The names under which the skin holds the controls' default styles.
constexpr const char* kGUIButtonStyle = "button";
constexpr const char* kGUIHorizontalSliderStyle = "horizontalSlider";
constexpr const char* kGUIHorizontalThumbStyle = "horizontalSliderThumb";
constexpr const char* kGUIVerticalSliderStyle = "verticalSlider";
constexpr const char* kGUIVerticalThumbStyle = "verticalSliderThumb";

// Takes the raw variable so that callers can pass an unset field: a null variable gives a null
// texture.
scripting::Ref<qe::Texture> GUITextureOf(const FsmTextureObject* texture)
{
    return texture != nullptr ? scripting::RefCast<qe::Texture>(texture->ReadValue()) : nullptr;
}

// A slider's style: the one named, or the default name for an empty one.
scripting::Ref<qe::GUIStyle> GUISliderStyle(const scripting::Ref<FsmString>& name, const char* fallback)
{
    const std::string given = TextOf(name);
    return qe::GUIStyle::FromName(given.empty() ? std::string(fallback) : given);
}

// Turns a pivot into pixels. Normalized (0.5, 0.5) on an 800 by 600 screen gives (400, 300);
// without normalized the numbers pass through as pixels. The screen size is read on each call, so
// the pivot follows a resize.
qe::Vector2 GUIPivot(float x, float y, bool normalized)
{
    if (normalized)
        return qe::Vector2(x * static_cast<float>(qe::Screen::get_width()), y * static_cast<float>(qe::Screen::get_height()));
    return qe::Vector2(x, y);
}

// The matrix step of the rotate and scale actions.
template<class Change>
void GUIMatrixStep(bool& applied, bool applyGlobally, Change&& change)
{
    // The flag is set only by a global change, so a local one passes this test in every pass. A
    // global one is held back until the action's Tick clears the flag, which keeps several GUI
    // passes within one frame from stacking the same rotation or scale.
    if (applied)
        return;
    change();
    if (applyGlobally)
    {
        // The matrix is read back after the change, so what is stored is the full matrix now in
        // force, including transforms made earlier in the pass, and not just this action's own
        // step.
        PlovanGUI::SetGUIMatrix(qe::GUIClip::GetMatrix());
        applied = true;
    }
}

// The defaults cover the whole screen: origin 0, 0 and size 1 by 1 in normalized units. Derived
// actions that want another size must overwrite it after this has run.
void GUIRestoreRect(GUIBaseAction& action)
{
    action.screenRect = nullptr;
    action.left = FsmFloat::FromFloat(0.0f);
    action.top = FsmFloat::FromFloat(0.0f);
    action.width = FsmFloat::FromFloat(1.0f);
    action.height = FsmFloat::FromFloat(1.0f);
    action.normalized = FsmBool::FromBool(true);
}
} // namespace

void GUIFillScreen(qe::Color color)
{
    // The GUI colour tints images, so it carries the fill colour for this one draw. Without
    // putting the old one back, every later control would be tinted too.
    const qe::Color remembered = qe::GUI::get_color();
    qe::GUI::set_color(color);
    qe::GUI::DrawImage(qe::Rect(0.0f, 0.0f, static_cast<float>(qe::Screen::get_width()), static_cast<float>(qe::Screen::get_height())),
                       scripting::RefCast<qe::Texture>(FsmActionUtil::SolidTexture()));
    qe::GUI::set_color(remembered);
}

GUIBaseAction::~GUIBaseAction() = default;

void GUIBaseAction::RestoreDefaults()
{
    GUIRestoreRect(*this);
}

void GUIBaseAction::DrawGui()
{
    // Derived actions read rect right after calling this, so the call has to come first in their
    // DrawGui; otherwise they would draw with the rectangle of the pass before.
    rect = GUIWorkOutRect(screenRect.Get(), left.Get(), top.Get(), width.Get(), height.Get(), normalized.Get());
}

// Defined here because GUIContent is a complete type in this file, while the header only declares
// its name.
GUIContentBaseAction::~GUIContentBaseAction() = default;

void GUIContentBaseAction::RestoreDefaults()
{
    GUIBaseAction::RestoreDefaults();
    image = nullptr;
    text = FsmString::FromString("");
    tooltip = FsmString::FromString("");
    style = FsmString::FromString("");
}

void GUIContentBaseAction::DrawGui()
{
    GUIBaseAction::DrawGui();
    // A fresh content per pass lets changes to the bound text, image and tooltip variables show at
    // once, at the price of one allocation per control and pass.
    content = scripting::MakeRef<qe::GUIContent>(TextOf(text), GUITextureOf(image.Get()), TextOf(tooltip));
}

void GUIBox::DrawGui()
{
    GUIContentBaseAction::DrawGui();
    // An empty name takes the overload without a style instead of looking up a style with an empty
    // name.
    if (TextOf(style).empty())
        qe::GUI::Box(rect, content);
    else
        qe::GUI::Box(rect, content, qe::GUIStyle::FromName(TextOf(style)));
}

void GUILabel::DrawGui()
{
    GUIContentBaseAction::DrawGui();
    if (TextOf(style).empty())
        qe::GUI::Label(rect, content);
    else
        qe::GUI::Label(rect, content, qe::GUIStyle::FromName(TextOf(style)));
}

void GUIButton::RestoreDefaults()
{
    GUIContentBaseAction::RestoreDefaults();
    sendEvent = nullptr;
    storeButtonState = nullptr;
    // Must follow the base call, which sets the style to an empty string. DrawGui looks the name
    // up as it stands, with no fallback to this default.
    style = FsmString::FromString(kGUIButtonStyle);
}

void GUIButton::DrawGui()
{
    GUIContentBaseAction::DrawGui();
    const bool pressed = qe::GUI::Button(rect, content, qe::GUIStyle::FromName(TextOf(style)));
    // The event is raised before the state is stored, so whatever runs directly inside the raise
    // still finds the value of the previous pass in storeButtonState.
    if (pressed)
        RaiseInMachine(*this, sendEvent.Get());
    if (storeButtonState)
        storeButtonState->WriteValue(pressed);
}

void GUIHorizontalSlider::RestoreDefaults()
{
    GUIBaseAction::RestoreDefaults();
    floatVariable = nullptr;
    leftValue = FsmFloat::FromFloat(0.0f);
    rightValue = FsmFloat::FromFloat(100.0f);
    sliderStyle = FsmString::FromString(kGUIHorizontalSliderStyle);
    thumbStyle = FsmString::FromString(kGUIHorizontalThumbStyle);
}

void GUIHorizontalSlider::DrawGui()
{
    GUIBaseAction::DrawGui();
    // The rectangle is already updated at this point, so GetRect stays current even when no slider
    // is drawn.
    if (!floatVariable)
        return;
    // The variable is both input and output: its value places the thumb, and the value handed back
    // replaces it in the same pass. An end without a value counts as 0, not as the 100 that
    // RestoreDefaults gives the right end.
    floatVariable->WriteValue(qe::GUI::HorizontalSlider(rect, floatVariable->ReadValue(), ValueOr(leftValue, 0.0f), ValueOr(rightValue, 0.0f),
                                                        GUISliderStyle(sliderStyle, kGUIHorizontalSliderStyle),
                                                        GUISliderStyle(thumbStyle, kGUIHorizontalThumbStyle)));
}

void GUIVerticalSlider::RestoreDefaults()
{
    GUIBaseAction::RestoreDefaults();
    // Replaces the full width set by the base call just above, so the order matters. On a screen
    // 1000 pixels wide the strip is 100 pixels.
    width = FsmFloat::FromFloat(0.1f);
    floatVariable = nullptr;
    // The larger number is at the top, so dragging the thumb upwards raises the value.
    topValue = FsmFloat::FromFloat(100.0f);
    bottomValue = FsmFloat::FromFloat(0.0f);
    sliderStyle = FsmString::FromString(kGUIVerticalSliderStyle);
    thumbStyle = FsmString::FromString(kGUIVerticalThumbStyle);
}

void GUIVerticalSlider::DrawGui()
{
    GUIBaseAction::DrawGui();
    if (!floatVariable)
        return;
    floatVariable->WriteValue(qe::GUI::VerticalSlider(rect, floatVariable->ReadValue(), ValueOr(topValue, 0.0f), ValueOr(bottomValue, 0.0f),
                                                      GUISliderStyle(sliderStyle, kGUIVerticalSliderStyle),
                                                      GUISliderStyle(thumbStyle, kGUIVerticalThumbStyle)));
}

void FillScreenWithColor::RestoreDefaults()
{
    color = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void FillScreenWithColor::DrawGui()
{
    GUIFillScreen(ValueOr(color, qe::Color(1.0f, 1.0f, 1.0f, 1.0f)));
}

// This action does not derive from GUIBaseAction, so it sets the same full-screen rectangle
// itself; a change to the shared rectangle defaults does not reach it.
void DrawGUITexture::RestoreDefaults()
{
    texture = nullptr;
    screenRect = nullptr;
    left = FsmFloat::FromFloat(0.0f);
    top = FsmFloat::FromFloat(0.0f);
    width = FsmFloat::FromFloat(1.0f);
    height = FsmFloat::FromFloat(1.0f);
    scaleMode = qe::ScaleMode::StretchToFill;
    alphaBlend = FsmBool::FromBool(true);
    imageAspect = FsmFloat::FromFloat(0.0f);
    normalized = FsmBool::FromBool(true);
}

void DrawGUITexture::DrawGui()
{
    const scripting::Ref<qe::Texture> image = GUITextureOf(texture.Get());
    // Covers a destroyed texture as well as an unset one. The return comes before the rectangle is
    // worked out, so rect keeps its last value in such a pass.
    if (!IsLiveObject(scripting::Ref<qe::Object>(image.Get())))
        return;
    rect = GUIWorkOutRect(screenRect.Get(), left.Get(), top.Get(), width.Get(), height.Get(), normalized.Get());
    qe::GUI::DrawImage(rect, image, static_cast<int32_t>(scaleMode), ValueOr(alphaBlend, true), ValueOr(imageAspect, 0.0f));
}

void EnablePlovanGUI::RestoreDefaults()
{
    enableGUI = FsmBool::FromBool(true);
}

void EnablePlovanGUI::Enter()
{
    // The switch acts on the shared component, so it outlasts this state: nothing here turns it
    // back when the state is left.
    PlovanGUI::Instance()->set_enabled(ValueOr(enableGUI, true));
    MarkFinished();
}

void GetTooltip::RestoreDefaults()
{
    storeTooltip = nullptr;
}

void GetTooltip::DrawGui()
{
    // Stored again in every pass, so the variable follows the tooltip the GUI reports at this
    // action's turn in the drawing order.
    Store(storeTooltip, qe::GUI::get_tooltip());
}

void ResetGUIMatrix::DrawGui()
{
    // Both are needed: the first affects controls drawn later in this pass, the second replaces a
    // matrix that a globally applied rotation or scale has stored.
    qe::GUIClip::SetMatrix(qe::Matrix4x4::get_identity());
    PlovanGUI::SetGUIMatrix(qe::Matrix4x4::get_identity());
}

void RotateGUI::RestoreDefaults()
{
    angle = FsmFloat::FromFloat(0.0f);
    pivotX = FsmFloat::FromFloat(0.5f);
    pivotY = FsmFloat::FromFloat(0.5f);
    normalized = true;
    applyGlobally = false;
}

void RotateGUI::DrawGui()
{
    GUIMatrixStep(applied, applyGlobally, [&] {
        // A pivot coordinate without a value falls back to 0, the left or top edge, and not to the
        // centre that RestoreDefaults sets.
        qe::GUIUtility::RotateAroundPoint(ValueOr(angle, 0.0f), GUIPivot(ValueOr(pivotX, 0.0f), ValueOr(pivotY, 0.0f), normalized));
    });
}

void RotateGUI::Tick()
{
    // Opens the way for the next global change; without it the rotation would be made once and
    // then never again. A local rotation never sets the flag and is unaffected.
    applied = false;
}

void ScaleGUI::RestoreDefaults()
{
    scaleX = FsmFloat::FromFloat(1.0f);
    scaleY = FsmFloat::FromFloat(1.0f);
    pivotX = FsmFloat::FromFloat(0.5f);
    pivotY = FsmFloat::FromFloat(0.5f);
    normalized = true;
    applyGlobally = false;
}

void ScaleGUI::DrawGui()
{
    GUIMatrixStep(applied, applyGlobally, [&] {
        float x = ValueOr(scaleX, 1.0f);
        float y = ValueOr(scaleY, 1.0f);
        // A zero factor would make the matrix singular.
        if (x == 0.0f)
            x = 0.0001f;
        // Each axis is tested by itself: factors 0 and 2 become 0.0001 and 2. Only an exact zero
        // is replaced, so a negative factor goes through and mirrors the GUI.
        if (y == 0.0f)
            y = 0.0001f;
        qe::GUIUtility::ScaleAroundPoint(qe::Vector2(x, y), GUIPivot(ValueOr(pivotX, 0.0f), ValueOr(pivotY, 0.0f), normalized));
    });
}

void ScaleGUI::Tick()
{
    // Same role as in RotateGUI: a global scale is allowed again in the first pass after each
    // tick.
    applied = false;
}

void SetGUIAlpha::RestoreDefaults()
{
    alpha = FsmFloat::FromFloat(1.0f);
    applyGlobally = nullptr;
}

void SetGUIAlpha::DrawGui()
{
    // Example: with the current colour (1, 0.5, 0, 1) and alpha 0.25, the GUI colour becomes (1,
    // 0.5, 0, 0.25). Applied globally, the whole colour is stored, so the red, green and blue in
    // force now become class-wide as well.
    const qe::Color current = qe::GUI::get_color();
    qe::GUI::set_color(qe::Color(current.r, current.g, current.b, ValueOr(alpha, 1.0f)));
    if (ValueOr(applyGlobally, false))
        PlovanGUI::SetGUIColor(qe::GUI::get_color());
}

void SetGUIBackgroundColor::RestoreDefaults()
{
    backgroundColor = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    applyGlobally = nullptr;
}

void SetGUIBackgroundColor::DrawGui()
{
    qe::GUI::set_backgroundColor(ValueOr(backgroundColor, qe::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    // Background, content and overall colour are kept in separate class-wide settings, so setting
    // one globally leaves the other two alone.
    if (ValueOr(applyGlobally, false))
        PlovanGUI::SetGUIBackgroundColor(qe::GUI::get_backgroundColor());
}

void SetGUIColor::RestoreDefaults()
{
    color = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    applyGlobally = nullptr;
}

void SetGUIColor::DrawGui()
{
    // Replaces alpha along with the tint, so a SetGUIAlpha placed earlier in the pass loses its
    // effect. Both actions also write the same class-wide colour, where the later write wins.
    qe::GUI::set_color(ValueOr(color, qe::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    if (ValueOr(applyGlobally, false))
        PlovanGUI::SetGUIColor(qe::GUI::get_color());
}

void SetGUITextColor::RestoreDefaults()
{
    contentColor = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    applyGlobally = nullptr;
}

void SetGUITextColor::DrawGui()
{
    qe::GUI::set_contentColor(ValueOr(contentColor, qe::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    if (ValueOr(applyGlobally, false))
        PlovanGUI::SetGUIContentColor(qe::GUI::get_contentColor());
}

void SetGUIDepth::RestoreDefaults()
{
    depth = FsmInteger::FromInt(0);
}

// The GUI actions' description names the machine's draws-own-GUI flag SetDrawsOwnGUI; the machine
// runtime, which owns the flag, names it its GUI need (RequestGui): the overlay's pass skips such a
// machine and its component draws its GUI in a pass of its own.
void SetGUIDepth::AfterLoad()
{
    // Asked for at load and not on entering, so it does not wait for this action's state to become
    // active, and nothing in this class withdraws it.
    if (FsmInstance* machine = GetInstance())
        machine->RequestGui(true);
}

void SetGUIDepth::DrawGui()
{
    qe::GUI::set_depth(ValueOr(depth, 0));
}

void SetGUISkin::RestoreDefaults()
{
    skin = nullptr;
    // Unlike the colour actions, whose applyGlobally starts out null and so counts as false, a new
    // skin action works globally.
    applyGlobally = FsmBool::FromBool(true);
}

void SetGUISkin::DrawGui()
{
    // A null or destroyed skin leaves the skin of the current pass as it is. The global branch
    // below has no such test, so there a null skin is passed on and replaces the class-wide one.
    if (IsLiveObject(scripting::Ref<qe::Object>(skin.Get())))
        qe::GUI::SetActiveSkin(skin);
    if (ValueOr(applyGlobally, false))
    {
        PlovanGUI::SetGUISkin(skin);
        MarkFinished();
    }
}

void ControlMouseCursor::RestoreDefaults()
{
    cursorTexture = nullptr;
    hideCursor = FsmBool::FromBool(false);
    lockCursor = FsmBool::FromBool(false);
}

// All three values are class-wide and stay in force after the state ends, until something sets
// them again. A variable without a value means unlocked and visible, and an unset texture is
// passed on as null.
void ControlMouseCursor::Enter()
{
    PlovanGUI::SetCursorLocked(ValueOr(lockCursor, false));
    PlovanGUI::SetCursorHidden(ValueOr(hideCursor, false));
    PlovanGUI::SetCursorTexture(GUITextureOf(cursorTexture.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Fixes the GUI category for the registrations below. FIELDS must be the same list macro the class
// gives to SCRIPT_DECLARE_FIELDS, and Base its direct parent class, as with GUIBox, which lists no
// fields of its own and names the content base.
#define GUI_ACTION(Type, FIELDS, Base, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Base, FsmActionCategory::GUI, tooltip)
// Written out in full because the registrations stand outside the namespace.
#define GUI_BASE Quarn::StateMachine::Actions::GUIBaseAction
#define GUI_CONTENT_BASE Quarn::StateMachine::Actions::GUIContentBaseAction
GUI_ACTION(GUIBaseAction, GUI_BASE_ACTION_FIELDS, FsmAction, "GUI base action - don't use!")
GUI_ACTION(GUIContentBaseAction, GUI_CONTENT_BASE_ACTION_FIELDS, GUI_BASE, "GUI base action - don't use!")
GUI_ACTION(FillScreenWithColor, FILL_SCREEN_WITH_COLOR_FIELDS, FsmAction,
           "Fills the screen with a Color. NOTE: Uses OnGUI so you need a PlovanGUI component in the scene.")
GUI_ACTION(DrawGUITexture, DRAW_GUI_TEXTURE_FIELDS, FsmAction,
           "Draws a GUI Texture. NOTE: Uses OnGUI so you need a PlovanGUI component in the scene.")
GUI_ACTION(EnablePlovanGUI, ENABLE_PLOVAN_GUI_FIELDS, FsmAction,
           "Enables/Disables the PlovanGUI component in the scene. Note, you need a PlovanGUI component in the scene to see OnGUI "
           "actions. However, OnGUI can be very expensive on mobile devices. This action lets you turn OnGUI on/off (e.g., turn it "
           "on for a menu, and off during gameplay).")
GUI_ACTION(GUIBox, GUI_NO_FIELDS, GUI_CONTENT_BASE, "GUI Box.")
GUI_ACTION(GUIButton, GUI_BUTTON_FIELDS, GUI_CONTENT_BASE,
           "GUI button. Sends an Event when pressed. Optionally store the button state in a Bool Variable.")
GUI_ACTION(GUILabel, GUI_NO_FIELDS, GUI_CONTENT_BASE, "GUI Label.")
GUI_ACTION(GUIHorizontalSlider, GUI_HORIZONTAL_SLIDER_FIELDS, GUI_BASE, "GUI Horizontal Slider connected to a Float Variable.")
GUI_ACTION(GUIVerticalSlider, GUI_VERTICAL_SLIDER_FIELDS, GUI_BASE, "GUI Vertical Slider connected to a Float Variable.")
GUI_ACTION(GetTooltip, GET_TOOLTIP_FIELDS, FsmAction,
           "Gets the Tooltip of the control the mouse is currently over and store it in a String Variable.")
GUI_ACTION(ResetGUIMatrix, GUI_NO_FIELDS, FsmAction, "Resets the GUI matrix. Useful if you've rotated or scaled the GUI and now want to reset it.")
GUI_ACTION(RotateGUI, ROTATE_GUI_FIELDS, FsmAction,
           "Rotates the GUI around a pivot point. By default only effects GUI rendered by this FSM, check Apply Globally to effect all "
           "GUI controls.")
GUI_ACTION(ScaleGUI, SCALE_GUI_FIELDS, FsmAction,
           "Scales the GUI around a pivot point. By default only effects GUI rendered by this FSM, check Apply Globally to effect all "
           "GUI controls.")
GUI_ACTION(SetGUIAlpha, SET_GUI_ALPHA_FIELDS, FsmAction,
           "Sets the global Alpha for the GUI. Useful for fading GUI up/down. By default only effects GUI rendered by this FSM, check "
           "Apply Globally to effect all GUI controls.")
GUI_ACTION(SetGUIBackgroundColor, SET_GUI_BACKGROUND_COLOR_FIELDS, FsmAction,
           "Sets the Tinting Color for all background elements rendered by the GUI. By default only effects GUI rendered by this FSM, "
           "check Apply Globally to effect all GUI controls.")
GUI_ACTION(SetGUIColor, SET_GUI_COLOR_FIELDS, FsmAction,
           "Sets the Tinting Color for the GUI. By default only effects GUI rendered by this FSM, check Apply Globally to effect all GUI "
           "controls.")
GUI_ACTION(SetGUITextColor, SET_GUI_TEXT_COLOR_FIELDS, FsmAction,
           "Sets the Tinting Color for all text rendered by the GUI. By default only effects GUI rendered by this FSM, check Apply "
           "Globally to effect all GUI controls.")
GUI_ACTION(SetGUIDepth, SET_GUI_DEPTH_FIELDS, FsmAction, "Sets the sorting depth of subsequent GUI elements.")
GUI_ACTION(SetGUISkin, SET_GUI_SKIN_FIELDS, FsmAction, "Sets the GUISkin used by GUI elements.")
GUI_ACTION(ControlMouseCursor, CONTROL_MOUSE_CURSOR_FIELDS, FsmAction, "Controls the appearance of Mouse Cursor.")
#undef GUI_CONTENT_BASE
#undef GUI_BASE
#undef GUI_ACTION
