#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace scripting
{
class ScriptClass;
class ScriptField;
class ScriptMethod;
} // namespace scripting

namespace PelLevelManager
{
class PelProfileBackend;

#define PEL_PROFILE_SETTING_FIELDS(FIELD) \
    FIELD(public, std::string, name, )    \
    FIELD(public, std::string, value, )

// One stored name and text (PelProfileBackendSettings.Setting).
class PelProfileSetting final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelProfileSetting, PEL_PROFILE_SETTING_FIELDS);
    ~PelProfileSetting() override;
};

using PelProfileSettingList = scripting::List<scripting::Ref<PelProfileSetting>>;

// A class-wide operation that Invoke calls with stored texts: its parameters' names and types, and the
// call itself. Backend classes publish theirs beside their registration.
struct PelSettingsOperation
{
    struct Parameter
    {
        std::string name;
        const scripting::ScriptClass* type = nullptr;
    };
    std::vector<Parameter> parameters;
    std::function<scripting::Value(std::vector<scripting::Value>&)> call;
};

#define PEL_PROFILE_BACKEND_SETTINGS_FIELDS(FIELD)                                            \
    FIELD(public, std::string, backendTypeName, PelProfileBackendSettings::DefaultBackendTypeName()) \
    FIELD(public, scripting::Ref<PelProfileSettingList>, settings, PelProfileSettingList::New())

// The stored asset that names the class of the profile storage backend and carries name/value texts
// for its marked fields. The level flow finds it among the game's resources and creates its backend
// through it.
class PelProfileBackendSettings final : public QuarnEngine::ScriptableObject
{
public:
    static std::string DefaultBackendTypeName();
    SCRIPT_DECLARE_FIELDS(PelProfileBackendSettings, PEL_PROFILE_BACKEND_SETTINGS_FIELDS);
    // Where the game's resources keep the asset.
    static constexpr const char* kResourceName = "PelProfileBackendSettings";
    // The assembly whose classes a backend name is tried in first.
    static constexpr const char* kMainScriptAssembly = "Quarn.Game";
    static constexpr const char* kMissingRequiredMessage = "The profile backend settings lack values for required fields of the backend";
    static constexpr const char* kUnsupportedTypeMessage = "A profile backend field has a type the settings cannot set: ";
    static constexpr const char* kBackendNotFoundBefore = "The profile backend class \"";
    static constexpr const char* kBackendNotFoundAfter = "\" was not found; the player preferences keep the profiles";
    static constexpr const char* kBackendFailedBefore = "The profile backend \"";
    static constexpr const char* kBackendFailedMiddle = "\" could not be set up (";
    static constexpr const char* kBackendFailedAfter = "); the player preferences keep the profiles";
    static constexpr const char* kNotABackendMessage = "The named class is no profile backend";
    static constexpr const char* kMissingArgumentMessage = "The settings hold no value for a parameter of the operation";
    static constexpr const char* kNonTextParameterMessage = "The operation takes a parameter that is not a text";

    PelProfileBackendSettings();
    ~PelProfileBackendSettings() override;

    // The asset under the resource name, kept once found; null while there is none.
    static scripting::Ref<PelProfileBackendSettings> instance();
    static void ForgetInstance();
    scripting::Ref<PelProfileBackend> CreateBackend();

    // Writes the stored texts into the target's marked fields; true when every optional one found a value.
    bool Apply(const scripting::Ref<scripting::ScriptObject>& target);
    scripting::Value Invoke(const PelSettingsOperation& operation);
    bool TryGetValue(const std::string& settingName, std::string& settingValue);
    void SetValue(const std::string& settingName, const std::string& settingValue);
    static const scripting::ScriptMethod* GetFirstConstructor(const scripting::ScriptClass* type);
    static void RequireStringParameters(const PelSettingsOperation& operation);

private:
    scripting::Ref<PelProfileSetting> Find(const std::string& settingName);
    bool ApplyTo(const scripting::Ref<scripting::ScriptObject>& target, const std::vector<const scripting::ScriptField*>& fields);
    static void SetField(const scripting::ScriptField& field, const scripting::Ref<scripting::ScriptObject>& target, const std::string& text);
    static std::vector<const scripting::ScriptField*> GetFieldsWithAttribute(const scripting::ScriptClass* type, const scripting::ScriptClass* attribute);
};
} // namespace PelLevelManager
