/*
 * Builds and indexes the script class records that describe native C++ types. Registration nodes
 * first collect on a plain linked list; the earliest query creates the core library classes, moves
 * the nodes into a pending map and builds their records. After that, a lookup by native type
 * builds just the pending class it needs, while the registry's searches by name build everything
 * pending first. Records are owned by the registry and keep their addresses until it is destroyed,
 * so they refer to each other by raw pointer. Building runs under the registry's mutex, and build
 * functions may ask for other classes midway.
 */
#include "Platform/ScriptRuntime/ScriptRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Threads/Mutex.h"

namespace scripting
{
namespace
{
// Constant initialisation matters here: static constructors in other source files can call
// AddTypeRegistration before the dynamic initialisers of this one run, and the list head must
// already be valid then.
constinit TypeRegistration* g_PendingHead = nullptr;
constinit std::atomic<uint32_t> g_Epoch{1};

// Markers for the corlib classes that have no C++ type of their own.
struct ValueTypeMarker
{
};
struct EnumMarker
{
};
struct ArrayMarker
{
};

constexpr const char* kCorlibFile = "corlib.dll";

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Splits at commas outside square brackets.
std::vector<std::string_view> SplitTopLevel(std::string_view text)
{
    // The result has at least one part, since empty text gives one empty view; FindType relies on
    // that when it reads parts[0]. For "Box`1[[Item, Game]], Core" the first comma is at depth 2
    // and stays, the second is at depth 0 and splits, giving "Box`1[[Item, Game]]" and "Core". The
    // views point into the caller's text and must not outlive it.
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        else if (c == ',' && depth == 0)
        {
            parts.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(Trim(text.substr(start)));
    return parts;
}

std::string NativeTypeName(const std::type_info& type)
{
    int status = 0;
    // The buffer comes from malloc, so it is copied into a string and then freed with std::free.
    // On failure the pointer is null, the raw type name is used instead, and freeing null does
    // nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}
} // namespace

struct ScriptRegistry::Impl
{
    Mutex mutex;
    std::vector<std::unique_ptr<Assembly>> assemblies;
    // Owns the records in order of creation. The maps below, the assemblies' lists and other
    // records hold plain pointers into it; the unique_ptr keeps each address fixed while the
    // vector grows.
    std::vector<std::unique_ptr<ScriptClass>> classes;
    std::unordered_map<std::type_index, ScriptClass*> byType;
    // A list for each name, because different native types, perhaps in different assemblies, can
    // share a full name. The front entry is what an unqualified search returns.
    std::unordered_map<std::string, std::vector<ScriptClass*>> byFullName;
    // Each assembly's classes by namespace and name, the first registered of a name kept: start-up
    // looks up thousands of classes by name, and a scan of an assembly's list for each made that
    // quadratic.
    std::unordered_map<std::string, const ScriptClass*> byAssemblyAndName;

    static std::string AssemblyAndNameKey(std::string_view assemblyFile, std::string_view nameSpace, std::string_view name)
    {
        // The separators keep the three parts apart: without them namespace "Ab" with name "C"
        // would give the same key as "A" with "bC". The 2 in the reserve counts those separators.
        std::string key;
        key.reserve(assemblyFile.size() + nameSpace.size() + name.size() + 2);
        key.append(assemblyFile).append(1, '\n').append(nameSpace).append(1, '\n').append(name);
        return key;
    }
    const ScriptClass* FindInAssembly(const Assembly& assembly, std::string_view nameSpace, std::string_view name) const
    {
        auto found = byAssemblyAndName.find(AssemblyAndNameKey(assembly.m_FileName, nameSpace, name));
        return found != byAssemblyAndName.end() ? found->second : nullptr;
    }
    // Registrations taken off the global list whose classes are not built yet. An entry leaves the
    // map when its build starts, so presence here means "still to do".
    std::unordered_map<std::type_index, const TypeRegistration*> pending;
    // Order of addition for a full build. It may still name types that ByType has built early;
    // BuildPending finds no map entry for those and returns null.
    std::vector<const TypeRegistration*> pendingOrder;
    std::vector<const TypeRegistration*> genericBuilders;
    bool corlibReady = false;

    Assembly* AssemblyFor(std::string_view fileName)
    {
        for (auto& assembly : assemblies)
            if (assembly->m_FileName == fileName)
                return assembly.get();
        auto assembly = std::make_unique<Assembly>();
        assembly->m_FileName = std::string(fileName);
        std::string_view name = fileName;
        // "Game.dll" gets the short name "Game", so searches accept either form. A file name of
        // just ".dll" is kept whole, as the size test avoids an empty name.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".dll")
            name.remove_suffix(4);
        assembly->m_Name = std::string(name);
        // Lets Assembly::GetClass reach the name index, which lives here and not in the assembly.
        assembly->m_Registry = this;
        assemblies.push_back(std::move(assembly));
        return assemblies.back().get();
    }

    ScriptClass* CreateClass(const std::type_info& type, std::string_view assemblyFile, std::string_view nameSpace, std::string_view name,
                             std::string fullName)
    {
        auto owned = std::make_unique<ScriptClass>();
        ScriptClass* scriptClass = owned.get();
        Assembly* assembly = AssemblyFor(assemblyFile);
        scriptClass->m_Name = std::string(name);
        scriptClass->m_Namespace = std::string(nameSpace);
        // Without an explicit full name, "System" and "Int32" give "System.Int32", and an empty
        // namespace gives the bare name with no leading dot. Generic instances and arrays pass
        // their own full name.
        scriptClass->m_FullName = fullName.empty() ? (nameSpace.empty() ? std::string(name) : std::string(nameSpace) + "." + std::string(name))
                                                   : std::move(fullName);
        scriptClass->m_Assembly = assembly;
        scriptClass->m_NativeType = &type;
        classes.push_back(std::move(owned));
        // The record is indexed before the caller fills it in. A build function that refers back
        // to its own type, directly or through another class, therefore finds this record instead
        // of starting a second one; it may see it only partly filled.
        byType[std::type_index(type)] = scriptClass;
        byFullName[scriptClass->m_FullName].push_back(scriptClass);
        assembly->m_Classes.push_back(scriptClass);
        // emplace leaves an existing entry alone, which is how the first class registered under a
        // name wins.
        byAssemblyAndName.emplace(AssemblyAndNameKey(assembly->m_FileName, scriptClass->m_Namespace, scriptClass->m_Name), scriptClass);
        return scriptClass;
    }

    // The full name changes when a registration nests its class in another.
    void Rename(ScriptClass* scriptClass, std::string fullName)
    {
        // The old list can end up empty but stays in the map, so readers of byFullName must check
        // for an empty list as well as a missing key. byAssemblyAndName needs no change, because
        // its key uses the short name.
        auto& list = byFullName[scriptClass->m_FullName];
        list.erase(std::remove(list.begin(), list.end(), scriptClass), list.end());
        scriptClass->m_FullName = std::move(fullName);
        byFullName[scriptClass->m_FullName].push_back(scriptClass);
    }

    template<class T>
    ScriptClass* MakeCorlibClass(const char* name, uint32_t flags, const StorageOps& storage, ScriptObject* (*create)() = nullptr)
    {
        ScriptClass* scriptClass = CreateClass(typeid(T), kCorlibFile, "System", name, std::string());
        PrepareClass(*scriptClass, typeid(T), flags, sizeof(T), storage, create);
        return scriptClass;
    }

    template<class T>
    ScriptClass* MakePrimitive(const char* name)
    {
        return MakeCorlibClass<T>(name, kClassValueType | kClassPrimitive | kClassSealed, StorageOpsFor<T>());
    }

    void BuildCorlib()
    {
        // Set before any class is made: a ClassForNativeType call arriving while these classes are
        // being prepared must go straight to ByType, not start BuildCorlib again.
        corlibReady = true;
        MakeCorlibClass<ScriptObject>("Object", 0, StorageOpsFor<Ref<ScriptObject>>(), []() -> ScriptObject* { return new ScriptObject(); });
        MakeCorlibClass<ValueTypeMarker>("ValueType", kClassAbstract, StorageOpsFor<Value>());
        MakeCorlibClass<EnumMarker>("Enum", kClassAbstract, StorageOpsFor<Value>());
        MakeCorlibClass<ArrayMarker>("Array", kClassAbstract, StorageOpsFor<Value>());
        // Made by hand because MakeCorlibClass takes sizeof(T), which void does not have; the size
        // is given as 0.
        ScriptClass* voidClass = CreateClass(typeid(void), kCorlibFile, "System", "Void", std::string());
        PrepareClass(*voidClass, typeid(void), kClassValueType | kClassSealed, 0, StorageOpsFor<Value>(), nullptr);
        MakePrimitive<bool>("Boolean");
        MakePrimitive<char16_t>("Char");
        MakePrimitive<int8_t>("SByte");
        MakePrimitive<uint8_t>("Byte");
        MakePrimitive<int16_t>("Int16");
        MakePrimitive<uint16_t>("UInt16");
        MakePrimitive<int32_t>("Int32");
        MakePrimitive<uint32_t>("UInt32");
        MakePrimitive<int64_t>("Int64");
        MakePrimitive<uint64_t>("UInt64");
        MakePrimitive<float>("Single");
        MakePrimitive<double>("Double");
        MakeCorlibClass<std::string>("String", kClassSealed, StorageOpsFor<std::string>());
        MakeCorlibClass<ScriptClass>("Type", kClassAbstract, StorageOpsFor<const ScriptClass*>());
        // The core library's registered classes (CorlibTypes.cpp) build with the other pending ones.
        LinkCorlibTypes();
    }

    void TakePendingNodes()
    {
        // The list is detached before it is walked, so each node is taken once and later additions
        // start a new list.
        TypeRegistration* head = g_PendingHead;
        g_PendingHead = nullptr;
        std::vector<const TypeRegistration*> nodes;
        for (TypeRegistration* node = head; node != nullptr; node = node->next)
            nodes.push_back(node);
        // The list is last-added first; build in the order of addition.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        {
            // A node without a name describes no class itself; it carries a function that creates
            // a generic instance. BuildAll runs it after the named classes.
            if ((*it)->name == nullptr)
            {
                genericBuilders.push_back(*it);
                continue;
            }
            // Duplicates are judged by native type, not by name, and against both built and
            // waiting classes. Two different types with the same name both pass.
            if (byType.count(std::type_index(*(*it)->type)) != 0 || pending.count(std::type_index(*(*it)->type)) != 0)
            {
                ReportMessage(FormatToString("Script class '%s.%s' is registered twice; the first registration is kept.", (*it)->nameSpace,
                                             (*it)->name)
                                  .c_str(),
                              0, "", __LINE__, kLogModeError, 0);
                continue;
            }
            pending[std::type_index(*(*it)->type)] = *it;
            pendingOrder.push_back(*it);
        }
    }

    ScriptClass* BuildPending(const std::type_info& type)
    {
        auto found = pending.find(std::type_index(type));
        if (found == pending.end())
            return nullptr;
        const TypeRegistration* node = found->second;
        // Removed before the build runs, because the build function can request other classes and
        // so change this map; the iterator is not used afterwards.
        pending.erase(found);
        ScriptClass* scriptClass = CreateClass(*node->type, node->assembly, node->nameSpace, node->name, std::string());
        node->build(*scriptClass, *node);
        // The outer class is known only once the build function has run, so the name is corrected
        // here. An "Inner" nested in "Game.Outer" starts as "Game.Inner" and becomes
        // "Game.Outer+Inner".
        if (scriptClass->m_Outer != nullptr)
            Rename(scriptClass, scriptClass->m_Outer->GetFullName() + "+" + scriptClass->m_Name);
        return scriptClass;
    }

    void BuildAll()
    {
        if (!corlibReady)
            BuildCorlib();
        if (g_PendingHead != nullptr)
            TakePendingNodes();
        // Repeats until nothing is left, since build functions and generic builders can bring in
        // further registrations.
        while (!pendingOrder.empty() || !genericBuilders.empty())
        {
            std::vector<const TypeRegistration*> order;
            // Swapped into a local list because a build can reach TakePendingNodes through ByType
            // and append to pendingOrder, which would invalidate the iteration.
            order.swap(pendingOrder);
            for (const TypeRegistration* node : order)
                BuildPending(*node->type);
            // Generic instances the program uses, registered so that they are found by name.
            std::vector<const TypeRegistration*> builders;
            builders.swap(genericBuilders);
            for (const TypeRegistration* node : builders)
                if (byType.count(std::type_index(*node->type)) == 0)
                    reinterpret_cast<const ScriptClass* (*)()>(node->userFunction)();
            if (g_PendingHead != nullptr)
                TakePendingNodes();
        }
    }

    ScriptClass* ByType(const std::type_info& type)
    {
        auto found = byType.find(std::type_index(type));
        if (found != byType.end())
            return found->second;
        // Picks up registrations added since the last build, so a type can be found without
        // building all the others. The result is null when the type is neither built nor waiting.
        if (g_PendingHead != nullptr)
            TakePendingNodes();
        return BuildPending(type);
    }
};

const ScriptClass* Assembly::GetClass(std::string_view nameSpace, std::string_view name) const
{
    // Does not trigger a build: it sees the classes that exist at the time of the call.
    return m_Registry != nullptr ? m_Registry->FindInAssembly(*this, nameSpace, name) : nullptr;
}

namespace
{
struct RegistryHolder
{
    ScriptRegistry registry;
};
LabelledStatic<RegistryHolder> g_Registry(kMemScriptManager, "ScriptRuntime", "ScriptRegistry", kCreateOnFirstUse);
} // namespace

void AddTypeRegistration(TypeRegistration* node)
{
    // Only links the node, with no allocation and no use of the registry, so it can run during
    // static initialisation. The node is not copied and must stay alive at least until its class
    // is built.
    node->next = g_PendingHead;
    g_PendingHead = node;
}

ScriptRegistry& ScriptRegistry::Get()
{
    return g_Registry.GetOrCreate().registry;
}

ScriptRegistry::ScriptRegistry() : m_Impl(new Impl()) {}

ScriptRegistry::~ScriptRegistry()
{
    // Cached class pointers of ClassOf go stale with the records.
    g_Epoch.fetch_add(1);
    delete m_Impl;
}

void ScriptRegistry::EnsureBuilt()
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->BuildAll();
}

const Assembly* ScriptRegistry::GetAssembly(std::string_view name)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->BuildAll();
    // Either form matches, "corlib" as well as "corlib.dll". The returned pointer belongs to the
    // registry.
    for (auto& assembly : m_Impl->assemblies)
        if (assembly->GetFileName() == name || assembly->GetName() == name)
            return assembly.get();
    return nullptr;
}

const Assembly* ScriptRegistry::GetCorlib()
{
    return GetAssembly(kCorlibFile);
}

std::vector<const Assembly*> ScriptRegistry::GetAssemblies()
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->BuildAll();
    std::vector<const Assembly*> result;
    for (auto& assembly : m_Impl->assemblies)
        result.push_back(assembly.get());
    return result;
}

const ScriptClass* ScriptRegistry::FindClass(std::string_view assembly, std::string_view nameSpace, std::string_view name)
{
    const Assembly* found = GetAssembly(assembly);
    return found == nullptr ? nullptr : found->GetClass(nameSpace, name);
}

const ScriptClass* ScriptRegistry::FindClass(std::string_view fullName)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->BuildAll();
    auto found = m_Impl->byFullName.find(std::string(fullName));
    // The empty test covers names that Rename has moved away from. When several classes share the
    // name, the first in the list is returned.
    if (found == m_Impl->byFullName.end() || found->second.empty())
        return nullptr;
    return found->second.front();
}

const ScriptClass* ScriptRegistry::FindGenericInstance(std::string_view definition, const std::vector<const ScriptClass*>& arguments)
{
    // Must spell the name exactly as RegisterGenericInstance does, with commas and no spaces:
    // "Pair`2" with System.String and System.Int32 gives "Pair`2[System.String,System.Int32]".
    // This only searches; it does not create a missing instance.
    std::string fullName(definition);
    fullName += '[';
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] == nullptr)
            return nullptr;
        if (i != 0)
            fullName += ',';
        fullName += arguments[i]->GetFullName();
    }
    fullName += ']';
    return FindClass(fullName);
}

const ScriptClass* ScriptRegistry::FindType(std::string_view typeName)
{
    std::vector<std::string_view> parts = SplitTopLevel(Trim(typeName));
    // Parts after the second, such as a version or culture, are ignored.
    std::string_view typePart = parts[0];
    std::string_view assemblyPart = parts.size() > 1 ? parts[1] : std::string_view();
    if (typePart.empty())
        return nullptr;

    const ScriptClass* result = nullptr;
    // Tested before the generic form, because "Box`1[Item][]" also contains a tick and ends in a
    // bracket, yet is an array of "Box`1[Item]". Each level strips one pair, so "Item[][]"
    // recurses through "Item[]" to "Item" and then asks for the array class twice on the way back.
    if (typePart.size() > 2 && typePart.substr(typePart.size() - 2) == "[]")
    {
        const ScriptClass* element = FindType(typePart.substr(0, typePart.size() - 2));
        result = element == nullptr ? nullptr : element->GetArrayClass();
    }
    else if (size_t tick = typePart.find('`'); tick != std::string_view::npos && typePart.back() == ']' &&
                                                typePart.find('[', tick) != std::string_view::npos)
    {
        size_t open = typePart.find('[', tick);
        std::string_view definition = typePart.substr(0, open);
        std::vector<const ScriptClass*> arguments;
        // Takes what lies between the outer brackets. "Box`1[Item]" has 11 characters with the
        // bracket at 5, so the view starts at 6 and is 11 - 5 - 2 = 4 long: "Item".
        for (std::string_view argument : SplitTopLevel(typePart.substr(open + 1, typePart.size() - open - 2)))
        {
            // An argument qualified with its assembly has brackets of its own. Removing them from
            // "[Item, Game]" lets the recursive call split off "Game" as the assembly.
            if (argument.size() >= 2 && argument.front() == '[' && argument.back() == ']')
                argument = argument.substr(1, argument.size() - 2);
            const ScriptClass* argumentClass = FindType(argument);
            if (argumentClass == nullptr)
                return nullptr;
            arguments.push_back(argumentClass);
        }
        std::string normalized(definition);
        std::replace(normalized.begin(), normalized.end(), '/', '+');
        result = FindGenericInstance(normalized, arguments);
    }
    else
    {
        std::string normalized(typePart);
        // Nested types may be written with a slash, but full names are stored with a plus:
        // "Outer/Inner" is searched as "Outer+Inner".
        std::replace(normalized.begin(), normalized.end(), '/', '+');
        if (assemblyPart.empty())
            result = FindClass(normalized);
        else
        {
            // Walks the whole list instead of calling FindClass, which returns only the front
            // entry; the class from the requested assembly may come later.
            Mutex::AutoLock lock(m_Impl->mutex);
            m_Impl->BuildAll();
            auto found = m_Impl->byFullName.find(normalized);
            if (found != m_Impl->byFullName.end())
                for (ScriptClass* candidate : found->second)
                    if (candidate->GetAssembly()->GetName() == assemblyPart || candidate->GetAssembly()->GetFileName() == assemblyPart)
                        return candidate;
            return nullptr;
        }
    }
    // Arrays and generic instances were resolved without the outer assembly name, so it is checked
    // here. RegisterArrayClass places an array in its element's assembly, so that is the one to
    // name.
    if (result != nullptr && !assemblyPart.empty() && result->GetAssembly()->GetName() != assemblyPart &&
        result->GetAssembly()->GetFileName() != assemblyPart)
        return nullptr;
    return result;
}

const ScriptClass* ScriptRegistry::ClassForNativeType(const std::type_info& type)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    // A full build happens only on the first use. Later calls build at most what the requested
    // type needs, which also keeps calls made from inside a build from starting another full pass.
    if (!m_Impl->corlibReady)
        m_Impl->BuildAll();
    return m_Impl->ByType(type);
}

std::vector<const ScriptField*> ScriptRegistry::GetStaticFields()
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->BuildAll();
    std::vector<const ScriptField*> result;
    // Fields come out grouped by class, in the order the classes were created.
    for (auto& scriptClass : m_Impl->classes)
        for (const ScriptField* field : scriptClass->GetDeclaredFields())
            if (field->IsStatic())
                result.push_back(field);
    return result;
}

size_t ScriptRegistry::GetClassCount()
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->BuildAll();
    return m_Impl->classes.size();
}

const ScriptClass* ScriptRegistry::RegisterGenericInstance(const std::type_info& type, const char* assembly, const char* nameSpace,
                                                           const char* name, std::string_view definition,
                                                           const std::vector<const ScriptClass*>& arguments,
                                                           void (*populate)(ScriptClass& scriptClass))
{
    Mutex::AutoLock lock(m_Impl->mutex);
    if (!m_Impl->corlibReady)
        m_Impl->BuildAll();
    // Makes registration repeatable: a second call for the same type returns the first record and
    // ignores the other arguments. The lock is held from this check to the end, so two threads
    // cannot both create it.
    if (ScriptClass* existing = m_Impl->ByType(type))
        return existing;
    std::string fullName(definition);
    fullName += '[';
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (i != 0)
            fullName += ',';
        // The arguments are dereferenced without a test, so none may be null.
        fullName += arguments[i]->GetFullName();
    }
    fullName += ']';
    ScriptClass* scriptClass = m_Impl->CreateClass(type, assembly, nameSpace, name, fullName);
    // Stored before populate runs, so it can read the definition and arguments from the record.
    scriptClass->m_GenericDefinition = std::string(definition);
    scriptClass->m_GenericArguments = arguments;
    populate(*scriptClass);
    // Added after populate, so that flags assigned there do not wipe out this one; the element
    // kind follows for the same reason.
    scriptClass->m_Flags |= kClassGenericInstance;
    scriptClass->m_ElementKind = kElementGenericInstance;
    return scriptClass;
}

const ScriptClass* ScriptRegistry::RegisterArrayClass(const std::type_info& type, const ScriptClass* elementClass,
                                                      void (*populate)(ScriptClass& scriptClass))
{
    Mutex::AutoLock lock(m_Impl->mutex);
    if (!m_Impl->corlibReady)
        m_Impl->BuildAll();
    if (ScriptClass* existing = m_Impl->ByType(type))
        return existing;
    // The array takes its assembly and namespace from the element, and both names gain "[]":
    // "Game.Item" leads to "Game.Item[]".
    ScriptClass* scriptClass = m_Impl->CreateClass(type, elementClass->GetAssembly()->GetFileName(), elementClass->GetNamespace(),
                                                   elementClass->GetName() + "[]", elementClass->GetFullName() + "[]");
    populate(*scriptClass);
    scriptClass->m_Flags |= kClassArray | kClassSealed;
    scriptClass->m_ElementKind = kElementArray;
    scriptClass->m_ElementClass = elementClass;
    // Replaces any parent set by populate with the System.Array record, which is filed under the
    // marker type.
    scriptClass->m_Parent = m_Impl->ByType(typeid(ArrayMarker));
    // Stored last, when the array record is complete, so the element leads to its array class.
    elementClass->m_ArrayClass = scriptClass;
    return scriptClass;
}

// Class records of the corlib markers, for PrepareClass.
const ScriptClass* CorlibValueTypeClass()
{
    return ScriptRegistry::Get().ClassForNativeType(typeid(ValueTypeMarker));
}
const ScriptClass* CorlibEnumClass()
{
    return ScriptRegistry::Get().ClassForNativeType(typeid(EnumMarker));
}

namespace detail
{
const ScriptClass* LookupClass(const std::type_info& type)
{
    return ScriptRegistry::Get().ClassForNativeType(type);
}

const ScriptClass* UnregisteredClass(const std::type_info& type)
{
    // The class returned is the one for System.Object, so callers get a usable record for an
    // unknown type; the message only reports the substitution.
    ScriptRegistry& registry = ScriptRegistry::Get();
    static Mutex s_ReportMutex;
    static std::unordered_set<std::type_index> s_Reported;
    {
        Mutex::AutoLock lock(s_ReportMutex);
        // insert reports true only the first time a type is seen, which limits the log to one
        // message for each type. The scope ends before the registry is queried, so this function
        // does not hold both locks at once.
        if (s_Reported.insert(std::type_index(type)).second)
            ReportMessage(FormatToString("No script class is registered for the native type '%s'; it is treated as System.Object.",
                                         NativeTypeName(type).c_str())
                              .c_str(),
                          0, "", __LINE__, kLogModeError, 0);
    }
    return registry.ClassForNativeType(typeid(ScriptObject));
}

uint32_t RegistryEpoch()
{
    // The value changes only when a registry is destroyed, so a class pointer cached under a
    // different value is stale. The load is relaxed and orders no other memory access.
    return g_Epoch.load(std::memory_order_relaxed);
}
} // namespace detail
} // namespace scripting
