#include "Platform/ScriptRuntime/Uri.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(System::Uri, "corlib.dll", "System", "Uri")
{
    c.Constructor<std::string>();
    c.Property<&System::Uri::get_OriginalString>("OriginalString");
    c.Method<&System::Uri::ToString>("ToString");
}
