#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// The immediate-mode GUI's utilities; for now the system copy buffer, one text shared by the whole
// process (the platform has no clipboard of its own).
class GUIUtility : public scripting::ScriptObject
{
public:
    static std::string get_systemCopyBuffer();
    static void set_systemCopyBuffer(const std::string& value);
};
} // namespace QuarnEngine
