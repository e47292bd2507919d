/*
 * Checks how fixed-function device state becomes a shader key, and how the program cache compiles,
 * shares, keeps and drops programs for such keys. Tests edit the device state directly, build a
 * key from it with BuildFixedFunctionKeyGLES and hand the key to
 * GlesFixedFunctionProgramCache::GetProgram. The fake GL's record of calls then shows what was
 * compiled or bound.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFixedFunctionProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// The members are public because the test cases' lambdas reach them through a
// FixedFunctionGLESTest reference, which protected access from the derived test class would not
// allow.
class FixedFunctionGLESTest : public FakeGLDeviceTest
{
public:
    void SetUp() override
    {
        // The base installs the context provider, which has to be in place before the device's
        // Init.
        FakeGLDeviceTest::SetUp();
        device = std::make_unique<GfxDeviceGLES>();
        ASSERT_TRUE(device->Init(2, 5));
        fake.ClearCalls();
    }
    GlesDeviceState& State() { return device->GetState(); }
    void SetAlphaTest(uint8_t function)
    {
        GfxBlendState blend;
        blend.alphaTest = function;
        State().blendState = State().GetBlendState(blend);
    }
    // Two keys are the same when neither sorts before the other, so a difference the ordering
    // ignores does not count.
    static bool SameKey(const FixedFunctionKey& a, const FixedFunctionKey& b)
    {
        return !FixedFunctionKeyLess()(a, b) && !FixedFunctionKeyLess()(b, a);
    }
};

TEST_F(FixedFunctionGLESTest, KeyIgnoresWhatTheShadersCannotSee)
{
    struct Case
    {
        const char* what;
        std::function<void(FixedFunctionGLESTest&)> first;
        std::function<void(FixedFunctionGLESTest&)> second;
        bool same;
    };
    const Case cases[] = {
        {"alpha test always is no alpha test", [](FixedFunctionGLESTest& t) { t.SetAlphaTest(8); },
         [](FixedFunctionGLESTest& t) { t.SetAlphaTest(0); }, true},
        {"alpha test less is one", [](FixedFunctionGLESTest& t) { t.SetAlphaTest(2); },
         [](FixedFunctionGLESTest& t) { t.SetAlphaTest(0); }, false},
        {"combiners above the stage count", [](FixedFunctionGLESTest& t) { t.State().units[2].colorCombiner = 5; },
         [](FixedFunctionGLESTest& t) { t.State().units[2].colorCombiner = 9; }, true},
        {"vertex colour present or not", [](FixedFunctionGLESTest& t) { t.State().vertexColorPresent = false; },
         [](FixedFunctionGLESTest&) {}, false},
    };
    // With one stage in use, unit 2 lies above the count and its combiner must not reach the key.
    const int stages = 1;
    for (const Case& c : cases)
    {
        State().vertexColorPresent = true;
        SetAlphaTest(0);
        c.first(*this);
        const FixedFunctionKey a = BuildFixedFunctionKeyGLES(State(), stages, 0);
        // Undoes what the first step may have changed, so the vertex colour case compares false
        // with true although its second step is empty. The alpha test needs no reset here, as the
        // cases that change it set it in both steps.
        State().vertexColorPresent = true;
        c.second(*this);
        const FixedFunctionKey b = BuildFixedFunctionKeyGLES(State(), stages, 0);
        EXPECT_EQ(SameKey(a, b), c.same) << c.what;
    }
    SetAlphaTest(0);
    EXPECT_TRUE(SameKey(BuildFixedFunctionKeyGLES(State(), 1, -1), BuildFixedFunctionKeyGLES(State(), stages, 0))) << "fog -1 is no fog";

    // Five stages are cut to four in the key.
    EXPECT_EQ(BuildFixedFunctionKeyGLES(State(), 5, 0).stageCount, 4);

    State().lightingOn = true;
    State().lightCount = 0;
    State().colorMaterialMode = 0;
    const FixedFunctionKey lit = BuildFixedFunctionKeyGLES(State(), stages, 0);
    // With no lights none can break the rule that all are directional, so the flag is set, and the
    // light types stay at all ones.
    EXPECT_NE(lit.flags & kFFKeyAllLightsDirectional, 0);
    EXPECT_EQ(lit.lightTypes, 0xFFFFFFFFu);
}

TEST_F(FixedFunctionGLESTest, KeysShareTheShadersTheyAgreeOn)
{
    GlesApi& api = device->GetApi();
    const int stages = 0;
    SetAlphaTest(0);
    const FixedFunctionKey plain = BuildFixedFunctionKeyGLES(State(), stages, 0);
    // Only the fragment shader depends on the alpha test, so the two keys need one vertex and two
    // fragment shaders, 3 compiles in all.
    SetAlphaTest(kFuncLess);
    const FixedFunctionKey alphaTested = BuildFixedFunctionKeyGLES(State(), stages, 0);

    GlesFixedFunctionProgram* first = GlesFixedFunctionProgramCache::GetProgram(api, plain);
    GlesFixedFunctionProgram* second = GlesFixedFunctionProgramCache::GetProgram(api, alphaTested);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(GlesFixedFunctionProgramCache::GetVertexShaderCount(), 1u);
    EXPECT_EQ(GlesFixedFunctionProgramCache::GetFragmentShaderCount(), 2u);
    EXPECT_EQ(fake.Count("glCompileShader("), 3) << "the vertex shader is compiled once";
    // Asking again gives the same object from the cache and compiles nothing.
    EXPECT_EQ(GlesFixedFunctionProgramCache::GetProgram(api, plain), first);
    EXPECT_EQ(fake.Count("glCompileShader("), 3);
    EXPECT_TRUE(fake.Called("glBindAttribLocation(" + std::to_string(first->GetProgram()) + ", 0, _glesVertex)"));
    EXPECT_TRUE(fake.Called("glBindAttribLocation(" + std::to_string(first->GetProgram()) + ", 10, _glesMultiTexCoord7)"));

    // The device's program release empties the cache and deletes the GL objects.
    device->ReleaseGpuPrograms();
    EXPECT_EQ(GlesFixedFunctionProgramCache::GetProgramCount(), 0u);
    EXPECT_TRUE(fake.liveShaders.empty());
    EXPECT_TRUE(fake.livePrograms.empty());
}

TEST_F(FixedFunctionGLESTest, AFailedKeyIsKeptAsNoProgramAndNotRetried)
{
    GlesApi& api = device->GetApi();
    fake.failingStages = {GL_FRAGMENT_SHADER};
    fake.shaderInfoLog = "no";
    const int stages = 0;
    const FixedFunctionKey key = BuildFixedFunctionKeyGLES(State(), stages, 0);
    EXPECT_EQ(GlesFixedFunctionProgramCache::GetProgram(api, key), nullptr);
    // The failure is stored as an entry with a null program, and that entry is what stops a second
    // attempt.
    EXPECT_EQ(GlesFixedFunctionProgramCache::GetProgramCount(), 1u);
    const int compiles = fake.Count("glCompileShader(");
    // One compile for the vertex shader and one for the failing fragment shader.
    EXPECT_EQ(compiles, 2);

    // Draws with the key commit without a program and compile nothing more.
    device->CommitPendingState();
    // The state has not changed since the key was built, so both commits find the null entry.
    device->CommitPendingState();
    EXPECT_EQ(fake.Count("glCompileShader("), compiles);
    EXPECT_EQ(fake.Count("glLinkProgram("), 0);
}

TEST_F(FixedFunctionGLESTest, SamplersPointAtTheirUnitsWhereTheProgramHasThem)
{
    // u_sampler2 is left out although four stages are asked for. The unit comes from the number in
    // the name, so location 23 gets unit 3 and not 2, and only three glUniform1i calls are made.
    fake.activeUniforms = {{"u_sampler0", 1, GL_SAMPLER_2D}, {"u_sampler1", 1, GL_SAMPLER_2D}, {"u_sampler3", 1, GL_SAMPLER_2D}};
    fake.uniformLocations = {{"u_sampler0", 20}, {"u_sampler1", 21}, {"u_sampler3", 23}};
    GlesFixedFunctionProgram* program =
        GlesFixedFunctionProgramCache::GetProgram(device->GetApi(), BuildFixedFunctionKeyGLES(State(), 4, 0));
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(fake.Called("glUniform1i(20, 0)"));
    EXPECT_TRUE(fake.Called("glUniform1i(21, 1)"));
    EXPECT_TRUE(fake.Called("glUniform1i(23, 3)"));
    EXPECT_EQ(fake.Count("glUniform1i("), 3);
    EXPECT_TRUE(program->GetParameters().GetTextures().empty()) << "the emulation binds its samplers itself";
}
} // namespace
