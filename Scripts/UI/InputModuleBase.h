#pragma once
#include <cstdint>
#include <string>

#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/RaycastResultInfo.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::UI
{
class EventSystem;
class PointerEventInfo;

// The base of every input module: the activation protocol the event system drives and the module's
// place in its event system's module list.
class InputModuleBase : public UIComponentBase
{
public:
    ~InputModuleBase() override;

    // The current module's input processing, once per frame.
    virtual void Process() = 0;
    // The module's one navigation record, reset, holding the move and its direction.
    virtual scripting::Ref<AxisEventInfo> GetAxisEventInfo(float x, float y, float deadZone);
    // The module's one base record, reset.
    virtual scripting::Ref<BaseEventInfo> GetBaseEventInfo();
    virtual bool IsPointerOverObject(int32_t pointerId);
    // Enabled, on an object active in the hierarchy.
    virtual bool WantsActivation();
    virtual void Deactivate();
    virtual void Activate();
    // Every module of the active event system, every frame, current or not.
    virtual void Tick();
    virtual bool IsSupported();
    virtual std::string Describe();

    // Both refresh the module list of the event system on the same game object.
    void OnEnable() override;
    void OnDisable() override;

    scripting::Ref<EventSystem> GetEventSystem() const;

    // The first hit of the sorted list that has a game object; the cleared result when none has.
    static RaycastResultInfo FirstValidRaycast(const scripting::Ref<RaycastResultList>& results);
    // None inside the dead zone; otherwise the dominant axis, a tie counting as vertical.
    static AxisDirection ClassifyMove(float x, float y, float deadZone);
    static AxisDirection ClassifyMove(float x, float y);
    // The nearest object both are at or under; null when either is null or they share none.
    static scripting::Ref<GameObject> FindCommonAncestor(const scripting::Ref<GameObject>& a, const scripting::Ref<GameObject>& b);
    // Sends exit to the objects the pointer leaves and enter to those it comes over, so that only the
    // objects below the common ancestor of the old and the new enter object change.
    void UpdateHoverTargets(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<GameObject>& newEnterTarget);

protected:
    InputModuleBase();

    // Scratch for EventSystem::RaycastAll; empty between uses.
    scripting::Ref<RaycastResultList> m_RaycastResultCache;
    scripting::Ref<EventSystem> m_EventSystem;

private:
    scripting::Ref<AxisEventInfo> m_AxisEventInfo;
    scripting::Ref<BaseEventInfo> m_BaseEventInfo;
};
} // namespace QuarnEngine::UI
