#pragma once
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUIElement.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/GUITexture.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The screen-space GUI elements driven in the frame steps: a screen point tested against an element,
// and a GUI text's text or a GUI texture's texture, colour or alpha set.
namespace Quarn::StateMachine::Actions
{
#define GUI_ELEMENT_HIT_TEST_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                          \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::GUIElement>())                  \
              FSM_TIP("The GameObject that has a GUITexture or GUIText component."))                                       \
    FIELD(public, scripting::Ref<QuarnEngine::Camera>, camera, , FSM_TIP("Specify camera or use MainCamera as default.")) \
    FIELD(public, scripting::Ref<FsmVector3>, screenPoint, ,                                                                \
          FSM_TIP("A vector position on screen. Usually stored by actions like GetTouchInfo, or World To Screen Point."))  \
    FIELD(public, scripting::Ref<FsmFloat>, screenX, , FSM_TIP("Specify screen X coordinate."))                            \
    FIELD(public, scripting::Ref<FsmFloat>, screenY, , FSM_TIP("Specify screen Y coordinate."))                            \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , FSM_TIP("Whether the specified screen coordinates are normalized (0-1).")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hitEvent, , FSM_TIP("Event to send if the Hit Test is true."))            \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, ,                                                                   \
          FSM_RESULT FSM_TIP("Store the result of the Hit Test in a bool variable (true/false)."))                         \
    FIELD(public, scripting::Ref<FsmBool>, everyFrame, ,                                                                    \
          FSM_TIP("Repeat every frame. Useful if you want to wait for the hit test to return true."))                      \
    FIELD(private, scripting::Ref<QuarnEngine::GUIElement>, cachedElement, )                                                \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cachedObject, )

// Whether the screen point (pixels from the bottom left, or 0 to 1 with normalized) lies on the
// target's GUI texture, or on its GUI text when it has no texture, in the camera's pixel rectangle
// (the whole screen without a camera): the result is stored, and a hit raises hitEvent. Only the
// position parameters that are not none take part. A target without either element finishes the
// action, silently; the element found is kept for as long as the target stays the same.
class GUIElementHitTest : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GUIElementHitTest, GUI_ELEMENT_HIT_TEST_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void HitTest();
};

#define SET_GUI_TEXT_FIELDS(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                         \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::GUIText>()))   \
    FIELD(public, scripting::Ref<FsmString>, text, )                                                      \
    FIELD(public, bool, everyFrame, false)

class SetGuiText : public CachedComponentAction<QuarnEngine::GUIText>
{
    SCRIPT_DECLARE_FIELDS(SetGuiText, SET_GUI_TEXT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GUI_TEXTURE_TARGET_FIELD(FIELD, ...)                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                         \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::GUITexture>()) \
              __VA_ARGS__)

#define SET_GUI_TEXTURE_FIELDS(FIELD)                                                                     \
    GUI_TEXTURE_TARGET_FIELD(FIELD, FSM_TIP("The GameObject that owns the GUITexture."))                  \
    FIELD(public, scripting::Ref<FsmTextureObject>, texture, , FSM_TIP("Texture to apply."))

// None clears the texture. Works once and finishes, also when the object has no GUI texture.
class SetGuiTexture : public CachedComponentAction<QuarnEngine::GUITexture>
{
    SCRIPT_DECLARE_FIELDS(SetGuiTexture, SET_GUI_TEXTURE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_GUI_TEXTURE_ALPHA_FIELDS(FIELD)                                                               \
    GUI_TEXTURE_TARGET_FIELD(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmFloat>, alpha, , FSM_REQUIRED)                                        \
    FIELD(public, bool, everyFrame, false)

// Only the colour's alpha changes; red, green and blue stay.
class SetGuiTextureAlpha : public CachedComponentAction<QuarnEngine::GUITexture>
{
    SCRIPT_DECLARE_FIELDS(SetGuiTextureAlpha, SET_GUI_TEXTURE_ALPHA_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_GUI_TEXTURE_COLOR_FIELDS(FIELD)                                                               \
    GUI_TEXTURE_TARGET_FIELD(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_REQUIRED)                                        \
    FIELD(public, bool, everyFrame, false)

class SetGuiTextureColor : public CachedComponentAction<QuarnEngine::GUITexture>
{
    SCRIPT_DECLARE_FIELDS(SetGuiTextureColor, SET_GUI_TEXTURE_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
