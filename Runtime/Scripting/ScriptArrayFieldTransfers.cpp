// The element transfers of array and list fields of the built-in kinds. Each stages the elements in a
// native vector: writing copies the script elements in and writes the vector as an array member of a
// native class would be written (an int32 count, the elements); reading reads the vector and copies
// it out into the script array, which is replaced by a new array when the length differs.
#include <cstring>
#include <string>
#include <type_traits>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/Internal/ScriptFieldCodecs.h"
#include "Runtime/Scripting/Internal/ScriptFieldTransferInternal.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/dynamic_array.h"

using namespace scriptfields;

namespace
{
// Lives for one element transfer; storage from the temporary label, sized once to the exact count.
template<class Staged>
class StagingVector : public dynamic_array<Staged>
{
public:
    // The base is given its memory label here, before SetCount makes the first allocation.
    StagingVector() : dynamic_array<Staged>(kMemTempAlloc) {}
    // The count must not be negative, as the cast would turn -1 into an enormous size. Callers
    // clamp it with CountOf or check it first.
    void SetCount(int32_t count)
    {
        this->reserve(size_t(count));
        this->resize(size_t(count));
    }
};

template<class Pass>
Pass& ArrayFieldTransferOf(ScriptFieldRunContext& context)
{
    // Unchecked cast: Pass has to be the type context.transfer really points to, so the function
    // picked for a pass must be run with that pass's transfer object.
    return *static_cast<Pass*>(context.transfer);
}

int32_t CountOf(const ArrayFieldValue& value)
{
    // A null array and a negative count both come out as 0, so a null array is written just like
    // an empty one.
    return value.array && value.count > 0 ? value.count : 0;
}

// Value kinds: the script element and the staged element have the same bytes. Only a list of bool
// gives no element address; its elements go through boxed values.
template<class Codec>
struct ValueElements
{
    using Staged = typename Codec::Staged;
    // Compares the codec and not the staged type, because plain uint8_t elements must not take the
    // boxed bool path. Being a constant, it also keeps that path from being compiled for the other
    // kinds.
    static constexpr bool kIsBool = std::is_same_v<Codec, PrimitiveCodec<bool, uint8_t>>;

    // Copies element by element, asking for each address in turn. Where a bool list gives none,
    // the boxed value is read and staged as 1 or 0.
    static void ToStaging(ArrayFieldValue& value, StagingVector<Staged>& staging, uint32_t)
    {
        int32_t count = CountOf(value);
        staging.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
        {
            if (const void* element = ArrayElementAddress(value, i))
                std::memcpy(&staging[size_t(i)], element, sizeof(Staged));
            else if constexpr (kIsBool)
                staging[size_t(i)] = GetArrayElement(value, i).GetBoolean() ? 1 : 0;
        }
    }
    static void FromStaging(const ScriptFieldCommandData& data, ArrayFieldValue& value, StagingVector<Staged>& staging, uint32_t)
    {
        int32_t count = int32_t(staging.size());
        // Resizing comes before any address is taken, since it may put a new array in place of the
        // old one. If it fails, nothing is copied.
        if (!ResizeScriptArray(data, value, count))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            // Works on a local copy, which the bool case may change before it is stored.
            Staged element = staging[size_t(i)];
            // Stored bytes other than 0 and 1 are brought to 1, so a stored 7 becomes 1. A C++
            // bool holding any other byte has undefined behaviour, and the memcpy below would
            // plant exactly that byte.
            if constexpr (kIsBool)
                element = element != 0 ? 1 : 0;
            if (void* address = ArrayElementAddress(value, i))
                std::memcpy(address, &element, sizeof(Staged));
            else if constexpr (kIsBool)
                SetArrayElement(value, i, scripting::Value(element != 0));
        }
    }
};

struct StringElements
{
    // Assigning through c_str() ends the staged text at its first zero character: five characters
    // with a zero in the middle are staged as two. The cast relies on string elements being
    // std::string objects in place.
    static void ToStaging(ArrayFieldValue& value, StagingVector<std::string>& staging, uint32_t)
    {
        int32_t count = CountOf(value);
        staging.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
            if (const auto* text = static_cast<const std::string*>(ArrayElementAddress(value, i)))
                staging[size_t(i)] = text->c_str();
    }
    // Copies the whole string back by its length, unlike the staging direction.
    static void FromStaging(const ScriptFieldCommandData& data, ArrayFieldValue& value, StagingVector<std::string>& staging, uint32_t)
    {
        int32_t count = int32_t(staging.size());
        if (!ResizeScriptArray(data, value, count))
            return;
        for (int32_t i = 0; i < count; ++i)
            if (auto* text = static_cast<std::string*>(ArrayElementAddress(value, i)))
                *text = staging[size_t(i)];
    }
};

// Gives null for an element that is not an object. The result is a bare pointer, so a caller that
// needs to hold the object wraps it in a Ref.
scripting::ScriptObject* ElementObject(ArrayFieldValue& value, int32_t index)
{
    scripting::Value element = GetArrayElement(value, index);
    return element.GetKind() == scripting::ValueKind::Object ? element.GetObject() : nullptr;
}

// References are staged as instance IDs and looked up again when copied out.
struct ReferenceElements
{
    static void ToStaging(ArrayFieldValue& value, StagingVector<int32_t>& staging, uint32_t)
    {
        int32_t count = CountOf(value);
        // One ID is staged per slot, empty slots included, so positions match when the IDs are
        // copied back.
        staging.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
            staging[size_t(i)] = GetWrapperInstanceID(ElementObject(value, i));
    }
    static void FromStaging(const ScriptFieldCommandData& data, ArrayFieldValue& value, StagingVector<int32_t>& staging,
                            uint32_t transferFlags)
    {
        int32_t count = int32_t(staging.size());
        if (!ResizeScriptArray(data, value, count))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            // Declared inside the loop so that one pending element does not mark the next as
            // pending too.
            bool awaitingInstance = false;
            const int32_t instanceID = staging[size_t(i)];
            scripting::ScriptObject* object = ScriptingObjectForInstanceID(instanceID, data.elementClass, transferFlags, &awaitingInstance);
            // The slot is set even when the lookup gives null, which clears whatever object it
            // held before. If the object is still awaited, the deferral below records the ID and
            // index so that the slot can be filled later.
            SetArrayElement(value, i, scripting::Value(object));
            if (awaitingInstance)
                DeferElementReference(data, value, i, instanceID, transferFlags);
        }
    }
};

// Classes serialized by value: each element's native record is staged by value.
template<class Native>
struct NativeElements
{
    // The dynamic_cast turns null and objects of another kind into null, but the cast of handlePtr
    // is unchecked: that it points to a Native rests on the pairing of field kind and type in
    // SelectElementTransfer.
    static Native* NativeOf(scripting::ScriptObject* object)
    {
        auto* wrapper = dynamic_cast<ScriptingHandleObject*>(object);
        return wrapper != nullptr ? static_cast<Native*>(wrapper->handlePtr) : nullptr;
    }
    // A null element stages the default record; no wrapper is made for it.
    static void ToStaging(ArrayFieldValue& value, StagingVector<Native>& staging, uint32_t)
    {
        // The records are copied, so changes made to the staging vector, as Remap does, reach the
        // script objects only through FromStaging.
        int32_t count = CountOf(value);
        staging.SetCount(count);
        for (int32_t i = 0; i < count; ++i)
            if (Native* native = NativeOf(ElementObject(value, i)))
                staging[size_t(i)] = *native;
    }
    // A null slot (every slot of a new array) first receives a new wrapper.
    static void FromStaging(const ScriptFieldCommandData& data, ArrayFieldValue& value, StagingVector<Native>& staging, uint32_t)
    {
        int32_t count = int32_t(staging.size());
        if (!ResizeScriptArray(data, value, count))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            // Existing wrappers are reused and their records overwritten, so script code holding
            // one sees the new values. If slots 0 and 1 share a wrapper, both records are written
            // to it in turn and it ends up with record 1.
            scripting::Ref<scripting::ScriptObject> object = ElementObject(value, i);
            if (!object)
            {
                // The Ref holds the new wrapper until the array slot does. If none could be made,
                // the slot is set to null, NativeOf gives null and the staged record is dropped.
                object = NewScriptObjectLogged(data.elementClass);
                SetArrayElement(value, i, scripting::Value(object.Get()));
            }
            // The wrapper can lack a native record, in which case the staged one has nowhere to go
            // and is skipped.
            if (Native* native = NativeOf(object.Get()))
                *native = staging[size_t(i)];
        }
    }
};

// Reads values out of resource-image bytes whose range has been checked, as a stream reader would.
template<bool Swap>
struct ImageBytesReader
{
    // No end position is kept, so nothing here notices a read past the range. A codec must consume
    // exactly the element size that ReadFromResourceImage used to compute that range.
    const uint8_t* current;

    template<class T>
    T ReadPrimitive()
    {
        // Copied with memcpy because an image offset need not be aligned for T.
        T value;
        std::memcpy(&value, current, sizeof(T));
        current += sizeof(T);
        // With Swap set, the bytes 00 00 00 05 load as 0x05000000 on a little-endian machine and
        // are turned into 5.
        return Swap ? SwapBytes(value) : value;
    }
    // Returns the reader itself, so a codec that calls reader.GetCursor().Read works on an image
    // as it does on a stream.
    ImageBytesReader& GetCursor() { return *this; }
    // Raw bytes are copied as they stand, without swapping even when Swap is set.
    void Read(void* destination, size_t size)
    {
        std::memcpy(destination, current, size);
        current += size;
    }
};

// The fewest bytes one element can take in the stream, used to reject impossible counts before
// memory is set aside: 1000 strings need at least 4000 bytes, so with 100 bytes left the count is
// refused. ReadFromResourceImage also uses it as the element size, so for the kinds read there it
// has to be exact and not just a lower bound.
template<class Codec>
size_t MinimumStoredSize()
{
    if constexpr (std::is_same_v<Codec, StringCodec>)
        return 4;
    else if constexpr (std::is_same_v<Codec, ReferenceCodec>)
        return 12;
    else if constexpr (Codec::kByReference)
        return 1;
    else
        return sizeof(typename Codec::Staged);
}

// References have two spellings. The type tree carries the class name, so elementClassName "Door"
// gives "PPtr<$Door>", while the lookup when reading by name uses "PPtr<$>" without it. Other
// kinds use one fixed name for both.
template<class Codec>
std::string ElementTypeName(const ScriptFieldCommandData& data, bool forLookup)
{
    if constexpr (std::is_same_v<Codec, ReferenceCodec>)
        return forLookup ? std::string("PPtr<$>") : std::string("PPtr<$") + data.elementClassName + ">";
    else
        return Codec::kType;
}

// Every style element is told once its record was read or remapped.
template<class Codec>
void AfterElementsDeserialized(ArrayFieldValue& value)
{
    if constexpr (std::is_same_v<Codec, GUIStyleCodec>)
    {
        // Works on the script objects in the array and not on the staged records, so it must run
        // after FromStaging.
        for (int32_t i = 0; i < CountOf(value); ++i)
            InvokeGUIStyleAfterDeserialize(ElementObject(value, i));
    }
}

template<class Codec, class Elements>
struct ArrayField
{
    using Staged = typename Codec::Staged;
    // Arrays staged as bytes align inside the "vector" node as well.
    static constexpr bool kStagedAsBytes = std::is_same_v<Staged, uint8_t>;

    // The layout written here is the one Read expects and TypeTree describes: count, elements,
    // then alignment if the codec asks for it. A change to one has to be made in all three.
    static void Write(const ScriptFieldCommandData&, ScriptFieldRunContext& context)
    {
        SerializedWriter& writer = ArrayFieldTransferOf<SerializedWriter>(context);
        StagingVector<Staged> staging;
        Elements::ToStaging(*context.arrayValue, staging, context.transferFlags);
        // The count comes from the staging vector, so it agrees with the number of elements that
        // follow.
        writer.WritePrimitive(int32_t(staging.size()));
        for (Staged& element : staging)
            Codec::Write(writer, CodecArgument<Codec>(element));
        if (Codec::kAlignAfter)
            writer.Align();
    }
    template<class Reader>
    static void Read(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        Reader& reader = ArrayFieldTransferOf<Reader>(context);
        StagingVector<Staged> staging;
        // In this mode the stream may hold a count and an offset in place of the elements, so the
        // choice has to be made before the count is read.
        if (reader.GetCursor().InResourceImageMode())
        {
            // Decided at compile time, so the image path is instantiated only for codecs that are
            // not by-reference.
            if constexpr (!Codec::kByReference)
                return ReadFromResourceImage(data, context, reader, staging);
            // Only values of fixed size can stand in an image; anything else is stored inline.
            reader.GetCursor().LeaveResourceImageMode();
        }
        int32_t count = reader.template ReadPrimitive<int32_t>();
        // A count the data left could not hold is refused (and reported) before anything is sized;
        // the field keeps what it held.
        if (!reader.GetCursor().CheckCount(count, MinimumStoredSize<Codec>()))
            return RefuseArray(*context.arrayValue);
        staging.SetCount(count);
        // The bulk read needs stored bytes identical to the staged ones, so it is limited to block
        // codecs and to the reader that does not swap. A swapping reader goes element by element,
        // where each value can be turned round.
        if constexpr (Codec::kBlock && std::is_same_v<Reader, SerializedReader>)
            reader.GetCursor().Read(staging.data(), staging.size() * sizeof(Staged));
        else
        {
            for (Staged& element : staging)
            {
                // CodecArgument may give a reference or a temporary; auto&& binds to both, and the
                // named variable can then be passed as an lvalue.
                auto&& argument = CodecArgument<Codec>(element);
                Codec::Read(reader, argument);
            }
        }
        // Aligned before the copy out, so the stream stands at the next field even if the script
        // array cannot be resized.
        if (Codec::kAlignAfter)
            reader.Align();
        Elements::FromStaging(data, *context.arrayValue, staging, context.transferFlags);
        AfterElementsDeserialized<Codec>(*context.arrayValue);
    }
    // Reads through the stored type tree, finding the array by node names and not by position. The
    // field keeps its contents when it is absent or its count is refused.
    static void ReadByName(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        TypeTreeReader& reader = ArrayFieldTransferOf<TypeTreeReader>(context);
        TypeConverter converter = nullptr;
        // With no such field nothing was opened, so there is no EndField to call.
        if (reader.BeginField(data.name, "vector", &converter, true) == 0)
            return;
        // Stays empty unless the "Array" node is found.
        StagingVector<Staged> staging;
        int32_t count = 0;
        if (reader.BeginArrayField("Array", "Array", count))
        {
            // Both open levels are closed in reverse order before leaving, so the reader is back
            // at the parent for the next field.
            if (!reader.CheckElementCount(count))
            {
                reader.EndArrayField();
                reader.EndField();
                return RefuseArray(*context.arrayValue);
            }
            staging.SetCount(count);
            const std::string typeName = ElementTypeName<Codec>(data, true);
            for (Staged& element : staging)
            {
                auto&& argument = CodecArgument<Codec>(element);
                // A failed element ends the loop but not the transfer. With a count of 5 and a
                // failure at index 2, five elements are still copied out, and those after index 2
                // are as SetCount left them.
                if (!ReadValueByName<Codec>(reader, "data", typeName.c_str(), argument, &element))
                    break;
            }
            reader.EndArrayField();
        }
        reader.EndField();
        // Stored in another form (no "Array" node): the field becomes an empty array.
        if (reader.GetFieldFound())
        {
            Elements::FromStaging(data, *context.arrayValue, staging, context.transferFlags);
            AfterElementsDeserialized<Codec>(*context.arrayValue);
        }
    }
    // (count, offset) in the stream; the elements, count x their stored size, at offset in the image,
    // decoded as the stream would be. A range outside the image is reported and leaves the field.
    template<class Reader>
    static void ReadFromResourceImage(const ScriptFieldCommandData& data, ScriptFieldRunContext& context, Reader& reader,
                                      StagingVector<Staged>& staging)
    {
        // Two values are all the stream holds in this case, so the codec's trailing alignment is
        // not applied here.
        const int32_t count = reader.template ReadPrimitive<int32_t>();
        const uint32_t offset = reader.template ReadPrimitive<uint32_t>();
        const size_t elementSize = MinimumStoredSize<Codec>();
        // Multiplied in 64 bits, as 300000000 elements of 16 bytes come to 4800000000, more than
        // 32 bits hold. A negative count asks for the largest possible size, which no image can
        // satisfy, so it ends in the same refusal as a bad range.
        const uint64_t size = count >= 0 ? uint64_t(count) * elementSize : UINT64_MAX;
        const uint8_t* bytes = reader.GetCursor().GetResourceImageData(offset, size);
        // Left before the range is judged, so both outcomes return with the reader in its normal
        // mode for the data that follows.
        reader.GetCursor().LeaveResourceImageMode();
        if (bytes == nullptr)
            return RefuseArray(*context.arrayValue);
        staging.SetCount(count);
        // The image has the stream's byte order, so swapping follows from the type of the reader.
        ImageBytesReader<std::is_same_v<Reader, SerializedSwapReader>> image{bytes};
        for (Staged& element : staging)
            Codec::Read(image, CodecArgument<Codec>(element));
        Elements::FromStaging(data, *context.arrayValue, staging, context.transferFlags);
    }
    static void TypeTree(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        TypeTreeBuilder& builder = ArrayFieldTransferOf<TypeTreeBuilder>(context);
        // The nesting "vector", "Array", "data" uses the names ReadByName asks for; renaming a
        // node here means renaming it there.
        builder.BeginField(data.name, "vector", nullptr, data.metaFlags);
        builder.BeginArrayField("Array", "Array", nullptr, 0);
        // A sample element that lets the codec describe its type; its value is not taken from the
        // array.
        Staged element{};
        BuildValueNode<Codec>(builder, "data", ElementTypeName<Codec>(data, false).c_str(), CodecArgument<Codec>(element), 0, nullptr);
        builder.EndArrayField();
        // Byte arrays are aligned before the "vector" node closes; the alignment after EndField
        // belongs to the codec and is decided separately.
        if (kStagedAsBytes)
            builder.Align();
        builder.EndField();
        if (Codec::kAlignAfter)
            builder.Align();
    }
    // Only references and styles are remapped; every reference element is looked up again afterwards,
    // every style copied back.
    static void Remap(const ScriptFieldCommandData& data, ScriptFieldRunContext& context)
    {
        // For codecs other than the two tested here the function compiles to nothing.
        if constexpr (std::is_same_v<Codec, GUIStyleCodec>)
        {
            PPtrRemapper& remapper = ArrayFieldTransferOf<PPtrRemapper>(context);
            StagingVector<Staged> staging;
            Elements::ToStaging(*context.arrayValue, staging, context.transferFlags);
            // Flags are pushed only when non-zero, and the pop below repeats the test so that the
            // two stay balanced.
            if (data.metaFlags != 0)
                remapper.PushMetaFlags(data.metaFlags);
            for (Staged& style : staging)
                Codec::Remap(remapper, style);
            if (data.metaFlags != 0)
                remapper.PopMetaFlags();
            // Remapping changed the staged copies, so they must be written back. A slot that was
            // null gets a new wrapper holding the default record, as it does when reading.
            Elements::FromStaging(data, *context.arrayValue, staging, context.transferFlags);
            AfterElementsDeserialized<Codec>(*context.arrayValue);
        }
        if constexpr (std::is_same_v<Codec, ReferenceCodec>)
        {
            PPtrRemapper& remapper = ArrayFieldTransferOf<PPtrRemapper>(context);
            StagingVector<int32_t> staging;
            Elements::ToStaging(*context.arrayValue, staging, context.transferFlags);
            if (data.metaFlags != 0)
                remapper.PushMetaFlags(data.metaFlags);
            // Only the staged IDs change here; the array still holds the old objects until
            // FromStaging replaces them.
            for (int32_t& instanceID : staging)
                ReferenceCodec::Remap(remapper, instanceID);
            if (data.metaFlags != 0)
                remapper.PopMetaFlags();
            Elements::FromStaging(data, *context.arrayValue, staging, context.transferFlags);
        }
    }
};

// Bundles the pass functions of a kind whose elements can be copied as plain bytes.
template<class Codec>
PassFunctions ValueArray()
{
    return PassFunctionsOf<ArrayField<Codec, ValueElements<Codec>>>();
}
} // namespace

// Maps a field kind to its codec and element handler, then picks the function for the pass. An
// unlisted kind gives null, which the caller has to test for.
ScriptFieldTransferFunction SelectElementTransfer(uint8_t pass, ScriptFieldKind kind)
{
    switch (kind)
    {
        // Must be exactly this codec: kIsBool compares against it, and another one would lose the
        // boxed path for lists of bool.
        case kScriptFieldBool: return ValueArray<PrimitiveCodec<bool, uint8_t>>().ForPass(pass);
        case kScriptFieldChar: return ValueArray<PrimitiveCodec<char16_t, uint16_t>>().ForPass(pass);
        case kScriptFieldSInt8: return ValueArray<PrimitiveCodec<int8_t>>().ForPass(pass);
        case kScriptFieldUInt8:
        // Enums share the codec of the integer beneath them, so their stored elements look the
        // same.
        case kScriptFieldEnumUInt8: return ValueArray<PrimitiveCodec<uint8_t>>().ForPass(pass);
        case kScriptFieldSInt16: return ValueArray<PrimitiveCodec<int16_t>>().ForPass(pass);
        case kScriptFieldUInt16: return ValueArray<PrimitiveCodec<uint16_t>>().ForPass(pass);
        case kScriptFieldSInt32:
        case kScriptFieldEnumSInt32: return ValueArray<PrimitiveCodec<int32_t>>().ForPass(pass);
        case kScriptFieldUInt32: return ValueArray<PrimitiveCodec<uint32_t>>().ForPass(pass);
        case kScriptFieldSInt64: return ValueArray<PrimitiveCodec<int64_t>>().ForPass(pass);
        case kScriptFieldUInt64: return ValueArray<PrimitiveCodec<uint64_t>>().ForPass(pass);
        case kScriptFieldFloat: return ValueArray<PrimitiveCodec<float>>().ForPass(pass);
        case kScriptFieldDouble: return ValueArray<PrimitiveCodec<double>>().ForPass(pass);
        case kScriptFieldString: return PassFunctionsOf<ArrayField<StringCodec, StringElements>>().ForPass(pass);
        case kScriptFieldVector3: return ValueArray<Vector3Codec>().ForPass(pass);
        case kScriptFieldVector2: return ValueArray<Vector2Codec>().ForPass(pass);
        case kScriptFieldVector4: return ValueArray<Vector4Codec>().ForPass(pass);
        case kScriptFieldRect: return ValueArray<RectCodec>().ForPass(pass);
        case kScriptFieldQuaternion: return ValueArray<QuaternionCodec>().ForPass(pass);
        case kScriptFieldMatrix4x4: return ValueArray<Matrix4x4Codec>().ForPass(pass);
        case kScriptFieldBounds: return ValueArray<BoundsCodec>().ForPass(pass);
        case kScriptFieldColor: return ValueArray<ColorCodec>().ForPass(pass);
        case kScriptFieldColor32: return ValueArray<Color32Codec>().ForPass(pass);
        case kScriptFieldLayerMask: return ValueArray<LayerMaskCodec>().ForPass(pass);
        // From here to the styles, the second template argument is the type handlePtr is cast to,
        // so it has to match what wrappers of that kind really hold.
        case kScriptFieldAnimationCurve:
            return PassFunctionsOf<ArrayField<NativeCodec<AnimationCurve>, NativeElements<AnimationCurve>>>().ForPass(pass);
        case kScriptFieldGradient: return PassFunctionsOf<ArrayField<NativeCodec<GradientNEW>, NativeElements<GradientNEW>>>().ForPass(pass);
        case kScriptFieldRectOffset: return PassFunctionsOf<ArrayField<RectOffsetCodec, NativeElements<RectOffset>>>().ForPass(pass);
        case kScriptFieldGUIStyle: return PassFunctionsOf<ArrayField<GUIStyleCodec, NativeElements<GUIStyle>>>().ForPass(pass);
        // References have their own handler because an ID must be resolved to an object, possibly
        // later, and cannot be copied as bytes.
        case kScriptFieldObjectReference: return PassFunctionsOf<ArrayField<ReferenceCodec, ReferenceElements>>().ForPass(pass);
        default: return nullptr;
    }
}
