#include "Scripts/UI/InputModuleBase.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
InputModuleBase::InputModuleBase() = default;
InputModuleBase::~InputModuleBase() = default;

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
    c.Method<&InputModuleBase::IsPointerOverObject>("IsPointerOverObject");
    c.Method<&InputModuleBase::WantsActivation>("WantsActivation");
    c.Method<&InputModuleBase::Deactivate>("Deactivate");
    c.Method<&InputModuleBase::Activate>("Activate");
    c.Method<&InputModuleBase::Tick>("Tick");
    c.Method<&InputModuleBase::IsSupported>("IsSupported");
    c.Method<&InputModuleBase::GetEventSystem>("GetEventSystem");
    c.Method<&InputModuleBase::Describe>("Describe");
}
