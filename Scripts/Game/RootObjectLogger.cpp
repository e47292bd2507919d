/*
 * Collects the names of parentless transforms into a list at start, then logs the list in a second
 * pass, so the names remain readable through the getter afterwards.
 */
#include "Scripts/Game/RootObjectLogger.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
RootObjectLogger::~RootObjectLogger() = default;

void RootObjectLogger::Start()
{
    // Active transforms only, rect transforms among them, in the order the engine finds them.
    const auto transforms = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::Transform>();
    // A null result adds nothing, and the loop below then logs nothing. A transform counts as a
    // root when its parent reference tests false; roots that share a name are each listed.
    if (transforms)
        for (const scripting::Ref<QuarnEngine::Transform>& transform : *transforms)
            if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(transform->get_parent())))
                rootNames->Add(transform->get_gameObject()->get_name());
    for (int32_t i = 0; i < rootNames->Count(); ++i)
        QuarnEngine::Debug::Internal_Log(0, (*rootNames)[i], nullptr);
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::RootObjectLogger, FsmStoredNames::kGameScriptsLibrary, "RootObjectLogger",
                               ROOT_OBJECT_LOGGER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::RootObjectLogger::Start>("Start");
}
