/*
 * Builds the profile storage backend from a settings asset that names its class and holds
 * name/value texts. CreateBackend looks the class up, makes an object, lets Apply convert the
 * texts into the object's marked fields and then calls Initialize; an empty name, an unknown class
 * or a System::Exception on the way leads to PelPrefsBackend instead. Apply, Invoke, TryGetValue
 * and SetValue share one lookup by name, Find. The asset is loaded on demand and kept in a static
 * reference until ForgetInstance clears it.
 */
#include "Scripts/Kits/Pelkari/PelProfileBackendSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Kits/Pelkari/PelLevelFlow.h"
#include "Scripts/Kits/Pelkari/PelLevelQuery.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace
{
using scripting::Ref;

// Returned by reference so that instance() can fill the kept asset and ForgetInstance() can clear
// it; the static is constructed on the first call.
Ref<PelProfileBackendSettings>& PelKeptSettings()
{
    static Ref<PelProfileBackendSettings> s_Settings;
    return s_Settings;
}

// A text of blanks alone has no first character to keep and gives an empty string before substr
// could see npos. For " 42\n" first is 1 and the last kept index is 2, so two characters are
// copied.
std::string PelSettingsTrim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Reads a whole decimal number or gives 0: "+7" gives 7, while "12x", an empty text and a number
// beyond 32 bits give 0.
int32_t PelSettingsInt(const std::string& text)
{
    std::string trimmed = PelSettingsTrim(text);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    if (!trimmed.empty() && trimmed[0] == '+')
        trimmed.erase(0, 1);
    int32_t value = 0;
    const auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The end pointer check is what rejects trailing characters; from_chars alone would report
    // success for "12x".
    return !trimmed.empty() && result.ec == std::errc() && result.ptr == trimmed.data() + trimmed.size() ? value : 0;
}

// " TRUE " counts as true; other texts, "1" and "yes" included, count as false.
bool PelSettingsBool(const std::string& text)
{
    std::string lowered = PelSettingsTrim(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered == "true";
}
} // namespace

PelProfileSetting::~PelProfileSetting() = default;

std::string PelProfileBackendSettings::DefaultBackendTypeName() { return std::string(kPelLibrary.nameSpace) + ".PelPrefsBackend"; }

PelProfileBackendSettings::PelProfileBackendSettings() = default;
PelProfileBackendSettings::~PelProfileBackendSettings() = default;

// A failed load is not remembered, so the next call asks the resources again.
Ref<PelProfileBackendSettings> PelProfileBackendSettings::instance()
{
    Ref<PelProfileBackendSettings>& kept = PelKeptSettings();
    // The engine's own object test decides whether the kept asset is still usable; if it says no,
    // the asset is loaded anew.
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(kept)))
        return kept;
    const Ref<QuarnEngine::Object> found = QuarnEngine::Resources::Load(kResourceName, scripting::ClassOf<PelProfileBackendSettings>());
    if (!found)
        return nullptr;
    kept = scripting::Unbox<Ref<PelProfileBackendSettings>>(scripting::Value(found));
    return kept;
}

void PelProfileBackendSettings::ForgetInstance() { PelKeptSettings() = nullptr; }

Ref<PelProfileBackend> PelProfileBackendSettings::CreateBackend()
{
    // The fallback is handed out as constructed; neither Apply nor Initialize is called on it
    // here.
    const auto fallback = [] { return Ref<PelProfileBackend>(scripting::MakeRef<PelPrefsBackend>()); };
    if (backendTypeName.empty())
        return fallback();
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    // A name "A.B" is tried as "A.B, Quarn.Game" first and then just as it is stored, which also
    // lets the setting carry an assembly of its own.
    const scripting::ScriptClass* type = registry.FindType(backendTypeName + ", " + kMainScriptAssembly);
    if (type == nullptr)
        type = registry.FindType(backendTypeName);
    if (type == nullptr)
    {
        PelLog::Write(1, kBackendNotFoundBefore + backendTypeName + kBackendNotFoundAfter);
        return fallback();
    }
    // Covers the class check, creation, filling and Initialize alike, so a System::Exception from
    // one of them ends in the fallback and not in the caller.
    try
    {
        // Checked before CreateObject so that an unrelated class is not constructed.
        if (!type->IsSubclassOf(scripting::ClassOf<PelProfileBackend>()))
            throw System::InvalidOperationException(kNotABackendMessage);
        const Ref<scripting::ScriptObject> made = type->CreateObject();
        // The fields must be filled before Initialize runs, since it may depend on them. The
        // result is ignored: a missing optional value does not stop the setup.
        Apply(made);
        Ref<PelProfileBackend> backend = scripting::Unbox<Ref<PelProfileBackend>>(scripting::Value(made));
        if (!backend)
            throw System::InvalidCastException(kNotABackendMessage);
        backend->Initialize();
        return backend;
    }
    catch (const System::Exception& failure)
    {
        PelLog::Write(2, kBackendFailedBefore + backendTypeName + kBackendFailedMiddle + failure.GetMessage() + kBackendFailedAfter);
        return fallback();
    }
}

// Compares names exactly, skips null entries and returns the first of several equal names. A null
// list raises, while an unknown name gives null.
Ref<PelProfileSetting> PelProfileBackendSettings::Find(const std::string& settingName)
{
    if (!settings)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    for (int32_t i = 0; i < settings->Count(); ++i)
        if ((*settings)[i] && (*settings)[i]->name == settingName)
            return (*settings)[i];
    return nullptr;
}

// The output is overwritten even on failure, so the return value is what tells a stored empty text
// from a missing one.
bool PelProfileBackendSettings::TryGetValue(const std::string& settingName, std::string& settingValue)
{
    const Ref<PelProfileSetting> found = Find(settingName);
    settingValue = found ? found->value : std::string();
    return static_cast<bool>(found);
}

// Changes the first entry of that name or appends a new one, which keeps SetValue from creating
// duplicates.
void PelProfileBackendSettings::SetValue(const std::string& settingName, const std::string& settingValue)
{
    if (Ref<PelProfileSetting> found = Find(settingName))
    {
        found->value = settingValue;
        return;
    }
    Ref<PelProfileSetting> added = scripting::MakeRef<PelProfileSetting>();
    added->name = settingName;
    added->value = settingValue;
    // The list cannot be null here, because Find would have raised already.
    settings->Add(added);
}

std::vector<const scripting::ScriptField*> PelProfileBackendSettings::GetFieldsWithAttribute(const scripting::ScriptClass* type,
                                                                                            const scripting::ScriptClass* attribute)
{
    std::vector<const scripting::ScriptField*> marked;
    for (const scripting::ScriptField* field : type->GetPublicInstanceFields())
        if (field->HasAttribute(attribute))
            marked.push_back(field);
    return marked;
}

// Picks the conversion by the field's exact declared type. Numbers that cannot be read become 0,
// but an unknown enum name raises, which makes CreateBackend fall back.
void PelProfileBackendSettings::SetField(const scripting::ScriptField& field, const Ref<scripting::ScriptObject>& target, const std::string& text)
{
    const scripting::ScriptClass* type = field.GetType();
    scripting::Value converted;
    if (type == scripting::ClassOf<std::string>())
        converted = scripting::Value(text);
    else if (type == scripting::ClassOf<int32_t>())
        converted = scripting::Value(PelSettingsInt(text));
    else if (type == scripting::ClassOf<float>())
    {
        float number = 0.0f;
        converted = scripting::Value(PelLevelQuery::ParseLenientFloat(text, number) ? number : 0.0f);
    }
    else if (type == scripting::ClassOf<bool>())
        converted = scripting::Value(PelSettingsBool(text));
    else if (type != nullptr && type->IsEnum())
    {
        // An empty text skips the parse and stores the enum value numbered 0.
        int64_t number = 0;
        if (!text.empty() && !type->TryParseEnum(text, false, number))
            throw System::ArgumentException("Requested value '" + text + "' was not found.");
        converted = scripting::Value::FromEnum(type, number);
    }
    else
    {
        // The field keeps its value, and ApplyTo still counts it as served because a setting of
        // that name existed.
        PelLog::Write(2, kUnsupportedTypeMessage + (type != nullptr ? type->GetFullName() : std::string("(unknown)")));
        return;
    }
    field.SetValue(target.Get(), converted);
}

// Goes on after a missing setting: with the second of three absent, the first and third are still
// written and the result is false.
bool PelProfileBackendSettings::ApplyTo(const Ref<scripting::ScriptObject>& target, const std::vector<const scripting::ScriptField*>& fields)
{
    bool result = true;
    for (const scripting::ScriptField* field : fields)
    {
        const Ref<PelProfileSetting> setting = Find(field->GetName());
        if (setting)
            SetField(*field, target, setting->value);
        else
            result = false;
    }
    return result;
}

// Required fields are written before optional ones. Missing required values are just logged; the
// result speaks for the optional fields alone.
bool PelProfileBackendSettings::Apply(const Ref<scripting::ScriptObject>& target)
{
    if (!target)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const scripting::ScriptClass* type = target->GetClass();
    if (!ApplyTo(target, GetFieldsWithAttribute(type, scripting::ClassOf<PelRequiredSettingAttribute>())))
        PelLog::Write(2, kMissingRequiredMessage, Ref<QuarnEngine::Object>(this));
    return ApplyTo(target, GetFieldsWithAttribute(type, scripting::ClassOf<PelOptionalSettingAttribute>()));
}

// Arguments are passed as texts in parameter order, and a missing one raises before the call is
// made. Parameter types are not looked at here; RequireStringParameters does that.
scripting::Value PelProfileBackendSettings::Invoke(const PelSettingsOperation& operation)
{
    std::vector<scripting::Value> arguments;
    for (const PelSettingsOperation::Parameter& parameter : operation.parameters)
    {
        const Ref<PelProfileSetting> setting = Find(parameter.name);
        if (!setting)
            throw System::InvalidOperationException(kMissingArgumentMessage);
        arguments.emplace_back(setting->value);
    }
    return operation.call(arguments);
}

// The first match in declaration order wins; null means the class declares no public instance
// constructor.
const scripting::ScriptMethod* PelProfileBackendSettings::GetFirstConstructor(const scripting::ScriptClass* type)
{
    for (const scripting::ScriptMethod* method : type->GetDeclaredMethods())
        if (method->IsConstructor() && method->IsInstance() && method->IsPublic())
            return method;
    return nullptr;
}

// Raises at the first parameter that is not a string; an operation without parameters passes.
void PelProfileBackendSettings::RequireStringParameters(const PelSettingsOperation& operation)
{
    for (const PelSettingsOperation::Parameter& parameter : operation.parameters)
        if (parameter.type != scripting::ClassOf<std::string>())
            throw System::InvalidOperationException(kNonTextParameterMessage);
}
} // namespace PelLevelManager

// Scripts know this class as "Setting", nested in the settings class, not by its C++ name.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelProfileSetting, PelLevelManager::kPelLibrary, "Setting", PEL_PROFILE_SETTING_FIELDS)
{
    c.NestedIn<PelLevelManager::PelProfileBackendSettings>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelProfileBackendSettings, PelLevelManager::kPelLibrary, "PelProfileBackendSettings",
                               PEL_PROFILE_BACKEND_SETTINGS_FIELDS)
{
    c.Base<QuarnEngine::ScriptableObject>();
}
