// Native implementations of QuarnEngine.Event over its event record, the taking of queued input events
// by script code, and the GUI's system copy buffer.
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Runtime/Files/CopyBuffer.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace gui_bindings;

namespace
{
// The used type an event gets from Use.
constexpr int32_t kUsedEventType = 12;

ScriptingHandleObject& HandleOf(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(ThrowIfNull(self));
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    return *handle;
}

GUIEventRecord& RecordOf(Wrapper self)
{
    ScriptingHandleObject& handle = HandleOf(self);
    if (handle.handlePtr == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    return *static_cast<GUIEventRecord*>(handle.handlePtr);
}

void Event_Cleanup(Wrapper self)
{
    ScriptingHandleObject& handle = HandleOf(self);
    ReleaseGUIEventRecord(static_cast<GUIEventRecord*>(handle.handlePtr));
    handle.handlePtr = nullptr;
}

void Event_Init(Wrapper self)
{
    Event_Cleanup(self);
    HandleOf(self).handlePtr = new GUIEventRecord();
}

int32_t Event_GetRawType(Wrapper self) { return RecordOf(self).type; }
int32_t Event_GetModifiers(Wrapper self) { return RecordOf(self).modifiers; }
uint16_t Event_GetCharacter(Wrapper self) { return RecordOf(self).character; }
uint16_t Event_GetKeyCode(Wrapper self) { return RecordOf(self).keyCode; }
void Event_Use(Wrapper self) { RecordOf(self).type = kUsedEventType; }
bool Event_PopEvent(Wrapper event) { return GetGUIEventManager().PopEvent(RecordOf(event)); }

std::string GUIUtility_GetSystemCopyBuffer() { return GetCopyBufferText(); }
void GUIUtility_SetSystemCopyBuffer(const char* text) { SetCopyBufferText(text != nullptr ? text : ""); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Event)
{
    RegisterBinding<EventAction>("QuarnEngine.Event::Init", &Event_Init);
    RegisterBinding<EventAction>("QuarnEngine.Event::Cleanup", &Event_Cleanup);
    RegisterBinding<EventGetInt>("QuarnEngine.Event::get_rawType", &Event_GetRawType);
    RegisterBinding<EventGetInt>("QuarnEngine.Event::get_modifiers", &Event_GetModifiers);
    RegisterBinding<EventGetChar>("QuarnEngine.Event::get_character", &Event_GetCharacter);
    RegisterBinding<EventGetChar>("QuarnEngine.Event::get_keyCode", &Event_GetKeyCode);
    RegisterBinding<EventAction>("QuarnEngine.Event::Use", &Event_Use);
    RegisterBinding<EventPop>("QuarnEngine.Event::PopEvent", &Event_PopEvent);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIUtility)
{
    RegisterBinding<GUIUtilityGetString>("QuarnEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_GetSystemCopyBuffer);
    RegisterBinding<GUIUtilitySetString>("QuarnEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_SetSystemCopyBuffer);
}
