/*
 * Keeps each profile's text as one PlayerPrefs string and registers the backend interface, this
 * implementation and the describing attributes with the script runtime. Loading and saving both
 * build their key with DataKeyOf, so they meet on the same entry. SaveProfile only sets the
 * preference; Flush is the separate step that saves.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackend.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"

namespace PelLevelManager
{
// Part of each stored key: with a different suffix, profiles saved earlier would no longer be
// found.
const char* const PelPrefsBackend::DataKeySuffix = PelLevelFlowTexts::kDataKeySuffix;

// Defined out of line, which under the Itanium C++ ABI places each class's vtable in this
// translation unit alone.
PelProfileBackend::~PelProfileBackend() = default;
PelPrefsBackend::~PelPrefsBackend() = default;
PelBackendNameAttribute::~PelBackendNameAttribute() = default;
PelBackendLinkAttribute::~PelBackendLinkAttribute() = default;
PelBackendPropertyAttribute::~PelBackendPropertyAttribute() = default;
PelBackendMarkerAttribute::~PelBackendMarkerAttribute() = default;

// A profile never saved and one saved with an empty text look the same to the caller.
std::string PelPrefsBackend::LoadProfile(const std::string& profileName) { return QuarnEngine::PlayerPrefs::GetString(DataKeyOf(profileName), ""); }

void PelPrefsBackend::SaveProfile(const std::string& profileName, const std::string& data)
{
    QuarnEngine::PlayerPrefs::SetString(DataKeyOf(profileName), data);
}

// Saves the player preferences as a whole, not a single profile.
void PelPrefsBackend::Flush() { QuarnEngine::PlayerPrefs::Save(); }
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelProfileBackend, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelProfileBackend")
{
}

// The class attribute carries the backend's display name. DataKeyOf and the suffix are not
// registered, so scripts see only the interface's methods.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelPrefsBackend, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelPrefsBackend")
{
    using B = PelLevelManager::PelPrefsBackend;
    c.Implements<PelLevelManager::PelProfileBackend>();
    c.ClassAttr<PelLevelManager::PelBackendNameAttribute>(std::string(PelLevelManager::PelLevelFlowTexts::kDefaultBackendName));
    c.Method<&B::Initialize>("Initialize").Method<&B::LoadProfile>("LoadProfile").Method<&B::SaveProfile>("SaveProfile");
    c.Method<&B::Flush>("Flush").Method<&B::IsAvailable>("IsAvailable");
}

// The name is passed through the constructor and is read-only afterwards.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelBackendNameAttribute, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelBackendNameAttribute")
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
    c.Property<&PelLevelManager::PelBackendNameAttribute::get_name>("name");
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelBackendLinkAttribute, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelBackendLinkAttribute")
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
    c.Property<&PelLevelManager::PelBackendLinkAttribute::get_link>("link");
}

// Registers no constructor arguments or properties: its presence on a member is all it tells.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelBackendPropertyAttribute, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelBackendPropertyAttribute")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelBackendMarkerAttribute, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelBackendMarkerAttribute")
{
    c.Base<System::Attribute>();
}
