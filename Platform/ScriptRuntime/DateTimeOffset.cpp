/*
 * Registers the offset date-time with both stored fields private; UtcDateTime is computed from
 * them, so an offset of 60 subtracts 36000000000 ticks.
 */
#include "Platform/ScriptRuntime/DateTimeOffset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(System::DateTimeOffset, "corlib.dll", "System", "DateTimeOffset")
{
    c.Field("clockTicks", &System::DateTimeOffset::clockTicks, scripting::kFieldPrivate);
    c.Field("offsetMinutes", &System::DateTimeOffset::offsetMinutes, scripting::kFieldPrivate);
    c.Property<&System::DateTimeOffset::get_UtcDateTime>("UtcDateTime");
}
