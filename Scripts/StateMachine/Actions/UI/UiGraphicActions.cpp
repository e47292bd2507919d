#include "Scripts/StateMachine/Actions/UI/UiGraphicActions.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;
using QuarnEngine::Color;

void UiGraphicGetColor::RestoreDefaults()
{
    gameObject = nullptr;
    color = nullptr;
}

void UiGraphicGetColor::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), graphic);
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiGraphicGetColor::Tick()
{
    if (IsLiveObject(graphic))
        Store(color, graphic->GetColor());
}

void UiGraphicSetColor::RestoreDefaults()
{
    gameObject = nullptr;
    color = nullptr;
    red = NoneOf<FsmFloat>();
    green = NoneOf<FsmFloat>();
    blue = NoneOf<FsmFloat>();
    alpha = NoneOf<FsmFloat>();
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiGraphicSetColor::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), graphic);
    if (IsLiveObject(graphic) && ResetsOnExit(resetOnExit))
        savedColor = graphic->GetColor();
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiGraphicSetColor::Tick()
{
    if (!IsLiveObject(graphic))
        return;
    Color colour = graphic->GetColor();
    if (IsGiven(color.Get()))
        colour = color->ReadValue();
    if (IsGiven(red.Get()))
        colour.r = red->ReadValue();
    if (IsGiven(green.Get()))
        colour.g = green->ReadValue();
    if (IsGiven(blue.Get()))
        colour.b = blue->ReadValue();
    if (IsGiven(alpha.Get()))
        colour.a = alpha->ReadValue();
    graphic->SetColor(colour);
}

void UiGraphicSetColor::Leave()
{
    if (IsLiveObject(graphic) && ResetsOnExit(resetOnExit))
        graphic->SetColor(savedColor);
}

void UiImageGetSprite::RestoreDefaults()
{
    gameObject = nullptr;
    sprite = nullptr;
}

void UiImageGetSprite::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), image);
    if (IsLiveObject(image))
        Store(sprite, scripting::Ref<QuarnEngine::Object>(image->GetSprite()));
    MarkFinished();
}

void UiImageSetSprite::RestoreDefaults()
{
    gameObject = nullptr;
    sprite = nullptr;
    resetOnExit = FsmBool::FromBool(false);
}

void UiImageSetSprite::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), image);
    if (IsLiveObject(image))
    {
        if (ResetsOnExit(resetOnExit))
            savedSprite = image->GetSprite();
        const scripting::Ref<QuarnEngine::Object> value = sprite ? sprite->ReadValue() : nullptr;
        const scripting::Ref<QuarnEngine::Sprite> asSprite = scripting::RefCast<QuarnEngine::Sprite>(value);
        // A value of another type fails the cast here, before the image changes and the action
        // finishes.
        if (value && !asSprite)
            throw System::InvalidCastException("Specified cast is not valid.");
        image->SetSprite(asSprite);
    }
    MarkFinished();
}

void UiImageSetSprite::Leave()
{
    if (IsLiveObject(image) && ResetsOnExit(resetOnExit))
        image->SetSprite(savedSprite);
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiGraphicCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiGraphicGetColor, UI_GRAPHIC_GET_COLOR_FIELDS, FsmAction, kUiGraphicCategory, "Gets the color of a UI Graphic component. (E.g. UI Sprite)")
FSM_REGISTER_ADD_ON_ACTION(UiGraphicSetColor, UI_GRAPHIC_SET_COLOR_FIELDS, FsmAction, kUiGraphicCategory, "Set Graphic Color. E.g. to set Sprite Color")
FSM_REGISTER_ADD_ON_ACTION(UiImageGetSprite, UI_IMAGE_GET_SPRITE_FIELDS, FsmAction, kUiGraphicCategory, "Gets the source image sprite of a UI Image component.")
FSM_REGISTER_ADD_ON_ACTION(UiImageSetSprite, UI_IMAGE_SET_SPRITE_FIELDS, FsmAction, kUiGraphicCategory, "Sets the source image sprite of a UI Image component.")
