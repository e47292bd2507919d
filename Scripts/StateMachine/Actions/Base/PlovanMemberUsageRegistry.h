#pragma once
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace Quarn::StateMachine::Actions
{
#define PLOVAN_MEMBER_USAGE_REGISTRY_FIELDS(FIELD) FIELD(public, bool, enabled, true)

// Records the type and member names that state actions report using; the asset activated last is the
// live one. Without a live registry the actions run as if it were enabled and nothing is recorded.
class PlovanMemberUsageRegistry final : public QuarnEngine::ScriptableObject
{
    SCRIPT_DECLARE_FIELDS(PlovanMemberUsageRegistry, PLOVAN_MEMBER_USAGE_REGISTRY_FIELDS);
    PlovanMemberUsageRegistry() = default;
    ~PlovanMemberUsageRegistry() override;

    // The engine's activation message: this asset becomes the live one.
    void OnEnable();

    // Null while no live registry exists or it was destroyed.
    static scripting::Ref<PlovanMemberUsageRegistry> get_Instance();
    static void set_Instance(const scripting::Ref<PlovanMemberUsageRegistry>& value);
    static bool IsEnabled();
    // Through the live registry; a warning without one, an error for an empty name. A type name
    // holding the values' component separator is cut before it.
    static void RegisterUsage(const std::string& typeName, const std::string& memberName);
    void RegisterUsageHere(const std::string& typeName, const std::string& memberName);

    // Member names by type name, in the order reported (repeats included).
    const std::map<std::string, std::vector<std::string>>& usages() const { return m_Usages; }

private:
    std::map<std::string, std::vector<std::string>> m_Usages;
};
} // namespace Quarn::StateMachine::Actions
