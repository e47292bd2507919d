#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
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

// Stored characters of known length, with no NUL after them, name exactly as Assign does with a copy
// of them: a text of its own is a heap copy of its own every time, however often it comes; characters
// with a NUL among them are named up to the NUL; a common string, no characters and a text too long for
// a copy on the stack are named alike too.
TEST_F(PooledNameTest, StoredCharactersNameAsAssignGivesACopyOfThem)
{
    struct Text
    {
        std::string text;
        MemoryLabel label;
    };
    const Text texts[] = {
        {"Root", kMemString},      {"Child", kMemString},      {"Child", kMemString},
        {"Chil", kMemString},      {std::string("Ch\0ld", 5), kMemString}, {"Ch", kMemString},
        {"Child", kMemBaseObject}, {"m_Name", kMemString},     {"", kMemString},
        {std::string(64, 'n'), kMemString}, {std::string(64, 'n'), kMemString},
    };
    std::vector<PooledName> assigned(std::size(texts));
    std::vector<PooledName> stored(std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i)
    {
        const Text& t = texts[i];
        assigned[i].Assign(t.text.c_str(), t.label);
        // Characters that run on past their length, as a reader's block does.
        const std::string characters = t.text + "xyz";
        stored[i].AssignStored(characters.data(), t.text.size(), t.label);
    }
    for (size_t i = 0; i < std::size(texts); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(stored[i].c_str(), assigned[i].c_str());
        EXPECT_EQ(stored[i].IsHeapCopy(), assigned[i].IsHeapCopy());
        if (stored[i].IsHeapCopy())
        {
            EXPECT_EQ(stored[i].GetReferenceCount(), 1u) << "every assignment makes a copy of its own";
            EXPECT_NE(stored[i].Get(), assigned[i].Get());
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(stored[i].Get(), stored[j].Get()) << j;
        }
        else
            EXPECT_EQ(stored[i].Get(), assigned[i].Get());
    }
    EXPECT_STREQ(stored[4].c_str(), "Ch");
    EXPECT_EQ(stored[7].Get(), kBlock + 5);
}

TEST_F(PooledNameTest, StoredCharactersLetGoOfWhateverTheNameHeldBefore)
{
    // Names renamed from stored characters after holding a copy of their own, a shared copy, a common
    // string, the empty name or none.
    PooledName own;
    own.Assign("Crate", kMemString);
    PooledName sharedCopy;
    sharedCopy.Assign("Barrel", kMemString);
    std::vector<PooledName> names(6);
    names[0].AssignFrom(own);
    for (size_t i = 1; i < 4; ++i)
        names[i].AssignFrom(sharedCopy);
    names[4].Assign("m_Name", kMemString);
    names[5].Release();
    EXPECT_EQ(own.GetReferenceCount(), 2u);
    EXPECT_EQ(sharedCopy.GetReferenceCount(), 4u);
    for (PooledName& name : names)
    {
        const std::string characters = std::string("Root") + "xyz";
        name.AssignStored(characters.data(), 4, kMemString);
    }
    EXPECT_EQ(own.GetReferenceCount(), 1u);
    EXPECT_EQ(sharedCopy.GetReferenceCount(), 1u);
    for (const PooledName& name : names)
    {
        EXPECT_STREQ(name.c_str(), "Root");
        EXPECT_EQ(name.GetReferenceCount(), 1u);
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
