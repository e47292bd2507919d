#include "Scripts/UI/InputModuleBase.h"

#include <cmath>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
bool InputModuleIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

constexpr float kInputModuleDefaultDeadZone = 0.6f;
} // namespace

InputModuleBase::InputModuleBase() : m_RaycastResultCache(RaycastResultList::New()) {}
InputModuleBase::~InputModuleBase() = default;

scripting::Ref<AxisEventInfo> InputModuleBase::GetAxisEventInfo(float x, float y, float deadZone)
{
    if (!m_AxisEventInfo)
        m_AxisEventInfo = scripting::Ref<AxisEventInfo>(new AxisEventInfo(m_EventSystem));
    m_AxisEventInfo->Reset();
    m_AxisEventInfo->SetMoveVector(Vector2(x, y));
    m_AxisEventInfo->SetDirection(ClassifyMove(x, y, deadZone));
    return m_AxisEventInfo;
}

scripting::Ref<BaseEventInfo> InputModuleBase::GetBaseEventInfo()
{
    if (!m_BaseEventInfo)
        m_BaseEventInfo = scripting::Ref<BaseEventInfo>(new BaseEventInfo(m_EventSystem));
    m_BaseEventInfo->Reset();
    return m_BaseEventInfo;
}

RaycastResultInfo InputModuleBase::FirstValidRaycast(const scripting::Ref<RaycastResultList>& results)
{
    for (int32_t i = 0; i < results->Count(); ++i)
    {
        const RaycastResultInfo& result = (*results)[i];
        if (!InputModuleIsNull(result.m_GameObject))
            return result;
    }
    return RaycastResultInfo();
}

AxisDirection InputModuleBase::ClassifyMove(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return AxisDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? AxisDirection::Right : AxisDirection::Left;
    return y > 0.0f ? AxisDirection::Up : AxisDirection::Down;
}

AxisDirection InputModuleBase::ClassifyMove(float x, float y)
{
    return ClassifyMove(x, y, kInputModuleDefaultDeadZone);
}

scripting::Ref<GameObject> InputModuleBase::FindCommonAncestor(const scripting::Ref<GameObject>& a, const scripting::Ref<GameObject>& b)
{
    if (InputModuleIsNull(a) || InputModuleIsNull(b))
        return nullptr;
    for (scripting::Ref<Transform> outer = a->get_transform(); !InputModuleIsNull(outer); outer = outer->get_parent())
        for (scripting::Ref<Transform> inner = b->get_transform(); !InputModuleIsNull(inner); inner = inner->get_parent())
            if (Object::OperatorEqual(outer, inner))
                return outer->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHoverTargets(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<GameObject>& newEnterTarget)
{
    const scripting::Ref<GameObjectList>& hovered = eventInfo->GetHovered();
    if (InputModuleIsNull(newEnterTarget) || InputModuleIsNull(eventInfo->GetPointerEnter()))
    {
        // Copied first: an exit receiver may change the record.
        std::vector<scripting::Ref<GameObject>> leaving;
        for (int32_t i = 0; i < hovered->Count(); ++i)
            leaving.push_back((*hovered)[i]);
        for (const scripting::Ref<GameObject>& gameObject : leaving)
            EventDispatch::Dispatch<PointerExitReceiver>(gameObject, eventInfo, EventDispatch::PointerExitFunction());
        hovered->Clear();
        if (InputModuleIsNull(newEnterTarget))
        {
            eventInfo->SetPointerEnter(nullptr);
            return;
        }
    }

    scripting::Ref<GameObject> oldEnter = eventInfo->GetPointerEnter();
    if (!InputModuleIsNull(oldEnter) && Object::OperatorEqual(oldEnter, newEnterTarget))
        return;

    const scripting::Ref<GameObject> common = FindCommonAncestor(oldEnter, newEnterTarget);
    const scripting::Ref<Transform> commonTransform = InputModuleIsNull(common) ? nullptr : common->get_transform();

    if (!InputModuleIsNull(oldEnter))
    {
        for (scripting::Ref<Transform> t = oldEnter->get_transform(); !InputModuleIsNull(t); t = t->get_parent())
        {
            if (!InputModuleIsNull(commonTransform) && Object::OperatorEqual(t, commonTransform))
                break;
            scripting::Ref<GameObject> leaving = t->get_gameObject();
            EventDispatch::Dispatch<PointerExitReceiver>(leaving, eventInfo, EventDispatch::PointerExitFunction());
            hovered->Remove(leaving);
        }
    }

    for (scripting::Ref<Transform> t = newEnterTarget->get_transform(); !InputModuleIsNull(t); t = t->get_parent())
    {
        scripting::Ref<GameObject> entering = t->get_gameObject();
        if (!InputModuleIsNull(common) && Object::OperatorEqual(entering, common))
            break;
        EventDispatch::Dispatch<PointerEnterReceiver>(entering, eventInfo, EventDispatch::PointerEnterFunction());
        hovered->Add(entering);
    }
    eventInfo->SetPointerEnter(newEnterTarget);
}

bool InputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    return false;
}

bool InputModuleBase::WantsActivation()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void InputModuleBase::Deactivate() {}
void InputModuleBase::Activate() {}
void InputModuleBase::Tick() {}

bool InputModuleBase::IsSupported()
{
    return true;
}

std::string InputModuleBase::Describe()
{
    return ToString();
}

scripting::Ref<EventSystem> InputModuleBase::GetEventSystem() const
{
    return m_EventSystem;
}

void InputModuleBase::OnEnable()
{
    UIComponentBase::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    m_EventSystem->RefreshModules();
}

void InputModuleBase::OnDisable()
{
    m_EventSystem->RefreshModules();
    UIComponentBase::OnDisable();
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::InputModuleBase, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "InputModuleBase")
{
    using QuarnEngine::UI::InputModuleBase;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::UI::EventSystem>());
    c.Method<&InputModuleBase::Process>("Process");
    c.Method<&InputModuleBase::GetAxisEventInfo>("GetAxisEventInfo");
    c.Method<&InputModuleBase::GetBaseEventInfo>("GetBaseEventInfo");
    c.Method<&InputModuleBase::IsPointerOverObject>("IsPointerOverObject");
    c.Method<&InputModuleBase::WantsActivation>("WantsActivation");
    c.Method<&InputModuleBase::Deactivate>("Deactivate");
    c.Method<&InputModuleBase::Activate>("Activate");
    c.Method<&InputModuleBase::Tick>("Tick");
    c.Method<&InputModuleBase::IsSupported>("IsSupported");
    c.Method<&InputModuleBase::GetEventSystem>("GetEventSystem");
    c.Method<&InputModuleBase::Describe>("Describe");
    c.Method<&InputModuleBase::FirstValidRaycast>("FirstValidRaycast");
    c.Method<static_cast<QuarnEngine::UI::AxisDirection (*)(float, float, float)>(&InputModuleBase::ClassifyMove)>("ClassifyMove");
    c.Method<static_cast<QuarnEngine::UI::AxisDirection (*)(float, float)>(&InputModuleBase::ClassifyMove)>("ClassifyMove");
    c.Method<&InputModuleBase::FindCommonAncestor>("FindCommonAncestor");
    c.Method<&InputModuleBase::UpdateHoverTargets>("UpdateHoverTargets");
}
