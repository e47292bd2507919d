#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Component.h"

namespace PelLevelManager
{
#define PEL_MESSAGE_TARGET_FIELDS(FIELD)                                     \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, receiver, )        \
    FIELD(public, std::string, methodName, )

// A receiver and the name of the engine message it is sent.
class PelMessageTarget final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelMessageTarget, PEL_MESSAGE_TARGET_FIELDS);
    PelMessageTarget();
    ~PelMessageTarget() override;
    // Sends the message (a receiver required) when there is a live receiver and a name; else nothing.
    void Send();
};

using PelDelayedCallback = scripting::Delegate<void()>;

// One callback and the clock time it is due at.
class PelDelayedAction final : public scripting::ScriptObject
{
public:
    PelDelayedAction(float due, const scripting::Ref<PelDelayedCallback>& action);
    ~PelDelayedAction() override;
    float dueTime = 0.0f;
    scripting::Ref<PelDelayedCallback> callback;
};

// Callbacks that run one after another on a clock of their own: each added one is due its delay after
// everything added before it (the scheduled total only grows), and at most one runs per update.
class PelDelayedActions final : public scripting::ScriptObject
{
public:
    using Callback = PelDelayedCallback;
    PelDelayedActions();
    ~PelDelayedActions() override;
    void Add(const scripting::Ref<PelDelayedCallback>& callback, float delay);
    void Update(float elapsed);
    float get_clock() const { return m_Clock; }
    int32_t get_count() const { return m_Entries->Count(); }

private:
    scripting::Ref<scripting::List<scripting::Ref<PelDelayedAction>>> m_Entries;
    float m_Clock = 0.0f;
    float m_ScheduledTotal = 0.0f;
};
} // namespace PelLevelManager
