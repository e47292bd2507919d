// Script array fields read from damaged or unusual data: counts the data cannot hold are refused before
// anything is made and leave the field as it was; arrays kept in a resource image are read from it.
#include <cstring>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "ScriptFieldTestClasses.h"

using namespace scripting;

namespace Game
{
// A serializable class without fields: each element stores nothing.
class Hollow : public scripting::ScriptObject
{
};
// A list whose elements take zero bytes in the stream, so the size of the data says nothing about
// how many elements it may claim.
class HollowList : public QuarnEngine::ScriptBehaviour
{
public:
    Ref<List<Ref<Hollow>>> items;
};
class IntArray : public QuarnEngine::ScriptBehaviour
{
public:
    Ref<Array<int32_t>> values;
};
class PointArray : public QuarnEngine::ScriptBehaviour
{
public:
    Ref<Array<QuarnEngine::Vector3>> points;
};
}

// Hollow registers no field, which is what makes its stored size zero; adding one would change
// what the count tests check.
SCRIPT_REGISTER_CLASS(Game::Hollow, "Game.dll", "Game", "Hollow") { c.ClassAttr<System::SerializableAttribute>(); }
SCRIPT_REGISTER_CLASS(Game::HollowList, "Game.dll", "Game", "HollowList")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("items", &Game::HollowList::items);
}
SCRIPT_REGISTER_CLASS(Game::IntArray, "Game.dll", "Game", "IntArray")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("values", &Game::IntArray::values);
}
SCRIPT_REGISTER_CLASS(Game::PointArray, "Game.dll", "Game", "PointArray")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("points", &Game::PointArray::points);
}

namespace
{
// Compared as a whole with the logged message; 'MemoryStream' is the name the reader reports for
// data read from memory.
const char* const kCorrupted = "The file 'MemoryStream' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]";

// Builds stream or image bytes from 32-bit words. Here bigEndian means the opposite of the running
// byte order: on a little-endian machine 3 becomes 03 00 00 00 without it and 00 00 00 03 with it.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, bool bigEndian)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
    {
        uint32_t stored = bigEndian ? SwapBytes(word) : word;
        const auto* begin = reinterpret_cast<const uint8_t*>(&stored);
        bytes.insert(bytes.end(), begin, begin + 4);
    }
    return bytes;
}

// Runs the script fields' read pass with the next array taken from resource image slot 0.
struct ImageHost
{
    Ref<ScriptObject> object;
    // Has to be the class of object, since the transfer finds the fields through it.
    const ScriptClass* scriptClass = nullptr;

    template<class Reader>
    void Read(Reader& reader)
    {
        reader.UseResourceImage(0);
        TransferScriptFields(reader, object.Get(), scriptClass, nullptr);
    }
};

// Reads host from stream with image in slot 0 and the other two slots empty. Reader and flags have
// to agree: the swapping reader goes with kTransferSwapByteOrder. The cursor must end exactly at
// the stream's end, so the count and offset words are consumed even when the image range is
// refused.
template<class Reader>
void ReadWithImage(ImageHost& host, const std::vector<uint8_t>& stream, ResourceImage& image, uint32_t flags)
{
    MemoryCacheReader cacher(stream);
    Reader reader(flags, kMemSerialization);
    reader.GetCursor().Init(cacher, 0, int64_t(stream.size()));
    ResourceImage* images[3] = {&image, nullptr, nullptr};
    reader.GetCursor().SetResourceImages(images);
    host.Read(reader);
    EXPECT_EQ(reader.GetCursor().EndReading(), int64_t(stream.size()));
}

class ScriptFieldDamagedData : public ScriptManagerTest
{
protected:
    void SetUp() override
    {
        // Makes sure the field test classes are there before the base fixture sets up the script
        // manager.
        EnsureScriptFieldTestClasses();
        ScriptManagerTest::SetUp();
    }
};
}

// Runs damaged counts through the plain, byte-swapped and by-name reading passes. A refused count
// must be reported and leave both the array or list object and its contents as they were.
TEST_F(ScriptFieldDamagedData, CountsTheDataCannotHoldAreRefusedAndLeaveTheField)
{
    enum Pass
    {
        kPlain,
        kSwapped,
        kByName,
    };
    struct Case
    {
        const char* name;
        bool hollow; // the list of field-less elements, else the int array
        uint32_t count;
        Pass pass;
    };
    // Three ints need 12 bytes where 4 are left. For field-less elements a check of bytes needed
    // would pass, as 100000 times 0 is 0, so the count itself has to be refused. The counts
    // 0xFFFFFFFF and 0x80000000 are -1 and the lowest value as signed 32-bit numbers.
    const Case cases[] = {
        {"field-less elements", true, 100000, kPlain},
        {"field-less elements, other byte order", true, 100000, kSwapped},
        {"field-less elements, largest count", true, 0x7FFFFFFF, kPlain},
        {"field-less elements, negative count", true, 0xFFFFFFFF, kSwapped},
        {"field-less elements by name", true, 100000, kByName},
        {"ints beyond the data", false, 3, kPlain},
        {"ints beyond the data, other byte order", false, 3, kSwapped},
        {"ints, negative count", false, 0x80000000, kPlain},
        {"ints beyond the data by name", false, 100, kByName},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The stored count and one int of data.
        const std::vector<uint8_t> data = Words({c.count, 5}, c.pass == kSwapped);
        const uint32_t flags = c.pass == kSwapped ? kTransferSwapByteOrder : kTransferNone;

        auto hollows = MakeRef<Game::HollowList>();
        // The old list holds two elements and the old array two numbers, so emptying, resizing or
        // replacing them would show in the checks below.
        auto before = List<Ref<Game::Hollow>>::New();
        before->Add(MakeRef<Game::Hollow>());
        before->Add(MakeRef<Game::Hollow>());
        hollows->items = before;
        auto ints = MakeRef<Game::IntArray>();
        auto values = Array<int32_t>::New(2);
        (*values)[0] = 1;
        (*values)[1] = 2;
        ints->values = values;

        ScriptFieldHost host = c.hollow ? HostOf(hollows) : HostOf(ints);
        if (c.pass == kByName)
        {
            // The tree comes from the same class that is read, so stored and current layouts match
            // and the refusal can only come from the count.
            TypeTree tree;
            GenerateTypeTree(host, tree);
            ReadObjectByNameFromVector(host, data, tree, flags);
        }
        else
            ReadObjectFromVector(host, data, flags);

        // The stream reports a bad range once per bound it passes (the data's end, the object's end).
        EXPECT_GE(log.Count(kCorrupted), 1u);
        // Compares the references, not the contents: the field must still point at the very same
        // list.
        EXPECT_EQ(hollows->items, before);
        EXPECT_EQ(before->Count(), 2);
        EXPECT_EQ(ints->values, values);
        EXPECT_EQ(values->Length(), 2);
        EXPECT_EQ((*values)[1], 2);
    }
}

// The same refusal for a field that starts out null: no empty list may be left behind. The stream
// is a count of 50 with nothing after it.
TEST_F(ScriptFieldDamagedData, NullFieldStaysNullWhenItsCountIsRefused)
{
    LogCapture log;
    auto hollows = MakeRef<Game::HollowList>();
    ScriptFieldHost host = HostOf(hollows);
    ReadObjectFromVector(host, Words({50}, false));
    EXPECT_EQ(log.Count(kCorrupted), 1u);
    EXPECT_FALSE(hollows->items);

    // A count the data holds still reads: field-less elements take no bytes, so only 0 fits here.
    ReadObjectFromVector(host, Words({0}, false));
    // A valid count of 0 differs from a refused one: the null field now gets a new, empty list.
    ASSERT_TRUE(hollows->items);
    EXPECT_EQ(hollows->items->Count(), 0);
}

// With an image in use the stream holds two words per array, the element count and the byte offset
// in the image, and the elements come from the image. Both byte orders are run, and the image data
// is swapped along with the stream.
TEST_F(ScriptFieldDamagedData, ArraysInAResourceImageAreReadFromIt)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "other byte order" : "running byte order");
        const uint32_t flags = bigEndian ? kTransferSwapByteOrder : kTransferNone;
        LogCapture log;

        // Ints: three at offset 16 of the image.
        std::vector<uint8_t> imageBytes(16, 0xEE);
        const std::vector<uint8_t> ints = Words({7, 8, 9}, bigEndian);
        imageBytes.insert(imageBytes.end(), ints.begin(), ints.end());
        ResourceImage image("level.resS", imageBytes);
        ImageHost host{MakeRef<Game::IntArray>(), ClassOf<Game::IntArray>()};
        // Three ints from offset 16. The 0xEE filler in front makes a read from a wrong offset
        // show up as a wrong value.
        const std::vector<uint8_t> stream = Words({3, 16}, bigEndian);
        if (bigEndian)
            ReadWithImage<SerializedSwapReader>(host, stream, image, flags);
        else
            ReadWithImage<SerializedReader>(host, stream, image, flags);
        auto& read = static_cast<Game::IntArray&>(*host.object);
        ASSERT_TRUE(read.values);
        ASSERT_EQ(read.values->Length(), 3);
        EXPECT_EQ((*read.values)[0], 7);
        EXPECT_EQ((*read.values)[2], 9);

        // Vectors: each float byte-reversed on its own in a file of the other order.
        const std::vector<uint8_t> floats = Words({0x3F800000, 0x40000000, 0x40400000}, bigEndian); // 1, 2, 3
        ResourceImage vectorImage("level.resS", floats);
        ImageHost pointHost{MakeRef<Game::PointArray>(), ClassOf<Game::PointArray>()};
        // One vector at offset 0, which takes the whole 12-byte image.
        const std::vector<uint8_t> pointStream = Words({1, 0}, bigEndian);
        if (bigEndian)
            ReadWithImage<SerializedSwapReader>(pointHost, pointStream, vectorImage, flags);
        else
            ReadWithImage<SerializedReader>(pointHost, pointStream, vectorImage, flags);
        auto& points = static_cast<Game::PointArray&>(*pointHost.object);
        ASSERT_TRUE(points.points);
        ASSERT_EQ(points.points->Length(), 1);
        EXPECT_EQ((*points.points)[0].z, 3.0f);
        // Checked before the damaged range below, which does add an entry to the same capture.
        EXPECT_TRUE(log.entries.empty());

        // A range beyond the image is reported and the field keeps its array.
        auto kept = read.values;
        // Offset 20 plus three ints of 4 bytes ends at 32, but the image is only 28 bytes long: 16
        // of filler and 12 of data.
        const std::vector<uint8_t> beyond = Words({3, 20}, bigEndian);
        if (bigEndian)
            ReadWithImage<SerializedSwapReader>(host, beyond, image, flags);
        else
            ReadWithImage<SerializedReader>(host, beyond, image, flags);
        EXPECT_EQ(log.Count("Resource image for 'MemoryStream' couldn't be loaded!"), 1u);
        EXPECT_EQ(read.values, kept);
        EXPECT_EQ((*read.values)[1], 8);
    }
}
