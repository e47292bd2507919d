#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelScene.h"

namespace PelLevelManager
{
class PelConfigurationLevel;

using PelExtensionSceneList = scripting::List<scripting::Ref<PelLevelScene>>;

#define PEL_LEVEL_EXTENSION_FIELDS(FIELD)                                                        \
    FIELD(public, std::string, name, )                                                           \
    FIELD(public, std::string, id, PelLevelExtension::NewId())                                   \
    FIELD(public, scripting::Ref<PelExtensionSceneList>, scenesBefore, PelExtensionSceneList::New()) \
    FIELD(public, scripting::Ref<PelExtensionSceneList>, scenesAfter, PelExtensionSceneList::New())

// Scenes played before and after a level. The sequence for a level is the before-scenes, the level,
// then the after-scenes; the level API keeps the index of the running one.
class PelLevelExtension final : public scripting::ScriptObject
{
public:
    // A fresh random id: 36 characters, lower-case hexadecimal in groups 8-4-4-4-12.
    static std::string NewId();
    SCRIPT_DECLARE_FIELDS(PelLevelExtension, PEL_LEVEL_EXTENSION_FIELDS);

    PelLevelExtension();
    explicit PelLevelExtension(std::string extensionName);
    ~PelLevelExtension() override;

    scripting::Ref<PelExtensionSceneList> GetScenes(const scripting::Ref<PelConfigurationLevel>& level) const;
    // Whether the sequence has a scene after the one at progress; silent.
    bool CanContinue(const scripting::Ref<PelConfigurationLevel>& level, int32_t progress) const;
    // The same, logging an error when it cannot.
    bool CanContinue(const scripting::Ref<PelConfigurationLevel>& level, int32_t progress, bool logging) const;
    void Continue(const scripting::Ref<PelConfigurationLevel>& level, int32_t progress);
    scripting::Ref<QuarnEngine::AsyncOperation> ContinueAsync(const scripting::Ref<PelConfigurationLevel>& level, int32_t progress);
    // Starts the extension for the level: its first before-scene, or the level when there is none.
    void Load(const scripting::Ref<PelConfigurationLevel>& level);
    // The same in the background; null, after a warning, while a level is loading.
    scripting::Ref<QuarnEngine::AsyncOperation> LoadAsync(const scripting::Ref<PelConfigurationLevel>& level);
    bool IsValid() const;

private:
    void BeginFor(const scripting::Ref<PelConfigurationLevel>& level) const;
    scripting::Ref<PelLevelScene> SceneAt(const scripting::Ref<PelConfigurationLevel>& level, int32_t index) const;
};
} // namespace PelLevelManager
