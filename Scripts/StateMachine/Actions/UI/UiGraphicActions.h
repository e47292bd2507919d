#pragma once

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Image.h"

// What a UI graphic shows: the colour of any graphic, per channel if wanted, and the source sprite of
// an image, read and set. The setters put the old value back on leaving when resetOnExit is true.
namespace Quarn::StateMachine::Actions
{
#define UI_GRAPHIC_GET_COLOR_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Graphic>()) FSM_TIP("The GameObject with the UI component.")) \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_REQUIRED FSM_RESULT FSM_TIP("The color of the UI Graphic component.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                              \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Graphic>, graphic, )

class UiGraphicGetColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiGraphicGetColor, UI_GRAPHIC_GET_COLOR_FIELDS);
    // Leaves everyFrame as it was.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

#define UI_GRAPHIC_SET_COLOR_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Graphic>()) FSM_TIP("The GameObject with the UI component.")) \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_TIP("The color of the UI component. Leave to none and set the individual color values, for example to just change the alpha.")) \
    FIELD(public, scripting::Ref<FsmFloat>, red, , FSM_TIP("The red channel Color of the UI component. Leave to none for no effect, else it overrides the color property.")) \
    FIELD(public, scripting::Ref<FsmFloat>, green, , FSM_TIP("The green channel Color of the UI component. Leave to none for no effect, else it overrides the color property.")) \
    FIELD(public, scripting::Ref<FsmFloat>, blue, , FSM_TIP("The blue channel Color of the UI component. Leave to none for no effect, else it overrides the color property.")) \
    FIELD(public, scripting::Ref<FsmFloat>, alpha, , FSM_TIP("The alpha channel Color of the UI component. Leave to none for no effect, else it overrides the color property.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                     \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame, useful for animation"))                         \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Graphic>, graphic, )                                                  \
    FIELD(private, QuarnEngine::Color, savedColor, )

// The channel fields win over the colour; with the colour None only the chosen channels change.
class UiGraphicSetColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiGraphicSetColor, UI_GRAPHIC_SET_COLOR_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};

#define UI_IMAGE_GET_SPRITE_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Image>()) FSM_TIP("The GameObject with the UI Image component.")) \
    FIELD(public, scripting::Ref<FsmObject>, sprite, , FSM_REQUIRED FSM_RESULT FSM_TIP("The source sprite of the UI Image component.")) \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Image>, image, )

// Stores the image's present sprite.
class UiImageGetSprite : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiImageGetSprite, UI_IMAGE_GET_SPRITE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

#define UI_IMAGE_SET_SPRITE_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Image>()) FSM_TIP("The GameObject with the UI Image component.")) \
    FIELD(public, scripting::Ref<FsmObject>, sprite, , FSM_REQUIRED FSM_TIP("The source sprite of the UI Image component.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                     \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Image>, image, )                                                      \
    FIELD(private, scripting::Ref<QuarnEngine::Sprite>, savedSprite, )

// An empty value clears the sprite; a value that is no sprite raises System.InvalidCastException,
// leaving the image as it was and the action unfinished.
class UiImageSetSprite : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiImageSetSprite, UI_IMAGE_SET_SPRITE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
