#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/ScriptRuntime/ScriptTypes.h"

namespace scripting
{
// One class waiting to be registered. Nodes are linked during static initialisation (no
// allocation, no order requirement) and built on the registry's first use.
struct TypeRegistration
{
    const std::type_info* type = nullptr;
    const char* assembly = nullptr;
    const char* nameSpace = nullptr;
    const char* name = nullptr;
    void (*build)(ScriptClass& scriptClass, const TypeRegistration& node) = nullptr;
    void (*userFunction)() = nullptr;
    TypeRegistration* next = nullptr;
};

// Safe from static initialisers of any translation unit.
void AddTypeRegistration(TypeRegistration* node);

// Makes a generic instance used by the program known by name: its class is built with the other
// pending registrations (build() is the instance's BuildScriptClass).
struct GenericInstanceRegistrar
{
    GenericInstanceRegistrar(const std::type_info& type, const ScriptClass* (*build)())
    {
        m_Node.type = &type;
        m_Node.userFunction = reinterpret_cast<void (*)()>(build);
        AddTypeRegistration(&m_Node);
    }
    TypeRegistration m_Node;
};

// Every script class of the program, by C++ type and by assembly, namespace and name.
// Built on first use; lookups by name run on any thread once it is built, registration on the
// main thread (registration of generic instances on first use takes the registry's lock).
class ScriptRegistry
{
public:
    static ScriptRegistry& Get();

    // Builds every registration added since the last call. Lookups call it by themselves.
    void EnsureBuilt();

    // By file name ("QuarnEngine.dll") or name ("QuarnEngine"); null when absent.
    const Assembly* GetAssembly(std::string_view name);
    const Assembly* GetCorlib();
    std::vector<const Assembly*> GetAssemblies();

    // By assembly, namespace and name; null when absent.
    const ScriptClass* FindClass(std::string_view assembly, std::string_view nameSpace, std::string_view name);
    // By full name in any assembly, the first registered winning.
    const ScriptClass* FindClass(std::string_view fullName);
    // A type name as reflection writes it: "Ns.Name", "Ns.Outer+Inner" (or "/"), "Ns.Name[]",
    // "System.Collections.Generic.List`1[Ns.Item]" or "...List`1[[Ns.Item, Asm]]", optionally
    // followed by ", AssemblyName[, Version=..., Culture=..., PublicKeyToken=...]". Null when the
    // program has no such type (generic instances and arrays exist once the program uses them).
    const ScriptClass* FindType(std::string_view typeName);
    const ScriptClass* FindGenericInstance(std::string_view definition, const std::vector<const ScriptClass*>& arguments);
    const ScriptClass* ClassForNativeType(const std::type_info& type);

    // Every static field of every class, for the liveness walk.
    std::vector<const ScriptField*> GetStaticFields();
    size_t GetClassCount();

    // Registers a generic instance (a list, array, dictionary or delegate of a C++ type) on first
    // use; later calls return the same class. populate fills the new record.
    const ScriptClass* RegisterGenericInstance(const std::type_info& type, const char* assembly, const char* nameSpace,
                                               const char* name, std::string_view definition,
                                               const std::vector<const ScriptClass*>& arguments,
                                               void (*populate)(ScriptClass& scriptClass));
    // Registers the array class of an element class.
    const ScriptClass* RegisterArrayClass(const std::type_info& type, const ScriptClass* elementClass,
                                          void (*populate)(ScriptClass& scriptClass));

    struct Impl;
    ScriptRegistry();
    ~ScriptRegistry();
    ScriptRegistry(const ScriptRegistry&) = delete;
    ScriptRegistry& operator=(const ScriptRegistry&) = delete;

private:
    Impl* m_Impl;
};
} // namespace scripting
