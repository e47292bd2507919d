#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Object.h"

namespace PelLevelManager
{
#define PEL_LEVEL_SCENE_FIELDS(FIELD)                                           \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, sceneObject, )           \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, storedReference, )       \
    FIELD(public, std::string, sceneName, )                                     \
    FIELD(public, std::string, storedText, )

// A scene the level configuration lists (a level, or a scene its extensions play before or after
// one): usable while its scene object is there, loaded at once or in the background by its scene
// name. A plain entry's load leaves the level API's state alone.
class PelLevelScene : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelLevelScene, PEL_LEVEL_SCENE_FIELDS);
    static constexpr const char* kEditorOnlyMessage = "Scene entries are kept up to date only inside the editor";

    PelLevelScene();
    ~PelLevelScene() override;

    const scripting::Ref<QuarnEngine::Object>& get_sceneObject() const { return sceneObject; }
    const scripting::Ref<QuarnEngine::Object>& get_storedReference() const { return storedReference; }
    const std::string& get_sceneName() const { return sceneName; }

    // The engine's immediate load, replacing the open scenes at the start of the next frame.
    virtual void Load();
    // A background load, replacing the open scenes; the engine's operation (null when the engine
    // refuses the scene).
    virtual scripting::Ref<QuarnEngine::AsyncOperation> LoadAsync();
    virtual bool IsValid();
    virtual void UpdateInEditor();
    // Editor hooks; they do nothing in the game.
    virtual void OnAddedInEditor() {}
    virtual void OnRemovedInEditor() {}
    virtual void RefreshInEditor() {}
};
} // namespace PelLevelManager
