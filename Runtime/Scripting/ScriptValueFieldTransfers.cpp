// The transfer of single script fields of the built-in kinds: primitives, strings, the engine's math,
// colour and mask value types, enums, references to engine objects, and the classes serialized by
// value through their native records (curves, gradients, GUI offsets and styles).
#include <string>
#include <type_traits>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/Internal/ScriptFieldCodecs.h"
#include "Runtime/Scripting/Internal/ScriptFieldTransferInternal.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace scriptfields;

namespace
{
template<class Pass>
Pass& ValueFieldTransferOf(ScriptFieldRunContext& context)
{
    return *static_cast<Pass*>(context.transfer);
}

// Value kinds: the field's memory has the stored layout of the kind. Without an instance (an object
// that could not be made) a scratch value takes the stream's bytes so that the stream stays in step.
template<class Codec>
struct ValueField
{
    using Staged = typename Codec::Staged;

    static void* Memory(const ScriptFieldCommandData& data, ScriptFieldRunContext& context, Staged& scratch)
    {
        void* address = ScriptFieldAddress(data, context.target);
        return address != nullptr ? address : &scratch;
    }
    static void Write(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Staged scratch{};
        SerializedWriter& writer = ValueFieldTransferOf<SerializedWriter>(context);
        Codec::Write(writer, Memory(data, context, scratch));
        if (Codec::kAlignAfter)
            writer.Align();
    }
    template<class Reader>
    static void Read(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Staged scratch{};
        Reader& reader = ValueFieldTransferOf<Reader>(context);
        Codec::Read(reader, Memory(data, context, scratch));
        if (Codec::kAlignAfter)
            reader.Align();
    }
    static void ReadByName(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Staged scratch{};
        void* memory = Memory(data, context, scratch);
        ReadValueByName<Codec>(ValueFieldTransferOf<TypeTreeReader>(context), data.name, Codec::kType, memory, memory);
    }
    static void TypeTree(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        TypeTreeBuilder& builder = ValueFieldTransferOf<TypeTreeBuilder>(context);
        const void* address = ScriptFieldAddress(data, context.target);
        BuildValueNode<Codec>(builder, data.name, Codec::kType, address, data.metaFlags, address);
        if (Codec::kAlignAfter)
            builder.Align();
    }
    static void Remap(const ScriptFieldCommandData&, ScriptFieldRunContext&) {}
};

// Strings: the field holds the text itself; reads replace it, reading by name only when found.
struct StringField
{
    static void Write(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        const auto* text = static_cast<const std::string*>(ScriptFieldAddress(data, context.target));
        StringCodec::Write(ValueFieldTransferOf<SerializedWriter>(context), text != nullptr ? *text : std::string());
    }
    template<class Reader>
    static void Read(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        std::string text;
        StringCodec::Read(ValueFieldTransferOf<Reader>(context), text);
        if (auto* field = static_cast<std::string*>(ScriptFieldAddress(data, context.target)))
            *field = std::move(text);
    }
    // A text stored as another type with no converter for the pair keeps the field: the reader would
    // report it found and hand back the empty text, which would replace the stored string.
    static void ReadByName(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        TypeTreeReader& reader = ValueFieldTransferOf<TypeTreeReader>(context);
        TypeConverter converter = nullptr;
        const int stored = reader.BeginField(data.name, StringCodec::kType, &converter, false);
        if (stored == 0)
            return;
        reader.EndField();
        if (stored < 0 && converter == nullptr)
            return;
        std::string text;
        if (!ReadValueByName<StringCodec>(reader, data.name, StringCodec::kType, text, &text))
            return;
        if (auto* field = static_cast<std::string*>(ScriptFieldAddress(data, context.target)))
            *field = std::move(text);
    }
    static void TypeTree(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        BuildValueNode<StringCodec>(ValueFieldTransferOf<TypeTreeBuilder>(context), data.name, StringCodec::kType, nullptr, data.metaFlags, nullptr);
    }
    static void Remap(const ScriptFieldCommandData&, ScriptFieldRunContext&) {}
};

std::string ReferenceTypeName(const char* className)
{
    return std::string("PPtr<$") + className + ">";
}

// References to engine objects: stored as the instance ID of the wrapper's object.
struct ReferenceField
{
    static void Store(const ScriptFieldCommandData& data, ScriptFieldRunContext& context, int32_t instanceID)
    {
        bool awaitingInstance = false;
        scripting::ScriptObject* object = ScriptingObjectForInstanceID(instanceID, data.fieldClass, context.transferFlags, &awaitingInstance);
        SetFieldObject(data, context.target, object);
        if (awaitingInstance)
            DeferFieldReference(data, context.target, instanceID, context.transferFlags);
    }
    static void Write(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        ReferenceCodec::Write(ValueFieldTransferOf<SerializedWriter>(context), GetWrapperInstanceID(GetFieldObject(data, context.target)));
    }
    template<class Reader>
    static void Read(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        int32_t instanceID = 0;
        ReferenceCodec::Read(ValueFieldTransferOf<Reader>(context), instanceID);
        Store(data, context, instanceID);
    }
    static void ReadByName(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        int32_t instanceID = 0;
        if (ReadValueByName<ReferenceCodec>(ValueFieldTransferOf<TypeTreeReader>(context), data.name, "PPtr<$>", instanceID, &instanceID) &&
            ValueFieldTransferOf<TypeTreeReader>(context).GetFieldFound())
            Store(data, context, instanceID);
    }
    static void TypeTree(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        BuildValueNode<ReferenceCodec>(ValueFieldTransferOf<TypeTreeBuilder>(context), data.name, ReferenceTypeName(data.className).c_str(), nullptr,
                                       data.metaFlags, nullptr);
    }
    // The field is looked up again in every case, so a reference to an object that is gone becomes null.
    static void Remap(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        PPtrRemapper& remapper = ValueFieldTransferOf<PPtrRemapper>(context);
        int32_t instanceID = GetWrapperInstanceID(GetFieldObject(data, context.target));
        if (data.metaFlags != 0)
            remapper.PushMetaFlags(data.metaFlags);
        ReferenceCodec::Remap(remapper, instanceID);
        if (data.metaFlags != 0)
            remapper.PopMetaFlags();
        Store(data, context, instanceID);
    }
};

// Classes serialized by value: the wrapper owns a native record (its handle) that is copied to and
// from a native value, which the codec transfers. A style is told when it has been read or remapped.
template<class Native, class Codec = NativeCodec<Native>>
struct NativeClassField
{
    static constexpr bool kIsStyle = std::is_same_v<Native, GUIStyle>;

    static Native* NativeOf(scripting::ScriptObject* object)
    {
        auto* wrapper = dynamic_cast<ScriptingHandleObject*>(object);
        return wrapper != nullptr ? static_cast<Native*>(wrapper->handlePtr) : nullptr;
    }
    // A null field gives the value of a new wrapper, which is not stored.
    static void CopyOut(const ScriptFieldCommandData& data, ScriptFieldRunContext& context, Native& value)
    {
        scripting::Ref<scripting::ScriptObject> object = GetFieldObject(data, context.target);
        if (!object)
            object = NewScriptObjectLogged(data.fieldClass);
        if (Native* native = NativeOf(object.Get()))
            value = *native;
    }
    // A null field receives a new wrapper; an existing wrapper keeps its identity.
    static void CopyIn(const ScriptFieldCommandData& data, ScriptFieldRunContext& context, const Native& value)
    {
        scripting::Ref<scripting::ScriptObject> object = GetFieldObject(data, context.target);
        if (!object)
        {
            object = NewScriptObjectLogged(data.fieldClass);
            SetFieldObject(data, context.target, object.Get());
        }
        if (Native* native = NativeOf(object.Get()))
            *native = value;
        if constexpr (kIsStyle)
            InvokeGUIStyleAfterDeserialize(object.Get());
    }
    static void Write(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Native value;
        CopyOut(data, context, value);
        Codec::Write(ValueFieldTransferOf<SerializedWriter>(context), value);
    }
    template<class Reader>
    static void Read(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Native value;
        Codec::Read(ValueFieldTransferOf<Reader>(context), value);
        CopyIn(data, context, value);
    }
    static void ReadByName(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Native value;
        if (ReadValueByName<Codec>(ValueFieldTransferOf<TypeTreeReader>(context), data.name, Codec::kType, value, &value))
            CopyIn(data, context, value);
    }
    static void TypeTree(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Native value;
        BuildValueNode<Codec>(ValueFieldTransferOf<TypeTreeBuilder>(context), data.name, Codec::kType, value, data.metaFlags, nullptr);
    }
    // Only a style holds references: its backgrounds and font, under the field's meta flags. The
    // style is copied back whether or not the remapper resolves.
    static void Remap(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        if constexpr (kIsStyle)
        {
            PPtrRemapper& remapper = ValueFieldTransferOf<PPtrRemapper>(context);
            Native value;
            CopyOut(data, context, value);
            if (data.metaFlags != 0)
                remapper.PushMetaFlags(data.metaFlags);
            Codec::Remap(remapper, value);
            if (data.metaFlags != 0)
                remapper.PopMetaFlags();
            CopyIn(data, context, value);
        }
    }
};
} // namespace

void InvokeGUIStyleAfterDeserialize(scripting::ScriptObject* style)
{
    ScriptingManager* manager = GetScriptingManager();
    if (style == nullptr || manager == nullptr)
        return;
    const scripting::ScriptClass* styleClass = manager->GetCommonClasses().guiStyle;
    const scripting::ScriptMethod* method = styleClass != nullptr ? FindMethodByName(styleClass, "InternalOnAfterDeserialize") : nullptr;
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.target = style;
    invocation.Invoke();
}

ScriptFieldTransferFunction SelectValueTransfer(uint8_t pass, ScriptFieldKind kind)
{
    switch (kind)
    {
        case kScriptFieldBool: return PassFunctionsOf<ValueField<PrimitiveCodec<bool, uint8_t>>>().ForPass(pass);
        case kScriptFieldChar: return PassFunctionsOf<ValueField<PrimitiveCodec<char16_t, uint16_t>>>().ForPass(pass);
        case kScriptFieldSInt8: return PassFunctionsOf<ValueField<PrimitiveCodec<int8_t>>>().ForPass(pass);
        case kScriptFieldUInt8:
        case kScriptFieldEnumUInt8: return PassFunctionsOf<ValueField<PrimitiveCodec<uint8_t>>>().ForPass(pass);
        case kScriptFieldSInt16: return PassFunctionsOf<ValueField<PrimitiveCodec<int16_t>>>().ForPass(pass);
        case kScriptFieldUInt16: return PassFunctionsOf<ValueField<PrimitiveCodec<uint16_t>>>().ForPass(pass);
        case kScriptFieldSInt32:
        case kScriptFieldEnumSInt32: return PassFunctionsOf<ValueField<PrimitiveCodec<int32_t>>>().ForPass(pass);
        case kScriptFieldUInt32: return PassFunctionsOf<ValueField<PrimitiveCodec<uint32_t>>>().ForPass(pass);
        case kScriptFieldSInt64: return PassFunctionsOf<ValueField<PrimitiveCodec<int64_t>>>().ForPass(pass);
        case kScriptFieldUInt64: return PassFunctionsOf<ValueField<PrimitiveCodec<uint64_t>>>().ForPass(pass);
        case kScriptFieldFloat: return PassFunctionsOf<ValueField<PrimitiveCodec<float>>>().ForPass(pass);
        case kScriptFieldDouble: return PassFunctionsOf<ValueField<PrimitiveCodec<double>>>().ForPass(pass);
        case kScriptFieldString: return PassFunctionsOf<StringField>().ForPass(pass);
        case kScriptFieldVector3: return PassFunctionsOf<ValueField<Vector3Codec>>().ForPass(pass);
        case kScriptFieldVector2: return PassFunctionsOf<ValueField<Vector2Codec>>().ForPass(pass);
        case kScriptFieldVector4: return PassFunctionsOf<ValueField<Vector4Codec>>().ForPass(pass);
        case kScriptFieldRect: return PassFunctionsOf<ValueField<RectCodec>>().ForPass(pass);
        case kScriptFieldQuaternion: return PassFunctionsOf<ValueField<QuaternionCodec>>().ForPass(pass);
        case kScriptFieldMatrix4x4: return PassFunctionsOf<ValueField<Matrix4x4Codec>>().ForPass(pass);
        case kScriptFieldBounds: return PassFunctionsOf<ValueField<BoundsCodec>>().ForPass(pass);
        case kScriptFieldColor: return PassFunctionsOf<ValueField<ColorCodec>>().ForPass(pass);
        case kScriptFieldColor32: return PassFunctionsOf<ValueField<Color32Codec>>().ForPass(pass);
        case kScriptFieldLayerMask: return PassFunctionsOf<ValueField<LayerMaskCodec>>().ForPass(pass);
        case kScriptFieldAnimationCurve: return PassFunctionsOf<NativeClassField<AnimationCurve>>().ForPass(pass);
        case kScriptFieldGradient: return PassFunctionsOf<NativeClassField<GradientNEW>>().ForPass(pass);
        case kScriptFieldRectOffset: return PassFunctionsOf<NativeClassField<RectOffset, RectOffsetCodec>>().ForPass(pass);
        case kScriptFieldGUIStyle: return PassFunctionsOf<NativeClassField<GUIStyle, GUIStyleCodec>>().ForPass(pass);
        case kScriptFieldObjectReference: return PassFunctionsOf<ReferenceField>().ForPass(pass);
        default: return nullptr;
    }
}
