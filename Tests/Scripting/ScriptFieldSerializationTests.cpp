/*
 * Checks how the serialized fields of script objects are written, read, described and remapped.
 * Fill gives an AllKinds object a value in each kind of field, a writing pass turns it into bytes,
 * and a reading pass fills a second object, either in stream order or by name through a type tree.
 * Dump turns both objects into text for comparison. The passes work from command lists built per
 * class; hosts given the same ScriptCommandCacheSlot share those lists, and the test that made the
 * slot frees it at the end. Further tests cover reference remapping, the nesting limit, reuse of
 * array storage and threads racing to build the cache.
 */
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Threads/Thread.h"
#include "ScriptFieldTestClasses.h"

using namespace scripting;
using Game::AllKinds;

namespace
{
// An engine object with its bound script wrapper.
struct BoundItem
{
    // Not released with this struct: whoever calls MakeItem has to destroy it with
    // DestroyObjectNow, while the wrapper is held by its Ref.
    WrapTarget* native = nullptr;
    Ref<Game::Item> wrapper;
    int32_t ID() const { return native->GetInstanceID(); }
};

// Creates the native object and its wrapper separately and then binds them, so that a reference to
// the wrapper can be stored as the native object's instance ID.
BoundItem MakeItem()
{
    BoundItem item;
    item.native = MakeNative<WrapTarget>();
    item.wrapper = MakeRef<Game::Item>();
    BindScriptingWrapper(item.wrapper.Get(), item.native);
    return item;
}

// Dumps name references by ID, so two objects compare equal when their fields refer to the same
// native object. Callers also pass null for empty references.
std::string IDOf(const ScriptObject* object)
{
    return std::to_string(GetWrapperInstanceID(object));
}

::AnimationCurve* NativeCurveOf(QuarnEngine::AnimationCurve& curve) { return static_cast<::AnimationCurve*>(curve.handlePtr); }

// Writes the pre-infinity mode right after "curve" and then the keys. The ping-pong curve that
// Fill makes becomes "curve0(5,1)(6,2)", and a curve without keys is just the word and its mode.
std::string DumpCurve(QuarnEngine::AnimationCurve* curve)
{
    if (curve == nullptr)
        return "null";
    std::string text = "curve" + std::to_string(NativeCurveOf(*curve)->GetPreInfinityInternal());
    for (const Keyframe& key : NativeCurveOf(*curve)->GetKeys())
        text += FormatToString("(%g,%g)", key.time, key.value);
    return text;
}

// Every serialized value of the object as text; strings up to their first NUL.
std::string Dump(AllKinds& a)
{
    std::string text = FormatToString("%d %d %d %d %d %d %d %u %lld %llu %g %g [%s] ", a.flag, int(a.letter), a.s8, a.u8, a.s16, a.u16, a.s32,
                                      a.u32, (long long)a.s64, (unsigned long long)a.u64, a.f, a.d, a.text.c_str());
    text += FormatToString("v3(%g,%g,%g) v2(%g,%g) v4(%g,%g,%g,%g) rect(%g,%g,%g,%g) q(%g,%g,%g,%g) ", a.v3.x, a.v3.y, a.v3.z, a.v2.x,
                           a.v2.y, a.v4.x, a.v4.y, a.v4.z, a.v4.w, a.rect.x, a.rect.y, a.rect.width, a.rect.height, a.q.x, a.q.y, a.q.z,
                           a.q.w);
    // Walks the sixteen floats from e00 in memory order, which is column by column; this relies on
    // the matrix holding them without gaps.
    const float* m = &a.m.e00;
    for (int i = 0; i < 16; ++i)
        text += FormatToString("%g,", m[i]);
    text += FormatToString(" b(%g,%g,%g,%g,%g,%g) c(%g,%g,%g,%g) c32(%d,%d,%d,%d) mask%d mood%d tiny%d ", a.bounds.center.x,
                           a.bounds.center.y, a.bounds.center.z, a.bounds.extents.x, a.bounds.extents.y, a.bounds.extents.z, a.color.r,
                           a.color.g, a.color.b, a.color.a, a.c32.r, a.c32.g, a.c32.b, a.c32.a, a.mask.m_Mask, int(a.mood), int(a.tiny));
    text += DumpCurve(a.curve.Get()) + " ";
    if (a.gradient)
        text += FormatToString("g(%d,%d,%d,%d,%d) ", a.gradient->Native()->GetKey(0).r, a.gradient->Native()->GetKey(0).g,
                               a.gradient->Native()->GetKey(0).b, a.gradient->Native()->GetKey(0).a, a.gradient->Native()->GetColorTime(1));
    text += "item" + IDOf(a.item.Get()) + FormatToString(" inner(%d,%g,%s) ", a.inner.hp, a.inner.pos.y, a.inner.tag.c_str());
    if (a.pack)
        text += FormatToString("pack(%g,", a.pack->weight) + IDOf(a.pack->item.Get()) + ") ";
    // Null and empty stay apart in the text: a null array prints "ints=null ", an empty one "ints=
    // ". Lists below follow the same form.
    auto dumpArray = [&](const char* name, auto& array, auto element) {
        text += name;
        if (!array)
            text += "=null ";
        else
        {
            text += "=";
            for (int32_t i = 0; i < array->Length(); ++i)
                text += element((*array)[i]) + ",";
            text += " ";
        }
    };
    auto dumpList = [&](const char* name, auto& list, auto element) {
        text += name;
        if (!list)
            text += "=null ";
        else
        {
            text += "=";
            for (int32_t i = 0; i < list->Count(); ++i)
                text += element(list->Get(i)) + ",";
            text += " ";
        }
    };
    auto number = [](auto value) { return std::to_string(value); };
    dumpArray("ints", a.ints, number);
    dumpList("names", a.names, [](const std::string& s) { return std::string(s.c_str()); });
    dumpArray("flags", a.flags, number);
    dumpArray("bytes", a.bytes, number);
    dumpArray("points", a.points, [](const QuarnEngine::Vector3& v) { return FormatToString("(%g %g %g)", v.x, v.y, v.z); });
    // e03 and e30 mirror each other across the diagonal, so a matrix read with rows and columns
    // exchanged prints differently.
    dumpArray("matrices", a.matrices, [](const QuarnEngine::Matrix4x4& x) { return FormatToString("(%g %g %g)", x.e00, x.e03, x.e30); });
    dumpArray("colors", a.colors, [](const QuarnEngine::Color32& c) { return FormatToString("(%d %d %d %d)", c.r, c.g, c.b, c.a); });
    dumpList("items", a.items, [](const Ref<Game::Item>& item) { return IDOf(item.Get()); });
    dumpArray("curves", a.curves, [](const Ref<QuarnEngine::AnimationCurve>& c) { return DumpCurve(c.Get()); });
    dumpList("inners", a.inners, [](const Game::Inner& in) { return FormatToString("(%d %g %s)", in.hp, in.pos.z, in.tag.c_str()); });
    dumpArray("packs", a.packs, [](const Ref<Game::Pack>& p) { return p ? FormatToString("(%g ", p->weight) + IDOf(p->item.Get()) + ")" : "null"; });
    dumpList("toggles", a.toggles, [](bool b) { return std::to_string(b); });
    dumpArray("moods", a.moods, [](Game::Mood mood) { return std::to_string(int(mood)); });
    return text;
}

// Makes a curve with two keys, the second one time unit later with twice the value: MakeCurve(5,
// 1, ...) gives (5,1) and (6,2).
Ref<QuarnEngine::AnimationCurve> MakeCurve(float time, float value, int32_t preInfinity)
{
    auto curve = MakeRef<QuarnEngine::AnimationCurve>();
    NativeCurveOf(*curve)->AddKey(Keyframe(time, value));
    NativeCurveOf(*curve)->AddKey(Keyframe(time + 1.0f, value * 2.0f));
    NativeCurveOf(*curve)->SetPreInfinityInternal(preInfinity);
    return curve;
}

// Builds a script array of exactly the listed length, so its length equals the count that a write
// stores.
template<class T>
Ref<Array<T>> ArrayOf(std::initializer_list<T> values)
{
    auto array = Array<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& value : values)
        (*array)[i++] = value;
    return array;
}

// Gives each dumped field a value that shows a wrong width, sign or byte order, and puts null
// elements into the reference list, the curve array and the pack array. The two items have to
// outlive the object's use, as its references resolve through them.
void Fill(AllKinds& a, const BoundItem& first, const BoundItem& second)
{
    a.flag = true;
    a.letter = u'\u03A9';
    a.s8 = -5;
    a.u8 = 250;
    a.s16 = -30000;
    a.u16 = 60000;
    a.s32 = -123456;
    // Above the largest signed 32-bit value, as u64 below is above the largest signed 64-bit one;
    // reading either as signed would turn it negative.
    a.u32 = 4000000000u;
    a.s64 = -(int64_t(1) << 40);
    a.u64 = (uint64_t(1) << 63) + 5;
    a.f = 1.5f;
    a.d = -2.25;
    // Five characters in six UTF-8 bytes. The stored length counts bytes, which moves the fields
    // behind the text by 8 after padding.
    a.text = "h\xC3\xA9llo";
    a.v3 = QuarnEngine::Vector3(1, 2, 3);
    a.v2 = QuarnEngine::Vector2(4, 5);
    a.v4 = QuarnEngine::Vector4(6, 7, 8, 9);
    a.rect = QuarnEngine::Rect(1, 2, 3, 4);
    a.q = QuarnEngine::Quaternion(0.125f, 0.25f, 0.5f, 0.75f);
    // Numbers the elements 1 to 16 in memory order, so any element that ends up in another place
    // changes the dump.
    float* m = &a.m.e00;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i + 1);
    a.bounds.center = QuarnEngine::Vector3(1, 2, 3);
    a.bounds.extents = QuarnEngine::Vector3(4, 5, 6);
    a.color = QuarnEngine::Color(0.125f, 0.25f, 0.5f, 1.0f);
    a.c32 = QuarnEngine::Color32(255, 0, 0, 255);
    a.mask.m_Mask = 0x81;
    a.mood = Game::Mood::Angry;
    a.tiny = Game::Tiny::B;
    a.curve = MakeCurve(0.0f, 3.0f, kCurveWrapRepeat);
    a.gradient = MakeRef<QuarnEngine::Gradient>();
    a.gradient->Native()->GetKey(0) = ColorRGBA32(10, 20, 30, 40);
    a.gradient->Native()->SetColorTime(1, 30000);
    a.item = first.wrapper;
    a.inner.hp = 42;
    a.inner.pos = QuarnEngine::Vector3(7, 8, 9);
    a.inner.tag = "in";
    a.pack = MakeRef<Game::Pack>();
    a.pack->weight = 2.5f;
    a.pack->item = second.wrapper;
    a.ints = ArrayOf<int32_t>({1, -2, 3});
    a.names = List<std::string>::New();
    a.names->Add("a");
    a.names->Add("b");
    a.names->Add("");
    a.flags = ArrayOf<bool>({true, false});
    a.bytes = ArrayOf<uint8_t>({1, 2, 3});
    a.points = ArrayOf<QuarnEngine::Vector3>({QuarnEngine::Vector3(1, 2, 3), QuarnEngine::Vector3(4, 5, 6)});
    QuarnEngine::Matrix4x4 translation = QuarnEngine::Matrix4x4::get_identity();
    translation.e03 = 10;
    translation.e30 = 0.5f;
    a.matrices = ArrayOf<QuarnEngine::Matrix4x4>({translation});
    // The four bytes differ from each other: if a swapped pass reversed the colour as one 32-bit
    // number, 1, 2, 3, 4 would come back as 4, 3, 2, 1.
    a.colors = ArrayOf<QuarnEngine::Color32>({QuarnEngine::Color32(1, 2, 3, 4), QuarnEngine::Color32(255, 0, 128, 7)});
    a.items = List<Ref<Game::Item>>::New();
    a.items->Add(first.wrapper);
    a.items->Add(nullptr);
    a.items->Add(second.wrapper);
    a.curves = ArrayOf<Ref<QuarnEngine::AnimationCurve>>({MakeCurve(5.0f, 1.0f, kCurveWrapPingPong), nullptr});
    a.inners = List<Game::Inner>::New();
    a.inners->Add(Game::Inner{1, QuarnEngine::Vector3(0, 0, 1), "x"});
    a.inners->Add(Game::Inner{2, QuarnEngine::Vector3(0, 0, 2), "y"});
    auto otherPack = MakeRef<Game::Pack>();
    otherPack->weight = 9.0f;
    otherPack->item = first.wrapper;
    // The first element is the same object as the pack field, the second is null and the third
    // refers to the other item.
    a.packs = ArrayOf<Ref<Game::Pack>>({a.pack, nullptr, otherPack});
    a.toggles = List<bool>::New();
    a.toggles->Add(true);
    a.toggles->Add(false);
    a.toggles->Add(true);
    a.moods = ArrayOf<Game::Mood>({Game::Mood::Angry, Game::Mood::Calm});
}

// Maps instance IDs and remembers every question.
class MapIDs : public GenerateIDFunctor
{
public:
    // The first matching pair wins, and an ID without a pair is returned unchanged, so an empty
    // map works as the identity. Each call is recorded before the lookup, whether or not it maps.
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags) override
    {
        asked.push_back(oldInstanceID);
        flags.push_back(metaFlags);
        for (auto [from, to] : map)
            if (from == oldInstanceID)
                return to;
        return oldInstanceID;
    }
    std::vector<std::pair<int32_t, int32_t>> map;
    std::vector<int32_t> asked;
    std::vector<uint32_t> flags;
};

// Provides two bound items for the reference fields. The class registration and the converters
// have to be in place before a test builds a command list or reads by name.
class ScriptFieldTest : public ScriptManagerTest
{
protected:
    void SetUp() override
    {
        EnsureScriptFieldTestClasses();
        ScriptManagerTest::SetUp();
        // Lets the by-name pass turn one stored number type into another, such as the int read
        // into a float field by the older-layout test.
        RegisterPrimitiveConverters();
        m_First = MakeItem();
        m_Second = MakeItem();
    }
    void TearDown() override
    {
        // The items are destroyed while the script manager still exists, hence before the base
        // class tears down.
        DestroyObjectNow(m_First.native);
        DestroyObjectNow(m_Second.native);
        ScriptManagerTest::TearDown();
    }

    BoundItem m_First;
    BoundItem m_Second;
};

// Writes a filled object and reads it back into a fresh one, in both byte orders and both by
// position and by name. The two dumps must agree except for the one null curve.
TEST_F(ScriptFieldTest, EveryKindRoundTripsThroughEachReadingPassInBothByteOrders)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool byName;
    };
    const Case cases[] = {
        {"plain read", kTransferNone, false},
        {"byte-swapped read", kTransferSwapByteOrder, false},
        {"read by name", kTransferNone, true},
        {"read by name, other byte order", kTransferSwapByteOrder, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto source = MakeRef<AllKinds>();
        Fill(*source, m_First, m_Second);
        // Shared by the writing and the reading host, which is allowed because both hold the same
        // class; the report count at the end depends on it.
        ScriptCommandCacheSlot cache{nullptr};
        ScriptFieldHost sourceHost = HostOf(source, &cache);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(sourceHost, data, c.flags));
        // Writing calls the object's before-step once and its after-step never. Reading, checked
        // further down, does the reverse.
        EXPECT_EQ(source->before, 1);
        EXPECT_EQ(source->after, 0);
        // s32 follows six aligned 1- and 2-byte fields and is byte-reversed for the other order; the
        // Color32 keeps its r, g, b, a bytes in either order.
        uint32_t s32Stored = 0;
        std::memcpy(&s32Stored, data.data() + 24, 4);
        EXPECT_EQ(s32Stored, c.flags != 0 ? SwapBytes(uint32_t(-123456)) : uint32_t(-123456));
        // With an empty text the Color32 would start at 236: the matrix at 132, then 64 bytes of
        // matrix, 24 of bounds and 16 of colour. The six text bytes, padded to 8, move it to 244.
        const uint8_t red[4] = {0xFF, 0x00, 0x00, 0xFF};
        EXPECT_EQ(std::memcmp(data.data() + 244, red, 4), 0);

        auto read = MakeRef<AllKinds>();
        ScriptFieldHost readHost = HostOf(read, &cache);
        if (c.byName)
        {
            // Made from the source, so the tree describes exactly the bytes that were written.
            TypeTree tree;
            GenerateTypeTree(sourceHost, tree);
            ASSERT_TRUE(ReadObjectByNameFromVector(readHost, data, tree, c.flags));
        }
        else
            ASSERT_TRUE(ReadObjectFromVector(readHost, data, c.flags));

        // Writing made objects for the null elements of the class array; the null curve element was
        // written as a default curve and comes back as one.
        std::string expected = Dump(*source);
        // The dump was taken after the write, when the null pack already had its object; an
        // earlier dump would show "null" there and not match what was read.
        const std::string nullCurve = "curves=curve0(5,1)(6,2),null,";
        ASSERT_NE(expected.find(nullCurve), std::string::npos) << expected;
        // A default curve has no keys and mode 2, hence "curve2," in place of "null,". The
        // assertion before this line guards the replace call, which would throw if the text were
        // not found.
        expected.replace(expected.find(nullCurve), nullCurve.size(), "curves=curve0(5,1)(6,2),curve2,");
        EXPECT_EQ(Dump(*read), expected);
        EXPECT_EQ(read->c32.r, 255);
        EXPECT_EQ(read->c32.a, 255);
        EXPECT_EQ(read->before, 0);
        EXPECT_EQ(read->after, 1);
        // Nested class objects get an after-step of their own, once each, including the one made
        // for the null element of packs.
        EXPECT_EQ(read->pack->after, 1);
        for (int32_t i = 0; i < read->packs->Length(); ++i)
            EXPECT_EQ((*read->packs)[i]->after, 1);
        FreeScriptClassCommandCache(cache);
        // Once per cached list; the byte-swapped read builds its list for every call.
        const size_t reports = (c.flags != 0 && !c.byName) ? 6u : 5u;
        // The swapped read is the one pass without a cached list, so it adds a sixth report to the
        // five that come with filling the cache.
        EXPECT_EQ(log.Count("Unsupported enum type 'Wide' used for field 'wide' in class 'AllKinds'"), reports);
    }
}

// Compares the generated type tree with the expected field order and then with a table of single
// nodes. Data stored earlier is read by name through such trees, so a changed type name, size,
// flag or version here means a changed format.
TEST_F(ScriptFieldTest, TypeTreeGivesTheStoredLayoutOfEachKind)
{
    LogCapture log;
    auto object = MakeRef<AllKinds>();
    ScriptFieldHost host = HostOf(object);
    TypeTree tree;
    GenerateTypeTree(host, tree);
    // Describing the layout neither saves nor loads, so neither step of the object may be called.
    EXPECT_EQ(object->before + object->after, 0);

    // Fields in stored order. The field wide is absent because its enum type is not supported;
    // that gives a report instead of a node.
    const std::vector<std::string> expectedFields = {
        "flag",     "letter", "s8",    "u8",       "s16",    "u16",   "s32",   "u32",    "s64",   "u64",   "f",
        "d",        "text",   "v3",    "v2",       "v4",     "rect",  "q",     "m",      "bounds", "color", "c32",
        "mask",     "mood",   "tiny",  "curve",    "gradient", "item", "inner", "pack",  "ints",  "names", "flags",
        "bytes",    "points", "matrices", "colors", "items", "curves", "inners", "packs",  "toggles", "moods", "shown", "self"};
    EXPECT_EQ(ChildNames(tree.Root()), expectedFields);

    struct Row
    {
        // Child names joined by dots, starting below the root; "ints.Array.data" is the element
        // node of an array.
        const char* path;
        const char* type;
        uint32_t metaFlags;
        // The sum of the children where the size is fixed, as in pack: 4 for the weight and 12 for
        // the reference make 16. It is -1 where the size depends on the content, which also makes
        // inner -1 because of its string.
        int32_t byteSize;
        int version;
    };
    // Enums appear as the integer they are stored in: mood as a 4-byte int, tiny as a 1-byte
    // UInt8. Arrays of numbers or strings are typed "vector", while arrays of serializable classes
    // carry the class name, as with inners and packs.
    const Row rows[] = {
        {"flag", "UInt8", 0x4900, 1, 1},
        {"letter", "UInt16", 0x2004800, 2, 1},
        {"s8", "SInt8", 0x4800, 1, 1},
        {"s16", "SInt16", 0x4800, 2, 1},
        {"s32", "int", 0x800, 4, 1},
        {"u32", "unsigned int", 0x800, 4, 1},
        {"s64", "SInt64", 0x800, 8, 1},
        {"d", "double", 0x800, 8, 1},
        {"text", "string", 0x8800, -1, 1},
        {"text.Array", "Array", 0x4801, -1, 1},
        {"text.Array.data", "char", 0x801, 1, 1},
        {"v3", "Vector3f", 0x200800, 12, 1},
        {"v3.z", "float", 0x200800, 4, 1},
        {"v2.y", "float", 0x200800, 4, 1},
        {"rect", "Rectf", 0x800, 16, 2},
        {"rect.height", "float", 0x800, 4, 1},
        {"q.w", "float", 0x200800, 4, 1},
        {"m", "Matrix4x4f", 0x800, 64, 1},
        {"m.e03", "float", 0x800, 4, 1},
        {"bounds", "AABB", 0x800, 24, 1},
        {"bounds.m_Extent", "Vector3f", 0x200800, 12, 1},
        {"color", "ColorRGBA", 0x800, 16, 1},
        {"c32", "ColorRGBA", 0x800, 4, 2},
        {"c32.rgba", "unsigned int", 0x801, 4, 1},
        {"mask", "BitField", 0x800, 4, 2},
        {"mask.m_Bits", "unsigned int", 0x400801, 4, 1},
        {"mood", "int", 0x800, 4, 1},
        {"tiny", "UInt8", 0x4800, 1, 1},
        {"curve", "AnimationCurve", 0x800, -1, 2},
        {"gradient", "GradientNEW", 0x8800, 66, 1},
        {"item", "PPtr<$Item>", 0x800, 12, 1},
        {"item.m_PathID", "SInt64", 0x801, 8, 1},
        {"inner", "Inner", 0x8800, -1, 1},
        {"inner.pos", "Vector3f", 0x200800, 12, 1},
        {"pack", "Pack", 0x800, 16, 1},
        {"pack.item", "PPtr<$Item>", 0x800, 12, 1},
        {"ints", "vector", 0x800, -1, 1},
        {"ints.Array", "Array", 0x800, -1, 1},
        {"ints.Array.size", "int", 0x800, 4, 1},
        {"ints.Array.data", "int", 0x800, 4, 1},
        {"names", "vector", 0x8800, -1, 1},
        {"names.Array", "Array", 0x8800, -1, 1},
        {"names.Array.data", "string", 0x8800, -1, 1},
        {"flags", "vector", 0xC900, -1, 1},
        {"flags.Array", "Array", 0x4900, -1, 1},
        {"flags.Array.data", "UInt8", 0x900, 1, 1},
        {"bytes", "vector", 0xC800, -1, 1},
        {"bytes.Array", "Array", 0x4800, -1, 1},
        {"points.Array.data", "Vector3f", 0x200800, 12, 1},
        {"matrices.Array.data.e30", "float", 0x800, 4, 1},
        {"colors.Array.data", "ColorRGBA", 0x800, 4, 2},
        {"items.Array.data", "PPtr<$Item>", 0x800, 12, 1},
        {"curves.Array.data", "AnimationCurve", 0x800, -1, 2},
        {"inners", "Inner", 0x8800, -1, 1},
        {"inners.Array.data", "Generic Managed", 0x8800, -1, 1},
        {"inners.Array.data.tag", "string", 0x8800, -1, 1},
        {"packs", "Pack", 0x800, -1, 1},
        {"packs.Array.data.weight", "float", 0x800, 4, 1},
        {"toggles", "vector", 0xC900, -1, 1},
        {"moods.Array.data", "int", 0x800, 4, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        TypeTreeIterator node = FindChildByPath(tree.Root(), row.path);
        // Ends the test at a missing node, since the checks below read the node's data.
        ASSERT_FALSE(node.IsNull());
        EXPECT_STREQ(node.TypeString(), row.type);
        EXPECT_EQ(node.Node().m_MetaFlag, row.metaFlags);
        EXPECT_EQ(node.Node().m_ByteSize, row.byteSize);
        EXPECT_EQ(node.Node().m_Version, row.version);
    }
    // Value fields inside the script object carry their offset; strings and references do not.
    const ScriptField* s32 = ClassOf<AllKinds>()->GetField("s32");
    // The offset is marked with an extra bit that tells it apart from a plain offset; -1 means the
    // node has none.
    EXPECT_EQ(tree.GetByteOffset(FindChildByPath(tree.Root(), "s32")), int32_t(s32->GetOffset()) | TypeTree::kScriptOffsetBit);
    EXPECT_EQ(tree.GetByteOffset(FindChildByPath(tree.Root(), "text")), -1);
}

// Pins down byte positions in the stream. Older data is read by position, so moving any of these
// offsets would break it even if writing and reading still agreed with each other.
TEST_F(ScriptFieldTest, StreamLayoutAlignsSmallFieldsAndStoresMatricesRowByRow)
{
    LogCapture log;
    auto object = MakeRef<AllKinds>();
    object->s32 = 0x11223344;
    object->m.e03 = 10.0f; // row 0, column 3: the 4th stored float, the 13th in memory
    object->m.e30 = 20.0f;
    object->bounds.extents.x = 5.0f;
    ScriptFieldHost host = HostOf(object);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(host, data));
    // flag (1 + 3 padding), letter (2 + 2), s8 (1 + 3), u8 (1 + 3), s16 (2 + 2), u16 (2 + 2), then s32;
    // u32, s64, u64, f, d and an empty text bring the vectors to 64 and the matrix to 132.
    auto at = [&data](size_t offset, auto value) {
        // Copied with memcpy because a stream offset need not suit the alignment of the type. The
        // value passed in only chooses the type; its content is overwritten.
        std::memcpy(&value, data.data() + offset, sizeof(value));
        return value;
    };
    EXPECT_EQ(at(24, int32_t()), 0x11223344);
    // Index 3 in the stream is row 0, column 3. In memory the same element has index 12, so a
    // plain copy of the matrix would put 20 here and 10 at index 12.
    EXPECT_EQ(at(132 + 3 * 4, float()), 10.0f);
    EXPECT_EQ(at(132 + 12 * 4, float()), 20.0f);
    EXPECT_EQ(at(132 + 64 + 12, float()), 5.0f); // bounds: centre, then extents

    // A byte array pads to the next multiple of 4 after its elements: 3 and 4 elements take the same room.
    struct Case
    {
        int32_t count;
        // Bytes for the count and the padded elements together: 4 + 3 is 7 and pads to 8, 4 + 4 is
        // 8 already, and 4 + 5 is 9 and pads to 12.
        size_t growth;
    };
    for (Case c : {Case{3, 8}, Case{4, 8}, Case{5, 12}})
    {
        object->bytes = Array<uint8_t>::New(c.count);
        std::vector<uint8_t> withBytes;
        ASSERT_TRUE(WriteObjectToVector(host, withBytes));
        object->bytes = nullptr;
        // A null array is written as count 0 (4 bytes).
        EXPECT_EQ(withBytes.size(), data.size() - 4 + c.growth) << c.count;
    }
}

// Writes an object of an older class whose fields share names with AllKinds but partly differ in
// type, then reads it into AllKinds through the old type tree. It shows for each field whether the
// value is converted, kept, emptied or left null.
TEST_F(ScriptFieldTest, ReadingByNameFollowsAnOlderLayout)
{
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        SCOPED_TRACE(flags);
        LogCapture log;
        auto old = MakeRef<Game::AllKindsOld>();
        old->f = 7;
        old->s32 = 2.5f;
        old->removed = 9;
        old->points = ArrayOf<QuarnEngine::Vector2>({QuarnEngine::Vector2(1, 2), QuarnEngine::Vector2(3, 4)});
        old->ints = 5;
        old->bytes = ArrayOf<float>({1.5f, 2.5f});
        old->flags = ArrayOf<int32_t>({0, 3});
        old->c32 = QuarnEngine::Color32(255, 0, 128, 7);
        ScriptFieldHost oldHost = HostOf(old);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(oldHost, data, flags));
        // The tree has to describe the old class: the reader matches its names and types against
        // the fields of the new one.
        TypeTree tree;
        GenerateTypeTree(oldHost, tree);

        auto now = MakeRef<AllKinds>();
        // The fields are filled beforehand so that a kept value can be told from one that was
        // reset to its default.
        now->s32 = 77;
        now->text = "keep";
        auto keptNames = List<std::string>::New();
        now->names = keptNames;
        now->ints = ArrayOf<int32_t>({9, 9});
        ScriptFieldHost host = HostOf(now);
        ASSERT_TRUE(ReadObjectByNameFromVector(host, data, tree, flags));

        EXPECT_EQ(now->f, 7.0f);                   // stored "int", converted
        EXPECT_EQ(now->s32, 77);                   // stored "float", no converter: kept
        EXPECT_EQ(now->text, "keep");              // absent: kept
        EXPECT_EQ(now->names, keptNames);          // absent list: untouched
        EXPECT_FALSE(now->matrices);               // absent null array: stays null
        EXPECT_FALSE(now->items);                  // absent null list: stays null
        ASSERT_TRUE(now->points);
        ASSERT_EQ(now->points->Length(), 2);
        EXPECT_EQ((*now->points)[1].x, 3.0f);
        EXPECT_EQ((*now->points)[1].y, 4.0f);
        EXPECT_EQ((*now->points)[1].z, 0.0f);      // "Vector2f" elements: z absent
        ASSERT_TRUE(now->ints);
        EXPECT_EQ(now->ints->Length(), 0);         // stored as a single number: emptied
        // The array still takes the stored count of two, although none of its elements can be
        // converted.
        ASSERT_TRUE(now->bytes);
        ASSERT_EQ(now->bytes->Length(), 2);
        EXPECT_EQ((*now->bytes)[0], 0);            // "float" elements into bytes: no converter
        ASSERT_TRUE(now->flags);
        ASSERT_EQ(now->flags->Length(), 2);
        // The stored ints are 0 and 3. A flag is true for any value other than zero, not just for
        // 1.
        EXPECT_FALSE((*now->flags)[0]);
        EXPECT_TRUE((*now->flags)[1]);             // "int" elements converted, 3 reads as true
        EXPECT_EQ(now->c32.b, 128);
        EXPECT_EQ(now->c32.a, 7);
        EXPECT_EQ(now->after, 1);

        // A string stored as a number, with no converter for the pair, keeps its text.
        auto number = MakeRef<Game::TextAsNumber>();
        number->text = 12;
        ScriptFieldHost numberHost = HostOf(number);
        std::vector<uint8_t> numberData;
        ASSERT_TRUE(WriteObjectToVector(numberHost, numberData, flags));
        TypeTree numberTree;
        GenerateTypeTree(numberHost, numberTree);
        // Reads into the same AllKinds object as before, whose text is still "keep" from the first
        // read.
        ASSERT_TRUE(ReadObjectByNameFromVector(host, numberData, numberTree, flags));
        EXPECT_EQ(now->text, "keep");
    }
}

// Checks the remap pass, which walks the object's references, asks the functor for a new ID for
// each and stores the answers only when told to resolve.
TEST_F(ScriptFieldTest, RemapVisitsOnlyReferencesAndStoresWhenResolving)
{
    LogCapture log;
    auto object = MakeRef<AllKinds>();
    Fill(*object, m_First, m_Second);
    ScriptCommandCacheSlot cache{nullptr};
    ScriptFieldHost host = HostOf(object, &cache);

    uint8_t depthError = 0;
    // Fetches the list for the remap pass, which also fills the cache that the transfers below
    // use.
    const SerializationCommandList* remapList = GetCachedFieldCommands(&cache, ClassOf<AllKinds>(), PassKey{kScriptPassRemap, 1}, depthError);
    ASSERT_NE(remapList, nullptr);
    std::vector<std::string> fields;
    // Some commands stand for no field and carry a null field pointer; they are left out of the
    // comparison.
    for (const SerializationCommand& command : remapList->commands)
        if (command.data.field != nullptr)
            fields.push_back(command.data.name);
    // Nested fields follow the field that holds them: the item after pack and the one after packs
    // belong to the Pack class. Fields without any reference inside, such as inner, give no
    // command at all.
    EXPECT_EQ(fields, (std::vector<std::string>{"item", "pack", "item", "items", "packs", "item", "self"}));

    // The pass without resolving has to come first. The resolving pass replaces the first item in
    // the object, after which the expectation of unchanged references could not hold.
    for (bool resolve : {false, true})
    {
        SCOPED_TRACE(resolve);
        MapIDs functor;
        // Only the first item is mapped; the second is asked about too but keeps its ID.
        functor.map = {{m_First.ID(), m_Second.ID()}};
        object->before = object->after = 0;
        PPtrRemapper remapper(functor, kTransferNone, resolve);
        host.TransferRemapReferences(remapper);
        // item, pack.item, three list items, one item per pack, self.
        EXPECT_EQ(functor.asked.size(), 9u);
        EXPECT_EQ(object->before, 1);
        // The object is told to prepare itself in both modes, but the after-step follows only if
        // references may have changed.
        EXPECT_EQ(object->after, resolve ? 1 : 0);
        const std::string expected = resolve ? IDOf(m_Second.wrapper.Get()) : IDOf(m_First.wrapper.Get());
        EXPECT_EQ(IDOf(object->item.Get()), expected);
        EXPECT_EQ(IDOf(object->items->Get(0).Get()), expected);
        EXPECT_EQ(object->items->Get(1), nullptr);
        EXPECT_EQ(IDOf((*object->packs)[2]->item.Get()), expected);
        // An unmapped reference resolves to the same wrapper object, not merely to one with the
        // same ID.
        EXPECT_EQ(object->items->Get(2), m_Second.wrapper);
    }

    // A reference to an object that is gone becomes null even when nothing is mapped.
    BoundItem doomed = MakeItem();
    object->item = doomed.wrapper;
    // Destroys just the native half: the wrapper lives on through doomed and the item field, so
    // the field is not null until the remap clears it.
    DestroyObjectNow(doomed.native);
    MapIDs identity;
    PPtrRemapper remapper(identity, kTransferNone, false);
    host.TransferRemapReferences(remapper);
    EXPECT_EQ(object->item, nullptr);
    FreeScriptClassCommandCache(cache);
}

// Covers which private fields are selected and how often an unsupported field is reported, which
// also shows when command lists are built anew.
TEST_F(ScriptFieldTest, FieldSelectionFollowsAccessAndAttributes)
{
    LogCapture log;
    // A local copy, so the change to it below does not reach the manager. The lambda captures it
    // by reference and therefore sees that change on its second call.
    CommonScriptingClasses common = m_Manager->GetCommonClasses();
    auto privateFields = [&common] {
        SerializationCommandList list;
        // Builds a list directly, past any cache; a cached list would still hold the selection
        // from before the change.
        BuildFieldCommands(ClassOf<Game::PrivateAll>(), common, 0, PassKey{kScriptPassWrite, 0}, list, false);
        std::vector<std::string> names;
        for (const SerializationCommand& command : list.commands)
            names.push_back(command.data.name);
        return names;
    };
    EXPECT_TRUE(privateFields().empty());
    // Once the builder knows the attribute class, the private fields of PrivateAll are selected,
    // in declared order.
    common.serializePrivateVariables = ClassOf<QuarnEngine::SerializePrivateVariables>();
    EXPECT_EQ(privateFields(), (std::vector<std::string>{"secret", "link"}));

    // Without a cache every build reports the unsupported enum again; with one, once per cached list.
    auto object = MakeRef<AllKinds>();
    ScriptFieldHost uncached = HostOf(object);
    std::vector<uint8_t> data;
    WriteObjectToVector(uncached, data, kTransferSwapByteOrder);
    ReadObjectFromVector(uncached, data, kTransferSwapByteOrder);
    ReadObjectFromVector(uncached, data, kTransferSwapByteOrder);
    const std::string message = "Unsupported enum type 'Wide' used for field 'wide' in class 'AllKinds'";
    // One report for the write and one for each of the two reads, as each call built its own list.
    EXPECT_EQ(log.Count(message), 3u);
    ScriptCommandCacheSlot cache{nullptr};
    ScriptFieldHost cached = HostOf(object, &cache);
    WriteObjectToVector(cached, data);
    WriteObjectToVector(cached, data);
    // Five more than before, for two writes: the first use of the slot builds all five cached
    // lists at once, not just the one for writing, and the second write builds none.
    EXPECT_EQ(log.Count(message), 8u);
    ReadObjectFromVector(cached, data, kTransferSwapByteOrder);
    // The swapped read goes past the cache even though the host has one, and so reports once more
    // on each call.
    EXPECT_EQ(log.Count(message), 9u);
    FreeScriptClassCommandCache(cache);
    // Freeing also empties the slot, so no pointer to the freed lists stays behind.
    EXPECT_EQ(cache.load(), nullptr);
}

// Chain holds a Ping, which holds a Pong, which holds a Ping again, without end. Building the
// lists has to stop at a fixed depth and say so a single time.
TEST_F(ScriptFieldTest, NestingStopsAtTheDepthLimitWithOneReport)
{
    LogCapture log;
    auto chain = MakeRef<Game::Chain>();
    ScriptCommandCacheSlot cache{nullptr};
    ScriptFieldHost host = HostOf(chain, &cache);
    TypeTree tree;
    GenerateTypeTree(host, tree);
    const std::string message =
        "Serialization depth limit exceeded at 'Game::Pong'. There may be an object composition cycle in one or more of your serialized classes.";
    EXPECT_EQ(log.Count(message), 1u);
    EXPECT_EQ(log.entries.size(), 1u);
    std::string path = "head";
    // Adds seven steps to head, which makes eight levels. Odd levels are Ping and even ones Pong,
    // so the deepest node is a Pong, the class named in the message.
    for (int depth = 1; depth < 8; ++depth)
        path += ".next";
    TypeTreeIterator deepest = FindChildByPath(tree.Root(), path.c_str());
    ASSERT_FALSE(deepest.IsNull());
    EXPECT_STREQ(deepest.TypeString(), "Pong");
    // The deepest Pong keeps its plain fields and loses only next, the field that would go one
    // level too deep.
    EXPECT_EQ(ChildNames(deepest), (std::vector<std::string>{"level", "where"}));

    // Type-tree passes create the nested objects they describe.
    int depth = 0;
    // Each step goes down two levels, from Ping over Pong to the next Ping. Pings stand at levels
    // 1, 3, 5 and 7, which gives 4.
    for (Game::Ping* ping = chain->head.Get(); ping != nullptr; ping = ping->next ? ping->next->next.Get() : nullptr)
        ++depth;
    EXPECT_EQ(depth, 4);
    FreeScriptClassCommandCache(cache);
}

// Shows when a read reuses the array, list or storage the target already has. Scripts may hold
// references to these objects, so replacing one where it is now refilled would be visible to them.
TEST_F(ScriptFieldTest, ArrayReadsKeepOrReplaceStorageByCount)
{
    LogCapture log;
    auto source = MakeRef<AllKinds>();
    source->ints = ArrayOf<int32_t>({4, 5, 6});
    source->names = List<std::string>::New();
    // Three characters with a NUL in the middle, built with an explicit length because the literal
    // alone would end at the NUL.
    source->names->Add(std::string("a\0b", 3));
    source->names->Add("c");
    source->items = List<Ref<Game::Item>>::New();
    source->items->Add(nullptr);
    source->bytes = Array<uint8_t>::New(0);
    std::vector<uint8_t> data;
    ScriptFieldHost sourceHost = HostOf(source);
    ASSERT_TRUE(WriteObjectToVector(sourceHost, data));

    auto target = MakeRef<AllKinds>();
    auto sameLength = ArrayOf<int32_t>({0, 0, 0});
    target->ints = sameLength;
    auto list = List<std::string>::New();
    // Two elements with room for eight: the capacity is what shows later whether the storage
    // itself was kept or made anew.
    list->Items().reserve(8);
    list->Add("x");
    list->Add("y");
    target->names = list;
    // Two elements against a stored count of one, the case where the counts differ.
    target->items = List<Ref<Game::Item>>::New();
    target->items->Add(m_First.wrapper);
    target->items->Add(m_Second.wrapper);
    ScriptFieldHost targetHost = HostOf(target);
    ASSERT_TRUE(ReadObjectFromVector(targetHost, data));

    EXPECT_EQ(target->ints, sameLength);                   // equal length: refilled in place
    EXPECT_EQ((*target->ints)[2], 6);
    EXPECT_EQ(target->names, list);                        // the list object stays
    EXPECT_EQ(target->names->Items().capacity(), 8u);      // equal count: storage kept
    EXPECT_EQ(target->names->Get(0), "a");                 // stored up to the NUL
    ASSERT_EQ(target->items->Count(), 1);                  // other count: resized
    // A capacity of 1 means new storage was made to fit; merely shrinking the old list of two
    // would have left its capacity unchanged.
    EXPECT_EQ(target->items->Items().capacity(), 1u);
    EXPECT_EQ(target->items->Get(0), nullptr);             // a null element stays null
    ASSERT_TRUE(target->bytes);                            // a null array read with count 0
    EXPECT_EQ(target->bytes->Length(), 0);
    ASSERT_TRUE(target->flags);                            // written as an empty array
    EXPECT_EQ(target->flags->Length(), 0);
    EXPECT_FALSE(source->flags);                           // writing left the null field alone
}

// Curves and gradients are native objects behind a script wrapper. Reading fills the native object
// of an existing wrapper and makes a new wrapper only where the field is null.
TEST_F(ScriptFieldTest, CurveAndGradientFieldsCopyThroughTheirNativeRecords)
{
    LogCapture log;
    auto source = MakeRef<AllKinds>();
    source->gradient = MakeRef<QuarnEngine::Gradient>();
    // Changes the first key, so the check after the read cannot pass on the target's own default
    // gradient.
    source->gradient->Native()->GetKey(0) = ColorRGBA32(1, 2, 3, 4);
    std::vector<uint8_t> data;
    ScriptFieldHost sourceHost = HostOf(source);
    ASSERT_TRUE(WriteObjectToVector(sourceHost, data));
    EXPECT_FALSE(source->curve); // a null curve is written as a new curve and stays null

    auto target = MakeRef<AllKinds>();
    auto gradient = MakeRef<QuarnEngine::Gradient>();
    target->gradient = gradient;
    ScriptFieldHost targetHost = HostOf(target);
    ASSERT_TRUE(ReadObjectFromVector(targetHost, data));
    EXPECT_EQ(target->gradient, gradient); // the wrapper keeps its identity
    EXPECT_EQ(gradient->Native()->GetKey(0), ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(target->curve);            // a null field gets a new wrapper
    // The null curve was stored as a default one: no keys and clamped before the first key. The
    // target gets that curve, not null.
    EXPECT_EQ(NativeCurveOf(*target->curve)->GetKeyCount(), 0);
    EXPECT_EQ(NativeCurveOf(*target->curve)->GetPreInfinityInternal(), kCurveWrapClamp);
}

// What one racing thread works with. Both threads share the cache slot, but each writes only the
// result of its own context, so the results need no lock and may be read after the join.
struct RaceContext
{
    ScriptCommandCacheSlot* cache;
    const ScriptClass* scriptClass;
    const SerializationCommandList* result = nullptr;
};

// Thread entry point: asks for the list of the plain read and stores the pointer it gets. The
// return value is not used.
void* BuildCacheOnThread(void* userData)
{
    auto* context = static_cast<RaceContext*>(userData);
    uint8_t depthError = 0;
    context->result = GetCachedFieldCommands(context->cache, context->scriptClass, PassKey{kScriptPassRead, 0}, depthError);
    return nullptr;
}

// Two threads ask an empty slot for the same class at the same time. Whichever finishes first,
// both have to end up with the one published cache.
TEST_F(ScriptFieldTest, ConcurrentFirstTransfersPublishOneCache)
{
    ScriptCommandCacheSlot cache{nullptr};
    // Declared before the threads and left untouched until both are joined, as each thread works
    // through a pointer to its context.
    RaceContext contexts[2] = {{&cache, ClassOf<Game::AllKindsOld>()}, {&cache, ClassOf<Game::AllKindsOld>()}};
    Thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i].StartThread(&BuildCacheOnThread, &contexts[i]);
    for (Thread& thread : threads)
        thread.Join();
    ASSERT_NE(contexts[0].result, nullptr);
    // Compares the pointers: a thread that lost the race must return the published list and not
    // the one it built itself.
    EXPECT_EQ(contexts[0].result, contexts[1].result);
    // One command for each of the eight fields that the older-layout test sets on AllKindsOld; its
    // Vector2 and Color32 data needs no extra commands.
    EXPECT_EQ(contexts[0].result->commands.size(), 8u);
    uint8_t depthError = 0;
    // No list is cached for the swapped read, even in a filled cache, and null tells the caller to
    // build its own.
    EXPECT_EQ(GetCachedFieldCommands(&cache, ClassOf<Game::AllKindsOld>(), PassKey{kScriptPassReadSwapped, 0}, depthError), nullptr);
    // Freed after the joins and the checks, because the result pointers refer to lists inside the
    // cache.
    FreeScriptClassCommandCache(cache);
}
} // namespace
