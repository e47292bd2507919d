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

// The text converted to the field's type: malformed numbers give 0 and booleans false, silently; an
// enumeration takes 0 for an empty text, else the names (exact case, joined by commas) or a number,
// and raises for anything else. False (and no value) for a type the configuration cannot set.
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
            number = 0;
        converted = scripting::Value(number);
        return true;
    }
    if (type == scripting::ClassOf<float>())
    {
        float number = 0.0f;
        if (!PelNumberText::TryParseFloat(text, number))
            number = 0.0f;
        converted = scripting::Value(number);
        return true;
    }
    if (type == scripting::ClassOf<bool>())
    {
        bool flag = false;
        if (!PelNumberText::TryParseBoolean(text, flag))
            flag = false;
        converted = scripting::Value(flag);
        return true;
    }
    if (type != nullptr && type->IsEnum())
    {
        int64_t number = 0;
        if (!text.empty() && !type->TryParseEnum(text, false, number))
            throw System::ArgumentException("Requested value '" + text + "' was not found.");
        converted = scripting::Value::FromEnum(type, number);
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

// The backend's public instance fields marked PelBackendPropertyAttribute (its own in declaration
// order, then its bases'), each set from the value of its name. A field without a value keeps its own
// and makes the answer false; the walk goes on.
// Two descriptions of this asset differ in their names. The player profiles, which own the asset and
// the backends, name it PelProfileBackendConfig with its properties list, ApplyProperties and the one
// marker PelBackendPropertyAttribute; their names are kept. The level-screen GUI layer's description
// gives the steps (settings found by field name, converted as below) under other names, with a
// required and an optional marker; the one marker here takes the optional walk, whose missing values
// make the answer false.
bool PelProfileBackendConfig::ApplyProperties(const Ref<scripting::ScriptObject>& backend)
{
    if (!backend)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const scripting::ScriptClass* marker = scripting::ClassOf<PelBackendPropertyAttribute>();
    bool allApplied = true;
    for (const scripting::ScriptField* field : backend->GetClass()->GetPublicInstanceFields())
    {
        if (!field->HasAttribute(marker))
            continue;
        const PelBackendPropertyValue* entry = Find(field->GetName());
        if (entry == nullptr)
        {
            allApplied = false;
            continue;
        }
        scripting::Value converted;
        // A field of a type that cannot be set had its value found: it leaves the answer as it is.
        if (!PelConvertBackendText(field->GetType(), entry->value, converted))
        {
            PelLog::Write(2, Texts::kUnsupportedPropertyType +
                                 (field->GetType() != nullptr ? field->GetType()->GetFullName() : std::string("(unknown)")));
            continue;
        }
        field->SetValue(backend.Get(), converted);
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
