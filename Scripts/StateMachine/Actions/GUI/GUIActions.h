#pragma once
#include <cstdint>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace QuarnEngine
{
class GUIContent;
} // namespace QuarnEngine

// The immediate-mode GUI actions: controls at screen rectangles, full-screen fills, and the GUI state
// later controls are drawn with. They draw in DrawGui, in every GUI pass of their machine while their
// state is active, and never finish by themselves (but for the overlay switch, the cursor settings and
// a skin applied globally). The class-wide settings they write live in PlovanGUI.
namespace Quarn::StateMachine::Actions
{
// Fills the screen with the colour through the shared white texture; the GUI colour is put back after.
void GUIFillScreen(QuarnEngine::Color color);

#define GUI_BASE_ACTION_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmRect>, screenRect, , FSM_RESULT)   \
    FIELD(public, scripting::Ref<FsmFloat>, left, )                    \
    FIELD(public, scripting::Ref<FsmFloat>, top, )                     \
    FIELD(public, scripting::Ref<FsmFloat>, width, )                   \
    FIELD(public, scripting::Ref<FsmFloat>, height, )                  \
    FIELD(public, scripting::Ref<FsmBool>, normalized, )

// The screen rectangle of a control, worked out again in every pass (so bound variables move it at
// once): the rectangle (zero when none), the overrides that are not none, scaled by the screen size
// when normalized.
class GUIBaseAction : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GUIBaseAction, GUI_BASE_ACTION_FIELDS);
    GUIBaseAction() = default;
    ~GUIBaseAction() override;
    void RestoreDefaults() override;
    void DrawGui() override;
    const QuarnEngine::Rect& GetRect() const { return rect; }

protected:
    QuarnEngine::Rect rect;
};

#define GUI_CONTENT_BASE_ACTION_FIELDS(FIELD)                    \
    FIELD(public, scripting::Ref<FsmTextureObject>, image, )     \
    FIELD(public, scripting::Ref<FsmString>, text, )             \
    FIELD(public, scripting::Ref<FsmString>, tooltip, )          \
    FIELD(public, scripting::Ref<FsmString>, style, )

// The rectangle and a new content from text, image and tooltip in every pass.
class GUIContentBaseAction : public GUIBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUIContentBaseAction, GUI_CONTENT_BASE_ACTION_FIELDS);
    GUIContentBaseAction() = default;
    ~GUIContentBaseAction() override;
    void RestoreDefaults() override;
    void DrawGui() override;

protected:
    scripting::Ref<QuarnEngine::GUIContent> content;
};

#define GUI_NO_FIELDS(FIELD)

// A box and a label: an empty style name draws with the control's default style.
class GUIBox : public GUIContentBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUIBox, GUI_NO_FIELDS);
    void DrawGui() override;
};

class GUILabel : public GUIContentBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILabel, GUI_NO_FIELDS);
    void DrawGui() override;
};

#define GUI_BUTTON_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )      \
    FIELD(public, scripting::Ref<FsmBool>, storeButtonState, , FSM_RESULT)

// Looks its style up by name, also when empty; raises sendEvent on a press and writes the pressed
// state in every pass (false without a press).
class GUIButton : public GUIContentBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUIButton, GUI_BUTTON_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_HORIZONTAL_SLIDER_FIELDS(FIELD)                                        \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, leftValue, , FSM_REQUIRED)             \
    FIELD(public, scripting::Ref<FsmFloat>, rightValue, , FSM_REQUIRED)            \
    FIELD(public, scripting::Ref<FsmString>, sliderStyle, )                        \
    FIELD(public, scripting::Ref<FsmString>, thumbStyle, )

// The sliders write their value in every pass; without a variable they draw nothing.
class GUIHorizontalSlider : public GUIBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUIHorizontalSlider, GUI_HORIZONTAL_SLIDER_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_VERTICAL_SLIDER_FIELDS(FIELD)                                          \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, topValue, , FSM_REQUIRED)              \
    FIELD(public, scripting::Ref<FsmFloat>, bottomValue, , FSM_REQUIRED)           \
    FIELD(public, scripting::Ref<FsmString>, sliderStyle, )                        \
    FIELD(public, scripting::Ref<FsmString>, thumbStyle, )

// By default a strip a tenth of the screen wide.
class GUIVerticalSlider : public GUIBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUIVerticalSlider, GUI_VERTICAL_SLIDER_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define FILL_SCREEN_WITH_COLOR_FIELDS(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmColor>, color, ,                                                                     \
          FSM_REQUIRED FSM_TIP("Color. NOTE: Uses OnGUI so you need a PlovanGUI component in the scene."))

class FillScreenWithColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FillScreenWithColor, FILL_SCREEN_WITH_COLOR_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define DRAW_GUI_TEXTURE_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmTextureObject>, texture, , FSM_REQUIRED FSM_TIP("Texture to draw."))                         \
    FIELD(public, scripting::Ref<FsmRect>, screenRect, ,                                                                         \
          FSM_TITLE("Position") FSM_TIP("Rectangle on the screen to draw the texture within. Alternatively, set or override "     \
                                        "individual properties below."))                                                         \
    FIELD(public, scripting::Ref<FsmFloat>, left, , FSM_TIP("Left screen coordinate."))                                          \
    FIELD(public, scripting::Ref<FsmFloat>, top, , FSM_TIP("Top screen coordinate."))                                            \
    FIELD(public, scripting::Ref<FsmFloat>, width, , FSM_TIP("Width of texture on screen."))                                     \
    FIELD(public, scripting::Ref<FsmFloat>, height, , FSM_TIP("Height of texture on screen."))                                   \
    FIELD(public, QuarnEngine::ScaleMode, scaleMode, QuarnEngine::ScaleMode::StretchToFill,                                      \
          FSM_TIP("How to scale the image when the aspect ratio of it doesn't fit the aspect ratio to be drawn within."))        \
    FIELD(public, scripting::Ref<FsmBool>, alphaBlend, ,                                                                         \
          FSM_TIP("Whether to alpha blend the image on to the display (the default). If false, the picture is drawn on to the "  \
                  "display."))                                                                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, imageAspect, ,                                                                       \
          FSM_TIP("Aspect ratio to use for the source image. If 0 (the default), the aspect ratio from the image is used. Pass "  \
                  "in w/h for the desired aspect ratio. This allows the aspect ratio of the source image to be adjusted without " \
                  "changing the pixel width and height."))                                                                       \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , FSM_TIP("Use normalized screen coordinates (0-1)"))

// Draws nothing in a pass in which the texture is none.
class DrawGUITexture : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DrawGUITexture, DRAW_GUI_TEXTURE_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;

private:
    QuarnEngine::Rect rect;
};

#define ENABLE_PLOVAN_GUI_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmBool>, enableGUI, , FSM_TIP("Set to True to enable, False to disable."))

// Switches the overlay (made when the scene has none) on or off on entering, and finishes.
class EnablePlovanGUI : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(EnablePlovanGUI, ENABLE_PLOVAN_GUI_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

#define GET_TOOLTIP_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmString>, storeTooltip, , FSM_RESULT)

class GetTooltip : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTooltip, GET_TOOLTIP_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

// Sets the GUI matrix and the class-wide one to the identity.
class ResetGUIMatrix : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ResetGUIMatrix, GUI_NO_FIELDS);
    void DrawGui() override;
};

#define ROTATE_GUI_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmFloat>, angle, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<FsmFloat>, pivotX, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, pivotY, , FSM_REQUIRED) \
    FIELD(public, bool, normalized, true)                         \
    FIELD(public, bool, applyGlobally, false)

// Rotates or scales the GUI around a pivot (in screen fractions when normalized). Applied globally,
// the change is made once per frame (in the first pass after a tick) and kept as the class-wide matrix;
// otherwise in every pass, for the controls drawn after it.
class RotateGUI : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RotateGUI, ROTATE_GUI_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
    void Tick() override;

private:
    bool applied = false;
};

#define SCALE_GUI_FIELDS(FIELD)                                    \
    FIELD(public, scripting::Ref<FsmFloat>, scaleX, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, scaleY, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, pivotX, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmFloat>, pivotY, , FSM_REQUIRED) \
    FIELD(public, bool, normalized, true, FSM_TIP("Pivot point uses normalized coordinates. E.g. 0.5 is the center of the screen.")) \
    FIELD(public, bool, applyGlobally, false)

// A factor of 0 scales by 0.0001 instead.
class ScaleGUI : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ScaleGUI, SCALE_GUI_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
    void Tick() override;

private:
    bool applied = false;
};

#define SET_GUI_ALPHA_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmFloat>, alpha, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmBool>, applyGlobally, )

// Keeps the red, green and blue of the GUI colour as it is when the action draws.
class SetGUIAlpha : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGUIAlpha, SET_GUI_ALPHA_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define SET_GUI_BACKGROUND_COLOR_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmColor>, backgroundColor, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<FsmBool>, applyGlobally, )

class SetGUIBackgroundColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGUIBackgroundColor, SET_GUI_BACKGROUND_COLOR_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define SET_GUI_COLOR_FIELDS(FIELD)                                \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_REQUIRED) \
    FIELD(public, scripting::Ref<FsmBool>, applyGlobally, )

class SetGUIColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGUIColor, SET_GUI_COLOR_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define SET_GUI_TEXT_COLOR_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmColor>, contentColor, , FSM_REQUIRED)  \
    FIELD(public, scripting::Ref<FsmBool>, applyGlobally, )

class SetGUITextColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGUITextColor, SET_GUI_TEXT_COLOR_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define SET_GUI_DEPTH_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmInteger>, depth, , FSM_REQUIRED)

// A machine holding this action draws its GUI through a GUI forwarder of its own, not the overlay.
class SetGUIDepth : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGUIDepth, SET_GUI_DEPTH_FIELDS);
    void RestoreDefaults() override;
    void AfterLoad() override;
    void DrawGui() override;
};

#define SET_GUI_SKIN_FIELDS(FIELD)                                                 \
    FIELD(public, scripting::Ref<QuarnEngine::GUISkin>, skin, , FSM_REQUIRED)      \
    FIELD(public, scripting::Ref<FsmBool>, applyGlobally, )

// Applied globally it becomes the overlay's skin (none included) and the action finishes after one
// pass; otherwise it sets the skin in every pass and never finishes.
class SetGUISkin : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGUISkin, SET_GUI_SKIN_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define CONTROL_MOUSE_CURSOR_FIELDS(FIELD)                             \
    FIELD(public, scripting::Ref<FsmTextureObject>, cursorTexture, )   \
    FIELD(public, scripting::Ref<FsmBool>, hideCursor, )               \
    FIELD(public, scripting::Ref<FsmBool>, lockCursor, )

// Sets the overlay's cursor lock, visibility and texture on entering, and finishes.
class ControlMouseCursor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ControlMouseCursor, CONTROL_MOUSE_CURSOR_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
