#pragma once
#include <cstdint>
#include <string>

#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
class EventSystem;

// The base of every input module: the activation protocol the event system drives and the module's
// place in its event system's module list.
class InputModuleBase : public UIComponentBase
{
public:
    ~InputModuleBase() override;

    // The current module's input processing, once per frame.
    virtual void Process() = 0;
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

protected:
    InputModuleBase();

    scripting::Ref<EventSystem> m_EventSystem;
};
} // namespace QuarnEngine::UI
