#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"

#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowRun.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelNumberText.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackend.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackendConfig.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertySet.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::PlayerPrefs;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
struct PelProfileRunState
{
    Ref<PelProfileBackend> backend;
    Ref<PelPropertySet> profileSet;
    Ref<PelLevelProfile::LevelSets> levelSets;
    bool loaded = false;
    // Lines of the stored text that did not read, written back after the good ones; and what
    // followed the first empty line, which reading never reaches.
    std::vector<std::string> keptLines;
    std::string keptTail;
};

// Never destroyed: a player shut down while the program exits still clears it.
PelProfileRunState& PelProfileRunStorage()
{
    static PelProfileRunState& s_State = *new PelProfileRunState();
    return s_State;
}

PelProfileRunState& PelProfileRun()
{
    PelLevelFlowRun::Touch();
    return PelProfileRunStorage();
}

std::string PelReplaceText(const std::string& text, const std::string& from, const std::string& to)
{
    std::string result;
    size_t start = 0;
    while (true)
    {
        const size_t found = text.find(from, start);
        if (found == std::string::npos)
            break;
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string PelDataKeyOf(const std::string& profileName) { return PelPrefsBackend::DataKeyOf(profileName); }
} // namespace

PelLevelProfile::~PelLevelProfile() = default;

// ---- Profiles ----

std::string PelLevelProfile::get_profile() { return PlayerPrefs::GetString(ProfileKey, DefaultProfile); }

void PelLevelProfile::set_profile(const std::string& profileName)
{
    if (profileName == get_profile())
        return;
    RegisterProfile(profileName);
    PlayerPrefs::SetString(ProfileKey, profileName);
    PlayerPrefs::Save();
    PelProfileRunState& run = PelProfileRun();
    run.profileSet = nullptr;
    run.levelSets = nullptr;
    run.keptLines.clear();
    run.keptTail.clear();
}

Ref<PelLevelProfile::Names> PelLevelProfile::GetProfileNames()
{
    std::string text = PlayerPrefs::GetString(ProfileListKey, "");
    if (text.empty())
        text = DefaultProfile;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t space = text.find(' ', start);
        pieces.push_back(PelReplaceText(text.substr(start, space == std::string::npos ? std::string::npos : space - start), Texts::kEscapedSpace, " "));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    auto names = Names::New(static_cast<int32_t>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        (*names)[static_cast<int32_t>(i)] = pieces[i];
    return names;
}

void PelLevelProfile::StoreProfileNames(const Ref<Names>& profileNames)
{
    if (!profileNames)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    std::string joined;
    for (int32_t i = 0; i < profileNames->Length(); ++i)
    {
        (*profileNames)[i] = PelReplaceText((*profileNames)[i], " ", Texts::kEscapedSpace);
        if (i > 0)
            joined += ' ';
        joined += (*profileNames)[i];
    }
    PlayerPrefs::SetString(ProfileListKey, joined);
    PlayerPrefs::Save();
}

void PelLevelProfile::RegisterProfile(const std::string& profileName)
{
    const Ref<Names> names = GetProfileNames();
    for (const std::string& name : *names)
        if (name == profileName)
            return;
    auto grown = Names::New(names->Length() + 1);
    for (int32_t i = 0; i < names->Length(); ++i)
        (*grown)[i] = (*names)[i];
    (*grown)[names->Length()] = profileName;
    StoreProfileNames(grown);
}

void PelLevelProfile::UnregisterProfile(const std::string& profileName)
{
    if (profileName == DefaultProfile)
    {
        PelLog::Write(1, Texts::kUnregisterDefault);
        return;
    }
    const Ref<Names> names = GetProfileNames();
    bool listed = false;
    for (const std::string& name : *names)
        listed = listed || name == profileName;
    PelLog::Assert(listed, Texts::kUnregisterUnknownBefore + profileName + Texts::kUnregisterUnknownAfter);
    const std::string current = get_profile();
    if (profileName != current)
    {
        set_profile(profileName);
        DeleteProfileData();
        set_profile(current);
    }
    else
    {
        DeleteProfileData();
        set_profile(DefaultProfile);
    }
    const Ref<Names> now = GetProfileNames();
    std::vector<std::string> kept;
    for (const std::string& name : *now)
        if (name != profileName)
            kept.push_back(name);
    auto stored = Names::New(static_cast<int32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        (*stored)[static_cast<int32_t>(i)] = kept[i];
    StoreProfileNames(stored);
}

void PelLevelProfile::DeleteProfileData() { PlayerPrefs::DeleteKey(PelDataKeyOf(get_profile())); }

std::string PelLevelProfile::get_recentLevelSelected() { return PlayerPrefs::GetString(get_profile() + RecentLevelKeySuffix, ""); }

void PelLevelProfile::set_recentLevelSelected(const std::string& levelName)
{
    PlayerPrefs::SetString(get_profile() + RecentLevelKeySuffix, levelName);
    PlayerPrefs::Save();
}

// ---- Loading and saving ----

Ref<PelProfileBackend> PelLevelProfile::get_backend()
{
    PelProfileRunState& run = PelProfileRun();
    if (!run.backend)
    {
        const Ref<PelProfileBackendConfig> config = PelProfileBackendConfig::Get();
        run.backend = config ? config->CreateBackend() : Ref<PelProfileBackend>(MakeRef<PelPrefsBackend>());
    }
    return run.backend;
}

void PelLevelProfile::set_backend(const Ref<PelProfileBackend>& backend)
{
    PelProfileRunState& run = PelProfileRun();
    if (!run.backend)
    {
        run.backend = backend;
        return;
    }
    if (dynamic_cast<PelPrefsBackend*>(run.backend.Get()) != nullptr)
        PelLog::Write(2, Texts::kBackendKeptError);
    else
        PelLog::Write(1, Texts::kBackendKeptWarning);
}

void PelLevelProfile::Load()
{
    PelProfileRun().loaded = true;
    const std::string data = get_backend()->LoadProfile(get_profile());
    ParseProfileData(data);
    InitLevelLocks();
}

void PelLevelProfile::EnsureLoaded()
{
    if (!PelProfileRun().loaded)
        Load();
}

void PelLevelProfile::Reload() { Load(); }

void PelLevelProfile::ParseProfileData(const std::string& data)
{
    PelProfileRunState& run = PelProfileRun();
    Ref<LevelSets> levels = LevelSets::New();
    Ref<PelPropertySet> profileSet;
    std::vector<std::string> kept;
    std::string tail;
    const std::string dataKey = PelDataKeyOf(get_profile());
    size_t start = 0;
    while (start <= data.size())
    {
        const size_t end = data.find('\n', start);
        const std::string raw = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string line(PelNumberText::Trim(raw));
        const size_t next = end == std::string::npos ? data.size() + 1 : end + 1;
        if (line.empty())
        {
            // Reading ends here. What follows is kept for the next write, which would otherwise drop
            // it from the store.
            if (next < data.size())
                tail = data.substr(next);
            break;
        }
        start = next;
        try
        {
            const Ref<PelPropertySet> set = PelPropertySet::Parse(line);
            if (!set)
            {
                // Too old to read (reported by the parse): skipped alone, the line would be lost at the
                // write below, so it is kept as it is.
                kept.push_back(line);
                continue;
            }
            if (set->name == ProfileSetName)
            {
                if (profileSet)
                    throw System::FormatException(Texts::kRepeatedSet + set->name);
                profileSet = set;
            }
            else
            {
                if (levels->ContainsKey(set->name))
                    throw System::FormatException(Texts::kRepeatedSet + set->name);
                levels->Add(set->name, set);
            }
        }
        catch (const System::Exception& failure)
        {
            // A line that does not read is reported and kept aside, and the rest is read. Failing the
            // whole load instead would fail every later access to the profile, the level screens'
            // start-up and input among them, and one damaged line in the store would end the game.
            PelLog::Write(2, Texts::kBadLineBefore + dataKey + Texts::kBadLineMiddle + failure.GetMessage() + Texts::kBadLineAfter + line);
            kept.push_back(line);
        }
    }
    run.levelSets = levels;
    run.profileSet = profileSet ? profileSet : MakeRef<PelPropertySet>(ProfileSetName);
    run.keptLines = std::move(kept);
    run.keptTail = std::move(tail);
    WriteProfileData();
}

std::string PelLevelProfile::SerializeProfileData()
{
    PelProfileRunState& run = PelProfileRun();
    const Ref<LevelSets> levels = get_levelSets();
    const Ref<PelPropertySet> profileSet = get_profileSet();
    std::string text;
    for (const auto& entry : levels->Entries())
        if (entry.value)
            text += entry.value->Serialize() + "\n";
    text += profileSet->Serialize() + "\n";
    for (const std::string& line : run.keptLines)
        text += line + "\n";
    if (!run.keptTail.empty())
        text += "\n" + run.keptTail;
    return text;
}

void PelLevelProfile::WriteProfileData() { get_backend()->SaveProfile(get_profile(), SerializeProfileData()); }

void PelLevelProfile::Save() { get_backend()->Flush(); }

void PelLevelProfile::Reset()
{
    PelProfileRunState& run = PelProfileRun();
    get_levelSets();
    run.levelSets = LevelSets::New();
    run.profileSet = MakeRef<PelPropertySet>(ProfileSetName);
    run.keptLines.clear();
    run.keptTail.clear();
    InitLevelLocks();
    WriteProfileData();
    Save();
}

void PelLevelProfile::InitLevelLocks()
{
    if (const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration())
        configuration->InitLockedProperties();
}

Ref<PelPropertySet> PelLevelProfile::get_profileSet()
{
    if (!PelProfileRun().profileSet)
        Load();
    return PelProfileRun().profileSet;
}

Ref<PelLevelProfile::LevelSets> PelLevelProfile::get_levelSets()
{
    if (!PelProfileRun().levelSets)
        Load();
    return PelProfileRun().levelSets;
}

void PelLevelProfile::ResetRunState() { PelProfileRunStorage() = PelProfileRunState(); }

Ref<PelProfileBackend>* PelLevelProfile::BackendSlot() { return &PelProfileRunStorage().backend; }

// ---- Level properties ----

// A level set under the profile set's name would be read back as the profile set: the next load
// would take one of the two for the other and the next write would drop the other's properties.
bool PelLevelProfile::RefusesLevelName(const std::string& levelName)
{
    if (levelName != ProfileSetName)
        return false;
    PelLog::Write(2, Texts::kReservedLevelNameBefore + levelName + Texts::kReservedLevelNameAfter);
    return true;
}

Ref<PelPropertySet> PelLevelProfile::FindLevelSet(const std::string& levelName)
{
    Ref<PelPropertySet> set;
    get_levelSets()->TryGetValue(levelName, set);
    return set;
}

Ref<PelPropertySet> PelLevelProfile::LevelSetForWrite(const std::string& levelName)
{
    Ref<PelPropertySet> set = FindLevelSet(levelName);
    if (!set)
    {
        set = MakeRef<PelPropertySet>(levelName);
        get_levelSets()->Add(levelName, set);
    }
    return set;
}

bool PelLevelProfile::GetLevelBoolean(const std::string& levelName, const std::string& propertyName, bool defaultValue)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set && set->Has(propertyName) ? set->GetBoolean(propertyName) : defaultValue;
}

int32_t PelLevelProfile::GetLevelInteger(const std::string& levelName, const std::string& propertyName, int32_t defaultValue)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set && set->Has(propertyName) ? set->GetInteger(propertyName) : defaultValue;
}

float PelLevelProfile::GetLevelFloat(const std::string& levelName, const std::string& propertyName, float defaultValue)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set && set->Has(propertyName) ? set->GetFloat(propertyName) : defaultValue;
}

std::string PelLevelProfile::GetLevelString(const std::string& levelName, const std::string& propertyName, const std::string& defaultValue)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set && set->Has(propertyName) ? set->GetString(propertyName) : defaultValue;
}

std::string PelLevelProfile::GetLevelAny(const std::string& levelName, const std::string& propertyName, const std::string& defaultValue)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set && set->Has(propertyName) ? set->GetAny(propertyName) : defaultValue;
}

bool PelLevelProfile::IsLevelPropertySet(const std::string& levelName, const std::string& propertyName)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set && set->Has(propertyName);
}

void PelLevelProfile::SetLevelBoolean(const std::string& levelName, const std::string& propertyName, bool value)
{
    if (!RefusesLevelName(levelName) && LevelSetForWrite(levelName)->SetBoolean(propertyName, value))
        WriteProfileData();
}

void PelLevelProfile::SetLevelInteger(const std::string& levelName, const std::string& propertyName, int32_t value)
{
    if (!RefusesLevelName(levelName) && LevelSetForWrite(levelName)->SetInteger(propertyName, value))
        WriteProfileData();
}

void PelLevelProfile::SetLevelFloat(const std::string& levelName, const std::string& propertyName, float value)
{
    if (!RefusesLevelName(levelName) && LevelSetForWrite(levelName)->SetFloat(propertyName, value))
        WriteProfileData();
}

void PelLevelProfile::SetLevelString(const std::string& levelName, const std::string& propertyName, const std::string& value)
{
    if (!RefusesLevelName(levelName) && LevelSetForWrite(levelName)->SetString(propertyName, value))
        WriteProfileData();
}

// ---- Profile-wide properties ----

bool PelLevelProfile::GetProfileBoolean(const std::string& propertyName, bool defaultValue)
{
    const Ref<PelPropertySet> set = get_profileSet();
    return set->Has(propertyName) ? set->GetBoolean(propertyName) : defaultValue;
}

int32_t PelLevelProfile::GetProfileInteger(const std::string& propertyName, int32_t defaultValue)
{
    const Ref<PelPropertySet> set = get_profileSet();
    return set->Has(propertyName) ? set->GetInteger(propertyName) : defaultValue;
}

float PelLevelProfile::GetProfileFloat(const std::string& propertyName, float defaultValue)
{
    const Ref<PelPropertySet> set = get_profileSet();
    return set->Has(propertyName) ? set->GetFloat(propertyName) : defaultValue;
}

std::string PelLevelProfile::GetProfileString(const std::string& propertyName, const std::string& defaultValue)
{
    const Ref<PelPropertySet> set = get_profileSet();
    return set->Has(propertyName) ? set->GetString(propertyName) : defaultValue;
}

std::string PelLevelProfile::GetProfileAny(const std::string& propertyName)
{
    const Ref<PelPropertySet> set = get_profileSet();
    return set->Has(propertyName) ? set->GetAny(propertyName) : std::string();
}

bool PelLevelProfile::IsProfilePropertySet(const std::string& propertyName) { return get_profileSet()->Has(propertyName); }

void PelLevelProfile::SetProfileBoolean(const std::string& propertyName, bool value)
{
    if (get_profileSet()->SetBoolean(propertyName, value))
        WriteProfileData();
}

void PelLevelProfile::SetProfileInteger(const std::string& propertyName, int32_t value)
{
    if (get_profileSet()->SetInteger(propertyName, value))
        WriteProfileData();
}

void PelLevelProfile::SetProfileFloat(const std::string& propertyName, float value)
{
    if (get_profileSet()->SetFloat(propertyName, value))
        WriteProfileData();
}

void PelLevelProfile::SetProfileString(const std::string& propertyName, const std::string& value)
{
    if (get_profileSet()->SetString(propertyName, value))
        WriteProfileData();
}

// ---- Flags ----

bool PelLevelProfile::IsCompleted(const std::string& levelName, bool defaultValue) { return GetLevelBoolean(levelName, CompletedProperty, defaultValue); }
void PelLevelProfile::SetCompleted(const std::string& levelName, bool value) { SetLevelBoolean(levelName, CompletedProperty, value); }
bool PelLevelProfile::IsCompletedSet(const std::string& levelName) { return IsLevelPropertySet(levelName, CompletedProperty); }
bool PelLevelProfile::IsLocked(const std::string& levelName, bool defaultValue) { return GetLevelBoolean(levelName, LockedProperty, defaultValue); }
void PelLevelProfile::SetLocked(const std::string& levelName, bool value) { SetLevelBoolean(levelName, LockedProperty, value); }
bool PelLevelProfile::IsLockedSet(const std::string& levelName) { return IsLevelPropertySet(levelName, LockedProperty); }

// ---- Lists and maintenance ----

Ref<PelLevelProfile::NameList> PelLevelProfile::GetLevelNames()
{
    auto names = NameList::New();
    for (const auto& entry : get_levelSets()->Entries())
        names->Add(entry.key);
    return names;
}

Ref<PelLevelProfile::NameList> PelLevelProfile::GetLevelPropertyNames(const std::string& levelName)
{
    const Ref<PelPropertySet> set = FindLevelSet(levelName);
    return set ? set->GetPropertyNames() : NameList::New();
}

Ref<PelLevelProfile::NameList> PelLevelProfile::GetProfilePropertyNames() { return get_profileSet()->GetPropertyNames(); }

bool PelLevelProfile::HasLevelData(const std::string& levelName) { return get_levelSets()->ContainsKey(levelName); }

void PelLevelProfile::RenameLevel(const std::string& oldName, const std::string& newName)
{
    const Ref<LevelSets> levels = get_levelSets();
    const Ref<PelPropertySet> old = FindLevelSet(oldName);
    if (!old || levels->ContainsKey(newName) || newName == ProfileSetName)
    {
        PelLog::Write(2, Texts::kRenameRefused);
        return;
    }
    Ref<PelPropertySet> renamed = MakeRef<PelPropertySet>(newName);
    for (const auto& entry : old->properties->Entries())
        renamed->properties->Add(entry.key, entry.value);
    levels->Add(newName, renamed);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLevelProfile, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelLevelProfile")
{
    using P = PelLevelManager::PelLevelProfile;
    // The backend is a static of the class, so what it holds counts as used.
    c.StaticField("backendInstance", P::BackendSlot(), scripting::kFieldPrivate);
    c.Property<&P::get_profile, &P::set_profile>("profile");
    c.Property<&P::get_recentLevelSelected, &P::set_recentLevelSelected>("recentLevelSelected");
    c.Method<&P::GetProfileNames>("GetProfileNames").Method<&P::RegisterProfile>("RegisterProfile").Method<&P::UnregisterProfile>("UnregisterProfile");
    c.Method<&P::DeleteProfileData>("DeleteProfileData").Method<&P::Load>("Load").Method<&P::Reload>("Reload").Method<&P::Save>("Save");
    c.Method<&P::Reset>("Reset").Method<&P::SerializeProfileData>("SerializeProfileData").Method<&P::ParseProfileData>("ParseProfileData");
    c.Method<&P::IsCompleted>("IsCompleted").Method<&P::SetCompleted>("SetCompleted").Method<&P::IsLocked>("IsLocked").Method<&P::SetLocked>("SetLocked");
    c.Method<&P::GetLevelProperty>("GetLevelProperty").Attr<System::ObsoleteAttribute>(std::string("Use PelLevelProfile.GetLevelBoolean instead."));
    c.Method<&P::SetLevelProperty>("SetLevelProperty").Attr<System::ObsoleteAttribute>(std::string("Use PelLevelProfile.SetLevelBoolean instead."));
    c.Method<&P::IsLevelSet>("IsLevelSet").Attr<System::ObsoleteAttribute>(std::string("Use PelLevelProfile.IsLevelPropertySet instead."));
}
