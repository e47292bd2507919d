/*
 * Checks how a property sheet stores values and where a lookup finds them. Names become integer
 * IDs through PropertyIDForName, setters write the sheet under those IDs, and the static Find
 * functions return a value plus a source code: 0 for the sheet, 1 for the global sheet, 2 for the
 * device's built-in values, 3 for ID -1 and 4 for a default. Stub textures keep a list of the
 * texture properties that use them, so the checks can see a property register, follow a change and
 * leave. The global sheet, built-in texture properties and default texture IDs outlive a test, so
 * whatever is put there must be taken out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

using ShaderLang::PropertySheet;
using ShaderLang::TextureProperty;

namespace
{
class PropertySheets : public ::testing::Test
{
protected:
    void SetUp() override { m_Sheet = NewThreadShared<PropertySheet>(kMemShader); }
    void TearDown() override
    {
        // The sheet is a counted raw pointer, so its reference has to be dropped by hand. The
        // global sheet survives the fixture while the stub textures are its members, so it must
        // let go of them here, before they are destroyed.
        m_Sheet->DropReference();
        GetGlobalShaderState().globalSheet.DetachTextures();
    }

    Vector4f VectorOf(const char* name)
    {
        // The source is discarded, so a value from a fallback looks the same as the sheet's own. A
        // check that must tell them apart calls FindVector itself.
        int source = -1;
        return *PropertySheet::FindVector(m_Sheet, nullptr, PropertyIDForName(name), &source);
    }

    // Textures outlive the sheets that show them, as the texture classes make sure.
    StubShaderTexture m_Texture{5, kTexDim2D, 64, 32};
    StubShaderTexture m_Flat{7, kTexDim2D};
    StubShaderTexture m_Cube{8, kTexDimCube};
    // Members are destroyed in reverse order, so the device goes before the textures declared
    // above it.
    ScopedShaderTestDevice m_Device;
    PropertySheet* m_Sheet = nullptr;
};

// EXPECT_FLOAT_EQ accepts a difference of up to four ULPs, which suits computed values such as
// 1/64. A check that needs the exact bits uses EXPECT_EQ instead.
void ExpectVector(const Vector4f& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}
} // namespace

TEST_F(PropertySheets, ATexturePropertyOwnsItsDerivedVectors)
{
    const int32_t mainTex = PropertyIDForName("_MainTex");
    // Assigning null still creates the derived vectors, with neutral values: scale 1, offset 0 and
    // a texel size of all ones.
    m_Sheet->SetTexture(mainTex, nullptr);
    ExpectVector(VectorOf("_MainTex_ST"), 1, 1, 0, 0, "_ST");
    ExpectVector(VectorOf("_MainTex_TexelSize"), 1, 1, 1, 1, "_TexelSize");
    ExpectVector(VectorOf("_MainTex_HDR"), 1, 0.01f, 0, 0, "_HDR");

    StubShaderTexture& texture = m_Texture;
    // Set before the assignment, which folds it into "_ST": x is 2.0 * 0.5 = 1.0, while y stays at
    // the caller's 3.0.
    texture.uvScaleX = 0.5f;
    texture.hdrMode = 1;
    m_Sheet->SetTextureWithScaleOffset(mainTex, &texture, 2.0f, 3.0f, 0.25f, 0.5f);
    ExpectVector(VectorOf("_MainTex_ST"), 1.0f, 3.0f, 0.25f, 0.5f, "scale times the texture's UV scale");
    // The layout is 1/width, 1/height, width, height, here for a 64 by 32 texture.
    ExpectVector(VectorOf("_MainTex_TexelSize"), 1.0f / 64, 1.0f / 32, 64, 32, "texel size");
    ExpectVector(VectorOf("_MainTex_HDR"), 2, 0.01f, 0, 0, "HDR decode of encoding 1");
    ASSERT_EQ(texture.users.size(), 1u);

    // The texture tells its users of a new UV scale; "_ST" follows.
    texture.users[0]->SetTexelScale(1.0f, 1.0f);
    // The property keeps the caller's scale of 2.0 and not the product, so the new UV scale gives
    // 2.0 * 1.0 = 2.0. Had it kept the product 1.0, the original scale would be lost.
    ExpectVector(VectorOf("_MainTex_ST"), 2.0f, 3.0f, 0.25f, 0.5f, "after the texture changed");

    m_Sheet->SetTexture(mainTex, nullptr);
    EXPECT_TRUE(texture.users.empty()) << "a texture that is replaced loses the property as a user";
}

TEST_F(PropertySheets, ADerivedNameOfTheDeviceWritesTheDevicesValue)
{
    // The derived name "white_TexelSize" is also a built-in vector of the device, so the texel
    // size is written there. The sheet must hold no entry of its own under that name.
    m_Sheet->SetTexture(PropertyIDForName("white"), &m_Texture);
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("white_TexelSize", &index));
    ExpectVector(m_Device.Get().GetBuiltinParamValues().GetVector(index), 1.0f / 64, 1.0f / 32, 64, 32, "device value");
    EXPECT_EQ(m_Sheet->GetVectors().count(PropertyIDForName("white_TexelSize")), 0u);
}

TEST_F(PropertySheets, ADimensionMismatchIsReportedTwiceAndTheTextureKept)
{
    const int32_t cube = PropertyIDForName("_CubeTex");
    // The expected dimension has to be set before the texture is assigned, because the assignment
    // is what compares the two.
    m_Sheet->GetOrCreateTextureProperty(cube).expectedDimension = kTexDimCube;
    LogCapture log;
    m_Sheet->SetTexture(cube, &m_Flat);
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0], "Error assigning 2D texture to cubemap texture property: Dimensions must match");
    EXPECT_EQ(log.messages[1], "Error assigning 2D texture to cubemap texture property '_CubeTex': Dimensions must match");
    // The mismatch is only reported: the 2D texture with ID 7 is still stored in the property that
    // expects a cubemap.
    EXPECT_EQ(m_Sheet->FindTextureEntry(cube)->property->textureID, TextureID(7));
}

TEST_F(PropertySheets, ScaleNearOneIsStoredAsOneWhileStGetsTheCallersValue)
{
    const int32_t id = PropertyIDForName("_Detail");
    m_Sheet->SetTextureScale(id, 1.0000005f, 1.0f);
    // This reference is read again after the later setters, which works because they change the
    // existing property in place.
    const TextureProperty& property = *m_Sheet->FindTextureEntry(id)->property;
    EXPECT_EQ(property.scaleX, 1.0f);
    // The comparison must be exact. 1.0000005f lies about four float steps above 1, so
    // EXPECT_FLOAT_EQ would accept 1.0f as well and could not tell the stored scale from the
    // caller's.
    EXPECT_EQ(VectorOf("_Detail_ST").x, 1.0000005f);
    m_Sheet->SetTextureOffset(id, 1e-7f, -1e-7f);
    EXPECT_EQ(property.offsetX, 0.0f);
    EXPECT_EQ(VectorOf("_Detail_ST").z, 1e-7f);
    // Component 3 is the y offset, which is the w of "_ST"; the order is scale x, scale y, offset
    // x, offset y.
    m_Sheet->SetTextureScaleOffsetComponent(id, 3, 0.75f);
    EXPECT_EQ(property.offsetY, 0.75f);
    EXPECT_EQ(VectorOf("_Detail_ST").w, 0.75f);
}

TEST_F(PropertySheets, LookupsReportWhereTheyFoundTheValue)
{
    const int32_t own = PropertyIDForName("_Own");
    const int32_t global = PropertyIDForName("_GlobalOnly");
    const int32_t absent = PropertyIDForName("_Absent");
    const int32_t time = PropertyIDForName("_Time");
    m_Sheet->SetFloat(own, 2.0f);
    PropertySheet globalSheet;
    globalSheet.SetFloat(global, 3.0f);
    // The same ID has 2.0 in the sheet and 9.0 here, so reading 2.0 proves that the sheet is asked
    // first.
    globalSheet.SetFloat(own, 9.0f);
    int timeIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_Time", &timeIndex));
    // A float lookup of a built-in vector reads its x, so "_Time" answers 4.0 with source 2.
    m_Device.Get().GetBuiltinParamValues().SetVector(timeIndex, Vector4f(4.0f, 0, 0, 0));

    const struct
    {
        int32_t id;
        float value;
        // ID -1 and an unknown ID both read as 0.0, and only the source, 3 or 4, tells them apart.
        int source;
    } cases[] = {{-1, 0.0f, 3}, {own, 2.0f, 0}, {global, 3.0f, 1}, {time, 4.0f, 2}, {absent, 0.0f, 4}};
    for (const auto& c : cases)
    {
        // Starts at a code no lookup reports, so a lookup that forgets to write the source fails
        // the check.
        int source = -1;
        EXPECT_EQ(*PropertySheet::FindFloat(m_Sheet, &globalSheet, c.id, &source), c.value) << c.id;
        EXPECT_EQ(source, c.source) << c.id;
    }

    int source = -1;
    Matrix4x4f identity;
    identity.SetIdentity();
    // A matrix found nowhere comes back as the identity and not as zeros, so the pointer can be
    // read on a miss too.
    const Matrix4x4f* matrix = PropertySheet::FindMatrix(m_Sheet, &globalSheet, absent, &source);
    EXPECT_EQ(source, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((*matrix)[i], identity[i]);
    // A buffer handle of 0 in the sheet does not hide the global one: the lookup goes on and
    // returns 77 with source 1.
    m_Sheet->SetBuffer(own, 0);
    globalSheet.SetBuffer(own, 77);
    EXPECT_EQ(*PropertySheet::FindBuffer(m_Sheet, &globalSheet, own, &source), 77u) << "a null handle is no value";
    EXPECT_EQ(source, 1);
}

TEST_F(PropertySheets, TexturesFallBackToTheGlobalSheetTheDeviceAndTheDefaults)
{
    TextureProperty& builtinWhite = ShaderLang::GetBuiltinTextureProperty(0);
    // This property is shared by the whole process, so the last line of the test clears it before
    // the fixture's texture is destroyed.
    builtinWhite.AssignBuiltinTexture(&m_Texture, nullptr, -1, nullptr, -1);

    const int32_t mainTex = PropertyIDForName("_MainTex");
    m_Sheet->GetOrCreateTextureProperty(mainTex).InitFromDefault("white", kTexDim2D);
    int source = -1;
    // A property set up from the default name "white" holds no texture itself. The lookup returns
    // the address of the built-in property, which is why pointers are compared, and reports source
    // 2.
    EXPECT_EQ(PropertySheet::FindTexture(m_Sheet, nullptr, mainTex, kTexDim2D, &source), &builtinWhite);
    EXPECT_EQ(source, 2);

    // A 2D texture does not answer a cube request: the global sheet, then the cube default.
    m_Sheet->SetTexture(mainTex, &m_Flat);
    EXPECT_EQ(PropertySheet::FindTexture(m_Sheet, nullptr, mainTex, kTexDim2D, &source)->textureID, TextureID(7));
    EXPECT_EQ(source, 0);
    EXPECT_EQ(PropertySheet::FindTexture(m_Sheet, nullptr, mainTex, kTexDimCube, &source), &ShaderLang::GetDefaultTextureProperty(kTexDimCube));
    EXPECT_EQ(source, 4);
    // The lookups pass null for the global sheet, yet this assignment changes their answer:
    // FindTexture then uses the sheet in the global shader state.
    GetGlobalShaderState().globalSheet.SetTexture(mainTex, &m_Cube);
    EXPECT_EQ(PropertySheet::FindTexture(m_Sheet, nullptr, mainTex, kTexDimCube, &source)->textureID, TextureID(8));
    EXPECT_EQ(source, 1);
    // The dimension comes from the sheet's own 2D texture, although the global sheet now holds a
    // cubemap under the same ID. An ID with no texture gives -1.
    EXPECT_EQ(PropertySheet::FindTextureDimension(m_Sheet, nullptr, mainTex), kTexDim2D);
    EXPECT_EQ(PropertySheet::FindTextureDimension(m_Sheet, nullptr, PropertyIDForName("_NoTexture")), -1);
    GetGlobalShaderState().globalSheet.SetTexture(mainTex, nullptr);
    builtinWhite.AssignBuiltinTexture(nullptr, nullptr, -1, nullptr, -1);
}

TEST_F(PropertySheets, CopiesKeepEveryValueAndFollowTheirTextures)
{
    const int32_t mainTex = PropertyIDForName("_MainTex");
    const int32_t color = PropertyIDForName("_Color");
    StubShaderTexture& texture = m_Texture;
    m_Sheet->SetVector(color, Vector4f(1, 2, 3, 4));
    m_Sheet->SetTextureWithScaleOffset(mainTex, &texture, 2, 2, 0.5f, 0);
    m_Sheet->AddGammaProperty(color);

    PropertySheet* copy = NewThreadShared<PropertySheet>(kMemShader, *m_Sheet);
    EXPECT_TRUE(copy->IsGammaProperty(color));
    int source = -1;
    ExpectVector(*PropertySheet::FindVector(copy, nullptr, color, &source), 1, 2, 3, 4, "colour");
    ExpectVector(*PropertySheet::FindVector(copy, nullptr, PropertyIDForName("_MainTex_ST"), &source), 2, 2, 0.5f, 0, "copied _ST");
    // The copy registers its own texture property, so the texture has one user for the original
    // and one for the copy.
    EXPECT_EQ(texture.users.size(), 2u);
    EXPECT_EQ(copy->GetMemoryUse(), m_Sheet->GetMemoryUse());

    // The copy's record follows the texture on its own.
    texture.users[1]->SetTexelScale(0.5f, 0.5f);
    // The copied scale of 2 times the new UV scale of 0.5 gives 1, and the offset of 0.5 is not
    // scaled.
    ExpectVector(*PropertySheet::FindVector(copy, nullptr, PropertyIDForName("_MainTex_ST"), &source), 1, 1, 0.5f, 0, "copy follows");
    copy->DropReference();
    // Dropping the last reference destroys the copy, which must also take its property off the
    // texture's user list.
    EXPECT_EQ(texture.users.size(), 1u);
}

TEST_F(PropertySheets, BindingsUseTheDefaultTextureWhenNoneIsAssigned)
{
    // Default texture IDs are global state, so the last line puts the empty ID back.
    SetDefaultTextureID(kTexDimCube, TextureID(55));
    TextureProperty property;
    property.expectedDimension = kTexDimCube;
    GfxTextureBinding binding;
    binding.flags = 0xA0;
    property.FillDeviceBinding(binding);
    // The default is picked by the expected dimension, cube, even though the flags bind as 2D
    // because no texture was assigned: 0xA0 with 2 in the low bits gives 0xA2.
    EXPECT_EQ(binding.texID, TextureID(55));
    EXPECT_EQ(binding.flags, 0xA2) << "dimension 0 binds as 2D; the high bits stay";
    SetDefaultTextureID(kTexDimCube, TextureID());
}
