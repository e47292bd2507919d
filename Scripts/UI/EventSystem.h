#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/InputModuleBase.h"
#include "Scripts/UI/RaycastResultInfo.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
class BaseEventInfo;
class PointerEventInfo;

using InputModuleList = scripting::List<scripting::Ref<InputModuleBase>>;

// Drives the UI's pointer, keyboard and joystick interaction. At most one event system is the active
// one: it ticks the input modules of its game object every frame, picks the current one and lets it
// process input. Every event system keeps a selection, changed only through SetSelectedGameObject,
// and sorts the hits of every registered raycaster into one order. Main thread.
class EventSystem : public UIComponentBase
{
public:
    EventSystem();
    ~EventSystem() override;

    static scripting::Ref<EventSystem> GetActiveSystem();
    static void SetActiveSystem(const scripting::Ref<EventSystem>& eventSystem);

    bool GetSendNavigationEvents() const { return m_SendNavigationEvents; }
    void SetSendNavigationEvents(bool send) { m_SendNavigationEvents = send; }
    // Pixels a press travels before a drag begins.
    int32_t GetDragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(int32_t threshold) { m_DragThreshold = threshold; }
    scripting::Ref<InputModuleBase> GetCurrentInputModule() const { return m_CurrentInputModule; }
    scripting::Ref<GameObject> GetFirstSelectedGameObject() const { return m_FirstSelected; }
    void SetFirstSelectedGameObject(scripting::Ref<GameObject> firstSelected) { m_FirstSelected = std::move(firstSelected); }
    scripting::Ref<GameObject> GetSelectedGameObject() const { return m_CurrentSelected; }
    // Kept for old callers: always null.
    scripting::Ref<GameObject> get_lastSelectedGameObject() const { return nullptr; }
    bool IsSelecting() const { return m_SelectionGuard; }
    const scripting::Ref<InputModuleList>& GetInputModules() const { return m_SystemInputModules; }

    // Refills the module list from the input modules of this game object, in component order, and
    // drops the destroyed and inactive ones.
    void RefreshModules();
    // Deselects the old object, selects the new one, with the record. A call made while a selection
    // change is under way only logs an error.
    void SetSelectedGameObject(const scripting::Ref<GameObject>& selected, const scripting::Ref<BaseEventInfo>& eventInfo);
    void SetSelectedGameObject(const scripting::Ref<GameObject>& selected);
    // One record per event system, created on first use and never reset.
    scripting::Ref<BaseEventInfo> GetSharedEventInfo();

    // Negative when a comes first.
    static int32_t CompareRaycastResults(const RaycastResultInfo& a, const RaycastResultInfo& b);
    // Clears the list, fills it with the hits of every active registered raycaster and sorts it.
    void RaycastAll(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results);
    bool IsPointerOverObject(int32_t pointerId = -1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The per-frame step: tick every module, choose the current one, let it process.
    void Update();
    void TickModules();
    void SwitchInputModule(const scripting::Ref<InputModuleBase>& module);
    std::string Describe();

    // Stored with the scene.
    scripting::Ref<GameObject> m_FirstSelected;
    bool m_SendNavigationEvents = true;
    int32_t m_DragThreshold = 5;

private:
    scripting::Ref<InputModuleList> m_SystemInputModules;
    scripting::Ref<InputModuleBase> m_CurrentInputModule;
    scripting::Ref<GameObject> m_CurrentSelected;
    bool m_SelectionGuard = false;
    scripting::Ref<BaseEventInfo> m_SharedEventInfo;
};
} // namespace QuarnEngine::UI
