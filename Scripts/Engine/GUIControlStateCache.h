#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptTypes.h"

namespace QuarnEngine
{
// The immediate-mode GUI's per-control state objects (a text editor's cursor, ...), kept from
// frame to frame by control ID. Main thread only.
class GUIControlStateCache : public scripting::ScriptObject
{
public:
    // The object stored under the control ID when its exact class is the type (a derived class
    // does not count); otherwise a new object of the type, made by its parameterless constructor,
    // replaces whatever the ID held. A type that cannot be made so raises the runtime's
    // System.MissingMethodException and stores nothing; a null type System.ArgumentNullException.
    static scripting::Ref<scripting::ScriptObject> GetControlState(const scripting::ScriptClass* type, int32_t controlId);
};
} // namespace QuarnEngine
