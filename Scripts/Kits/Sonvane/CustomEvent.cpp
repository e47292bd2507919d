/*
 * Registers the custom event class and its receive modes with the script runtime, and defines the
 * class's destructor.
 */
#include "Scripts/Kits/Sonvane/CustomEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"

namespace Sonvane
{
CustomEvent::~CustomEvent() = default;
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::CustomEvent, Sonvane::kSonvaneLibrary, "CustomEvent", CUSTOM_EVENT_FIELDS)
{
}

SCRIPT_REGISTER_CLASS(Sonvane::CustomEventReceiveMode, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "CustomEventReceiveMode")
{
    using Sonvane::CustomEventReceiveMode;
    // CustomEvent keeps its receiveMode as a plain int32_t, so comparing it with these enumerators
    // takes a cast.
    c.Item("Always", CustomEventReceiveMode::Always).Item("WhenCloserThan", CustomEventReceiveMode::WhenCloserThan);
    c.Item("WhenFartherThan", CustomEventReceiveMode::WhenFartherThan).Item("Never", CustomEventReceiveMode::Never);
}
