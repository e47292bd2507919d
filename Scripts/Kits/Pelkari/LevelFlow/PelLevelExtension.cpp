/*
 * Plays the scenes of an extension as one sequence: the before-scenes, the level, then the
 * after-scenes. GetScenes builds that list anew for each request and SceneAt picks one entry by
 * index. Load and LoadAsync start at index 0 after BeginFor has recorded the extension in the
 * level API; Continue and ContinueAsync go one index past the progress they are given and store it
 * there before loading. The extension itself keeps no progress, so callers pass it in.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"

#include <random>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using scripting::Ref;

namespace
{
[[noreturn]] void PelExtensionThrowNull() { throw System::NullReferenceException("Object reference not set to an instance of an object"); }

// A null list counts as 0 scenes, so the loops bounded by this never dereference it.
int32_t PelSceneCount(const Ref<PelExtensionSceneList>& scenes) { return scenes ? scenes->Count() : 0; }
} // namespace

std::string PelLevelExtension::NewId()
{
    // Seeded once, on the first call; later calls draw on from the same generator.
    static std::mt19937_64 s_Generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
    {
        // i counts hex digits, not characters: the dash goes in before digits 8, 12, 16 and 20,
        // which makes 32 + 4 = 36 characters.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += kHex[s_Generator() & 15u];
    }
    return id;
}

PelLevelExtension::PelLevelExtension() = default;
PelLevelExtension::PelLevelExtension(std::string extensionName) : name(std::move(extensionName)) {}
PelLevelExtension::~PelLevelExtension() = default;

// With two before-scenes and one after-scene the level is at index 2 of 4. The list is new, so
// changing it leaves the extension's own lists alone.
Ref<PelExtensionSceneList> PelLevelExtension::GetScenes(const Ref<PelConfigurationLevel>& level) const
{
    auto scenes = PelExtensionSceneList::New();
    for (int32_t i = 0; i < PelSceneCount(scenesBefore); ++i)
        scenes->Add((*scenesBefore)[i]);
    scenes->Add(level);
    for (int32_t i = 0; i < PelSceneCount(scenesAfter); ++i)
        scenes->Add((*scenesAfter)[i]);
    return scenes;
}

Ref<PelLevelScene> PelLevelExtension::SceneAt(const Ref<PelConfigurationLevel>& level, int32_t index) const
{
    const Ref<PelLevelScene> scene = GetScenes(level)->Get(index);
    // A listed scene left empty in the data: a script failure, not a crash.
    if (!scene)
        PelExtensionThrowNull();
    return scene;
}

bool PelLevelExtension::CanContinue(const Ref<PelConfigurationLevel>& level, int32_t progress) const
{
    // The 1 is the level itself. With one scene on each side the length is 3: progress 1 can
    // continue (2 < 3), progress 2 cannot. The sums are 64-bit so that a progress near the int32
    // limit does not overflow.
    const int64_t length = int64_t(PelSceneCount(scenesBefore)) + 1 + PelSceneCount(scenesAfter);
    return int64_t(progress) + 1 < length;
}

bool PelLevelExtension::CanContinue(const Ref<PelConfigurationLevel>& level, int32_t progress, bool logging) const
{
    const bool can = CanContinue(level, progress);
    if (!can && logging)
        PelLog::Write(2, Texts::kExtensionAtEnd);
    return can;
}

void PelLevelExtension::Continue(const Ref<PelConfigurationLevel>& level, int32_t progress)
{
    if (!CanContinue(level, progress, true))
        return;
    PelLevel::set_currentExtensionProgress(progress + 1);
    SceneAt(level, progress + 1)->Load();
}

Ref<QuarnEngine::AsyncOperation> PelLevelExtension::ContinueAsync(const Ref<PelConfigurationLevel>& level, int32_t progress)
{
    if (!CanContinue(level, progress, true))
        return nullptr;
    PelLevel::set_currentExtensionProgress(progress + 1);
    return SceneAt(level, progress + 1)->LoadAsync();
}

void PelLevelExtension::BeginFor(const Ref<PelConfigurationLevel>& level) const
{
    PelLevel::set_currentExtension(Ref<PelLevelExtension>(const_cast<PelLevelExtension*>(this)));
    PelLevel::set_currentExtensionProgress(0);
    // With before-scenes the first scene loaded is not the level, so the level's start is recorded
    // here; without them the level's own Load records it.
    if (PelSceneCount(scenesBefore) > 0)
        PelLevel::RecordLevelStart(*level);
}

void PelLevelExtension::Load(const Ref<PelConfigurationLevel>& level)
{
    if (!level)
        PelExtensionThrowNull();
    if (PelSceneCount(scenesBefore) == 0)
    {
        BeginFor(level);
        level->Load();
        return;
    }
    // Looked up before BeginFor, so an empty first slot throws while the level API's extension
    // state is still untouched.
    const Ref<PelLevelScene> first = SceneAt(level, 0);
    BeginFor(level);
    first->Load();
}

Ref<QuarnEngine::AsyncOperation> PelLevelExtension::LoadAsync(const Ref<PelConfigurationLevel>& level)
{
    if (!level)
        PelExtensionThrowNull();
    // Tested before BeginFor, so a refused start leaves the extension and progress of the running
    // one in place.
    if (QuarnEngine::Application::get_isLoadingLevel())
    {
        PelLog::Write(1, Texts::kExtensionWhileLoading);
        return nullptr;
    }
    if (PelSceneCount(scenesBefore) == 0)
    {
        BeginFor(level);
        return level->LoadAsync();
    }
    const Ref<PelLevelScene> first = SceneAt(level, 0);
    BeginFor(level);
    return first->LoadAsync();
}

// Null or empty lists pass, so an extension without scenes is valid; one empty slot or one invalid
// scene fails the whole.
bool PelLevelExtension::IsValid() const
{
    for (const auto* list : {scenesBefore.Get(), scenesAfter.Get()})
        for (int32_t i = 0; list != nullptr && i < list->Count(); ++i)
            if (!(*list)[i] || !(*list)[i]->IsValid())
                return false;
    return true;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelExtension, PelLevelManager::kPelLevelFlowLibrary, "PelLevelExtension", PEL_LEVEL_EXTENSION_FIELDS)
{
    using E = PelLevelManager::PelLevelExtension;
    c.Flags(scripting::kClassSerializable);
    c.Constructor<std::string>();
    c.Method<&E::GetScenes>("GetScenes").Method<&E::Continue>("Continue").Method<&E::ContinueAsync>("ContinueAsync");
    c.Method<&E::IsValid>("IsValid");
}
