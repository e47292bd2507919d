/*
 * Loads a configured scene by its stored name through one engine call, whose last argument alone
 * separates the immediate load from the background one. Validity is judged by the scene object and
 * loading goes by the scene name; neither load asks IsValid, so a caller that cares must ask
 * first.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelScene.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
PelLevelScene::PelLevelScene() = default;
PelLevelScene::~PelLevelScene() = default;

bool PelLevelScene::IsValid() { return QuarnEngine::Object::OperatorNotEqual(sceneObject, nullptr); }

// The engine's operation is dropped here; LoadAsync is the form for callers that want to follow
// progress.
void PelLevelScene::Load() { QuarnEngine::Application::LoadLevelAsync(sceneName.c_str(), -1, false, true); }

scripting::Ref<QuarnEngine::AsyncOperation> PelLevelScene::LoadAsync()
{
    return QuarnEngine::Application::LoadLevelAsync(sceneName.c_str(), -1, false, false);
}

void PelLevelScene::UpdateInEditor()
{
    if (!QuarnEngine::Application::get_isEditor())
        PelLog::Write(2, kEditorOnlyMessage);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelScene, PelLevelManager::kPelLevelFlowLibrary, "PelLevelScene", PEL_LEVEL_SCENE_FIELDS)
{
    using PelLevelManager::PelLevelScene;
    c.Flags(scripting::kClassSerializable);
    c.Method<&PelLevelScene::Load>("Load");
    c.Method<&PelLevelScene::LoadAsync>("LoadAsync");
    c.Method<&PelLevelScene::IsValid>("IsValid");
    c.Method<&PelLevelScene::UpdateInEditor>("UpdateInEditor");
}
