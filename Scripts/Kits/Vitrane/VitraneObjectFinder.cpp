/*
 * Turns a stored rule into a component of a live scene object. FindAs branches on the kind: names,
 * tags and references lead to a game object whose component is then fetched, while the type kind
 * takes its class from text through ResolveType and searches the scene for it. A search that finds
 * no object logs an error with the owner as context and gives null; an empty reference, a wrong
 * class or an invalid kind throws. Nothing is cached, so each call searches again.
 */
#include "Scripts/Kits/Vitrane/VitraneObjectFinder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using scripting::Ref;

// The bar kit's assembly as assembly-qualified type names write it (without ".dll").
std::string VitraneRunningAssemblyName()
{
    std::string name = VitraneToolkit::kVitraneLibrary.assembly;
    const std::string suffix = ".dll";
    // The strict comparison keeps a name that is nothing but the suffix. "Kit.dll" (7 characters
    // against 4) is cut to "Kit".
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

// The object must be live, as it is dereferenced at once; FindAs checks that before each call. A
// destroyed component comes back as a plain null reference, so callers can test the result without
// the engine's own null check.
Ref<QuarnEngine::Component> VitraneComponentOf(const Ref<QuarnEngine::GameObject>& object, const scripting::ScriptClass* type)
{
    Ref<QuarnEngine::Component> component = object->GetComponent(type);
    return QuarnEngine::Object::OperatorBool(component) ? component : nullptr;
}
} // namespace

VitraneObjectFinder::VitraneObjectFinder() = default;

VitraneObjectFinder::VitraneObjectFinder(const scripting::ScriptClass* componentType, std::string defaultName, std::string defaultTag,
                                         VitraneFindKind defaultKind)
{
    kind = defaultKind;
    objectName = std::move(defaultName);
    objectTag = std::move(defaultTag);
    // A null class leaves the name empty, which ResolveType answers with null, so a search by type
    // then logs and finds nothing.
    typeName = componentType != nullptr ? componentType->GetFullName() : std::string();
    assemblyName = VitraneRunningAssemblyName();
}

VitraneObjectFinder::~VitraneObjectFinder() = default;

const scripting::ScriptClass* VitraneObjectFinder::ResolveType() const
{
    if (typeName.empty())
        return nullptr;
    // The type "A.B" with the assembly "Kit" is looked up as "A.B, Kit"; without an assembly the
    // bare type name is used.
    const std::string qualified = assemblyName.empty() ? typeName : typeName + kTypeSeparator + assemblyName;
    const scripting::ScriptClass* type = scripting::ScriptRegistry::Get().FindType(qualified);
    const scripting::ScriptClass* component = scripting::ClassOf<QuarnEngine::Component>();
    // Only component classes: a text naming any other class finds nothing.
    if (type == nullptr || type->IsArray() || !type->IsSubclassOf(component, false))
        return nullptr;
    return type;
}

void VitraneObjectFinder::NotFound(const std::string& text, const Ref<QuarnEngine::Object>& context)
{
    QuarnEngine::Debug::LogError(scripting::Value(text), context);
}

// A live object that merely lacks the wanted component gives null without a log entry; the error
// is logged only when the object itself isn't found.
Ref<QuarnEngine::Component> VitraneObjectFinder::FindAs(const Ref<QuarnEngine::Component>& owner, const scripting::ScriptClass* type)
{
    const Ref<QuarnEngine::Object> context(owner);
    switch (kind)
    {
    case VitraneFindKind::ByName:
    {
        const Ref<QuarnEngine::GameObject> found = QuarnEngine::GameObject::Find(objectName);
        if (QuarnEngine::Object::OperatorBool(found))
            return VitraneComponentOf(found, type);
        NotFound(kNameNotFound + objectName, context);
        return nullptr;
    }
    case VitraneFindKind::ByTag:
    {
        const Ref<QuarnEngine::GameObject> found = QuarnEngine::GameObject::FindGameObjectWithTag(objectTag);
        if (QuarnEngine::Object::OperatorBool(found))
            return VitraneComponentOf(found, type);
        NotFound(kTagNotFound + objectTag, context);
        return nullptr;
    }
    case VitraneFindKind::ByType:
    {
        const scripting::ScriptClass* resolved = ResolveType();
        Ref<QuarnEngine::Object> first;
        // A null array and an empty one both leave first empty and end in the error below. With
        // several matches, the first one in the array is taken.
        if (resolved != nullptr)
            if (const auto all = QuarnEngine::Object::FindObjectsOfType(resolved); all && all->Length() > 0)
                first = (*all)[0];
        if (!QuarnEngine::Object::OperatorBool(first))
        {
            NotFound(kTypeNotFound + typeName, context);
            return nullptr;
        }
        // The class searched for comes from typeName, not from the caller's type, so the two can
        // differ: a rule that names one component class, used to ask for an unrelated one, throws
        // here instead of returning null.
        if (type == nullptr || !type->IsInstance(first.Get()))
            throw System::InvalidCastException("Specified cast is not valid: a " + first->GetClass()->GetFullName() + " is not a " +
                                               (type != nullptr ? type->GetFullName() : std::string("component")));
        return scripting::RefCast<QuarnEngine::Component>(first);
    }
    // Unlike a name or tag without a match, a missing or destroyed reference throws.
    case VitraneFindKind::ByReference:
        if (!QuarnEngine::Object::OperatorBool(reference))
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        return VitraneComponentOf(reference, type);
    }
    // Reached only by a kind that is none of the four cases, such as 0 or the combination 3, since
    // each case returns or throws.
    throw System::ArgumentOutOfRangeException("kind", "Object finder kind out of range: " + std::to_string(static_cast<int32_t>(kind)));
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneFindKind, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneFindKind")
{
    using K = VitraneToolkit::VitraneFindKind;
    c.Item("ByName", K::ByName).Item("ByTag", K::ByTag).Item("ByType", K::ByType).Item("ByReference", K::ByReference);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneObjectFinder, VitraneToolkit::kVitraneLibrary, "VitraneObjectFinder", VITRANE_OBJECT_FINDER_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
