#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Internal/CacherFileAccess.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "SerializeTestSupport.h"
#include "SerializedTestObjects.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
const char* const kCorrupted = "The file 'MemoryStream' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]";

// A serialized file opened from bytes in memory; released at the end of the scope.
class OpenedFile
{
public:
    explicit OpenedFile(std::vector<uint8_t> bytes, uint32_t options = 0, ResourceImage* image0 = nullptr)
        : m_Bytes(std::move(bytes)), m_File(new SerializedFile())
    {
        ResourceImage* images[SerializedFile::kResourceImageCount] = {image0, nullptr, nullptr};
        m_Result = m_File->OpenFromCacher(std::make_unique<MemoryCacheReader>(m_Bytes), images, options, 0, -1);
    }
    ~OpenedFile() { m_File->Release(); }

    int Result() const { return m_Result; }
    SerializedFile& File() { return *m_File; }

private:
    std::vector<uint8_t> m_Bytes;
    SerializedFile* m_File;
    int m_Result;
};

std::vector<uint8_t> WriteCrates(uint32_t version, bool bigEndian, bool typeTrees = true, int count = 2)
{
    SerializedFileWriter writer(version, bigEndian);
    writer.SetTypeTreesEnabled(typeTrees);
    for (int i = 1; i <= count; ++i)
    {
        Crate crate;
        FillCrate(crate, i);
        EXPECT_TRUE(writer.AddObject(i, Crate::kClassID, crate)) << writer.GetError();
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.Write(bytes)) << writer.GetError();
    return bytes;
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// A script component whose script reference follows an aligned bool and a short.
class Behaviour : public TestPersistentObject
{
public:
    DECLARE_TRANSFER_PASSES(override)
    Behaviour() : TestPersistentObject(114, "ScriptBehaviour") {}
    bool m_Enabled = true;
    int16_t m_Order = 3;
    PPtr<Crate> m_Script;
};

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(m_Order, "m_Order");
    transfer.Align();
    transfer.Transfer(m_Script, "m_Script");
}
IMPLEMENT_TRANSFER_PASSES(Behaviour)

// The tree as files written before strings and references carried member flags store it: a string's
// padding marked on the string node itself, and no 0x1 on its "Array" members or a reference's two.
void ToEarlierMemberForm(TypeTree& tree)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeIterator node(&tree, i);
        TypeTreeNode& data = tree.GetNode(i);
        if (std::strcmp(node.TypeString(), "string") == 0)
        {
            if (tree.GetNode(i + 1).m_MetaFlag & kAlignBytesFlag)
                data.m_MetaFlag = (data.m_MetaFlag & ~uint32_t(kAnyChildUsesAlignBytesFlag)) | kAlignBytesFlag;
            for (size_t member = i + 1; member <= i + 3; ++member) // "Array", "size", "data"
                tree.GetNode(member).m_MetaFlag &= ~uint32_t(0x1 | kAlignBytesFlag);
        }
        else if (std::strcmp(node.NameString(), "m_FileID") == 0 || std::strcmp(node.NameString(), "m_PathID") == 0)
            data.m_MetaFlag &= ~0x1u;
    }
}

class SerializedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPrimitiveConverters();
        m_Model.AddClass(Crate::kClassID, "Crate", [] { return std::make_unique<Crate>(); });
    }
    void TearDown() override { ClearTypeConverters(); }

    FakeObjectModel m_Model;
};
}

TEST_F(SerializedFileTest, HeaderChecksRefuseDamagedAndNewerFiles)
{
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int expected;
    };
    const Case cases[] = {
        {"intact", [](std::vector<uint8_t>&) {}, 0},
        {"newer format", [](std::vector<uint8_t>& b) { PutBigEndian(b, 8, 16); }, 1},
        {"format 1", [](std::vector<uint8_t>& b) { PutBigEndian(b, 8, 1); }, -1},
        {"file size one past the stream", [](std::vector<uint8_t>& b) { PutBigEndian(b, 4, uint32_t(b.size() + 1)); }, -1},
        {"metadata size of all ones", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, 0xFFFFFFFFu); }, -1},
        {"metadata larger than the file", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, uint32_t(b.size())); }, -1},
        {"data offset past the file", [](std::vector<uint8_t>& b) { PutBigEndian(b, 12, uint32_t(b.size() + 1)); }, -1},
        {"endianness 2", [](std::vector<uint8_t>& b) { b[16] = 2; }, -1},
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(19); }, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = WriteCrates(9, false);
        c.damage(bytes);
        LogCapture log;
        OpenedFile file(bytes);
        EXPECT_EQ(file.Result(), c.expected) << c.what;
    }
}

// A version past this reader's that a later build may write is told as newer; one far past what any
// build writes is a damaged header (random bytes over the first 20 give such a number). The open
// answers "newer" for both, so the engine's own message stays the same.
TEST_F(SerializedFileTest, FormatVersionsNoBuildWritesAreToldAsADamagedHeader)
{
    const struct
    {
        uint32_t version;
        int result;
        const char* reason;
    } cases[] = {
        {15, SerializedFile::kOpenOk, ""},
        {16, SerializedFile::kOpenNewerVersion, "has a wrong header: format version 16, newer than this reader's 15"},
        {31, SerializedFile::kOpenNewerVersion, "has a wrong header: format version 31, newer than this reader's 15"},
        {32, SerializedFile::kOpenNewerVersion, "has a damaged header: it gives format version 32, which no build writes"},
        {2286775792u, SerializedFile::kOpenNewerVersion, "has a damaged header: it gives format version 2286775792, which no build writes"},
        {0xFFFFFFFFu, SerializedFile::kOpenNewerVersion, "has a damaged header: it gives format version 4294967295, which no build writes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> bytes = WriteCrates(15, false);
        PutBigEndian(bytes, 8, c.version);
        LogCapture log;
        OpenedFile file(bytes);
        EXPECT_EQ(file.Result(), c.result);
        EXPECT_EQ(file.File().GetOpenFailure(), c.reason);
        EXPECT_TRUE(log.Entries().empty());
    }
}

// How the reader answers damaged data: the starts of every message it may report.
const char* const kReaderMessages[] = {
    kCorrupted,
    "Mismatched serialization in the builtin class ",
    "Invalid serialized file version. File: ",
    "The file can not be loaded because it was created for another build target",
    "Fatal error while reading file. Header is invalid!",
    "name != m_OldBaseType.Name ()", // a damaged stored tree whose root was renamed
    "The object table of 'MemoryStream' is not in ascending path ID order. The file is damaged.",
};

TEST_F(SerializedFileTest, EveryTruncationAndEveryDamagedMetadataByteIsSurvived)
{
    // Each prefix of the file and each metadata byte set to 0xFF: the open fails or succeeds, and
    // every object of a file that opens still reads without a crash.
    for (uint32_t version : {8u, 10u, 15u})
    {
        for (bool bigEndian : {false, true})
        {
            std::vector<uint8_t> bytes = WriteCrates(version, bigEndian);
            std::vector<std::vector<uint8_t>> variants;
            for (size_t length = 0; length < bytes.size(); length += 7)
                variants.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
            for (size_t at = 0; at < bytes.size(); ++at)
            {
                variants.push_back(bytes);
                variants.back()[at] ^= 0xFF;
            }
            for (size_t index = 0; index < variants.size(); ++index)
            {
                const std::vector<uint8_t>& variant = variants[index];
                const bool truncated = variant.size() < bytes.size();
                SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian" : "") << ", variant " << index);
                LogCapture log;
                OpenedFile file(variant);
                // A cut file never opens; a damaged one opens, is refused, or is taken for a newer format.
                if (truncated)
                    EXPECT_EQ(file.Result(), SerializedFile::kOpenFailed);
                else
                    EXPECT_TRUE(file.Result() == SerializedFile::kOpenOk || file.Result() == SerializedFile::kOpenFailed ||
                                file.Result() == SerializedFile::kOpenNewerVersion);
                if (file.Result() == SerializedFile::kOpenOk)
                {
                    // Every object the table lists can be found and read; what goes wrong while reading
                    // is reported, never a crash.
                    for (const auto& [pathID, info] : file.File().GetObjects())
                    {
                        EXPECT_TRUE(file.File().HasObject(pathID));
                        EXPECT_EQ(file.File().GetClassID(pathID), int32_t(info.classID));
                        Crate crate;
                        file.File().ReadObject(pathID, 0, true, nullptr, nullptr, crate);
                    }
                }
                for (const LogCapture::Entry& entry : log.Entries())
                {
                    const bool known = std::any_of(std::begin(kReaderMessages), std::end(kReaderMessages),
                                                   [&](const char* start) { return entry.message.rfind(start, 0) == 0; });
                    EXPECT_TRUE(known) << entry.message;
                }
            }
        }
    }
}

TEST_F(SerializedFileTest, ObjectTablesOutOfOrderAreRefused)
{
    // Two objects with path IDs easy to find in the metadata; then their entries trade path IDs, or the
    // second takes the first one's.
    const int64_t first = 0x0102030405060708;
    const int64_t second = 0x1112131415161718;
    for (bool bigEndian : {false, true})
    {
        for (bool duplicate : {false, true})
        {
            SCOPED_TRACE(testing::Message() << (bigEndian ? "big-endian" : "little-endian") << (duplicate ? ", repeated" : ", swapped"));
            SerializedFileWriter writer(15, bigEndian);
            for (int64_t pathID : {first, second})
            {
                Crate crate;
                FillCrate(crate, 1);
                ASSERT_TRUE(writer.AddObject(pathID, Crate::kClassID, crate)) << writer.GetError();
            }
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(writer.Write(bytes));
            {
                OpenedFile file(bytes);
                ASSERT_EQ(file.Result(), 0);
            }
            auto find = [&](int64_t pathID) {
                uint8_t pattern[8];
                for (int i = 0; i < 8; ++i)
                    pattern[i] = uint8_t(uint64_t(pathID) >> (bigEndian ? 56 - 8 * i : 8 * i));
                auto found = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
                EXPECT_NE(found, bytes.end());
                return bytes.begin() + (found - bytes.begin());
            };
            auto at = find(first);
            auto other = find(second);
            if (duplicate)
                std::copy(at, at + 8, other);
            else
                std::swap_ranges(at, at + 8, other);

            LogCapture log;
            OpenedFile file(bytes);
            EXPECT_EQ(file.Result(), SerializedFile::kOpenFailed);
            EXPECT_EQ(log.Count("The object table of 'MemoryStream' is not in ascending path ID order. The file is damaged."), 1u);
        }
    }
}

TEST_F(SerializedFileTest, ObjectTableEntriesPastTheFileAreRefused)
{
    // The last object's stored size grown so that it ends at the file's end (still good), one byte past
    // it, or as far as a size can reach; in both byte orders, with narrow and wide path IDs.
    struct Case
    {
        const char* what;
        int64_t pastEnd; // where the object then ends, from the file's end; INT64_MAX: the largest size
        bool accepted;
    };
    const Case cases[] = {
        {"ends at the file's end", 0, true},
        {"ends one byte past it", 1, false},
        {"has the largest size", INT64_MAX, false},
    };
    for (uint32_t version : {9u, 15u})
        for (bool bigEndian : {false, true})
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian, " : ", ") << c.what);
                std::vector<uint8_t> bytes = WriteCrates(version, bigEndian);
                SerializedObjectInfo last;
                {
                    OpenedFile intact(bytes);
                    ASSERT_EQ(intact.Result(), SerializedFile::kOpenOk);
                    last = intact.File().GetObjects().back().second;
                }
                uint32_t dataOffset = 0;
                for (int i = 0; i < 4; ++i)
                    dataOffset = dataOffset << 8 | bytes[12 + size_t(i)];
                auto stored = [&](uint32_t value) {
                    std::vector<uint8_t> out(4);
                    for (int i = 0; i < 4; ++i)
                        out[size_t(i)] = uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i));
                    return out;
                };
                // The entry's start and size, as stored, sit side by side in the metadata.
                std::vector<uint8_t> pattern = stored(last.byteStart - dataOffset);
                const std::vector<uint8_t> size = stored(last.byteSize);
                pattern.insert(pattern.end(), size.begin(), size.end());
                auto found = std::search(bytes.begin() + 20, bytes.begin() + std::ptrdiff_t(dataOffset), pattern.begin(), pattern.end());
                ASSERT_NE(found, bytes.begin() + std::ptrdiff_t(dataOffset));
                const uint32_t grown = c.pastEnd == INT64_MAX ? UINT32_MAX
                                                              : uint32_t(int64_t(bytes.size()) + c.pastEnd - int64_t(last.byteStart));
                const std::vector<uint8_t> newSize = stored(grown);
                std::copy(newSize.begin(), newSize.end(), found + 4);

                LogCapture log;
                OpenedFile file(bytes);
                EXPECT_EQ(file.Result(), c.accepted ? SerializedFile::kOpenOk : SerializedFile::kOpenFailed);
                if (c.accepted)
                {
                    EXPECT_EQ(file.File().GetObjects().back().second.byteSize, grown);
                    continue;
                }
                const std::string reason = file.File().GetOpenFailure();
                EXPECT_EQ(reason.rfind("has an object table out of range: object 2 takes bytes ", 0), 0u) << reason;
                EXPECT_NE(reason.find(" of a file of " + std::to_string(bytes.size()) + " bytes"), std::string::npos) << reason;
            }
}

TEST_F(SerializedFileTest, EngineVersionMattersOnlyForFilesWithoutTypeTrees)
{
    struct Case
    {
        const char* text;
        bool typeTrees;
        int objects;
        bool accepted;
        const char* printed = nullptr; // the text as the message gives it, when not as stored
    };
    const Case cases[] = {
        {"5.1.2p3", false, 2, true},
        {"5.1.2p4", false, 2, false},
        {"anything\n2", false, 2, true},
        {"anything\n3", false, 2, false, "anything\\x0a3"},
        {"4.0.0", true, 2, true},
        {"4.0.0", false, 0, true},
        // Read from the file, so it is printed escaped (the line break above too): nothing in it acts on
        // a terminal, and the message stays one line.
        {"5.1.2p3\x1b[2J\xff", false, 2, false, "5.1.2p3\\x1b[2J\\xff"},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer(15, false);
        writer.SetTypeTreesEnabled(c.typeTrees);
        writer.SetEngineVersion(c.text);
        for (int i = 1; i <= c.objects; ++i)
        {
            Crate crate;
            writer.AddObject(i, Crate::kClassID, crate);
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes));
        LogCapture log;
        OpenedFile file(bytes);
        EXPECT_EQ(file.Result(), c.accepted ? 0 : -1) << c.text;
        const std::string printed = c.printed != nullptr ? c.printed : c.text;
        std::string message = std::string("Invalid serialized file version. File: \"MemoryStream\". Expected version: 5.1.2p3. "
                                           "Actual version: ") + printed + ".";
        EXPECT_EQ(log.Count(message), c.accepted ? 0u : 1u) << c.text;
        EXPECT_EQ(file.File().GetOpenFailure(), c.accepted ? "" : "was written by another engine version (" + printed + ")");
    }
}

// Every target but this platform's is refused with the engine's own paragraph, which names the value as
// stored. The reason tells a target some build writes from a value none writes, which is damage.
TEST_F(SerializedFileTest, OtherBuildTargetsAreRefused)
{
    const struct
    {
        int32_t target;
        const char* reason;
    } cases[] = {
        {13, "was made for another build target (13)"},
        {1, "was made for another build target (1)"},
        {63, "was made for another build target (63)"},
        {64, "has a damaged header: it gives build target 64, which no build writes"},
        {0, "has a damaged header: it gives build target 0, which no build writes"},
        {-2, "has a damaged header: it gives build target -2, which no build writes"},
        {2111644573, "has a damaged header: it gives build target 2111644573, which no build writes"},
    };
    TemporaryFolder folder("other-build-target");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        SerializedFileWriter writer(15, false);
        writer.SetBuildTarget(c.target);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes));
        LogCapture log;
        OpenedFile file(bytes);
        EXPECT_EQ(file.Result(), -1);
        const std::string paragraph = "The file can not be loaded because it was created for another build target that is not "
                                      "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                                      "target platform that it is used by.\nFile's Build target is: " +
                                      std::to_string(c.target) + "\n";
        EXPECT_EQ(log.Count(paragraph), 1u);

        // A check of the file tells it again; a quiet one, for a file the engine has told about already,
        // gives only the reason.
        const std::string path = folder.Path("bundle");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        for (const bool quiet : {false, true})
        {
            LogCapture check;
            EXPECT_EQ(SerializedFileOpenFailure(path, 0, nullptr, quiet), c.reason);
            EXPECT_EQ(check.Count(paragraph), quiet ? 0u : 1u) << quiet;
        }
    }
}

TEST_F(SerializedFileTest, AQuietCheckTellsNothingOfADamagedTypeTree)
{
    // A nested type tree (file version 9) with a child count damaged past what a tree may hold: the
    // engine's own open says the header is invalid, once; a quiet check of the same file says nothing
    // and still gives the reason.
    const char* const headerInvalid = "Fatal error while reading file. Header is invalid!";
    const std::vector<uint8_t> bytes = WriteCrates(9, false);
    std::vector<uint8_t> damaged;
    for (size_t at = 0; at + 4 <= bytes.size() && damaged.empty(); ++at)
    {
        std::vector<uint8_t> variant = bytes;
        std::memset(variant.data() + at, 0x7F, 4);
        LogCapture log;
        OpenedFile file(variant);
        if (file.Result() == SerializedFile::kOpenFailed && log.Count(headerInvalid) == 1)
            damaged = variant;
    }
    ASSERT_FALSE(damaged.empty());

    TemporaryFolder folder("damaged-type-tree");
    const std::string path = folder.Path("level0");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    for (const bool quiet : {false, true})
    {
        LogCapture check;
        EXPECT_FALSE(SerializedFileOpenFailure(path, 0, nullptr, quiet).empty()) << quiet;
        EXPECT_EQ(check.Count(headerInvalid), quiet ? 0u : 1u) << quiet;
    }
}

TEST_F(SerializedFileTest, PathIDsReadAtEveryMetadataAlignment)
{
    // Engine texts of four lengths put the 64-bit path IDs at every offset modulo 4.
    for (const char* text : {"", "a", "ab", "abc"})
    {
        SerializedFileWriter writer(14, false);
        writer.SetEngineVersion(text);
        Crate crate;
        for (int64_t pathID : {int64_t(-3), int64_t(5), int64_t(1) << 40})
            ASSERT_TRUE(writer.AddObject(pathID, Crate::kClassID, crate));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file(bytes);
        ASSERT_EQ(file.Result(), 0);
        EXPECT_TRUE(file.File().HasObject(int64_t(1) << 40));
        EXPECT_TRUE(file.File().HasObject(-3));
        EXPECT_EQ(file.File().GetHighestID(), int64_t(1) << 40);
    }

    SerializedFileWriter narrow(13, false);
    Crate crate;
    EXPECT_FALSE(narrow.AddObject(int64_t(1) << 40, Crate::kClassID, crate)) << "13 stores 32-bit path IDs";
    EXPECT_TRUE(narrow.AddObject(-7, Crate::kClassID, crate));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(narrow.Write(bytes));
    OpenedFile file(bytes);
    ASSERT_EQ(file.Result(), 0);
    EXPECT_TRUE(file.File().HasObject(-7));
}

TEST_F(SerializedFileTest, ObjectsAreFoundByPathIDInNumberedAndScatteredTables)
{
    // Tables numbered 1, 2, 3, ... as the tools write them, with gaps, across zero, and at the ends of
    // the 64-bit range, where a position computed from the path ID would wrap around.
    const std::vector<std::vector<int64_t>> tables = {
        {1, 2, 3, 4, 5},
        {1, 2, 4, 5, 9},
        {-2, -1, 0, 1, 2},
        {7},
        {INT64_MIN, INT64_MIN + 1, -1, INT64_MAX - 1, INT64_MAX},
        {10, 11, 12, 100, 101},
    };
    for (const std::vector<int64_t>& pathIDs : tables)
    {
        SCOPED_TRACE(::testing::PrintToString(pathIDs));
        SerializedFileWriter writer(15, false);
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            Crate crate;
            FillCrate(crate, int(i) + 1);
            ASSERT_TRUE(writer.AddObject(pathIDs[i], Crate::kClassID, crate)) << writer.GetError();
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
        OpenedFile file(bytes);
        ASSERT_EQ(file.Result(), 0);

        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            ASSERT_TRUE(file.File().HasObject(pathIDs[i])) << pathIDs[i];
            Crate expected, back;
            FillCrate(expected, int(i) + 1);
            file.File().ReadObject(pathIDs[i], 0, true, nullptr, nullptr, back);
            ExpectSameCrate(back, expected);
        }
        // The table lists its path IDs back in order, however it keeps them.
        std::vector<int64_t> listed;
        for (const auto& [pathID, info] : file.File().GetObjects())
            listed.push_back(pathID);
        EXPECT_EQ(listed, pathIDs);
        EXPECT_EQ(file.File().GetHighestID(), pathIDs.back());
        // The neighbours of every stored ID that are not stored themselves, wrapping at the ends.
        for (int64_t pathID : pathIDs)
            for (int64_t neighbour : {int64_t(uint64_t(pathID) - 1), int64_t(uint64_t(pathID) + 1)})
                if (std::find(pathIDs.begin(), pathIDs.end(), neighbour) == pathIDs.end())
                {
                    EXPECT_FALSE(file.File().HasObject(neighbour)) << neighbour;
                    EXPECT_EQ(file.File().GetClassID(neighbour), -1) << neighbour;
                }
    }
}

TEST_F(SerializedFileTest, LegacyClassIDsArePatched)
{
    SerializedFileWriter writer(15, false);
    writer.SetTypeTreesEnabled(false);
    ExternalFileReference builtin;
    builtin.guid[2] = 14;
    builtin.path = "resources/anything";
    int32_t builtinFile = writer.AddExternal(builtin);
    ExternalFileReference byPath;
    byPath.path = SerializedFile::kDefaultResourcesPath;
    int32_t byPathFile = writer.AddExternal(byPath);
    ExternalFileReference other;
    other.path = "scripts";
    int32_t otherFile = writer.AddExternal(other);

    struct Case
    {
        int32_t stored;
        LocalIdentifier script; // fileID -1: none
        int32_t expected;
    };
    const Case cases[] = {
        {241, {-1, 0}, 240},         {243, {-1, 0}, 273},           {245, {-1, 0}, 272},
        {1012, {-1, 0}, 1011},       {114, {builtinFile, 12000}, 218}, {114, {byPathFile, 12000}, 218},
        {114, {otherFile, 12000}, 114}, {114, {builtinFile, 11999}, 114}, {1001, {-1, 0}, 1001},
    };
    int64_t pathID = 1;
    for (const Case& c : cases)
    {
        SerializedObjectOptions options;
        if (c.script.fileID >= 0)
            options.scriptTypeIndex = writer.AddScriptType(c.script);
        ASSERT_TRUE(writer.AddObjectData(pathID++, c.stored, {0, 0, 0, 0}, nullptr, options));
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
    OpenedFile file(bytes);
    ASSERT_EQ(file.Result(), 0);
    pathID = 1;
    for (const Case& c : cases)
        EXPECT_EQ(file.File().GetClassID(pathID++), c.expected) << c.stored;
    EXPECT_EQ(file.File().GetClassID(999), -1);

    // Each class alone in a file, so that no other entry's class has the table patched for it.
    for (const Case& c : cases)
    {
        SerializedFileWriter alone(15, false);
        alone.SetTypeTreesEnabled(false);
        alone.AddExternal(builtin);
        alone.AddExternal(byPath);
        alone.AddExternal(other);
        SerializedObjectOptions options;
        if (c.script.fileID >= 0)
            options.scriptTypeIndex = alone.AddScriptType(c.script);
        ASSERT_TRUE(alone.AddObjectData(1, c.stored, {0, 0, 0, 0}, nullptr, options));
        std::vector<uint8_t> aloneBytes;
        ASSERT_TRUE(alone.Write(aloneBytes)) << alone.GetError();
        OpenedFile opened(aloneBytes);
        ASSERT_EQ(opened.Result(), 0);
        EXPECT_EQ(opened.File().GetClassID(1), c.expected) << c.stored << " alone";
    }
}

TEST_F(SerializedFileTest, OldFilesFindScriptReferencesInTheObjectData)
{
    // Format 10 stores no script index: it comes from the "m_Script" field found through the tree.
    SerializedFileWriter writer(10, true);
    writer.MapReference(55, LocalIdentifier{1, 12000});
    writer.MapReference(56, LocalIdentifier{2, 40});
    ExternalFileReference builtin;
    builtin.path = SerializedFile::kDefaultResourcesPath;
    writer.AddExternal(builtin);
    writer.AddExternal(ExternalFileReference{"scripts", {}, 0});
    Behaviour builtinScript, ownScript, sameScript;
    builtinScript.m_Script = PPtr<Crate>(55);
    ownScript.m_Script = PPtr<Crate>(56);
    sameScript.m_Script = PPtr<Crate>(56);
    ASSERT_TRUE(writer.AddObject(1, 114, builtinScript));
    ASSERT_TRUE(writer.AddObject(2, 114, ownScript));
    ASSERT_TRUE(writer.AddObject(3, 114, sameScript));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();

    OpenedFile file(bytes);
    ASSERT_EQ(file.Result(), 0);
    EXPECT_EQ(file.File().GetClassID(1), 218);
    EXPECT_EQ(file.File().GetClassID(2), 114);
    int32_t classID = 0;
    LocalIdentifier script;
    MemoryLabel label;
    ASSERT_TRUE(file.File().GetObjectInfo(3, classID, script, label));
    EXPECT_EQ(script, (LocalIdentifier{2, 40}));
    ASSERT_EQ(file.File().GetScriptTypes().size(), 2u) << "equal references share one entry";
}

TEST_F(SerializedFileTest, ScriptReferenceBehindAVariableSizeFieldFailsTheOpen)
{
    TypeTree tree;
    tree.GetNode(0).m_Name = tree.InternString("Base");
    tree.GetNode(0).m_Type = tree.InternString("ScriptBehaviour");
    tree.GetNode(0).m_ByteSize = -1;
    TypeTreeIterator name = tree.AddChildNode(tree.Root());
    tree.GetNode(name).m_Name = tree.InternString("m_Name");
    tree.GetNode(name).m_Type = tree.InternString("string");
    tree.GetNode(name).m_ByteSize = -1;
    TypeTreeIterator script = tree.AddChildNode(tree.Root());
    tree.GetNode(script).m_Name = tree.InternString("m_Script");
    tree.GetNode(script).m_Type = tree.InternString("PPtr<ScriptAsset>");
    tree.GetNode(script).m_ByteSize = 12;
    SerializedFileWriter writer(9, false);
    ASSERT_TRUE(writer.AddObjectData(1, 114, std::vector<uint8_t>(16, 0), &tree));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(bytes));
    LogCapture log;
    OpenedFile file(bytes);
    EXPECT_EQ(file.Result(), -1);
    EXPECT_EQ(log.Count("Script extraction failure"), 1u);
}

TEST_F(SerializedFileTest, ReadObjectChoosesThePassByLayoutAndByteOrder)
{
    struct Case
    {
        bool bigEndian;
        bool typeTrees;
        bool otherLayout;
        bool otherTypeID;
        bool byName;
    };
    const Case cases[] = {
        {false, true, false, false, false}, {true, true, false, false, false}, {false, false, false, false, false},
        {true, false, false, false, false}, {false, true, true, false, true},  {true, true, true, false, true},
        {false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer(15, c.bigEndian);
        writer.SetTypeTreesEnabled(c.typeTrees);
        Crate stored;
        FillCrate(stored, 4);
        SerializedObjectOptions options;
        if (c.otherTypeID)
            options.typeID = -3;
        if (c.otherLayout)
        {
            CrateWithLid lid;
            lid.m_Count = stored.m_Count;
            lid.m_Name = stored.m_Name;
            lid.m_Lid = 8;
            lid.m_Latch = stored.m_Latch;
            ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, lid, options));
        }
        else
            ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, stored, options));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes));
        OpenedFile file(bytes);
        ASSERT_EQ(file.Result(), 0);

        for (int read = 0; read < 2; ++read) // the layout state is kept for the second read
        {
            Crate back;
            bool byName = !c.byName;
            const TypeTree* tree = nullptr;
            LogCapture log;
            file.File().ReadObject(1, 0, true, &tree, &byName, back);
            EXPECT_EQ(byName, c.byName);
            EXPECT_EQ(tree != nullptr, c.typeTrees);
            EXPECT_TRUE(back.IsPersistent());
            EXPECT_TRUE(log.Entries().empty());
            EXPECT_EQ(back.m_Count, stored.m_Count);
            EXPECT_EQ(back.m_Name, stored.m_Name);
            EXPECT_EQ(back.m_Latch, stored.m_Latch);
            if (!c.otherLayout)
                ExpectSameCrate(stored, back);
        }
    }
}

// A file of ours stores the tree flag for flag as the builder makes it, so its objects take the stream
// pass; a file that stores the earlier form of strings and references (same bytes, other marks) is
// read by name and loads the same values.
TEST_F(SerializedFileTest, FilesOfEitherStringAndReferenceFormLoad)
{
    Crate stored;
    FillCrate(stored, 5);
    TypeTree running;
    GenerateTypeTree(stored, running);
    TypeTree earlier = running;
    ToEarlierMemberForm(earlier);
    ASSERT_FALSE(EqualTypeTrees(running, earlier));

    for (uint32_t version : {15u, 11u, 9u})
        for (bool bigEndian : {false, true})
            for (bool earlierForm : {false, true})
            {
                SCOPED_TRACE("version " + std::to_string(version) + (bigEndian ? " big-endian" : "") +
                             (earlierForm ? " earlier form" : ""));
                SerializedFileWriter writer(version, bigEndian);
                if (earlierForm)
                {
                    std::vector<uint8_t> data;
                    ASSERT_TRUE(WriteObjectToVector(stored, data, bigEndian ? kTransferSwapByteOrder : 0u));
                    ASSERT_TRUE(writer.AddObjectData(1, Crate::kClassID, std::move(data), &earlier));
                }
                else
                    ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, stored));
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
                OpenedFile file(bytes);
                ASSERT_EQ(file.Result(), 0);

                const SerializedTypeRecord* type = file.File().GetTypeRecord(Crate::kClassID);
                ASSERT_TRUE(type != nullptr && type->tree != nullptr);
                const TypeTree& expected = earlierForm ? earlier : running;
                ASSERT_EQ(type->tree->GetNodeCount(), expected.GetNodeCount());
                for (size_t i = 0; i < expected.GetNodeCount(); ++i)
                    EXPECT_EQ(type->tree->GetNode(i).m_MetaFlag, expected.GetNode(i).m_MetaFlag) << i;

                Crate back;
                bool byName = !earlierForm;
                LogCapture log;
                file.File().ReadObject(1, 0, true, nullptr, &byName, back);
                EXPECT_EQ(byName, earlierForm);
                EXPECT_TRUE(log.Entries().empty());
                ExpectSameCrate(stored, back);
            }
}

// Objects of one class in two layouts (as script components of different scripts are): each layout is
// stored under a type of its own and every object reads back by its own fields, whichever came first.
TEST_F(SerializedFileTest, ObjectsOfOneClassInTwoLayoutsEachKeepTheirOwnType)
{
    for (uint32_t version : {15u, 11u, 9u})
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE("version " + std::to_string(version) + (bigEndian ? " big-endian" : ""));
            SerializedFileWriter writer(version, bigEndian);
            Crate crate;
            FillCrate(crate, 3);
            CrateWithLid lid;
            lid.m_Count = 41;
            lid.m_Name = "lidded";
            lid.m_Lid = 8;
            CrateWithLid otherLid;
            otherLid.m_Lid = 9;
            ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, crate));
            ASSERT_TRUE(writer.AddObject(2, Crate::kClassID, lid));
            ASSERT_TRUE(writer.AddObject(3, Crate::kClassID, otherLid));
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
            OpenedFile file(bytes);
            ASSERT_EQ(file.Result(), 0);

            TypeTree crateTree, lidTree;
            GenerateTypeTree(crate, crateTree);
            GenerateTypeTree(lid, lidTree);
            const SerializedTypeRecord* crateType = file.File().GetTypeRecord(Crate::kClassID);
            const SerializedTypeRecord* lidType = file.File().GetTypeRecord(-1);
            ASSERT_TRUE(crateType != nullptr && crateType->tree != nullptr);
            ASSERT_TRUE(lidType != nullptr && lidType->tree != nullptr);
            EXPECT_TRUE(EqualTypeTrees(*crateType->tree, crateTree));
            EXPECT_TRUE(EqualTypeTrees(*lidType->tree, lidTree));
            EXPECT_EQ(file.File().GetTypeRecord(-2), nullptr) << "a layout already stored shares its type";

            LogCapture log;
            Crate crateBack;
            file.File().ReadObject(1, 0, false, nullptr, nullptr, crateBack);
            ExpectSameCrate(crate, crateBack);
            for (const auto& [pathID, stored] : {std::pair<int64_t, const CrateWithLid*>{2, &lid}, {3, &otherLid}})
            {
                CrateWithLid back;
                bool byName = false;
                file.File().ReadObject(pathID, 0, false, nullptr, &byName, back);
                EXPECT_TRUE(byName);
                EXPECT_EQ(back.m_Count, stored->m_Count);
                EXPECT_EQ(back.m_Name, stored->m_Name);
                EXPECT_EQ(back.m_Lid, stored->m_Lid);
            }
            EXPECT_TRUE(log.Entries().empty());
        }
}

TEST_F(SerializedFileTest, SizeMismatchesAreReportedForTheStreamPassesAndForReadingPastTheObject)
{
    Crate stored;
    FillCrate(stored, 2);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(stored, data, kTransferFileLocalReferences));
    TypeTree tree;
    GenerateTypeTree(stored, tree);
    int32_t size = int32_t(data.size());

    struct Case
    {
        int32_t classID;
        bool typeTrees;
        int extraBytes; // > 0: the stored object is longer than what the class reads; < 0: shorter
        std::string message;
    };
    const Case cases[] = {
        {114, false, 4,
         "A script behaviour has a different serialization layout when loading. (Read " + std::to_string(size) +
             " bytes but expected " + std::to_string(size + 4) +
             " bytes)\nDid you #ifdef QUARN_EDITOR a section of your serialized properties in any of your scripts?"},
        {Crate::kClassID, false, 4,
         "Mismatched serialization in the builtin class 'Crate'. (Read " + std::to_string(size) + " bytes but expected " +
             std::to_string(size + 4) + " bytes)"},
        {Crate::kClassID, true, 4, ""}, // a read by name that stops short reports nothing
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer(15, false);
        writer.SetTypeTreesEnabled(c.typeTrees);
        std::vector<uint8_t> bytes = data;
        bytes.resize(bytes.size() + size_t(c.extraBytes), 0);
        SerializedObjectOptions options;
        options.typeID = c.typeTrees ? -1 : c.classID; // a negative type ID is always read by name
        ASSERT_TRUE(writer.AddObjectData(1, c.classID, bytes, c.typeTrees ? &tree : nullptr, options));
        std::vector<uint8_t> file;
        ASSERT_TRUE(writer.Write(file));
        OpenedFile opened(file);
        ASSERT_EQ(opened.Result(), 0);
        Crate back(c.classID);
        LogCapture log;
        opened.File().ReadObject(1, 0, false, nullptr, nullptr, back);
        if (c.message.empty())
            EXPECT_TRUE(log.Entries().empty());
        else
            EXPECT_EQ(log.Count(c.message), 1u);
        ExpectSameCrate(stored, back);
    }

    // A stored tree that describes more bytes than the object has: reading by name runs past it.
    SerializedFileWriter writer(15, false);
    std::vector<uint8_t> shortData(data.begin(), data.end() - 8);
    SerializedObjectOptions options;
    options.typeID = -1;
    ASSERT_TRUE(writer.AddObjectData(1, Crate::kClassID, shortData, &tree, options));
    std::vector<uint8_t> file;
    ASSERT_TRUE(writer.Write(file));
    OpenedFile opened(file);
    ASSERT_EQ(opened.Result(), 0);
    Crate back;
    LogCapture log;
    opened.File().ReadObject(1, 0, false, nullptr, nullptr, back);
    EXPECT_GE(log.Count(kCorrupted), 1u);
    size_t mismatches = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        mismatches += entry.message.rfind("Mismatched serialization in the builtin class 'Crate'.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(mismatches, 1u);
}

TEST_F(SerializedFileTest, ResourceImageFieldsAreCopiedInAfterABoundsCheck)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer(15, bigEndian);
        writer.EnableResourceImage(0);
        Crate stored;
        FillCrate(stored, 3);
        ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, stored));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes));
        std::vector<uint8_t> image = writer.GetResourceImage(0);
        ASSERT_GE(image.size(), stored.m_Label.size() + 12);

        {
            OpenedFile file(bytes, 0, new ResourceImage("crates.resG", image));
            ASSERT_EQ(file.Result(), 0);
            Crate back;
            LogCapture log;
            file.File().ReadObject(1, 0, true, nullptr, nullptr, back);
            ExpectSameCrate(stored, back);
            EXPECT_TRUE(log.Entries().empty());
        }
        {
            // The image is shorter than the ranges the object stores.
            OpenedFile file(bytes, 0, new ResourceImage("crates.resG", std::vector<uint8_t>(4, 0)));
            ASSERT_EQ(file.Result(), 0);
            Crate back;
            back.m_Label = "before";
            LogCapture log;
            file.File().ReadObject(1, 0, true, nullptr, nullptr, back);
            EXPECT_EQ(back.m_Label, "before");
            EXPECT_TRUE(back.m_Samples.empty());
            EXPECT_EQ(log.Count("Resource image for 'MemoryStream' couldn't be loaded!"), 2u);
            EXPECT_EQ(back.m_Tags, stored.m_Tags) << "the fields after them still read";
        }
    }
}

TEST_F(SerializedFileTest, BuiltinResourceFilesSkipTheVersionCheckAndHideTheirObjects)
{
    std::vector<uint8_t> bytes;
    SerializedFileWriter writer(15, false);
    writer.SetTypeTreesEnabled(false);
    writer.SetEngineVersion("1.0");
    Crate crate;
    ASSERT_TRUE(writer.AddObject(1, Crate::kClassID, crate));
    ASSERT_TRUE(writer.Write(bytes));
    OpenedFile file(bytes, kTransferBuiltinResourceFile);
    ASSERT_EQ(file.Result(), 0);
    Crate back;
    file.File().ReadObject(1, 0, true, nullptr, nullptr, back);
    EXPECT_EQ(back.m_HideFlags, 0x3Fu);
}

// Reads one object after another through ObjectReads give what ReadObject gives each: the same
// fields, references, persistence and reports, for objects of the running layout, of another layout
// (read by name), in the other byte order, cut short (the failed read leaves nothing behind for the
// next) and longer than their class reads. The file-local references the batch's tables know are
// answered from them, as ReadObject answers them while the tables are installed, which they are for
// each read and no longer.
TEST_F(SerializedFileTest, ObjectReadsReadEveryObjectAsReadObjectDoes)
{
    Crate plain;
    FillCrate(plain, 2);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(plain, data, kTransferFileLocalReferences));
    TypeTree crateTree;
    GenerateTypeTree(plain, crateTree);

    const ObjectReferenceHooks installed = GetObjectReferenceHooks();
    ObjectReferenceHooks hooks;
    hooks.localIdentifierToInstanceID = [](int32_t fileID, int64_t pathID) { return int32_t(7000 + fileID * 100 + pathID); };
    hooks.instanceIDToLocalIdentifier = [](int32_t instanceID, int32_t& fileID, int64_t& pathID) {
        fileID = instanceID / 100;
        pathID = instanceID % 100;
    };
    SetObjectReferenceHooks(&hooks);
    const int32_t pathTable[] = {0, 0, 202, 0, 0, 0, 0};
    BatchReadTables tables;
    tables.instanceIDsByPathID = pathTable;
    tables.pathIDCount = 7;

    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SCOPED_TRACE(testing::Message() << (bigEndian ? "big-endian" : "little-endian") << (typeTrees ? ", trees" : ""));
            SerializedFileWriter writer(15, bigEndian);
            writer.SetTypeTreesEnabled(typeTrees);
            writer.MapReference(2, {0, 2});
            writer.MapReference(104, {1, 4});
            std::vector<int64_t> pathIDs;
            for (int seed : {1, 3})
            {
                Crate crate;
                FillCrate(crate, seed);
                crate.m_Next = PPtr<Crate>(2);       // (0, 2): the tables know it
                crate.m_Elsewhere = PPtr<Crate>(104); // (1, 4): another file's
                ASSERT_TRUE(writer.AddObject(seed, Crate::kClassID, crate)) << writer.GetError();
                pathIDs.push_back(seed);
            }
            CrateWithLid lid;
            lid.m_Count = 41;
            lid.m_Name = "lidded";
            lid.m_Lid = 8;
            ASSERT_TRUE(writer.AddObject(4, Crate::kClassID, lid)) << writer.GetError();
            pathIDs.push_back(4);
            if (!bigEndian)
            {
                // Cut short, between the two plain crates, and longer than the class reads.
                std::vector<uint8_t> cut(data.begin(), data.end() - 8);
                std::vector<uint8_t> longer = data;
                longer.resize(longer.size() + 4, 0);
                ASSERT_TRUE(writer.AddObjectData(2, Crate::kClassID, cut, typeTrees ? &crateTree : nullptr)) << writer.GetError();
                ASSERT_TRUE(writer.AddObjectData(5, Crate::kClassID, longer, typeTrees ? &crateTree : nullptr))
                    << writer.GetError();
                pathIDs = {1, 2, 3, 4, 5};
            }
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();

            auto readAll = [&](bool throughReads, std::vector<std::unique_ptr<TestPersistentObject>>& objects,
                               std::vector<std::string>& messages) {
                OpenedFile file(bytes);
                ASSERT_EQ(file.Result(), 0);
                LogCapture log;
                SerializedFile::ObjectReads reads(file.File(), 1, true, &tables);
                for (int64_t pathID : pathIDs)
                {
                    if (pathID == 4)
                        objects.push_back(std::make_unique<CrateWithLid>());
                    else
                        objects.push_back(std::make_unique<Crate>());
                    const SerializedObjectInfo* info = file.File().FindObject(pathID);
                    ASSERT_NE(info, nullptr);
                    if (throughReads)
                    {
                        reads.Read(*info, *objects.back());
                        EXPECT_EQ(t_BatchReadTables, nullptr);
                    }
                    else
                    {
                        t_BatchReadTables = &tables;
                        file.File().ReadObject(*info, 1, true, nullptr, nullptr, *objects.back());
                        t_BatchReadTables = nullptr;
                    }
                }
                for (const LogCapture::Entry& entry : log.Entries())
                    messages.push_back(entry.message);
            };
            std::vector<std::unique_ptr<TestPersistentObject>> expected, got;
            std::vector<std::string> expectedMessages, gotMessages;
            readAll(false, expected, expectedMessages);
            readAll(true, got, gotMessages);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_EQ(gotMessages, expectedMessages);
            EXPECT_EQ(expectedMessages.empty(), bigEndian) << "the cut and the longer object are reported";
            for (size_t i = 0; i < got.size(); ++i)
            {
                SCOPED_TRACE(testing::Message() << "path ID " << pathIDs[i]);
                EXPECT_TRUE(got[i]->IsPersistent());
                if (pathIDs[i] == 4)
                {
                    const auto& a = static_cast<const CrateWithLid&>(*expected[i]);
                    const auto& b = static_cast<const CrateWithLid&>(*got[i]);
                    EXPECT_EQ(b.m_Lid, 8);
                    EXPECT_EQ(a.m_Lid, 8);
                    EXPECT_EQ(b.m_Count, a.m_Count);
                    EXPECT_EQ(b.m_Name, a.m_Name);
                    continue;
                }
                const auto& a = static_cast<const Crate&>(*expected[i]);
                const auto& b = static_cast<const Crate&>(*got[i]);
                ExpectSameCrate(a, b);
                if (pathIDs[i] == 1 || pathIDs[i] == 3)
                {
                    EXPECT_EQ(b.m_Next.GetInstanceID(), 202);
                    EXPECT_EQ(b.m_Elsewhere.GetInstanceID(), 7104);
                    Crate stored;
                    FillCrate(stored, int(pathIDs[i]));
                    EXPECT_EQ(b.m_Name, stored.m_Name) << "the read after a cut one starts clean";
                    EXPECT_EQ(b.m_Tags, stored.m_Tags);
                }
            }
        }
    SetObjectReferenceHooks(&installed);
}

// An open made just before whole reads reads the metadata into the memory of the whole read, which
// then reads only the rest. Every result, failure and report is still that of an open made without,
// for whole, cut, damaged and newer files of the newest layout and of the old one that keeps its
// metadata at the end; an open's failure lets go of what it read ahead.
TEST_F(SerializedFileTest, AnOpenBeforeWholeReadsReadsEachByteOnceAndFailsAsAnyOpen)
{
    TemporaryFolder folder("serialized-file");
    const std::string path = folder / "crates.assets";
    constexpr int kCount = 6;
    struct Opened
    {
        int result = 0;
        std::string failure;
        std::vector<std::string> messages;
        std::vector<int32_t> counts; // of every object read after BeginWholeReads
        uint64_t bytesRead = 0;       // by the open and BeginWholeReads
    };
    auto open = [&](bool wholeReadsFollow, uint32_t streamOffset = 0, int64_t streamSize = -1) {
        Opened opened;
        LogCapture log;
        const uint64_t bytesBefore = GetCacherReadBytes();
        SerializedFile* file = new SerializedFile();
        opened.result = file->Open(path, nullptr, 64, 0, streamOffset, streamSize, wholeReadsFollow);
        opened.failure = file->GetOpenFailure();
        if (opened.result == SerializedFile::kOpenOk)
        {
            file->BeginWholeReads();
            opened.bytesRead = GetCacherReadBytes() - bytesBefore;
            for (const auto& [pathID, info] : file->GetObjects())
            {
                Crate crate;
                file->ReadObject(pathID, 0, true, nullptr, nullptr, crate);
                opened.counts.push_back(crate.m_Count);
            }
            file->EndWholeReads();
        }
        file->Release();
        for (const LogCapture::Entry& entry : log.Entries())
            opened.messages.push_back(entry.message);
        return opened;
    };
    auto storedCount = [](int pathID) {
        Crate crate;
        FillCrate(crate, pathID);
        return crate.m_Count;
    };
    auto write = [&](const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };

    for (uint32_t version : {8u, 15u})
    {
        const std::vector<uint8_t> bytes = WriteCrates(version, false, true, kCount);
        std::vector<std::vector<uint8_t>> variants = {bytes};
        for (size_t length = 0; length < bytes.size(); length += 29)
            variants.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        for (size_t at = 0; at < bytes.size(); at += 3)
        {
            variants.push_back(bytes);
            variants.back()[at] ^= 0xFF;
        }
        variants.push_back(bytes);
        PutBigEndian(variants.back(), 8, 16); // newer format
        variants.push_back(bytes);
        PutBigEndian(variants.back(), 0, uint32_t(bytes.size())); // metadata larger than the file
        for (size_t index = 0; index < variants.size(); ++index)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << ", variant " << index);
            write(variants[index]);
            const Opened plain = open(false);
            const Opened ahead = open(true);
            EXPECT_EQ(ahead.result, plain.result);
            EXPECT_EQ(ahead.failure, plain.failure);
            EXPECT_EQ(ahead.messages, plain.messages);
            EXPECT_EQ(ahead.counts, plain.counts);
            if (index == 0)
            {
                ASSERT_EQ(plain.result, SerializedFile::kOpenOk);
                ASSERT_EQ(plain.counts.size(), size_t(kCount));
                for (int i = 0; i < kCount; ++i)
                    EXPECT_EQ(plain.counts[size_t(i)], storedCount(i + 1)) << i;
                // The header (and the old layout's byte order, before its metadata at the end) is read
                // on its own first, then every byte of the file once.
                const uint64_t onTheirOwn = version < 9 ? 21 : 20;
                EXPECT_EQ(ahead.bytesRead, bytes.size() + onTheirOwn);
                EXPECT_GT(plain.bytesRead, bytes.size() + onTheirOwn);
            }
        }
    }

    // A file embedded in another, with bytes before and after it: the whole file is held, the
    // embedded one's metadata read ahead at its place in it.
    const std::vector<uint8_t> bytes = WriteCrates(15, false, true, kCount);
    std::vector<uint8_t> embedding(12, 0xEE);
    embedding.insert(embedding.end(), bytes.begin(), bytes.end());
    embedding.insert(embedding.end(), 5, 0xEE);
    write(embedding);
    const Opened plain = open(false, 12, int64_t(bytes.size()));
    const Opened ahead = open(true, 12, int64_t(bytes.size()));
    ASSERT_EQ(plain.result, SerializedFile::kOpenOk);
    EXPECT_EQ(ahead.result, plain.result);
    EXPECT_EQ(ahead.messages, plain.messages);
    EXPECT_EQ(ahead.counts, plain.counts);
    ASSERT_EQ(ahead.counts.size(), size_t(kCount));
    EXPECT_EQ(ahead.counts.back(), storedCount(kCount));
    EXPECT_EQ(ahead.bytesRead, embedding.size() + 20);

    // Whole reads that end without having begun let go of the bytes read ahead: whole reads begun
    // later read the file whole again.
    write(bytes);
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(file->Open(path, nullptr, 64, 0, 0, -1, true), SerializedFile::kOpenOk);
    file->EndWholeReads();
    const uint64_t bytesBefore = GetCacherReadBytes();
    file->BeginWholeReads();
    EXPECT_EQ(GetCacherReadBytes() - bytesBefore, bytes.size());
    Crate crate;
    file->ReadObject(3, 0, true, nullptr, nullptr, crate);
    EXPECT_EQ(crate.m_Count, storedCount(3));
    file->EndWholeReads();
    file->Release();
}

// Every field of every table entry is read from the file or set for layouts that store none, in
// memory that held other bytes before (the table's storage is not cleared first).
TEST_F(SerializedFileTest, TableEntriesOfEveryLayoutAreWrittenInFull)
{
    constexpr int kCount = 37;
    for (uint32_t version : {9u, 10u, 11u, 14u, 15u})
    {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const std::vector<uint8_t> bytes = WriteCrates(version, false, true, kCount);
        // A block the size of the table, filled and let go just before the open.
        void* dirty = ::operator new(kCount * sizeof(SerializedObjectInfo));
        std::memset(dirty, 0xA5, kCount * sizeof(SerializedObjectInfo));
        ::operator delete(dirty);
        OpenedFile file(bytes);
        ASSERT_EQ(file.Result(), SerializedFile::kOpenOk);
        ASSERT_EQ(file.File().GetObjects().size(), size_t(kCount));
        uint32_t end = 0;
        for (const auto& [pathID, info] : file.File().GetObjects())
        {
            EXPECT_EQ(info.classID, Crate::kClassID) << pathID;
            EXPECT_EQ(info.scriptTypeIndex, -1) << pathID;
            EXPECT_EQ(info.stripped, 0) << pathID;
            EXPECT_GE(info.byteStart, end) << pathID;
            EXPECT_GT(info.byteSize, 0u) << pathID;
            end = info.byteStart + info.byteSize;
            Crate crate;
            file.File().ReadObject(pathID, 0, true, nullptr, nullptr, crate);
            Crate expected;
            FillCrate(expected, int(pathID));
            EXPECT_EQ(crate.m_Count, expected.m_Count) << pathID;
        }
    }
}

// The objects listed are those of classes that can be produced, in table order, whether the table's
// classes are few enough to be known from its reading or not, and with legacy class IDs asked about
// as they are patched.
TEST_F(SerializedFileTest, AllFileIDsAreThoseOfProducibleClassesInTableOrder)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> classes; // of path IDs 1, 2, 3, ...
        std::vector<int32_t> producible;
    };
    auto repeat = [](std::vector<int32_t> run, int times) {
        std::vector<int32_t> all;
        for (int i = 0; i < times; ++i)
            all.insert(all.end(), run.begin(), run.end());
        return all;
    };
    std::vector<int32_t> many;
    for (int32_t classID = 500; classID < 511; ++classID)
        many.push_back(classID);
    std::vector<int32_t> manyThenUnknown = repeat(many, 2);
    manyThenUnknown.push_back(599);
    const Case cases[] = {
        {"two classes in turn", repeat({500, 501}, 6), {500, 501}},
        {"two classes in turn, one not producible", repeat({500, 502}, 6), {500}},
        {"three classes in turn, the last not producible", repeat({500, 501, 502}, 4), {500, 501}},
        {"more classes than are kept, the last met once at the end", manyThenUnknown, many},
        {"more classes than are kept, one not producible", repeat(many, 2), {500, 501, 502, 503, 505, 506, 507, 508, 509, 510}},
        {"a legacy class asked about as its new ID", repeat({241, 500}, 3), {240, 500}},
        {"a legacy class not asked about as its old ID", repeat({241, 500}, 3), {241, 500}},
        {"no objects", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeObjectModel model;
        for (int32_t classID : c.producible)
            model.AddClass(classID, "Class" + std::to_string(classID), [] { return std::make_unique<Crate>(); });
        SerializedFileWriter writer(15, false);
        std::vector<int64_t> expected;
        for (size_t i = 0; i < c.classes.size(); ++i)
        {
            Crate crate;
            FillCrate(crate, int(i + 1));
            ASSERT_TRUE(writer.AddObject(int64_t(i + 1), c.classes[i], crate)) << writer.GetError();
            const int32_t asked = c.classes[i] == 241 ? 240 : c.classes[i];
            if (std::find(c.producible.begin(), c.producible.end(), asked) != c.producible.end())
                expected.push_back(int64_t(i + 1));
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.Write(bytes)) << writer.GetError();
        OpenedFile file(bytes);
        ASSERT_EQ(file.Result(), SerializedFile::kOpenOk);
        std::vector<int64_t> listed = {-7}; // appended to
        file.File().GetAllFileIDs(listed);
        expected.insert(expected.begin(), -7);
        EXPECT_EQ(listed, expected);
    }
}
