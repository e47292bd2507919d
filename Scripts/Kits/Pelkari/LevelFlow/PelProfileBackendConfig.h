#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace scripting
{
class ScriptClass;
class ScriptMethod;
} // namespace scripting

namespace PelLevelManager
{
class PelProfileBackend;

#define PEL_BACKEND_PROPERTY_FIELDS(FIELD) \
    FIELD(public, std::string, name, )     \
    FIELD(public, std::string, value, )

// One named value for a backend member (PelProfileBackendConfig.Property).
class PelBackendPropertyValue final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelBackendPropertyValue, PEL_BACKEND_PROPERTY_FIELDS);
    ~PelBackendPropertyValue() override;
};

using PelBackendPropertyList = scripting::List<scripting::Ref<PelBackendPropertyValue>>;

// A class-wide operation that Invoke calls with configured texts: a static method of the script
// runtime and the names of its parameters in order (the runtime records their types, not their names).
struct PelBackendOperation
{
    const scripting::ScriptMethod* method = nullptr;
    std::vector<std::string> parameterNames;
};

#define PEL_PROFILE_BACKEND_CONFIG_FIELDS(FIELD)                                                            \
    FIELD(public, std::string, backendTypeName, PelProfileBackendConfig::DefaultBackendTypeName())          \
    FIELD(public, scripting::Ref<PelBackendPropertyList>, properties, PelBackendPropertyList::New())

// The asset in the resources that chooses the profiles' storage backend: a class named by text and
// values for its configurable members. Only registered classes that implement PelProfileBackend are
// made; anything else falls back to the player preferences.
class PelProfileBackendConfig final : public QuarnEngine::ScriptableObject
{
public:
    static std::string DefaultBackendTypeName();
    SCRIPT_DECLARE_FIELDS(PelProfileBackendConfig, PEL_PROFILE_BACKEND_CONFIG_FIELDS);

    PelProfileBackendConfig();
    ~PelProfileBackendConfig() override;

    // The asset, loaded from the resources once and again only while the kept one is gone; null
    // when the resources hold none.
    static scripting::Ref<PelProfileBackendConfig> Get();
    static void Forget();
    // A backend of the named class with the listed values applied and Initialize called; the player
    // preferences' backend (after a warning or an error) when that cannot be.
    scripting::Ref<PelProfileBackend> CreateBackend();
    // Every public instance field marked PelBackendPropertyAttribute takes the listed value of its
    // name, converted to its type (text, 32-bit integer, float, boolean, enumeration); true when every
    // such field found a value. Malformed numbers give 0 and booleans false; an enumeration text that
    // names nothing raises System.ArgumentException; a field of another type is left with an error.
    bool ApplyProperties(const scripting::Ref<scripting::ScriptObject>& backend);
    // Sets or adds a named value.
    void SetProperty(const std::string& propertyName, const std::string& propertyValue);
    // The value of the first entry of that name: true with its text, or false with the empty text.
    bool TryGetValue(const std::string& propertyName, std::string& propertyValue) const;
    // Calls the operation without an instance, each parameter taking the text of the entry of its
    // name unconverted, and returns its result; its own failures pass through. Raises
    // System.InvalidOperationException before calling when a parameter has no entry.
    scripting::Value Invoke(const PelBackendOperation& operation) const;
    // The first public instance constructor the class lists; null when it has none.
    static const scripting::ScriptMethod* GetFirstConstructor(const scripting::ScriptClass* type);
    // Raises System.InvalidOperationException at the first parameter that is not a text; an operation
    // without parameters passes.
    static void RequireStringParameters(const PelBackendOperation& operation);

private:
    // The first entry of the name, or null; a configuration without its list raises.
    PelBackendPropertyValue* Find(const std::string& propertyName) const;
};

// Where Get keeps the asset (registered as a static field of the class).
scripting::Ref<PelProfileBackendConfig>& PelKeptBackendConfig();
} // namespace PelLevelManager
