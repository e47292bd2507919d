#pragma once
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/GUILayoutOption.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmLayoutArg.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace QuarnEngine
{
class GUIContent;
}

// The actions of the automatic GUI layout: areas, groups, centred blocks and scroll views, and the
// controls inside them. They draw in DrawGui, in every GUI pass of their machine while their state is
// active, and never finish by themselves (but for a toolbar with wrong arrays and the layout switch).
// A state lists an opening action, the controls, then the matching closing action; nothing here keeps
// them balanced, the engine's layout reports an unbalanced one.
namespace Quarn::StateMachine::Actions
{
// The screen rectangle a GUI action works out in each pass: the rectangle (zero when none), each of
// the four overrides that is not none, then scaled by the screen size when normalized.
QuarnEngine::Rect GUIWorkOutRect(const FsmRect* screenRect, const FsmFloat* left, const FsmFloat* top, const FsmFloat* width,
                                 const FsmFloat* height, const FsmBool* normalized);

#define GUI_LAYOUT_BASE_ACTION_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmLayoutArg>>>, layoutOptions, )

// The size options of a laid-out control, turned into engine options once, on first use, and kept for
// the life of the action: later changes of the variables inside them have no effect.
class GUILayoutBaseAction : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutBaseAction, GUI_LAYOUT_BASE_ACTION_FIELDS);
    GUILayoutBaseAction() = default;
    ~GUILayoutBaseAction() override;
    void RestoreDefaults() override;
    const scripting::Ref<QuarnEngine::GUILayoutOptions>& LayoutOptions();

private:
    scripting::Ref<QuarnEngine::GUILayoutOptions> options;
};

#define GUI_LAYOUT_BEGIN_AREA_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmRect>, screenRect, , FSM_RESULT)         \
    FIELD(public, scripting::Ref<FsmFloat>, left, )                          \
    FIELD(public, scripting::Ref<FsmFloat>, top, )                           \
    FIELD(public, scripting::Ref<FsmFloat>, width, )                         \
    FIELD(public, scripting::Ref<FsmFloat>, height, )                        \
    FIELD(public, scripting::Ref<FsmBool>, normalized, )                     \
    FIELD(public, scripting::Ref<FsmString>, style, )

class GUILayoutBeginArea : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutBeginArea, GUI_LAYOUT_BEGIN_AREA_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;

private:
    QuarnEngine::Rect rect;
};

#define GUI_LAYOUT_BEGIN_AREA_FOLLOW_OBJECT_FIELDS(FIELD)                                                             \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to follow."))      \
    FIELD(public, scripting::Ref<FsmFloat>, offsetLeft, , FSM_REQUIRED)                                                \
    FIELD(public, scripting::Ref<FsmFloat>, offsetTop, , FSM_REQUIRED)                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, width, , FSM_REQUIRED)                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, height, , FSM_REQUIRED)                                                    \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , FSM_TIP("Use normalized screen coordinates (0-1)."))          \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional named style in the current GUISkin"))

// The area's top edge sits at the object's screen point, moved by the offsets (a positive top offset
// moves it up). With no object, no main camera, or the object behind the camera, a zero-sized area
// opens, so that the closing action still closes one.
class GUILayoutBeginAreaFollowObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutBeginAreaFollowObject, GUI_LAYOUT_BEGIN_AREA_FOLLOW_OBJECT_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_NO_FIELDS(FIELD)

// The opening and closing actions without parameters; each draws its fixed calls.
#define GUI_LAYOUT_PLAIN_ACTION(Type)                        \
    class Type : public FsmAction                            \
    {                                                        \
        SCRIPT_DECLARE_FIELDS(Type, GUI_LAYOUT_NO_FIELDS);   \
        void DrawGui() override;                             \
    };
// A vertical group, a flexible space, a horizontal group, a flexible space and a vertical group, all
// without options; the end closes them in reverse with the spaces between.
GUI_LAYOUT_PLAIN_ACTION(GUILayoutBeginCentered)
GUI_LAYOUT_PLAIN_ACTION(GUILayoutEndCentered)
GUI_LAYOUT_PLAIN_ACTION(GUILayoutEndArea)
GUI_LAYOUT_PLAIN_ACTION(GUILayoutEndHorizontal)
GUI_LAYOUT_PLAIN_ACTION(GUILayoutEndVertical)
GUI_LAYOUT_PLAIN_ACTION(GUILayoutEndScrollView)
GUI_LAYOUT_PLAIN_ACTION(GUILayoutFlexibleSpace)
#undef GUI_LAYOUT_PLAIN_ACTION

#define GUI_LAYOUT_SPACE_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmFloat>, space, )

class GUILayoutSpace : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutSpace, GUI_LAYOUT_SPACE_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_TURN_ON_OFF_FIELDS(FIELD) FIELD(public, bool, turnOffGUILayout, true, FSM_REQUIRED)

// Sets the machine component's use of the engine's layout pass on entering, and finishes.
class TurnGUILayoutOnOff : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TurnGUILayoutOnOff, GUI_LAYOUT_TURN_ON_OFF_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

// Image, text, tooltip and style: the content and style of groups, boxes and labels.
#define GUI_LAYOUT_CONTENT_FIELDS(FIELD)                         \
    FIELD(public, scripting::Ref<FsmTextureObject>, image, )     \
    FIELD(public, scripting::Ref<FsmString>, text, )             \
    FIELD(public, scripting::Ref<FsmString>, tooltip, )          \
    FIELD(public, scripting::Ref<FsmString>, style, )

#define GUI_LAYOUT_CONTENT_ACTION(Type)                          \
    class Type : public GUILayoutBaseAction                      \
    {                                                            \
        SCRIPT_DECLARE_FIELDS(Type, GUI_LAYOUT_CONTENT_FIELDS);  \
        void RestoreDefaults() override;                         \
        void DrawGui() override;                                 \
    };
// The groups take their style by name even when it is empty; the box and label use the control's
// default style for an empty name.
GUI_LAYOUT_CONTENT_ACTION(GUILayoutBeginHorizontal)
GUI_LAYOUT_CONTENT_ACTION(GUILayoutBeginVertical)
GUI_LAYOUT_CONTENT_ACTION(GUILayoutLabel)
#undef GUI_LAYOUT_CONTENT_ACTION

#define GUI_LAYOUT_BOX_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmTextureObject>, image, , FSM_TIP("Image to display in the Box."))    \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_TIP("Text to display in the Box."))             \
    FIELD(public, scripting::Ref<FsmString>, tooltip, , FSM_TIP("Optional Tooltip string."))             \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional GUIStyle in the active GUISkin."))

class GUILayoutBox : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutBox, GUI_LAYOUT_BOX_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_SCROLL_VIEW_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<FsmVector2>, scrollPosition, ,                                                                    \
          FSM_REQUIRED FSM_RESULT FSM_TIP("Assign a Vector2 variable to store the scroll position of this view."))                 \
    FIELD(public, scripting::Ref<FsmBool>, horizontalScrollbar, , FSM_TIP("Always show the horizontal scrollbars."))               \
    FIELD(public, scripting::Ref<FsmBool>, verticalScrollbar, , FSM_TIP("Always show the vertical scrollbars."))                   \
    FIELD(public, scripting::Ref<FsmBool>, useCustomStyle, ,                                                                       \
          FSM_TIP("Define custom styles below. NOTE: You have to define all the styles if you check this option."))                \
    FIELD(public, scripting::Ref<FsmString>, horizontalStyle, , FSM_TIP("Named style in the active GUISkin for the horizontal scrollbars.")) \
    FIELD(public, scripting::Ref<FsmString>, verticalStyle, , FSM_TIP("Named style in the active GUISkin for the vertical scrollbars."))     \
    FIELD(public, scripting::Ref<FsmString>, backgroundStyle, , FSM_TIP("Named style in the active GUISkin for the background."))

// The scroll position is written in every pass.
class GUILayoutBeginScrollView : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutBeginScrollView, GUI_LAYOUT_SCROLL_VIEW_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_TEXT_LABEL_FIELDS(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_TIP("Text to display."))               \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional GUIStyle in the active GUISkin."))

class GUILayoutTextLabel : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutTextLabel, GUI_LAYOUT_TEXT_LABEL_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_FLOAT_LABEL_FIELDS(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmString>, prefix, , FSM_TIP("Text to put before the float variable."))                \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Float variable to display.")) \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional GUIStyle in the active GUISKin."))

class GUILayoutFloatLabel : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutFloatLabel, GUI_LAYOUT_FLOAT_LABEL_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_INT_LABEL_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmString>, prefix, , FSM_TIP("Text to put before the int variable."))                     \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("Int variable to display."))   \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional GUIStyle in the active GUISKin."))

class GUILayoutIntLabel : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutIntLabel, GUI_LAYOUT_INT_LABEL_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_BUTTON_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )            \
    FIELD(public, scripting::Ref<FsmBool>, storeButtonState, , FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmTextureObject>, image, )             \
    FIELD(public, scripting::Ref<FsmString>, text, )                     \
    FIELD(public, scripting::Ref<FsmString>, tooltip, )                  \
    FIELD(public, scripting::Ref<FsmString>, style, )

// Raises sendEvent in the event the button is pressed (the repeat button in every event while it is
// held) and writes the pressed state, when given, in every pass.
#define GUI_LAYOUT_BUTTON_ACTION(Type)                           \
    class Type : public GUILayoutBaseAction                      \
    {                                                            \
        SCRIPT_DECLARE_FIELDS(Type, GUI_LAYOUT_BUTTON_FIELDS);   \
        void RestoreDefaults() override;                         \
        void DrawGui() override;                                 \
    };
GUI_LAYOUT_BUTTON_ACTION(GUILayoutButton)
GUI_LAYOUT_BUTTON_ACTION(GUILayoutRepeatButton)
#undef GUI_LAYOUT_BUTTON_ACTION

#define GUI_LAYOUT_TOGGLE_FIELDS(FIELD)                                               \
    FIELD(public, scripting::Ref<FsmBool>, storeButtonState, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmTextureObject>, image, )                          \
    FIELD(public, scripting::Ref<FsmString>, text, )                                  \
    FIELD(public, scripting::Ref<FsmString>, tooltip, )                               \
    FIELD(public, scripting::Ref<FsmString>, style, )                                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )

// The controls with a change step: the control writes its result in every pass; when the GUI changed
// flag is set by it, changedEvent is raised and the GUI event ends at once, so no later control is
// drawn in it; otherwise the flag goes back to what it was.
class GUILayoutToggle : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutToggle, GUI_LAYOUT_TOGGLE_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_TOOLBAR_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmInteger>, numButtons, )                                                 \
    FIELD(public, scripting::Ref<FsmInteger>, selectedButton, , FSM_RESULT)                                 \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, buttonEvents, )          \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmTextureObject>>>, buttonImages, )       \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, buttonTexts, )               \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, buttonTooltips, )            \
    FIELD(public, scripting::Ref<FsmString>, style, )

// Image, text and tooltip arrays must be empty or numButtons long: otherwise entering logs what is
// wrong and finishes, and the toolbar is not drawn. The contents are built once, on the first pass.
// A change raises the selected button's event (when the event array reaches it) and ends the GUI event.
class GUILayoutToolbar : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutToolbar, GUI_LAYOUT_TOOLBAR_FIELDS);
    ~GUILayoutToolbar() override;
    void RestoreDefaults() override;
    std::string ProblemText() override;
    void Enter() override;
    void DrawGui() override;

private:
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::GUIContent>>> contents;
};

#define GUI_LAYOUT_HORIZONTAL_SLIDER_FIELDS(FIELD)                                 \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, leftValue, , FSM_REQUIRED)             \
    FIELD(public, scripting::Ref<FsmFloat>, rightValue, , FSM_REQUIRED)            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )

class GUILayoutHorizontalSlider : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutHorizontalSlider, GUI_LAYOUT_HORIZONTAL_SLIDER_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_VERTICAL_SLIDER_FIELDS(FIELD)                                   \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_RESULT) \
    FIELD(public, scripting::Ref<FsmFloat>, topValue, , FSM_REQUIRED)              \
    FIELD(public, scripting::Ref<FsmFloat>, bottomValue, , FSM_REQUIRED)           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )

class GUILayoutVerticalSlider : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutVerticalSlider, GUI_LAYOUT_VERTICAL_SLIDER_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_FLOAT_FIELD_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_RESULT FSM_TIP("Float Variable to show in the edit field.")) \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional GUIStyle in the active GUISKin."))                \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, , FSM_TIP("Optional event to send when the value changes."))

// The number fields show the number's default text and parse the edited text back; a text that does
// not parse keeps the variable and ends the GUI event with the format error.
class GUILayoutFloatField : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutFloatField, GUI_LAYOUT_FLOAT_FIELD_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_INT_FIELD_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_RESULT FSM_TIP("Int Variable to show in the edit field.")) \
    FIELD(public, scripting::Ref<FsmString>, style, , FSM_TIP("Optional GUIStyle in the active GUISKin."))                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, , FSM_TIP("Optional event to send when the value changes."))

class GUILayoutIntField : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutIntField, GUI_LAYOUT_INT_FIELD_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_TEXT_FIELD_FIELDS(FIELD)                       \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmInteger>, maxLength, )        \
    FIELD(public, scripting::Ref<FsmString>, style, )             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )

// A multi-line field limited to maxLength characters.
class GUILayoutTextField : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutTextField, GUI_LAYOUT_TEXT_FIELD_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_PASSWORD_FIELD_FIELDS(FIELD)                   \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmInteger>, maxLength, )        \
    FIELD(public, scripting::Ref<FsmString>, style, )             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )  \
    FIELD(public, scripting::Ref<FsmString>, mask, )

// Shows the first character of mask for each character; no length limit (maxLength is kept, not read).
class GUILayoutPasswordField : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutPasswordField, GUI_LAYOUT_PASSWORD_FIELD_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_MASKED_TEXT_FIELD_FIELDS(FIELD)                \
    GUI_LAYOUT_PASSWORD_FIELD_FIELDS(FIELD)                       \
    FIELD(public, scripting::Ref<FsmBool>, multiline, )           \
    FIELD(public, scripting::Ref<FsmInteger>, maskStart, )

// The password field's step; the two last parameters are stored and not read.
class GUILayoutMaskedTextField : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutMaskedTextField, GUI_LAYOUT_MASKED_TEXT_FIELD_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};

#define GUI_LAYOUT_STYLED_TEXT_FIELD_FIELDS(FIELD)                \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_RESULT)  \
    FIELD(public, scripting::Ref<FsmInteger>, maxLength, )        \
    FIELD(public, scripting::Ref<FsmString>, style, )             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )  \
    FIELD(public, scripting::Ref<FsmBool>, finishOnEnterKey, )

// A single-line field in the named style, without a length limit; the flag is stored and not read.
class GUILayoutStyledTextField : public GUILayoutBaseAction
{
    SCRIPT_DECLARE_FIELDS(GUILayoutStyledTextField, GUI_LAYOUT_STYLED_TEXT_FIELD_FIELDS);
    void RestoreDefaults() override;
    void DrawGui() override;
};
} // namespace Quarn::StateMachine::Actions
