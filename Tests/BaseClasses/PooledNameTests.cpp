#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/Serialize/CommonStringTable.h"
#include "Runtime/Serialize/TransferFunctions.h"

// A concrete named class; constructed directly, never registered.
class TestAsset : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestAsset, NamedObject, 201)
    explicit TestAsset(MemoryLabel label) : NamedObject(label) {}
};
QUARN_IMPLEMENT_OBJECT_CLASS(TestAsset, kConcreteClass);

namespace
{
// A small block of common strings in the layout the serialization layer provides.
constexpr char kBlock[] = "Base\0m_Name\0Vector3f\0";
const char* FindCommon(const char* text)
{
    const char* end = kBlock + sizeof(kBlock) - 1;
    if (text >= kBlock && text <= end)
        return text;
    for (const char* p = kBlock; p < end; p += std::strlen(p) + 1)
        if (std::strcmp(p, text) == 0)
            return p;
    return std::strcmp(text, "") == 0 ? end : nullptr;
}
const CommonStringSource kSource{kBlock, kBlock + sizeof(kBlock) - 1, &FindCommon};

class PooledNameTest : public ::testing::Test
{
protected:
    // The engine installs its own table at start-up; it is put back afterwards.
    void SetUp() override
    {
        m_Installed = GetPooledNameCommonStrings();
        SetPooledNameCommonStrings(&kSource);
    }
    void TearDown() override { SetPooledNameCommonStrings(m_Installed); }

    const CommonStringSource* m_Installed = nullptr;
};

TEST_F(PooledNameTest, CommonStringsAreSharedAndOtherTextsAreCountedCopies)
{
    PooledName name;
    name.Assign("m_Name", kMemString);
    EXPECT_EQ(name.Get(), kBlock + 5);
    EXPECT_FALSE(name.IsHeapCopy());
    EXPECT_EQ(name.GetReferenceCount(), 0u);

    // A pointer into the block is kept as it is.
    name.Assign(kBlock, kMemString);
    EXPECT_EQ(name.Get(), kBlock);

    PooledName first;
    PooledName second;
    first.Assign("Hero", kMemString);
    second.Assign("Hero", kMemString);
    EXPECT_TRUE(first.IsHeapCopy());
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_STREQ(first.c_str(), "Hero");

    PooledName shared;
    shared.AssignFrom(first);
    EXPECT_EQ(shared.Get(), first.Get());
    EXPECT_EQ(first.GetReferenceCount(), 2u);
    first.Release();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_STREQ(first.c_str(), "");
    EXPECT_EQ(shared.GetReferenceCount(), 1u);
    EXPECT_STREQ(shared.c_str(), "Hero");

    shared.Clear();
    EXPECT_NE(shared.Get(), nullptr);
    EXPECT_STREQ(shared.c_str(), "");
    EXPECT_FALSE(shared.IsHeapCopy());
}

TEST_F(PooledNameTest, ManySharersKeepTheCopyAlive)
{
    PooledName original;
    original.Assign("Shared by many", kMemString);
    // Past the range of a 16-bit count.
    std::vector<PooledName> copies(70000, original);
    EXPECT_EQ(original.GetReferenceCount(), 70001u);
    copies.resize(1);
    EXPECT_EQ(original.GetReferenceCount(), 2u);
    original.Release();
    EXPECT_STREQ(copies[0].c_str(), "Shared by many");
    EXPECT_EQ(copies[0].GetReferenceCount(), 1u);
}

TEST_F(PooledNameTest, AssigningTheNamesOwnTextKeepsIt)
{
    PooledName name;
    name.Assign("Self", kMemString);
    name.Assign(name.c_str(), kMemString);
    EXPECT_STREQ(name.c_str(), "Self");
    EXPECT_EQ(name.GetReferenceCount(), 1u);
    name.AssignFrom(name);
    EXPECT_STREQ(name.c_str(), "Self");
    EXPECT_EQ(name.GetReferenceCount(), 1u);
    name.Assign(nullptr, kMemString);
    EXPECT_STREQ(name.c_str(), "");
}

TEST_F(PooledNameTest, WhileSharingIsOnRepeatedTextsShareOneCopyThatLivesOnlyWithItsNames)
{
    PooledName first;
    PooledName second;
    PooledName otherLabel;
    PooledName common;
    BeginPooledNameSharing();
    BeginPooledNameSharing(); // nested: only the outer end lets go
    first.Assign("Child", kMemString);
    second.Assign("Child", kMemString);
    otherLabel.Assign("Child", kMemBaseObject);
    common.Assign("m_Name", kMemString);
    EndPooledNameSharing();
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_NE(otherLabel.Get(), first.Get());
    EXPECT_EQ(common.Get(), kBlock + 5);
    // Assigning its own text while the copy is remembered changes nothing.
    first.Assign(first.c_str(), kMemString);
    EXPECT_EQ(first.Get(), second.Get());
    EndPooledNameSharing();

    // The span held a reference of its own until its end; the copy now belongs to its two names.
    EXPECT_EQ(first.GetReferenceCount(), 2u);
    EXPECT_EQ(otherLabel.GetReferenceCount(), 1u);
    first.Release();
    EXPECT_STREQ(second.c_str(), "Child");
    EXPECT_EQ(second.GetReferenceCount(), 1u);
    // Outside a span every text is copied again.
    PooledName later;
    later.Assign("Child", kMemString);
    EXPECT_NE(later.Get(), second.Get());
    // An end without a begin does nothing.
    EndPooledNameSharing();
    EXPECT_STREQ(later.c_str(), "Child");
}

TEST_F(PooledNameTest, WhileSharingIsOnInterleavedTextsEachShareTheirOwnCopy)
{
    // Runs of alike names interleaved with texts that begin alike or are one another's prefixes.
    const char* const texts[] = {"Root", "Child", "Child", "Chair", "Child", "Root", "Chair", "Chairs", "Chair", "Child", "Root", "Root"};
    std::vector<PooledName> names(std::size(texts));
    BeginPooledNameSharing();
    for (size_t i = 0; i < names.size(); ++i)
        names[i].Assign(texts[i], kMemString);
    EndPooledNameSharing();
    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(names[i].c_str(), texts[i]);
        for (size_t j = 0; j < i; ++j)
            EXPECT_EQ(names[i].Get() == names[j].Get(), std::strcmp(texts[i], texts[j]) == 0) << j;
    }
}

// Stored characters of known length, with no NUL after them, name and share exactly as Assign does
// with a copy of them, mixed with names given by Assign: runs of alike names, prefixes, characters with
// a NUL among them (named up to the NUL), another label, a common string, no characters, a text pushed
// out of the remembered ones and copied anew, a text too long for a copy on the stack, and texts of
// one length that differ only in their middle.
TEST_F(PooledNameTest, StoredCharactersNameAndShareAsAssignGivesACopyOfThem)
{
    struct Text
    {
        std::string text;
        MemoryLabel label;
        bool copied;
    };
    const Text texts[] = {
        {"Root", kMemString, true},  {"Child", kMemString, true},     {"Child", kMemString, false},
        {"Chil", kMemString, true},  {std::string("Ch\0ld", 5), kMemString, true}, {"Ch", kMemString, false},
        {"Ch", kMemString, true},    {"Child", kMemBaseObject, true}, {"Child", kMemString, true},
        {"m_Name", kMemString, true}, {"", kMemString, true},          {"Root", kMemString, true},
        {"Root", kMemString, false}, {"Child", kMemString, true},     {"Chil", kMemString, true},
        {std::string(64, 'n'), kMemString, true}, {std::string(64, 'n'), kMemString, true},
        // Alike but in their middle, at lengths compared a word at a time.
        {"LeftHandBone", kMemString, true}, {"LeftFootBone", kMemString, true}, {"LeftHandBone", kMemString, true},
        {"Lamp01", kMemString, true},       {"Lamp10", kMemString, true},       {"Lamp01", kMemString, true},
        {"Lantern_a", kMemString, true},    {"Lantern_b", kMemString, true},    {"Lantern_a", kMemString, true},
        // The copy found last, met again under another label, and then another copy of its length.
        {"Door", kMemString, true},         {"Door", kMemString, true},         {"Door", kMemBaseObject, true},
        {"Door", kMemString, true},         {"Dome", kMemString, true},         {"Door", kMemString, true},
    };
    auto nameAll = [&](bool useCopied) {
        std::vector<PooledName> names(std::size(texts));
        BeginPooledNameSharing();
        for (size_t i = 0; i < names.size(); ++i)
        {
            const Text& t = texts[i];
            if (useCopied && t.copied)
            {
                // Characters that run on past their length, as a reader's block does.
                const std::string stored = t.text + "xyz";
                names[i].AssignStored(stored.data(), t.text.size(), t.label);
            }
            else
                names[i].Assign(t.text.c_str(), t.label);
        }
        EndPooledNameSharing();
        return names;
    };
    const std::vector<PooledName> expected = nameAll(false);
    const std::vector<PooledName> got = nameAll(true);
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(got[i].c_str(), expected[i].c_str());
        EXPECT_EQ(got[i].IsHeapCopy(), expected[i].IsHeapCopy());
        EXPECT_EQ(got[i].GetReferenceCount(), expected[i].GetReferenceCount());
        if (!expected[i].IsHeapCopy())
            EXPECT_EQ(got[i].Get(), expected[i].Get());
        for (size_t j = 0; j < i; ++j)
            EXPECT_EQ(got[i].Get() == got[j].Get(), expected[i].Get() == expected[j].Get()) << j;
    }
    EXPECT_STREQ(got[4].c_str(), "Ch");
    EXPECT_EQ(got[4].Get() == got[5].Get(), expected[4].Get() == expected[5].Get());
}

TEST_F(PooledNameTest, WhileSharingIsOnCountsStayAboveTheNamesInUseAndAreExactAfterwards)
{
    // Many names alike, most let go of on another thread in the middle of the span, and the copy
    // pushed out of the remembered ones by other texts before the span ends.
    std::vector<PooledName> names(100);
    BeginPooledNameSharing();
    for (size_t i = 0; i < 70; ++i)
        names[i].Assign("Child", kMemString);
    std::thread([&] {
        for (size_t i = 0; i < 69; ++i)
            names[i].Release();
    }).join();
    EXPECT_STREQ(names[69].c_str(), "Child") << "the copy outlives the names let go";
    for (size_t i = 70; i < 90; ++i)
        names[i].Assign("Child", kMemString);
    PooledName others[4];
    const char* const otherTexts[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        others[i].Assign(otherTexts[i], kMemString);
    for (size_t i = 90; i < 100; ++i)
        names[i].Assign("Child", kMemString); // a new copy: the first one is no longer remembered
    EndPooledNameSharing();

    EXPECT_EQ(names[69].GetReferenceCount(), 21u);
    EXPECT_EQ(names[70].Get(), names[69].Get());
    EXPECT_NE(names[90].Get(), names[69].Get());
    EXPECT_EQ(names[90].GetReferenceCount(), 10u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(others[i].GetReferenceCount(), 1u) << otherTexts[i];
    for (size_t i = 70; i < 90; ++i)
        names[i].Release();
    EXPECT_EQ(names[69].GetReferenceCount(), 1u);
    EXPECT_STREQ(names[69].c_str(), "Child");
}

TEST_F(PooledNameTest, WhileSharingIsOnACopyEveryNameLetGoOfStaysForTheNamesGivenItLater)
{
    // Every name of a copy let go of on another thread mid-span, then more names given the same copy
    // by both assigning forms, past the references counted ahead for them: the copy must still hold
    // its text, and the counts, exact once the span ends, must free it with its last name.
    const std::string stored = std::string("Lamp") + "xyz"; // characters running on past their length
    BeginPooledNameSharing();
    std::vector<PooledName> early(3);
    for (PooledName& name : early)
        name.Assign("Lamp", kMemString);
    const char* copy = early[0].Get();
    std::thread([&] {
        for (PooledName& name : early)
            name.Release();
    }).join();
    std::vector<PooledName> later(150);
    for (size_t i = 0; i < later.size(); ++i)
    {
        if (i % 2 == 0)
            later[i].AssignStored(stored.data(), 4, kMemString);
        else
            later[i].Assign("Lamp", kMemString);
        ASSERT_EQ(later[i].Get(), copy) << i;
        ASSERT_STREQ(later[i].c_str(), "Lamp") << i;
    }
    EndPooledNameSharing();
    EXPECT_EQ(later[0].GetReferenceCount(), 150u);
    later.resize(1);
    EXPECT_EQ(later[0].GetReferenceCount(), 1u);
    EXPECT_STREQ(later[0].c_str(), "Lamp");
}

TEST_F(PooledNameTest, StoredCharactersLetGoOfWhateverTheNameHeldBefore)
{
    // Names renamed from stored characters while sharing is on, in runs of two texts taking turns,
    // after holding a copy of their own, a shared copy, a common string, the empty name or none.
    PooledName own;
    own.Assign("Crate", kMemString);
    PooledName sharedCopy;
    sharedCopy.Assign("Barrel", kMemString);
    std::vector<PooledName> names(10);
    BeginPooledNameSharing();
    names[0].Assign("Crate", kMemString); // a copy of its own: sharing began after own's copy
    for (size_t i = 1; i < 4; ++i)
        names[i].AssignFrom(sharedCopy);
    names[4].Assign("m_Name", kMemString);
    names[5].Release();
    const char* const texts[] = {"Root", "Root", "Child", "Root", "Child", "Child", "Root", "Child", "Root", "Child"};
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string stored = std::string(texts[i]) + "xyz";
        names[i].AssignStored(stored.data(), std::strlen(texts[i]), kMemString);
    }
    EndPooledNameSharing();
    EXPECT_EQ(own.GetReferenceCount(), 1u);
    EXPECT_EQ(sharedCopy.GetReferenceCount(), 1u);
    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(names[i].c_str(), texts[i]);
        EXPECT_EQ(names[i].GetReferenceCount(), 5u);
        EXPECT_EQ(names[i].Get(), names[std::strcmp(texts[i], "Root") == 0 ? 0 : 2].Get());
    }
}

TEST_F(PooledNameTest, NamedObjectRenamesOnlyWhenTheTextDiffers)
{
    EnsureTestClassesRegistered();
    void* memory = AllocateWithLabel(sizeof(TestAsset), kMemTexture, 16, "", __LINE__);
    TestAsset* asset = ::new (memory) TestAsset(kMemTexture);
    EXPECT_STREQ(asset->GetName(), "");

    asset->SetName("Crate");
    const char* before = asset->GetPooledName().Get();
    asset->SetName("Crate");
    EXPECT_EQ(asset->GetPooledName().Get(), before);

    asset->SetName("Vector3f");
    EXPECT_FALSE(asset->GetPooledName().IsHeapCopy());
    EXPECT_STREQ(asset->GetName(), "Vector3f");
    DeleteUnregisteredObject(asset);
}

TEST(NamedObjectTransferTest, NameTravelsAsAPaddedStringAndSharesCommonNames)
{
    EnsureTestClassesRegistered();
    auto make = [] { return ::new (AllocateWithLabel(sizeof(TestAsset), kMemTexture, 16, "", __LINE__)) TestAsset(kMemTexture); };
    TestAsset* source = make();
    TestAsset* copy = make();
    struct Case
    {
        const char* name;
        size_t bytes;
        bool heapCopy;
    };
    const Case cases[] = {{"Crate", 12, true}, {"", 4, false}, {"m_Name", 12, false}};
    for (const Case& c : cases)
    {
        source->SetName(c.name);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(*source, data));
        EXPECT_EQ(data.size(), c.bytes) << c.name;
        ASSERT_TRUE(ReadObjectFromVector(*copy, data));
        EXPECT_STREQ(copy->GetName(), c.name);
        EXPECT_EQ(copy->GetPooledName().IsHeapCopy(), c.heapCopy) << c.name;
    }
    DeleteUnregisteredObject(source);
    DeleteUnregisteredObject(copy);
}
}

TEST(PooledNameEngineTest, NamesShareTheSerializationLayersCommonStrings)
{
    // The engine's own block, installed by the object model's start-up.
    const char* block = CommonStringTable::GetBuffer();
    const char* emptyString = block + CommonStringTable::GetBufferSize() - 1;

    PooledName name;
    name.Assign(std::string("Base").c_str(), kMemString);
    EXPECT_EQ(name.Get(), block + CommonStringTable::FindOffset("Base"));
    EXPECT_FALSE(name.IsHeapCopy());
    name.Release();
    EXPECT_EQ(name.Get(), nullptr);
    EXPECT_STREQ(block + 55, "Base") << "releasing a common string frees nothing";

    name.Assign("Not a common string", kMemString);
    PooledName other;
    other.Assign("Not a common string", kMemString);
    EXPECT_TRUE(name.IsHeapCopy());
    EXPECT_NE(name.Get(), other.Get());
    other.AssignFrom(name);
    EXPECT_EQ(other.Get(), name.Get());
    EXPECT_EQ(name.GetReferenceCount(), 2u);
    name.Clear();
    EXPECT_EQ(name.Get(), emptyString);
    EXPECT_EQ(other.GetReferenceCount(), 1u);
    other.Release(); // the last sharer frees the copy (AddressSanitizer reports it otherwise)
    EXPECT_EQ(other.Get(), nullptr);
}
