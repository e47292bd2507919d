#include "Scripts/Engine/EngineString.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TextFormatting.h"

namespace QuarnEngine
{
std::string EngineString::Format(const std::string& format, const scripting::Ref<scripting::Array<scripting::Value>>& args)
{
    if (!args)
        return scripting::FormatComposite(format, nullptr, 0);
    return scripting::FormatComposite(format, args->Data(), static_cast<size_t>(args->Length()));
}

std::string EngineString::Format(std::string_view format, std::initializer_list<scripting::Value> args)
{
    return scripting::FormatComposite(format, args.begin(), args.size());
}
} // namespace QuarnEngine

using QuarnEngine::EngineString;

SCRIPT_REGISTER_CLASS(EngineString, "QuarnEngine.dll", "QuarnEngine", "EngineString")
{
    c.Method<static_cast<std::string (*)(const std::string&, const scripting::Ref<scripting::Array<scripting::Value>>&)>(
        &EngineString::Format)>("Format");
}
