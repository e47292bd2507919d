/*
 * Fills in the ScriptClass record that describes a native class to the script runtime.
 * PrepareClass runs first and sets kind, storage and a default parent; the registration function
 * then works through ClassBuilderBase, which may replace that parent and appends members in call
 * order. Each member record points back to its class, and m_LastMember remembers where the next
 * attribute goes. Flags are only ever added, so a later step cannot undo an earlier one.
 */
#include "Platform/ScriptRuntime/ClassBuilder.h"

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"

namespace scripting
{
const ScriptClass* CorlibValueTypeClass();
const ScriptClass* CorlibEnumClass();

namespace
{
// The table matches exact C++ types. An enum has its own type_info, distinct from that of its
// underlying integer, so it misses the table and ends as kElementValueType through its flags.
ElementKind ElementKindOf(const std::type_info& type, uint32_t flags)
{
    struct Entry
    {
        const std::type_info* type;
        ElementKind kind;
    };
    static const Entry kEntries[] = {
        {&typeid(void), kElementVoid},        {&typeid(bool), kElementBoolean},        {&typeid(char16_t), kElementChar},
        {&typeid(int8_t), kElementInt8},      {&typeid(uint8_t), kElementUInt8},       {&typeid(int16_t), kElementInt16},
        {&typeid(uint16_t), kElementUInt16},  {&typeid(int32_t), kElementInt32},       {&typeid(uint32_t), kElementUInt32},
        {&typeid(int64_t), kElementInt64},    {&typeid(uint64_t), kElementUInt64},     {&typeid(float), kElementFloat32},
        {&typeid(double), kElementFloat64},   {&typeid(std::string), kElementString},  {&typeid(ScriptObject), kElementObject},
    };
    for (const Entry& entry : kEntries)
        if (*entry.type == type)
            return entry.kind;
    return (flags & kClassValueType) != 0 ? kElementValueType : kElementClass;
}
} // namespace

void PrepareClass(ScriptClass& scriptClass, const std::type_info& type, uint32_t kindFlags, size_t size, const StorageOps& storage,
                  ScriptObject* (*create)())
{
    scriptClass.m_Flags |= kindFlags | kClassPublic;
    scriptClass.m_NativeType = &type;
    scriptClass.m_InstanceSize = size;
    scriptClass.m_Storage = &storage;
    scriptClass.m_Create = create;
    // Must come after the flags are merged, because a type outside the table is classified by
    // kClassValueType.
    scriptClass.m_ElementKind = ElementKindOf(type, scriptClass.m_Flags);
    // The order of these tests matters: PrepareClassFor gives enums kClassValueType as well, so
    // testing for value types first would give them the wrong parent. ScriptObject is the root
    // and, like interfaces, has no parent.
    if (type == typeid(ScriptObject) || (kindFlags & kClassInterface) != 0)
        scriptClass.m_Parent = nullptr;
    else if ((kindFlags & kClassEnum) != 0)
        scriptClass.m_Parent = CorlibEnumClass();
    else if ((kindFlags & kClassValueType) != 0)
        scriptClass.m_Parent = CorlibValueTypeClass();
    else
        scriptClass.m_Parent = ScriptRegistry::Get().ClassForNativeType(typeid(ScriptObject));
}

void SetEnumUnderlying(ScriptClass& scriptClass, const ScriptClass* underlying)
{
    scriptClass.m_EnumUnderlying = underlying;
}

// Shares m_TraceExtra with SetTrace; whichever runs last decides the trace function.
void SetCollectionOps(ScriptClass& scriptClass, const CollectionOps* ops, void (*trace)(const ScriptObject*, const RefVisitor&))
{
    scriptClass.m_Collection = ops;
    scriptClass.m_TraceExtra = trace;
}

void ClassBuilderBase::SetParent(const ScriptClass* parent)
{
    // Base<C>() on C itself compiles, since a class counts as its own base in std::is_base_of.
    // Ignoring it keeps the parent chain free of a loop.
    if (parent != &m_Class)
        m_Class.m_Parent = parent;
}

void ClassBuilderBase::AddInterface(const ScriptClass* interfaceClass)
{
    m_Class.m_Interfaces.push_back(interfaceClass);
}

void ClassBuilderBase::SetOuter(const ScriptClass* outer)
{
    m_Class.m_Outer = outer;
}

void ClassBuilderBase::AddFlags(uint32_t flags)
{
    m_Class.m_Flags |= flags;
}

// An instance field is located by offset and has a null staticAddress; a static field passes
// offset 0 and its address.
ScriptField* ClassBuilderBase::AddField(const char* name, uint32_t flags, size_t offset, void* staticAddress, const StorageOps& ops,
                                        const std::type_info& storageType)
{
    auto* field = new ScriptField();
    field->m_Name = name;
    field->m_DeclaringClass = &m_Class;
    field->m_Flags = flags;
    field->m_Offset = offset;
    field->m_StaticAddress = staticAddress;
    field->m_Ops = &ops;
    field->m_StorageType = &storageType;
    m_Class.m_OwnedFields.push_back(field);
    m_Class.m_Fields.push_back(field);
    return field;
}

// The return class stays behind a getter that is not called here, whereas the builder has already
// looked up the parameter classes. The thunk arrives with its real function type cast away, so it
// must be cast back to that exact type before a call; signatureTag is taken from the same
// signature.
ScriptMethod* ClassBuilderBase::AddMethod(const char* name, uint32_t flags, std::vector<ScriptParameter> parameters,
                                          const ScriptClass* (*returnType)(), ScriptMethod::Invoker invoker,
                                          ScriptMethod::GenericThunk thunk, const void* signatureTag, bool isConstructor)
{
    auto* method = new ScriptMethod();
    method->m_Name = name;
    method->m_DeclaringClass = &m_Class;
    method->m_Flags = flags;
    method->m_Parameters = std::move(parameters);
    method->m_ReturnTypeGetter = returnType;
    method->m_Invoker = invoker;
    method->m_TypedThunk = thunk;
    method->m_SignatureTag = signatureTag;
    method->m_IsConstructor = isConstructor;
    m_Class.m_OwnedMethods.push_back(method);
    m_Class.m_Methods.push_back(method);
    return method;
}

void ClassBuilderBase::AddProperty(const char* name, const ScriptMethod* getter, const ScriptMethod* setter)
{
    auto* property = new ScriptProperty();
    property->m_Name = name;
    property->m_DeclaringClass = &m_Class;
    property->m_Getter = getter;
    property->m_Setter = setter;
    m_Class.m_OwnedProperties.push_back(property);
    m_Class.m_Properties.push_back(property);
    // Set here, not by the caller as for fields and methods, so an attribute that follows Property
    // lands on the property and not on its get_ or set_ method.
    m_LastMember = property;
}

// Values arrive cast to int64_t, so an unsigned 64-bit enum value with all bits set is stored as
// -1.
void ClassBuilderBase::AddEnumValue(const char* name, int64_t value)
{
    m_Class.m_EnumValues.push_back(EnumValue{name, value});
}

void ClassBuilderBase::SetTrace(void (*trace)(const ScriptObject*, const RefVisitor&))
{
    m_Class.m_TraceExtra = trace;
}

void ClassBuilderBase::AttachAttribute(Ref<System::Attribute> attribute, bool toClass)
{
    if (!attribute)
        return;
    // Without a last member the attribute goes to the class even if toClass is false.
    if (toClass || m_LastMember == nullptr)
    {
        // The type is examined before the std::move below, which gives up this reference.
        if (dynamic_cast<System::SerializableAttribute*>(attribute.Get()) != nullptr)
            m_Class.m_Flags |= kClassSerializable;
        m_Class.AddAttribute(std::move(attribute));
        return;
    }
    // The flag is set only on fields; on a method or property the attribute is just attached.
    if (auto* field = dynamic_cast<ScriptField*>(m_LastMember))
        if (dynamic_cast<System::NonSerializedAttribute*>(attribute.Get()) != nullptr)
            field->m_Flags |= kFieldNotSerialized;
    m_LastMember->AddAttribute(std::move(attribute));
}
} // namespace scripting
