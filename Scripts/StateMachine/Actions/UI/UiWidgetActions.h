/*
 * Declares state machine actions that read or change a UI widget or the event system's selection,
 * each made of a field-list macro and a small class. The list names the parameters with their
 * initial values and attributes, and SCRIPT_DECLARE_FIELDS takes it together with the class name;
 * private entries in the same list hold the widget and the value to put back. Enter does the first
 * step, Tick is overridden by the actions that have an everyFrame field, and Leave by those with
 * work to do on exit. Leave relies on what Enter found and saved, so the two belong together.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/RawImage.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/Toggle.h"

// The remaining widget actions: a toggle's on state and a text's text read and set, a button's normal
// colour and a raw image's texture set, a graphic rebuilt for a canvas update stage, and the event
// system's selection changed. The setters save the old value on entering when resetOnExit is true and
// put it back on leaving.
namespace Quarn::StateMachine::Actions
{
// Shared first entry of the widget lists. The Widget argument is pasted after QuarnEngine::UI::,
// so it must be the bare name of a class in that namespace: Toggle gives
// ClassOf<QuarnEngine::UI::Toggle>(). FIELD is a macro parameter too, so this entry expands with
// whatever macro the whole list is expanded with.
#define UI_WIDGET_TARGET_FIELD(FIELD, Widget, tip)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Widget>()) FSM_TIP(tip))

// An entry reads access, type, name, initial value, attributes; a blank fourth argument means that
// no initial value is given. isOn is marked as a result but not as required, so the action can be
// used for its events alone.
#define UI_TOGGLE_GET_IS_ON_FIELDS(FIELD)                                                                              \
    UI_WIDGET_TARGET_FIELD(FIELD, Toggle, "The GameObject with the UI Toggle component.")                             \
    FIELD(public, scripting::Ref<FsmBool>, isOn, , FSM_RESULT FSM_TIP("The isOn Value of the UI Toggle component."))   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isOnEvent, , FSM_TIP("Event sent when isOn Value is true."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isOffEvent, , FSM_TIP("Event sent when isOn Value is false."))        \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Toggle>, toggle, )

// Without an on event nothing is raised, the off event included.
class UiToggleGetIsOn : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiToggleGetIsOn, UI_TOGGLE_GET_IS_ON_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

// originalValue means something only after an Enter that saved it. Its initial false is not a
// reading of the toggle, so putting it back has to depend on resetOnExit.
#define UI_TOGGLE_SET_IS_ON_FIELDS(FIELD)                                                                              \
    UI_WIDGET_TARGET_FIELD(FIELD, Toggle, "The GameObject with the UI Toggle component.")                             \
    FIELD(public, scripting::Ref<FsmBool>, isOn, , FSM_REQUIRED FSM_TIP("Should the toggle be on?"))                    \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Toggle>, toggle, )                                                  \
    FIELD(private, bool, originalValue, false)

// There is no everyFrame field and no Tick override: isOn is applied on entering, and a change of
// the variable while the state runs is not followed.
class UiToggleSetIsOn : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiToggleSetIsOn, UI_TOGGLE_SET_IS_ON_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// text is the output here: the action writes the variable, so it is marked both as required and as
// a result.
#define UI_TEXT_GET_TEXT_FIELDS(FIELD)                                                                                 \
    UI_WIDGET_TARGET_FIELD(FIELD, Text, "The GameObject with the UI Text component.")                                 \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_REQUIRED FSM_RESULT FSM_TIP("The text value of the UI Text component.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Runs every frame. Useful to animate values over time."))           \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Text>, uiText, )

// Nothing on the widget changes, so there is no Leave and no saved value.
class UiTextGetText : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiTextGetText, UI_TEXT_GET_TEXT_FIELDS);
    // Leaves the target as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

// originalString is a std::string with its own characters, so it stays as it was while the
// widget's text is replaced during the state.
#define UI_TEXT_SET_TEXT_FIELDS(FIELD)                                                                                 \
    UI_WIDGET_TARGET_FIELD(FIELD, Text, "The GameObject with the UI Text component.")                                 \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_UI_TEXT_AREA FSM_TIP("The text of the UI Text component."))   \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Text>, uiText, )                                                    \
    FIELD(private, std::string, originalString, )

// Tick may set the text many times, but there is one string to put back, so it must be the text
// found on entering. With "A" there at first and "B" and then "C" set, a reset gives "A" again and
// not "B".
class UiTextSetText : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiTextSetText, UI_TEXT_SET_TEXT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};

// bypass works as an enable flag: true, its initial value, lets the colour through and false holds
// it back. resetOnExit is a plain bool here, not an FsmBool reference as in the other setters, so
// it has no null or None case and cannot be bound to a variable.
#define UI_BUTTON_SET_NORMAL_COLOR_FIELDS(FIELD)                                                                       \
    UI_WIDGET_TARGET_FIELD(FIELD, Button, "The GameObject with the UI Button component.")                             \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_TIP("The normal color of the UI Button component."))          \
    FIELD(public, bool, resetOnExit, false, FSM_TIP("Reset when exiting this state."))                                 \
    FIELD(public, scripting::Ref<FsmBool>, bypass, FsmBool::FromBool(true), FSM_TIP("When false, the action changes nothing.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Button>, button, )                                                  \
    FIELD(private, QuarnEngine::Color, originalColor, )

// Only the normal colour of the button's colour block changes; a missing object or button is
// reported through the machine's log.
class UiButtonSetNormalColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiButtonSetNormalColor, UI_BUTTON_SET_NORMAL_COLOR_FIELDS);
    // Leaves the target as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

    static constexpr const char* kNoObjectText = "The button colour action has no GameObject.";
    // A prefix: it ends in a space so that text can be appended to it.
    static constexpr const char* kNoButtonText = "No UI Button component on ";

private:
    // The button is there and bypass holds true.
    bool Applies() const;
    // Takes the colour as an argument, so the same path can serve both the new colour and
    // originalColor.
    void SetNormalColor(const QuarnEngine::Color& colour);
};

// originalTexture keeps a reference to the earlier texture, not a copy of its pixels.
#define UI_RAW_IMAGE_SET_TEXTURE_FIELDS(FIELD)                                                                         \
    UI_WIDGET_TARGET_FIELD(FIELD, RawImage, "The GameObject with the UI RawImage component.")                         \
    FIELD(public, scripting::Ref<FsmTextureObject>, texture, , FSM_REQUIRED FSM_TIP("The texture of the UI RawImage component.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    FIELD(private, scripting::Ref<QuarnEngine::UI::RawImage>, rawImage, )                                              \
    FIELD(private, scripting::Ref<QuarnEngine::Texture>, originalTexture, )

// A value that is no texture clears the image.
class UiRawImageSetTexture : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiRawImageSetTexture, UI_RAW_IMAGE_SET_TEXTURE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// updateStage is a plain int32_t, so the type does not limit it to valid stages; the number has to
// be one that the canvas update knows.
#define UI_GRAPHIC_REBUILD_FIELDS(FIELD)                                                                               \
    UI_WIDGET_TARGET_FIELD(FIELD, Graphic, "The GameObject with the UI Graphic component.")                           \
    FIELD(public, int32_t, updateStage, 4, FSM_TIP("The canvas update stage to rebuild for."))                        \
    FIELD(public, bool, rebuildOnExit, false, FSM_TIP("Only Rebuild when state exits."))                              \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Graphic>, graphic, )

// rebuildOnExit picks the moment: false rebuilds on entering, true on leaving. Nothing is saved or
// put back, since a rebuild sets no value of its own.
class UiGraphicRebuild : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiGraphicRebuild, UI_GRAPHIC_REBUILD_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;

private:
    // Shared by the two moments, so that Enter and Leave differ in their condition and not in the
    // work.
    void Rebuild();
};

// Does not use UI_WIDGET_TARGET_FIELD: the object to select needs no particular component. It is
// also not marked as required, because none is a meaningful choice.
#define UI_EVENT_SYSTEM_SET_SELECTED_GAME_OBJECT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_TIP("The GameObject to select; none clears the selection."))

// Without an active event system nothing happens.
class UiEventSystemSetSelectedGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiEventSystemSetSelectedGameObject, UI_EVENT_SYSTEM_SET_SELECTED_GAME_OBJECT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
