#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptableObject.h"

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
    // Each listed value goes to the member of its name marked PelBackendPropertyAttribute, converted
    // to the member's type (text, 32-bit integer, float, boolean, enumeration by name). One error per
    // value without such a member; true when every value was applied. A value that does not convert
    // raises System.FormatException or System.ArgumentException.
    bool ApplyProperties(const scripting::Ref<scripting::ScriptObject>& backend);
    // Sets or adds a named value.
    void SetProperty(const std::string& propertyName, const std::string& propertyValue);
};

// Where Get keeps the asset (registered as a static field of the class).
scripting::Ref<PelProfileBackendConfig>& PelKeptBackendConfig();
} // namespace PelLevelManager
