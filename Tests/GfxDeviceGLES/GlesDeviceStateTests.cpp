/*
 * Checks what GlesDeviceState sends to GL and what it keeps in its own record. The fixture tests
 * run on a fake GL that logs calls as text, so a test can prove that a call was made or left out.
 * They share one pattern: act, read the log, clear it, act again. The property block test needs no
 * GL at all: it feeds hand-made records to ApplyPropertyBlockValues and compares the calls that
 * reach a recording setter. Both kinds set process-wide pointers and clear them again at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// Gives each test a level-2 api and a freshly reset state that is also installed as the current
// one. The log is cleared last, so tests count only calls they cause themselves.
class GlesDeviceStateTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        api.Init(2, 5);
        state.Reset(&api, true);
        SetCurrentGlesDeviceState(&state);
        fake.ClearCalls();
    }
    void TearDown() override
    {
        // The current-state pointer refers to a member of this fixture, so it is cleared before
        // the fixture is destroyed and the pointer would dangle.
        SetCurrentGlesDeviceState(nullptr);
        FakeGLTest::TearDown();
    }

    // Declared before the state, and so destroyed after it, because the state is handed a pointer
    // to this object.
    GlesApi api;
    GlesDeviceState state;
};

TEST_F(GlesDeviceStateTest, FirstBindAfterResetReachesGLAndRepeatsDoNot)
{
    state.BindTexture(5, 2, 3, GlesDeviceState::kNoBuiltinSampler);
    // 0x84C3 is GL_TEXTURE0 + 3 for unit 3, and dimension 2 becomes GL_TEXTURE_2D. The unit has to
    // be made active first, since glBindTexture works on the active unit.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glActiveTexture(0x84C3)", "glBindTexture(0x0DE1, 5)"}));
    // The count is one past the highest unit bound, so using unit 3 alone gives 4.
    EXPECT_EQ(state.unitCount, 4);
    EXPECT_EQ(state.units[3].texture, 5);
    EXPECT_EQ(state.units[3].dimension, 2);

    fake.ClearCalls();
    state.BindTexture(5, 2, 3, GlesDeviceState::kNoBuiltinSampler);
    // The same name with another dimension is not bound again either: only the name is compared.
    state.BindTexture(5, 4, 3, GlesDeviceState::kNoBuiltinSampler);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(GlesDeviceStateTest, BuiltinSamplersAreMadeOnceAndUnboundForRegularTextures)
{
    state.BindTexture(9, 2, 1, 1);
    EXPECT_EQ(fake.Count("glGenSamplers("), 1);
    // Sampler 1 filters linearly (0x2601 for the minifying filter) and clamps to the edge (0x812F
    // for the S wrap).
    EXPECT_TRUE(fake.Called("glSamplerParameteri(" + std::to_string(state.builtinSamplers[1]) + ", 0x2801, 0x2601)"));
    EXPECT_TRUE(fake.Called("glSamplerParameteri(" + std::to_string(state.builtinSamplers[1]) + ", 0x2802, 0x812F)"));
    EXPECT_TRUE(fake.Called("glBindSampler(1, " + std::to_string(state.builtinSamplers[1]) + ")"));

    state.BindTexture(9, 2, 2, 1);
    // The log was not cleared in between, so a count still at 1 means that unit 2 reuses the
    // sampler object made for unit 1.
    EXPECT_EQ(fake.Count("glGenSamplers("), 1);

    fake.ClearCalls();
    // A bound sampler object overrides the filter and wrap settings of the texture itself, so a
    // regular texture needs sampler 0 on its unit.
    state.BindTexture(10, 2, 1, GlesDeviceState::kNoBuiltinSampler);
    EXPECT_TRUE(fake.Called("glBindSampler(1, 0)"));
    EXPECT_EQ(state.units[1].builtinSampler, GlesDeviceState::kNoBuiltinSampler);

    state.DeleteBuiltinSamplers();
    EXPECT_TRUE(fake.liveSamplers.empty());
}

TEST_F(GlesDeviceStateTest, ForgettingATextureResetsExactlyItsUnits)
{
    state.BindTexture(7, 2, 0, 4);
    state.BindTexture(8, 2, 1, 4);
    state.BindTexture(7, 2, 2, 4);
    // GL may hand out a deleted name again. If the record still held 7, binding a new texture 7
    // would be taken for a repeat and skipped.
    state.ForgetTexture(7);
    EXPECT_EQ(state.units[0].texture, -1);
    EXPECT_EQ(state.units[2].texture, -1);
    EXPECT_EQ(state.units[1].texture, 8);
    fake.ClearCalls();
    state.BindTexture(7, 2, 0, 4);
    EXPECT_TRUE(fake.Called("glBindTexture(0x0DE1, 7)"));
}

TEST_F(GlesDeviceStateTest, UsingTheCurrentProgramStillMarksTheMatrices)
{
    state.UseProgram(3, false, 0);
    EXPECT_EQ(fake.Count("glUseProgram(3)"), 1);
    // Zeroed by hand, so the three bits expected below can only come from the second UseProgram
    // call, the one that sends nothing to GL.
    state.matrixDirtyMask = 0;
    state.UseProgram(3, false, 0);
    EXPECT_EQ(fake.Count("glUseProgram("), 1);
    EXPECT_EQ(state.matrixDirtyMask, 7u);
}

TEST_F(GlesDeviceStateTest, ResetBringsTheRecordToTheDefaults)
{
    state.BindTexture(4, 2, 5, 4);
    state.lightCount = 3;
    state.alphaReference = 0.5f;
    fake.ClearCalls();
    // With false as the second argument only the record changes; no GL call is made.
    state.Reset(&api, false);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(state.unitCount, 0);
    // -1 matches no real unit or texture name, so nothing in the record can pass for a bind
    // already made.
    EXPECT_EQ(state.activeUnit, -1);
    EXPECT_EQ(state.units[5].texture, -1);
    EXPECT_EQ(state.lightCount, 0);
    EXPECT_EQ(state.alphaReference, -1.0f);
    EXPECT_EQ(state.blendState->sourceState, GfxBlendState());
    EXPECT_EQ(state.stencilState->sourceState, GfxStencilState());
    EXPECT_EQ(state.rasterState->sourceState, GfxRasterState());
    // One object per description.
    EXPECT_EQ(state.GetBlendState(GfxBlendState()), state.blendState);
}
} // namespace

namespace
{
std::map<std::string, int32_t> g_BlockPropertyIds;
int32_t BlockPropertyId(const char* name)
{
    // The size is read before the insertion, so the first name after a clear gets 100 and the next
    // 101. A known name leaves the map alone and returns its earlier id.
    auto [it, inserted] = g_BlockPropertyIds.try_emplace(name, static_cast<int32_t>(g_BlockPropertyIds.size()) + 100);
    return it->second;
}

// ApplyParameters does nothing here, so the recorded calls stem from the property block alone.
class BlockTestProgram : public GpuProgram
{
public:
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}
};

// Turns each setter call into one line of text, so that order, targets and values are compared
// together.
class RecordingSetter : public GlesPropertySetter
{
public:
    std::vector<std::string> calls;
    void SetTexture(int unit, int sampler, int dimension, TextureID texture) override
    {
        calls.push_back("texture " + std::to_string(unit) + " " + std::to_string(sampler) + " " + std::to_string(dimension) + " " +
                        std::to_string(texture.m_ID));
    }
    void SetMatrix4(int location, const float values[16]) override
    {
        // The first and last elements stand for the whole matrix. std::to_string prints floats
        // with six decimals, hence 1.000000 in the expected text.
        calls.push_back("matrix " + std::to_string(location) + " " + std::to_string(values[0]) + " " + std::to_string(values[15]));
    }
    void SetVector(bool isInteger, int location, int columnCount, const float* values) override
    {
        std::string call = std::string(isInteger ? "ivector " : "vector ") + std::to_string(location);
        for (int i = 0; i < columnCount; ++i)
            call += " " + std::to_string(static_cast<int>(values[i]));
        calls.push_back(call);
    }
};

TEST(GlesPropertyBlock, RecordsReachTheProgramParametersOfTheirNameAndShape)
{
    g_BlockPropertyIds.clear();
    // Set before any parameter is added, because parameters and records must get their ids from
    // the same function to match.
    SetGpuProgramPropertyRegistrar(&BlockPropertyId);
    GpuProgramParameters parameters;
    parameters.AddTextureParam(3, 1, "_MainTex", 2, nullptr);
    parameters.AddVectorParam("_Color", 7, kShaderParamFloat, 4, -1, nullptr);
    parameters.AddVectorParam("_Steps", 8, kShaderParamInt, 3, -1, nullptr);
    parameters.AddVectorParam("_Wide", 9, kShaderParamFloat, 5, -1, nullptr);
    parameters.AddMatrixParam("_Shape", 10, kShaderParamFloat, 4, 4, -1, nullptr);
    parameters.MakeReady();
    BlockTestProgram program;

    // 0-1: a texture id in two slots; 2-17: a matrix 1 .. 16; 18-21: the vector 2 3 4 5; 22: a lone 6.
    float values[23] = {};
    // The id is wider than 32 bits, so losing its upper half would show. Its bytes are copied over
    // two floats unchanged, without a numeric conversion.
    const uint64_t textureID = 0x500000077ull;
    std::memcpy(values, &textureID, sizeof(textureID));
    for (int i = 0; i < 16; ++i)
        values[2 + i] = static_cast<float>(i + 1);
    for (int i = 0; i < 4; ++i)
        values[18 + i] = static_cast<float>(i + 2);
    values[22] = 6.0f;
    // The fields are name id, rows, columns, texture dimension, element count and offset into the
    // values. A dimension other than 0 marks a texture. With 23 values, a vector at offset 20
    // would end at 24 and is skipped, while the lone float at 22 ends exactly at 23 and is
    // accepted.
    const GfxPropertyRecord records[] = {
        {BlockPropertyId("_MainTex"), 1, 1, 2, 2, 0},  // texture of the program's dimension
        {BlockPropertyId("_MainTex"), 1, 1, 4, 2, 0},  // another dimension: no parameter
        {BlockPropertyId("_Color"), 1, 4, 0, 1, 18},   // vector
        {BlockPropertyId("_Steps"), 1, 4, 0, 1, 18},   // integer vector of 3: the first three
        {BlockPropertyId("_Shape"), 1, 4, 0, 1, 18},   // a vector record for a matrix parameter: ignored
        {BlockPropertyId("_Color"), 4, 4, 0, 1, 2},    // a matrix record for a vector parameter: ignored
        {BlockPropertyId("_Shape"), 4, 4, 0, 1, 2},    // matrix
        {BlockPropertyId("_Wide"), 1, 4, 0, 1, 18},    // 5 columns: nothing set
        {BlockPropertyId("_Color"), 1, 1, 0, 1, 22},   // one float: the other columns are zeros
        {BlockPropertyId("_Color"), 1, 4, 0, 1, 20},   // values run past the block: skipped
        {BlockPropertyId("_Color"), 1, 4, 0, 1, -2},   // before the block: skipped
        {BlockPropertyId("_Color"), 1, 4, 0, 0, 18},   // no elements: skipped
        {BlockPropertyId("_Missing"), 1, 4, 0, 1, 18}, // the program lacks it
    };
    GfxPropertyBlockView block{records, std::size(records), values, std::size(values)};

    GlesDeviceState state;
    RecordingSetter setter;
    state.ApplyPropertyBlockValues(block, &program, &parameters, setter);
    // Thirteen records lead to five calls, in record order. _Color is set twice; the later record
    // does not replace the earlier call.
    const std::vector<std::string> expected = {
        "texture 3 1 2 " + std::to_string(textureID),
        "vector 7 2 3 4 5",
        "ivector 8 2 3 4",
        "matrix 10 1.000000 16.000000",
        "vector 7 6 0 0 0",
    };
    EXPECT_EQ(setter.calls, expected);

    // A missing program and an empty block each have to end without a setter call.
    RecordingSetter none;
    state.ApplyPropertyBlockValues(block, nullptr, &parameters, none);
    state.ApplyPropertyBlockValues(GfxPropertyBlockView{}, &program, &parameters, none);
    EXPECT_TRUE(none.calls.empty());
    SetGpuProgramPropertyRegistrar(nullptr);
}
} // namespace
