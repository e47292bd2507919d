/*
 * Answers reflection queries on script classes and carries out the field accesses and calls they
 * lead to. Lookups walk from a class up its parent chain, filter members by binding flags and
 * return pointers to records the classes own. Field access adds an offset to an instance address
 * and leaves boxing and conversion to the field's StorageOps. Calls check the target, then the
 * argument count, push a stack frame and run the method's stored invoker; properties go through
 * their accessor methods. Refused requests are raised as System exceptions, while most plain
 * lookups return null when nothing matches.
 */
#include "Platform/ScriptRuntime/ScriptClass.h"

#include <cctype>
#include <charconv>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"

namespace scripting
{
namespace
{
bool NamesEqual(std::string_view a, std::string_view b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    // Folds case one byte at a time. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Binding flags without an instance/static choice mean both; without an access choice, public.
uint32_t NormalizeFlags(uint32_t flags)
{
    // Only a value equal to kBindingDefault is expanded. Any other combination passes unchanged,
    // so kBindingPublic alone, with neither kBindingInstance nor kBindingStatic, matches no member
    // in MemberMatches.
    if (flags == kBindingDefault)
        return kBindingPublic | kBindingInstance | kBindingStatic;
    return flags;
}

// A member has to pass the instance/static test, the access test and, when it comes from a base,
// the inheritance test. A protected static member of a base therefore needs kBindingStatic,
// kBindingNonPublic and kBindingFlattenHierarchy together; a private member of a base is refused
// whatever the flags.
bool MemberMatches(bool isPublic, bool isPrivate, bool isStatic, bool inherited, uint32_t flags)
{
    if (isStatic ? (flags & kBindingStatic) == 0 : (flags & kBindingInstance) == 0)
        return false;
    if (isPublic ? (flags & kBindingPublic) == 0 : (flags & kBindingNonPublic) == 0)
        return false;
    if (inherited)
    {
        if ((flags & kBindingDeclaredOnly) != 0 || isPrivate)
            return false;
        if (isStatic && (flags & kBindingFlattenHierarchy) == 0)
            return false;
    }
    return true;
}

bool MethodMatches(const ScriptMethod& method, bool inherited, uint32_t flags)
{
    uint32_t access = method.GetFlags() & kMethodAccessMask;
    return MemberMatches(access == kMethodPublic, access == kMethodPrivate, method.IsStatic(), inherited, flags);
}

bool FieldMatches(const ScriptField& field, bool inherited, uint32_t flags)
{
    uint32_t access = field.GetFlags() & kFieldAccessMask;
    return MemberMatches(access == kFieldPublic, access == kFieldPrivate, field.IsStatic(), inherited, flags);
}

bool PropertyMatches(const ScriptProperty& property, bool inherited, uint32_t flags)
{
    // The getter decides for the whole property, and the setter counts only when there is no
    // getter. A public getter with a private setter is thus found as public, and a property with
    // neither accessor is never found.
    const ScriptMethod* accessor = property.GetGetter() != nullptr ? property.GetGetter() : property.GetSetter();
    return accessor != nullptr && MethodMatches(*accessor, inherited, flags);
}

// True when the boxed argument converts to the parameter's type under invocation rules.
bool ArgumentFits(const ScriptParameter& parameter, const Value& argument)
{
    // A parameter declared as Value takes anything, null included, so it is tested before the null
    // rule below.
    const ScriptClass* type = parameter.type;
    if (type == ClassOf<Value>())
        return true;
    // Null fits reference types, and value types whose storage size is 0.
    if (argument.IsNull())
        return !type->IsValueType() || type->GetStorage().size == 0;
    if (type->IsEnum())
        return argument.IsInteger();
    if (type->IsPrimitive())
    {
        // A boolean parameter takes only a boolean. Other primitives take any numeric argument
        // without regard to width or range, so a double passes for an int32 parameter here.
        if (type->GetElementKind() == kElementBoolean)
            return argument.GetKind() == ValueKind::Boolean;
        return argument.IsNumeric();
    }
    const ScriptClass* argumentClass = argument.GetClass();
    return argumentClass != nullptr && type->IsAssignableFrom(argumentClass);
}

void CheckTarget(const ScriptField& field, const ScriptClass* targetClass)
{
    // The field's offset is only meaningful inside its declaring class or a class derived from it,
    // so this test has to come before the offset is added to the target's address.
    if (targetClass == nullptr || !targetClass->IsSubclassOf(field.GetDeclaringClass()))
        throw System::ArgumentException("Field '" + field.GetName() + "' defined on type '" + field.GetDeclaringClass()->GetFullName() +
                                        "' is not a field on the target object which is of type '" +
                                        (targetClass != nullptr ? targetClass->GetFullName() : std::string("null")) + "'.");
}
} // namespace

// ---- AttributeHolder ----

AttributeHolder::AttributeHolder() = default;
AttributeHolder::~AttributeHolder() = default;

std::vector<Ref<System::Attribute>> AttributeHolder::GetAttributes(const ScriptClass* attributeClass) const
{
    std::vector<Ref<System::Attribute>> result;
    // A null attributeClass selects every attribute; GetCustomAttributes passes its own argument
    // straight through to this rule.
    for (const auto& attribute : m_Attributes)
        if (attributeClass == nullptr || attributeClass->IsInstance(attribute.Get()))
            result.push_back(attribute);
    return result;
}

Ref<System::Attribute> AttributeHolder::GetAttribute(const ScriptClass* attributeClass) const
{
    // Returns the first match in the order of attachment. Unlike in GetAttributes, attributeClass
    // must not be null.
    for (const auto& attribute : m_Attributes)
        if (attributeClass->IsInstance(attribute.Get()))
            return attribute;
    return nullptr;
}

bool AttributeHolder::HasAttribute(const ScriptClass* attributeClass) const
{
    return GetAttribute(attributeClass) != nullptr;
}

void AttributeHolder::AddAttribute(Ref<System::Attribute> attribute)
{
    // Null references are dropped here, so m_Attributes holds none and the lookups need no check
    // for them.
    if (attribute)
        m_Attributes.push_back(std::move(attribute));
}

// ---- ScriptField ----

const ScriptClass* ScriptField::GetType() const
{
    // The class is resolved on the first call and kept in the mutable m_Type, which is why a const
    // method can fill it.
    if (m_Type == nullptr)
        m_Type = m_Ops->getClass();
    return m_Type;
}

void* ScriptField::GetAddress(InstancePointer instance) const
{
    // A null instance is not caught here. For an instance field the caller has to rule it out
    // first, as GetValue and SetValue do.
    if (IsStatic())
        return m_StaticAddress;
    return static_cast<char*>(instance) + m_Offset;
}

Value ScriptField::GetValue(InstancePointer instance) const
{
    if (!IsStatic() && instance == nullptr)
        throw System::NullReferenceException("Non-static field requires a target.");
    return m_Ops->box(GetAddress(instance));
}

void ScriptField::SetValue(InstancePointer instance, const Value& value) const
{
    if (!IsStatic() && instance == nullptr)
        throw System::NullReferenceException("Non-static field requires a target.");
    m_Ops->assign(GetAddress(instance), value);
}

Value ScriptField::GetValue(const Value& target) const
{
    // Statics are answered before the target is looked at, so a null target is fine for them.
    if (IsStatic())
        return m_Ops->box(m_StaticAddress);
    if (target.IsNull())
        throw System::NullReferenceException("Non-static field requires a target.");
    CheckTarget(*this, target.GetClass());
    // The base address differs by kind: a boxed struct counts the offset from its data, an object
    // from its ScriptObject address.
    if (target.GetKind() == ValueKind::Struct)
        return m_Ops->box(static_cast<const char*>(target.GetStructData()) + m_Offset);
    return m_Ops->box(reinterpret_cast<char*>(target.GetObject()) + m_Offset);
}

void ScriptField::SetValue(Value& target, const Value& value) const
{
    if (IsStatic())
    {
        m_Ops->assign(m_StaticAddress, value);
        return;
    }
    if (target.IsNull())
        throw System::NullReferenceException("Non-static field requires a target.");
    CheckTarget(*this, target.GetClass());
    // The write goes into the struct data held by the target box itself, so the target is taken by
    // non-const reference.
    if (target.GetKind() == ValueKind::Struct)
        m_Ops->assign(static_cast<char*>(target.GetMutableStructData()) + m_Offset, value);
    else
        m_Ops->assign(reinterpret_cast<char*>(target.GetObject()) + m_Offset, value);
}

// ---- ScriptMethod ----

const ScriptClass* ScriptMethod::GetReturnType() const
{
    // A method without a return type getter returns void. The answer is cached after the first
    // call.
    if (m_ReturnType == nullptr)
        m_ReturnType = m_ReturnTypeGetter != nullptr ? m_ReturnTypeGetter() : ClassOf<void>();
    return m_ReturnType;
}

std::string ScriptMethod::GetSignatureText() const
{
    // Parameter types are joined by a bare comma and by-reference ones end in '&'. A method Move
    // of a nested class gives "Ns.Outer/Inner::Move(System.Int32,System.Single&)".
    std::string text = m_DeclaringClass->GetSignatureName() + "::" + m_Name + "(";
    for (size_t i = 0; i < m_Parameters.size(); ++i)
    {
        if (i != 0)
            text += ',';
        text += m_Parameters[i].type->GetSignatureName();
        if (m_Parameters[i].byRef)
            text += '&';
    }
    return text + ")";
}

Value ScriptMethod::InvokeRaw(InstancePointer target, Value* arguments, int count) const
{
    // The invoker relies on this check and does not repeat it; with fewer arguments it would read
    // past the end of the array.
    if (count != GetParameterCount())
        throw System::ArgumentException("Parameter count mismatch.");
    ScriptStackFrame frame(m_DeclaringClass->GetFullName().c_str(), m_Name.c_str());
    return m_Invoker(*this, target, arguments);
}

void ScriptMethod::CheckTarget(const ScriptObject* target) const
{
    // Static methods and constructors accept any target, null included, because they do not run on
    // one.
    if (IsInstance() && !m_IsConstructor)
    {
        if (target == nullptr)
            throw System::NullReferenceException("Non-static method requires a target.");
        // A ScriptObject pointer cannot address a bare struct. Value types are called through
        // InvokeOnStruct or the overload that takes a boxed Value.
        if (m_DeclaringClass->IsValueType())
            throw System::ArgumentException("A method of a value type needs a boxed value as its target.");
        // The common case, a target of exactly the declaring class, needs no walk up the chain.
        const ScriptClass* targetClass = target->GetClass();
        if (targetClass != m_DeclaringClass && !targetClass->IsSubclassOf(m_DeclaringClass))
            throw System::ArgumentException("Object does not match target type.");
    }
}

Value ScriptMethod::Invoke(ScriptObject* target, Value* arguments, int count) const
{
    // The target is checked before the count, so a call that is wrong in both raises the exception
    // for its target.
    CheckTarget(target);
    return InvokeRaw(target, arguments, count);
}

bool ScriptMethod::TryInvokeDroppingResult(ScriptObject* target, std::exception_ptr& exception) const
{
    // Cleared first, so an exception left from an earlier call is not taken for one of this call.
    exception = nullptr;
    try
    {
        CheckTarget(target);
        // Repeats the count check of InvokeRaw because neither path below goes through that
        // method.
        if (GetParameterCount() != 0)
            throw System::ArgumentException("Parameter count mismatch.");
        // A registered `void()` method's typed thunk is what its boxed invoker calls before boxing nothing.
        if (m_SignatureTag == &SignatureTag<void()>::id)
        {
            ScriptStackFrame frame(m_DeclaringClass->GetFullName().c_str(), m_Name.c_str());
            // The equal signature tag shows that the stored generic thunk really has this type,
            // which makes the cast back valid.
            reinterpret_cast<TypedMethod<void()>::Thunk>(m_TypedThunk)(target);
            return true;
        }
        // A result is let go after the frame is left, as callers of Invoke do.
        Value result;
        {
            ScriptStackFrame frame(m_DeclaringClass->GetFullName().c_str(), m_Name.c_str());
            result = m_Invoker(*this, target, nullptr);
        }
        return true;
    }
    catch (...)
    {
        exception = std::current_exception();
        return false;
    }
}

Value ScriptMethod::Invoke(ScriptObject* target, std::vector<Value>& arguments) const
{
    // The arguments are passed in place, so by-reference results are written back into the
    // caller's vector.
    return Invoke(target, arguments.data(), static_cast<int>(arguments.size()));
}

Value ScriptMethod::Invoke(ScriptObject* target, std::initializer_list<Value> arguments) const
{
    // Elements of an initializer_list are const, while the invoker needs writable Values.
    // By-reference results land in this copy and are dropped with it.
    std::vector<Value> copy(arguments);
    return Invoke(target, copy);
}

Value ScriptMethod::Invoke(Value& target, Value* arguments, int count) const
{
    if (target.GetKind() == ValueKind::Struct && IsInstance() && !m_IsConstructor)
    {
        // The class must match exactly, with no walk up the parents. InvokeRaw is then called
        // directly, because CheckTarget refuses every instance method of a value type.
        if (target.GetClass() != m_DeclaringClass)
            throw System::ArgumentException("Object does not match target type.");
        return InvokeRaw(target.GetMutableStructData(), arguments, count);
    }
    return Invoke(IsStatic() || m_IsConstructor ? nullptr : target.GetObject(), arguments, count);
}

Value ScriptMethod::InvokeOnStruct(void* data, Value* arguments, int count) const
{
    // A raw address does not tell its class, so only null can be detected. The caller must pass
    // data of the declaring class.
    if (data == nullptr && IsInstance())
        throw System::NullReferenceException("Non-static method requires a target.");
    return InvokeRaw(data, arguments, count);
}

Value ScriptMethod::TryInvoke(ScriptObject* target, Value* arguments, int count, std::exception_ptr& exception) const
{
    exception = nullptr;
    try
    {
        // A void method and a failed call both give a null Value; only the exception pointer tells
        // them apart.
        return Invoke(target, arguments, count);
    }
    catch (...)
    {
        exception = std::current_exception();
        return Value();
    }
}

bool ScriptMethod::HasSameParameters(const ScriptMethod& other) const
{
    // Compares parameter types and by-reference marks only. Names and return types are left out;
    // GetVirtualFor compares the name itself.
    if (m_Parameters.size() != other.m_Parameters.size())
        return false;
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].type != other.m_Parameters[i].type || m_Parameters[i].byRef != other.m_Parameters[i].byRef)
            return false;
    return true;
}

const ScriptMethod* ScriptMethod::GetVirtualFor(const ScriptClass* runtimeClass) const
{
    if (IsStatic() || m_IsConstructor)
        return this;
    // Starts at the runtime class, so the most derived match wins, and stops before the declaring
    // class. If Base and Derived both declare Update and Leaf does not, Base's Update resolves to
    // Derived's for a Leaf object. The kMethodVirtual flag plays no part.
    for (const ScriptClass* c = runtimeClass; c != nullptr && c != m_DeclaringClass; c = c->GetParent())
        for (const ScriptMethod* method : c->GetDeclaredMethods())
            if (method->IsInstance() && method->GetName() == m_Name && method->HasSameParameters(*this))
                return method;
    return this;
}

// ---- ScriptProperty ----

const ScriptClass* ScriptProperty::GetType() const
{
    // Without a getter the type is that of the setter's first parameter; null means that neither
    // accessor could tell it.
    if (m_Getter != nullptr)
        return m_Getter->GetReturnType();
    return m_Setter != nullptr && m_Setter->GetParameterCount() > 0 ? m_Setter->GetParameter(0).type : nullptr;
}

bool ScriptProperty::IsStatic() const
{
    const ScriptMethod* accessor = m_Getter != nullptr ? m_Getter : m_Setter;
    return accessor != nullptr && accessor->IsStatic();
}

Value ScriptProperty::GetValue(const Value& target) const
{
    if (m_Getter == nullptr)
        throw System::ArgumentException("Property Get method was not found.");
    // Invoke takes its target by non-const reference, so the const target is copied into a local
    // Value.
    Value copy = target;
    return m_Getter->Invoke(copy, nullptr, 0);
}

void ScriptProperty::SetValue(Value& target, const Value& value) const
{
    if (m_Setter == nullptr)
        throw System::ArgumentException("Property Set method was not found.");
    // The invoker takes writable arguments; the copy keeps the caller's value out of its reach.
    Value argument = value;
    m_Setter->Invoke(target, &argument, 1);
}

Value ScriptProperty::GetValue(ScriptObject* target) const
{
    if (m_Getter == nullptr)
        throw System::ArgumentException("Property Get method was not found.");
    return m_Getter->Invoke(target, nullptr, 0);
}

void ScriptProperty::SetValue(ScriptObject* target, const Value& value) const
{
    if (m_Setter == nullptr)
        throw System::ArgumentException("Property Set method was not found.");
    Value argument = value;
    m_Setter->Invoke(target, &argument, 1);
}

// ---- ScriptClass ----

ScriptClass::ScriptClass() = default;

ScriptClass::~ScriptClass()
{
    // Only the m_Owned vectors are deleted. m_Fields, m_Properties and m_Methods point at the same
    // records, and the parent, interfaces and outer class are not owned here.
    for (ScriptField* field : m_OwnedFields)
        delete field;
    for (ScriptProperty* property : m_OwnedProperties)
        delete property;
    for (ScriptMethod* method : m_OwnedMethods)
        delete method;
}

std::string ScriptClass::GetSignatureName() const
{
    // Recurses outward, so each level of nesting adds one slash: "Ns.A+B+C" becomes "Ns.A/B/C".
    if (m_Outer != nullptr)
        return m_Outer->GetSignatureName() + "/" + m_Name;
    return m_FullName;
}

std::string ScriptClass::GetAssemblyQualifiedName() const
{
    return m_FullName + ", " + m_Assembly->GetName() + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

size_t ScriptClass::GetValueSize() const
{
    switch (m_ElementKind)
    {
    case kElementBoolean:
    case kElementInt8:
    case kElementUInt8: return 1;
    case kElementChar:
    case kElementInt16:
    case kElementUInt16: return 2;
    case kElementInt32:
    case kElementUInt32:
    case kElementFloat32: return 4;
    case kElementInt64:
    case kElementUInt64:
    case kElementFloat64: return 8;
    case kElementValueType:
        // An enum takes the size of its underlying type, so one based on a 16-bit integer gives 2.
        // Without a recorded underlying type the C++ size is used.
        if (IsEnum() && m_EnumUnderlying != nullptr)
            return m_EnumUnderlying->GetValueSize();
        return m_InstanceSize;
    default: return sizeof(void*);
    }
}

const ScriptClass* ScriptClass::GetArrayClass() const
{
    // A missing pointer is no final answer until the registry is built, so the build is requested
    // and the field is read again. A null after that means there is no such array class.
    if (m_ArrayClass == nullptr)
        ScriptRegistry::Get().EnsureBuilt();
    return m_ArrayClass;
}

bool ScriptClass::IsSubclassOf(const ScriptClass* other, bool withInterfaces) const
{
    if (other == nullptr)
        return false;
    // The walk begins with this class, so a class counts as a subclass of itself.
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
    {
        if (c == other)
            return true;
        // The recursion follows interfaces that have interfaces of their own. If a parent
        // implements IList and IList lists ICollection, this class matches ICollection as well.
        if (withInterfaces && other->IsInterface())
            for (const ScriptClass* implemented : c->m_Interfaces)
                if (implemented == other || implemented->IsSubclassOf(other, true))
                    return true;
    }
    return false;
}

bool ScriptClass::IsAssignableFrom(const ScriptClass* other) const
{
    if (other == nullptr)
        return false;
    // The class registered for ScriptObject itself accepts every class, value types included,
    // without a look at the parent chain.
    if (other == this || m_NativeType == &typeid(ScriptObject))
        return true;
    return other->IsSubclassOf(this, true);
}

bool ScriptClass::IsInstance(const ScriptObject* object) const
{
    // Tests the object's runtime class, not a declared type; null is an instance of nothing.
    return object != nullptr && object->GetClass()->IsSubclassOf(this, true);
}

std::vector<const ScriptField*> ScriptClass::GetFields(uint32_t bindingFlags) const
{
    uint32_t flags = NormalizeFlags(bindingFlags);
    std::vector<const ScriptField*> result;
    // A base field with the same name as a derived one is not filtered out: both are returned, the
    // derived one first.
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
        for (const ScriptField* field : c->m_Fields)
            if (FieldMatches(*field, c != this, flags))
                result.push_back(field);
    return result;
}

std::vector<const ScriptProperty*> ScriptClass::GetProperties(uint32_t bindingFlags) const
{
    uint32_t flags = NormalizeFlags(bindingFlags);
    std::vector<const ScriptProperty*> result;
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
        for (const ScriptProperty* property : c->m_Properties)
            if (PropertyMatches(*property, c != this, flags))
                result.push_back(property);
    return result;
}

std::vector<const ScriptMethod*> ScriptClass::GetMethods(uint32_t bindingFlags) const
{
    uint32_t flags = NormalizeFlags(bindingFlags);
    std::vector<const ScriptMethod*> result;
    // Constructors are left out. An override does not hide the base method, so both appear, the
    // most derived first; InvokeMember relies on this order when it takes the first fit.
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
        for (const ScriptMethod* method : c->m_Methods)
            if (!method->IsConstructor() && MethodMatches(*method, c != this, flags))
                result.push_back(method);
    return result;
}

std::vector<const ScriptField*> ScriptClass::GetPublicInstanceFields() const
{
    return GetFields(kBindingPublic | kBindingInstance);
}

const ScriptField* ScriptClass::GetField(std::string_view name, uint32_t bindingFlags) const
{
    // The default is wider here than in GetFields: non-public members and statics of bases are
    // found too. Private fields of bases stay hidden, because MemberMatches refuses them under any
    // flags.
    uint32_t flags = bindingFlags == kBindingDefault
                         ? kBindingPublic | kBindingNonPublic | kBindingInstance | kBindingStatic | kBindingFlattenHierarchy
                         : bindingFlags;
    bool ignoreCase = (flags & kBindingIgnoreCase) != 0;
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
        for (const ScriptField* field : c->m_Fields)
            if (NamesEqual(field->GetName(), name, ignoreCase) && FieldMatches(*field, c != this, flags))
                return field;
    return nullptr;
}

const ScriptProperty* ScriptClass::GetProperty(std::string_view name, uint32_t bindingFlags) const
{
    uint32_t flags = bindingFlags == kBindingDefault
                         ? kBindingPublic | kBindingNonPublic | kBindingInstance | kBindingStatic | kBindingFlattenHierarchy
                         : bindingFlags;
    bool ignoreCase = (flags & kBindingIgnoreCase) != 0;
    // The nearest class wins, so a property redeclared in a derived class shadows the one in its
    // base.
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
        for (const ScriptProperty* property : c->m_Properties)
            if (NamesEqual(property->GetName(), name, ignoreCase) && PropertyMatches(*property, c != this, flags))
                return property;
    return nullptr;
}

const ScriptMethod* ScriptClass::FindMethod(std::string_view name, int parameterCount, int flags) const
{
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
    {
        for (const ScriptMethod* method : c->m_Methods)
        {
            // Access is not looked at, so unlike GetMethod this also finds private methods of a
            // parent.
            if (method->GetName() != name || method->IsGenericDefinition())
                continue;
            // With -1 any count will do, and the first declared overload is returned.
            if (parameterCount != -1 && method->GetParameterCount() != parameterCount)
                continue;
            if ((flags & kFindMethodNoStatic) != 0 && method->IsStatic())
                continue;
            if ((flags & kFindMethodNoInstance) != 0 && method->IsInstance())
                continue;
            if ((flags & kFindMethodNoParameters) != 0 && method->GetParameterCount() != 0)
                continue;
            return method;
        }
        // Tested after the whole class has been searched, so the flag cuts off the parents but
        // never this class's own methods.
        if ((flags & kFindMethodNoBaseClasses) != 0)
            break;
    }
    return nullptr;
}

const ScriptMethod* ScriptClass::GetMethod(std::string_view name, uint32_t bindingFlags,
                                           const std::vector<const ScriptClass*>& parameterTypes) const
{
    // Default flags mean public members only here, whereas GetField and GetProperty widen them to
    // non-public ones.
    uint32_t flags = NormalizeFlags(bindingFlags);
    bool ignoreCase = (flags & kBindingIgnoreCase) != 0;
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
    {
        for (const ScriptMethod* method : c->m_Methods)
        {
            if (method->IsConstructor() || !NamesEqual(method->GetName(), name, ignoreCase) || !MethodMatches(*method, c != this, flags))
                continue;
            if (method->GetParameterCount() != static_cast<int>(parameterTypes.size()))
                continue;
            bool same = true;
            // Types are compared by class pointer, with no conversion, and byRef is ignored:
            // overloads taking Int32 and Int32& look the same here, and the first declared is
            // returned.
            for (size_t i = 0; i < parameterTypes.size() && same; ++i)
                same = method->GetParameter(static_cast<int>(i)).type == parameterTypes[i];
            if (same)
                return method;
        }
    }
    return nullptr;
}

const ScriptMethod* ScriptClass::GetConstructor(const std::vector<const ScriptClass*>& parameterTypes) const
{
    // Only this class's own methods are searched, since a parent's constructor would not build
    // this class.
    for (const ScriptMethod* method : m_Methods)
    {
        if (!method->IsConstructor() || method->GetParameterCount() != static_cast<int>(parameterTypes.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < parameterTypes.size() && same; ++i)
            same = method->GetParameter(static_cast<int>(i)).type == parameterTypes[i];
        if (same)
            return method;
    }
    return nullptr;
}

const ScriptMethod* ScriptClass::GetDefaultConstructor() const
{
    return GetConstructor({});
}

Value ScriptClass::InvokeMember(std::string_view name, uint32_t bindingFlags, ScriptObject* target, std::vector<Value>& arguments) const
{
    bool ignoreCase = (bindingFlags & kBindingIgnoreCase) != 0;
    // The invoke bit is removed because NormalizeFlags tests for equality with kBindingDefault;
    // left in, it would keep the default from being expanded.
    for (const ScriptMethod* method : GetMethods(bindingFlags & ~kBindingInvokeMethod))
    {
        if (!NamesEqual(method->GetName(), name, ignoreCase) || method->GetParameterCount() != static_cast<int>(arguments.size()))
            continue;
        bool fits = true;
        // The first fit is taken, not the best one. If Set(int) is declared before Set(double), a
        // double argument goes to Set(int), because ArgumentFits accepts any number for either.
        for (size_t i = 0; i < arguments.size() && fits; ++i)
            fits = ArgumentFits(method->GetParameter(static_cast<int>(i)), arguments[i]);
        if (fits)
            return method->Invoke(method->IsStatic() ? nullptr : target, arguments);
    }
    // Reached for an unknown name as well as for a known one whose parameters do not take the
    // arguments.
    throw System::MissingMethodException("Method '" + m_FullName + "." + std::string(name) + "' not found.");
}

Value ScriptClass::CreateInstance() const
{
    if (IsValueType())
    {
        // A value type without storage, or with storage of size 0, has no value to box.
        if (m_Storage == nullptr || m_Storage->size == 0)
            throw System::MissingMethodException("Cannot create an instance of " + m_FullName + ".");
        // Null data asks for the default value instead of a copy of an existing struct.
        return Value::FromStruct(this, nullptr);
    }
    return Value(CreateObject());
}

Ref<ScriptObject> ScriptClass::CreateObject() const
{
    if (IsAbstract() || IsInterface())
        throw System::MissingMethodException("Cannot create an abstract class '" + m_FullName + "'.");
    // A missing factory function is how a class without a parameterless constructor shows itself.
    if (m_Create == nullptr)
        throw System::MissingMethodException("No parameterless constructor defined for type '" + m_FullName + "'.");
    return Ref<ScriptObject>(m_Create());
}

std::string ScriptClass::GetEnumName(int64_t value) const
{
    // The first entry wins when two names share a value. Combined flags are not split: with A = 1
    // and B = 2 the value 3 gives "3", although TryParseEnum reads "A,B" as 3.
    for (const EnumValue& item : m_EnumValues)
        if (item.value == value)
            return item.name;
    return std::to_string(value);
}

bool ScriptClass::TryParseEnum(std::string_view text, bool ignoreCase, int64_t& value) const
{
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
            s.remove_suffix(1);
        return s;
    };
    text = trim(text);
    if (!IsEnum() || text.empty())
        return false;
    char first = text.front();
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+')
    {
        // from_chars accepts a leading minus but no plus, so a plus is cut off first.
        std::string_view digits = first == '+' ? text.substr(1) : text;
        auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // All the text must be consumed, so "12abc" fails. The number may already be in value at
        // that point, so value only counts when the result is true. A number without a matching
        // name is accepted.
        return result.ec == std::errc() && result.ptr == digits.data() + digits.size();
    }
    // Flags are written as names joined by commas.
    int64_t combined = 0;
    // Each pass takes one name and ORs in its value: with Red = 1 and Blue = 4, "Red, Blue" gives
    // 1 | 4 = 5.
    while (!text.empty())
    {
        size_t comma = text.find(',');
        std::string_view name = trim(text.substr(0, comma));
        bool found = false;
        for (const EnumValue& item : m_EnumValues)
        {
            if (NamesEqual(item.name, name, ignoreCase))
            {
                combined |= item.value;
                found = true;
                break;
            }
        }
        // One unknown name fails the whole text and leaves value untouched, since the sum is kept
        // in combined until the end.
        if (!found)
            return false;
        // The last name has to leave the loop here: npos + 1 wraps to 0, which would remove
        // nothing and repeat the same name forever.
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    value = combined;
    return true;
}

Value ScriptClass::ParseEnum(std::string_view text, bool ignoreCase) const
{
    int64_t value = 0;
    if (!TryParseEnum(text, ignoreCase, value))
        throw System::ArgumentException("Requested value '" + std::string(text) + "' was not found.");
    return Value::FromEnum(this, value);
}

std::vector<Ref<System::Attribute>> ScriptClass::GetCustomAttributes(const ScriptClass* attributeClass, bool inherit) const
{
    std::vector<Ref<System::Attribute>> result;
    // Without inherit the step sets c to null, so only this class is read. With it, an attribute
    // present on both a class and its base is listed twice.
    for (const ScriptClass* c = this; c != nullptr; c = inherit ? c->m_Parent : nullptr)
        for (auto& attribute : c->GetAttributes(attributeClass))
            result.push_back(attribute);
    return result;
}

void ScriptClass::TraceExtraReferences(const ScriptObject* object, const RefVisitor& visitor) const
{
    // Every hook on the chain runs, not just the nearest, because a base may hold references of
    // its own that a derived class's hook does not report.
    for (const ScriptClass* c = this; c != nullptr; c = c->m_Parent)
        if (c->m_TraceExtra != nullptr)
            c->m_TraceExtra(object, visitor);
}

// ---- Assembly ----

namespace detail
{
void VisitStructFields(const ScriptClass* valueClass, const void* data, const RefVisitor& visitor)
{
    // Static fields are skipped because they do not lie in the struct: their offset is 0, so
    // visiting them would read the struct's first bytes as the wrong type. Fields whose storage
    // has no visit function are passed over.
    for (const ScriptClass* c = valueClass; c != nullptr; c = c->GetParent())
        for (const ScriptField* field : c->GetDeclaredFields())
            if (!field->IsStatic() && field->GetStorage().visit != nullptr)
                field->GetStorage().visit(static_cast<const char*>(data) + field->GetOffset(), visitor);
}
} // namespace detail
} // namespace scripting
