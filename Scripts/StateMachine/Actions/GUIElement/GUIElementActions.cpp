/*
 * Tests a screen point against a GUI element, and writes text, texture, colour or alpha to one, as
 * steps of a state machine. The hit test resolves its target on each run, keeps the element found
 * for that target, and builds the point from whichever position parameters are given. The setters
 * take a shorter path: the resolved target goes to RefreshCache, and the cached component is
 * touched only when that call succeeds. The registrations at the end tie each action to its field
 * list, base and category.
 */
#include "Scripts/StateMachine/Actions/GUIElement/GUIElementActions.h"

#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
void GUIElementHitTest::RestoreDefaults()
{
    gameObject = nullptr;
    camera = nullptr;
    // Created none, so that only the position parameters state data binds take part.
    screenPoint = NoneOf<FsmVector3>();
    screenX = NoneOf<FsmFloat>();
    screenY = NoneOf<FsmFloat>();
    normalized = FsmBool::FromBool(true);
    hitEvent = nullptr;
    everyFrame = FsmBool::FromBool(true);
}

void GUIElementHitTest::Enter()
{
    HitTest();
    // An everyFrame without a value counts as false, so the action tests once and finishes.
    if (!ValueOr(everyFrame, false))
        MarkFinished();
}

void GUIElementHitTest::Tick() { HitTest(); }

void GUIElementHitTest::HitTest()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    // Returning without finishing keeps a repeating action alive, so it picks the target up on a
    // later tick. A live target that has no element ends the action instead.
    if (!IsLiveObject(target))
        return;
    // Keyed by the object alone: an element removed from the same object is not looked for again.
    if (QuarnEngine::Object::OperatorNotEqual(target, cachedObject))
    {
        cachedElement = target->GetComponent<QuarnEngine::GUITexture>();
        // The text is looked for only when there is no texture, so the texture wins on an object
        // that has both.
        if (!IsLiveObject(cachedElement))
            cachedElement = target->GetComponent<QuarnEngine::GUIText>();
        cachedObject = target;
    }
    if (!IsLiveObject(cachedElement))
    {
        MarkFinished();
        return;
    }
    QuarnEngine::Vector3 point = IsGiven(screenPoint.Get()) ? screenPoint->ReadValue() : QuarnEngine::Vector3(0.0f, 0.0f, 0.0f);
    // A single coordinate replaces its axis of screenPoint. With only screenX given as 0.5, the
    // point is (0.5, 0, 0).
    if (IsGiven(screenX.Get()))
        point.x = screenX->ReadValue();
    if (IsGiven(screenY.Get()))
        point.y = screenY->ReadValue();
    // Scaling comes after the overrides, so it applies to both sources alike: x 0.5 on a screen
    // 800 wide becomes 400. The z value is left alone.
    if (ValueOr(normalized, false))
    {
        point.x *= static_cast<float>(QuarnEngine::Screen::get_width());
        point.y *= static_cast<float>(QuarnEngine::Screen::get_height());
    }
    const bool hit = QuarnEngine::GUIElement::INTERNAL_CALL_HitTest(cachedElement, point, camera);
    // A miss is stored too, as false, and the store comes before the event so that whatever the
    // event sets off finds the new result.
    Store(storeResult, hit);
    if (hit)
        RaiseInMachine(*this, hitEvent.Get());
}

void SetGuiText::RestoreDefaults()
{
    gameObject = nullptr;
    text = FsmString::FromString("");
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetGuiText)

void SetGuiText::Work()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_text(TextOf(text));
}

void SetGuiTexture::RestoreDefaults()
{
    gameObject = nullptr;
    texture = nullptr;
}

void SetGuiTexture::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
    {
        // An unbound parameter and a bound one holding null both end as a null texture.
        const scripting::Ref<QuarnEngine::Object> value = texture ? texture->ReadValue() : nullptr;
        GetCachedComponent()->set_texture(scripting::RefCast<QuarnEngine::Texture>(value));
    }
    MarkFinished();
}

void SetGuiTextureAlpha::RestoreDefaults()
{
    gameObject = nullptr;
    alpha = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetGuiTextureAlpha)

void SetGuiTextureAlpha::Work()
{
    if (!RefreshCache(ResolveTarget(*this, gameObject.Get())))
        return;
    const scripting::Ref<QuarnEngine::GUITexture> element = GetCachedComponent();
    // The colour is read back on each run, so red, green and blue set elsewhere in the meantime
    // survive the write. The alpha goes in as given, with no clamp here.
    QuarnEngine::Color color = element->get_color();
    color.a = alpha->ReadValue();
    element->set_color(color);
}

void SetGuiTextureColor::RestoreDefaults()
{
    gameObject = nullptr;
    color = FsmColor::FromColor(1.0f, 1.0f, 1.0f, 1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetGuiTextureColor)

void SetGuiTextureColor::Work()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_color(color->ReadValue());
}
} // namespace Quarn::StateMachine::Actions

// Component is the bare class name, which the macro qualifies and wraps in CachedComponentAction.
// It has to be the same component the action class derives with in the header.
#define GUI_ELEMENT_SETTER(Type, FIELDS, Component, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::CachedComponentAction<QuarnEngine::Component>, FsmActionCategory::GUIElement, tooltip)
// Registered without the setter macro because its base is FsmAction: it keeps its own cache to
// cover two element types.
FSM_REGISTER_STANDARD_ACTION(GUIElementHitTest, GUI_ELEMENT_HIT_TEST_FIELDS, FsmAction, FsmActionCategory::GUIElement,
                             "Performs a Hit Test on a Game Object with a GUITexture or GUIText component.")
GUI_ELEMENT_SETTER(SetGuiText, SET_GUI_TEXT_FIELDS, GUIText, "Sets the Text used by the GUIText Component attached to a Game Object.")
GUI_ELEMENT_SETTER(SetGuiTexture, SET_GUI_TEXTURE_FIELDS, GUITexture, "Sets the Texture used by the GUITexture attached to a Game Object.")
GUI_ELEMENT_SETTER(SetGuiTextureAlpha, SET_GUI_TEXTURE_ALPHA_FIELDS, GUITexture,
                   "Sets the Alpha of the GUITexture attached to a Game Object. Useful for fading GUI elements in/out.")
GUI_ELEMENT_SETTER(SetGuiTextureColor, SET_GUI_TEXTURE_COLOR_FIELDS, GUITexture, "Sets the Color of the GUITexture attached to a Game Object.")
#undef GUI_ELEMENT_SETTER
