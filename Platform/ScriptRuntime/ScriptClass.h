#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/ScriptTypes.h"
#include "Platform/ScriptRuntime/StorageOps.h"
#include "Platform/ScriptRuntime/Value.h"

namespace System
{
class Attribute;
}

namespace scripting
{
// Attributes attached to a class, field, property or method, in the order they were attached.
class AttributeHolder
{
public:
    const std::vector<Ref<System::Attribute>>& GetAttributes() const { return m_Attributes; }
    // Attributes that are instances of the class (or derive from it), in order.
    std::vector<Ref<System::Attribute>> GetAttributes(const ScriptClass* attributeClass) const;
    Ref<System::Attribute> GetAttribute(const ScriptClass* attributeClass) const;
    bool HasAttribute(const ScriptClass* attributeClass) const;
    template<class A>
    A* GetAttribute() const
    {
        for (const auto& attribute : m_Attributes)
            if (A* found = dynamic_cast<A*>(attribute.Get()))
                return found;
        return nullptr;
    }
    void AddAttribute(Ref<System::Attribute> attribute);

    virtual ~AttributeHolder();

protected:
    AttributeHolder();

private:
    std::vector<Ref<System::Attribute>> m_Attributes;
};

// The address of an instance as reflection takes it: the ScriptObject* of a reference object,
// or the address of the data of a value type.
using InstancePointer = void*;

// A typed view of one field, resolved once (ScriptField::Handle<T>), then one add per access.
template<class T>
class FieldHandle
{
public:
    FieldHandle() = default;
    explicit FieldHandle(size_t offset) : m_Offset(offset), m_Valid(true) {}
    explicit operator bool() const { return m_Valid; }
    T& operator()(ScriptObject* object) const { return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + m_Offset); }
    T& AtStruct(void* data) const { return *reinterpret_cast<T*>(static_cast<char*>(data) + m_Offset); }

private:
    size_t m_Offset = 0;
    bool m_Valid = false;
};

class ScriptField : public AttributeHolder
{
public:
    const std::string& GetName() const { return m_Name; }
    const ScriptClass* GetType() const;
    const ScriptClass* GetDeclaringClass() const { return m_DeclaringClass; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsPublic() const { return (m_Flags & kFieldAccessMask) == kFieldPublic; }
    bool IsStatic() const { return (m_Flags & kFieldStatic) != 0; }
    bool IsNotSerialized() const { return (m_Flags & kFieldNotSerialized) != 0; }
    // Bytes from the instance pointer to the field; 0 for static fields.
    size_t GetOffset() const { return m_Offset; }
    const StorageOps& GetStorage() const { return *m_Ops; }

    // Address of the field in an instance (ignored for statics).
    void* GetAddress(InstancePointer instance) const;
    Value GetValue(InstancePointer instance) const;
    void SetValue(InstancePointer instance, const Value& value) const;
    // Reflection forms on a boxed target: an object, or a boxed struct whose box is written.
    // A null target for an instance field raises System::NullReferenceException.
    Value GetValue(const Value& target) const;
    void SetValue(Value& target, const Value& value) const;

    template<class T>
    FieldHandle<T> Handle() const
    {
        return IsStoredAs(typeid(T)) && !IsStatic() ? FieldHandle<T>(m_Offset) : FieldHandle<T>();
    }
    bool IsStoredAs(const std::type_info& type) const { return *m_StorageType == type; }

private:
    friend class ScriptClass;
    friend class ClassBuilderBase;
    std::string m_Name;
    const ScriptClass* m_DeclaringClass = nullptr;
    mutable const ScriptClass* m_Type = nullptr;
    uint32_t m_Flags = 0;
    size_t m_Offset = 0;
    void* m_StaticAddress = nullptr;
    const StorageOps* m_Ops = nullptr;
    const std::type_info* m_StorageType = nullptr;
};

struct ScriptParameter
{
    const ScriptClass* type = nullptr;
    bool byRef = false; // written back into the argument Value after the call
};

template<class Signature>
struct SignatureTag
{
    static constexpr char id = 0;
};

// A method resolved to its exact C++ signature: one indirect call and no boxing.
// Instance methods take the target first; static methods ignore it.
template<class Signature>
class TypedMethod;
template<class R, class... A>
class TypedMethod<R(A...)>
{
public:
    using Thunk = R (*)(void*, A...);
    TypedMethod() = default;
    explicit TypedMethod(Thunk thunk) : m_Thunk(thunk) {}
    explicit operator bool() const { return m_Thunk != nullptr; }
    R operator()(ScriptObject* target, A... args) const { return m_Thunk(target, std::forward<A>(args)...); }
    R CallOnStruct(void* data, A... args) const { return m_Thunk(data, std::forward<A>(args)...); }
    R CallStatic(A... args) const { return m_Thunk(nullptr, std::forward<A>(args)...); }
    // The thunk's address identifies the C++ function.
    const void* GetKey() const { return reinterpret_cast<const void*>(m_Thunk); }

private:
    Thunk m_Thunk = nullptr;
};

class ScriptMethod : public AttributeHolder
{
public:
    // Converts the boxed arguments, calls, boxes the result (null for void). The argument count
    // has been checked by the caller.
    using Invoker = Value (*)(const ScriptMethod& method, InstancePointer target, Value* arguments);
    using GenericThunk = void (*)();

    const std::string& GetName() const { return m_Name; }
    const ScriptClass* GetDeclaringClass() const { return m_DeclaringClass; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsStatic() const { return (m_Flags & kMethodStatic) != 0; }
    bool IsInstance() const { return !IsStatic(); }
    bool IsPublic() const { return (m_Flags & kMethodAccessMask) == kMethodPublic; }
    bool IsVirtual() const { return (m_Flags & kMethodVirtual) != 0; }
    bool IsConstructor() const { return m_IsConstructor; }
    // C++ templates register instantiations only: no method is an open generic definition.
    bool IsGenericDefinition() const { return false; }
    bool IsGenericInstance() const { return m_IsGenericInstance; }
    int GetParameterCount() const { return static_cast<int>(m_Parameters.size()); }
    const ScriptParameter& GetParameter(int index) const { return m_Parameters[static_cast<size_t>(index)]; }
    const std::vector<ScriptParameter>& GetParameters() const { return m_Parameters; }
    const ScriptClass* GetReturnType() const; // System.Void for none
    // "Ns.Class::Name(System.Int32,QuarnEngine.Vector3&)"
    std::string GetSignatureText() const;

    // Invocation by name. The target is an object (instance methods), ignored for static methods
    // and constructors (a constructor returns the new object). Argument count mismatch raises
    // System::ArgumentException; a null target System::NullReferenceException; a target of another
    // class System::InvalidCastException. Exceptions of the method pass through.
    Value Invoke(ScriptObject* target, Value* arguments, int count) const;
    Value Invoke(ScriptObject* target, std::vector<Value>& arguments) const;
    Value Invoke(ScriptObject* target, std::initializer_list<Value> arguments) const;
    // On a boxed target (an object, or a boxed struct whose box the method may change).
    Value Invoke(Value& target, Value* arguments, int count) const;
    Value InvokeOnStruct(void* data, Value* arguments, int count) const;
    // Catches: on an exception the result is null and the exception is handed out.
    Value TryInvoke(ScriptObject* target, Value* arguments, int count, std::exception_ptr& exception) const;
    // TryInvoke without arguments for a caller that drops the result: the same checks, frame and
    // exceptions, and a method that returns nothing runs through its thunk without a boxed result.
    // False after an exception.
    bool TryInvokeDroppingResult(ScriptObject* target, std::exception_ptr& exception) const;

    // For an instance method of a reference class that takes nothing and returns nothing, the thunk
    // that calls it; null for any other method. On a target whose class is exactly the declaring
    // class, every check Invoke makes passes, so a caller may push the method's frame (the declaring
    // class's full name and the method's name) and call the thunk itself, catching what it throws.
    using VoidThunk = void (*)(void*);
    VoidThunk GetDirectVoidThunk() const;

    // The typed form when the C++ signature is exactly Signature (parameter types as declared,
    // without the target); empty otherwise.
    template<class Signature>
    TypedMethod<Signature> GetTyped() const
    {
        if (m_SignatureTag != &SignatureTag<Signature>::id)
            return TypedMethod<Signature>();
        return TypedMethod<Signature>(reinterpret_cast<typename TypedMethod<Signature>::Thunk>(m_TypedThunk));
    }

    // The method an object of the given class runs for this one: the most derived registered
    // method with the same name and parameter types, or this method.
    const ScriptMethod* GetVirtualFor(const ScriptClass* runtimeClass) const;
    bool HasSameParameters(const ScriptMethod& other) const;

private:
    friend class ScriptClass;
    friend class ClassBuilderBase;
    Value InvokeRaw(InstancePointer target, Value* arguments, int count) const;
    // Throws what Invoke throws for a target it refuses.
    void CheckTarget(const ScriptObject* target) const;

    std::string m_Name;
    const ScriptClass* m_DeclaringClass = nullptr;
    uint32_t m_Flags = 0;
    bool m_IsConstructor = false;
    bool m_IsGenericInstance = false;
    std::vector<ScriptParameter> m_Parameters;
    mutable const ScriptClass* m_ReturnType = nullptr;
    const ScriptClass* (*m_ReturnTypeGetter)() = nullptr;
    Invoker m_Invoker = nullptr;
    GenericThunk m_TypedThunk = nullptr;
    const void* m_SignatureTag = nullptr;
};

class ScriptProperty : public AttributeHolder
{
public:
    const std::string& GetName() const { return m_Name; }
    const ScriptClass* GetDeclaringClass() const { return m_DeclaringClass; }
    const ScriptClass* GetType() const;
    const ScriptMethod* GetGetter() const { return m_Getter; }
    const ScriptMethod* GetSetter() const { return m_Setter; }
    bool CanRead() const { return m_Getter != nullptr; }
    bool CanWrite() const { return m_Setter != nullptr; }
    bool IsStatic() const;
    // Raise System::ArgumentException for a property that cannot be read or written.
    Value GetValue(const Value& target) const;
    void SetValue(Value& target, const Value& value) const;
    Value GetValue(ScriptObject* target) const;
    void SetValue(ScriptObject* target, const Value& value) const;

private:
    friend class ClassBuilderBase;
    std::string m_Name;
    const ScriptClass* m_DeclaringClass = nullptr;
    const ScriptMethod* m_Getter = nullptr;
    const ScriptMethod* m_Setter = nullptr;
};

struct EnumValue
{
    std::string name;
    int64_t value;
};

// Operations of arrays, lists and dictionaries, reached without knowing the element type.
struct CollectionOps
{
    // Arrays and lists.
    int32_t (*count)(const ScriptObject* collection) = nullptr;
    Value (*get)(const ScriptObject* collection, int32_t index) = nullptr;
    void (*set)(ScriptObject* collection, int32_t index, const Value& value) = nullptr;
    // Arrays: a new array of the length. Arrays and lists (but lists of bool): element address (raw
    // access for bindings and serialization); the index is checked.
    Ref<ScriptObject> (*createArray)(int32_t length) = nullptr;
    void* (*elementAddress)(ScriptObject* array, int32_t index) = nullptr;
    // Lists.
    void (*add)(ScriptObject* list, const Value& value) = nullptr;
    void (*clear)(ScriptObject* list) = nullptr;
    // Lists: a count that differs gives the list exactly that many items, all default (the old ones
    // are dropped, the storage is exactly the count); an equal count keeps items and storage.
    void (*resize)(ScriptObject* list, int32_t count) = nullptr;
    // Dictionaries: entries in enumeration order.
    void (*forEachEntry)(const ScriptObject* dictionary, void (*callback)(const Value& key, const Value& value, void* userData),
                         void* userData) = nullptr;
};

class ScriptClass : public AttributeHolder
{
public:
    ScriptClass();
    ~ScriptClass();
    ScriptClass(const ScriptClass&) = delete;
    ScriptClass& operator=(const ScriptClass&) = delete;

    const std::string& GetName() const { return m_Name; }
    const std::string& GetNamespace() const { return m_Namespace; }
    // "Ns.Name"; nested classes "Ns.Outer+Inner"; generic instances
    // "System.Collections.Generic.List`1[Ns.Item]"; arrays "Ns.Item[]".
    const std::string& GetFullName() const { return m_FullName; }
    // The full name with "/" between nested classes, as binding signatures write it.
    std::string GetSignatureName() const;
    std::string GetAssemblyQualifiedName() const;
    const Assembly* GetAssembly() const { return m_Assembly; }
    const ScriptClass* GetParent() const { return m_Parent; }
    const ScriptClass* GetDeclaringClass() const { return m_Outer; }
    const std::vector<const ScriptClass*>& GetInterfaces() const { return m_Interfaces; }
    const std::type_info& GetNativeType() const { return *m_NativeType; }

    uint32_t GetFlags() const { return m_Flags; }
    bool IsAbstract() const { return (m_Flags & kClassAbstract) != 0; }
    bool IsInterface() const { return (m_Flags & kClassInterface) != 0; }
    bool IsEnum() const { return (m_Flags & kClassEnum) != 0; }
    bool IsValueType() const { return (m_Flags & kClassValueType) != 0; }
    bool IsGenericInstance() const { return (m_Flags & kClassGenericInstance) != 0; }
    bool IsArray() const { return (m_Flags & kClassArray) != 0; }
    bool IsPrimitive() const { return (m_Flags & kClassPrimitive) != 0; }
    bool IsDelegate() const { return (m_Flags & kClassDelegate) != 0; }
    bool IsSealed() const { return (m_Flags & kClassSealed) != 0; }
    bool IsSerializable() const { return (m_Flags & kClassSerializable) != 0; }
    bool IsReferenceType() const { return !IsValueType(); }

    ElementKind GetElementKind() const { return m_ElementKind; }
    // sizeof the C++ type (for reference classes, the object).
    size_t GetInstanceSize() const { return m_InstanceSize; }
    // Size of one value of the type in a slot: 1, 2, 4 or 8 for primitives, 8 for references,
    // the struct size for other value types.
    size_t GetValueSize() const;
    // How a slot of this type is stored (for reference classes, a Ref to the class).
    const StorageOps& GetStorage() const { return *m_Storage; }

    // Generic instances: their definition ("System.Collections.Generic.List`1") and arguments.
    const std::string& GetGenericDefinitionName() const { return m_GenericDefinition; }
    const std::vector<const ScriptClass*>& GetGenericArguments() const { return m_GenericArguments; }
    // Arrays: the element class. Other classes: null.
    const ScriptClass* GetElementClass() const { return m_ElementClass; }
    // The one-dimensional array class of this element class; null when the program never uses it.
    const ScriptClass* GetArrayClass() const;
    const CollectionOps* GetCollectionOps() const { return m_Collection; }

    // True when this class is the other, derives from it or (with interfaces) implements it.
    bool IsSubclassOf(const ScriptClass* other, bool withInterfaces = true) const;
    // True when a value of the other class may be stored in a slot of this class.
    bool IsAssignableFrom(const ScriptClass* other) const;
    bool IsInstance(const ScriptObject* object) const;

    // Declared members of this class only, in declaration order (static ones included).
    const std::vector<const ScriptField*>& GetDeclaredFields() const { return m_Fields; }
    const std::vector<const ScriptProperty*>& GetDeclaredProperties() const { return m_Properties; }
    const std::vector<const ScriptMethod*>& GetDeclaredMethods() const { return m_Methods; }
    // Members matching the binding flags: this class's in declaration order, then each base's
    // (public and family members of bases; static ones of bases only with FlattenHierarchy).
    std::vector<const ScriptField*> GetFields(uint32_t bindingFlags) const;
    std::vector<const ScriptProperty*> GetProperties(uint32_t bindingFlags) const;
    std::vector<const ScriptMethod*> GetMethods(uint32_t bindingFlags) const;
    // Public instance fields in declaration order (this class, then bases).
    std::vector<const ScriptField*> GetPublicInstanceFields() const;
    // By name, this class then its bases.
    const ScriptField* GetField(std::string_view name, uint32_t bindingFlags = kBindingDefault) const;
    const ScriptProperty* GetProperty(std::string_view name, uint32_t bindingFlags = kBindingDefault) const;

    // Walks this class's methods in declaration order: the first whose name matches exactly, whose
    // parameter count matches (or -1) and which passes the FindMethodFlags; without a match, the
    // parent's, unless kFindMethodNoBaseClasses.
    const ScriptMethod* FindMethod(std::string_view name, int parameterCount = -1, int flags = 0) const;
    // By name, binding flags and exact parameter types; public and family methods of bases count.
    const ScriptMethod* GetMethod(std::string_view name, uint32_t bindingFlags,
                                  const std::vector<const ScriptClass*>& parameterTypes) const;
    // Constructors take exact parameter types; GetDefaultConstructor is the one without.
    const ScriptMethod* GetConstructor(const std::vector<const ScriptClass*>& parameterTypes) const;
    const ScriptMethod* GetDefaultConstructor() const;
    // Calls a method by name, choosing among those of the flags the first whose parameters the
    // arguments convert to; raises System::MissingMethodException when none does.
    Value InvokeMember(std::string_view name, uint32_t bindingFlags, ScriptObject* target, std::vector<Value>& arguments) const;

    // A new object by its parameterless constructor (or a boxed default value of a value type).
    // Raises System::MissingMethodException for abstract classes, interfaces and classes without one.
    Value CreateInstance() const;
    Ref<ScriptObject> CreateObject() const;

    // Enumerations.
    const std::vector<EnumValue>& GetEnumValues() const { return m_EnumValues; }
    const ScriptClass* GetEnumUnderlyingType() const { return m_EnumUnderlying; }
    // The name of a value, or the number as text when no name has it.
    std::string GetEnumName(int64_t value) const;
    bool TryParseEnum(std::string_view text, bool ignoreCase, int64_t& value) const;
    // Raises System::ArgumentException for a text that names no value.
    Value ParseEnum(std::string_view text, bool ignoreCase) const;

    // Attributes declared on this class and, with inherit, on its bases (this class's first).
    std::vector<Ref<System::Attribute>> GetCustomAttributes(const ScriptClass* attributeClass, bool inherit) const;

    // Object references a reference object holds beyond its registered fields (collection
    // elements, delegate targets, references a class traces itself).
    void TraceExtraReferences(const ScriptObject* object, const RefVisitor& visitor) const;

private:
    friend class ClassBuilderBase;
    friend class ScriptRegistry;
    friend struct ScriptRegistry::Impl;
    friend void PrepareClass(ScriptClass& scriptClass, const std::type_info& type, uint32_t kindFlags, size_t size,
                             const StorageOps& storage, ScriptObject* (*create)());
    friend void SetEnumUnderlying(ScriptClass& scriptClass, const ScriptClass* underlying);
    friend void SetCollectionOps(ScriptClass& scriptClass, const CollectionOps* ops,
                                 void (*trace)(const ScriptObject*, const RefVisitor&));

    std::string m_Name;
    std::string m_Namespace;
    std::string m_FullName;
    const Assembly* m_Assembly = nullptr;
    const ScriptClass* m_Parent = nullptr;
    const ScriptClass* m_Outer = nullptr;
    std::vector<const ScriptClass*> m_Interfaces;
    const std::type_info* m_NativeType = nullptr;
    uint32_t m_Flags = 0;
    ElementKind m_ElementKind = kElementClass;
    size_t m_InstanceSize = 0;
    const StorageOps* m_Storage = nullptr;
    std::string m_GenericDefinition;
    std::vector<const ScriptClass*> m_GenericArguments;
    const ScriptClass* m_ElementClass = nullptr;
    mutable const ScriptClass* m_ArrayClass = nullptr;
    const CollectionOps* m_Collection = nullptr;
    std::vector<const ScriptField*> m_Fields;
    std::vector<const ScriptProperty*> m_Properties;
    std::vector<const ScriptMethod*> m_Methods;
    std::vector<EnumValue> m_EnumValues;
    const ScriptClass* m_EnumUnderlying = nullptr;
    ScriptObject* (*m_Create)() = nullptr;
    void (*m_TraceExtra)(const ScriptObject* object, const RefVisitor& visitor) = nullptr;
    // Owned member records (the vectors above point into these).
    std::vector<ScriptField*> m_OwnedFields;
    std::vector<ScriptProperty*> m_OwnedProperties;
    std::vector<ScriptMethod*> m_OwnedMethods;
};

inline ScriptMethod::VoidThunk ScriptMethod::GetDirectVoidThunk() const
{
    if (m_SignatureTag != &SignatureTag<void()>::id || IsStatic() || m_IsConstructor || !m_Parameters.empty() ||
        m_DeclaringClass->IsValueType())
        return nullptr;
    return reinterpret_cast<VoidThunk>(m_TypedThunk);
}

// A named group of classes ("QuarnEngine.dll", "corlib.dll"). Registered in the program; none is
// loaded from disk. Also serves as the assembly's image.
class Assembly
{
public:
    // "QuarnEngine.dll"
    const std::string& GetFileName() const { return m_FileName; }
    // "QuarnEngine": the file name without ".dll", as assembly-qualified type names write it.
    const std::string& GetName() const { return m_Name; }
    const std::vector<const ScriptClass*>& GetClasses() const { return m_Classes; }
    // The class of this assembly by namespace and name; null when absent.
    const ScriptClass* GetClass(std::string_view nameSpace, std::string_view name) const;

private:
    friend class ScriptRegistry;
    friend struct ScriptRegistry::Impl;
    std::string m_FileName;
    std::string m_Name;
    std::vector<const ScriptClass*> m_Classes;
    // The registry that owns the assembly; its index answers GetClass.
    const ScriptRegistry::Impl* m_Registry = nullptr;
};
} // namespace scripting
