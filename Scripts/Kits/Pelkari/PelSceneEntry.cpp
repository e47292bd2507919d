/*
 * Starts loading a scene by its stored name, either dropping the engine's operation or handing it
 * to the caller, and registers the entry class with its methods for scripts.
 */
#include "Scripts/Kits/Pelkari/PelSceneEntry.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
PelSceneEntry::PelSceneEntry() = default;
PelSceneEntry::~PelSceneEntry() = default;

// Looks at sceneObject alone, whereas both loads go by sceneName and do not ask IsValid first.
bool PelSceneEntry::IsValid() { return QuarnEngine::Object::OperatorNotEqual(sceneObject, nullptr); }

// Differs from LoadAsync in the last engine argument and in giving the caller nothing to wait on.
void PelSceneEntry::Load() { QuarnEngine::Application::LoadLevelAsync(sceneName.c_str(), -1, false, true); }

scripting::Ref<QuarnEngine::AsyncOperation> PelSceneEntry::LoadAsync()
{
    return QuarnEngine::Application::LoadLevelAsync(sceneName.c_str(), -1, false, false);
}

void PelSceneEntry::UpdateInEditor()
{
    if (!QuarnEngine::Application::get_isEditor())
        PelLog::Write(2, kEditorOnlyMessage);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSceneEntry, PelLevelManager::kPelLibrary, "PelSceneEntry", PEL_SCENE_ENTRY_FIELDS)
{
    using PelLevelManager::PelSceneEntry;
    c.Flags(scripting::kClassSerializable);
    c.Method<&PelSceneEntry::IsValid>("IsValid");
    c.Method<&PelSceneEntry::Load>("Load");
    c.Method<&PelSceneEntry::LoadAsync>("LoadAsync");
    c.Method<&PelSceneEntry::UpdateInEditor>("UpdateInEditor");
}
