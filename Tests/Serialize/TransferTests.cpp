/*
 * Checks that one templated Transfer routine per class drives the write, read, by-name read, type
 * tree, remap and copy passes consistently. Small classes with known fields are written to a byte
 * vector, and the tests compare sizes, offsets, flags and log entries with fixed expected values,
 * then read the bytes back. The order of Transfer and Align calls is the stored layout, so
 * changing either in a fixture shifts the offsets and node indices asserted below. Reference tests
 * share a global table of objects, which ScopedHooks makes reachable and empties again when a test
 * ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SerializeTestSupport.h"

namespace
{
// Structures and objects written the way engine classes write them: one routine for every pass.
struct Hinge
{
    static const char* GetTypeString() { return "Hinge"; }
    float m_Angle = 0;
    std::vector<int16_t> m_Stops;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is recorded on the structure's type tree node, where a later test expects 2.
        // A structure that makes no such call gets 1, as BoolAndInt shows.
        transfer.SetFieldVersion(2);
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_Stops, "m_Stops");
    }
    bool operator==(const Hinge&) const = default;
};

enum class DoorState : int32_t { kClosed = 0, kOpen = 7 };

class Door
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Door"; }
    int GetClassID() const { return m_ClassID; }
    bool IsScriptComponent() const { return m_Script; }
    // Keeps each mode it is called with, so a test can see both the mode and the number of calls.
    // CopySerialized is expected to call it once with 4, and not at all when it refuses.
    void PostLoad(int mode) { m_PostLoadModes.push_back(mode); }
    int32_t GetInstanceID() const { return m_InstanceID; }

    // This member and the three after it stay out of Transfer, so they are absent from the bytes.
    // Tests set the IDs by hand to steer class matching and object lookup.
    int m_ClassID = 1001;
    bool m_Script = false;
    int32_t m_InstanceID = 0;
    std::vector<int> m_PostLoadModes;

    bool m_Open = false;
    int32_t m_Count = 0;
    std::string m_Name;
    PPtr<Door> m_Key;
};

template<class TransferFunction>
void Door::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Open, "m_Open");
    // Pads the single bool byte to offset 4, so m_Count starts on a 4-byte boundary. In the type
    // tree the same call puts 0x4000 on the m_Open node, the field just before it.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    // The flag reaches the functor in the remap pass, and CollectStrongReferences follows m_Key
    // because of it; without it the key would be passed over.
    transfer.Transfer(m_Key, "m_Key", kStrongReferenceFlag);
}
IMPLEMENT_TRANSFER_PASSES(Door)

// Every kind of field the passes know, for round trips and remapping.
class Gate
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Gate"; }

    uint8_t m_Byte = 0;
    int8_t m_Signed = 0;
    char m_Char = 0;
    bool m_Flag = false;
    uint16_t m_Short = 0;
    uint32_t m_Mask = 0;
    int64_t m_Big = 0;
    uint64_t m_Huge = 0;
    double m_Double = 0;
    DoorState m_State = DoorState::kClosed;
    Hinge m_Hinge;
    std::vector<Hinge> m_Hinges;
    std::vector<std::string> m_Labels;
    std::map<std::string, PPtr<Door>> m_Doors;
    std::pair<int32_t, PPtr<Door>> m_Pair;
    std::vector<PPtr<Door>> m_Keys;
    std::vector<uint8_t> m_Raw;
    PPtr<Door> m_Plain;
};

template<class TransferFunction>
void Gate::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Byte, "m_Byte");
    transfer.Transfer(m_Signed, "m_Signed");
    transfer.Transfer(m_Char, "m_Char");
    transfer.Transfer(m_Flag, "m_Flag");
    // No padding is needed here, as four one-byte fields already fill 4 bytes. The next Align does
    // add two bytes after the 16-bit m_Short, so that m_Mask starts at 8.
    transfer.Align();
    transfer.Transfer(m_Short, "m_Short");
    transfer.Align();
    transfer.Transfer(m_Mask, "m_Mask");
    transfer.Transfer(m_Big, "m_Big");
    transfer.Transfer(m_Huge, "m_Huge");
    transfer.Transfer(m_Double, "m_Double");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_Hinge, "m_Hinge");
    // The hinge ends in 16-bit stops, which can leave the stream unaligned: MakeGate's three stops
    // make it 4 + 4 + 6 = 14 bytes, and two pad bytes bring the position from 54 to 56.
    transfer.Align();
    transfer.Transfer(m_Hinges, "m_Hinges");
    transfer.Transfer(m_Labels, "m_Labels");
    transfer.Transfer(m_Doors, "m_Doors", kStrongReferenceFlag);
    transfer.Transfer(m_Pair, "m_Pair");
    transfer.Transfer(m_Keys, "m_Keys", 0x100);
    // Pads after the raw bytes without an Align call here: MakeGate's five bytes take 4 + 5 with
    // their count, then 3 pad bytes follow before m_Plain.
    transfer.TransferTypeless(m_Raw, "m_Raw");
    transfer.Transfer(m_Plain, "m_Plain");
}
IMPLEMENT_TRANSFER_PASSES(Gate)

Gate MakeGate()
{
    // The values make particular mistakes visible. 200 and -5 change if signedness is mixed up,
    // and 0xBEEF and the wider patterns have unequal bytes, so a missing swap shows. The lists
    // include an empty string, a 300-character one whose length needs two bytes, a hinge without
    // stops and a null key.
    Gate g;
    g.m_Byte = 200;
    g.m_Signed = -5;
    g.m_Char = 'q';
    g.m_Flag = true;
    g.m_Short = 0xBEEF;
    g.m_Mask = 0xDEADBEEF;
    g.m_Big = -1234567890123ll;
    g.m_Huge = 0x0102030405060708ull;
    g.m_Double = 2.5e-3;
    g.m_State = DoorState::kOpen;
    g.m_Hinge = Hinge{1.5f, {1, -2, 300}};
    g.m_Hinges = {Hinge{2.0f, {}}, Hinge{-0.25f, {7}}};
    g.m_Labels = {"", "north", std::string(300, 'z')};
    g.m_Doors = {{"front", PPtr<Door>(-12)}, {"back", PPtr<Door>(-14)}};
    g.m_Pair = {42, PPtr<Door>(-16)};
    g.m_Keys = {PPtr<Door>(-18), PPtr<Door>()};
    g.m_Raw = {1, 2, 3, 4, 5};
    g.m_Plain = PPtr<Door>(-20);
    return g;
}

// Gate has no equality operator, so its fields are compared one by one and a failure names the
// field. A field added to Gate::Transfer has to be added here too, or its round trip goes
// unchecked.
void ExpectSameGate(const Gate& a, const Gate& b)
{
    EXPECT_EQ(a.m_Byte, b.m_Byte);
    EXPECT_EQ(a.m_Signed, b.m_Signed);
    EXPECT_EQ(a.m_Char, b.m_Char);
    EXPECT_EQ(a.m_Flag, b.m_Flag);
    EXPECT_EQ(a.m_Short, b.m_Short);
    EXPECT_EQ(a.m_Mask, b.m_Mask);
    EXPECT_EQ(a.m_Big, b.m_Big);
    EXPECT_EQ(a.m_Huge, b.m_Huge);
    EXPECT_EQ(a.m_Double, b.m_Double);
    EXPECT_EQ(a.m_State, b.m_State);
    EXPECT_EQ(a.m_Hinge, b.m_Hinge);
    EXPECT_EQ(a.m_Hinges, b.m_Hinges);
    EXPECT_EQ(a.m_Labels, b.m_Labels);
    EXPECT_EQ(a.m_Doors, b.m_Doors);
    EXPECT_EQ(a.m_Pair, b.m_Pair);
    EXPECT_EQ(a.m_Keys, b.m_Keys);
    EXPECT_EQ(a.m_Raw, b.m_Raw);
    EXPECT_EQ(a.m_Plain, b.m_Plain);
}

// Gives a member's distance in bytes from the start of its object in memory, which is what the
// tree's byte offsets hold; stream positions are a different matter. The field must lie inside the
// object itself, not in storage it points to.
template<class Object, class Field>
int32_t FieldOffset(const Object& object, const Field& field)
{
    return int32_t(reinterpret_cast<const uint8_t*>(&field) - reinterpret_cast<const uint8_t*>(&object));
}

// Copies rather than casts, since an offset into the bytes need not be aligned. The value is taken
// in the host's byte order, so this suits unswapped data, and the caller must make sure that 4
// bytes remain from the offset.
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Records every reference the remap pass hands over and maps IDs through a table.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    std::vector<std::pair<int32_t, uint32_t>> seen;
    std::map<int32_t, int32_t> table;

    // Notes the reference before the lookup, so an ID missing from the table, null included, is
    // still recorded and then returned unchanged.
    int32_t GenerateInstanceID(int32_t id, uint32_t flags) override
    {
        seen.emplace_back(id, flags);
        auto found = table.find(id);
        return found != table.end() ? found->second : id;
    }
};

// A stand-in for the object model: objects by instance ID, and file-local identifiers as ID / 2 in file 1.
std::map<int32_t, Door*> g_Objects;

// The two conversions undo each other only for even IDs: 84 becomes file 1, path 42 and comes back
// as 84, but 85 would also give path 42 and come back as 84. Null maps to file 0, path 0 and back
// to 0.
ObjectReferenceHooks TestHooks()
{
    ObjectReferenceHooks hooks;
    hooks.localIdentifierToInstanceID = [](int32_t fileID, int64_t pathID) -> int32_t {
        return fileID == 0 && pathID == 0 ? 0 : int32_t(pathID * 2);
    };
    hooks.instanceIDToLocalIdentifier = [](int32_t id, int32_t& fileID, int64_t& pathID) {
        fileID = id == 0 ? 0 : 1;
        pathID = id / 2;
    };
    // Runs the found object's own remap pass with the same remapper, so a walk can go on from
    // object to object. False tells the caller that the ID has no object, and
    // CollectStrongReferences then leaves it out.
    hooks.remapReferencesOfInstanceID = [](int32_t id, PPtrRemapper& remapper) {
        auto found = g_Objects.find(id);
        if (found == g_Objects.end())
            return false;
        found->second->TransferRemapReferences(remapper);
        return true;
    };
    return hooks;
}

class ScopedHooks
{
public:
    ScopedHooks()
    {
        ObjectReferenceHooks hooks = TestHooks();
        SetObjectReferenceHooks(&hooks);
    }
    ~ScopedHooks()
    {
        SetObjectReferenceHooks(nullptr);
        // The table holds plain pointers to doors on a test's stack, so it has to be emptied
        // before another test looks anything up.
        g_Objects.clear();
    }
};
}

TEST(TransferPasses, ObjectRoundTripsInBothByteOrders)
{
    Door door;
    door.m_Open = true;
    door.m_Count = 0x01020304;
    door.m_Name = "front door";
    door.m_Key = PPtr<Door>(-12);
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(door, bytes, flags));
        // bool, 3 pad bytes, int, string (4 + 10, padded to 16), reference (4 + 8)
        ASSERT_EQ(bytes.size(), 4u + 4u + 16u + 12u);
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
        // In the plain form 0x01020304 starts with its low byte 0x04, which takes a little-endian
        // host; swapped, it starts with 0x01.
        EXPECT_EQ(bytes[4], flags ? 0x01 : 0x04);

        Door back;
        ASSERT_TRUE(ReadObjectFromVector(back, bytes, flags));
        EXPECT_EQ(back.m_Open, true);
        EXPECT_EQ(back.m_Count, door.m_Count);
        EXPECT_EQ(back.m_Name, door.m_Name);
        EXPECT_EQ(back.m_Key, door.m_Key);
    }
}

TEST(TransferPasses, EveryFieldKindRoundTripsInBothByteOrders)
{
    Gate gate = MakeGate();
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(gate, bytes, flags));
        // Nothing pads the end of an object by itself, so this holds because m_Raw is padded to a
        // boundary and the last field, m_Plain, then takes 12 bytes.
        EXPECT_EQ(bytes.size() % 4, 0u);
        Gate back;
        LogCapture log;
        ASSERT_TRUE(ReadObjectFromVector(back, bytes, flags));
        ExpectSameGate(gate, back);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST(TransferPasses, EveryFieldKindReadsByNameFromItsOwnLayoutInBothByteOrders)
{
    Gate gate = MakeGate();
    TypeTree tree;
    GenerateTypeTree(gate, tree);
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(gate, bytes, flags));
        Gate back;
        LogCapture log;
        ASSERT_TRUE(ReadObjectByNameFromVector(back, bytes, tree, flags));
        ExpectSameGate(gate, back);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST(TransferPasses, ReferencesWithoutFileFormAreTheInstanceIDAndZero)
{
    Door door;
    door.m_Key = PPtr<Door>(-12);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(door, bytes));
    size_t at = bytes.size() - 12;
    EXPECT_EQ(ReadInt32(bytes, at), -12);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + int64_t(at) + 4, bytes.end()), std::vector<uint8_t>(8, 0));
}

TEST(TransferPasses, FileLocalReferencesGoThroughTheObjectModel)
{
    ScopedHooks hooks;
    Door door;
    door.m_Key = PPtr<Door>(84);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(door, bytes, kTransferFileLocalReferences));
    size_t at = bytes.size() - 12;
    EXPECT_EQ(ReadInt32(bytes, at), 1);
    int64_t pathID;
    std::memcpy(&pathID, bytes.data() + at + 4, 8);
    EXPECT_EQ(pathID, 42);

    // The same bytes mean different things depending on the flag. With it, file 1 and path 42 go
    // through the hook and give 84; without it, the first int is taken as the instance ID itself,
    // which gives 1.
    for (uint32_t flags : {uint32_t(kTransferFileLocalReferences), uint32_t(kTransferNone)})
    {
        Door back;
        ASSERT_TRUE(ReadObjectFromVector(back, bytes, flags));
        EXPECT_EQ(back.m_Key.GetInstanceID(), flags ? 84 : 1);
    }
}

TEST(TransferPasses, BooleansReadFromAnyStoredByte)
{
    Door door;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(door, bytes));
    bytes[0] = 0x7F;
    Door back;
    ASSERT_TRUE(ReadObjectFromVector(back, bytes));
    EXPECT_TRUE(back.m_Open);
    // EXPECT_TRUE would accept any non-zero byte, so the byte in memory is copied out to show that
    // 0x7F became 1. A bool holding another value would break code that relies on the two valid
    // ones.
    uint8_t stored;
    std::memcpy(&stored, &back.m_Open, 1);
    EXPECT_EQ(stored, 1);
}

TEST(TransferPasses, StoredCountsBeyondTheDataAreRefused)
{
    Gate gate;
    gate.m_Hinges = {Hinge{}};
    std::vector<uint8_t> good;
    ASSERT_TRUE(WriteObjectToVector(gate, good));
    // Offset of the m_Hinges count: the fixed fields (4 + 4 + 4 + 8 + 8 + 8 + 4) and m_Hinge (4 + 4).
    const size_t countAt = 40 + 8;
    ASSERT_EQ(ReadInt32(good, countAt), 1);
    // The first count is far beyond the data and -3 is negative. 0x10000000 is the arithmetic
    // case: a hinge stores at least 8 bytes, and 0x10000000 * 8 is 0x80000000, which no longer
    // fits a signed 32-bit int.
    for (int32_t count : {0x7FFFFFFF, -3, 0x10000000})
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + countAt, &count, 4);
        LogCapture log;
        Gate back;
        back.m_Labels = {"stale"};
        EXPECT_FALSE(ReadObjectFromVector(back, bytes));
        EXPECT_TRUE(back.m_Hinges.empty()) << count;
        EXPECT_TRUE(back.m_Labels.empty()) << "fields after the refused count read as zeros";
        EXPECT_EQ(log.Count(CorruptedFileMessage("MemoryStream")), 1u);
        EXPECT_EQ(log.Count("Error while reading serialized data."), 1u);
    }
}

TEST(TransferPasses, ReadingPastTheArrayReportsAndKeepsWhatWasRead)
{
    Door door;
    door.m_Open = true;
    door.m_Count = 99;
    door.m_Name = "abc";
    door.m_Key = PPtr<Door>(-40);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(door, bytes));

    // Ten of the reference's twelve bytes go, so two bytes of its first int remain. The key must
    // come back as null, not as the -2 it held before and not as a number built from half an int.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 10); // the reference's file ID is cut
    LogCapture log;
    Door back;
    back.m_Key = PPtr<Door>(-2);
    EXPECT_FALSE(ReadObjectFromVector(back, cut));
    EXPECT_EQ(back.m_Count, 99);
    EXPECT_EQ(back.m_Name, "abc");
    EXPECT_EQ(back.m_Key.GetInstanceID(), 0);
    EXPECT_EQ(log.Count("Error while reading serialized data."), 1u);

    // Fewer bytes consumed than the array holds is accepted.
    std::vector<uint8_t> longer = bytes;
    longer.resize(bytes.size() + 8);
    log.Clear();
    EXPECT_TRUE(ReadObjectFromVector(back, longer));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(TypeTreePass, NodesCarrySizesFlagsIndicesAndOffsets)
{
    Door door;
    TypeTree tree;
    GenerateTypeTree(door, tree);
    struct Expected
    {
        int level;
        const char* name;
        const char* type;
        int32_t size;
        uint32_t flags;
        int32_t byteOffset;
    };
    const int32_t keyOffset = FieldOffset(door, door.m_Key);
    const int32_t nameOffset = FieldOffset(door, door.m_Name);
    // 0x4000 marks a node that the stream pads after, and 0x8000 the nodes above it: m_Name gets
    // 0x8000 from its Array, and the root from m_Open and m_Name. The 0x40 of m_Key is passed down
    // to its members, which add 0x1. A size of -1 stands for a length that varies, and a byte
    // offset of -1 for a node with no place in the object recorded.
    const Expected expected[] = {
        {0, "Base", "Door", -1, 0x8000, 0},
        {1, "m_Open", "bool", 1, 0x4000, FieldOffset(door, door.m_Open)},
        {1, "m_Count", "int", 4, 0, FieldOffset(door, door.m_Count)},
        {1, "m_Name", "string", -1, 0x8000, nameOffset},
        {2, "Array", "Array", -1, 0x4001, -1},
        {3, "size", "int", 4, 0x1, -1},
        {3, "data", "char", 1, 0x1, -1},
        {1, "m_Key", "PPtr<Door>", 12, 0x40, keyOffset},
        {2, "m_FileID", "int", 4, 0x41, keyOffset},
        {2, "m_PathID", "SInt64", 8, 0x41, -1},
    };
    ASSERT_EQ(tree.GetNodeCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        TypeTreeIterator it(&tree, i);
        const Expected& e = expected[i];
        EXPECT_EQ(it.Node().m_Level, e.level) << i;
        EXPECT_STREQ(it.NameString(), e.name) << i;
        EXPECT_STREQ(it.TypeString(), e.type) << i;
        EXPECT_EQ(it.Node().m_ByteSize, e.size) << i;
        EXPECT_EQ(it.Node().m_MetaFlag, e.flags) << i;
        EXPECT_EQ(it.Node().m_Index, int32_t(i)) << i;
        EXPECT_EQ(tree.GetByteOffset(it), e.byteOffset) << i;
        EXPECT_EQ(it.Node().m_IsArray, i == 4 ? 1 : 0) << i;
    }
    // Only common names: nothing in the tree's own buffer but the class and field names.
    EXPECT_EQ(tree.GetNode(1).m_Type, 0x80000000u | 76u);
}

namespace
{
// The small layouts of strings and references, one chosen per case before a pass runs.
enum class ShelfLayout
{
    kString,
    kStringThenInt,
    kUnpaddedStringThenInt,
    kStringArrayThenInt,
    kUnpaddedStringArrayThenInt,
    kReferenceThenInt,
};

class Shelf
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Shelf"; }

    // Picks the fields that Transfer visits and is not transferred itself, so it must be set to
    // the same value before each pass over the same data, reading included.
    ShelfLayout m_Layout = ShelfLayout::kString;
    std::string m_Text;
    std::vector<std::string> m_Items;
    PPtr<Door> m_Key;
    int32_t m_Count = 0;
};

template<class TransferFunction>
void Shelf::Transfer(TransferFunction& transfer)
{
    switch (m_Layout)
    {
    case ShelfLayout::kString:
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        break;
    case ShelfLayout::kStringThenInt:
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        transfer.Transfer(m_Count, "m_Count");
        break;
    case ShelfLayout::kUnpaddedStringThenInt:
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_Count, "m_Count");
        break;
    case ShelfLayout::kStringArrayThenInt:
        // Pads after each string, not just after the array: 4 for the count, 6 padded to 8 for
        // "ab" and 9 padded to 12 for "north" give 24. The plain Transfer in the next case gives 4
        // + 6 + 9 = 19.
        TransferAlignedStringArray(transfer, m_Items, "m_Items");
        transfer.Transfer(m_Count, "m_Count");
        break;
    case ShelfLayout::kUnpaddedStringArrayThenInt:
        transfer.Transfer(m_Items, "m_Items");
        transfer.Transfer(m_Count, "m_Count");
        break;
    case ShelfLayout::kReferenceThenInt:
        transfer.Transfer(m_Key, "m_Key");
        transfer.Transfer(m_Count, "m_Count");
        break;
    }
}
IMPLEMENT_TRANSFER_PASSES(Shelf)
}

// A string's "Array" carries 0x1 and, where the stream pads after the string, the align mark; a
// reference's two members carry 0x1. The positions the tree gives are those of the written bytes, and
// the tolerant reader reads every field back through the tree, in both byte orders.
TEST(TypeTreePass, StringsAndReferencesCarryTheirMemberFlagsAtTheStreamPositions)
{
    struct Case
    {
        const char* what;
        ShelfLayout layout;
        std::vector<std::pair<const char*, uint32_t>> flags;     // node path ("" = the root), meta flags
        std::vector<std::pair<const char*, int64_t>> positions; // each field of the root, where its data starts
        size_t size;
    };
    // The flag lists may leave nodes out, but the position lists must name each field of the root
    // in order, because the walk below also checks their number.
    const Case cases[] = {
        {"a string",
         ShelfLayout::kString,
         {{"", 0x8000}, {"m_Text", 0x8000}, {"m_Text.Array", 0x4001}, {"m_Text.Array.size", 0x1}, {"m_Text.Array.data", 0x1}},
         {{"m_Text", 0}},
         12},
        {"a string, then an int",
         ShelfLayout::kStringThenInt,
         {{"", 0x8000}, {"m_Text", 0x8000}, {"m_Text.Array", 0x4001}, {"m_Count", 0}},
         {{"m_Text", 0}, {"m_Count", 12}},
         16},
        {"a string the stream does not pad, then an int",
         ShelfLayout::kUnpaddedStringThenInt,
         {{"", 0}, {"m_Text", 0}, {"m_Text.Array", 0x1}, {"m_Text.Array.data", 0x1}, {"m_Count", 0}},
         {{"m_Text", 0}, {"m_Count", 9}},
         13},
        {"an array of padded strings, then an int",
         ShelfLayout::kStringArrayThenInt,
         {{"", 0x8000},
          {"m_Items", 0x8000},
          {"m_Items.Array", 0x8000},
          {"m_Items.Array.size", 0},
          {"m_Items.Array.data", 0x8000},
          {"m_Items.Array.data.Array", 0x4001},
          {"m_Count", 0}},
         {{"m_Items", 0}, {"m_Count", 24}},
         28},
        {"a plain array of strings, then an int",
         ShelfLayout::kUnpaddedStringArrayThenInt,
         {{"", 0}, {"m_Items", 0}, {"m_Items.Array", 0}, {"m_Items.Array.data", 0}, {"m_Items.Array.data.Array", 0x1}},
         {{"m_Items", 0}, {"m_Count", 19}},
         23},
        {"a reference, then an int",
         ShelfLayout::kReferenceThenInt,
         {{"", 0}, {"m_Key", 0}, {"m_Key.m_FileID", 0x1}, {"m_Key.m_PathID", 0x1}, {"m_Count", 0}},
         {{"m_Key", 0}, {"m_Count", 12}},
         16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Shelf shelf;
        shelf.m_Layout = c.layout;
        shelf.m_Text = "abcde";
        shelf.m_Items = {"ab", "north"};
        shelf.m_Key = PPtr<Door>(-12);
        shelf.m_Count = 0x01020304;
        TypeTree tree;
        GenerateTypeTree(shelf, tree);
        for (const auto& [path, flags] : c.flags)
        {
            TypeTreeIterator node = *path == 0 ? tree.Root() : FindChildByPath(tree.Root(), path);
            ASSERT_FALSE(node.IsNull()) << path;
            EXPECT_EQ(node.Node().m_MetaFlag, flags) << path;
        }

        for (uint32_t order : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
        {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(WriteObjectToVector(shelf, bytes, order));
            EXPECT_EQ(bytes.size(), c.size);
            {
                MemoryCacheReader cacher(bytes);
                TypeTreeReader reader(tree, cacher, 0, int64_t(bytes.size()), order);
                int64_t position = 0;
                size_t field = 0;
                // Walks the root's fields with SkipNodeData, which returns the position after a
                // node's data and its padding. The tree and the stored lengths alone therefore
                // have to account for each byte up to the end.
                for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling(), ++field)
                {
                    ASSERT_LT(field, c.positions.size());
                    EXPECT_STREQ(child.NameString(), c.positions[field].first);
                    EXPECT_EQ(position, c.positions[field].second) << child.NameString();
                    position = reader.SkipNodeData(child, position);
                }
                EXPECT_EQ(field, c.positions.size());
                EXPECT_EQ(position, int64_t(bytes.size()));
            }

            Shelf back;
            // The layout is not in the bytes, and the default kString would ask for m_Text alone.
            back.m_Layout = c.layout;
            LogCapture log;
            ASSERT_TRUE(ReadObjectByNameFromVector(back, bytes, tree, order));
            EXPECT_TRUE(log.Entries().empty());
            // What was read writes the same bytes again: every field came back.
            std::vector<uint8_t> again;
            ASSERT_TRUE(WriteObjectToVector(back, again, order));
            EXPECT_EQ(again, bytes);
        }
    }
}

namespace
{
struct Latch
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Latch"; }
    bool m_Locked = false;
    int32_t m_Code = 0;
    std::vector<uint8_t> m_Data;
    int32_t m_Hidden = 0;
};
template<class TransferFunction>
void Latch::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Locked, "m_Locked");
    transfer.Align();
    transfer.Transfer(m_Code, "m_Code");
    transfer.TransferTypeless(m_Data, "m_Data");
    // The flag affects the index only in a pass given kTransferNoIndexForFlaggedFields, where the
    // node gets -1. In other passes the field keeps its place in the running count.
    transfer.Transfer(m_Hidden, "m_Hidden", kNoFieldIndexFlag);
}
IMPLEMENT_TRANSFER_PASSES(Latch)
}

TEST(TypeTreePass, FixedSizeObjectSumsItsFieldsAndTypelessDataIsAnAlignedArray)
{
    Latch latch;
    TypeTree tree;
    GenerateTypeTree(latch, tree, kTransferNoIndexForFlaggedFields);
    TypeTreeIterator root = tree.Root();
    TypeTreeIterator locked = root.FirstChild();
    TypeTreeIterator code = locked.NextSibling();
    EXPECT_EQ(locked.Node().m_MetaFlag, 0x4000u);
    EXPECT_EQ(code.Node().m_MetaFlag, 0u);

    // Typeless data is itself the array node, with the one-byte element as its last child, whereas
    // a vector's node has a separate Array child. The 0x4000 shows that TransferTypeless asks for
    // the padding itself.
    TypeTreeIterator data = code.NextSibling();
    EXPECT_STREQ(data.TypeString(), "TypelessData");
    EXPECT_EQ(data.Node().m_IsArray, 1);
    EXPECT_EQ(data.Node().m_ByteSize, -1);
    EXPECT_EQ(data.Node().m_MetaFlag, 0x4000u);
    EXPECT_STREQ(data.LastChild().TypeString(), "UInt8");
    EXPECT_EQ(data.LastChild().Node().m_ByteSize, 1);
    TypeTreeIterator hidden = data.NextSibling();
    EXPECT_EQ(hidden.Node().m_Index, -1);
    EXPECT_EQ(hidden.Node().m_MetaFlag, uint32_t(kNoFieldIndexFlag));
    EXPECT_EQ(tree.Root().Node().m_ByteSize, -1);

    // Without the pass flag the flagged field keeps its running index.
    GenerateTypeTree(latch, tree);
    EXPECT_EQ(tree.GetNode(tree.GetNodeCount() - 1).m_Index, int32_t(tree.GetNodeCount() - 1));
}

namespace
{
struct BoolAndInt
{
    bool m_A = false;
    int32_t m_B = 0;
    static const char* GetTypeString() { return "BoolAndInt"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_A, "m_A");
        transfer.Align();
        transfer.Transfer(m_B, "m_B");
    }
};
}

TEST(TypeTreePass, BoolAndIntRootIsFiveBytes)
{
    BoolAndInt value;
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0, &value, sizeof(value));
    builder.Transfer(value, "Base");
    // Padding is not counted: 1 + 4 gives 5, though the stream takes 8 bytes with the 3 after m_A.
    // Code that needs the stored length has to take the 0x4000 mark into account as well.
    EXPECT_EQ(tree.Root().Node().m_ByteSize, 5);
    EXPECT_EQ(tree.Root().Node().m_MetaFlag, 0x8000u);
    EXPECT_EQ(tree.Root().FirstChild().Node().m_MetaFlag, 0x4000u);
    EXPECT_EQ(tree.Root().Node().m_Version, 1);
}

TEST(TypeTreePass, StructuresRecordTheirVersionAndContainers)
{
    Gate gate;
    TypeTree tree;
    GenerateTypeTree(gate, tree);
    TypeTreeIterator hinge = FindChildByPath(tree.Root(), "m_Hinge");
    ASSERT_FALSE(hinge.IsNull());
    EXPECT_EQ(hinge.Node().m_Version, 2);
    EXPECT_STREQ(hinge.TypeString(), "Hinge");
    EXPECT_EQ(hinge.Node().m_ByteSize, -1);
    TypeTreeIterator element = FindChildByPath(tree.Root(), "m_Hinges.Array.data");
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ(element.TypeString(), "Hinge");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_Doors.Array.data").TypeString(), "pair");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_Doors.Array.data.second").TypeString(), "PPtr<Door>");
    EXPECT_EQ(FindChildByPath(tree.Root(), "m_Doors.Array.data.second").Node().m_MetaFlag, 0x40u);
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_State").TypeString(), "int");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_Huge").TypeString(), "UInt64");
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_Signed").TypeString(), "SInt8");
    EXPECT_EQ(tree.GetByteOffset(FindChildByPath(tree.Root(), "m_State")), FieldOffset(gate, gate.m_State));

    // One tree per layout: the same class gives an equal tree, another class does not.
    TypeTree again;
    GenerateTypeTree(gate, again);
    EXPECT_TRUE(EqualTypeTrees(tree, again));
    Door door;
    GenerateTypeTree(door, again);
    EXPECT_FALSE(EqualTypeTrees(tree, again));
}

TEST(RemapPass, EveryReferenceIsHandedOverOnceWithTheFlagsInForce)
{
    Gate gate = MakeGate();
    RecordingFunctor functor;
    functor.table = {{-12, -112}, {-16, -116}, {-20, -120}};
    PPtrRemapper remapper(functor);
    gate.TransferRemapReferences(remapper);

    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {-14, 0x40}, {-12, 0x40}, // map entries in key order ("back", "front"), under the map's flags
        {-16, 0},                 // the pair's reference
        {-18, 0x100}, {0, 0x100}, // vector elements, under the vector's flags; a null reference too
        {-20, 0},
    };
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(gate.m_Doors["front"].GetInstanceID(), -112);
    EXPECT_EQ(gate.m_Doors["back"].GetInstanceID(), -14);
    EXPECT_EQ(gate.m_Pair.second.GetInstanceID(), -116);
    EXPECT_EQ(gate.m_Plain.GetInstanceID(), -120);
    Gate untouched = MakeGate();
    EXPECT_EQ(gate.m_Labels, untouched.m_Labels);
    EXPECT_EQ(gate.m_Hinges, untouched.m_Hinges);
    // Flags pushed for the containers must be taken off again, or they would leak into the next
    // transfer made with this remapper.
    EXPECT_EQ(remapper.GetMetaFlagsInForce(), 0u);
}

TEST(RemapPass, PushedFlagsAccumulate)
{
    RecordingFunctor functor;
    PPtrRemapper remapper(functor);
    PPtr<Door> reference(-2);
    // These flags stay in force until popped and are combined with the field's own: 0x1 | 0x40 is
    // 0x41. After the pop, a transfer without flags sees 0.
    remapper.PushMetaFlags(0x1);
    remapper.Transfer(reference, "r", 0x40);
    remapper.PopMetaFlags();
    remapper.Transfer(reference, "r");
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0].second, 0x41u);
    EXPECT_EQ(functor.seen[1].second, 0u);
}

TEST(CollectStrongReferences, FollowsStrongReferencesThroughCycles)
{
    ScopedHooks hooks;
    Door a, b, c, d;
    a.m_InstanceID = 2;
    b.m_InstanceID = 4;
    c.m_InstanceID = 6;
    d.m_InstanceID = 8;
    // The two doors refer to each other, so a walk that did not stop at IDs already collected
    // would never end. The start object's own ID is collected too, while d, which nothing refers
    // to, stays out.
    a.m_Key = PPtr<Door>(4);
    b.m_Key = PPtr<Door>(2);  // back to a
    g_Objects = {{2, &a}, {4, &b}, {6, &c}, {8, &d}};

    std::set<int32_t> ids;
    CollectStrongReferences(a, ids);
    EXPECT_EQ(ids, (std::set<int32_t>{2, 4}));

    // A reference to an object that does not exist is not collected.
    c.m_Key = PPtr<Door>(50);
    ids.clear();
    CollectStrongReferences(c, ids);
    EXPECT_EQ(ids, (std::set<int32_t>{6}));

    // Only strong references are followed.
    RecordingFunctor weak;
    IDCollectorFunctor collector(ids);
    // Flags of 0 mark a reference that is not strong: the ID is returned as it was and the set is
    // left alone.
    EXPECT_EQ(collector.GenerateInstanceID(8, 0), 8);
    EXPECT_EQ(ids.count(8), 0u);
}

TEST(CopySerialized, CopiesSameLayoutsAndRefusesOthers)
{
    Door source;
    source.m_Open = true;
    source.m_Count = 5;
    source.m_Name = "copy me";
    source.m_Key = PPtr<Door>(-30);

    Door destination;
    LogCapture log;
    EXPECT_TRUE(CopySerialized(source, destination));
    EXPECT_EQ(destination.m_Name, "copy me");
    EXPECT_EQ(destination.m_Key, source.m_Key);
    EXPECT_EQ(destination.m_PostLoadModes, std::vector<int>{4});
    EXPECT_TRUE(log.Entries().empty());

    Door other;
    // A different class ID is enough for refusal, although both objects are Doors with equal
    // layouts. The destination keeps its values and PostLoad is not called.
    other.m_ClassID = 2002;
    EXPECT_FALSE(CopySerialized(source, other));
    EXPECT_EQ(other.m_Name, "");
    EXPECT_TRUE(other.m_PostLoadModes.empty());
    EXPECT_EQ(log.Count("Source and Destination Types do not match"), 1u);
}

namespace
{
// A script component whose serialized fields depend on its script.
struct ScriptDoor
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "ScriptBehaviour"; }
    // Each ScriptDoor reports the same class ID, so comparing IDs cannot tell two scripts apart.
    // The refusal tested below has to come from comparing the layouts.
    int GetClassID() const { return 114; }
    bool IsScriptComponent() const { return true; }
    void PostLoad(int mode) { postLoads++; }
    int postLoads = 0;
    bool hasExtraField = false;
    int32_t m_Speed = 0;
    int32_t m_Extra = 0;
};
template<class TransferFunction>
void ScriptDoor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Speed, "m_Speed");
    // The switch is not transferred itself; turning it on adds an m_Extra node to the type tree,
    // and that makes the layouts differ.
    if (hasExtraField)
        transfer.Transfer(m_Extra, "m_Extra");
}
IMPLEMENT_TRANSFER_PASSES(ScriptDoor)
}

TEST(CopySerialized, ScriptComponentsOfDifferentLayoutsAreNotCopied)
{
    ScriptDoor source, sameScript, otherScript;
    source.m_Speed = 9;
    otherScript.hasExtraField = true;
    LogCapture log;
    EXPECT_TRUE(CopySerialized(source, sameScript));
    EXPECT_EQ(sameScript.m_Speed, 9);
    EXPECT_FALSE(CopySerialized(source, otherScript));
    EXPECT_EQ(otherScript.m_Speed, 0);
    EXPECT_EQ(otherScript.postLoads, 0);
    EXPECT_EQ(log.Count("Source and Destination Types do not match"), 1u);
}
