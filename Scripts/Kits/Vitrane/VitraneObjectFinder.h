#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"

namespace scripting
{
class ScriptClass;
}

namespace VitraneToolkit
{
// How a finder finds its object; any other value is invalid.
enum class VitraneFindKind : int32_t
{
    ByName = 1,
    ByTag = 2,
    ByType = 4,
    ByReference = 8,
};

#define VITRANE_OBJECT_FINDER_FIELDS(FIELD)                                      \
    FIELD(public, VitraneFindKind, kind, VitraneFindKind::ByName)                \
    FIELD(public, std::string, objectName, )                                     \
    FIELD(public, std::string, objectTag, )                                      \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, reference, )          \
    FIELD(public, std::string, typeName, )                                       \
    FIELD(public, std::string, assemblyName, )

// A stored rule that finds a scene object by name (or path), tag, component type or reference; the bar
// follower and the spawner find their camera and parent with it. A type is named by text and resolves
// only to a registered component class.
class VitraneObjectFinder final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneObjectFinder, VITRANE_OBJECT_FINDER_FIELDS);
    static constexpr const char* kNameNotFound = "No object is named ";
    static constexpr const char* kTagNotFound = "No object has the tag ";
    static constexpr const char* kTypeNotFound = "No object of the component type is in the scene: ";
    // Between the type's name and its assembly's in the text ResolveType looks up.
    static constexpr const char* kTypeSeparator = ", ";

    VitraneObjectFinder();
    // Stores the kind, name and tag, the component type's full name and the running script assembly's
    // name (the bar kit's).
    VitraneObjectFinder(const scripting::ScriptClass* componentType, std::string defaultName, std::string defaultTag, VitraneFindKind defaultKind);
    ~VitraneObjectFinder() override;

    // The T of the object the rule finds, or null; errors name the owner as their context. An object of
    // another class found by type raises InvalidCastException; an invalid kind ArgumentOutOfRangeException.
    template<class T>
    scripting::Ref<T> Find(const scripting::Ref<QuarnEngine::Component>& owner)
    {
        return scripting::RefCast<T>(FindAs(owner, scripting::ClassOf<T>()));
    }
    scripting::Ref<QuarnEngine::Component> FindAs(const scripting::Ref<QuarnEngine::Component>& owner, const scripting::ScriptClass* type);
    // The component class typeName and assemblyName name; null for any other text.
    const scripting::ScriptClass* ResolveType() const;

private:
    // Logs a lookup that found nothing, with the owner as context.
    void NotFound(const std::string& text, const scripting::Ref<QuarnEngine::Object>& context);
};
} // namespace VitraneToolkit
