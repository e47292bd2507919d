#pragma once
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"

// Registration of a script class beside the class, in its own .cpp:
//
//   SCRIPT_REGISTER_CLASS(Player, "Game.dll", "Game", "Player")
//   {
//       c.Base<Actor>();
//       c.Field("speed", &Player::speed);
//       c.Method<&Player::Jump>("Jump");
//       c.Property<&Player::GetHealth, &Player::SetHealth>("health");
//   }
//
// Members are listed in declaration order. See docs/script-runtime.md.
namespace scripting
{
namespace detail
{
template<class F>
struct FunctionTraits;

template<class R, class... A>
struct FunctionTraits<R (*)(A...)>
{
    using Class = void;
    using Return = R;
    using Signature = R(A...);
    static constexpr bool kMember = false;
    static constexpr size_t kArity = sizeof...(A);
};
template<class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)>
{
};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)>
{
    using Class = C;
    using Return = R;
    using Signature = R(A...);
    static constexpr bool kMember = true;
    static constexpr size_t kArity = sizeof...(A);
};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (C::*)(A...)>
{
};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R (C::*)(A...)>
{
};
template<class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R (C::*)(A...)>
{
};

template<class T>
using StorageOf = std::remove_cv_t<std::remove_reference_t<T>>;

template<class M>
struct MemberPointerTraits;
template<class C, class T>
struct MemberPointerTraits<T C::*>
{
    using Type = T;
};

// A parameter passed as T& (not const) is by reference: its value is written back to the argument.
template<class A>
constexpr bool kIsByRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

template<class C>
C* SelfAs(void* self)
{
    if constexpr (std::is_base_of_v<ScriptObject, C>)
        return static_cast<C*>(static_cast<ScriptObject*>(self));
    else if constexpr (std::is_base_of_v<ScriptInterface, C>)
    {
        C* cast = dynamic_cast<C*>(static_cast<ScriptObject*>(self));
        if (cast == nullptr)
            ThrowNullReference("The target does not implement the interface");
        return cast;
    }
    else
        return static_cast<C*>(self);
}

template<auto F, class Signature>
struct Thunk;
template<auto F, class R, class... A>
struct Thunk<F, R(A...)>
{
    using Traits = FunctionTraits<decltype(F)>;
    static R Call(void* self, A... args)
    {
        if constexpr (Traits::kMember)
            return (SelfAs<typename Traits::Class>(self)->*F)(std::forward<A>(args)...);
        else
            return F(std::forward<A>(args)...);
    }
};

template<class A>
struct ArgumentHolder
{
    explicit ArgumentHolder(const Value& value) : held(Storage<StorageOf<A>>::Convert(value)) {}
    StorageOf<A> held;
};

template<class R, class... A, class Callable, size_t... I>
Value InvokeWithBoxed(Callable&& call, [[maybe_unused]] Value* arguments, std::index_sequence<I...>)
{
    std::tuple<ArgumentHolder<A>...> holders{ArgumentHolder<A>(arguments[I])...};
    Value result;
    if constexpr (std::is_void_v<R>)
        call(std::get<I>(holders).held...);
    else
        result = Storage<StorageOf<R>>::Box(call(std::get<I>(holders).held...));
    // By-reference parameters hand their final value back to the caller's argument.
    ((kIsByRef<A> ? (void)(arguments[I] = Storage<StorageOf<A>>::Box(std::get<I>(holders).held)) : (void)0), ...);
    return result;
}

template<auto F, class Signature>
struct BoxedInvoker;
template<auto F, class R, class... A>
struct BoxedInvoker<F, R(A...)>
{
    static Value Invoke(const ScriptMethod&, void* self, Value* arguments)
    {
        return InvokeWithBoxed<R, A...>([self](auto&... args) -> R { return Thunk<F, R(A...)>::Call(self, static_cast<A>(args)...); },
                                        arguments, std::index_sequence_for<A...>());
    }
};

template<class C, class... A>
struct ConstructorInvoker
{
    static Value Invoke(const ScriptMethod&, void*, Value* arguments)
    {
        return InvokeWithBoxed<Value, A...>([](auto&... args) -> Value { return Thunk(nullptr, static_cast<A>(args)...); }, arguments,
                                            std::index_sequence_for<A...>());
    }
    static Value Thunk(void*, A... args)
    {
        if constexpr (std::is_base_of_v<ScriptObject, C>)
            return Value(Ref<C>(new C(std::forward<A>(args)...)));
        else
            return Storage<C>::Box(C(std::forward<A>(args)...));
    }
};

template<class... A>
std::vector<ScriptParameter> ParametersOf()
{
    return {ScriptParameter{ClassOf<StorageOf<A>>(), kIsByRef<A>}...};
}

template<class Signature>
struct SignatureParameters;
template<class R, class... A>
struct SignatureParameters<R(A...)>
{
    static std::vector<ScriptParameter> Get() { return ParametersOf<A...>(); }
    static const ScriptClass* Return() { return ClassOf<StorageOf<R>>(); }
};

template<class C>
size_t InstanceBaseOffset(const void* member, const C* object)
{
    const char* base;
    if constexpr (std::is_base_of_v<ScriptObject, C>)
        base = reinterpret_cast<const char*>(static_cast<const ScriptObject*>(object));
    else
        base = reinterpret_cast<const char*>(object);
    return static_cast<size_t>(static_cast<const char*>(member) - base);
}

// Offset of a data member from the instance pointer (the ScriptObject base for objects). The
// address is formed on unconstructed storage and never read.
template<class C, class T>
__attribute__((no_sanitize("undefined"))) size_t MemberOffset(T C::*member)
{
    alignas(C) static unsigned char storage[sizeof(C)];
    const C* object = reinterpret_cast<const C*>(storage);
    return InstanceBaseOffset<C>(&(object->*member), object);
}
} // namespace detail

// The non-template half of the builder: creates member records on the class.
class ClassBuilderBase
{
public:
    explicit ClassBuilderBase(ScriptClass& scriptClass) : m_Class(scriptClass) {}
    ScriptClass& GetClass() { return m_Class; }

protected:
    void SetParent(const ScriptClass* parent);
    void AddInterface(const ScriptClass* interfaceClass);
    void SetOuter(const ScriptClass* outer);
    void AddFlags(uint32_t flags);
    ScriptField* AddField(const char* name, uint32_t flags, size_t offset, void* staticAddress, const StorageOps& ops,
                          const std::type_info& storageType);
    ScriptMethod* AddMethod(const char* name, uint32_t flags, std::vector<ScriptParameter> parameters,
                            const ScriptClass* (*returnType)(), ScriptMethod::Invoker invoker, ScriptMethod::GenericThunk thunk,
                            const void* signatureTag, bool isConstructor);
    void AddProperty(const char* name, const ScriptMethod* getter, const ScriptMethod* setter);
    void AddEnumValue(const char* name, int64_t value);
    void SetTrace(void (*trace)(const ScriptObject*, const RefVisitor&));
    void AttachAttribute(Ref<System::Attribute> attribute, bool toClass);

    ScriptClass& m_Class;
    AttributeHolder* m_LastMember = nullptr;
};

template<class C>
class ClassBuilder : public ClassBuilderBase
{
public:
    using ClassBuilderBase::ClassBuilderBase;

    // The registered base class; C must derive from it. Without it: System.Object for objects,
    // System.ValueType for structs, System.Enum for enums.
    template<class B>
    ClassBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, C>, "the base class must be a C++ base of the class");
        SetParent(ClassOf<B>());
        return *this;
    }
    template<class I>
    ClassBuilder& Implements()
    {
        static_assert(std::is_base_of_v<I, C>, "the interface must be a C++ base of the class");
        AddInterface(ClassOf<I>());
        return *this;
    }
    template<class Outer>
    ClassBuilder& NestedIn()
    {
        SetOuter(ClassOf<Outer>());
        return *this;
    }
    // kClassSealed, kClassSerializable, kClassAbstract (abstract C++ classes get it by themselves).
    ClassBuilder& Flags(uint32_t flags)
    {
        AddFlags(flags);
        return *this;
    }

    // A data member of C (or of a base of C), given as &C::member.
    template<class M>
    ClassBuilder& Field(const char* name, M member, uint32_t flags = kFieldPublic)
    {
        using T = typename detail::MemberPointerTraits<M>::Type;
        m_LastMember = AddField(name, flags & ~kFieldStatic, detail::MemberOffset<C>(static_cast<T C::*>(member)), nullptr,
                                StorageOpsFor<std::remove_cv_t<T>>(), typeid(std::remove_cv_t<T>));
        return *this;
    }
    template<class T>
    ClassBuilder& StaticField(const char* name, T* address, uint32_t flags = kFieldPublic)
    {
        m_LastMember = AddField(name, flags | kFieldStatic, 0, const_cast<std::remove_cv_t<T>*>(address),
                                StorageOpsFor<std::remove_cv_t<T>>(), typeid(std::remove_cv_t<T>));
        return *this;
    }

    // The fields of C's field list (SCRIPT_DECLARE_FIELDS), in list order; marks the class as declared.
    ClassBuilder& DeclaredFields()
    {
        C::RegisterDeclaredFields(*this);
        AddFlags(kClassDeclaredFields);
        return *this;
    }

    // A member function (instance method) or a plain function (static method).
    template<auto F>
    ClassBuilder& Method(const char* name, uint32_t flags = kMethodPublic)
    {
        m_LastMember = AddMethodRecord<F>(name, flags);
        return *this;
    }

    // A property with a getter and, optionally, a setter; both are also methods get_X and set_X.
    template<auto Getter, auto Setter = nullptr>
    ClassBuilder& Property(const char* name, uint32_t flags = kMethodPublic)
    {
        std::string getterName = std::string("get_") + name;
        const ScriptMethod* getter = AddMethodRecord<Getter>(getterName.c_str(), flags | kMethodSpecialName);
        const ScriptMethod* setter = nullptr;
        if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>)
        {
            std::string setterName = std::string("set_") + name;
            setter = AddMethodRecord<Setter>(setterName.c_str(), flags | kMethodSpecialName);
        }
        AddProperty(name, getter, setter);
        return *this;
    }

    // A constructor taking these parameter types (the parameterless one is registered by itself).
    template<class... A>
    ClassBuilder& Constructor(uint32_t flags = kMethodPublic)
    {
        using Invoker = detail::ConstructorInvoker<C, A...>;
        m_LastMember = AddMethod(".ctor", flags | kMethodSpecialName, detail::ParametersOf<A...>(), &ClassOf<C>, &Invoker::Invoke,
                                 reinterpret_cast<ScriptMethod::GenericThunk>(&Invoker::Thunk), &SignatureTag<Value(A...)>::id, true);
        return *this;
    }

    // One named value of an enumeration.
    ClassBuilder& Item(const char* name, C value)
    {
        static_assert(std::is_enum_v<C>, "Item names values of enumerations");
        AddEnumValue(name, static_cast<int64_t>(value));
        return *this;
    }

    // An attribute on the member added last (on the class while no member was added).
    template<class A, class... Args>
    ClassBuilder& Attr(Args&&... args)
    {
        AttachAttribute(MakeRef<A>(std::forward<Args>(args)...), m_LastMember == nullptr);
        return *this;
    }
    template<class A, class... Args>
    ClassBuilder& ClassAttr(Args&&... args)
    {
        AttachAttribute(MakeRef<A>(std::forward<Args>(args)...), true);
        return *this;
    }

    // References the class holds outside its registered fields, for the liveness walk:
    // void Trace(const RefVisitor& visitor) const.
    template<auto Trace>
    ClassBuilder& TraceReferences()
    {
        SetTrace([](const ScriptObject* object, const RefVisitor& visitor) { (static_cast<const C*>(object)->*Trace)(visitor); });
        return *this;
    }

private:
    template<auto F>
    ScriptMethod* AddMethodRecord(const char* name, uint32_t flags)
    {
        using Traits = detail::FunctionTraits<decltype(F)>;
        using Signature = typename Traits::Signature;
        if constexpr (!Traits::kMember)
            flags |= kMethodStatic;
        else
            static_assert(std::is_base_of_v<typename Traits::Class, C> || std::is_same_v<typename Traits::Class, C>,
                          "the method must belong to the class or a base");
        return AddMethod(name, flags, detail::SignatureParameters<Signature>::Get(), &detail::SignatureParameters<Signature>::Return,
                         &detail::BoxedInvoker<F, Signature>::Invoke,
                         reinterpret_cast<ScriptMethod::GenericThunk>(&detail::Thunk<F, Signature>::Call), &SignatureTag<Signature>::id,
                         false);
    }
};

// Sets up the class record of C before its registration function runs.
void PrepareClass(ScriptClass& scriptClass, const std::type_info& type, uint32_t kindFlags, size_t size, const StorageOps& storage,
                  ScriptObject* (*create)());

void SetEnumUnderlying(ScriptClass& scriptClass, const ScriptClass* underlying);
// Collections and delegates: their generic operations and the references they hold.
void SetCollectionOps(ScriptClass& scriptClass, const CollectionOps* ops, void (*trace)(const ScriptObject*, const RefVisitor&));

template<class C>
void PrepareClassFor(ScriptClass& scriptClass)
{
    uint32_t flags = 0;
    ScriptObject* (*create)() = nullptr;
    if constexpr (std::is_enum_v<C>)
        flags |= kClassEnum | kClassValueType | kClassSealed;
    else if constexpr (std::is_base_of_v<ScriptInterface, C> && !std::is_base_of_v<ScriptObject, C>)
        flags |= kClassInterface | kClassAbstract;
    else if constexpr (std::is_base_of_v<ScriptObject, C>)
    {
        if constexpr (std::is_abstract_v<C>)
            flags |= kClassAbstract;
        else if constexpr (std::is_default_constructible_v<C>)
            create = []() -> ScriptObject* { return new C(); };
    }
    else
        flags |= kClassValueType;

    if constexpr (std::is_base_of_v<ScriptObject, C> || std::is_base_of_v<ScriptInterface, C>)
        PrepareClass(scriptClass, typeid(C), flags, sizeof(C), StorageOpsFor<Ref<C>>(), create);
    else
        PrepareClass(scriptClass, typeid(C), flags, sizeof(C), StorageOpsFor<C>(), create);
    if constexpr (std::is_enum_v<C>)
        SetEnumUnderlying(scriptClass, ClassOf<std::underlying_type_t<C>>());

    // The parameterless constructor, for reflection.
    if constexpr (!std::is_abstract_v<C> && !std::is_enum_v<C> && std::is_default_constructible_v<C> &&
                  !(std::is_base_of_v<ScriptInterface, C> && !std::is_base_of_v<ScriptObject, C>))
    {
        ClassBuilder<C> builder(scriptClass);
        builder.template Constructor<>();
    }
}

// Lets a family of classes learn of each of its registered members: a NoteScriptClassRegistration
// taking C*, declared beside a base class of C and so found by argument-dependent lookup, runs when
// C's registration is made, during static initialisation. Other classes reach this one, which does
// nothing.
inline void NoteScriptClassRegistration(const volatile void*) {}

template<class C>
struct ClassRegistration
{
    using Function = void (*)(ClassBuilder<C>&);
    ClassRegistration(const char* assembly, const char* nameSpace, const char* name, Function function)
    {
        m_Node.type = &typeid(C);
        m_Node.assembly = assembly;
        m_Node.nameSpace = nameSpace;
        m_Node.name = name;
        m_Node.build = &Build;
        m_Node.userFunction = reinterpret_cast<void (*)()>(function);
        AddTypeRegistration(&m_Node);
        NoteScriptClassRegistration(static_cast<C*>(nullptr));
    }
    static void Build(ScriptClass& scriptClass, const TypeRegistration& node)
    {
        PrepareClassFor<C>(scriptClass);
        ClassBuilder<C> builder(scriptClass);
        reinterpret_cast<Function>(node.userFunction)(builder);
    }

private:
    TypeRegistration m_Node;
};
} // namespace scripting

#define SCRIPT_CONCAT_INNER(a, b) a##b
#define SCRIPT_CONCAT(a, b) SCRIPT_CONCAT_INNER(a, b)

// Opens the registration function of a class; the body receives the builder as `c`. The names it
// declares are numbered by __COUNTER__, unique in the translation unit even when several source files
// are compiled as one.
#define SCRIPT_REGISTER_CLASS(Type, assemblyName, nameSpace, className) \
    SCRIPT_REGISTER_CLASS_NUMBERED(Type, assemblyName, nameSpace, className, __COUNTER__)
#define SCRIPT_REGISTER_CLASS_NUMBERED(Type, assemblyName, nameSpace, className, id)                                           \
    static void SCRIPT_CONCAT(RegisterScriptClass_, id)(::scripting::ClassBuilder<Type> & c);                                  \
    static ::scripting::ClassRegistration<Type> SCRIPT_CONCAT(s_ScriptClassRegistration_, id)(                                 \
        assemblyName, nameSpace, className, &SCRIPT_CONCAT(RegisterScriptClass_, id));                                         \
    static void SCRIPT_CONCAT(RegisterScriptClass_, id)([[maybe_unused]] ::scripting::ClassBuilder<Type> & c)
