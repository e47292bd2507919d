/*
 * Holds the kit's shared helpers: references to script types stored by name, step-by-step walks
 * over derived types and over the components of an object and its parents, and small functions for
 * names, numbers and destroying objects. A sequence object only keeps its arguments; each
 * GetEnumerator call makes a new walk with its own position, and the searching is done as MoveNext
 * is called. ListDerivedTypes ties the type parts together: it drains such a walk and gives each
 * type a caption from its own attribute or from PrettifyName.
 */
#include "Scripts/Kits/Tessik/TessikUtil.h"

// libstdc++'s regex compiler trips GCC's uninitialised-use analysis at -O1 with the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>
#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace Tessik
{
bool IsAlive(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}

TypeReference::~TypeReference() = default;

const scripting::ScriptClass* TypeReference::get_Type() const
{
    if (TypeName.empty())
        return nullptr;
    // The name is looked up on each call and the result is not kept, so a changed TypeName takes
    // effect at the next call.
    return scripting::ScriptRegistry::Get().FindType(TypeName);
}

void TypeReference::set_Type(const scripting::ScriptClass* type)
{
    // Null is stored as the empty name, which get_Type turns back into null.
    TypeName = type != nullptr ? type->GetAssemblyQualifiedName() : std::string();
}

const scripting::ScriptClass* TypeReference::ToType(const scripting::Ref<TypeReference>& reference)
{
    // A missing reference throws, while a reference with an empty name gives a null type.
    if (!reference)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return reference->get_Type();
}

scripting::Ref<TypeReference> TypeReference::FromType(const scripting::ScriptClass* type)
{
    return scripting::MakeRef<TypeReference>(type);
}

TypeDisplayName::~TypeDisplayName() = default;

DerivedTypeSequence::~DerivedTypeSequence() = default;

scripting::Ref<DerivedTypeSequence::Walk> DerivedTypeSequence::GetEnumerator() const
{
    return scripting::MakeRef<Walk>(m_Base);
}

ScriptClassArray DerivedTypeSequence::ToVector() const
{
    ScriptClassArray types;
    const scripting::Ref<Walk> walk = GetEnumerator();
    while (walk->MoveNext())
        types.push_back(walk->CurrentType());
    return types;
}

DerivedTypeSequence::Walk::~Walk() = default;

bool DerivedTypeSequence::Walk::MoveNext()
{
    if (!m_Started)
    {
        m_Started = true;
        // The registry is asked on the first step, not when the walk is made, and for the kit's
        // own library alone, so derived types registered in other libraries are not found.
        m_Assembly = scripting::ScriptRegistry::Get().GetAssembly(kTessikLibrary.assembly);
    }
    while (m_Assembly != nullptr && m_Next < m_Assembly->GetClasses().size())
    {
        // The index moves on before the test, so the next call resumes after the type returned by
        // this one.
        const scripting::ScriptClass* type = m_Assembly->GetClasses()[m_Next++];
        if (TessikUtil::IsDerivedType(type, m_Base))
        {
            m_Current = type;
            return true;
        }
    }
    m_Current = nullptr;
    return false;
}

scripting::Value DerivedTypeSequence::Walk::Current() const
{
    return m_Current != nullptr ? scripting::Value(m_Current->GetFullName()) : scripting::Value();
}

ParentComponentSequence::ParentComponentSequence(scripting::Ref<QuarnEngine::GameObject> start, const scripting::ScriptClass* type,
                                                 bool includeInactive)
    : m_Start(std::move(start)), m_Type(type), m_IncludeInactive(includeInactive)
{
}

ParentComponentSequence::~ParentComponentSequence() = default;

scripting::Ref<ParentComponentSequence::Walk> ParentComponentSequence::GetEnumerator() const
{
    return scripting::MakeRef<Walk>(m_Start, m_Type, m_IncludeInactive);
}

ParentComponentSequence::Walk::Walk(scripting::Ref<QuarnEngine::GameObject> start, const scripting::ScriptClass* type, bool includeInactive)
    : m_Object(std::move(start)), m_Type(type), m_IncludeInactive(includeInactive)
{
}

ParentComponentSequence::Walk::~Walk() = default;

bool ParentComponentSequence::Walk::MoveNext()
{
    m_Current = nullptr;
    if (m_Ended)
        return false;
    for (;;)
    {
        // Entered once per object. An object whose own active flag is off adds no components
        // unless inactive ones are wanted, but the climb still goes on to its parent.
        if (!m_Started)
        {
            m_Started = true;
            // The start object is read only now; a missing one fails here.
            if (m_IncludeInactive || m_Object->get_activeSelf())
                m_Components = m_Object->GetComponents(m_Type);
        }
        if (m_Components && m_Next < m_Components->Length())
        {
            m_Current = (*m_Components)[m_Next++];
            return true;
        }
        // This object is done: on to its parent's object, the walk ends at the top.
        const scripting::Ref<QuarnEngine::Transform> parent = m_Object->get_transform()->get_parent();
        // The index belongs to the array of the object just left, so both are reset together;
        // clearing m_Started below makes the next pass load the parent's components.
        m_Components = nullptr;
        m_Next = 0;
        if (!QuarnEngine::Object::OperatorBool(parent))
        {
            Dispose();
            return false;
        }
        m_Object = parent->get_gameObject();
        m_Started = false;
    }
}

scripting::Value ParentComponentSequence::Walk::Current() const { return m_Current ? scripting::Value(m_Current) : scripting::Value(); }

void ParentComponentSequence::Walk::Dispose()
{
    // With this mark set, a later MoveNext returns false before it reaches the object reference
    // released here.
    m_Ended = true;
    m_Object = nullptr;
    m_Components = nullptr;
}

scripting::Ref<DerivedTypeSequence> TessikUtil::EnumerateDerivedTypes(const scripting::ScriptClass* baseType)
{
    return scripting::MakeRef<DerivedTypeSequence>(baseType);
}

bool TessikUtil::IsDerivedType(const scripting::ScriptClass* candidate, const scripting::ScriptClass* baseType)
{
    // A type does not count as derived from itself, which IsAssignableFrom alone would allow. Null
    // on either side gives false, so a walk with a null base finds nothing.
    if (candidate == nullptr || baseType == nullptr || candidate == baseType)
        return false;
    return baseType->IsAssignableFrom(candidate);
}

bool TessikUtil::ListDerivedTypes(const scripting::ScriptClass* baseType, ScriptClassArray& types, std::vector<std::string>& names,
                                  bool includeNone)
{
    types = EnumerateDerivedTypes(baseType)->ToVector();
    // The null entry at the front stands for no type. The names are filled by the same index, so
    // both lists must keep the same order and length.
    if (includeNone)
        types.insert(types.begin(), nullptr);
    names.assign(types.size(), std::string());
    for (size_t i = 0; i < types.size(); ++i)
    {
        const scripting::ScriptClass* type = types[i];
        if (type == nullptr)
        {
            names[i] = kNoneCaption;
            continue;
        }
        // The type's own attribute only: a display name given to a base class is not inherited.
        const TypeDisplayName* display = nullptr;
        for (const scripting::Ref<System::Attribute>& attribute : type->GetAttributes())
        {
            if (const auto* named = dynamic_cast<const TypeDisplayName*>(attribute.Get()))
            {
                display = named;
                break;
            }
        }
        names[i] = display != nullptr ? display->get_DisplayName() : PrettifyName(type->GetName());
    }
    // The null entry does not count as a find: with includeNone and no derived type the list has
    // size 1 and the result is false.
    return includeNone ? types.size() > 1 : !types.empty();
}

std::string TessikUtil::PrettifyName(const std::string& name)
{
    // A space before every capital that starts a word: after a lower-case letter or digit, and
    // before the last capital of a run that a lower-case letter follows ("HTTPServer").
    static const std::regex s_WordBreak("([a-z0-9])(?=[A-Z])|([A-Z])(?=[A-Z][a-z])");
    // In each match one of the two groups is empty, so this puts back the character before the
    // break and adds a space: "HTTPServer" becomes "HTTP Server", and "Flow2D" becomes "Flow2 D".
    std::string spaced = std::regex_replace(name, s_WordBreak, "$1$2 ");
    // The cast matters because std::isspace is undefined for negative values, which a plain char
    // can hold.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t first = 0;
    while (first < spaced.size() && isSpace(spaced[first]))
        ++first;
    size_t last = spaced.size();
    while (last > first && isSpace(spaced[last - 1]))
        --last;
    return spaced.substr(first, last - first);
}

namespace
{
// A whole string as a 32-bit decimal integer with an optional sign.
bool ParseInt32(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size())
        return false;
    // Digits are checked first because strtoll would skip leading blanks and stop quietly at the
    // first other character, taking "7b" as 7.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max())
        return false;
    // Handed back in 64 bits, so that UniqueName can add one to 2147483647 without overflow.
    value = parsed;
    return true;
}
} // namespace

std::string TessikUtil::UniqueName(const std::string& proposed, const std::vector<std::string>& existing)
{
    std::string name = proposed.empty() ? std::string(kDefaultName) : proposed;
    // Each clash proposes the next candidate, as far as it takes to find a free one.
    for (;;)
    {
        bool clash = false;
        for (const std::string& other : existing)
        {
            if (other == name)
            {
                clash = true;
                break;
            }
        }
        if (!clash)
            return name;
        // The part after the last space decides the next candidate: "Door 7" keeps "Door" and gets
        // the number 8, while a name whose last part is not a 32-bit number gets the first suffix
        // added. The new candidate is then checked against the whole list again, as it may be
        // taken too.
        const size_t space = name.rfind(' ');
        int64_t number = 0;
        if (space != std::string::npos && ParseInt32(name.substr(space + 1), number))
            name = name.substr(0, space) + kNumberSeparator + std::to_string(number + 1);
        else
            name += kFirstSuffix;
    }
}

float TessikUtil::ClosestValue(const std::vector<float>& values, float target)
{
    if (values.empty())
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float distance = std::fabs(target - values[i]);
        // The strict comparison keeps the earlier of two equally close values: for 1 and 3 with
        // target 2 the result is 1.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return values[best];
}

float TessikUtil::ClosestValue(const scripting::Ref<scripting::Array<float>>& values, float target)
{
    if (!values)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return ClosestValue(std::vector<float>(values->begin(), values->end()), target);
}

void TessikUtil::DestroyObject(const scripting::Ref<QuarnEngine::Object>& object)
{
    // Chosen on each call by whether the game is playing, so callers such as the runtime analyzer
    // need not know which way of destroying applies.
    if (QuarnEngine::Application::get_isPlaying())
        QuarnEngine::Object::Destroy(object, 0.0f);
    else
        QuarnEngine::Object::DestroyImmediate(object, false);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::TypeReference, Tessik::kTessikLibrary, "TypeReference", TESSIK_TYPE_REFERENCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
    c.Constructor<std::string>();
}

SCRIPT_REGISTER_CLASS(Tessik::TypeDisplayName, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TypeDisplayName")
{
    c.Base<System::Attribute>();
}

// Just these two helpers are registered by name; others, such as UniqueName and ClosestValue, are
// left to C++ callers.
SCRIPT_REGISTER_CLASS(Tessik::TessikUtil, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "TessikUtil")
{
    using Tessik::TessikUtil;
    c.Method<&TessikUtil::PrettifyName>("PrettifyName");
    c.Method<&TessikUtil::DestroyObject>("DestroyObject");
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
