#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
using FindFunction = bool (*)(const char*, int*);
using NameFunction = const char* (*)(int);

struct NameCase
{
    FindFunction find;
    const char* name;
    int expected; // -1: not found
};

TEST(BuiltinShaderParams, LookupResolvesNamesAndAliasesExactly)
{
    const NameCase cases[] = {
        {FindBuiltinVectorParam, "glstate_light2_position", 10},
        {FindBuiltinVectorParam, "glstate_light3_spotDirection", 19},
        {FindBuiltinVectorParam, "glstate_light0_attenuation", 24},
        {FindBuiltinVectorParam, "glstate_light1_diffuse", 1},
        {FindBuiltinVectorParam, "_Time", 68},
        {FindBuiltinVectorParam, "_time", -1},
        {FindBuiltinVectorParam, "_TIME", -1},
        {FindBuiltinVectorParam, "_Tim", -1},
        {FindBuiltinVectorParam, "_Time ", -1},
        {FindBuiltinVectorParam, "quarn_LODFade", 58},
        {FindBuiltinVectorParam, "_glesFrontMaterial.shininess", 168},
        {FindBuiltinVectorParam, "_glesLightColor7", 179},
        {FindBuiltinVectorParam, "quarn_SpecCube0_HDR", 147},
        {FindBuiltinVectorParam, "quarn_SpecCube1_HDR", 151},
        {FindBuiltinVectorParam, "quarn_MatrixV", -1},
        {FindBuiltinVectorParam, "", -1},
        {FindBuiltinVectorParam, nullptr, -1},
        {FindBuiltinMatrixParam, "quarn_World2Shadow0", 5},
        {FindBuiltinMatrixParam, "quarn_World2Shadow", 5},
        {FindBuiltinMatrixParam, "quarn_World2Shadow3", 8},
        {FindBuiltinMatrixParam, "_World2Shadow3", 8},
        {FindBuiltinMatrixParam, "glstate_matrix_projection", 1},
        {FindBuiltinMatrixParam, "glstate_matrix_mvp", -1},
        {FindBuiltinTextureParam, "white", 0},
        {FindBuiltinTextureParam, "_PlanarReflectionTex2", 23},
        {FindBuiltinTextureParam, "White", -1},
        {FindBuiltinPerDrawMatrixParam, "glstate_matrix_mvp", 0},
        {FindBuiltinPerDrawMatrixParam, "_glesNormalMatrix", 6},
        {FindBuiltinPerDrawMatrixParam, "_Object2World", 2},
        {FindBuiltinPerDrawMatrixParam, "quarn_MatrixV", -1},
    };
    for (const NameCase& c : cases)
    {
        int index = -99;
        const bool found = c.find(c.name, &index);
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(found, c.expected >= 0);
        if (c.expected >= 0)
            EXPECT_EQ(index, c.expected);
        else
            EXPECT_EQ(index, -99) << "a miss must not write the index";
    }
    EXPECT_TRUE(FindBuiltinVectorParam("_Time", nullptr));
}

TEST(BuiltinShaderParams, EveryTableNameFindsItsOwnIndex)
{
    struct Table
    {
        NameFunction name;
        FindFunction find;
        int count;
    };
    const Table tables[] = {
        {GetBuiltinVectorName, FindBuiltinVectorParam, kBuiltinVectorCount},
        {GetBuiltinMatrixName, FindBuiltinMatrixParam, kBuiltinMatrixCount},
        {GetBuiltinTextureName, FindBuiltinTextureParam, kBuiltinTextureCount},
        {GetBuiltinPerDrawMatrixName, FindBuiltinPerDrawMatrixParam, kBuiltinPerDrawMatrixCount},
    };
    for (const Table& table : tables)
    {
        for (int i = 0; i < table.count; ++i)
        {
            const char* name = table.name(i);
            ASSERT_NE(name, nullptr) << i;
            int index = -1;
            EXPECT_TRUE(table.find(name, &index)) << name;
            EXPECT_EQ(index, i) << name << " is listed twice or out of order";
        }
        EXPECT_EQ(table.name(table.count), nullptr);
        EXPECT_EQ(table.name(-1), nullptr);
    }
    EXPECT_STREQ(GetBuiltinVectorName(106), "white_TexelSize");
    EXPECT_STREQ(GetBuiltinVectorName(126), "quarn_SpecCube_TexelSize");
    EXPECT_STREQ(GetBuiltinVectorName(155), "_glesFFColor");
    EXPECT_STREQ(GetBuiltinMatrixName(16), "quarn_CameraInvProjection");
    EXPECT_STREQ(GetBuiltinTextureName(13), "quarn_DynamicDirectionality");
}

TEST(BuiltinShaderParams, LookupSurvivesShutdownAndRebuild)
{
    InitBuiltinParamLookup();
    InitBuiltinParamLookup();
    ShutdownBuiltinParamLookup();
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("quarn_FogParams", &index));
    EXPECT_EQ(index, 81);
}

TEST(BuiltinShaderParams, ShaderChannelNamesIgnoreLetterCaseOnly)
{
    const struct
    {
        const char* text;
        int channel;
    } cases[] = {
        {"VERTEX", kShaderChannelVertex}, {"normal", kShaderChannelNormal}, {"Color", kShaderChannelColor},
        {"TEXCOORD", kShaderChannelTexCoord0}, {"texcoord1", kShaderChannelTexCoord1}, {"TexCoord3", kShaderChannelTexCoord3},
        {"tangent", kShaderChannelTangent}, {"TEXCOORD0", -1}, {"TEXCOORD4", -1}, {"COLOUR", -1}, {"", -1}, {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindShaderChannelByName(c.text), c.channel) << (c.text != nullptr ? c.text : "(null)");
    EXPECT_STREQ(GetShaderChannelName(kShaderChannelTexCoord2), "TEXCOORD2");
}

TEST(BuiltinShaderParams, ArrayParamNames)
{
    const struct
    {
        const char* name;
        int elements;
        bool array;
        bool endsWithIndex;
    } cases[] = {
        {"_Lights[0]", 1, true, true}, {"a[0]", 1, true, true}, {"[0]", 1, false, false}, {"_Lights", 4, true, false},
        {"_Lights", 1, false, false}, {"_Lights[1]", 1, false, false}, {"_Lights[0]", 8, true, true},
    };
    for (const auto& c : cases)
    {
        bool endsWithIndex = !c.endsWithIndex;
        EXPECT_EQ(IsArrayParamName(c.name, std::strlen(c.name), c.elements, &endsWithIndex), c.array) << c.name;
        EXPECT_EQ(endsWithIndex, c.endsWithIndex) << c.name;
    }
    EXPECT_TRUE(IsArrayParamName("x[0]", 4, 1, nullptr));
}

TEST(BuiltinShaderParams, PerDrawMatrixBindingFillsOnlyItsEntry)
{
    PerDrawMatrixSlot table[kBuiltinPerDrawMatrixCount];
    EXPECT_TRUE(SetBuiltinPerDrawMatrixBinding(table, "_World2Object", 12, 3, 4, 7));
    EXPECT_EQ(table[kShaderMatWorld2Object].index, 12);
    EXPECT_EQ(table[kShaderMatWorld2Object].rowCount, 3);
    EXPECT_EQ(table[kShaderMatWorld2Object].columnCount, 4);
    EXPECT_EQ(table[kShaderMatWorld2Object].bufferKey, 7);
    EXPECT_EQ(table[kShaderMatMVP].index, -1);
    EXPECT_FALSE(SetBuiltinPerDrawMatrixBinding(table, "_MyMatrix", 1, 0, 0, 0));
}

TEST(BuiltinShaderParams, InitialValues)
{
    BuiltinParamValues values;
    values.GetVector(kShaderVecLODFade) = Vector4f(3, 3, 3, 3);
    values.GetMatrix(kShaderMatView).SetIdentity();
    values.textures[3].textureID = 99;
    values.Init();
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        const bool lightPosition = i >= kShaderVecLight0Position && i < kShaderVecLight0Position + 8;
        EXPECT_EQ(values.GetVector(i), Vector4f(lightPosition ? 1.0f : 0.0f, 0, 0, 0)) << GetBuiltinVectorName(i);
    }
    for (int m = 0; m < kBuiltinMatrixCount; ++m)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(values.GetMatrix(m)[e], 0.0f);
    const uint32_t expectedWords[22] = {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0x3F800000, 0x3F800000, 0, 0x3F800000, 0x3F800000, 0, 0, 0xFFFFFFFF};
    for (const BuiltinTextureRecord& record : values.textures)
        EXPECT_EQ(std::memcmp(&record, expectedWords, sizeof(expectedWords)), 0);
}
} // namespace
