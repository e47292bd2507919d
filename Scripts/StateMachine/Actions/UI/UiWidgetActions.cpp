#include "Scripts/StateMachine/Actions/UI/UiWidgetActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/SelectableRecords.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

void UiToggleGetIsOn::RestoreDefaults()
{
    gameObject = nullptr;
    isOn = nullptr;
    everyFrame = false;
}

void UiToggleGetIsOn::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), toggle);
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiToggleGetIsOn::Tick()
{
    if (!IsLiveObject(toggle))
        return;
    const bool on = toggle->GetIsOn();
    Store(isOn, on);
    if (!isOnEvent)
        return;
    RaiseInMachine(*this, on ? isOnEvent.Get() : isOffEvent.Get());
}

void UiToggleSetIsOn::RestoreDefaults()
{
    gameObject = nullptr;
    isOn = nullptr;
    resetOnExit = nullptr;
}

void UiToggleSetIsOn::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), toggle);
    if (IsLiveObject(toggle))
    {
        if (ResetsOnExit(resetOnExit))
            originalValue = toggle->GetIsOn();
        // A value field without a variable object (data saved without one) is read through all the
        // same and fails as a missing object before the toggle changes, rather than switch it off.
        toggle->SetIsOn(isOn->ReadValue());
    }
    MarkFinished();
}

void UiToggleSetIsOn::Leave()
{
    if (IsLiveObject(toggle) && ResetsOnExit(resetOnExit))
        toggle->SetIsOn(originalValue);
}

void UiTextGetText::RestoreDefaults()
{
    text = nullptr;
    everyFrame = false;
}

void UiTextGetText::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), uiText);
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiTextGetText::Tick()
{
    if (IsLiveObject(uiText))
        Store(text, uiText->GetText());
}

void UiTextSetText::RestoreDefaults()
{
    gameObject = nullptr;
    text = nullptr;
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiTextSetText::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), uiText);
    if (IsLiveObject(uiText) && ResetsOnExit(resetOnExit))
        originalString = uiText->GetText();
    Tick();
    if (!everyFrame)
        MarkFinished();
}

// Without a variable object (data saved without one) the text is read through all the same and fails
// as a missing object before the text changes, rather than empty it.
void UiTextSetText::Tick()
{
    if (IsLiveObject(uiText))
        uiText->SetText(text->ReadValue());
}

void UiTextSetText::Leave()
{
    if (IsLiveObject(uiText) && ResetsOnExit(resetOnExit))
        uiText->SetText(originalString);
}

void UiButtonSetNormalColor::RestoreDefaults()
{
    color = nullptr;
    resetOnExit = false;
    bypass = FsmBool::FromBool(true);
    everyFrame = false;
}

void UiButtonSetNormalColor::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> resolved = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(resolved))
    {
        WriteError(kNoObjectText);
    }
    else
    {
        button = resolved->GetComponent<ui::Button>();
        if (!IsLiveObject(button))
            WriteError(kNoButtonText + resolved->get_name());
    }
    if (IsLiveObject(button) && resetOnExit)
        originalColor = button->GetColors().GetNormalColor();
    Tick();
    if (!everyFrame)
        MarkFinished();
}

// The colour is read only once the button is there and bypass holds true; without a variable object
// (data saved without one) it fails there as a missing object before the button changes, rather than
// paint the button transparent black.
void UiButtonSetNormalColor::Tick()
{
    if (Applies())
        SetNormalColor(color->ReadValue());
}

void UiButtonSetNormalColor::Leave()
{
    if (resetOnExit && Applies())
        SetNormalColor(originalColor);
}

bool UiButtonSetNormalColor::Applies() const
{
    return IsLiveObject(button) && ValueOr(bypass, false);
}

void UiButtonSetNormalColor::SetNormalColor(const QuarnEngine::Color& colour)
{
    ui::ColorBlock block = button->GetColors();
    block.SetNormalColor(colour);
    button->SetColors(block);
}

void UiRawImageSetTexture::RestoreDefaults()
{
    gameObject = nullptr;
    texture = nullptr;
    resetOnExit = nullptr;
}

void UiRawImageSetTexture::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), rawImage);
    if (IsLiveObject(rawImage))
    {
        if (ResetsOnExit(resetOnExit))
            originalTexture = rawImage->GetTexture();
        // Without a variable object (data saved without one) the value is read through all the same
        // and fails as a missing object before the image changes, rather than clear it.
        rawImage->SetTexture(scripting::RefCast<QuarnEngine::Texture>(texture->ReadValue()));
    }
    MarkFinished();
}

void UiRawImageSetTexture::Leave()
{
    if (IsLiveObject(rawImage) && ResetsOnExit(resetOnExit))
        rawImage->SetTexture(originalTexture);
}

void UiGraphicRebuild::RestoreDefaults()
{
    gameObject = nullptr;
    updateStage = 4;
    rebuildOnExit = false;
}

void UiGraphicRebuild::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), graphic);
    if (!rebuildOnExit)
        Rebuild();
    MarkFinished();
}

void UiGraphicRebuild::Leave()
{
    if (rebuildOnExit)
        Rebuild();
}

void UiGraphicRebuild::Rebuild()
{
    if (IsLiveObject(graphic))
        graphic->Rebuild(static_cast<ui::CanvasRebuildStage>(updateStage));
}

void UiEventSystemSetSelectedGameObject::RestoreDefaults()
{
    gameObject = nullptr;
}

void UiEventSystemSetSelectedGameObject::Enter()
{
    const scripting::Ref<ui::EventSystem> system = ui::EventSystem::GetActiveSystem();
    // The value is read through: without a variable object (data saved without one) it fails as a
    // missing object before the selection changes, rather than clear it.
    if (IsLiveObject(system))
        system->SetSelectedGameObject(gameObject->ReadValue());
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiWidgetCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiToggleGetIsOn, UI_TOGGLE_GET_IS_ON_FIELDS, FsmAction, kUiWidgetCategory, "Gets the isOn value of a UI Toggle component.")
FSM_REGISTER_ADD_ON_ACTION(UiToggleSetIsOn, UI_TOGGLE_SET_IS_ON_FIELDS, FsmAction, kUiWidgetCategory, "Sets the isOn property of a UI Toggle component.")
FSM_REGISTER_ADD_ON_ACTION(UiTextGetText, UI_TEXT_GET_TEXT_FIELDS, FsmAction, kUiWidgetCategory, "Gets the text value of a UI Text component.")
FSM_REGISTER_ADD_ON_ACTION(UiTextSetText, UI_TEXT_SET_TEXT_FIELDS, FsmAction, kUiWidgetCategory, "Sets the text value of a UI Text component.")
FSM_REGISTER_ADD_ON_ACTION(UiButtonSetNormalColor, UI_BUTTON_SET_NORMAL_COLOR_FIELDS, FsmAction, kUiWidgetCategory,
                           "Sets the normal color of a UI Button component.")
FSM_REGISTER_ADD_ON_ACTION(UiRawImageSetTexture, UI_RAW_IMAGE_SET_TEXTURE_FIELDS, FsmAction, kUiWidgetCategory,
                           "Sets the texture of a UI RawImage component.")
FSM_REGISTER_ADD_ON_ACTION(UiGraphicRebuild, UI_GRAPHIC_REBUILD_FIELDS, FsmAction, kUiWidgetCategory,
                           "Rebuild a UI Graphic component.")
FSM_REGISTER_ADD_ON_ACTION(UiEventSystemSetSelectedGameObject, UI_EVENT_SYSTEM_SET_SELECTED_GAME_OBJECT_FIELDS, FsmAction, kUiWidgetCategory,
                           "Sets the EventSystem's currently select GameObject.")
