// The container commands of script-field lists: nested serializable classes inlined after their
// command, arrays and lists handed to an element transfer and stored back, arrays and lists of nested
// classes, and the serialization callbacks around a class's fields.
#include <exception>
#include <type_traits>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Internal/ScriptFieldTransferInternal.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTreeReader.h"

using scripting::ScriptClass;

namespace
{
template<class Pass>
Pass& NestedFieldTransferOf(ScriptFieldRunContext& context)
{
    return *static_cast<Pass*>(context.transfer);
}

bool IsReadingPass(uint8_t pass)
{
    return pass == kScriptPassRead || pass == kScriptPassReadSwapped || pass == kScriptPassReadByName;
}

// The array behind an array or list field. A null list field gives a new list (not stored until the
// value is stored back); a null array field gives (null, -1).
ArrayFieldValue GetArrayOrList(const ScriptFieldCommandData& data, const ScriptObjectTarget& target)
{
    ArrayFieldValue value;
    if (target.instance == nullptr)
        return value;
    scripting::Ref<scripting::ScriptObject> current = GetFieldObject(data, target);
    if (IsGenericList(data.fieldClass) && !current)
        current = NewScriptObjectLogged(data.fieldClass);
    if (!current)
        return value;
    const scripting::CollectionOps* ops = current->GetClass()->GetCollectionOps();
    if (ops == nullptr || ops->count == nullptr)
        return value;
    value.count = ops->count(current.Get());
    value.array = std::move(current);
    return value;
}

void StoreArrayOrList(const ScriptFieldCommandData& data, const ScriptObjectTarget& target, const ArrayFieldValue& value)
{
    SetFieldObject(data, target, value.array.Get());
}

// The array command: the element transfer works on the field's array, which is stored back after
// reads, and after a remap that resolves.
template<uint8_t Pass>
void ArrayCommand(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
{
    ArrayFieldValue value;
    if (Pass != kScriptPassTypeTree)
        value = GetArrayOrList(data, context.target);
    if ((Pass == kScriptPassWrite || Pass == kScriptPassRemap) && value.count == -1)
        ResizeScriptArray(data, value, 0);
    ArrayFieldValue* outer = context.arrayValue;
    context.arrayValue = &value;
    data.elementTransfer(data, context);
    context.arrayValue = outer;
    if (value.count == -1 || context.target.instance == nullptr)
        return;
    // A field the file does not have stays as it was (a null list field is not given the new list).
    if constexpr (Pass == kScriptPassReadByName)
    {
        if (!NestedFieldTransferOf<TypeTreeReader>(context).GetFieldFound())
            return;
    }
    if (IsReadingPass(Pass))
        StoreArrayOrList(data, context.target, value);
    else if constexpr (Pass == kScriptPassRemap)
    {
        if (NestedFieldTransferOf<PPtrRemapper>(context).GetResolve())
            StoreArrayOrList(data, context.target, value);
    }
}

// The target of one element of an array of nested classes: a struct's storage in the array, or the
// element object, made and stored when the slot is null.
ScriptObjectTarget ElementTarget(const ScriptFieldCommandData& data, ArrayFieldValue& value, int32_t index)
{
    ScriptObjectTarget target;
    target.scriptClass = data.elementClass;
    if (data.elementClass->IsValueType())
    {
        target.isObject = 0;
        target.instance = ArrayElementAddress(value, index);
        target.holder = value.array.Get();
        target.holderIndex = index;
        return target;
    }
    scripting::Value element = GetArrayElement(value, index);
    scripting::ScriptObject* object = element.GetKind() == scripting::ValueKind::Object ? element.GetObject() : nullptr;
    if (object == nullptr)
    {
        scripting::Ref<scripting::ScriptObject> made = NewScriptObjectLogged(data.elementClass);
        SetArrayElement(value, index, scripting::Value(made.Get()));
        element = GetArrayElement(value, index);
        object = element.GetKind() == scripting::ValueKind::Object ? element.GetObject() : nullptr;
    }
    target.isObject = 1;
    target.instance = object;
    return target;
}

void RunOnElements(const SerializationCommand* first, const SerializationCommand* last, const ScriptFieldCommandData& data,
                   ScriptFieldRunContext& context, ArrayFieldValue& value)
{
    int32_t count = value.array ? value.count : 0;
    for (int32_t i = 0; i < count; ++i)
        RunFieldCommands(first, last, context.transfer, context.transferFlags, ElementTarget(data, value, i));
}

// The element transfer of arrays and lists of nested classes: the element commands follow the array
// command and run once per element.
template<uint8_t Pass>
void NestedArrayElements(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
{
    const SerializationCommand* first = context.position;
    const SerializationCommand* last = first + data.elementCommandCount;
    context.position = last;
    ArrayFieldValue& value = *context.arrayValue;

    if constexpr (Pass == kScriptPassWrite)
    {
        NestedFieldTransferOf<SerializedWriter>(context).WritePrimitive(int32_t(value.array ? value.count : 0));
        RunOnElements(first, last, data, context, value);
    }
    else if constexpr (Pass == kScriptPassRead || Pass == kScriptPassReadSwapped)
    {
        using Reader = std::conditional_t<Pass == kScriptPassRead, SerializedReader, SerializedSwapReader>;
        Reader& reader = NestedFieldTransferOf<Reader>(context);
        int32_t count = reader.template ReadPrimitive<int32_t>();
        // A damaged count is refused (and reported) before anything is made from it; the field keeps
        // what it held. Every element counts as one byte at least, also one of a class without fields.
        if (!reader.GetCursor().CheckCount(count, 1))
            return RefuseArray(value);
        if (ResizeScriptArray(data, value, count))
            RunOnElements(first, last, data, context, value);
    }
    else if constexpr (Pass == kScriptPassReadByName)
    {
        TypeTreeReader& reader = NestedFieldTransferOf<TypeTreeReader>(context);
        TypeConverter converter = nullptr;
        int result = reader.BeginField(data.name, data.elementClassName, &converter, true);
        if (result == 0)
            return;
        int32_t count = 0;
        if (result > 0 && reader.BeginArrayField("Array", "Array", count))
        {
            if (!reader.CheckElementCount(count))
            {
                reader.EndArrayField();
                reader.EndField();
                return RefuseArray(value);
            }
            if (ResizeScriptArray(data, value, count))
            {
                for (int32_t i = 0; i < count; ++i)
                {
                    if (reader.BeginField("data", "Generic Managed", &converter, true) == 0)
                        break;
                    RunFieldCommands(first, last, context.transfer, context.transferFlags, ElementTarget(data, value, i));
                    reader.EndField();
                }
            }
            reader.EndArrayField();
        }
        else if (result < 0 && converter != nullptr && value.array)
            converter(value.array.Get(), reader);
        reader.EndField();
    }
    else if constexpr (Pass == kScriptPassTypeTree)
    {
        TypeTreeBuilder& builder = NestedFieldTransferOf<TypeTreeBuilder>(context);
        builder.BeginField(data.name, data.elementClassName, nullptr, data.metaFlags);
        builder.BeginArrayField("Array", "Array", nullptr, 0);
        builder.BeginField("data", "Generic Managed", nullptr, 0);
        ScriptObjectTarget empty;
        empty.isObject = data.elementClass->IsValueType() ? 0 : 1;
        empty.scriptClass = data.elementClass;
        RunFieldCommands(first, last, context.transfer, context.transferFlags, empty);
        builder.EndField();
        builder.EndArrayField();
        builder.EndField();
    }
    else if constexpr (Pass == kScriptPassRemap)
    {
        PPtrRemapper& remapper = NestedFieldTransferOf<PPtrRemapper>(context);
        if (data.metaFlags != 0)
            remapper.PushMetaFlags(data.metaFlags);
        RunOnElements(first, last, data, context, value);
        if (data.metaFlags != 0)
            remapper.PopMetaFlags();
    }
}

// The object a class-typed field holds; a null field receives a new object (stored when asked).
ScriptObjectTarget CreateScriptObjectForField(const ScriptFieldCommandData& data, const ScriptObjectTarget& target, bool store)
{
    ScriptObjectTarget nested;
    nested.isObject = 1;
    nested.scriptClass = data.fieldClass;
    if (target.instance == nullptr)
        return nested;
    scripting::ScriptObject* object = GetFieldObject(data, target);
    if (object == nullptr)
    {
        scripting::Ref<scripting::ScriptObject> made = NewScriptObjectLogged(data.fieldClass);
        if (store)
            SetFieldObject(data, target, made.Get());
        object = GetFieldObject(data, target);
    }
    nested.instance = object;
    return nested;
}

ScriptObjectTarget NestedObjectTarget(const ScriptFieldCommandData& data, const ScriptObjectTarget& target)
{
    if (data.fieldClass->IsValueType())
    {
        ScriptObjectTarget nested;
        nested.isObject = 0;
        nested.instance = ScriptFieldAddress(data, target);
        nested.scriptClass = data.fieldClass;
        if (target.isObject != 0)
            nested.holder = static_cast<scripting::ScriptObject*>(target.instance);
        else
        {
            nested.holder = target.holder;
            nested.holderIndex = target.holderIndex;
            nested.holderOffset = target.holderOffset;
        }
        nested.holderOffset += data.offset;
        return nested;
    }
    return CreateScriptObjectForField(data, target, true);
}

template<uint8_t Pass>
void NestedCommand(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
{
    const SerializationCommand* first = context.position;
    const SerializationCommand* last = first + data.nestedCommandCount;
    context.position = last;
    ScriptObjectTarget nested = NestedObjectTarget(data, context.target);

    if constexpr (Pass == kScriptPassTypeTree)
    {
        TypeTreeBuilder& builder = NestedFieldTransferOf<TypeTreeBuilder>(context);
        builder.BeginField(data.name, data.className, nested.isObject == 0 ? nested.instance : nullptr, data.metaFlags);
        RunFieldCommands(first, last, context.transfer, context.transferFlags, nested);
        builder.EndField();
    }
    else if constexpr (Pass == kScriptPassReadByName)
    {
        TypeTreeReader& reader = NestedFieldTransferOf<TypeTreeReader>(context);
        TypeConverter converter = nullptr;
        int result = reader.BeginField(data.name, data.className, &converter, true);
        if (result == 0)
            return;
        if (result > 0)
            RunFieldCommands(first, last, context.transfer, context.transferFlags, nested);
        else if (converter != nullptr && nested.instance != nullptr)
            converter(nested.instance, reader);
        reader.EndField();
    }
    else if constexpr (Pass == kScriptPassRemap)
    {
        PPtrRemapper& remapper = NestedFieldTransferOf<PPtrRemapper>(context);
        if (data.metaFlags != 0)
            remapper.PushMetaFlags(data.metaFlags);
        RunFieldCommands(first, last, context.transfer, context.transferFlags, nested);
        if (data.metaFlags != 0)
            remapper.PopMetaFlags();
    }
    else
        RunFieldCommands(first, last, context.transfer, context.transferFlags, nested);
}

void InvokeSerializationCallback(const scripting::ScriptMethod* method, const ScriptObjectTarget& target)
{
    if (target.isObject != 0)
    {
        ScriptingInvocationNoArgs invocation(method);
        invocation.target = static_cast<scripting::ScriptObject*>(target.instance);
        invocation.Invoke();
        return;
    }
    try
    {
        method->InvokeOnStruct(target.instance, nullptr, 0);
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), 0);
    }
}

// OnBeforeSerialize before writing and remapping; OnAfterDeserialize after every read, and after a
// remap only when it resolves; neither while a type tree is built.
template<uint8_t Pass>
void CallbackCommand(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
{
    if (context.target.instance == nullptr || data.method == nullptr)
        return;
    bool call = false;
    if constexpr (Pass == kScriptPassWrite)
        call = data.beforeFlag != 0;
    else if constexpr (Pass == kScriptPassRemap)
        call = data.beforeFlag != 0 || (data.afterFlag != 0 && NestedFieldTransferOf<PPtrRemapper>(context).GetResolve());
    else if constexpr (Pass != kScriptPassTypeTree)
        call = data.afterFlag != 0;
    if (call)
        InvokeSerializationCallback(data.method, context.target);
}

template<template<uint8_t> class Command>
ScriptFieldTransferFunction ForPass(uint8_t pass)
{
    switch (pass)
    {
        case kScriptPassRead: return &Command<kScriptPassRead>::Run;
        case kScriptPassReadSwapped: return &Command<kScriptPassReadSwapped>::Run;
        case kScriptPassWrite: return &Command<kScriptPassWrite>::Run;
        case kScriptPassReadByName: return &Command<kScriptPassReadByName>::Run;
        case kScriptPassTypeTree: return &Command<kScriptPassTypeTree>::Run;
        case kScriptPassRemap: return &Command<kScriptPassRemap>::Run;
        default: return nullptr;
    }
}

template<uint8_t Pass>
struct ArrayCommandOf
{
    static void Run(const ScriptFieldCommandData& data, ScriptFieldRunContext& context) { ArrayCommand<Pass>(data, context); }
};
template<uint8_t Pass>
struct NestedArrayOf
{
    static void Run(const ScriptFieldCommandData& data, ScriptFieldRunContext& context) { NestedArrayElements<Pass>(data, context); }
};
template<uint8_t Pass>
struct NestedCommandOf
{
    static void Run(const ScriptFieldCommandData& data, ScriptFieldRunContext& context) { NestedCommand<Pass>(data, context); }
};
template<uint8_t Pass>
struct CallbackCommandOf
{
    static void Run(const ScriptFieldCommandData& data, ScriptFieldRunContext& context) { CallbackCommand<Pass>(data, context); }
};

void AppendList(SerializationCommandList& list, const SerializationCommandList& nested)
{
    for (const SerializationCommand& command : nested.commands)
        list.commands.push_back(command);
}
} // namespace

bool AddNestedFieldCommand(const ScriptFieldInfo& info, const ScriptFieldCommandData& data, SerializationCommandList& list)
{
    SerializationCommandList nested;
    nested.depthError = list.depthError;
    BuildFieldCommands(info.fieldClass, *info.common, info.depth + 1, info.key, nested, false);
    list.depthError |= nested.depthError;
    if (info.key.referencesOnly != 0 && nested.commands.empty())
        return false;
    ScriptFieldCommandData nestedData = data;
    nestedData.nestedCommandCount = int32_t(nested.commands.size());
    AppendCommand(list, ForPass<NestedCommandOf>(info.key.pass), nestedData);
    AppendList(list, nested);
    return true;
}

void AddArrayFieldCommand(const ScriptFieldInfo& info, SerializationCommandList& list)
{
    const ScriptClass* elementClass = nullptr;
    if (info.fieldClass->IsArray())
        elementClass = info.fieldClass->GetElementClass();
    else if (!info.fieldClass->GetGenericArguments().empty())
        elementClass = info.fieldClass->GetGenericArguments()[0];
    if (elementClass == nullptr)
        return;

    ScriptFieldCommandData data = MakeFieldCommandData(info);
    data.elementClass = elementClass;
    data.elementKindCode = elementClass->GetElementKind();
    data.elementClassName = elementClass->GetName().c_str();
    bool holdsReferences = false;
    bool refused = false;
    ScriptFieldKind kind = ClassifyScriptFieldKind(elementClass, data.elementKindCode, *info.common, info.field, data.metaFlags,
                                                   holdsReferences, refused);
    if (kind != kScriptFieldNone)
    {
        if (ScriptFieldTransferFunction element = SelectElementTransfer(info.key.pass, kind))
        {
            data.elementTransfer = element;
            if (info.key.referencesOnly == 0 || holdsReferences)
                AppendCommand(list, ForPass<ArrayCommandOf>(info.key.pass), data);
            return;
        }
    }
    if (refused)
        return;
    if ((data.elementKindCode != scripting::kElementValueType && data.elementKindCode != scripting::kElementClass) ||
        !IsSerializableNestedClass(elementClass))
        return;

    SerializationCommandList elements;
    elements.depthError = list.depthError;
    BuildFieldCommands(elementClass, *info.common, info.depth + 1, info.key, elements, false);
    list.depthError |= elements.depthError;
    if (info.key.referencesOnly != 0 && elements.commands.empty())
        return;
    data.elementTransfer = ForPass<NestedArrayOf>(info.key.pass);
    data.elementCommandCount = int32_t(elements.commands.size());
    AppendCommand(list, ForPass<ArrayCommandOf>(info.key.pass), data);
    AppendList(list, elements);
}

void AddSerializationCallbackCommand(const scripting::ScriptMethod* method, const ScriptClass* interfaceClass, const ScriptClass* scriptClass,
                                     SerializationCommandList& list, uint8_t pass, uint8_t afterFlag, uint8_t beforeFlag)
{
    if (method == nullptr || interfaceClass == nullptr || scriptClass == nullptr || !scriptClass->IsSubclassOf(interfaceClass, true))
        return;
    ScriptFieldCommandData data;
    data.method = method->GetVirtualFor(scriptClass);
    data.afterFlag = afterFlag;
    data.beforeFlag = beforeFlag;
    AppendCommand(list, ForPass<CallbackCommandOf>(pass), data);
}
