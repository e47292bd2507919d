/*
 * Files reflective accesses by type name in a recorder object found among the loaded ones. Both
 * static functions look the recorder up anew on each call, so no reference is held across a scene
 * change, at the price of a search per access.
 */
#include "Scripts/StateMachine/Actions/ScriptControl/ReflectionAccessRecorder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
scripting::Ref<ReflectionAccessRecorder> LoadedRecorder()
{
    // The typed search: it makes the array class of recorders, which the engine's search fills.
    const scripting::Ref<scripting::Array<scripting::Ref<ReflectionAccessRecorder>>> found =
        QuarnEngine::Object::FindObjectsOfType<ReflectionAccessRecorder>();
    if (!found || found->Length() == 0 || !QuarnEngine::Object::OperatorBool((*found)[0]))
        return nullptr;
    return (*found)[0];
}
} // namespace

ReflectionAccessRecorder::~ReflectionAccessRecorder() = default;

void ReflectionAccessRecorder::Record(const std::string& typeName, const std::string& memberName)
{
    const scripting::Ref<ReflectionAccessRecorder> recorder = LoadedRecorder();
    // Checked before the names, so without a recorder an empty name gives the warning and not the
    // error.
    if (!recorder)
    {
        QuarnEngine::Debug::Internal_Log(1, kNoRecorderText, nullptr);
        return;
    }
    if (typeName.empty() || memberName.empty())
    {
        QuarnEngine::Debug::Internal_Log(2, kEmptyNameText, nullptr);
        return;
    }
    // "Game.Door, GameLib" is filed under "Game.Door". Without a comma find returns npos and
    // substr keeps the whole name. A repeated access is appended again, not merged.
    recorder->recorded[typeName.substr(0, typeName.find(','))].push_back(memberName);
}

bool ReflectionAccessRecorder::ShouldLog()
{
    const scripting::Ref<ReflectionAccessRecorder> recorder = LoadedRecorder();
    return !recorder || recorder->logAccess;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::ReflectionAccessRecorder, FsmStoredNames::kAddOnActionsLibrary,
                               "ReflectionAccessRecorder", REFLECTION_ACCESS_RECORDER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}
