#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertyFromScriptString.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// Registered while static data is initialised, as engine sources do with their id slots.
int32_t g_StaticInitSlot = -1;
int32_t g_StaticInitSlotTwin = -1;
int32_t g_StaticInitSlotBeforeStartUp = 0;
const bool g_StaticInitRegistered = [] {
    RegisterPropertyName(&g_StaticInitSlot, "_StaticInitProbe");
    RegisterPropertyName(&g_StaticInitSlotTwin, "_StaticInitProbe");
    g_StaticInitSlotBeforeStartUp = g_StaticInitSlot;
    return true;
}();

// The names the process's registry holds: the plain ones in id order and the built-in ones registered.
struct RegisteredPropertyNames
{
    std::vector<std::string> plain;
    std::vector<std::string> builtin;
};

RegisteredPropertyNames SaveRegisteredPropertyNames()
{
    RegisteredPropertyNames names;
    for (int32_t id = 0; id < GetPlainPropertyNameCount(); ++id)
        names.plain.emplace_back(GetPropertyName(id));
    auto keepRegistered = [&names](const char* name) {
        int32_t id = -1;
        FindPropertyIDByHash(&id, HashPropertyName(name));
        if (id != -1 && std::strcmp(GetPropertyName(id), name) == 0)
            names.builtin.emplace_back(name);
    };
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        keepRegistered(GetBuiltinVectorName(i));
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        keepRegistered(GetBuiltinMatrixName(i));
    for (int i = 0; i < kBuiltinTextureCount; ++i)
        keepRegistered(GetBuiltinTextureName(i));
    return names;
}

// A registry made afresh with the saved names: plain ids are given in order of registration, so every
// id the process's static slots and caches hold names what it named before.
void RestoreRegisteredPropertyNames(const RegisteredPropertyNames& names)
{
    CleanupPropertyNameRegistry();
    InitializePropertyNameRegistry();
    for (size_t id = 0; id < names.plain.size(); ++id)
        EXPECT_EQ(PropertyIDForName(names.plain[id].c_str()), static_cast<int32_t>(id)) << names.plain[id];
    for (const std::string& name : names.builtin)
        PropertyIDForName(name.c_str());
}

// Each test starts from an empty registry, as at start-up, and the process's registry comes back after it.
class PropertyNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = SaveRegisteredPropertyNames();
        CleanupPropertyNameRegistry();
        InitializePropertyNameRegistry();
    }
    void TearDown() override { RestoreRegisteredPropertyNames(m_Saved); }

private:
    RegisteredPropertyNames m_Saved;
};
} // namespace

TEST(PropertyNamesStartUp, StaticRegistrationsAreAnsweredAtStartUp)
{
    ASSERT_TRUE(g_StaticInitRegistered);
    EXPECT_EQ(g_StaticInitSlotBeforeStartUp, -1);
    ASSERT_NE(g_StaticInitSlot, -1);
    EXPECT_EQ(g_StaticInitSlotTwin, g_StaticInitSlot);
    EXPECT_STREQ(GetPropertyName(g_StaticInitSlot), "_StaticInitProbe");
    // The start-up installs the registry as the one the device's programs and scripts register with.
    EXPECT_EQ(GpuProgramPropertyID("_StaticInitProbe"), g_StaticInitSlot);
    const std::string name = "_StaticInitProbe";
    EXPECT_EQ(ShaderPropertyFromScriptString(&name), g_StaticInitSlot);
}

TEST_F(PropertyNames, PendingRequestsAreRepliedInOrderAtStartUp)
{
    CleanupPropertyNameRegistry();
    int32_t first = -1, second = -1, again = -1, builtin = -1;
    RegisterPropertyName(&first, "_First");
    RegisterPropertyName(&second, "_Second");
    RegisterPropertyName(&again, "_First");
    RegisterPropertyName(&builtin, "_Time");
    EXPECT_EQ(first, -1);
    EXPECT_EQ(PropertyIDForName("_First"), -1) << "no registry, no id";
    InitializePropertyNameRegistry();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(static_cast<uint32_t>(builtin) & kShaderPropBuiltinKindMask, kShaderPropBuiltinVector);
    EXPECT_EQ(GetPlainPropertyNameCount(), 2);

    // More requests than the fixed table holds are all answered, in order.
    CleanupPropertyNameRegistry();
    std::vector<std::string> names;
    std::vector<int32_t> slots(kPendingPropertyNameCapacity + 20, -1);
    for (size_t i = 0; i < slots.size(); ++i)
        names.push_back("_Pending" + std::to_string(i));
    for (size_t i = 0; i < slots.size(); ++i)
        RegisterPropertyName(&slots[i], names[i].c_str());
    InitializePropertyNameRegistry();
    for (size_t i = 0; i < slots.size(); ++i)
        ASSERT_EQ(slots[i], static_cast<int32_t>(i)) << names[i];
}

TEST_F(PropertyNames, PlainAndBuiltinNames)
{
    EXPECT_EQ(PropertyIDForName("_Color"), 0);
    EXPECT_EQ(PropertyIDForName("_Color"), 0);
    EXPECT_EQ(GetPlainPropertyNameCount(), 1);

    // Built-in names carry the kind of the device's table and use no plain id.
    const struct
    {
        const char* name;
        uint32_t kind;
    } builtins[] = {{"_Time", kShaderPropBuiltinVector}, {"glstate_matrix_projection", kShaderPropBuiltinMatrix},
                    {"white", kShaderPropBuiltinTexture}};
    for (const auto& b : builtins)
    {
        const int32_t id = PropertyIDForName(b.name);
        EXPECT_EQ(static_cast<uint32_t>(id) & kShaderPropBuiltinKindMask, b.kind) << b.name;
        EXPECT_STREQ(GetPropertyName(id), b.name);
    }
    EXPECT_EQ(GetPlainPropertyNameCount(), 1);
    EXPECT_EQ(PropertyIDForName("_MainTex"), 1);

    EXPECT_STREQ(GetPropertyName(0), "_Color");
    for (int32_t unknown : {-1, 2, 1000})
        EXPECT_STREQ(GetPropertyName(unknown), "<noninit>") << unknown;
    EXPECT_EQ(PropertyIDForName(nullptr), -1);
    EXPECT_EQ(ShaderPropertyFromScriptString(nullptr), -1);
}

TEST_F(PropertyNames, HashesAreTheLow28BitsOfTheCrc)
{
    // CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(HashPropertyName("123456789"), 0x0BF43926u);
    EXPECT_EQ(HashPropertyName(""), 0u);

    const int32_t color = PropertyIDForName("_Color");
    int32_t found = 7;
    FindPropertyIDByHash(&found, HashPropertyName("_Color"));
    EXPECT_EQ(found, color);
    FindPropertyIDByHash(&found, HashPropertyName("_NeverRegistered"));
    EXPECT_EQ(found, -1);
}

TEST_F(PropertyNames, EqualHashesAnswerTheLastNameInByteOrder)
{
    // Two names whose CRC-32 values differ only above bit 27.
    const std::string a = "_N723b52eb3c", b = "_N5a2b943057";
    ASSERT_EQ(HashPropertyName(a.c_str()), HashPropertyName(b.c_str()));
    ASSERT_EQ(HashPropertyName(a.c_str()), 0x04AA79E9u);
    const int32_t idA = PropertyIDForName(a.c_str());
    const int32_t idB = PropertyIDForName(b.c_str());
    int32_t found = -1;
    FindPropertyIDByHash(&found, HashPropertyName(a.c_str()));
    EXPECT_EQ(found, a < b ? idB : idA);
}
