#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
using RootNameList = scripting::List<std::string>;

// Filled by the component itself, never from data.
#define ROOT_OBJECT_LOGGER_FIELDS(FIELD) \
    FIELD(private, scripting::Ref<RootNameList>, rootNames, RootNameList::New())

// Logs the name of every active root object of the loaded scenes when it starts, objects kept across
// loads included, one log line each at level 0 without a context object. The names stay in its list.
class RootObjectLogger final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RootObjectLogger, ROOT_OBJECT_LOGGER_FIELDS);
    RootObjectLogger() = default;
    ~RootObjectLogger() override;

    void Start();

    const scripting::Ref<RootNameList>& GetRootNames() const { return rootNames; }
};
} // namespace Quarn::Game
