/*
 * Publishes the named boolean switch to the script runtime under the kit's assembly and internal
 * namespace, with its fields, its methods and one constructor.
 */
#include "Scripts/Kits/TouchControls/Internal/RigSwitch.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

SCRIPT_REGISTER_CLASS(Ruskel2::Internal::RigSwitch, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "RigSwitch")
{
    using Ruskel2::Internal::RigSwitch;
    c.Field("name", &RigSwitch::name);
    c.Field("defaultState", &RigSwitch::defaultState);
    c.Field("state", &RigSwitch::state);
    c.Method<&RigSwitch::GetState>("GetState");
    c.Method<&RigSwitch::SetState>("SetState");
    c.Method<&RigSwitch::Toggle>("Toggle");
    c.Method<&RigSwitch::Reset>("Reset");
    // This constructor sets just the name, so defaultState and state both begin false.
    c.Constructor<std::string>();
}
