/*
 * Tracks which configured level is running and finds, names or loads others by name, order, type
 * or group. One shared run state holds the kept configuration, the current level's name and
 * arguments, and the extension with its progress; values not set yet are worked out from the
 * loaded scene when first asked for. Searches are delegated to the active configuration, and a
 * level that is found goes through one pair of load functions, which hand it to its extension if
 * it has one. A search without a result usually ends in a log entry and an empty, false or null
 * return, while a missing active configuration raises a script null reference. The class
 * registration at the end exposes a part of this to scripts.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"

#include <optional>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowRun.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using scripting::MakeRef;
using scripting::Ref;
using AsyncRef = Ref<QuarnEngine::AsyncOperation>;

namespace
{
// What the static members of PelLevel share between calls. A default-constructed value means that
// nothing has been resolved yet, which is why ResetRunState can simply assign a new one.
struct PelLevelRunState
{
    Ref<PelLevelConfiguration> configuration;
    // No value means not looked up yet; an empty string is a known result, a level or scene
    // without arguments. Keeping the two apart stops get_arguments from searching again for a
    // level that has none.
    std::optional<std::string> arguments;
    // Empty means unresolved: get_currentLevelName then looks the level up from the loaded scene.
    std::string currentLevelName;
    Ref<PelLevelExtension> currentExtension;
    // Tells "no extension" from "not looked up yet", since currentExtension is null in both cases.
    bool extensionKnown = false;
    // Passed to the extension whenever it is asked to continue. It has a meaning only together
    // with currentExtension, and clearing the extension leaves it as it was.
    int32_t extensionProgress = 0;
    std::string lastPlayedLevelName;
    // Completed, locked and unlocked searches, first and last alike; made on first use.
    Ref<PelLevel::LevelPredicate> completed;
    Ref<PelLevel::LevelPredicate> locked;
    Ref<PelLevel::LevelPredicate> unlocked;
};

// Never destroyed: a player shut down while the program exits still clears it.
PelLevelRunState& PelRunStorage()
{
    // The reference binds to one heap object for the whole program, so its address never changes.
    // KeptConfigurationSlot depends on that, and so do methods that hold a reference to the state
    // across calls to other members.
    static PelLevelRunState& s_State = *new PelLevelRunState();
    return s_State;
}

PelLevelRunState& PelRun()
{
    // Touch comes before the state is handed out, so reads and writes that go through PelRun have
    // it done first. ResetRunState and KeptConfigurationSlot use the storage directly and do
    // without it.
    PelLevelFlowRun::Touch();
    return PelRunStorage();
}

Ref<PelLevel::LevelPredicate> PelTypePredicate(PelLevelType levelType)
{
    // The type is captured by value, so the predicate stays valid after this call returns. A null
    // level does not match. Unlike the completed, locked and unlocked predicates it depends on an
    // argument, so it is built anew for each search.
    return PelLevel::LevelPredicate::FromFunction([levelType](const Ref<PelConfigurationLevel>& level) { return level && level->type == levelType; });
}
} // namespace

PelLevel::~PelLevel() = default;

// ---- State ----

Ref<PelLevelConfiguration> PelLevel::KeptConfiguration() { return PelRun().configuration; }
// Takes the configuration without looking at its active flag; get_activeConfiguration tests that
// on the next read and replaces the kept one if it is not active.
void PelLevel::KeepConfiguration(const Ref<PelLevelConfiguration>& configuration) { PelRun().configuration = configuration; }

// Returns the kept configuration as long as its engine object is alive and it is still marked
// active; otherwise asks for the active one again and keeps the answer, even a null one.
// Deactivating or destroying the kept asset therefore takes effect at the next call.
Ref<PelLevelConfiguration> PelLevel::get_activeConfiguration()
{
    PelLevelRunState& run = PelRun();
    // The engine's own truth test is used because a destroyed engine object can still have a
    // non-null script reference. It has to come first, so that the active flag is read only from a
    // live object.
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(run.configuration)) && run.configuration->active)
        return run.configuration;
    run.configuration = PelLevelConfiguration::GetActive();
    return run.configuration;
}

// Answers whether a configuration asset exists at all: neither the kept one nor the loaded ones
// are tested for their active flag. A true result therefore does not promise that
// RequireConfiguration succeeds.
bool PelLevel::get_hasActiveConfiguration()
{
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(PelRun().configuration)))
        return true;
    // Reached only when no live configuration is kept, so the assets are not loaded on every
    // check. A null array counts as no assets.
    const auto all = PelLevelConfiguration::LoadAll();
    for (int32_t i = 0; all && i < all->Length(); ++i)
        if ((*all)[i])
            return true;
    return false;
}

Ref<PelLevelConfiguration> PelLevel::RequireConfiguration()
{
    // Without an active configuration (none in the resources, or none of them active) a member fails as
    // a script null reference; those with the configuration check have asserted before when there is
    // no configuration asset at all.
    const Ref<PelLevelConfiguration> configuration = get_activeConfiguration();
    if (!configuration)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return configuration;
}

// Called first by many public members, so that a project without a configuration asset is reported
// with its own text before RequireConfiguration throws the general null reference.
void PelLevel::CheckHasConfiguration() { PelLog::Assert(get_hasActiveConfiguration(), Texts::kNoConfiguration); }

void PelLevel::CheckLevelExists(const std::string& levelName)
{
    // RequireConfiguration runs while the condition is evaluated, so a missing active
    // configuration throws before the assertion is made. The message is put together on each call,
    // also when the level exists.
    PelLog::Assert(static_cast<bool>(RequireConfiguration()->FindLevelByName(levelName)), Texts::kCheckLevelBefore + levelName + Texts::kCheckLevelAfter);
}

// Derives the current level from the loaded scene and writes name and arguments together. Either
// getter can trigger it, so a value set by hand for one of them is overwritten when the other is
// still unresolved and is read.
void PelLevel::FindCurrentLevel()
{
    PelLevelRunState& run = PelRun();
    const std::string sceneName = QuarnEngine::Application::get_loadedLevelName();
    bool several = false;
    // One scene can serve several configured levels that differ in their arguments, for example.
    // The first match is taken, and the flag makes the code below log that the choice was not
    // unique.
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindFirstForScene(sceneName, several);
    if (!level)
    {
        PelLog::Write(2, Texts::kSceneWithoutLevelBefore + sceneName + Texts::kSceneWithoutLevelAfter);
        // The arguments become known and empty, so get_arguments does not search again. The name
        // stays empty, which still counts as unresolved, so the next get_currentLevelName repeats
        // the lookup and its log entry.
        run.arguments = std::string();
        run.currentLevelName.clear();
        return;
    }
    run.currentLevelName = level->name;
    run.arguments = level->arguments;
    if (several)
        PelLog::Write(0, Texts::kSeveralLevelsBefore + level->name + Texts::kSeveralLevelsAfter);
}

std::string PelLevel::get_currentLevelName()
{
    // The state is fetched again for the return, after FindCurrentLevel has written to it. For a
    // scene that belongs to no level the result is an empty string.
    if (PelRun().currentLevelName.empty())
        FindCurrentLevel();
    return PelRun().currentLevelName;
}

// Changes the name only; arguments, extension and progress keep their values. Setting an empty
// name makes the next read resolve the level from the loaded scene again.
void PelLevel::set_currentLevelName(const std::string& levelName) { PelRun().currentLevelName = levelName; }

std::string PelLevel::get_arguments()
{
    // FindCurrentLevel leaves a value on each of its normal returns, so the fallback below only
    // covers arguments that are still unset after it.
    if (!PelRun().arguments)
        FindCurrentLevel();
    return PelRun().arguments.value_or(std::string());
}

// An empty line set here counts as known, so it is returned as it is and not replaced by the
// arguments of the scene's level.
void PelLevel::set_arguments(const std::string& argumentLine) { PelRun().arguments = argumentLine; }
std::string PelLevel::get_lastPlayedLevelName() { return PelRun().lastPlayedLevelName; }
void PelLevel::set_lastPlayedLevelName(const std::string& levelName) { PelRun().lastPlayedLevelName = levelName; }

// Goes from the current level's name to its configuration entry and on to its group. An unknown
// level and a level without a group both give an empty string.
std::string PelLevel::get_currentGroupName()
{
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(get_currentLevelName());
    const Ref<PelConfigurationGroup> group = level ? level->get_group() : nullptr;
    return group ? group->name : std::string();
}

std::string PelLevel::get_defaultGroupName() { return RequireConfiguration()->get_defaultGroup()->name; }

bool PelLevel::get_isInExtension() { return static_cast<bool>(get_currentExtension()); }
bool PelLevel::get_isExtensionKnown() { return PelRun().extensionKnown; }

// Resolves the extension once, from the current level's entry, and remembers the answer even when
// it is "none". Whoever needs the progress too must call this first, because resolving may set it.
Ref<PelLevelExtension> PelLevel::get_currentExtension()
{
    PelLevelRunState& run = PelRun();
    if (!run.extensionKnown)
    {
        const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(get_currentLevelName());
        // If the level is not found, extensionKnown stays false, so a later call tries again once
        // the current level can be resolved.
        if (level)
        {
            run.currentExtension = level->get_extension();
            run.extensionKnown = true;
            // Nothing has recorded how far the extension had got, so the loaded scene is taken to
            // be the level itself, with the scenes before it done. With two scenes before the
            // level the progress starts at 2; without such a list it starts at 0.
            if (run.currentExtension)
                run.extensionProgress = run.currentExtension->scenesBefore ? run.currentExtension->scenesBefore->Count() : 0;
        }
    }
    return run.currentExtension;
}

// Passing null is a definite "not in an extension": it also sets the known flag, so
// get_currentExtension will not derive one from the level. The progress is set separately.
void PelLevel::set_currentExtension(const Ref<PelLevelExtension>& extension)
{
    PelRun().currentExtension = extension;
    PelRun().extensionKnown = true;
}

int32_t PelLevel::get_currentExtensionProgress() { return PelRun().extensionProgress; }
void PelLevel::set_currentExtensionProgress(int32_t progress) { PelRun().extensionProgress = progress; }

// Moves the run on to the given level, and the level that was current becomes the last played one.
void PelLevel::RecordLevelStart(const PelConfigurationLevel& level)
{
    // This must come before the assignments below. It reads the old name before it is replaced,
    // and resolving an unset name writes both name and arguments, which would otherwise overwrite
    // the new level's values.
    const std::string previous = get_currentLevelName();
    PelLevelRunState& run = PelRun();
    run.lastPlayedLevelName = previous;
    run.arguments = level.arguments;
    run.currentLevelName = level.name;
}

// Assigns in place and does not swap the object, so the address registered for the kept
// configuration stays valid. The configuration reference and the cached predicates are dropped as
// well and come back on their next use.
void PelLevel::ResetRunState() { PelRunStorage() = PelLevelRunState(); }

// Gives the class registration a pointer straight into the run state, so the static field seen by
// scripts and the configuration used here are the same variable.
Ref<PelLevelConfiguration>* PelLevel::KeptConfigurationSlot() { return &PelRunStorage().configuration; }

// ---- Loading ----

void PelLevel::LoadLevel(const Ref<PelConfigurationLevel>& level)
{
    // The old extension is cleared before the new level starts, so anything the called Load
    // records about its own extension is not wiped afterwards. The level must not be null; callers
    // here test it first.
    set_currentExtension(nullptr);
    if (const Ref<PelLevelExtension> extension = level->get_extension())
        extension->Load(level);
    else
        level->Load();
}

// Same choice as LoadLevel, but returns the operation that the extension or the level started, for
// the caller to wait on.
AsyncRef PelLevel::LoadLevelAsync(const Ref<PelConfigurationLevel>& level)
{
    set_currentExtension(nullptr);
    if (const Ref<PelLevelExtension> extension = level->get_extension())
        return extension->LoadAsync(level);
    return level->LoadAsync();
}

void PelLevel::LoadLevelByName(const std::string& levelName)
{
    // The order gives the clearer report: the assertion names a missing configuration, and only
    // then does RequireConfiguration throw when there is none that is active.
    CheckHasConfiguration();
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(levelName);
    if (!level)
    {
        PelLog::Write(2, Texts::kLevelNotConfigured + levelName);
        return;
    }
    LoadLevel(level);
}

// A null operation means that no level of this name is configured, so callers have to test the
// result before waiting on it.
AsyncRef PelLevel::LoadLevelByNameAsync(const std::string& levelName)
{
    CheckHasConfiguration();
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(levelName);
    if (!level)
    {
        PelLog::Write(2, Texts::kLevelNotConfigured + levelName);
        return nullptr;
    }
    return LoadLevelAsync(level);
}

// Goes through the configuration like a normal load, so the current extension is cleared and the
// level's own extension, if it has one, starts from its Load again.
void PelLevel::ReloadCurrentLevel() { LoadLevelByName(get_currentLevelName()); }

// Reloads the scene that is loaded now directly through the engine, by its index. No configuration
// is needed, and the current extension, its progress and the arguments stay as they are.
AsyncRef PelLevel::ReloadCurrentLevelAsync() { return QuarnEngine::Application::LoadLevelAsync(nullptr, QuarnEngine::Application::get_loadedLevel(), false, false); }

bool PelLevel::CanStreamedLevelBeLoaded(const std::string& levelName)
{
    CheckHasConfiguration();
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(levelName);
    // A level missing from the configuration is logged and answered with false, without asking the
    // engine.
    if (!level)
    {
        PelLog::Write(2, Texts::kLevelNotConfigured + levelName);
        return false;
    }
    return QuarnEngine::Application::CanStreamedLevelBeLoadedByName(level->name);
}

float PelLevel::GetStreamProgressForLevel(const std::string& levelName)
{
    CheckHasConfiguration();
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(levelName);
    // An unconfigured level is logged and reported as zero progress, the same number as for one
    // whose download has not begun; CanStreamedLevelBeLoaded does not tell the two apart either,
    // so the log entry is the only difference.
    if (!level)
    {
        PelLog::Write(2, Texts::kLevelNotConfigured + levelName);
        return 0.0f;
    }
    return QuarnEngine::Application::GetStreamProgressForLevelByName(level->name);
}

// ---- Neighbours ----

Ref<PelConfigurationLevel> PelLevel::FindNext(std::optional<Type> levelType, bool sameGroup)
{
    // Common search behind the has, load and name members for the next level. No type means any
    // type, and sameGroup keeps the search within the current level's group. Null means that there
    // is no such level, and nothing is logged here, so each caller decides whether that is worth a
    // message.
    CheckHasConfiguration();
    return RequireConfiguration()->FindNextLevel(get_currentLevelName(), levelType, sameGroup);
}

Ref<PelConfigurationLevel> PelLevel::FindPrevious(std::optional<Type> levelType, bool sameGroup)
{
    // Counterpart of FindNext in the other direction, with the same meaning of the arguments and
    // of a null result.
    CheckHasConfiguration();
    return RequireConfiguration()->FindPreviousLevel(get_currentLevelName(), levelType, sameGroup);
}

// The Has members run the same search as the matching Load members and only test the result, so
// both agree as long as the current level and the configuration do not change in between.
bool PelLevel::HasNextLevel() { return static_cast<bool>(FindNext(std::nullopt, false)); }
bool PelLevel::HasNextLevel(Type levelType) { return static_cast<bool>(FindNext(levelType, false)); }
bool PelLevel::HasNextLevelInGroup() { return static_cast<bool>(FindNext(std::nullopt, true)); }
bool PelLevel::HasNextLevelInGroup(Type levelType) { return static_cast<bool>(FindNext(levelType, true)); }
bool PelLevel::HasPreviousLevel() { return static_cast<bool>(FindPrevious(std::nullopt, false)); }
bool PelLevel::HasPreviousLevel(Type levelType) { return static_cast<bool>(FindPrevious(levelType, false)); }
bool PelLevel::HasPreviousLevelInGroup() { return static_cast<bool>(FindPrevious(std::nullopt, true)); }
bool PelLevel::HasPreviousLevelInGroup(Type levelType) { return static_cast<bool>(FindPrevious(levelType, true)); }

namespace
{
// Shared ending of the load members: logs the given text when the search found nothing, otherwise
// calls the loader. The level has been found before the loader changes any run state.
void PelLoadOrReport(const Ref<PelConfigurationLevel>& level, const char* missing, void (*load)(const Ref<PelConfigurationLevel>&))
{
    if (!level)
    {
        PelLog::Write(2, missing);
        return;
    }
    load(level);
}

// The asynchronous form; null is returned after logging, so a caller can tell that no load was
// started.
AsyncRef PelLoadOrReportAsync(const Ref<PelConfigurationLevel>& level, const char* missing, AsyncRef (*load)(const Ref<PelConfigurationLevel>&))
{
    if (!level)
    {
        PelLog::Write(2, missing);
        return nullptr;
    }
    return load(level);
}
} // namespace

// Each member of this family picks three things: the search with its type and group limits, the
// text for an empty result, and the synchronous or asynchronous loader. When adding one, keep the
// text in line with the limits, since the typed searches have their own.
void PelLevel::LoadNextLevel() { PelLoadOrReport(FindNext(std::nullopt, false), Texts::kNoNextLevel, &LoadLevel); }
void PelLevel::LoadNextLevel(Type levelType) { PelLoadOrReport(FindNext(levelType, false), Texts::kNoNextLevelOfType, &LoadLevel); }
void PelLevel::LoadNextLevelInGroup() { PelLoadOrReport(FindNext(std::nullopt, true), Texts::kNoNextLevel, &LoadLevel); }
void PelLevel::LoadNextLevelInGroup(Type levelType) { PelLoadOrReport(FindNext(levelType, true), Texts::kNoNextLevelOfType, &LoadLevel); }
AsyncRef PelLevel::LoadNextLevelAsync() { return PelLoadOrReportAsync(FindNext(std::nullopt, false), Texts::kNoNextLevel, &LoadLevelAsync); }
AsyncRef PelLevel::LoadNextLevelAsync(Type levelType) { return PelLoadOrReportAsync(FindNext(levelType, false), Texts::kNoNextLevelOfType, &LoadLevelAsync); }
AsyncRef PelLevel::LoadNextLevelInGroupAsync() { return PelLoadOrReportAsync(FindNext(std::nullopt, true), Texts::kNoNextLevel, &LoadLevelAsync); }
AsyncRef PelLevel::LoadNextLevelInGroupAsync(Type levelType)
{
    return PelLoadOrReportAsync(FindNext(levelType, true), Texts::kNoNextLevelOfType, &LoadLevelAsync);
}
void PelLevel::LoadPreviousLevel() { PelLoadOrReport(FindPrevious(std::nullopt, false), Texts::kNoPreviousLevel, &LoadLevel); }
void PelLevel::LoadPreviousLevel(Type levelType) { PelLoadOrReport(FindPrevious(levelType, false), Texts::kNoPreviousLevelOfType, &LoadLevel); }
void PelLevel::LoadPreviousLevelInGroup() { PelLoadOrReport(FindPrevious(std::nullopt, true), Texts::kNoPreviousLevel, &LoadLevel); }
void PelLevel::LoadPreviousLevelInGroup(Type levelType) { PelLoadOrReport(FindPrevious(levelType, true), Texts::kNoPreviousLevelOfType, &LoadLevel); }
AsyncRef PelLevel::LoadPreviousLevelAsync() { return PelLoadOrReportAsync(FindPrevious(std::nullopt, false), Texts::kNoPreviousLevel, &LoadLevelAsync); }
AsyncRef PelLevel::LoadPreviousLevelAsync(Type levelType)
{
    return PelLoadOrReportAsync(FindPrevious(levelType, false), Texts::kNoPreviousLevelOfType, &LoadLevelAsync);
}
AsyncRef PelLevel::LoadPreviousLevelInGroupAsync() { return PelLoadOrReportAsync(FindPrevious(std::nullopt, true), Texts::kNoPreviousLevel, &LoadLevelAsync); }
AsyncRef PelLevel::LoadPreviousLevelInGroupAsync(Type levelType)
{
    return PelLoadOrReportAsync(FindPrevious(levelType, true), Texts::kNoPreviousLevelOfType, &LoadLevelAsync);
}

namespace
{
// Turns "no level" into an empty string, so the name members report a missing neighbour by their
// result and log nothing.
std::string PelNameOf(const Ref<PelConfigurationLevel>& level) { return level ? level->name : std::string(); }
} // namespace

std::string PelLevel::GetNextLevelName() { return PelNameOf(FindNext(std::nullopt, false)); }
std::string PelLevel::GetNextLevelName(Type levelType) { return PelNameOf(FindNext(levelType, false)); }
std::string PelLevel::GetPreviousLevelName() { return PelNameOf(FindPrevious(std::nullopt, false)); }
std::string PelLevel::GetPreviousLevelName(Type levelType) { return PelNameOf(FindPrevious(levelType, false)); }

// Starts from the given name and not from the current level, so it neither reads nor resolves the
// running level.
std::string PelLevel::GetNextLevelNameAfter(const std::string& levelName)
{
    CheckHasConfiguration();
    // An unknown starting name is reported by the assertion here, as the empty result alone could
    // also mean that the named level is the last one.
    CheckLevelExists(levelName);
    return PelNameOf(RequireConfiguration()->FindNextLevel(levelName));
}

std::string PelLevel::GetNextLevelNameAfter(const std::string& levelName, Type levelType)
{
    CheckHasConfiguration();
    CheckLevelExists(levelName);
    return PelNameOf(RequireConfiguration()->FindNextLevel(levelName, levelType));
}

std::string PelLevel::GetPreviousLevelNameBefore(const std::string& levelName)
{
    CheckHasConfiguration();
    CheckLevelExists(levelName);
    return PelNameOf(RequireConfiguration()->FindPreviousLevel(levelName));
}

std::string PelLevel::GetPreviousLevelNameBefore(const std::string& levelName, Type levelType)
{
    CheckHasConfiguration();
    CheckLevelExists(levelName);
    return PelNameOf(RequireConfiguration()->FindPreviousLevel(levelName, levelType));
}

// ---- First levels ----

bool PelLevel::HasFirstLevel() { return RequireConfiguration()->GetLevelCount() > 0; }
// The level count decides, with no CheckHasConfiguration before it: without an active
// configuration this throws from RequireConfiguration.
bool PelLevel::HasFirstLevel(Type levelType) { return RequireConfiguration()->GetLevelCount(levelType) > 0; }

namespace
{
// The group of the name, logging the first-level family's error when there is none.
Ref<PelConfigurationGroup> PelGroupForFirst(const Ref<PelLevelConfiguration>& configuration, const std::string& groupName)
{
    // The searched name is added to the message, and the null group is passed on, so callers must
    // still test it.
    const Ref<PelConfigurationGroup> group = configuration->FindGroupByName(groupName);
    if (!group)
        PelLog::Write(2, Texts::kNoGroupForFirst + groupName);
    return group;
}
} // namespace

// The forms without a group name use the current level's group, which may mean resolving the
// current level from the loaded scene first.
bool PelLevel::HasFirstLevelInGroup() { return HasFirstLevelInGroup(get_currentGroupName()); }
bool PelLevel::HasFirstLevelInGroup(Type levelType) { return HasFirstLevelInGroup(levelType, get_currentGroupName()); }

bool PelLevel::HasFirstLevelInGroup(const std::string& groupName)
{
    const Ref<PelLevelConfiguration> configuration = RequireConfiguration();
    const Ref<PelConfigurationGroup> group = PelGroupForFirst(configuration, groupName);
    // An unknown group gives false, just like an empty one, but has also been logged by
    // PelGroupForFirst.
    return group && group->GetLevels()->Count() > 0;
}

bool PelLevel::HasFirstLevelInGroup(Type levelType, const std::string& groupName)
{
    const Ref<PelLevelConfiguration> configuration = RequireConfiguration();
    const Ref<PelConfigurationGroup> group = PelGroupForFirst(configuration, groupName);
    // The count is taken by group id, so it is only asked for once the group is known to exist.
    return group && configuration->GetLevelCount(levelType, group->id) > 0;
}

void PelLevel::LoadFirstLevel() { PelLoadOrReport(RequireConfiguration()->GetLevel(0), Texts::kNoFirstLevel, &LoadLevel); }
AsyncRef PelLevel::LoadFirstLevelAsync() { return PelLoadOrReportAsync(RequireConfiguration()->GetLevel(0), Texts::kNoFirstLevelAsync, &LoadLevelAsync); }

void PelLevel::LoadFirstLevel(Type levelType)
{
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->GetLevelOfType(levelType, 0);
    if (!level)
    {
        // Written out instead of using PelLoadOrReport because the text is composed: the numeric
        // value of the type is added to it.
        PelLog::Write(2, Texts::kNoFirstLevelOfType + std::to_string(static_cast<int32_t>(levelType)));
        return;
    }
    LoadLevel(level);
}

AsyncRef PelLevel::LoadFirstLevelAsync(Type levelType)
{
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->GetLevelOfType(levelType, 0);
    if (!level)
    {
        PelLog::Write(2, Texts::kNoFirstLevelOfType + std::to_string(static_cast<int32_t>(levelType)));
        return nullptr;
    }
    return LoadLevelAsync(level);
}

// Null has two meanings: the group does not exist, which has been logged here already, or it holds
// no matching level, which has not. Callers use PelGroupExists to tell them apart.
Ref<PelConfigurationLevel> PelLevel::FirstInGroup(std::optional<Type> levelType, const std::string& groupName)
{
    const Ref<PelLevelConfiguration> configuration = RequireConfiguration();
    const Ref<PelConfigurationGroup> group = PelGroupForFirst(configuration, groupName);
    if (!group)
        return nullptr;
    // The index counts within the group, and within the type as well if one is given, so 0 is the
    // first match and not the first level of the configuration.
    return levelType ? configuration->GetLevelOfType(*levelType, group->id, 0) : configuration->GetLevel(group->id, 0);
}

namespace
{
// The group search of the first-level family: nothing more is said when the group is missing.
bool PelGroupExists(const std::string& groupName)
{
    // Tests the configuration before searching it, so this gives false where RequireConfiguration
    // would throw.
    return static_cast<bool>(PelLevel::get_activeConfiguration() && PelLevel::get_activeConfiguration()->FindGroupByName(groupName));
}
} // namespace

void PelLevel::LoadFirstLevelInGroup() { LoadFirstLevelInGroup(get_currentGroupName()); }
AsyncRef PelLevel::LoadFirstLevelInGroupAsync() { return LoadFirstLevelInGroupAsync(get_currentGroupName()); }
void PelLevel::LoadFirstLevelInGroup(Type levelType) { LoadFirstLevelInGroup(levelType, get_currentGroupName()); }
AsyncRef PelLevel::LoadFirstLevelInGroupAsync(Type levelType) { return LoadFirstLevelInGroupAsync(levelType, get_currentGroupName()); }

void PelLevel::LoadFirstLevelInGroup(const std::string& groupName)
{
    const Ref<PelConfigurationLevel> level = FirstInGroup(std::nullopt, groupName);
    // Keeps it to one message per failure. For an unknown group FirstInGroup has logged and
    // nothing more happens; for an existing group without levels the level is null but the group
    // is found, so PelLoadOrReport logs that text. With a level in hand the group is not searched
    // again.
    if (level || PelGroupExists(groupName))
        PelLoadOrReport(level, Texts::kNoFirstLevelInGroup, &LoadLevel);
}

AsyncRef PelLevel::LoadFirstLevelInGroupAsync(const std::string& groupName)
{
    const Ref<PelConfigurationLevel> level = FirstInGroup(std::nullopt, groupName);
    if (level || PelGroupExists(groupName))
        return PelLoadOrReportAsync(level, Texts::kNoFirstLevelInGroupAsync, &LoadLevelAsync);
    // Reached when the group does not exist; the null matches what PelLoadOrReportAsync returns
    // when a group has no level.
    return nullptr;
}

void PelLevel::LoadFirstLevelInGroup(Type levelType, const std::string& groupName)
{
    const Ref<PelConfigurationLevel> level = FirstInGroup(levelType, groupName);
    if (level || PelGroupExists(groupName))
        PelLoadOrReport(level, Texts::kNoFirstLevelOfTypeInGroup, &LoadLevel);
}

AsyncRef PelLevel::LoadFirstLevelInGroupAsync(Type levelType, const std::string& groupName)
{
    const Ref<PelConfigurationLevel> level = FirstInGroup(levelType, groupName);
    if (level || PelGroupExists(groupName))
        return PelLoadOrReportAsync(level, Texts::kNoFirstLevelOfTypeInGroupAsync, &LoadLevelAsync);
    return nullptr;
}

// ---- Lists and searches ----

namespace
{
// Collects names in the order of the configuration's own level list, which is not passed through
// GetLevelsInOrder as FindLevelName does. No type means any type, and an empty group name means
// all groups, including levels without a group.
Ref<PelLevel::Names> PelAllLevelNames(std::optional<PelLevelType> levelType, const std::string& groupName)
{
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    std::vector<std::string> names;
    for (int32_t i = 0; configuration->levels && i < configuration->levels->Count(); ++i)
    {
        const Ref<PelConfigurationLevel>& level = (*configuration->levels)[i];
        if (!level || (levelType && level->type != *levelType))
            continue;
        if (!groupName.empty())
        {
            const Ref<PelConfigurationGroup> group = level->get_group();
            // With a group asked for, a level that has none is left out. The comparison is exact,
            // so upper and lower case matter.
            if (!group || group->name != groupName)
                continue;
        }
        names.push_back(level->name);
    }
    // The result array gets its length when it is made, so the matches are gathered in a vector
    // first. Without a match the result is an array of length 0, not null.
    auto result = PelLevel::Names::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = names[i];
    return result;
}
} // namespace

Ref<PelLevel::Names> PelLevel::GetAllLevelNames(const std::string& groupName)
{
    CheckHasConfiguration();
    return PelAllLevelNames(std::nullopt, groupName);
}

Ref<PelLevel::Names> PelLevel::GetAllLevelNames(Type levelType, const std::string& groupName)
{
    CheckHasConfiguration();
    return PelAllLevelNames(levelType, groupName);
}

// Common search behind the first and last name members: walks the levels in order, from either
// end, and returns the first name that passes both the group and the predicate. An empty string
// means that nothing matched or that the group is unknown.
std::string PelLevel::FindLevelName(const std::string& groupName, const Ref<LevelPredicate>& predicate, bool fromEnd)
{
    CheckHasConfiguration();
    const Ref<PelLevelConfiguration> configuration = RequireConfiguration();
    // Stays without a value when no group is asked for, so that no id has to be reserved to mean
    // "any group".
    std::optional<int32_t> groupId;
    if (!groupName.empty())
    {
        const Ref<PelConfigurationGroup> group = configuration->FindGroupByName(groupName);
        if (!group)
        {
            PelLog::Write(2, Texts::kNoGroupForSearch + groupName);
            return std::string();
        }
        groupId = group->id;
    }
    // Tested after the group, so an unknown group is logged and returns before a null predicate
    // can throw. It also throws when there are no levels to test.
    if (!predicate)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const Ref<PelConfigurationLevelArray> ordered = configuration->GetLevelsInOrder();
    const int32_t count = ordered->Length();
    for (int32_t k = 0; k < count; ++k)
    {
        // One loop serves both directions: with 5 levels, k runs from 0 to 4 and the index from 4
        // down to 0 when searching from the end.
        const Ref<PelConfigurationLevel>& level = (*ordered)[fromEnd ? count - 1 - k : k];
        // The group is tested first, so the predicate is only called for levels of the wanted
        // group.
        if (groupId && level->groupId != *groupId)
            continue;
        if (predicate->Invoke(level))
            return level->name;
    }
    return std::string();
}

std::string PelLevel::FindFirstLevelName(const std::string& groupName, const Ref<LevelPredicate>& predicate) { return FindLevelName(groupName, predicate, false); }
std::string PelLevel::FindLastLevelName(const std::string& groupName, const Ref<LevelPredicate>& predicate) { return FindLevelName(groupName, predicate, true); }
std::string PelLevel::FindFirstLevelName(const Ref<LevelPredicate>& predicate) { return FindLevelName(std::string(), predicate, false); }
std::string PelLevel::FindLastLevelName(const Ref<LevelPredicate>& predicate) { return FindLevelName(std::string(), predicate, true); }
std::string PelLevel::FindFirstLevelName(Type levelType, const std::string& groupName) { return FindLevelName(groupName, PelTypePredicate(levelType), false); }
std::string PelLevel::FindLastLevelName(Type levelType, const std::string& groupName) { return FindLevelName(groupName, PelTypePredicate(levelType), true); }

namespace
{
// The completed, locked and unlocked predicates capture nothing and ask for the level's state when
// invoked, so one instance can be reused without its answers going stale.
const Ref<PelLevel::LevelPredicate>& PelCompletedPredicate(PelLevelRunState& run)
{
    if (!run.completed)
        run.completed = PelLevel::LevelPredicate::FromFunction([](const Ref<PelConfigurationLevel>& level) { return PelLevelProfile::IsCompleted(level->name); });
    return run.completed;
}

const Ref<PelLevel::LevelPredicate>& PelLockedPredicate(PelLevelRunState& run)
{
    if (!run.locked)
        run.locked = PelLevel::LevelPredicate::FromFunction([](const Ref<PelConfigurationLevel>& level) { return PelLevelProfile::IsLocked(level->name); });
    return run.locked;
}

// Not simply the opposite of the locked predicate: a lock state that has been set decides, and
// without one the level's configured default does. A level locked by default but set to unlocked
// matches; one locked by default with nothing set does not.
const Ref<PelLevel::LevelPredicate>& PelUnlockedPredicate(PelLevelRunState& run)
{
    if (!run.unlocked)
        run.unlocked = PelLevel::LevelPredicate::FromFunction([](const Ref<PelConfigurationLevel>& level) {
            if (PelLevelProfile::IsLockedSet(level->name))
                return !PelLevelProfile::IsLocked(level->name);
            return !level->lockedByDefault;
        });
    return run.unlocked;
}
} // namespace

std::string PelLevel::FindFirstCompletedLevelName(const std::string& groupName) { return FindLevelName(groupName, PelCompletedPredicate(PelRun()), false); }
std::string PelLevel::FindLastCompletedLevelName(const std::string& groupName) { return FindLevelName(groupName, PelCompletedPredicate(PelRun()), true); }
std::string PelLevel::FindFirstLockedLevelName(const std::string& groupName) { return FindLevelName(groupName, PelLockedPredicate(PelRun()), false); }
std::string PelLevel::FindLastLockedLevelName(const std::string& groupName) { return FindLevelName(groupName, PelLockedPredicate(PelRun()), true); }

std::string PelLevel::FindFirstUnlockedLevelName(const std::string& groupName)
{
    // This check only logs; the search runs whatever its outcome.
    CheckLayoutBeforeUnlockedSearch();
    return FindLevelName(groupName, PelUnlockedPredicate(PelRun()), false);
}

std::string PelLevel::FindLastUnlockedLevelName(const std::string& groupName)
{
    CheckLayoutBeforeUnlockedSearch();
    return FindLevelName(groupName, PelUnlockedPredicate(PelRun()), true);
}

// Logs when an unlocked search is made while the current layout exists but is not ready yet.
void PelLevel::CheckLayoutBeforeUnlockedSearch()
{
    // Without the marker object in the scene the layout lookup is skipped, so searches made in
    // other scenes stay silent.
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(QuarnEngine::GameObject::Find(Texts::kLayoutMarkerObject))))
        return;
    const Ref<PelIconLayout> layout = PelLayoutLookup::get_current();
    if (layout && !layout->get_layoutReady())
        PelLog::Write(1, Texts::kLayoutNotReady);
}

// Gives the 1-based position of a level among those of one type, in the order of the
// configuration's level list and across all groups. For a list of types A, B, A, the third level
// asked for with A has one A before it and gets 2. A name that is not in the list gives -1.
int32_t PelLevel::GetLevelNumber(const std::string& levelName, Type levelType)
{
    const Ref<PelLevelConfiguration> configuration = RequireConfiguration();
    int32_t before = 0;
    for (int32_t i = 0; configuration->levels && i < configuration->levels->Count(); ++i)
    {
        const Ref<PelConfigurationLevel>& level = (*configuration->levels)[i];
        if (!level)
            continue;
        // Compared before the level itself is counted, so "before" holds only the earlier ones.
        // The named level's own type is not tested: in the same list, the second level asked for
        // with A also gets 2.
        if (level->name == levelName)
            return before + 1;
        before += level->type == levelType ? 1 : 0;
    }
    return -1;
}

// ---- Extensions ----

bool PelLevel::CanContinueExtension()
{
    // Fetched before the progress because resolving the extension may also set the progress, which
    // is read further down.
    const Ref<PelLevelExtension> extension = get_currentExtension();
    if (!extension)
    {
        PelLog::Write(1, Texts::kNotInExtensionCanContinue);
        return false;
    }
    return extension->CanContinue(RequireConfiguration()->FindLevelByName(get_currentLevelName()), get_currentExtensionProgress());
}

void PelLevel::ContinueExtension()
{
    // As in CanContinueExtension, this lookup may set the progress and so has to come before it is
    // read.
    const Ref<PelLevelExtension> extension = get_currentExtension();
    if (!extension)
    {
        PelLog::Write(1, Texts::kNotInExtensionContinue);
        return;
    }
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(get_currentLevelName());
    // Continue works on the current level's entry, so a current name that is not configured ends
    // as a script null reference before the extension is called.
    if (!level)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    extension->Continue(level, get_currentExtensionProgress());
}

// Follows ContinueExtension step by step; null means that there was no extension to continue,
// while a missing level throws.
AsyncRef PelLevel::ContinueExtensionAsync()
{
    const Ref<PelLevelExtension> extension = get_currentExtension();
    if (!extension)
    {
        PelLog::Write(1, Texts::kNotInExtensionContinue);
        return nullptr;
    }
    const Ref<PelConfigurationLevel> level = RequireConfiguration()->FindLevelByName(get_currentLevelName());
    if (!level)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return extension->ContinueAsync(level, get_currentExtensionProgress());
}
} // namespace PelLevelManager

// Makes the class known to the script runtime under its assembly, namespace and name. Members not
// listed here can still be called from C++ but are not registered for scripts.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelLevel, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, "PelLevel")
{
    using L = PelLevelManager::PelLevel;
    // The kept configuration is a static of the class, so the unused-asset collection sees it used.
    c.StaticField("keptConfiguration", L::KeptConfigurationSlot(), scripting::kFieldPrivate);
    c.Property<&L::get_activeConfiguration>("activeConfiguration").Property<&L::get_hasActiveConfiguration>("hasActiveConfiguration");
    c.Property<&L::get_currentLevelName, &L::set_currentLevelName>("currentLevelName");
    // Registered with a getter only, so this entry offers no way to write the arguments;
    // set_arguments is for C++ callers.
    c.Property<&L::get_arguments>("arguments");
    c.Property<&L::get_lastPlayedLevelName, &L::set_lastPlayedLevelName>("lastPlayedLevelName");
    // The older name stays registered next to lastPlayedLevelName and carries the obsolete mark
    // with the name to use instead.
    c.Property<&L::get_lastLevelName>("lastLevelName").Attr<System::ObsoleteAttribute>(std::string("Use lastPlayedLevelName instead."));
    c.Property<&L::get_currentGroupName>("currentGroupName").Property<&L::get_defaultGroupName>("defaultGroupName");
    c.Property<&L::get_isInExtension>("isInExtension").Property<&L::get_currentExtension>("currentExtension");
    c.Property<&L::get_currentExtensionProgress, &L::set_currentExtensionProgress>("currentExtensionProgress");
    // The methods registered here each have a single form in the class, so the address alone
    // identifies them. An overloaded member such as LoadNextLevel would need a cast to choose one
    // form.
    c.Method<&L::LoadLevelByName>("LoadLevelByName").Method<&L::LoadLevelByNameAsync>("LoadLevelByNameAsync");
    c.Method<&L::ReloadCurrentLevel>("ReloadCurrentLevel").Method<&L::ReloadCurrentLevelAsync>("ReloadCurrentLevelAsync");
    c.Method<&L::CanStreamedLevelBeLoaded>("CanStreamedLevelBeLoaded").Method<&L::GetStreamProgressForLevel>("GetStreamProgressForLevel");
    c.Method<&L::GetLevelNumber>("GetLevelNumber").Method<&L::CanContinueExtension>("CanContinueExtension");
    c.Method<&L::ContinueExtension>("ContinueExtension").Method<&L::ContinueExtensionAsync>("ContinueExtensionAsync");
}
