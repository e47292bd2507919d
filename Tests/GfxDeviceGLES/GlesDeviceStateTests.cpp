#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
class GlesDeviceStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        SetGLESContextProvider(&provider);
        api.Init(2, 5);
        state.Reset(&api, true);
        SetCurrentGlesDeviceState(&state);
        fake.ClearCalls();
    }
    void TearDown() override
    {
        SetCurrentGlesDeviceState(nullptr);
        SetGLESContextProvider(nullptr);
        SetCurrentGlesApi(nullptr);
        GetGraphicsCaps().Reset();
    }

    FakeContextProvider provider;
    FakeGL fake;
    GlesApi api;
    GlesDeviceState state;
};

TEST_F(GlesDeviceStateTest, FirstBindAfterResetReachesGLAndRepeatsDoNot)
{
    state.BindTexture(5, 2, 3, GlesDeviceState::kNoBuiltinSampler);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glActiveTexture(0x84C3)", "glBindTexture(0x0DE1, 5)"}));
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
    EXPECT_TRUE(fake.Called("glSamplerParameteri(" + std::to_string(state.builtinSamplers[1]) + ", 0x2801, 0x2601)"));
    EXPECT_TRUE(fake.Called("glSamplerParameteri(" + std::to_string(state.builtinSamplers[1]) + ", 0x2802, 0x812F)"));
    EXPECT_TRUE(fake.Called("glBindSampler(1, " + std::to_string(state.builtinSamplers[1]) + ")"));

    state.BindTexture(9, 2, 2, 1);
    EXPECT_EQ(fake.Count("glGenSamplers("), 1);

    fake.ClearCalls();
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
    state.Reset(&api, false);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(state.unitCount, 0);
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
