#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Vector3.h"

namespace Sonvane
{
class EventResponse;
using EventResponseList = scripting::List<scripting::Ref<EventResponse>>;

// Who hears a custom event.
enum class CustomEventReceiveMode : int32_t
{
    Always = 0,
    WhenCloserThan = 1,
    WhenFartherThan = 2,
    Never = 3,
};

#define CUSTOM_EVENT_FIELDS(FIELD)                         \
    FIELD(public, std::string, eventName, )                \
    FIELD(public, std::string, editedName, )               \
    FIELD(public, bool, isExpanded, true)                  \
    FIELD(public, int32_t, receiveMode, 0)                 \
    FIELD(public, float, receiveDistance, 1.0f)            \
    FIELD(public, int32_t, lastFiredFrame, -1)

// A named signal defined on the manager; firing it tells the receivers registered for its name.
class CustomEvent final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(CustomEvent, CUSTOM_EVENT_FIELDS);
    CustomEvent() = default;
    explicit CustomEvent(const std::string& name) : eventName(name), editedName(name) {}
    ~CustomEvent() override;
};
using CustomEventList = scripting::List<scripting::Ref<CustomEvent>>;

// What the manager's custom-event registry and firing ask of a receiver. The components that
// implement it register themselves while enabled.
class CustomEventReceiver : public scripting::ScriptInterface
{
public:
    virtual void ValidateCustomEventNames() = 0;
    virtual void ReceiveCustomEvent(const std::string& eventName, QuarnEngine::Vector3 origin) = 0;
    virtual bool HandlesCustomEvent(const std::string& eventName) = 0;
    virtual void RegisterAsReceiver() = 0;
    virtual void UnregisterAsReceiver() = 0;
    // The responses whose custom-event names name the events received.
    virtual scripting::Ref<EventResponseList> ReceivedEventResponses() = 0;
};
} // namespace Sonvane
