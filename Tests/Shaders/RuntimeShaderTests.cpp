// The run-time shader: subshader choice, queue and light-mode tags, and what the support checks remove.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"
#include "Tests/Shaders/ShaderTestSupport.h"

namespace
{
using RuntimeShaderChoice = ShaderRuntimeTest;

// A subshader whose passes serve the listed light modes, at a LOD.
std::string SubShaderWithModes(const std::vector<std::string>& modes, int lod = 100)
{
    // For example, the mode "Vertex" at LOD 300 gives: SubShader { LOD 300 Pass { Tags {
    // "LightMode" = "Vertex" } } }.
    std::string text = "SubShader { LOD " + std::to_string(lod) + " ";
    for (const std::string& mode : modes)
        text += "Pass { Tags { \"LightMode\" = \"" + mode + "\" } } ";
    return text + "} ";
}

TEST_F(RuntimeShaderChoice, EachPathTakesItsFirstSubShaderUnlessAnEarlierPathChoseAnEarlierOne)
{
    struct Case
    {
        std::vector<std::vector<std::string>> subShaders;
        int active;
        // One subshader index per rendering path, with -1 for a path that has none. In the cases
        // below path 0 is served by "Vertex", path 1 by "VertexLM" and path 2 by "ForwardBase".
        int best[5];
    };
    const Case cases[] = {
        // Path 0 chose subshader 0, so path 2 may not take the later subshader 1.
        {{{"Vertex"}, {"ForwardBase"}}, 0, {0, -1, -1, -1, -1}},
        // Path 2 keeps subshader 0: path 0's choice comes later in the list.
        {{{"ForwardBase"}, {"Vertex", "ForwardBase"}}, 0, {1, -1, 0, -1, -1}},
        // Path 1 never loses its choice.
        {{{"Vertex"}, {"VertexLM"}}, 0, {0, 1, -1, -1, -1}},
        // Only "Always" passes: paths 0 and 2.
        {{{"Always"}}, 0, {0, -1, 0, -1, -1}},
    };
    for (const Case& c : cases)
    {
        std::string text = "Shader \"Test/Choice\" { ";
        // All subshaders get the default LOD of 100, so only their light modes decide the choice.
        for (const auto& modes : c.subShaders)
            text += SubShaderWithModes(modes);
        ShaderLang::RuntimeShader* shader = Build(text + "}");
        ASSERT_NE(shader, nullptr) << text;
        // The active subshader need not be the one path 0 chose: in the second case path 0 takes
        // subshader 1 while subshader 0 is active.
        EXPECT_EQ(shader->activeSubShader, c.active) << text;
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(shader->bestSubShader[p], c.best[p]) << text << " path " << p;
    }
}

TEST_F(RuntimeShaderChoice, SubShadersAboveTheMaximumLODAreNotChosen)
{
    ShaderLang::RuntimeShader* shader =
        Build("Shader \"Test/LOD\" { " + SubShaderWithModes({"Vertex"}, 300) + SubShaderWithModes({"ForwardBase"}, 200) + "}");
    ASSERT_NE(shader, nullptr);
    // The limit of 250 lies between the two LODs, so the subshader at 300 drops out and the one at
    // 200 stays. Build has already chosen without this limit, hence the second call.
    shader->maximumLOD = 250;
    shader->ChooseSubShaders();
    EXPECT_EQ(shader->activeSubShader, 1);
    // Only the excluded subshader had a "Vertex" pass, so path 0 is left with nothing.
    EXPECT_EQ(shader->bestSubShader[0], -1);
    EXPECT_EQ(shader->bestSubShader[2], 1);

    shader->maximumLOD = 100;
    shader->ChooseSubShaders();
    // With a limit of 100 neither subshader qualifies, yet the active index falls back to 0. It is
    // therefore no proof that something was chosen; the -1 in every path is.
    EXPECT_EQ(shader->activeSubShader, 0);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(shader->bestSubShader[p], -1) << p;
}

TEST(ParseRenderQueue, NamesWithOptionalOffsets)
{
    struct Case
    {
        const char* text;
        bool parses;
        int32_t value;
    };
    // A queue is a named base plus an optional signed offset, so "Transparent-10" is 3000 - 10 =
    // 2990. Case is ignored and a space may precede the sign. A sign without digits, a bare
    // number, a partial name, trailing letters and an offset too large for 32 bits are all
    // refused.
    const Case cases[] = {
        {"Geometry", true, 2000},      {"Transparent-10", true, 2990}, {"Geometry+1", true, 2001}, {"transparent+1", true, 3001},
        {"overlay", true, 4000},       {"Background", true, 1000},     {"AlphaTest", true, 2450},  {"Geometry -5", true, 1995},
        {"Geometry-", false, 0},       {"2500", false, 0},             {"Geo", false, 0},          {"GeometryX", false, 0},
        {"Transparent+99999999999", false, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects -7, so a parser that reports success without writing the value is
        // caught. After a failure the value is not checked, so callers should not count on it.
        int32_t value = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, value), c.parses) << c.text;
        if (c.parses)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(RuntimeShaderChoice, QueueTagsSetTheShaderAndSubShaderQueues)
{
    ShaderLang::RuntimeShader* shader =
        Build("Shader \"Test/Queue\" { SubShader { Tags { \"Queue\" = \"Transparent+1\" \"IgnoreProjector\" = \"True\" "
              "\"DisableBatching\" = \"LodFading\" } Pass { } } }");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->renderQueue, 3001);
    EXPECT_EQ(shader->subShaders[0]->queue, 3001);
    EXPECT_EQ(shader->GetSubShaderQueue(0), 3001);
    EXPECT_TRUE(shader->ignoreProjector);
    // "LodFading" gives batching mode 2; a shader without the tag has 0, as checked at the end.
    EXPECT_EQ(shader->batchingMode, 2);

    ShaderLang::RuntimeShader* bad = Build("Shader \"Test/BadQueue\" { SubShader { Tags { \"Queue\" = \"2500\" } Pass { } } }");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->renderQueue, 2000);
    // A bad queue does not fail the build. The subshader keeps -1, meaning no queue of its own,
    // and GetSubShaderQueue then answers with the shader's 2000.
    EXPECT_EQ(bad->subShaders[0]->queue, -1);
    EXPECT_EQ(bad->GetSubShaderQueue(0), 2000);
    // At least one report is asked for, so the check holds if the same tag is reported more than
    // once.
    EXPECT_GE(Reported("Undefined Queue: '2500'"), 1u);
    EXPECT_EQ(bad->batchingMode, 0);
}

TEST_F(RuntimeShaderChoice, GetTagReadsTheActiveOrTheFirstSubShaderHavingIt)
{
    ShaderLang::RuntimeShader* shader =
        Build("Shader \"Test/Tags\" { SubShader { Pass { } } SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }");
    ASSERT_NE(shader, nullptr);
    const int32_t renderType = ShaderTagNameToID("RenderType");
    // The active subshader, the first, has no such tag, so with false the search goes on to the
    // second. With true only the active one is asked, and the result is -1. Tag values are IDs as
    // well, so the name "Opaque" is converted before comparing.
    EXPECT_EQ(shader->GetTag(renderType, false), ShaderTagNameToID("Opaque"));
    EXPECT_EQ(shader->GetTag(renderType, true), -1);
}

TEST_F(RuntimeShaderChoice, LightModesResolveCaseInsensitively)
{
    ShaderLang::RuntimeShader* shader = Build(
        "Shader \"Test/Modes\" { SubShader { Pass { Tags { \"LightMode\" = \"forwardbase\" \"RequireOptions\" = \"SoftVegetation\" } } "
        "Pass { Tags { \"LightMode\" = \"Sideways\" } } Pass { Lighting On } Pass { } } }");
    ASSERT_NE(shader, nullptr);
    const std::vector<ShaderLang::Pass*>& passes = shader->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_EQ(passes[0]->lightMode, ShaderLang::kLightModeForwardBase);
    EXPECT_TRUE(passes[0]->requiresSoftVegetation);
    // An unknown light mode costs the pass nothing but its mode: it is reported once and the pass
    // is kept as "Always".
    EXPECT_EQ(passes[1]->lightMode, ShaderLang::kLightModeAlways);
    EXPECT_EQ(Reported("Invalid lightMode: Sideways"), 1u);
    // Without a light mode tag, a pass that turns lighting on counts as a vertex-lit pass, while
    // an empty pass counts as "Always".
    EXPECT_EQ(passes[2]->lightMode, ShaderLang::kLightModeVertex);
    EXPECT_EQ(passes[3]->lightMode, ShaderLang::kLightModeAlways);
    EXPECT_FALSE(passes[3]->requiresSoftVegetation);
}

using SubShaderSupport = ShaderRuntimeTest;

// A pass the device cannot blend (source-colour factors are refused below).
const char* const kUnblendable = "Blend SrcColor Zero";

TEST_F(SubShaderSupport, AnUnsupportedPassTakesItsRenderingPathWithIt)
{
    // Caps have to change before Build, because the support checks run as part of it.
    GetGraphicsCaps().hasFullBlendFactors = false;
    ShaderLang::RuntimeShader* shader = Build(std::string("Shader \"Test/Paths\" { SubShader { ") +
                                              "Pass { Tags { \"LightMode\" = \"ForwardBase\" } " + kUnblendable + " } " +
                                              "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } " +
                                              "Pass { Name \"caster\" Tags { \"LightMode\" = \"ShadowCaster\" } } } }");
    ASSERT_NE(shader, nullptr);
    const ShaderLang::SubShader& subShader = *shader->subShaders[0];
    // The blend makes the ForwardBase pass unsupported, and the ForwardAdd pass goes with it
    // although it could be drawn alone. The shadow caster belongs to neither and stays.
    ASSERT_EQ(subShader.passes.size(), 1u);
    // Pass names are stored in upper case, so "caster" is found as "CASTER".
    EXPECT_EQ(subShader.passes[0]->name, "CASTER");
    EXPECT_EQ(subShader.validPassCount, 1);
    // The index is the one after removal: the caster was third in the text and is now at 0.
    EXPECT_EQ(subShader.shadowCasterPass, 0);
    EXPECT_EQ(m_Log.printed.find("WARNING"), std::string::npos) << m_Log.printed;
}

TEST_F(SubShaderSupport, PassesWithoutLightModeAreRemovedOnlyWithoutFixedFunction)
{
    // Each pass has both programs, since a pass without them would be refused for another reason
    // once fixed function is off.
    const std::string programs = "Program \"vp\" { SubProgram { \"vp\" } } Program \"fp\" { SubProgram { \"fp\" } } ";
    const std::string text = "Shader \"Test/Removed\" { SubShader { Pass { Name \"bad\" " + programs + kUnblendable + " } Pass { " + programs + "} } " +
                             "SubShader { Pass { " + programs + "} } }";
    GetGraphicsCaps().hasFullBlendFactors = false;

    // With fixed-function passes the unsupported pass fails its subshader silently.
    ShaderLang::RuntimeShader* withFixedFunction = Build(text);
    ASSERT_NE(withFixedFunction, nullptr);
    EXPECT_EQ(withFixedFunction->subShaders.size(), 1u);
    // The captured log grows over the whole test, so the silence has to be checked before the
    // second build prints its warnings.
    EXPECT_FALSE(Printed("removed"));

    GetGraphicsCaps().hasFixedFunction = false;
    ShaderLang::RuntimeShader* without = Build(text);
    ASSERT_NE(without, nullptr);
    // The same subshader is lost as before, so the count cannot tell the two runs apart; the
    // warnings do.
    EXPECT_EQ(without->subShaders.size(), 1u);
    EXPECT_TRUE(Printed("WARNING: Shader Unsupported: 'Test/Removed' - Pass 'BAD' removed.\n"));
    EXPECT_TRUE(Printed("WARNING: Shader Unsupported: 'Test/Removed' - Has unsupported passes\n"));
}

TEST_F(SubShaderSupport, OneUnsupportedShadowPassPerShaderIsTolerated)
{
    GetGraphicsCaps().hasFullBlendFactors = false;
    const std::string caster = std::string("Pass { Tags { \"LightMode\" = \"ShadowCaster\" } ") + kUnblendable + " } ";
    ShaderLang::RuntimeShader* shader =
        Build("Shader \"Test/Shadows\" { SubShader { Pass { } " + caster + "} SubShader { Pass { } " + caster + "} }");
    ASSERT_NE(shader, nullptr);
    // The walk runs from the last subshader: it keeps its caster uncounted; the first one fails.
    ASSERT_EQ(shader->subShaders.size(), 1u);
    EXPECT_EQ(shader->subShaders[0]->passes.size(), 2u);
    // The tolerated caster stays in the pass list but is not counted as valid, so the list has two
    // passes and the count is 1. Code that walks the passes must not take the two numbers for the
    // same.
    EXPECT_EQ(shader->subShaders[0]->validPassCount, 1);
    EXPECT_EQ(m_Log.printed.find("WARNING"), std::string::npos) << m_Log.printed;
}

TEST_F(SubShaderSupport, BlendStatesNeedTheirDeviceCapabilities)
{
    struct Case
    {
        const char* blend;
        bool separateAlpha;
        bool advanced;
        bool supported;
    };
    // A separate alpha pair needs its capability only if it differs from the colour pair, so the
    // third case passes without it. An advanced operation such as Multiply needs hasBlendAdvanced
    // and may not be mixed with another alpha operation, which is why the fourth case fails with
    // both capabilities on.
    const Case cases[] = {
        {"Blend SrcAlpha OneMinusSrcAlpha, One One", false, false, false},
        {"Blend SrcAlpha OneMinusSrcAlpha, One One", true, false, true},
        {"Blend SrcAlpha OneMinusSrcAlpha, SrcAlpha OneMinusSrcAlpha", false, false, true},
        {"Blend One One BlendOp Multiply, Add", true, true, false},
        {"Blend One One BlendOp Multiply", true, true, true},
        {"Blend One One BlendOp Multiply", true, false, false},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasSeparateAlphaBlend = c.separateAlpha;
        GetGraphicsCaps().hasBlendAdvanced = c.advanced;
        // The shader has a single pass, so when its blend is refused no subshader is left and
        // Build returns null.
        ShaderLang::RuntimeShader* shader = Build(OnePassShader(c.blend));
        EXPECT_EQ(shader != nullptr, c.supported) << c.blend << " " << c.separateAlpha << c.advanced;
    }
}

TEST_F(SubShaderSupport, PassesNeedProgramsWithoutFixedFunctionAndAtMostFourCombiners)
{
    GetGraphicsCaps().hasFixedFunction = false;
    // A vertex program alone is not enough: without fixed function nothing can stand in for the
    // absent fragment program. The pass has no name, so the warning shows empty quotes.
    EXPECT_EQ(Build(OnePassShader("Program \"vp\" { SubProgram { \"vp\" } }", "Test/NoFragment")), nullptr);
    EXPECT_TRUE(Printed("WARNING: Shader Unsupported: 'Test/NoFragment' - Pass '' has no shader programs (Fixed-Function not supported)\n"))
        << m_Log.printed;

    GetGraphicsCaps().hasFixedFunction = true;
    std::string four;
    // Makes the stages _T0 to _T3. The limit is four even though SetUp allows eight texture units,
    // so _T4 below is one too many.
    for (int i = 0; i < 4; ++i)
        four += "SetTexture [_T" + std::to_string(i) + "] { combine texture } ";
    ShaderLang::RuntimeShader* fourStages = Build(OnePassShader(four, "Test/Four"));
    ASSERT_NE(fourStages, nullptr);
    EXPECT_NE(fourStages->subShaders[0]->passes[0]->combinerState, nullptr);
    EXPECT_EQ(Build(OnePassShader(four + "SetTexture [_T4] { combine texture } ", "Test/Five")), nullptr);
    EXPECT_TRUE(Printed("WARNING: Shader Unsupported: 'Test/Five' - Too many SetTexture combiners used (maximum is 4)\n"));
}

TEST(TextureStageDimension, ThreeDimensionalTexturesNeedTheirCapability)
{
    // No fixture is used here, so the caps are put back by hand at the end of the test. Dimension
    // 2 is accepted even with the capability off, and only dimension 3 depends on it.
    const TextureCombinerStage stage;
    GetGraphicsCaps().has3DTexturesInCombiners = false;
    EXPECT_TRUE(TextureStageDimensionSupported(stage, 2));
    EXPECT_FALSE(TextureStageDimensionSupported(stage, 3));
    GetGraphicsCaps().has3DTexturesInCombiners = true;
    EXPECT_TRUE(TextureStageDimensionSupported(stage, 3));
    GetGraphicsCaps().Reset();
}

TEST(TextureStageDimension, AStagesSourceIsTheDimensionOfItsTexture)
{
    // The sheet refers to these local textures, so its reference is dropped at the end of the
    // body, before they go out of scope. An ASSERT in between could return early and skip that.
    StubShaderTexture volume(21, 3);
    StubShaderTexture flat(22, 2);
    auto* sheet = NewThreadShared<ShaderLang::PropertySheet>(kMemShader);
    sheet->SetTexture(901, &volume);
    sheet->SetTexture(902, &flat);
    EXPECT_EQ(FindCombinerSource(sheet, 901), 3);
    EXPECT_EQ(FindCombinerSource(sheet, 902), 2);
    EXPECT_EQ(FindCombinerSource(sheet, 903), -1) << "a property the sheet does not have";
    // A null sheet is allowed and gives the same -1 as an unknown property.
    EXPECT_EQ(FindCombinerSource(nullptr, 901), -1);
    sheet->DropReference();
}
} // namespace
