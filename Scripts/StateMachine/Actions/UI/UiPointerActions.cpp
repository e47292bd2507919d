#include "Scripts/StateMachine/Actions/UI/UiPointerActions.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerInputModuleBase.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

scripting::Ref<ui::PointerEventInfo> UiGetLastPointerData::lastPointerEventData;

namespace
{
scripting::Ref<QuarnEngine::GameObject> PointerCameraObject(const scripting::Ref<QuarnEngine::Camera>& camera)
{
    if (!IsLiveObject(camera))
        return nullptr;
    return camera->get_gameObject();
}
} // namespace

void UiGetLastPointerData::RestoreDefaults()
{
    storeClickCount = nullptr;
    storeClickTime = nullptr;
    storeDelta = nullptr;
    storeDragging = nullptr;
    storeEligibleForClick = nullptr;
    storeEnterCameraObject = nullptr;
    storePressCameraObject = nullptr;
    storeIsMoving = nullptr;
    storeIsScrolling = nullptr;
    storeLastPressObject = nullptr;
    storeDragObject = nullptr;
    storeEnterObject = nullptr;
    storePointerId = nullptr;
    storePressObject = nullptr;
    storePosition = nullptr;
    storePressPosition = nullptr;
    storeRawPressObject = nullptr;
    storeScrollDelta = nullptr;
    storeUsed = nullptr;
    storeUseDragThreshold = nullptr;
    storeWorldNormal = nullptr;
    storeWorldPosition = nullptr;
}

void UiGetLastPointerData::Enter()
{
    const scripting::Ref<ui::PointerEventInfo> data = lastPointerEventData;
    if (data)
    {
        Store(storeClickCount, data->GetClickCount());
        Store(storeClickTime, data->GetClickTime());
        Store(storeDelta, data->GetDelta());
        Store(storeDragging, data->GetDragging());
        Store(storeEligibleForClick, data->GetEligibleForClick());
        Store(storeEnterCameraObject, PointerCameraObject(data->GetEnterEventCamera()));
        Store(storePressCameraObject, PointerCameraObject(data->GetPressEventCamera()));
        Store(storeIsMoving, data->GetDelta().get_sqrMagnitude() > 0.0f);
        Store(storeIsScrolling, data->GetScrollDelta().get_sqrMagnitude() > 0.0f);
        Store(storeLastPressObject, data->GetLastPress());
        Store(storeDragObject, data->GetPointerDrag());
        Store(storeEnterObject, data->GetPointerEnter());
        Store(storePointerId, data->GetPointerId());
        Store(storePressObject, data->GetPointerPress());
        Store(storePosition, data->GetPosition());
        Store(storePressPosition, data->GetPressPosition());
        Store(storeRawPressObject, data->GetRawPointerPress());
        Store(storeScrollDelta, data->GetScrollDelta());
        Store(storeUsed, data->IsUsed());
        Store(storeUseDragThreshold, data->GetUseDragThreshold());
        Store(storeWorldNormal, data->GetPointerCurrentRaycast().worldNormal);
        Store(storeWorldPosition, data->GetPointerCurrentRaycast().worldPosition);
    }
    MarkFinished();
}

void UiIsPointerOverObject::RestoreDefaults()
{
    pointerId = NoneOf<FsmInteger>();
    pointerOverEvent = nullptr;
    pointerNotOverEvent = nullptr;
    isPointerOverUI = nullptr;
    everyFrame = false;
}

void UiIsPointerOverObject::Test()
{
    bool over = false;
    const scripting::Ref<ui::EventSystem> system = ui::EventSystem::GetActiveSystem();
    if (IsLiveObject(system))
    {
        if (!IsGiven(pointerId.Get()))
            over = system->IsPointerOverObject(-1);
        else if (auto* module = dynamic_cast<ui::PointerInputModuleBase*>(system->GetCurrentInputModule().Get());
                 module != nullptr && IsLiveObject(scripting::Ref<QuarnEngine::Object>(module)))
            over = module->IsPointerOverObject(pointerId->ReadValue());
    }
    Store(isPointerOverUI, over);
    RaiseInMachine(*this, over ? pointerOverEvent.Get() : pointerNotOverEvent.Get());
}

void UiIsPointerOverObject::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void UiIsPointerOverObject::Tick()
{
    Test();
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiPointerCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiGetLastPointerData, UI_GET_LAST_POINTER_DATA_FIELDS, FsmAction, kUiPointerCategory,
                           "Gets pointer data on the last System event.")
FSM_REGISTER_ADD_ON_ACTION(UiIsPointerOverObject, UI_IS_POINTER_OVER_OBJECT_FIELDS, FsmAction, kUiPointerCategory,
                           "Checks if Pointer is over a UI object, optionally takes a pointer ID, otherwise uses the current event.")
