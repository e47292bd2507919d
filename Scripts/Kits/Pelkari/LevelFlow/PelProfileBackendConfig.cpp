#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackendConfig.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelNumberText.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelProfileBackend.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using scripting::Ref;

// Never destroyed: a player shut down while the program exits still clears it.
Ref<PelProfileBackendConfig>& PelKeptBackendConfig()
{
    static Ref<PelProfileBackendConfig>& s_Config = *new Ref<PelProfileBackendConfig>();
    return s_Config;
}

namespace
{

// The text converted to the member's type; raises for a text that does not convert. False (and no
// value) for a type the configuration cannot set.
bool PelConvertBackendText(const scripting::ScriptClass* type, const std::string& text, scripting::Value& converted)
{
    if (type == scripting::ClassOf<std::string>())
    {
        converted = scripting::Value(text);
        return true;
    }
    if (type == scripting::ClassOf<int32_t>())
    {
        int32_t number = 0;
        if (!PelNumberText::TryParseInteger(text, number))
            throw System::FormatException(Texts::kBadNumber);
        converted = scripting::Value(number);
        return true;
    }
    if (type == scripting::ClassOf<float>())
    {
        float number = 0.0f;
        if (!PelNumberText::TryParseFloat(text, number))
            throw System::FormatException(Texts::kBadNumber);
        converted = scripting::Value(number);
        return true;
    }
    if (type == scripting::ClassOf<bool>())
    {
        bool flag = false;
        if (!PelNumberText::TryParseBoolean(text, flag))
            throw System::FormatException(Texts::kBadBoolean);
        converted = scripting::Value(flag);
        return true;
    }
    if (type != nullptr && type->IsEnum())
    {
        const std::string trimmed(PelNumberText::Trim(text));
        int64_t number = 0;
        int32_t plain = 0;
        if (type->TryParseEnum(trimmed, false, number))
            converted = scripting::Value::FromEnum(type, number);
        else if (PelNumberText::TryParseInteger(trimmed, plain))
            converted = scripting::Value::FromEnum(type, plain);
        else
            throw System::ArgumentException("Requested value '" + text + "' was not found.");
        return true;
    }
    return false;
}
} // namespace

PelBackendPropertyValue::~PelBackendPropertyValue() = default;

std::string PelProfileBackendConfig::DefaultBackendTypeName() { return std::string(kPelLevelFlowLibrary.nameSpace) + ".PelPrefsBackend"; }

PelProfileBackendConfig::PelProfileBackendConfig() = default;
PelProfileBackendConfig::~PelProfileBackendConfig() = default;

Ref<PelProfileBackendConfig> PelProfileBackendConfig::Get()
{
    Ref<PelProfileBackendConfig>& kept = PelKeptBackendConfig();
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(kept)))
        return kept;
    kept = nullptr;
    const Ref<QuarnEngine::Object> found = QuarnEngine::Resources::Load(Texts::kBackendConfigResource, scripting::ClassOf<PelProfileBackendConfig>());
    if (!QuarnEngine::Object::OperatorBool(found))
        return nullptr;
    kept = scripting::RefCast<PelProfileBackendConfig>(found);
    return kept;
}

void PelProfileBackendConfig::Forget() { PelKeptBackendConfig() = nullptr; }

void PelProfileBackendConfig::SetProperty(const std::string& propertyName, const std::string& propertyValue)
{
    if (!properties)
        properties = PelBackendPropertyList::New();
    if (PelBackendPropertyValue* entry = Find(propertyName))
    {
        entry->value = propertyValue;
        return;
    }
    Ref<PelBackendPropertyValue> added = scripting::MakeRef<PelBackendPropertyValue>();
    added->name = propertyName;
    added->value = propertyValue;
    properties->Add(added);
}

PelBackendPropertyValue* PelProfileBackendConfig::Find(const std::string& propertyName) const
{
    if (!properties)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    for (int32_t i = 0; i < properties->Count(); ++i)
        if ((*properties)[i] && (*properties)[i]->name == propertyName)
            return (*properties)[i].Get();
    return nullptr;
}

bool PelProfileBackendConfig::TryGetValue(const std::string& propertyName, std::string& propertyValue) const
{
    const PelBackendPropertyValue* entry = Find(propertyName);
    propertyValue = entry != nullptr ? entry->value : std::string();
    return entry != nullptr;
}

namespace
{
const scripting::ScriptMethod& PelOperationMethod(const PelBackendOperation& operation)
{
    if (operation.method == nullptr)
        throw System::ArgumentNullException("operation");
    if (operation.parameterNames.size() != size_t(operation.method->GetParameterCount()))
        throw System::ArgumentException(Texts::kMismatchedOperationNames, "operation");
    return *operation.method;
}
} // namespace

scripting::Value PelProfileBackendConfig::Invoke(const PelBackendOperation& operation) const
{
    const scripting::ScriptMethod& method = PelOperationMethod(operation);
    std::vector<scripting::Value> arguments;
    for (const std::string& parameterName : operation.parameterNames)
    {
        const PelBackendPropertyValue* entry = Find(parameterName);
        if (entry == nullptr)
            throw System::InvalidOperationException(Texts::kMissingOperationArgument);
        arguments.emplace_back(entry->value);
    }
    return method.Invoke(nullptr, arguments);
}

const scripting::ScriptMethod* PelProfileBackendConfig::GetFirstConstructor(const scripting::ScriptClass* type)
{
    if (type == nullptr)
        throw System::ArgumentNullException("type");
    for (const scripting::ScriptMethod* method : type->GetDeclaredMethods())
        if (method->IsConstructor() && !method->IsStatic() && method->IsPublic())
            return method;
    return nullptr;
}

void PelProfileBackendConfig::RequireStringParameters(const PelBackendOperation& operation)
{
    for (const scripting::ScriptParameter& parameter : PelOperationMethod(operation).GetParameters())
        if (parameter.byRef || parameter.type != scripting::ClassOf<std::string>())
            throw System::InvalidOperationException(Texts::kNonTextOperationParameter);
}

// The listed values are walked, each looking for the settable member of its name marked
// PelBackendPropertyAttribute (a public field or a writable property), rather than the marked fields
// being walked in a required and an optional pass that look up their values:
// - a value that names no such member is an error of its own and makes the answer false, so a
//   misspelt name in the asset is told instead of its member silently keeping its default;
// - one marker serves: a member a backend cannot do without is its Initialize's to check, and a
//   failing Initialize falls back to the player preferences like any other failure here;
// - a text that does not convert raises (a malformed number or boolean, an enumeration name the type
//   does not know), so CreateBackend reports it and falls back, instead of a backend running on a 0
//   or false that nobody configured.
bool PelProfileBackendConfig::ApplyProperties(const Ref<scripting::ScriptObject>& backend)
{
    if (!backend)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (!properties)
        return true;
    const scripting::ScriptClass* type = backend->GetClass();
    const scripting::ScriptClass* marker = scripting::ClassOf<PelBackendPropertyAttribute>();
    bool allApplied = true;
    for (int32_t i = 0; i < properties->Count(); ++i)
    {
        const Ref<PelBackendPropertyValue>& entry = (*properties)[i];
        if (!entry)
            continue;
        const scripting::ScriptField* field = type->GetField(entry->name);
        if (field != nullptr && (field->IsStatic() || !field->IsPublic() || !field->HasAttribute(marker)))
            field = nullptr;
        const scripting::ScriptProperty* property = field == nullptr ? type->GetProperty(entry->name) : nullptr;
        if (property != nullptr && (property->IsStatic() || !property->CanWrite() || !property->HasAttribute(marker)))
            property = nullptr;
        if (field == nullptr && property == nullptr)
        {
            PelLog::Write(2, Texts::kNoBackendProperty + entry->name, Ref<QuarnEngine::Object>(this));
            allApplied = false;
            continue;
        }
        const scripting::ScriptClass* memberType = field != nullptr ? field->GetType() : property->GetType();
        scripting::Value converted;
        if (!PelConvertBackendText(memberType, entry->value, converted))
        {
            PelLog::Write(2, Texts::kUnsupportedPropertyType + (memberType != nullptr ? memberType->GetFullName() : std::string("(unknown)")),
                          Ref<QuarnEngine::Object>(this));
            allApplied = false;
            continue;
        }
        if (field != nullptr)
            field->SetValue(backend.Get(), converted);
        else
            property->SetValue(backend.Get(), converted);
    }
    return allApplied;
}

Ref<PelProfileBackend> PelProfileBackendConfig::CreateBackend()
{
    const auto fallback = [] { return Ref<PelProfileBackend>(scripting::MakeRef<PelPrefsBackend>()); };
    if (backendTypeName.empty())
        return fallback();
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::ScriptClass* type = registry.FindType(backendTypeName + ", " + Texts::kGameScriptAssembly);
    if (type == nullptr)
        type = registry.FindType(backendTypeName);
    if (type == nullptr)
    {
        PelLog::Write(1, Texts::kBackendNotFoundBefore + backendTypeName + Texts::kBackendNotFoundAfter, Ref<QuarnEngine::Object>(this));
        return fallback();
    }
    try
    {
        if (type->IsInterface() || !type->IsSubclassOf(scripting::ClassOf<PelProfileBackend>()))
            throw System::InvalidOperationException(Texts::kNotABackend);
        const Ref<scripting::ScriptObject> made = type->CreateObject();
        Ref<PelProfileBackend> backend = scripting::Unbox<Ref<PelProfileBackend>>(scripting::Value(made));
        if (!backend)
            throw System::InvalidCastException(Texts::kNotABackend);
        ApplyProperties(made);
        backend->Initialize();
        return backend;
    }
    catch (const System::Exception& failure)
    {
        PelLog::Write(2, Texts::kBackendFailedBefore + backendTypeName + Texts::kBackendFailedMiddle + failure.GetMessage() + Texts::kBackendFailedAfter,
                      Ref<QuarnEngine::Object>(this));
        return fallback();
    }
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelBackendPropertyValue, PelLevelManager::kPelLevelFlowLibrary, "Property", PEL_BACKEND_PROPERTY_FIELDS)
{
    c.NestedIn<PelLevelManager::PelProfileBackendConfig>();
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelProfileBackendConfig, PelLevelManager::kPelLevelFlowLibrary, "PelProfileBackendConfig",
                               PEL_PROFILE_BACKEND_CONFIG_FIELDS)
{
    using C = PelLevelManager::PelProfileBackendConfig;
    c.Base<QuarnEngine::ScriptableObject>();
    // The kept asset is a static of the class, so the unused-asset collection sees it used.
    c.StaticField("kept", &PelLevelManager::PelKeptBackendConfig(), scripting::kFieldPrivate);
    c.Method<&C::Get>("Get").Method<&C::CreateBackend>("CreateBackend").Method<&C::ApplyProperties>("ApplyProperties");
}
