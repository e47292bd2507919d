/*
 * Converts single script values between the memory of a field or staged element and the serialized
 * stream or type tree, with one stateless struct per kind. Read and Write handle the fixed byte
 * order of a stream, while Children describes that same order as nodes, so the three have to
 * change together. BuildValueNode and ReadValueByName wrap a codec for use as a named field: they
 * open the node, apply the codec's version, call Children or ReadOpen, and close the node again.
 * Small kinds are composed into larger ones, with bounds built from vectors and GUI styles from
 * strings, references, colours, offsets and vectors. Control is resolved at compile time through
 * the Codec template parameter, so a codec only needs members of the right name.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTreeReader.h"

// How one value of each built-in kind is stored, on memory laid out as the script side keeps it (which
// for the value kinds is also the layout of one staged array element). A codec gives:
//   Staged             the native element a staging vector holds;
//   kType, kVersion    the stored type name and node version;
//   kNodeFlags         meta flags the value adds to its own node;
//   kAnyType           whether reading by name accepts a stored node of another type name;
//   kAlignAfter        a 1- or 2-byte kind: the stream aligns after the field (or the array);
//   kBlock             elements may be read as one block of bytes by the plain reader;
//   Read, Write        the stream form (readers byte-swap through ReadPrimitive);
//   Children           the nodes below the value's own node;
//   ReadOpen           reads the value from the node that BeginField has just opened.
namespace scriptfields
{
// Adds a complete leaf: the node is opened, given its byte size and closed, so the caller's own
// node is the open one again on return. The address is only passed on and may be null, as it is
// for the GUI style's fields.
inline void PrimitiveNode(TypeTreeBuilder& builder, const char* name, const char* type, const void* address, int32_t size, uint32_t flags)
{
    builder.BeginField(name, type, address, flags);
    builder.SetByteSize(size);
    builder.EndField();
}

// Works on whichever node is open, so it belongs between that node's BeginField and the next
// BeginField or EndField. The flags are OR-ed in, which keeps those given to BeginField.
inline void AddOpenNodeFlags(TypeTreeBuilder& builder, uint32_t flags)
{
    builder.GetTypeTree().GetNode(builder.GetCurrentNode()).m_MetaFlag |= flags;
}

// A type tree can be built without an instance, and null then has to stay null for the children
// too: Offset(nullptr, 12) is null, not the bogus address 12.
inline const void* Offset(const void* memory, size_t bytes)
{
    return memory != nullptr ? static_cast<const uint8_t*>(memory) + bytes : nullptr;
}

// Codecs inherit these values and redeclare the ones that differ. Nothing here is virtual: a
// redeclared member merely hides the default, so it takes effect where the code names the concrete
// Codec.
struct CodecDefaults
{
    static constexpr int kVersion = 1;
    static constexpr uint32_t kNodeFlags = 0;
    static constexpr bool kAnyType = true;
    static constexpr bool kAlignAfter = false;
    static constexpr bool kBlock = false;
    // Strings, references and native records are passed as themselves, the value kinds as memory.
    static constexpr bool kByReference = false;
    // Called by ReadValueByName after a type converter has written the value, for codecs that must
    // repair what a converter may leave. PrimitiveCodec hides it to normalise bool.
    static void AfterConvert(void*) {}
};

// Turns a staged element into the argument its codec expects: a reference to the element itself
// for strings, references and native records, an untyped pointer to it for the value kinds. Either
// result refers to the caller's element and is valid only as long as that is.
template<class Codec, class Staged>
decltype(auto) CodecArgument(Staged& element)
{
    if constexpr (Codec::kByReference)
        return (element);
    else
        return static_cast<void*>(&element);
}

// Integers, floats, and bool (one byte that reads back as 0 or 1) and char (a UTF-16 unit).
template<class T, class Stored = T>
struct PrimitiveCodec : CodecDefaults
{
    using Staged = Stored;
    static constexpr const char* kType = PrimitiveTypeString<Stored>();
    static constexpr bool kAnyType = false;
    static constexpr bool kAlignAfter = sizeof(Stored) < 4;
    static constexpr bool kBlock = true;
    // Tests T, the script's kind, rather than Stored, the bytes kept for it. With one-byte storage
    // a 7 therefore stays 7 for a byte field but becomes 1 for a bool field.
    static constexpr bool kIsBool = std::is_same_v<T, bool>;

    static void Store(void* memory, Stored value)
    {
        // A stored byte other than 0 and 1 reads as true rather than straight into the field: a bool
        // field holding any other byte is undefined behaviour for every script that reads it.
        if constexpr (kIsBool)
            value = value != 0 ? 1 : 0;
        // The memory is untyped, so the bytes are copied instead of assigned through a cast
        // pointer; this needs no alignment and breaks no aliasing rule.
        std::memcpy(memory, &value, sizeof(Stored));
    }
    template<class Reader>
    static void Read(Reader& reader, void* memory)
    {
        Store(memory, reader.template ReadPrimitive<Stored>());
    }
    static void Write(SerializedWriter& writer, const void* memory)
    {
        Stored value;
        std::memcpy(&value, memory, sizeof(Stored));
        writer.WritePrimitive(value);
    }
    // A primitive has no nodes below it; what remains is to set the byte size on its own node,
    // which the caller has already opened.
    static void Children(TypeTreeBuilder& builder, const void*) { builder.SetByteSize(int32_t(sizeof(Stored))); }
    static void ReadOpen(TypeTreeReader& reader, void* memory) { Store(memory, reader.ReadStoredValue<Stored>()); }
    // A converter writes straight to the field and bypasses Store, so the 0-or-1 rule for bool is
    // applied again here: a byte of 5 left by a converter becomes 1.
    static void AfterConvert(void* memory)
    {
        if constexpr (kIsBool)
            *static_cast<uint8_t*>(memory) = *static_cast<uint8_t*>(memory) != 0 ? 1 : 0;
    }
};

// Value types of 32-bit floats: named children in stored order, each at memory float index kIndex[i].
template<class Layout>
struct FloatsCodec : CodecDefaults
{
    using Staged = typename Layout::Staged;
    static constexpr const char* kType = Layout::kType;
    static constexpr int kVersion = Layout::kVersion;
    static constexpr uint32_t kNodeFlags = Layout::kNodeFlags;
    static constexpr bool kBlock = Layout::kBlock;
    // The name list alone sets how many floats are transferred: two for Vector2Layout, sixteen for
    // Matrix4x4Layout. Adding a name changes the stream, the type tree and the reach into memory
    // at once, so Staged has to grow with it.
    static constexpr int kCount = int(sizeof(Layout::kNames) / sizeof(Layout::kNames[0]));

    static int MemoryIndex(int stored) { return Layout::MemoryIndex(stored); }
    template<class Reader>
    static void Read(Reader& reader, void* memory)
    {
        for (int i = 0; i < kCount; ++i)
        {
            // Floats are consumed in stored order; MemoryIndex decides only where each one lands.
            // Write walks the same order, which is what makes the two inverse to each other.
            float value = reader.template ReadPrimitive<float>();
            std::memcpy(static_cast<float*>(memory) + MemoryIndex(i), &value, 4);
        }
    }
    static void Write(SerializedWriter& writer, const void* memory)
    {
        for (int i = 0; i < kCount; ++i)
        {
            float value;
            std::memcpy(&value, static_cast<const float*>(memory) + MemoryIndex(i), 4);
            writer.WritePrimitive(value);
        }
    }
    static void Children(TypeTreeBuilder& builder, const void* memory)
    {
        // MemoryIndex counts floats and Offset counts bytes, hence the factor 4: matrix child
        // "e01" is stored second, has memory index 4 and so gets the address 16 bytes in.
        for (int i = 0; i < kCount; ++i)
            PrimitiveNode(builder, Layout::kNames[i], "float", Offset(memory, size_t(MemoryIndex(i)) * 4), 4, 0);
    }
    static void ReadOpen(TypeTreeReader& reader, void* memory)
    {
        // Children are found by name, so their order in the file does not matter here, and a child
        // that is absent leaves its float as it was.
        for (int i = 0; i < kCount; ++i)
            reader.Transfer(static_cast<float*>(memory)[MemoryIndex(i)], Layout::kNames[i]);
    }
};

// For layouts whose stored order equals their memory order. That equality is also what lets them
// set kBlock, since a block of stored bytes is then already a valid run of elements.
struct IdentityIndex
{
    static int MemoryIndex(int stored) { return stored; }
};

// The order of kNames must follow the order of the members in Staged, because the same index
// selects the child's name and the float in memory. The same holds for the other layouts built on
// IdentityIndex.
struct Vector2Layout : IdentityIndex
{
    struct Staged { float x, y; };
    static constexpr const char* kType = "Vector2f";
    static constexpr const char* kNames[] = {"x", "y"};
    static constexpr int kVersion = 1;
    // Goes on the vector's own node only; FloatsCodec::Children gives the x and y nodes flags of
    // 0.
    static constexpr uint32_t kNodeFlags = 0x200000;
    static constexpr bool kBlock = true;
};
struct Vector3Layout : IdentityIndex
{
    struct Staged { float x, y, z; };
    static constexpr const char* kType = "Vector3f";
    static constexpr const char* kNames[] = {"x", "y", "z"};
    static constexpr int kVersion = 1;
    static constexpr uint32_t kNodeFlags = 0x200000;
    static constexpr bool kBlock = true;
};
struct Vector4Layout : IdentityIndex
{
    struct Staged { float x, y, z, w; };
    static constexpr const char* kType = "Vector4f";
    static constexpr const char* kNames[] = {"x", "y", "z", "w"};
    static constexpr int kVersion = 1;
    static constexpr uint32_t kNodeFlags = 0x200000;
    static constexpr bool kBlock = true;
};
// Takes the four floats, names, version and flags from Vector4Layout and replaces just the type
// name, so its bytes in the stream equal those of a Vector4.
struct QuaternionLayout : Vector4Layout
{
    static constexpr const char* kType = "Quaternionf";
};
struct RectLayout : IdentityIndex
{
    struct Staged { float x, y, width, height; };
    static constexpr const char* kType = "Rectf";
    static constexpr const char* kNames[] = {"x", "y", "width", "height"};
    // Being other than 1, this makes BuildValueNode record the version on the node and
    // ReadValueByName announce it to the reader.
    static constexpr int kVersion = 2;
    static constexpr uint32_t kNodeFlags = 0;
    static constexpr bool kBlock = true;
};
// Shares the type name "ColorRGBA" with Color32Codec, so the name does not tell the two apart.
// This one is version 1 with four float children, 16 bytes; the other is version 2 with a single
// 4-byte child "rgba".
struct ColorLayout : IdentityIndex
{
    struct Staged { float r, g, b, a; };
    static constexpr const char* kType = "ColorRGBA";
    static constexpr const char* kNames[] = {"r", "g", "b", "a"};
    static constexpr int kVersion = 1;
    static constexpr uint32_t kNodeFlags = 0;
    static constexpr bool kBlock = true;
};
// Stored row by row (eRC), held column by column (row R, column C at float 4C + R).
struct Matrix4x4Layout
{
    struct Staged { float m[16]; };
    static constexpr const char* kType = "Matrix4x4f";
    static constexpr const char* kNames[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                             "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    static constexpr int kVersion = 1;
    static constexpr uint32_t kNodeFlags = 0;
    // A block read would copy the rows of the file into the columns in memory and leave the matrix
    // transposed, so each float goes through MemoryIndex.
    static constexpr bool kBlock = false;
    // Splits the stored index into row (stored / 4) and column (stored % 4). Stored index 6 is
    // "e12", row 1 and column 2, and gives 2 * 4 + 1 = 9, the float at 4C + R.
    static int MemoryIndex(int stored) { return (stored % 4) * 4 + stored / 4; }
};

using Vector2Codec = FloatsCodec<Vector2Layout>;
using Vector3Codec = FloatsCodec<Vector3Layout>;
using Vector4Codec = FloatsCodec<Vector4Layout>;
using QuaternionCodec = FloatsCodec<QuaternionLayout>;
using RectCodec = FloatsCodec<RectLayout>;
using ColorCodec = FloatsCodec<ColorLayout>;
using Matrix4x4Codec = FloatsCodec<Matrix4x4Layout>;

// Centre then extents, each a "Vector3f" node of its own.
struct BoundsCodec : CodecDefaults
{
    // Six adjacent floats: the centre occupies bytes 0 to 11 and the extents bytes 12 to 23. The
    // offset of 12 used throughout this codec rests on that.
    struct Staged { float center[3], extent[3]; };
    static constexpr const char* kType = "AABB";
    static constexpr bool kBlock = true;

    template<class Reader>
    static void Read(Reader& reader, void* memory)
    {
        Vector3Codec::Read(reader, memory);
        Vector3Codec::Read(reader, static_cast<uint8_t*>(memory) + 12);
    }
    static void Write(SerializedWriter& writer, const void* memory)
    {
        Vector3Codec::Write(writer, memory);
        Vector3Codec::Write(writer, static_cast<const uint8_t*>(memory) + 12);
    }
    static void Children(TypeTreeBuilder& builder, const void* memory)
    {
        const char* names[2] = {"m_Center", "m_Extent"};
        for (int i = 0; i < 2; ++i)
        {
            const void* part = Offset(memory, size_t(i) * 12);
            builder.BeginField(names[i], "Vector3f", part, 0);
            // BuildValueNode would add these flags for a vector field; the node is opened by hand
            // here, so they have to be added by hand for the part to look like any other
            // "Vector3f" node.
            AddOpenNodeFlags(builder, Vector3Codec::kNodeFlags);
            Vector3Codec::Children(builder, part);
            builder.EndField();
        }
    }
    static void ReadOpen(TypeTreeReader& reader, void* memory)
    {
        const char* names[2] = {"m_Center", "m_Extent"};
        for (int i = 0; i < 2; ++i)
        {
            void* part = static_cast<uint8_t*>(memory) + i * 12;
            TypeConverter converter = nullptr;
            int result = reader.BeginField(names[i], "Vector3f", &converter, true);
            // 0 means no such child: nothing was opened, so EndField must be skipped and the part
            // keeps its value. A negative result means a node of another type was opened, a
            // positive one that it can be read directly; both need the EndField below.
            if (result == 0)
                continue;
            if (result < 0)
            {
                // Without a converter the part stays unchanged, but the node is still closed so
                // that the next name is looked up at the right level.
                if (converter != nullptr)
                    converter(part, reader);
            }
            else
                Vector3Codec::ReadOpen(reader, part);
            reader.EndField();
        }
    }
};

// Four bytes r, g, b, a kept in stream order whatever the byte order of the file.
struct Color32Codec : CodecDefaults
{
    struct Staged { uint8_t rgba[4]; };
    static constexpr const char* kType = "ColorRGBA";
    static constexpr int kVersion = 2;
    static constexpr bool kBlock = true;

    template<class Reader>
    static void Read(Reader& reader, void* memory)
    {
        // Goes to the cursor directly, because ReadPrimitive would reverse the four bytes in a
        // swapping reader and turn r, g, b, a into a, b, g, r.
        reader.GetCursor().Read(memory, 4);
    }
    static void Write(SerializedWriter& writer, const void* memory) { writer.GetCursor().Write(memory, 4); }
    // In the type tree the four bytes appear as one unsigned integer, which is why a read by name
    // sees them as a number and ReadOpen has to deal with byte order.
    static void Children(TypeTreeBuilder& builder, const void* memory) { PrimitiveNode(builder, "rgba", "unsigned int", memory, 4, 0x1); }
    static void ReadOpen(TypeTreeReader& reader, void* memory)
    {
        // The reader byte-reverses values of a file of the other order; undo it so the bytes keep
        // their stored order.
        uint32_t packed;
        // Starts from the current colour so that an absent "rgba" changes nothing: the swap before
        // Transfer and the one after it cancel out. When the child is present, stored bytes 10 20
        // 30 40 arrive reversed as 40 30 20 10, and the second swap restores 10 20 30 40.
        std::memcpy(&packed, memory, 4);
        if (reader.ConvertsByteOrder())
            packed = SwapBytes(packed);
        reader.Transfer(packed, "rgba");
        if (reader.ConvertsByteOrder())
            packed = SwapBytes(packed);
        std::memcpy(memory, &packed, 4);
    }
};

// Unlike Color32Codec, these four bytes are one number, so they go through ReadPrimitive and are
// swapped for a file of the other byte order. The node has a single child, "m_Bits".
struct LayerMaskCodec : CodecDefaults
{
    using Staged = uint32_t;
    static constexpr const char* kType = "BitField";
    static constexpr int kVersion = 2;
    static constexpr bool kBlock = true;

    template<class Reader>
    static void Read(Reader& reader, void* memory)
    {
        uint32_t bits = reader.template ReadPrimitive<uint32_t>();
        std::memcpy(memory, &bits, 4);
    }
    static void Write(SerializedWriter& writer, const void* memory)
    {
        uint32_t bits;
        std::memcpy(&bits, memory, 4);
        writer.WritePrimitive(bits);
    }
    static void Children(TypeTreeBuilder& builder, const void* memory) { PrimitiveNode(builder, "m_Bits", "unsigned int", memory, 4, 0x400001); }
    static void ReadOpen(TypeTreeReader& reader, void* memory) { BitField{*static_cast<uint32_t*>(memory)}.TransferReadByName(reader); }
};

// Engine strings; the stream aligns after each one, inside its node.
struct StringCodec : CodecDefaults
{
    using Staged = std::string;
    static constexpr const char* kType = "string";
    static constexpr bool kAnyType = false;
    static constexpr bool kByReference = true;

    template<class Reader>
    static void Read(Reader& reader, std::string& text)
    {
        reader.Transfer(text, "data");
        reader.Align();
    }
    // The text up to its first NUL character.
    static void Write(SerializedWriter& writer, const std::string& text)
    {
        // Building the copy from c_str() is what ends it at the first NUL: five characters "ab",
        // NUL, "cd" are stored as a string of length 2. The caller's text is left whole.
        std::string cut(text.c_str());
        writer.Transfer(cut, "data");
        writer.Align();
    }
    static void Children(TypeTreeBuilder& builder, const auto&)
    {
        builder.AddStringMembers();
        // Aligned while the string's node is still open, matching the Align at the end of Read and
        // Write.
        builder.Align();
    }
    // Read by name through the reader's own string form (ReadValueByName).
};

// A reference held as the instance ID of the object (0 for none).
struct ReferenceCodec : CodecDefaults
{
    using Staged = int32_t;
    // There is no kType in this codec: the node's type names the referenced class, so the caller
    // supplies it, as GUIStyleCodec does with "PPtr<Font>".
    static constexpr bool kByReference = true;

    template<class Reader>
    static void Read(Reader& reader, int32_t& instanceID)
    {
        PPtrBase reference;
        reader.TransferPPtr(reference);
        instanceID = reference.GetInstanceID();
    }
    static void Write(SerializedWriter& writer, int32_t instanceID)
    {
        PPtrBase reference(instanceID);
        writer.TransferPPtr(reference);
    }
    static void Children(TypeTreeBuilder& builder, const auto&) { builder.AddReferenceMembers(nullptr); }
    static void ReadOpen(TypeTreeReader& reader, int32_t& instanceID)
    {
        // Starts from 0 instead of the current reference. If both children are absent and no hook
        // is used, the result is 0, no object, where the float codecs would keep the old value.
        int32_t fileID = 0;
        int64_t pathID = 0;
        reader.Transfer(fileID, "m_FileID");
        reader.Transfer(pathID, "m_PathID");
        const ObjectReferenceHooks& hooks = GetObjectReferenceHooks();
        // With the flag set and a hook installed, the pair is a position in a file and the hook
        // turns it into an instance ID. Otherwise "m_FileID" already holds the instance ID and the
        // path ID is ignored: a stored 1234 gives 1234.
        if (reader.HasFlag(kTransferFileLocalReferences) && hooks.localIdentifierToInstanceID != nullptr)
            instanceID = hooks.localIdentifierToInstanceID(fileID, pathID);
        else
            instanceID = fileID;
    }
    // The functor's answer, kept only when the remapper stores its results.
    static void Remap(PPtrRemapper& remapper, int32_t& instanceID)
    {
        // The remapper works on a temporary and sees the reference in either mode; the slot
        // changes only in the resolving mode, so a pass that merely collects references leaves the
        // data alone.
        PPtrBase reference(instanceID);
        remapper.TransferPPtr(reference, 0);
        if (remapper.GetResolve())
            instanceID = reference.GetInstanceID();
    }
};

// Native classes with their own transfer routines (curves, gradients).
template<class Native>
struct NativeCodec : CodecDefaults
{
    using Staged = Native;
    static constexpr bool kByReference = true;
    // An inline const and not constexpr, so GetTypeString need not be a constant expression. The
    // name may then be set during start-up, and other static initialisers should not depend on it.
    static inline const char* const kType = Native::GetTypeString();

    // Two overloads in place of a template, because the native class has a separate routine for
    // swapped input; the reader's type picks between them.
    static void Read(SerializedReader& reader, Native& value) { value.TransferRead(reader); }
    static void Read(SerializedSwapReader& reader, Native& value) { value.TransferReadSwapped(reader); }
    static void Write(SerializedWriter& writer, Native& value) { value.TransferWrite(writer); }
    static void Children(TypeTreeBuilder& builder, Native& value) { value.TransferTypeTree(builder); }
    static void ReadOpen(TypeTreeReader& reader, Native& value) { value.TransferReadByName(reader); }
};

// Declared ahead of its definition at the end of the namespace because GUIStyleCodec::ReadOpen,
// which is not a template, already calls it.
template<class Codec, class Memory>
bool ReadValueByName(TypeTreeReader& reader, const char* name, const char* type, Memory& memory, void* convertDestination);

// The GUI offset record: four int32 left, right, top, bottom.
struct RectOffsetCodec : CodecDefaults
{
    using Staged = RectOffset;
    static constexpr const char* kType = "RectOffset";
    static constexpr bool kByReference = true;
    static constexpr const char* kNames[4] = {"m_Left", "m_Right", "m_Top", "m_Bottom"};

    // Maps a stored position to its member, so that Read, Write and ReadOpen agree on one order,
    // which must match kNames. Every index other than 0, 1 and 2 yields m_Bottom; callers keep to
    // 0 through 3.
    static int32_t& Part(RectOffset& offset, int i) { return i == 0 ? offset.m_Left : i == 1 ? offset.m_Right : i == 2 ? offset.m_Top : offset.m_Bottom; }
    template<class Reader>
    static void Read(Reader& reader, RectOffset& offset)
    {
        for (int i = 0; i < 4; ++i)
            Part(offset, i) = reader.template ReadPrimitive<int32_t>();
    }
    static void Write(SerializedWriter& writer, RectOffset& offset)
    {
        for (int i = 0; i < 4; ++i)
            writer.WritePrimitive(Part(offset, i));
    }
    static void Children(TypeTreeBuilder& builder, const RectOffset&)
    {
        // The loop covers names only and passes null addresses, so the offset argument is not
        // looked at and a default-made one will do.
        for (const char* name : kNames)
            PrimitiveNode(builder, name, "int", nullptr, 4, 0);
    }
    static void ReadOpen(TypeTreeReader& reader, RectOffset& offset)
    {
        for (int i = 0; i < 4; ++i)
            reader.Transfer(Part(offset, i), kNames[i]);
    }
};

// The GUI style record in its stored order (which is not the record's own): name, the eight states,
// the four offsets, font, font size, font style, alignment, word wrap, rich text, text clipping, image
// position, content offset, fixed width and height, stretch width and height. References are kept
// in the record as instance IDs.
struct GUIStyleCodec : CodecDefaults
{
    using Staged = GUIStyle;
    static constexpr const char* kType = "GUIStyle";
    static constexpr bool kByReference = true;
    // Entry i names the state returned by GetState(i). The array size is fixed by kStateCount: a
    // surplus name does not compile, but a missing one leaves a null pointer at the end.
    static constexpr const char* kStateNames[GUIStyle::kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                                       "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    static constexpr const char* kOffsetNames[GUIStyle::kOffsetCount] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};

    template<class Reader>
    static void Read(Reader& reader, GUIStyle& style)
    {
        // This sequence is the stream format. Write and Children repeat it step by step, including
        // each Align, so a field added or moved in one has to be added or moved in all three;
        // ReadOpen goes by name and does not depend on the order.
        StringCodec::Read(reader, style.m_Name);
        // StringCodec has already aligned inside the string, so this moves nothing; it mirrors the
        // Align that follows the closed "m_Name" node in Children.
        reader.Align();
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
        {
            ReferenceCodec::Read(reader, style.GetState(i).m_Background);
            // Passed as untyped memory, so m_TextColor has to be four adjacent floats in r, g, b,
            // a order. m_ContentOffset is likewise treated as two floats, x then y.
            ColorCodec::Read(reader, &style.GetState(i).m_TextColor);
        }
        for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
            RectOffsetCodec::Read(reader, style.GetOffset(i));
        ReferenceCodec::Read(reader, style.m_Font);
        style.m_FontSize = reader.template ReadPrimitive<int32_t>();
        style.m_FontStyle = reader.template ReadPrimitive<int32_t>();
        style.m_Alignment = reader.template ReadPrimitive<int32_t>();
        style.m_WordWrap = reader.template ReadPrimitive<uint8_t>() != 0;
        style.m_RichText = reader.template ReadPrimitive<uint8_t>() != 0;
        // The two flags take one byte each and share a single Align, which brings the stream back
        // to a boundary for the integers that follow. Aligning after each flag would shift the
        // rest of the record.
        reader.Align();
        style.m_TextClipping = reader.template ReadPrimitive<int32_t>();
        style.m_ImagePosition = reader.template ReadPrimitive<int32_t>();
        Vector2Codec::Read(reader, &style.m_ContentOffset);
        style.m_FixedWidth = reader.template ReadPrimitive<float>();
        style.m_FixedHeight = reader.template ReadPrimitive<float>();
        style.m_StretchWidth = reader.template ReadPrimitive<uint8_t>() != 0;
        style.m_StretchHeight = reader.template ReadPrimitive<uint8_t>() != 0;
        reader.Align();
    }
    static void Write(SerializedWriter& writer, GUIStyle& style)
    {
        StringCodec::Write(writer, style.m_Name);
        writer.Align();
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
        {
            ReferenceCodec::Write(writer, style.GetState(i).m_Background);
            ColorCodec::Write(writer, &style.GetState(i).m_TextColor);
        }
        for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
            RectOffsetCodec::Write(writer, style.GetOffset(i));
        ReferenceCodec::Write(writer, style.m_Font);
        writer.WritePrimitive(style.m_FontSize);
        writer.WritePrimitive(style.m_FontStyle);
        writer.WritePrimitive(style.m_Alignment);
        // The bool is written as an explicit byte of 1 or 0, the counterpart of the "!= 0" test in
        // Read.
        writer.WritePrimitive(uint8_t(style.m_WordWrap ? 1 : 0));
        writer.WritePrimitive(uint8_t(style.m_RichText ? 1 : 0));
        writer.Align();
        writer.WritePrimitive(style.m_TextClipping);
        writer.WritePrimitive(style.m_ImagePosition);
        Vector2Codec::Write(writer, &style.m_ContentOffset);
        writer.WritePrimitive(style.m_FixedWidth);
        writer.WritePrimitive(style.m_FixedHeight);
        writer.WritePrimitive(uint8_t(style.m_StretchWidth ? 1 : 0));
        writer.WritePrimitive(uint8_t(style.m_StretchHeight ? 1 : 0));
        writer.Align();
    }
    static void ReferenceNode(TypeTreeBuilder& builder, const char* name, const char* type)
    {
        builder.BeginField(name, type, nullptr, 0);
        // The 0 merely fills the parameter; the reference's member nodes are the same for any
        // value.
        ReferenceCodec::Children(builder, 0);
        builder.EndField();
    }
    static void Children(TypeTreeBuilder& builder, const GUIStyle&)
    {
        std::string name;
        builder.BeginField("m_Name", StringCodec::kType, nullptr, 0);
        StringCodec::Children(builder, name);
        builder.EndField();
        builder.Align();
        for (const char* state : kStateNames)
        {
            builder.BeginField(state, "GUIStyleState", nullptr, 0);
            ReferenceNode(builder, "m_Background", "PPtr<Texture2D>");
            builder.BeginField("m_TextColor", ColorCodec::kType, nullptr, 0);
            // Null memory is allowed because the colour's children pass their addresses through
            // Offset, which keeps null as null.
            ColorCodec::Children(builder, nullptr);
            builder.EndField();
            builder.EndField();
        }
        for (const char* offset : kOffsetNames)
        {
            builder.BeginField(offset, RectOffsetCodec::kType, nullptr, 0);
            RectOffsetCodec::Children(builder, RectOffset());
            builder.EndField();
        }
        ReferenceNode(builder, "m_Font", "PPtr<Font>");
        for (const char* number : {"m_FontSize", "m_FontStyle", "m_Alignment"})
            PrimitiveNode(builder, number, "int", nullptr, 4, 0);
        PrimitiveNode(builder, "m_WordWrap", "bool", nullptr, 1, 0);
        PrimitiveNode(builder, "m_RichText", "bool", nullptr, 1, 0);
        builder.Align();
        PrimitiveNode(builder, "m_TextClipping", "int", nullptr, 4, 0);
        PrimitiveNode(builder, "m_ImagePosition", "int", nullptr, 4, 0);
        builder.BeginField("m_ContentOffset", Vector2Codec::kType, nullptr, 0);
        // Nodes in this method are opened without BuildValueNode, so the vector's flags are added
        // here. ColorCodec and RectOffsetCodec need no such step, having flags of 0 and version 1.
        AddOpenNodeFlags(builder, Vector2Codec::kNodeFlags);
        Vector2Codec::Children(builder, nullptr);
        builder.EndField();
        PrimitiveNode(builder, "m_FixedWidth", "float", nullptr, 4, 0);
        PrimitiveNode(builder, "m_FixedHeight", "float", nullptr, 4, 0);
        PrimitiveNode(builder, "m_StretchWidth", "bool", nullptr, 1, 0);
        PrimitiveNode(builder, "m_StretchHeight", "bool", nullptr, 1, 0);
        builder.Align();
    }
    // Each field by name; an absent one keeps the record's value.
    static void ReadOpen(TypeTreeReader& reader, GUIStyle& style)
    {
        reader.Transfer(style.m_Name, "m_Name");
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
        {
            TypeConverter converter = nullptr;
            // Only 0 skips the state. A node of another type name is opened as well and its
            // children are still looked up by name; the converter is not used here.
            if (reader.BeginField(kStateNames[i], "GUIStyleState", &converter, true) == 0)
                continue;
            GUIStyleState& state = style.GetState(i);
            // ReadValueByName takes its memory by non-const reference, so the address needs a
            // variable of its own. It is passed twice: once as the target for ReadOpen, once as
            // the destination for a converter.
            void* color = &state.m_TextColor;
            ReadValueByName<ReferenceCodec>(reader, "m_Background", "PPtr<Texture2D>", state.m_Background, &state.m_Background);
            ReadValueByName<ColorCodec>(reader, "m_TextColor", ColorCodec::kType, color, color);
            reader.EndField();
        }
        for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
        {
            TypeConverter converter = nullptr;
            if (reader.BeginField(kOffsetNames[i], RectOffsetCodec::kType, &converter, true) == 0)
                continue;
            RectOffsetCodec::ReadOpen(reader, style.GetOffset(i));
            reader.EndField();
        }
        ReadValueByName<ReferenceCodec>(reader, "m_Font", "PPtr<Font>", style.m_Font, &style.m_Font);
        reader.Transfer(style.m_FontSize, "m_FontSize");
        reader.Transfer(style.m_FontStyle, "m_FontStyle");
        reader.Transfer(style.m_Alignment, "m_Alignment");
        reader.Transfer(style.m_WordWrap, "m_WordWrap");
        reader.Transfer(style.m_RichText, "m_RichText");
        reader.Transfer(style.m_TextClipping, "m_TextClipping");
        reader.Transfer(style.m_ImagePosition, "m_ImagePosition");
        void* contentOffset = &style.m_ContentOffset;
        ReadValueByName<Vector2Codec>(reader, "m_ContentOffset", Vector2Codec::kType, contentOffset, contentOffset);
        reader.Transfer(style.m_FixedWidth, "m_FixedWidth");
        reader.Transfer(style.m_FixedHeight, "m_FixedHeight");
        reader.Transfer(style.m_StretchWidth, "m_StretchWidth");
        reader.Transfer(style.m_StretchHeight, "m_StretchHeight");
    }
    // The eight backgrounds in stored order, then the font; each kept only when the remapper resolves.
    static void Remap(PPtrRemapper& remapper, GUIStyle& style)
    {
        // Covers the record's nine references, eight backgrounds and one font. A reference added
        // to the style needs a line here too, or its ID would go unremapped.
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
            ReferenceCodec::Remap(remapper, style.GetState(i).m_Background);
        ReferenceCodec::Remap(remapper, style.m_Font);
    }
};

// The node of one value: name, type, the codec's version and flags, its children.
template<class Codec, class Memory>
void BuildValueNode(TypeTreeBuilder& builder, const char* name, const char* type, Memory&& memory, uint32_t metaFlags, const void* address)
{
    builder.BeginField(name, type, address, metaFlags);
    // Version 1 counts as the default and is not set. Version and flags are applied before
    // Children, while the value's own node is the open one.
    if (Codec::kVersion != 1)
        builder.SetFieldVersion(Codec::kVersion);
    if (Codec::kNodeFlags != 0)
        AddOpenNodeFlags(builder, Codec::kNodeFlags);
    Codec::Children(builder, memory);
    builder.EndField();
}

// Looks the value up by name: absent leaves it, another stored type goes through the converter when
// one is registered, present is read. True when the field was found.
template<class Codec, class Memory>
bool ReadValueByName(TypeTreeReader& reader, const char* name, const char* type, Memory& memory, void* convertDestination)
{
    // StringCodec has no ReadOpen, so strings need this branch, and it must be "if constexpr" for
    // the other one not to be compiled for them. The type name and the convert destination are
    // unused here.
    if constexpr (std::is_same_v<Codec, StringCodec>)
    {
        reader.Transfer(memory, name);
        return reader.GetFieldFound();
    }
    else
    {
        TypeConverter converter = nullptr;
        int result = reader.BeginField(name, type, &converter, Codec::kAnyType);
        // Nothing was opened, so this returns without EndField; the remaining paths fall through
        // to it.
        if (result == 0)
            return false;
        if (Codec::kVersion != 1)
            reader.SetFieldVersion(Codec::kVersion);
        if (result < 0)
        {
            if (converter != nullptr)
            {
                // The converter writes to convertDestination, which may be given separately from
                // memory, and AfterConvert has to repair that same place. With no converter
                // registered the value stays as it was, yet the result is still true because the
                // field exists.
                converter(convertDestination, reader);
                Codec::AfterConvert(convertDestination);
            }
        }
        else
            Codec::ReadOpen(reader, memory);
        reader.EndField();
        return true;
    }
}
} // namespace scriptfields
