#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "SettingsTestSupport.h"

namespace
{
std::string CouldNotLoad(const char* name)
{
    return std::string("The resource ") + name + " could not be loaded from the resource file!";
}

// A built-in file holding some of the registered objects; the error shader (17) is missing from it.
class DefaultResourceTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSettingsClassesRegistered();
        m_Files.WriteFile(DefaultResourceTable::kBuiltinResourcePath, {{10001, ClassIDs::Texture2D},
                                                                       {10100, ClassIDs::Material},
                                                                       {10102, ClassIDs::Font},
                                                                       {10103, ClassIDs::Texture2D},
                                                                       {DefaultResourceTable::kFontMaterialLocalID, ClassIDs::Material},
                                                                       {69, ClassIDs::Shader},
                                                                       {105, ClassIDs::Shader},
                                                                       {12001, ClassIDs::ScriptAsset}});
    }
    void TearDown() override { DestroyAllLiveObjects(); }

    FileBackedPersistence m_Files;
    DefaultResourceTable m_Table;
};

TEST_F(DefaultResourceTableTest, OnlySixNamesAreAskedForBeforeTheTableIsFilled)
{
    LogCapture log;
    EXPECT_EQ(m_Table.Find(ClassIDs::Shader, "Internal-Colored.shader"), nullptr);
    EXPECT_TRUE(log.messages.empty()) << "silently null";
    for (const char* name : {"Internal-Halo.shader", "Soft.psd", "UI/UI-Default.shader", "Normal-Diffuse.shader"})
    {
        EXPECT_EQ(m_Table.Find(ClassIDs::Shader, name), nullptr);
        EXPECT_EQ(log.Count(CouldNotLoad(name)), 1u) << name;
    }
    EXPECT_TRUE(m_Files.loads.empty());

    m_Table.RegisterBuiltins();
    ASSERT_TRUE(m_Table.IsFilled());
    EXPECT_EQ(m_Table.GetResourcePath(), "Library/quarn default resources");
    Object* colored = m_Table.Find(ClassIDs::Shader, "Internal-Colored.shader");
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->GetClassID(), ClassIDs::Shader);
    // Always answered, but not one of this table's entries.
    EXPECT_EQ(m_Table.Find(ClassIDs::Shader, "UI/UI-Default.shader"), nullptr);
    EXPECT_EQ(log.Count(CouldNotLoad("UI/UI-Default.shader")), 2u);
}

TEST_F(DefaultResourceTableTest, EntriesAreSortedByNameThenClassAndMatchTheClassExactly)
{
    m_Table.RegisterBuiltins();
    const std::vector<DefaultResourceTable::Entry>& entries = m_Table.GetEntries();
    EXPECT_EQ(entries.size(), 42u + 26u + 3u);
    for (size_t i = 1; i < entries.size(); ++i)
    {
        const int order = std::strcmp(entries[i - 1].name, entries[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && entries[i - 1].classID < entries[i].classID)) << entries[i].name;
    }
    EXPECT_NE(m_Table.Lookup(ClassIDs::ScriptAsset, "GUISkin"), 0);
    EXPECT_NE(m_Table.Lookup(ClassIDs::Texture2D, "GameSkin/slidert humb hover.png"), 0);
    EXPECT_EQ(m_Table.Lookup(ClassIDs::Texture2D, "GameSkin/slider thumb hover.png"), 0);
    EXPECT_EQ(m_Table.Lookup(ClassIDs::Shader, "Internal-Colored.shaderx"), 0);
    EXPECT_EQ(m_Table.Lookup(ClassIDs::Shader, "Internal-Colored.shade"), 0);
    EXPECT_TRUE(m_Files.loads.empty()) << "looking up loads nothing";

    LogCapture log;
    Object* soft = m_Table.Find(ClassIDs::Texture2D, "Soft.psd");
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->GetInstanceID(), m_Table.Lookup(ClassIDs::Texture2D, "Soft.psd"));
    EXPECT_EQ(m_Table.Find(ClassIDs::Texture, "Soft.psd"), nullptr) << "the entry's class must match exactly";
    EXPECT_EQ(log.Count(CouldNotLoad("Soft.psd")), 1u);

    Object* font = m_Table.Find(ClassIDs::Font, "Arial.ttf");
    Object* material = m_Table.Find(ClassIDs::Material, "Arial.ttf");
    Object* texture = m_Table.Find(ClassIDs::Texture2D, "Arial.ttf");
    ASSERT_TRUE(font != nullptr && material != nullptr && texture != nullptr);
    EXPECT_TRUE(font != material && material != texture && font != texture);
    EXPECT_EQ(font->GetClassID(), ClassIDs::Font);
    // The text material that text rendering falls back to.
    Object* fontMaterial = m_Table.Find(ClassIDs::Material, "Font.mat");
    ASSERT_NE(fontMaterial, nullptr);
    EXPECT_EQ(fontMaterial->GetClassID(), ClassIDs::Material);
    EXPECT_NE(fontMaterial, material);

    // A registered entry whose object the file does not hold.
    EXPECT_EQ(m_Table.Find(ClassIDs::Shader, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(log.Count(CouldNotLoad("Internal-ErrorShader.shader")), 1u);
    EXPECT_EQ(m_Table.Find(ClassIDs::Shader, nullptr), nullptr);
}

TEST_F(DefaultResourceTableTest, BuiltinScriptsAndTheFontAnswerOnlyUnderTheirOwnClasses)
{
    m_Table.RegisterBuiltins();
    LogCapture log;
    Object* skin = m_Table.Find(ClassIDs::ScriptAsset, "GUISkin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetClassID(), ClassIDs::ScriptAsset);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(m_Table.Find(ClassIDs::TextAsset, "GUISkin"), nullptr) << "a script is a text asset, but the entry is a script";
    EXPECT_EQ(log.Count(CouldNotLoad("GUISkin")), 1u);

    const int32_t ids[] = {m_Table.Lookup(ClassIDs::Font, "Arial.ttf"), m_Table.Lookup(ClassIDs::Material, "Arial.ttf"),
                           m_Table.Lookup(ClassIDs::Texture2D, "Arial.ttf")};
    for (int32_t id : ids)
        EXPECT_NE(id, 0);
    EXPECT_TRUE(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]) << "three objects under one name";
}

TEST_F(DefaultResourceTableTest, ObjectsLoadOnceAndUnloadingDestroysThem)
{
    m_Table.RegisterBuiltins();
    Object* halo = m_Table.Find(ClassIDs::Shader, "Internal-Halo.shader");
    ASSERT_NE(halo, nullptr);
    const int32_t haloID = halo->GetInstanceID();
    EXPECT_EQ(m_Table.Find(ClassIDs::Shader, "Internal-Halo.shader"), halo);
    EXPECT_EQ(m_Files.loads, std::vector<int32_t>{haloID});

    m_Table.UnloadAll();
    EXPECT_EQ(InstanceIDMapFind(haloID), nullptr);
    EXPECT_TRUE(m_Table.GetEntries().empty());
    m_Table.UnloadAll();
    EXPECT_TRUE(m_Table.GetEntries().empty());
}

TEST(DefaultResourceTableProcess, TheProcessTableStartsEmpty)
{
    DefaultResourceTable& table = GetDefaultResourceTable();
    EXPECT_EQ(&table, &GetDefaultResourceTable());
    EXPECT_FALSE(table.IsFilled());
    EXPECT_TRUE(table.GetEntries().empty());
}
}
