#pragma once
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::StateMachine::Actions
{
#define REFLECTION_ACCESS_RECORDER_FIELDS(FIELD) FIELD(public, bool, logAccess, false)

// Collects which members of which types the reflective actions reach while the game runs, so that a
// build can keep them. One per scene; without one every reflective access is logged.
class ReflectionAccessRecorder final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ReflectionAccessRecorder, REFLECTION_ACCESS_RECORDER_FIELDS);
    ReflectionAccessRecorder() = default;
    ~ReflectionAccessRecorder() override;

    // Appends the member to the list kept under the type name cut at its first ",". With no recorder
    // loaded an engine warning says so; an empty name is an engine error.
    static void Record(const std::string& typeName, const std::string& memberName);
    // True without a recorder, or when the recorder's logAccess is set.
    static bool ShouldLog();

    const std::map<std::string, std::vector<std::string>>& GetRecorded() const { return recorded; }

    static constexpr const char* kNoRecorderText = "ReflectionAccessRecorder: no recorder is loaded, so the access is not recorded.";
    static constexpr const char* kEmptyNameText = "ReflectionAccessRecorder: a type and a member name are needed.";

private:
    std::map<std::string, std::vector<std::string>> recorded;
};
} // namespace Quarn::StateMachine::Actions
