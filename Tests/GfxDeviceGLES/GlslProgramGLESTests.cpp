/*
 * Runs the GLES device's GLSL path against a fake GL that records calls and returns what the test
 * planted. A test starts the device, sets graphics caps and the fake's uniforms, locations or
 * failing stages, builds a program, and then compares the recorded calls, compiled texts, creation
 * record and log. The caps are set after the device is started and before the build, so that the
 * build sees the test's limits. Some tests skip the program object and call shader creation,
 * attribute binding or the uniform cache directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Each stage sits in its own #ifdef block, so a build cuts two different texts out of this one
// string.
const char* const kGlslTwoStageSource = "#ifdef VERTEX\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                                         "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";

class GlslProgramGLESTest : public FakeGLDeviceTest
{
protected:
    // The record's parameters are released before the base fixture takes down its own state.
    void TearDown() override
    {
        record.Destroy();
        FakeGLDeviceTest::TearDown();
    }
    std::unique_ptr<GlslGpuProgramGLES> Build(const std::string& source)
    {
        // Each build starts from an emptied record, so a test has to read the parameters of one
        // program before it builds the next.
        record.Destroy();
        // This name is what the texture unit warning quotes. A test that needs a nameless shader
        // has to construct the program itself.
        record.shaderName = "Test/Shader";
        return std::make_unique<GlslGpuProgramGLES>(source, record);
    }
    // The sources the fake compiled, in creation order.
    std::vector<std::string> CompiledSources() const
    {
        std::vector<std::string> sources;
        for (const auto& [name, text] : fake.shaderSources)
            sources.push_back(text);
        return sources;
    }

    // Declared before the record, so it is destroyed after it: members go in reverse order of
    // declaration.
    PropertyNamesScope names;
    GpuProgramCreationRecord record;
};

TEST_F(GlslProgramGLESTest, FailedCompilePrintsSourceStageNameAndLog)
{
    GfxDeviceGLES& gles = Start();
    struct Case
    {
        int stage;
        GLenum glStage;
        const char* name;
    };
    // The first number is the stage index CreateShader takes, the second the GL type the fake is
    // told to fail. If an index mapped to another GL type, its compile would succeed and the check
    // below would fail.
    const Case cases[] = {{0, GL_VERTEX_SHADER, "vertex shader"},
                          {3, GL_GEOMETRY_SHADER, "geometry shader"},
                          {4, GL_FRAGMENT_SHADER, "fragment shader"},
                          {5, GL_COMPUTE_SHADER, "compute shader"}};
    for (const Case& c : cases)
    {
        fake.failingStages = {c.glStage};
        fake.shaderInfoLog = "0:1: error: syntax";
        LogCapture log;
        GLuint shader = gles.GetApi().CreateShader(c.stage, "void main() {}");
        EXPECT_FALSE(gles.GetApi().CheckShader(shader)) << c.name;
        // A failed shader's handle ends as the largest GLuint and not as 0, so a comparison with
        // zero does not detect the failure.
        EXPECT_EQ(shader, static_cast<GLuint>(-1));
        // The whole output is compared, which fixes the order of source, stage name and GL log,
        // and also the blank line before the log.
        EXPECT_EQ(log.printed, std::string("-------- Shader compilation failed\nvoid main() {}\n-------- failed compiling:\n") + c.name +
                                   "\n-------- GLSL error:\n\n0:1: error: syntax\n");
    }

    // Without a log only the central message, no console lines.
    fake.shaderInfoLog.clear();
    // The loop above left only the compute stage failing, so the vertex stage has to be named
    // again for index 0 to fail.
    fake.failingStages = {GL_VERTEX_SHADER};
    {
        LogCapture log;
        GLuint shader = gles.GetApi().CreateShader(0, "void main() {}");
        EXPECT_FALSE(gles.GetApi().CheckShader(shader));
        EXPECT_EQ(log.Count("GLSL compilation failed, no infolog provided"), 1u);
        EXPECT_EQ(log.printed.find("--------"), std::string::npos) << log.printed;
    }

    // A 3,000-character line prints in pieces of 1,023.
    fake.failingStages = {GL_VERTEX_SHADER};
    // The log is filled again because the source is printed only when GL gives one, as the case
    // before this shows.
    fake.shaderInfoLog = "error";
    const std::string longLine(3000, 'x');
    LogCapture log;
    GLuint shader = gles.GetApi().CreateShader(0, longLine.c_str());
    EXPECT_FALSE(gles.GetApi().CheckShader(shader));
    // 3000 characters split into 1023 + 1023 + 954, each piece ending in its own newline. Only
    // this beginning is compared; the stage name and the log follow it.
    const std::string expected = "-------- Shader compilation failed\n" + std::string(1023, 'x') + "\n" + std::string(1023, 'x') + "\n" +
                                 std::string(954, 'x') + "\n-------- failed compiling:\n";
    EXPECT_EQ(log.printed.substr(0, expected.size()), expected);
}

TEST_F(GlslProgramGLESTest, UniformsBecomeParameters)
{
    GfxDeviceGLES& gles = Start();
    // Each entry stands for one naming or type rule: arrays within and beyond the limit, a light's
    // built-in name, a prefixed shadow uniform, two names to be skipped, an integer vector, two
    // samplers and a matrix.
    fake.activeUniforms = {{"c[0]", 3, GL_FLOAT_VEC4},
                           {"big[0]", 120, GL_FLOAT},
                           {"_glesLightSource[2].position", 1, GL_FLOAT_VEC4},
                           {"hlslcc_zcmp_ShadowTex", 1, GL_FLOAT},
                           {"gl_DepthRange.near", 1, GL_FLOAT},
                           {"_quarn_FogColor", 1, GL_FLOAT_VEC4},
                           {"count", 1, GL_INT_VEC2},
                           {"_MainTex", 1, GL_SAMPLER_2D},
                           {"_Cube", 1, GL_SAMPLER_CUBE},
                           {"_Skin", 1, GL_FLOAT_MAT4}};
    fake.uniformLocations = {{"c[0]", 10}, {"c", 10},    {"c[1]", 11},       {"c[2]", 12},   {"big[0]", 20},
                             {"big", 20},  {"_Skin", 40}, {"_MainTex", 41}, {"_Cube", 42}, {"count", 43},
                             {"_glesLightSource[2].position", 30}, {"hlslcc_zcmp_ShadowTex", 31}};
    LogCapture log;
    std::unique_ptr<GlslGpuProgramGLES> program = Build(kGlslTwoStageSource);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(record.parameters, nullptr);
    const GpuProgramParameters& list = *record.parameters;

    struct Expected
    {
        const char* name;
        int location;
        int columns;
    };
    // An array yields one entry for the whole, "c" with a column count of 0, and one for each
    // element, c0 to c2 at locations 10 to 12 with 4 columns. For the shadow uniform the leading
    // "hlslcc_zcmp" is cut, which leaves "_ShadowTex".
    const Expected expected[] = {{"c", 10, 0}, {"c0", 10, 4}, {"c1", 11, 4}, {"c2", 12, 4}, {"_ShadowTex", 31, 1}, {"count", 43, 2}};
    for (const Expected& e : expected)
    {
        const GpuProgramParameters::ValueParameter* value = list.FindValueParam(PropertyNamesScope::IdOf(e.name));
        ASSERT_NE(value, nullptr) << e.name;
        EXPECT_EQ(value->index, e.location) << e.name;
        EXPECT_EQ(value->columnCount, e.columns) << e.name;
    }
    EXPECT_EQ(list.FindValueParam(PropertyNamesScope::IdOf("count"))->dataType, kShaderParamInt);
    // The index moves from the brackets to the end of the built-in name:
    // _glesLightSource[2].position is found as quarn_LightPosition2.
    const GpuProgramParameters::ValueParameter* light = list.FindValueParam(GpuProgramPropertyID("quarn_LightPosition2"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->index, 30);
    EXPECT_TRUE(list.FindValueParam(PropertyNamesScope::IdOf("_Skin"))->isMatrix);

    // Arrays past 99 elements are reported and cut.
    EXPECT_EQ(log.Count("GLSL: array sizes larger than 99 not supported"), 1u);
    // Elements count from zero, so 98 is the last index kept and 99 the first one dropped. The
    // message comes once for the array, not once for each dropped element.
    EXPECT_NE(list.FindValueParam(PropertyNamesScope::IdOf("big98")), nullptr);
    EXPECT_EQ(list.FindValueParam(PropertyNamesScope::IdOf("big99")), nullptr);
    // Names of GL's own state and the fog values are not parameters.
    EXPECT_EQ(list.FindValueParam(PropertyNamesScope::IdOf("gl_DepthRange.near")), nullptr);
    EXPECT_EQ(list.FindValueParam(PropertyNamesScope::IdOf("_quarn_FogColor")), nullptr);

    // Samplers take units in the order GL lists them.
    ASSERT_EQ(list.GetTextures().size(), 2u);
    // For a texture the index is its unit and not its GL location. The units 0 and 1 are sent to
    // the sampler locations 41 and 42, as the glUniform1i calls below show.
    EXPECT_EQ(list.GetTextures()[0].index, 0);
    EXPECT_EQ(list.GetTextures()[0].dimension, 2);
    EXPECT_EQ(list.GetTextures()[1].index, 1);
    EXPECT_EQ(list.GetTextures()[1].dimension, 4);
    EXPECT_TRUE(fake.Called("glUniform1i(41, 0)"));
    EXPECT_TRUE(fake.Called("glUniform1i(42, 1)"));
    (void)gles;
}

TEST_F(GlslProgramGLESTest, TooManyTexturesOrAnEmptySourceLeaveTheProgramUnsupported)
{
    Start();
    // Nine samplers against eight units is the smallest excess that must be refused.
    GetGraphicsCaps().maxTextureUnits = 8;
    for (int i = 0; i < 9; ++i)
    {
        const std::string name = "_Tex" + std::to_string(i);
        fake.activeUniforms.push_back({name, 1, GL_SAMPLER_2D});
        fake.uniformLocations[name] = 50 + i;
    }
    {
        LogCapture log;
        std::unique_ptr<GlslGpuProgramGLES> program = Build(kGlslTwoStageSource);
        EXPECT_FALSE(program->IsSupported());
        EXPECT_NE(log.printed.find("Warning: Shader 'Test/Shader' exceeds the number of texture image units, marking as unsupported.\n"),
                  std::string::npos)
            << log.printed;
        ASSERT_NE(record.parameters, nullptr);
        EXPECT_EQ(record.parameters->GetTextures().size(), 9u) << "the parameters are kept";
    }

    // An empty text builds and prints nothing, and a program without a GL program is not usable.
    fake.ClearCalls();
    LogCapture log;
    std::unique_ptr<GlslGpuProgramGLES> empty = Build("");
    EXPECT_FALSE(empty->IsSupported());
    EXPECT_EQ(empty->GetProgram(), 0u);
    // No GL call at all is made for an empty text, so no program or shader name is created that
    // would have to be deleted.
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(log.printed.empty());
}

TEST_F(GlslProgramGLESTest, FailedStageNamesTheShaderInTheNote)
{
    Start();
    fake.failingStages = {GL_FRAGMENT_SHADER};
    fake.shaderInfoLog = "bad";
    LogCapture log;
    record.Destroy();
    // Constructed without the helper, which would set a shader name. With none set, the note falls
    // back to '<unknown>'.
    std::unique_ptr<GlslGpuProgramGLES> program = std::make_unique<GlslGpuProgramGLES>(kGlslTwoStageSource, record);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_NE(log.printed.find("Note: Creation of internal variant of shader '<unknown>' failed.\n"), std::string::npos);
    EXPECT_EQ(fake.Count("glLinkProgram("), 0);
    // The vertex shader compiled before the failure goes with the program.
    const GLuint vertex = program->GetShader(GlslGpuProgramGLES::kSlotVertex);
    EXPECT_EQ(fake.liveShaders.count(vertex), 1u);
    program.reset();
    EXPECT_EQ(fake.liveShaders.count(vertex), 0u);
}

TEST_F(GlslProgramGLESTest, StagesAreCutAndPatchedBeforeCompiling)
{
    struct Case
    {
        const char* what;
        int level;
        const char* source;
        std::vector<std::string> compiled; // vertex, fragment, then the further stages in creation order
    };
    // The #ifdef and #endif markers are dropped and the ends trimmed, so "  void main() {}\n"
    // compiles as "void main() {}". Vertex and fragment are compiled even when their text is
    // empty, hence the "" entries. An added precision statement goes after #version, which GLSL
    // wants first, and before the shader's own statement, which then overrides it for the code
    // that follows.
    const Case cases[] = {
        {"no blocks: the whole text is both stages", 2, "  void main() {}\n", {"void main() {}", "void main() {}"}},
        {"shared code goes before each stage", 2, "uniform vec4 a;\n#ifdef VERTEX\nV\n#endif\n#ifdef FRAGMENT\nF\n#endif\n",
         {"uniform vec4 a;\n\nV", "uniform vec4 a;\n\nF"}},
        {"ES 2.0 fragment without a precision is kept", 1, "#ifdef FRAGMENT\n#version 100\nvoid main() {}\n#endif\n",
         {"", "#version 100\nvoid main() {}"}},
        {"ES 2.0 fragment with a precision gets the default one after its header", 1,
         "#ifdef FRAGMENT\n#version 100\nprecision highp float;\nvoid main() {}\n#endif\n",
         {"", "#version 100\nprecision mediump float;\nprecision highp float;\nvoid main() {}"}},
        {"a geometry stage gets the statement", 2, "#ifdef GEOMETRY\n#version 310 es\nvoid main() {}\n#endif\n",
         {"", "", "#version 310 es\nprecision mediump float;\nvoid main() {}"}},
        {"a geometry stage with both precisions is kept", 2,
         "#ifdef GEOMETRY\nprecision highp float;precision mediump float;\n#endif\n",
         {"", "", "precision highp float;precision mediump float;"}},
        {"a two-character hull is compiled without the shared code", 2, "S\n#ifdef HULL h#endif\n",
         {"S", "S", "precision mediump float;\nh"}},
    };
    for (const Case& c : cases)
    {
        Start(2);
        // The level decides the patching: the ES 2.0 cases use 1, the others 2. It is set between
        // start and build, and each round starts a new device.
        GetGraphicsCaps().gles.level = c.level;
        GetGraphicsCaps().gles.useHighpDefault = false;
        // The fake keeps the sources of earlier rounds, which would otherwise show up in this
        // round's comparison.
        fake.shaderSources.clear();
        std::unique_ptr<GlslGpuProgramGLES> program = Build(c.source);
        EXPECT_EQ(CompiledSources(), c.compiled) << c.what;
        // The program goes before the device because destroying it deletes its GL shaders.
        program.reset();
        record.Destroy();
        device.reset();
    }
}

TEST_F(GlslProgramGLESTest, VertexTexturesWithoutVertexTextureUnitsFail)
{
    Start();
    GetGraphicsCaps().gles.maxVertexTextureUnits = 0;
    LogCapture log;
    std::unique_ptr<GlslGpuProgramGLES> program = Build("#ifdef VERTEX\nvoid main() { texture2D(t, uv); }\n#endif\n");
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(log.Count("GLES20: vprog textures are used, but not supported.\n"), 1u);
    // The texture call is found in the source text itself, so the build gives up before it
    // compiles anything.
    EXPECT_EQ(fake.Count("glCompileShader("), 0);
}

TEST_F(GlslProgramGLESTest, AttributesBindToTheirLocationsAndFeedChannels)
{
    Start();
    // Eleven attributes allow locations 0 to 10, just enough for in_TEXCOORD7 at 10.
    GetGraphicsCaps().gles.maxVertexAttribs = 11;
    struct Case
    {
        const char* vertex;
        std::vector<std::string> bindings;
        std::vector<std::pair<int, int>> targets; // target, channel
        bool result;
    };
    // Location and target differ: texture coordinate 1 binds to location 4 but feeds target 5. The
    // tangent's location depends on the others: 5 when alone, but 6 with target 7 when texture
    // coordinate 2 already holds 5. A bare TANGENT binds nothing, in_TEXCOORD7 binds without
    // feeding a channel, and both still count as success.
    const Case cases[] = {
        {"_glesVertex in_POSITION0", {"0, _glesVertex", "0, in_POSITION0"}, {{0, 0}}, true},
        {"_glesMultiTexCoord1 in_COLOR0", {"1, in_COLOR0", "4, _glesMultiTexCoord1"}, {{1, 2}, {5, 4}}, true},
        {"in_TEXCOORD7", {"10, in_TEXCOORD7"}, {}, true},
        {"TANGENT", {}, {}, true},
        {"in_TANGENT0 TANGENT", {"5, in_TANGENT0"}, {{6, 7}}, true},
        {"_glesMultiTexCoord2 _glesTANGENT TANGENT", {"5, _glesMultiTexCoord2", "6, _glesTANGENT"}, {{6, 5}, {7, 7}}, true},
    };
    for (const Case& c : cases)
    {
        fake.ClearCalls();
        ChannelAssigns channels;
        EXPECT_EQ(GlslBindVertexAttributes(device->GetApi(), c.vertex, channels, 7), c.result) << c.vertex;
        std::vector<std::string> bindings;
        // The prefix is 24 characters long, and the 25 taken off the length also cover the closing
        // parenthesis: "glBindAttribLocation(7, 0, _glesVertex)" becomes "0, _glesVertex".
        for (const std::string& call : fake.calls)
            if (call.rfind("glBindAttribLocation(7, ", 0) == 0)
                bindings.push_back(call.substr(24, call.size() - 25));
        // Sorted as text, so the expected lists must be in text order too, and the order of the
        // bind calls is not tested.
        std::sort(bindings.begin(), bindings.end());
        EXPECT_EQ(bindings, c.bindings) << c.vertex;
        ChannelAssigns expected;
        for (const auto& [target, channel] : c.targets)
            expected.Bind(channel, target);
        // Comparing the whole mask catches a target that was bound in excess, which the loop over
        // the expected targets would miss.
        EXPECT_EQ(channels.GetTargetMask(), expected.GetTargetMask()) << c.vertex;
        for (const auto& [target, channel] : c.targets)
            EXPECT_EQ(channels.GetSourceForTarget(target), channel) << c.vertex;
    }

    // A location beyond the device's limit is reported and stops the binding.
    GetGraphicsCaps().gles.maxVertexAttribs = 4;
    LogCapture log;
    ChannelAssigns channels;
    fake.ClearCalls();
    // With a limit of 4 the valid locations end at 3, while the two texture coordinates want 4 and
    // 5. The error is still told only once.
    EXPECT_FALSE(GlslBindVertexAttributes(device->GetApi(), "_glesVertex _glesMultiTexCoord1 _glesMultiTexCoord2", channels, 7));
    EXPECT_EQ(log.Count("Shader uses too many vertex attributes for this platform"), 1u);
    EXPECT_FALSE(fake.Called("glBindAttribLocation(7, 5, _glesMultiTexCoord2)"));
}

TEST_F(GlslProgramGLESTest, UniformCacheSendsOnlyChangedValues)
{
    GfxDeviceGLES& gles = Start();
    GpuProgramParameters list;
    list.AddVectorParam("_Color", 2, kShaderParamFloat, 4, -1, nullptr);
    list.AddVectorParam("_Steps", 5, kShaderParamInt, 2, -1, nullptr);
    list.MakeReady();
    GlslUniformCache cache;
    cache.Init(list, -1, -1);
    // There is one slot for each location from 0 up to the highest one used, 5, which makes 6.
    EXPECT_EQ(cache.GetSlotCount(), 6);

    const float color[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    cache.SetVector(gles.GetApi(), false, 2, color, 4);
    cache.SetVector(gles.GetApi(), false, 2, color, 4);
    EXPECT_EQ(fake.Count("glUniform4fv(2, 1"), 1);
    const float steps[4] = {2.9f, -1.5f, 0.0f, 0.0f};
    cache.SetVector(gles.GetApi(), true, 5, steps, 2);
    // Integer parameters arrive as floats and are cut towards zero: 2.9 becomes 2 and -1.5 becomes
    // -1, not -2.
    EXPECT_TRUE(fake.Called("glUniform2iv(5, 1, 2, -1)"));
    // Column counts outside 1 to 4 and locations past the slots send nothing.
    const size_t before = fake.calls.size();
    cache.SetVector(gles.GetApi(), false, 2, color, 0);
    cache.SetVector(gles.GetApi(), false, 9, color, 4);
    EXPECT_EQ(fake.calls.size(), before);
}

TEST_F(GlslProgramGLESTest, StartedDeviceBuildsGlslSectionsThroughTheProgramFactory)
{
    RegisterGfxDeviceGLES();
    GfxDeviceGLES& gles = Start();
    SetGfxDevice(&gles);
    // The "!!GLES3" in front of the text makes the factory build a GLSL program from what follows.
    GpuProgram* program = CreateGpuProgramFromSource(std::string("!!GLES3") + kGlslTwoStageSource, record);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->kind, kGpuProgramKindGLSL);
    EXPECT_NE(dynamic_cast<GlslGpuProgramGLES*>(program), nullptr);
    EXPECT_TRUE(program->IsSupported());
    // The factory returns a raw pointer, and the program is handed back to the device while that
    // is still the current one.
    gles.FreeGpuProgramObject(program);
    // The current device and the registered creator are global, so both are cleared to keep them
    // from reaching later tests.
    SetGfxDevice(nullptr);
    RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
}
} // namespace
