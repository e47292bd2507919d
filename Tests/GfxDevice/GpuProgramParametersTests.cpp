/*
 * Checks how a GpuProgramParameters list is filled, sized, sorted, searched and written out as one
 * packed block of bytes. The fixture installs a registrar that hands out name ids and a null
 * device whose renderer decides how buffer bindings are laid out. A test adds parameters, then
 * reads sizes and states, or lets WriteValues fill a block and decodes it by offset. For the
 * writes, sheet functions answer with fixed values; the vector and float ones compare against
 * global ids, which have to be set after the Add calls and before the write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// Plain property names numbered in order of first registration, as the property registry does.
std::map<std::string, int32_t> g_ParamNames;
// The id is the number of names already known, so the first three names get 0, 1 and 2, and a name
// seen before gets its old id back. Sorting by id therefore means sorting by order of
// registration.
int32_t RegisterParamName(const char* name)
{
    const auto found = g_ParamNames.find(name);
    if (found != g_ParamNames.end())
        return found->second;
    const int32_t id = static_cast<int32_t>(g_ParamNames.size());
    g_ParamNames.emplace(name, id);
    return id;
}

// Registrar, current device and sheet lookups are set through free functions and outlive a test,
// so TearDown takes all three back. Tests start on the OpenGL ES 3 renderer and call UseRenderer
// where the layout differs.
class ProgramParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ParamNames.clear();
        SetGpuProgramPropertyRegistrar(&RegisterParamName);
        UseRenderer(kGfxRendererOpenGLES3x);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetGpuProgramPropertyRegistrar(nullptr);
        SetPropertySheetLookups(nullptr);
    }
    void UseRenderer(GfxDeviceRenderer renderer)
    {
        // The assignment below frees the previous device, which must no longer be the current one
        // by then.
        SetGfxDevice(nullptr);
        m_Device = std::make_unique<NullGfxDevice>(renderer);
        SetGfxDevice(m_Device.get());
    }
    std::unique_ptr<NullGfxDevice> m_Device;
};

// A vector takes 16 bytes whatever its column count, a 4x4 matrix 4 bytes for its element count
// plus 64 for the elements, a texture 16: 16 + 16 + 68 + 16 = 116. The texture counts here but is
// not in the value list.
TEST_F(ProgramParameters, AddsCountTheirPackedBytes)
{
    GpuProgramParameters params;
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateNew);
    params.AddVectorParam("_Color", 3, kShaderParamFloat, 4, -1, nullptr);
    params.AddVectorParam("_Cutoff", 4, kShaderParamFloat, 1, -1, nullptr);
    params.AddMatrixParam("_Custom", 5, kShaderParamFloat, 4, 4, -1, nullptr);
    params.AddTextureParam(0, -1, "_MainTex", 2, nullptr);
    EXPECT_EQ(params.GetValuesSize(), 16 + 16 + 68 + 16);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateChanged);
    ASSERT_EQ(params.GetValues().size(), 3u);
    const GpuProgramParameters::ValueParameter& matrix = params.GetValues()[2];
    EXPECT_TRUE(matrix.isMatrix);
    EXPECT_EQ(matrix.rowCount, 4);
    EXPECT_EQ(matrix.arraySize, 1);
    EXPECT_EQ(params.GetValues()[1].columnCount, 1);
    EXPECT_EQ(params.GetValues()[0].nameId, g_ParamNames["_Color"]);
}

// A recognised per-draw matrix goes into a slot of its own and leaves the value list, byte count,
// state and name set as they were. A slot not yet filled has index -1; key 0 belongs to a matrix
// outside any constant buffer.
TEST_F(ProgramParameters, PerDrawMatricesGoToTheirSlots)
{
    GpuProgramParameters params;
    GpuProgramPropertyNameSet names;
    params.AddMatrixParam("glstate_matrix_mvp", 7, kShaderParamFloat, 4, 4, -1, &names);
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_TRUE(params.GetValues().empty());
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateNew);
    EXPECT_TRUE(names.ids.empty());
    EXPECT_EQ(params.GetPerDrawMatrix(kShaderMatMVP).index, 7);
    EXPECT_EQ(params.GetPerDrawMatrix(kShaderMatMVP).rowCount, 4);
    EXPECT_EQ(params.GetPerDrawMatrix(kShaderMatMVP).bufferKey, 0);
    EXPECT_EQ(params.GetPerDrawMatrix(kShaderMatMV).index, -1);

    // Inside a constant buffer the slot notes which buffer: its name id with its size above.
    const int cb = params.AddConstantBuffer("_ffTransform", 128, 0);
    params.AddMatrixParam("glstate_matrix_modelview0", 64, kShaderParamFloat, 4, 4, cb, &names);
    // The size starts at bit 16, so 128 adds 128 << 16 = 8388608 and the key differs from 0 even
    // for name id 0. The id must fit in the low 16 bits, or it would run into the size.
    const int32_t bufferId = g_ParamNames["_ffTransform"];
    EXPECT_EQ(params.GetPerDrawMatrix(kShaderMatMV).bufferKey, bufferId | (128 << 16));
}

// Two parameter lists share one set. _Color is added by both but counted once: 16 for it, 68 for
// _Custom, 16 for _MainTex and 8 for _Data make 108 bytes and four ids.
TEST_F(ProgramParameters, NameSetCountsEachPlainIdOnce)
{
    GpuProgramPropertyNameSet names;
    GpuProgramParameters vertex, fragment;
    vertex.AddVectorParam("_Color", 0, kShaderParamFloat, 4, -1, &names);
    vertex.AddMatrixParam("_Custom", 1, kShaderParamFloat, 4, 4, -1, &names);
    fragment.AddVectorParam("_Color", 2, kShaderParamFloat, 4, -1, &names);
    fragment.AddTextureParam(0, -1, "_MainTex", 2, &names);
    fragment.AddBufferParam(1, "_Data", &names, -1);
    // Built-in values are the device's, not the shader's.
    fragment.AddVectorParam("_glesFFColor", 3, kShaderParamFloat, 4, -1, &names);
    fragment.AddMatrixParam("glstate_matrix_projection", 4, kShaderParamFloat, 4, 4, -1, &names);
    EXPECT_EQ(names.totalSize, 16 + 68 + 16 + 8);
    EXPECT_EQ(names.ids.size(), 4u);
    EXPECT_TRUE(std::is_sorted(names.ids.begin(), names.ids.end()));
}

// On this renderer a buffer's place in the list is its binding, so binding 3 needs entries 0 to 2
// in front of it. All four count 8 bytes, which gives 32; filling entry 1 later changes neither
// number.
TEST_F(ProgramParameters, BufferBindingsOnOpenGLLeaveFillers)
{
    GpuProgramParameters params;
    params.AddBufferParam(3, "_Data", nullptr, 5);
    ASSERT_EQ(params.GetBuffers().size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(params.GetBuffers()[i].nameId, -1);
        EXPECT_EQ(params.GetBuffers()[i].counterBinding, -1);
    }
    EXPECT_EQ(params.GetBuffers()[3].nameId, g_ParamNames["_Data"]);
    EXPECT_EQ(params.GetBuffers()[3].counterBinding, 5);
    EXPECT_EQ(params.GetValuesSize(), 32);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateNew) << "buffers do not change the state";

    // A lower binding fills its filler in place.
    params.AddBufferParam(1, "_Other", nullptr, -1);
    EXPECT_EQ(params.GetBuffers().size(), 4u);
    EXPECT_EQ(params.GetValuesSize(), 32);

    // On Metal no fillers are made, so the same binding 3 gives one entry of 8 bytes. The switch
    // comes before the new list is filled.
    UseRenderer(kGfxRendererMetal);
    GpuProgramParameters metal;
    metal.AddBufferParam(3, "_Data", nullptr, -1);
    EXPECT_EQ(metal.GetBuffers().size(), 1u);
    EXPECT_EQ(metal.GetValuesSize(), 8);
}

// The search relies on lists that MakeReadyIfChanged sorts and indexes, so it must run after the
// last Add and before the first Find. One more Add, as with _Late at the end, puts the state back
// to changed.
TEST_F(ProgramParameters, LookupsNeedMakeReady)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("ffpUniforms", 64, 1);
    params.AddVectorParam("_B", 0, kShaderParamFloat, 4, -1, nullptr);
    params.AddVectorParam("_A", 1, kShaderParamFloat, 4, -1, nullptr);
    params.AddVectorParam("_InBuffer", 16, kShaderParamFloat, 4, cb, nullptr);
    params.AddTextureParam(0, -1, "_MainTex", 2, nullptr);
    params.AddTextureParam(1, -1, "_MainTex", 4, nullptr);
    // _B is added before _A and so has the lower id, which shows that the sort goes by id and not
    // by name.
    const int32_t a = g_ParamNames["_A"], b = g_ParamNames["_B"], inBuffer = g_ParamNames["_InBuffer"];

    EXPECT_EQ(params.FindValueParam(a), nullptr) << "nothing is found before MakeReady";
    params.MakeReadyIfChanged();
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateReady);

    int position = 99;
    const GpuProgramParameters::ValueParameter* found = params.FindValueParam(a, &position);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 1);
    EXPECT_EQ(position, -1);
    found = params.FindValueParam(inBuffer, &position);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 16);
    EXPECT_EQ(position, cb);
    EXPECT_EQ(params.FindValueParam(12345), nullptr);

    // The values are sorted by id and the name index by its low word.
    EXPECT_LT(params.GetValues()[0].nameId, params.GetValues()[1].nameId);
    EXPECT_EQ(params.GetValues()[0].nameId, std::min(a, b));
    ASSERT_EQ(params.GetNameIndex().size(), 3u);
    // The shift binds tighter than the mask, so this reads bits 32 to 47 of the entry, where the
    // constant buffer's number is kept. _InBuffer was registered after _B and _A, so its entry
    // comes last.
    EXPECT_EQ(params.GetNameIndex()[2] >> 32 & 0xFFFF, static_cast<uint64_t>(cb));

    // Textures are found by id and dimension.
    const int32_t mainTex = g_ParamNames["_MainTex"];
    ASSERT_NE(params.FindTextureParam(mainTex, 4), nullptr);
    EXPECT_EQ(params.FindTextureParam(mainTex, 4)->index, 1);
    EXPECT_EQ(params.FindTextureParam(mainTex, 3), nullptr);

    params.AddVectorParam("_Late", 2, kShaderParamFloat, 4, -1, nullptr);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateChanged);
}

// A built-in name resolves to its kind bit combined with its number among the built-in values,
// which takes no registrar. Other names and a null name give -1, and one message is raised for the
// three failing calls.
TEST_F(ProgramParameters, WithoutARegistryOnlyBuiltinNamesResolve)
{
    SetGpuProgramPropertyRegistrar(nullptr);
    // What was reported is remembered beyond a test. It is cleared here so that an earlier report
    // cannot silence this one, and again at the end for the tests that follow.
    ClearReportedMessages();
    LogCapture log;
    EXPECT_EQ(GpuProgramPropertyID("_glesFFColor"), static_cast<int32_t>(kShaderPropBuiltinVector) | static_cast<int32_t>(kShaderVecFFColor));
    EXPECT_EQ(GpuProgramPropertyID("quarn_MatrixV"), static_cast<int32_t>(kShaderPropBuiltinMatrix) | static_cast<int32_t>(kShaderMatView));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(GpuProgramPropertyID("_Color"), -1);
    EXPECT_EQ(GpuProgramPropertyID("_Other"), -1);
    EXPECT_EQ(GpuProgramPropertyID(nullptr), -1);
    ASSERT_EQ(log.Messages().size(), 1u) << "reported once";
    EXPECT_TRUE(log.Contains("no shader property registry is installed"));
    ClearReportedMessages();
}

// This list has no constant buffers, so the numbers 2 and 0 are both out of range; -1 is what
// stands for no buffer. The parameter is dropped whole, without bytes or an entry.
TEST_F(ProgramParameters, MissingConstantBufferIsRefused)
{
    GpuProgramParameters params;
    params.AddVectorParam("_X", 0, kShaderParamFloat, 4, 2, nullptr);
    params.AddMatrixParam("_M", 0, kShaderParamFloat, 4, 4, 0, nullptr);
    EXPECT_EQ(params.GetValuesSize(), 0);
    EXPECT_TRUE(params.GetValues().empty());
}

// A property sheet stand-in: the material sheet answers _Color and the scalar, the second sheet the
// matrix, buffers come from the second sheet too.
const Vector4f kSheetColor(0.25f, 0.5f, 0.75f, 1.0f);
const float kSheetScalar = 3.5f;
const uint64_t kSheetBuffer = 0x1122334455667788ull;
Matrix4x4f SheetMatrix()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i) + 0.5f;
    return m;
}
int32_t g_SheetColorId = -2, g_SheetScalarId = -2, g_SheetMatrixId = -2;

// The caller reads through the returned pointer after the call, so it points at a global or a
// function static. A miss is told by the source, not by null: the result is then a zero value.
const Vector4f* SheetFindVector(const PropertySheet*, const PropertySheet*, int32_t id, int* source)
{
    static const Vector4f kZero(0, 0, 0, 0);
    *source = id == g_SheetColorId ? kPropertySourceMaterial : kPropertySourceMissing;
    return id == g_SheetColorId ? &kSheetColor : &kZero;
}
const float* SheetFindFloat(const PropertySheet*, const PropertySheet*, int32_t id, int* source)
{
    static const float kZero = 0.0f;
    *source = id == g_SheetScalarId ? kPropertySourceMaterial : kPropertySourceMissing;
    return id == g_SheetScalarId ? &kSheetScalar : &kZero;
}
const Matrix4x4f* SheetFindMatrix(const PropertySheet*, const PropertySheet*, int32_t id, int* source)
{
    static const Matrix4x4f kMatrix = SheetMatrix();
    *source = kPropertySourceSecondSheet;
    return &kMatrix;
}
// The write test changes this to move the texture between sheets and sets it back at its end,
// because the variable outlives the test.
int g_SheetTextureSource = kPropertySourceMaterial;
void SheetFindTexture(const PropertySheet*, const PropertySheet*, int32_t, int dimension, GfxTextureBinding* binding, int* source)
{
    *binding = GfxTextureBinding();
    binding->texID = TextureID(42);
    binding->flags = static_cast<uint8_t>(dimension);
    *source = g_SheetTextureSource;
}
const uint64_t* SheetFindBuffer(const PropertySheet*, const PropertySheet*, int32_t, int* source)
{
    *source = kPropertySourceSecondSheet;
    return &kSheetBuffer;
}
const PropertySheetLookups kSheetLookups = {SheetFindFloat, SheetFindVector, SheetFindMatrix, SheetFindTexture, SheetFindBuffer};

// The list gives this block: _Color at 0, _Scalar at 16, the matrix count at 32 and its elements
// at 36, the texture at 100, the buffer at 116 and the end at 124. Adding a parameter moves the
// offsets behind it.
TEST_F(ProgramParameters, WriteValuesPacksTheBlockInListOrder)
{
    GpuProgramParameters params;
    params.AddVectorParam("_Color", 0, kShaderParamFloat, 4, -1, nullptr);
    params.AddVectorParam("_Scalar", 1, kShaderParamFloat, 1, -1, nullptr);
    params.AddMatrixParam("_Matrix", 2, kShaderParamFloat, 4, 4, -1, nullptr);
    params.AddTextureParam(0, -1, "_MainTex", 4, nullptr);
    params.AddBufferParam(0, "_Data", nullptr, -1);
    g_SheetColorId = g_ParamNames["_Color"];
    g_SheetScalarId = g_ParamNames["_Scalar"];
    g_SheetMatrixId = g_ParamNames["_Matrix"];
    SetPropertySheetLookups(&kSheetLookups);

    // The 16 spare bytes hold a pattern that must survive the write. Inside the block the same
    // pattern proves that the padding of _Scalar is written as zeros.
    std::vector<uint8_t> block(static_cast<size_t>(params.GetValuesSize()) + 16, 0xCD);
    GfxPatchLists patches;
    bool failed = false;
    uint8_t* end = params.WriteValues(nullptr, nullptr, block.data(), block.data(), &patches, &failed);
    ASSERT_EQ(end - block.data(), params.GetValuesSize());
    EXPECT_EQ(block[params.GetValuesSize()], 0xCD) << "nothing is written past the block";
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kStateReady);

    // The values were sorted by id: _Color (0), _Scalar (1), _Matrix (2).
    float words[4];
    std::memcpy(words, block.data(), 16);
    EXPECT_EQ(words[0], 0.25f);
    EXPECT_EQ(words[3], 1.0f);
    std::memcpy(words, block.data() + 16, 16);
    EXPECT_EQ(words[0], 3.5f);
    EXPECT_EQ(words[1], 0.0f);
    EXPECT_EQ(words[3], 0.0f);
    uint32_t count = 0;
    std::memcpy(&count, block.data() + 32, 4);
    EXPECT_EQ(count, 16u);
    float matrix[16];
    std::memcpy(matrix, block.data() + 36, 64);
    EXPECT_EQ(matrix[0], 0.5f);
    EXPECT_EQ(matrix[15], 15.5f);
    GfxTextureBinding texture;
    // The 4-byte count puts this entry at 100 and the buffer at 116, both 4 past a multiple of 8,
    // so they are copied out instead of read through a cast pointer.
    std::memcpy(&texture, block.data() + 100, 16);
    EXPECT_EQ(texture.texID, TextureID(42));
    EXPECT_EQ(texture.flags & 0xF, 4);
    uint64_t buffer = 0;
    std::memcpy(&buffer, block.data() + 116, 8);
    EXPECT_EQ(buffer, kSheetBuffer);

    // Material values need no patch; the second sheet's matrix and buffer do, the matrix's offset
    // points past its count word. The material's texture needs none either: the block replays.
    EXPECT_TRUE(patches.floats.empty());
    EXPECT_TRUE(patches.vectors.empty());
    ASSERT_EQ(patches.matrices.size(), 1u);
    EXPECT_EQ(patches.matrices[0].offset, 36);
    EXPECT_EQ(patches.matrices[0].key, static_cast<uint64_t>(g_ParamNames["_Matrix"]));
    EXPECT_NE(patches.matrices[0].source, nullptr);
    ASSERT_EQ(patches.buffers.size(), 1u);
    EXPECT_EQ(patches.buffers[0].offset, 116);
    EXPECT_TRUE(patches.textures.empty());
    EXPECT_FALSE(failed);

    // A texture of the second sheet is noted at its binding with its dimension; a default texture
    // (no sheet holds one) cannot be replayed.
    g_SheetTextureSource = kPropertySourceSecondSheet;
    GfxPatchLists second;
    params.WriteValues(nullptr, nullptr, block.data(), block.data(), &second, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(second.textures.size(), 1u);
    EXPECT_EQ(second.textures[0].offset, 100);
    EXPECT_EQ(second.textures[0].dimension, 4);

    g_SheetTextureSource = kPropertySourceMissing;
    GfxPatchLists missing;
    // A missing texture rules out the replay but not this write: failed is set and no patch is
    // noted, yet the binding still lands in the block.
    params.WriteValues(nullptr, nullptr, block.data(), block.data(), &missing, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(missing.textures.empty());
    std::memcpy(&texture, block.data() + 100, 16);
    EXPECT_EQ(texture.texID, TextureID(42));
    g_SheetTextureSource = kPropertySourceMaterial;
}

// With null sheets and no lookups installed, a built-in vector is read from the device, so its
// value is set there before the write. _Unknown falls back to a default. Both get a patch entry,
// told apart by whether its source is null.
TEST_F(ProgramParameters, WithoutSheetsBuiltinsComeFromTheDevice)
{
    GpuProgramParameters params;
    params.AddVectorParam("_glesFFColor", 0, kShaderParamFloat, 4, -1, nullptr);
    params.AddVectorParam("_Unknown", 1, kShaderParamFloat, 4, -1, nullptr);
    m_Device->GetBuiltinParamValues().SetVector(kShaderVecFFColor, Vector4f(1, 2, 3, 4));

    std::vector<uint8_t> block(static_cast<size_t>(params.GetValuesSize()));
    GfxPatchLists patches;
    params.WriteValues(nullptr, nullptr, block.data(), block.data(), &patches, nullptr);
    // The built-in id has its kind bit set, so it sorts after the plain id.
    float words[4];
    std::memcpy(words, block.data() + 16, 16);
    EXPECT_EQ(words[2], 3.0f);
    ASSERT_EQ(patches.vectors.size(), 2u);
    EXPECT_EQ(patches.vectors[0].source, nullptr) << "a default is re-read at replay";
    EXPECT_NE(patches.vectors[1].source, nullptr);
    EXPECT_EQ(patches.vectors[1].offset, 16);
}
} // namespace
