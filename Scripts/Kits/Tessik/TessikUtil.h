#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace scripting
{
class Assembly;
class ScriptClass;
} // namespace scripting

namespace QuarnEngine
{
class Component;
class GameObject;
class Object;
} // namespace QuarnEngine

namespace Tessik
{
// A serializable reference to a script type, stored by a name the registry resolves again.
#define TESSIK_TYPE_REFERENCE_FIELDS(FIELD) FIELD(public, std::string, TypeName, )

class TypeReference final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(TypeReference, TESSIK_TYPE_REFERENCE_FIELDS);
    TypeReference() = default;
    explicit TypeReference(const scripting::ScriptClass* type) { set_Type(type); }
    explicit TypeReference(std::string typeName) : TypeName(std::move(typeName)) {}
    ~TypeReference() override;

    // Null for an empty name or a name that resolves to no loaded type.
    const scripting::ScriptClass* get_Type() const;
    // The empty name for a null type.
    void set_Type(const scripting::ScriptClass* type);

    // The conversions of a reference to its type (a null reference raises the null-reference
    // error) and of a type to a new reference.
    static const scripting::ScriptClass* ToType(const scripting::Ref<TypeReference>& reference);
    static scripting::Ref<TypeReference> FromType(const scripting::ScriptClass* type);
};

// On a kit class: the name type listings show for it.
class TypeDisplayName final : public System::Attribute
{
public:
    explicit TypeDisplayName(std::string name) : m_Name(std::move(name)) {}
    ~TypeDisplayName() override;
    const std::string& get_DisplayName() const { return m_Name; }

private:
    std::string m_Name;
};

using ScriptClassArray = std::vector<const scripting::ScriptClass*>;

// A lazy walk over the kit's types derived from a base type. Asking the sequence for an
// enumerator gives a fresh walk each time; nothing is read before the first step.
class DerivedTypeSequence final : public scripting::ScriptObject
{
public:
    explicit DerivedTypeSequence(const scripting::ScriptClass* baseType) : m_Base(baseType) {}
    ~DerivedTypeSequence() override;
    // Current() boxes the type's full name; CurrentType() gives the class itself.
    class Walk;
    scripting::Ref<Walk> GetEnumerator() const;
    // Every step at once, in walk order.
    ScriptClassArray ToVector() const;

private:
    const scripting::ScriptClass* m_Base;
};

class DerivedTypeSequence::Walk final : public scripting::ScriptObject, public scripting::IEnumerator
{
public:
    explicit Walk(const scripting::ScriptClass* baseType) : m_Base(baseType) {}
    ~Walk() override;
    bool MoveNext() override;
    scripting::Value Current() const override;
    const scripting::ScriptClass* CurrentType() const { return m_Current; }

private:
    const scripting::ScriptClass* m_Base;
    // The assembly is looked up at the first step; its class list is read again at every step, as
    // classes used for the first time may join it meanwhile.
    const scripting::Assembly* m_Assembly = nullptr;
    bool m_Started = false;
    size_t m_Next = 0;
    const scripting::ScriptClass* m_Current = nullptr;
};

// A lazy walk over the components of one type on an object and then on each of its ancestors in
// turn, nearest first, each object's components in their order. An object counts when its own active
// flag is set or inactive ones are included; an inactive object's ancestors are still visited.
// Nothing is read before the first step, and each enumerator walks afresh from the start object. A
// null start object raises System.NullReferenceException at the first step.
class ParentComponentSequence final : public scripting::ScriptObject
{
public:
    ParentComponentSequence(scripting::Ref<QuarnEngine::GameObject> start, const scripting::ScriptClass* type, bool includeInactive);
    ~ParentComponentSequence() override;
    // Current() boxes the component; CurrentComponent() gives it as a component.
    class Walk;
    scripting::Ref<Walk> GetEnumerator() const;

private:
    scripting::Ref<QuarnEngine::GameObject> m_Start;
    const scripting::ScriptClass* m_Type;
    bool m_IncludeInactive;
};

class ParentComponentSequence::Walk final : public scripting::ScriptObject, public scripting::IEnumerator
{
public:
    Walk(scripting::Ref<QuarnEngine::GameObject> start, const scripting::ScriptClass* type, bool includeInactive);
    ~Walk() override;
    bool MoveNext() override;
    scripting::Value Current() const override;
    const scripting::Ref<QuarnEngine::Component>& CurrentComponent() const { return m_Current; }
    // Ends the walk: later steps answer false.
    void Dispose() override;

private:
    scripting::Ref<QuarnEngine::GameObject> m_Object;
    const scripting::ScriptClass* m_Type;
    bool m_IncludeInactive;
    bool m_Started = false;
    bool m_Ended = false;
    // The components of m_Object still to give, from m_Next on.
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Component>>> m_Components;
    int32_t m_Next = 0;
    scripting::Ref<QuarnEngine::Component> m_Current;
};

// The kit's small shared operations.
class TessikUtil final : public scripting::ScriptObject
{
public:
    // Texts of the listings and names below.
    static constexpr const char* kNoneCaption = "(None)";
    static constexpr const char* kDefaultName = "New Item";
    static constexpr const char* kNumberSeparator = " ";
    static constexpr const char* kFirstSuffix = " 2";

    static scripting::Ref<DerivedTypeSequence> EnumerateDerivedTypes(const scripting::ScriptClass* baseType);
    // False when either is null or both are the same type.
    static bool IsDerivedType(const scripting::ScriptClass* candidate, const scripting::ScriptClass* baseType);
    // Whether at least one real derived type exists; with includeNone, a null entry heads the lists.
    static bool ListDerivedTypes(const scripting::ScriptClass* baseType, ScriptClassArray& types, std::vector<std::string>& names,
                                 bool includeNone);
    // "TileSetAsset" -> "Tile Set Asset": words split at case changes, underscores to spaces.
    static std::string PrettifyName(const std::string& name);
    // The proposed name when no existing name equals it; else a numbered variant that is free.
    static std::string UniqueName(const std::string& proposed, const std::vector<std::string>& existing);
    // The element nearest the target, the first on ties. An empty array raises the index error.
    static float ClosestValue(const scripting::Ref<scripting::Array<float>>& values, float target);
    static float ClosestValue(const std::vector<float>& values, float target);
    // Removal at the end of the frame while the game runs, at once in edit mode (never assets).
    static void DestroyObject(const scripting::Ref<QuarnEngine::Object>& object);
    // The components of type T on the start object, then on each ancestor (see ParentComponentSequence).
    template<class T>
    static scripting::Ref<ParentComponentSequence> GetComponentsInParents(const scripting::Ref<QuarnEngine::GameObject>& start, bool includeInactive)
    {
        return scripting::MakeRef<ParentComponentSequence>(start, scripting::ClassOf<T>(), includeInactive);
    }
};
} // namespace Tessik
