#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/StateMachine/FsmVariableBase.h"

namespace Quarn::StateMachine
{
class FsmNamedEvent;
using FsmNamedEventList = scripting::List<scripting::Ref<FsmNamedEvent>>;
using FsmEventNameList = scripting::List<std::string>;

#define FSM_NAMED_EVENT_FIELDS(FIELD)                                            \
    FIELD(protected, std::string, name, , .Attr<QuarnEngine::SerializeField>())  \
    FIELD(protected, bool, isSystem, false, .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, bool, isGlobal, false, .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, std::string, path, , .Attr<QuarnEngine::SerializeField>())

// A named event. One class-wide registry maps each name to one shared object, which transitions
// and raisers compare by identity; the 29 built-in events come first in it. An empty name is never
// found by name, so events without a name always join the registry. Main thread only.
class FsmNamedEvent final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmNamedEvent, FSM_NAMED_EVENT_FIELDS);
    // Registered unless the registry already has an event of the name.
    explicit FsmNamedEvent(std::string eventName = std::string());
    // Name and flags (not the path); the copy is not registered. Null raises System.NullReferenceException.
    explicit FsmNamedEvent(const FsmNamedEvent* source);
    ~FsmNamedEvent() override;

    virtual const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    bool GetIsSystem() const { return isSystem; }
    void SetIsSystem(bool value) { isSystem = value; }
    bool GetIsGlobal() const { return isGlobal; }
    // Adds the name to the global event names (once) or takes it out, then stores the flag.
    void SetGlobal(bool value);
    const std::string& GetPath() const { return path; }
    void SetPath(std::string value) { path = std::move(value); }

    // System events sort first, then names ordinally. Not an event: System.InvalidCastException;
    // null: System.NullReferenceException.
    int32_t CompareTo(const scripting::ScriptObject* other) const;

    // The registry, made with the built-in events and the global events on first use.
    static const scripting::Ref<FsmNamedEventList>& AllEvents();
    // The registered event of the name, registering a new one when there is none. While playing the
    // registered object itself; otherwise a copy, so the editing tools never share registry objects.
    static scripting::Ref<FsmNamedEvent> GetOrCreate(const std::string& eventName);
    // The registered event of the event's name (the event itself, appended, when the name is new).
    static scripting::Ref<FsmNamedEvent> Register(const scripting::Ref<FsmNamedEvent>& event);
    static scripting::Ref<FsmNamedEvent> FindEvent(const std::string& eventName);
    static bool EventExists(const std::string& eventName);
    static bool IsEventGlobal(const std::string& eventName);
    static bool IsNullOrEmpty(const FsmNamedEvent* event);
    static bool ContainsEventNamed(const FsmNamedEventList* list, const std::string& eventName);
    static scripting::Ref<FsmNamedEvent> AddEvent(scripting::Ref<FsmNamedEvent> event);
    static void RemoveEvent(const scripting::Ref<FsmNamedEvent>& event);
    static scripting::Ref<FsmNamedEvent> NewSystemEvent(const std::string& eventName, const std::string& category);
    static void CreateBuiltInEvents();
    static void AddGlobalEvents();
    // Every event's global flag from the global names, then one event per name (the first stays).
    static void SanitizeEventList();
    // The global event names of the current globals asset; null while there is none.
    static FsmEventNameList* GlobalEventNames();
    static bool IsMouseEvent(const FsmNamedEvent* event);
    static bool IsObjectEvent(const FsmNamedEvent* event);

    // Built-in event n (1 to 29); null before the registry exists or after it was set so.
    static FsmNamedEvent* BuiltIn(int n);
    // An event once made built-in lives as long as the program, also after another replaces it:
    // code that handles one (a state raising "FINISHED") holds no count of its own.
    static void SetBuiltIn(int n, scripting::Ref<FsmNamedEvent> event);
    bool IsLifelong() const { return lifelong; }
    static constexpr int kFinished = 7;
    static constexpr int kCollisionEnter = 3;
    static constexpr int kCollisionExit = 4;
    static constexpr int kCollisionStay = 5;
    static constexpr int kControllerHit = 6;
    static constexpr int kTriggerEnter = 15;
    static constexpr int kTriggerExit = 16;
    static constexpr int kTriggerStay = 17;

    // The category texts of the two groups of built-in events and what follows them in a path.
    static constexpr const char* kSystemCategory = "System Events";
    static constexpr const char* kNetworkCategory = "Network Events";
    static constexpr const char* kPathSeparator = "/";

private:
    bool lifelong = false;
};
} // namespace Quarn::StateMachine
