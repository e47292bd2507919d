#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::UI
{
class EventSystem;
class InputModuleBase;

// The record every UI event travels with: the event system it belongs to and whether a receiver
// used the event. Senders keep their records and reset them before each use.
class BaseEventInfo : public scripting::ScriptObject
{
public:
    explicit BaseEventInfo(scripting::Ref<EventSystem> eventSystem);
    ~BaseEventInfo() override;

    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool IsUsed() const { return m_Used; }

    scripting::Ref<EventSystem> GetEventSystem() const;
    scripting::Ref<InputModuleBase> GetCurrentInputModule() const;
    scripting::Ref<GameObject> GetSelectedObject() const;
    // Changes the owner's selection with this record.
    void SetSelectedObject(const scripting::Ref<GameObject>& selected);

    // The owner lets go of the record when it is destroyed, so that the two hold no cycle.
    void ForgetEventSystem();

private:
    scripting::Ref<EventSystem> m_EventSystem;
    bool m_Used = false;
};
} // namespace QuarnEngine::UI
