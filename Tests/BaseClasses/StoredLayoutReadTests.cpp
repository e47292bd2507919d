// Game objects and transforms read by the stream readers of the stored layout. An object whose bytes
// lie in one block of the stream is read where it lies; one that crosses a block end is read field by
// field. Both reads of the same bytes must give the same object, the same end of reading and the same
// reports, in both byte orders, for whole objects, for objects cut short at every byte and for objects
// whose stored counts or name length do not fit the data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "SceneTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Bytes of one stored object in either byte order. A reference is stored as (instance ID, 7): a pass
// without file-local references takes the file ID for the instance ID.
struct StoredObject
{
    bool bigEndian = false;
    std::vector<uint8_t> bytes;

    template<class T>
    void Put(T value)
    {
        if (bigEndian)
            value = SwapBytes(value);
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    void Reference(const Object* object)
    {
        Put(int32_t(object != nullptr ? object->GetInstanceID() : 0));
        Put(int64_t(7));
    }
    void Name(const std::string& name)
    {
        Put(int32_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
};

// What a read left: the object's fields as text, the end of reading, the error flag, whether a
// resource image was still pending and the reports.
struct ReadResult
{
    std::string fields;
    int64_t end = 0;
    bool error = false;
    bool imagePending = false;
    std::vector<std::string> reports;

    bool operator==(const ReadResult&) const = default;
};

std::string Describe(const GameObject& gameObject)
{
    std::string text = "components";
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Component* component = gameObject.GetComponentAt(i);
        text += " " + std::to_string(gameObject.GetComponentClassIDAt(i)) + ":" +
                std::to_string(component != nullptr ? component->GetInstanceID() : 0);
    }
    return text + " layer " + std::to_string(gameObject.GetLayer()) + " name '" + gameObject.GetName() + "' tag " +
           std::to_string(gameObject.GetTag()) + " active " + std::to_string(gameObject.IsSelfActive());
}

std::string Describe(const Transform& transform)
{
    auto id = [](const Object* object) { return std::to_string(object != nullptr ? object->GetInstanceID() : 0); };
    const Quaternionf& r = transform.GetLocalRotation();
    const Vector3f& p = transform.GetLocalPosition();
    const Vector3f& s = transform.GetLocalScale();
    std::string text = "owner " + id(transform.GetGameObjectPtr()) + " values";
    for (float value : {r.x, r.y, r.z, r.w, p.x, p.y, p.z, s.x, s.y, s.z})
        text += " " + std::to_string(value);
    text += " scale class " + std::to_string(transform.GetScaleClass()) + " children";
    for (const Transform* child : transform.GetChildren())
        text += " " + id(child);
    return text + " parent " + id(transform.GetParent());
}

// How the cursor stands when the object's read starts.
enum class Start
{
    kFresh,        // as every object's read starts
    kFailed,       // after a position outside the window was asked for
    kImagePending, // with a resource image pending for the next array
};

class StoredLayoutReadTest : public SceneTest
{
protected:
    // Reads the stored bytes into a new object of the class, from stream position at with a window of
    // window bytes; the bytes around them are filled with values that differ from every stored field.
    template<class T>
    ReadResult Read(int32_t classID, const StoredObject& stored, size_t at, size_t window, Start start = Start::kFresh)
    {
        std::vector<uint8_t> stream(at, 0xA5);
        stream.insert(stream.end(), stored.bytes.begin(), stored.bytes.end());
        stream.resize(stream.size() + 2 * MemoryCacheReader::kBlockSize, 0x5A);
        MemoryCacheReader cacher(stream);
        T* object = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
        ReadResult result;
        {
            LogCapture log;
            ResourceImage image("image", std::vector<uint8_t>(64, 0));
            ResourceImage* const images[BlockCursorReader::kResourceImageCount] = {&image, nullptr, nullptr};
            auto read = [&](auto& reader, auto transfer) {
                reader.GetCursor().Init(cacher, int64_t(at), int64_t(window));
                reader.GetCursor().SetResourceImages(images);
                if (start == Start::kFailed)
                    reader.GetCursor().SetPosition(int64_t(at + window) + 1);
                else if (start == Start::kImagePending)
                    reader.UseResourceImage(0);
                (object->*transfer)(reader);
                result.error = reader.GetCursor().HasError();
                result.imagePending = reader.GetCursor().InResourceImageMode();
                result.end = reader.GetCursor().EndReading() - int64_t(at);
            };
            if (stored.bigEndian)
            {
                SerializedSwapReader reader;
                read(reader, &T::TransferReadSwapped);
            }
            else
            {
                SerializedReader reader;
                read(reader, &T::TransferRead);
            }
            result.reports = log.messages;
        }
        result.fields = Describe(*object);
        DestroyObjectNow(object);
        return result;
    }

    // Reads the bytes, whole and cut short at every byte, lying in one block and crossing a block end,
    // and expects the same result of both; answers the whole object's read in one block.
    template<class T>
    ReadResult ExpectBothReadsAlike(int32_t classID, const StoredObject& stored)
    {
        const size_t size = stored.bytes.size();
        // A block end in the middle of the object, at a multiple of 4 as every stored object starts.
        const size_t across = MemoryCacheReader::kBlockSize - (size / 2 + 3) / 4 * 4;
        ReadResult whole;
        for (size_t window = 0; window <= size; ++window)
        {
            SCOPED_TRACE(testing::Message() << "window of " << window << " of " << size << " bytes");
            const ReadResult inBlock = Read<T>(classID, stored, 0, window);
            EXPECT_EQ(inBlock, Read<T>(classID, stored, across, window)) << inBlock.fields;
            if (window < size)
            {
                EXPECT_TRUE(inBlock.error);
                EXPECT_FALSE(inBlock.reports.empty());
            }
            else
                whole = inBlock;
        }
        return whole;
    }
};

TEST_F(StoredLayoutReadTest, GameObjectReadWhereItLiesMatchesTheReadFieldByField)
{
    GameObject* owner = Make("Owner", nullptr, kProbe);
    Transform& transform = T(owner);
    Component* probe = owner->GetComponentAt(1);
    struct Case
    {
        const char* label;
        std::vector<Component*> components;
        std::string name;
        int32_t storedCount; // -2: as listed
        int32_t storedLength; // -2: the name's
    };
    const Case cases[] = {
        {"no components, empty name", {}, "", -2, -2},
        {"one component", {&transform}, "Root", -2, -2},
        {"three components, one of them missing", {&transform, nullptr, probe}, "Child", -2, -2},
        {"the longest name read where it lies", {&transform}, std::string(63, 'n'), -2, -2},
        {"a name too long to be read where it lies", {&transform}, std::string(64, 'n'), -2, -2},
        {"a count past the data", {&transform}, "Root", 0x7FFFFFFF, -2},
        {"a negative count", {&transform}, "Root", -1, -2},
        {"a count one past the entries", {&transform}, "Root", 2, -2},
        {"a name length past the data", {&transform}, "Root", -2, 0x7FFFFFFF},
        {"a negative name length", {&transform}, "Root", -2, -1},
    };
    for (bool bigEndian : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.label << (bigEndian ? ", big-endian" : ""));
            StoredObject stored;
            stored.bigEndian = bigEndian;
            stored.Put(c.storedCount != -2 ? c.storedCount : int32_t(c.components.size()));
            for (Component* component : c.components)
            {
                stored.Put(int32_t(component != nullptr ? component->GetClassID() : 114));
                stored.Reference(component);
            }
            stored.Put(uint32_t(0x00050003)); // layer
            if (c.storedLength != -2)
                stored.Put(c.storedLength);
            else
                stored.Name(c.name);
            if (c.storedLength != -2)
                stored.bytes.insert(stored.bytes.end(), c.name.begin(), c.name.end());
            stored.Put(uint16_t(0x1234)); // tag
            stored.Put(uint8_t(1));       // active
            const ReadResult whole = ExpectBothReadsAlike<GameObject>(ClassIDs::GameObject, stored);
            if (c.storedCount == -2 && c.storedLength == -2)
            {
                std::string expected = "components";
                for (Component* component : c.components)
                    expected += " " + std::to_string(component != nullptr ? component->GetClassID() : 114) + ":" +
                                std::to_string(component != nullptr ? component->GetInstanceID() : 0);
                expected += " layer " + std::to_string(0x00050003) + " name '" + c.name + "' tag " + std::to_string(0x1234) +
                            " active 1";
                EXPECT_EQ(whole.fields, expected);
                EXPECT_EQ(whole.end, int64_t(stored.bytes.size()));
                EXPECT_TRUE(whole.reports.empty());
            }
            else
                EXPECT_TRUE(whole.error) << "stored data that does not fit is reported corrupted";
        }
}

TEST_F(StoredLayoutReadTest, TransformReadWhereItLiesMatchesTheReadFieldByField)
{
    GameObject* owner = Make("Owner", nullptr, kNoExtra);
    GameObject* parent = Make("Parent", nullptr, kNoExtra);
    std::vector<Transform*> children;
    for (int i = 0; i < 33; ++i)
        children.push_back(&T(Make("Child", nullptr, kNoExtra)));
    struct Case
    {
        const char* label;
        size_t children;
        Transform* parent;
        float scale[3];
        int32_t storedCount; // -2: as listed
    };
    const Case cases[] = {
        {"a root without children", 0, nullptr, {1.0f, 1.0f, 1.0f}, -2},
        {"a child with a parent", 0, &T(parent), {2.0f, 2.0f, 2.0f}, -2},
        {"two children, mirrored", 2, &T(parent), {-1.0f, 2.0f, 3.0f}, -2},
        {"as many children as are read where they lie", 32, nullptr, {1.0f, 1.0f, 1.0f}, -2},
        {"one child more than that", 33, nullptr, {1.0f, 1.0f, 1.0f}, -2},
        {"a children count past the data", 2, nullptr, {1.0f, 1.0f, 1.0f}, 0x7FFFFFFF},
        {"a negative children count", 2, nullptr, {1.0f, 1.0f, 1.0f}, -1},
        {"a children count one past the references", 2, nullptr, {1.0f, 1.0f, 1.0f}, 3},
    };
    for (bool bigEndian : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.label << (bigEndian ? ", big-endian" : ""));
            StoredObject stored;
            stored.bigEndian = bigEndian;
            stored.Reference(owner);
            const float values[7] = {0.5f, -0.5f, 0.25f, 0.625f, 10.0f, -20.0f, 30.5f};
            for (float value : values)
                stored.Put(value);
            for (float value : c.scale)
                stored.Put(value);
            stored.Put(c.storedCount != -2 ? c.storedCount : int32_t(c.children));
            for (size_t i = 0; i < c.children; ++i)
                stored.Reference(children[i]);
            stored.Reference(c.parent);
            const ReadResult whole = ExpectBothReadsAlike<Transform>(ClassIDs::Transform, stored);
            if (c.storedCount == -2)
            {
                EXPECT_EQ(whole.end, int64_t(stored.bytes.size()));
                EXPECT_TRUE(whole.reports.empty());
                EXPECT_NE(whole.fields.find("owner " + std::to_string(owner->GetInstanceID()) + " values 0.500000 -0.500000"),
                          std::string::npos)
                    << whole.fields;
                std::string listed = " children";
                for (size_t i = 0; i < c.children; ++i)
                    listed += " " + std::to_string(children[i]->GetInstanceID());
                listed += " parent " + std::to_string(c.parent != nullptr ? c.parent->GetInstanceID() : 0);
                EXPECT_NE(whole.fields.find(listed), std::string::npos) << whole.fields;
            }
            else
                EXPECT_TRUE(whole.error) << "stored data that does not fit is reported corrupted";
        }
}

// A read that starts on a cursor in error, or with a resource image pending, is read field by field
// even where the object lies in one block: a failed cursor yields zeros, so no component or child
// is read, and the image's turn ends at the first array, which is no array of the image.
TEST_F(StoredLayoutReadTest, ReadsStartedOnAFailedCursorOrAPendingImageGoFieldByField)
{
    GameObject* owner = Make("Owner", nullptr, kNoExtra);
    Transform& child = T(Make("Child", nullptr, kNoExtra));
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        StoredObject gameObject;
        gameObject.bigEndian = bigEndian;
        gameObject.Put(int32_t(1));
        gameObject.Put(int32_t(ClassIDs::Transform));
        gameObject.Reference(&T(owner));
        gameObject.Put(uint32_t(0));
        gameObject.Name("Root");
        gameObject.Put(uint16_t(0));
        gameObject.Put(uint8_t(1));
        StoredObject transform;
        transform.bigEndian = bigEndian;
        transform.Reference(owner);
        for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f})
            transform.Put(value);
        transform.Put(int32_t(1));
        transform.Reference(&child);
        transform.Reference(nullptr);

        const size_t gameObjectSize = gameObject.bytes.size();
        const size_t transformSize = transform.bytes.size();
        const ReadResult failedGameObject = Read<GameObject>(ClassIDs::GameObject, gameObject, 0, gameObjectSize, Start::kFailed);
        EXPECT_EQ(failedGameObject.fields.rfind("components layer", 0), 0u) << failedGameObject.fields;
        EXPECT_TRUE(failedGameObject.error);
        const ReadResult failedTransform = Read<Transform>(ClassIDs::Transform, transform, 0, transformSize, Start::kFailed);
        EXPECT_NE(failedTransform.fields.find(" children parent "), std::string::npos) << failedTransform.fields;
        EXPECT_TRUE(failedTransform.error);

        const size_t across = MemoryCacheReader::kBlockSize - 16;
        for (const auto& [label, read] : {
                 std::pair{"game object", std::function<ReadResult(size_t)>([&](size_t at) {
                               return Read<GameObject>(ClassIDs::GameObject, gameObject, at, gameObjectSize, Start::kImagePending);
                           })},
                 std::pair{"transform", std::function<ReadResult(size_t)>([&](size_t at) {
                               return Read<Transform>(ClassIDs::Transform, transform, at, transformSize, Start::kImagePending);
                           })},
             })
        {
            SCOPED_TRACE(label);
            const ReadResult inBlock = read(0);
            EXPECT_EQ(inBlock, read(across)) << inBlock.fields;
            EXPECT_FALSE(inBlock.imagePending);
            EXPECT_FALSE(inBlock.error);
        }
    }
}
}
