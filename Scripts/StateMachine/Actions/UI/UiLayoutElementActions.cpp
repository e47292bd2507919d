#include "Scripts/StateMachine/Actions/UI/UiLayoutElementActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

namespace
{
// The enabled flag is stored first and holds exactly for a size of 0; -1 (not used) and every other
// size give false.
void StoreLayoutSize(const scripting::Ref<FsmBool>& enabled, const scripting::Ref<FsmFloat>& store, float size)
{
    Store(enabled, size == 0.0f);
    Store(store, size);
}
} // namespace

void UiLayoutElementGetValues::RestoreDefaults()
{
    gameObject = nullptr;
    ignoreLayout = nullptr;
    minWidthEnabled = nullptr;
    minWidth = nullptr;
    minHeightEnabled = nullptr;
    minHeight = nullptr;
    preferredWidthEnabled = nullptr;
    preferredWidth = nullptr;
    preferredHeightEnabled = nullptr;
    preferredHeight = nullptr;
    flexibleWidthEnabled = nullptr;
    flexibleWidth = nullptr;
    flexibleHeightEnabled = nullptr;
    flexibleHeight = nullptr;
}

void UiLayoutElementGetValues::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), layoutElement);
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiLayoutElementGetValues::Tick()
{
    if (!IsLiveObject(layoutElement))
        return;
    Store(ignoreLayout, layoutElement->get_ignoreLayout());
    StoreLayoutSize(minWidthEnabled, minWidth, layoutElement->get_minWidth());
    StoreLayoutSize(minHeightEnabled, minHeight, layoutElement->get_minHeight());
    StoreLayoutSize(preferredWidthEnabled, preferredWidth, layoutElement->get_preferredWidth());
    StoreLayoutSize(preferredHeightEnabled, preferredHeight, layoutElement->get_preferredHeight());
    StoreLayoutSize(flexibleWidthEnabled, flexibleWidth, layoutElement->get_flexibleWidth());
    StoreLayoutSize(flexibleHeightEnabled, flexibleHeight, layoutElement->get_flexibleHeight());
}

void UiLayoutElementSetValues::RestoreDefaults()
{
    gameObject = nullptr;
    minWidth = NoneOf<FsmFloat>();
    minHeight = NoneOf<FsmFloat>();
    preferredWidth = NoneOf<FsmFloat>();
    preferredHeight = NoneOf<FsmFloat>();
    flexibleWidth = NoneOf<FsmFloat>();
    flexibleHeight = NoneOf<FsmFloat>();
}

void UiLayoutElementSetValues::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), layoutElement);
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiLayoutElementSetValues::Tick()
{
    if (!IsLiveObject(layoutElement))
        return;
    if (IsGiven(minWidth.Get()))
        layoutElement->set_minWidth(minWidth->ReadValue());
    if (IsGiven(minHeight.Get()))
        layoutElement->set_minHeight(minHeight->ReadValue());
    if (IsGiven(preferredWidth.Get()))
        layoutElement->set_preferredWidth(preferredWidth->ReadValue());
    if (IsGiven(preferredHeight.Get()))
        layoutElement->set_preferredHeight(preferredHeight->ReadValue());
    if (IsGiven(flexibleWidth.Get()))
        layoutElement->set_flexibleWidth(flexibleWidth->ReadValue());
    if (IsGiven(flexibleHeight.Get()))
        layoutElement->set_flexibleHeight(flexibleHeight->ReadValue());
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiLayoutCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiLayoutElementGetValues, UI_LAYOUT_ELEMENT_GET_VALUES_FIELDS, FsmAction, kUiLayoutCategory,
                           "Gets various layout sizes of a LayoutElement component.")
FSM_REGISTER_ADD_ON_ACTION(UiLayoutElementSetValues, UI_LAYOUT_ELEMENT_SET_VALUES_FIELDS, FsmAction, kUiLayoutCategory,
                           "Sets various properties of a UI Layout Element component.")
