// Building the run-time shader from a text: fallback names, use-passes, what is left when nothing can
// run, programs with their parameters, and the property usage of a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Shaders/RuntimeShaderTestSupport.h"

namespace
{
using ShaderBuild = ShaderRuntimeTest;

// The comparison with the shader's own name minds the case. "test/self" therefore counts as
// another shader: the name is kept, and what gets printed is that no such shader was found.
TEST_F(ShaderBuild, AFallbackToItselfIsDroppedWithAWarning)
{
    ShaderLang::RuntimeShader* shader = Build("Shader \"Test/Self\" { SubShader { Pass { } } Fallback \"Test/Self\" }");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->fallbackName.empty());
    EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"can't fallback to the same shader name 'Test/Self'"}));

    // Recorded messages add up over builds, so the first warning is cleared before the second
    // build.
    m_Errors.Clear();
    ShaderLang::RuntimeShader* other = Build("Shader \"Test/Self\" { SubShader { Pass { } } Fallback \"test/self\" }");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->fallbackName, "test/self");
    EXPECT_TRUE(Printed("Shader 'Test/Self': fallback shader 'test/self' not found\n"));
}

TEST_F(ShaderBuild, UsePassesBorrowFromTheFirstSubShaderByExactName)
{
    // The library has to exist before the users are built, because a UsePass looks its shader up
    // by name during the build.
    MakeShader("Shader \"Test/Lib\" { SubShader { Pass { Name \"Base\" } Pass { Name \"Extra\" } Pass { Name \"base\" } } "
               "SubShader { Pass { Name \"Second\" } } }");
    struct Case
    {
        const char* use;
        int passes; // -1: the subshader is discarded
    };
    // The last slash divides the text, as shader names hold slashes themselves: "Test/Lib/BASE" is
    // pass "BASE" of "Test/Lib". The requested pass name is not upper-cased, so "base" finds
    // nothing even though a pass was declared with that spelling.
    const Case cases[] = {
        {"Test/Lib/BASE", 2}, // both passes named so (names are stored upper-cased)
        {"Test/Lib/base", -1},
        {"Test/Lib/SECOND", -1}, // only the first subshader is searched
        {"Test/Missing/BASE", -1},
    };
    for (const Case& c : cases)
    {
        ShaderLang::RuntimeShader* shader =
            Build(std::string("Shader \"Test/User\" { SubShader { UsePass \"") + c.use + "\" } SubShader { Pass { Name \"Own\" } } }");
        ASSERT_NE(shader, nullptr) << c.use;
        // The second subshader needs no library, so when the first is discarded it moves to index
        // 0 and is the only one left.
        if (c.passes < 0)
        {
            ASSERT_EQ(shader->subShaders.size(), 1u) << c.use;
            EXPECT_EQ(shader->subShaders[0]->passes[0]->name, "OWN");
            continue;
        }
        ASSERT_EQ(shader->subShaders.size(), 2u) << c.use;
        EXPECT_EQ(static_cast<int>(shader->subShaders[0]->passes.size()), c.passes);
        EXPECT_EQ(shader->subShaders[0]->validPassCount, c.passes);
        // A borrowed pass is not copied. The library's subshader and the user's hold the same
        // object, hence at least two references.
        EXPECT_GE(shader->subShaders[0]->passes[0]->refCount, 2) << "shared with the library shader";
    }
}

TEST_F(ShaderBuild, AUsePassWithoutSeparatorDropsOnlyItsSubShader)
{
    // The error costs only the subshader that holds the bad UsePass. The other can still run, so
    // Build returns a shader.
    ShaderLang::RuntimeShader* shader = Build("Shader \"Test/Sep\" { SubShader { UsePass \"NoSlash\" } SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->subShaders.size(), 1u);
    EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"UsePass: unable to separate shader/passname part in 'NoSlash'"}));
}

TEST_F(ShaderBuild, NoRunnableSubShaderGivesNoShaderAndOneWarningUnlessTheFallbackIsOff)
{
    // SrcColor as the source factor needs the full set of blend factors, so without this
    // capability the only pass cannot run. The setting still holds for the second build below.
    GetGraphicsCaps().hasFullBlendFactors = false;
    EXPECT_EQ(Build(OnePassShader("Blend SrcColor Zero")), nullptr);
    EXPECT_EQ(ErrorMessages(), (std::vector<std::string>{"No subshaders can run on this graphics card"}));

    m_Errors.Clear();
    // With the fallback turned off, having nothing to run is an accepted outcome: the result is
    // still null, but no message is recorded.
    EXPECT_EQ(Build("Shader \"Test/Off\" { SubShader { Pass { Blend SrcColor Zero } } Fallback Off }"), nullptr);
    EXPECT_TRUE(ErrorMessages().empty());
}

TEST_F(ShaderBuild, ProgramsBuildTheirFirstVariantAndRecordTheirParameters)
{
    // Read before the build, because only the difference from this count says anything about the
    // shader below.
    const int builds = FakeShaderProgramBuilds();
    ShaderLang::RuntimeShader* shader = Build(OnePassShader(R"(
        Program "vp" {
            SubProgram { "first" Vector 0 [_Tint] ConstBuffer "Small" 20 Vector 0 [_InSmall] ConstBuffer "Whole" 32 Float 0 [_Tint]
                         SetTexture 0 [_MainTex] 2D 0 Keywords { "BK_ONE" } }
            SubProgram { "second" Keywords { "BK_TWO" } }
        }
        Program "fp" { SubProgram { "fragment" } }
        SetTexture [_MainTex] { combine texture }
    )"));
    ASSERT_NE(shader, nullptr);
    ShaderLang::Pass& pass = *shader->subShaders[0]->passes[0];
    const ShaderLang::Program* vertex = pass.state.programs[ShaderLang::kProgramKindVertex];
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->GetVariants().size(), 2u);
    EXPECT_NE(vertex->GetVariants()[0]->gpuProgram, nullptr);
    EXPECT_EQ(vertex->GetVariants()[1]->gpuProgram, nullptr) << "later variants build on first use";
    // One build for the first "vp" variant and one for the single "fp" variant.
    EXPECT_EQ(FakeShaderProgramBuilds(), builds + 2);

    const auto& buffers = vertex->GetVariants()[0]->parameters.GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    // 20 bytes reach into a second 16-byte vector, which makes 32. "Whole" is two full vectors
    // already and keeps its size.
    EXPECT_EQ(buffers[0].size, 32) << "rounded up to whole vectors";
    EXPECT_EQ(buffers[1].size, 32);

    // _Tint is read twice but counts once; the texture counts 16 bytes.
    const std::vector<int32_t>& ids = pass.usage.ids;
    for (const char* name : {"_Tint", "_InSmall", "_MainTex"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), PropertyIDForName(name)), ids.end()) << name;
    // _Tint, _InSmall and _MainTex at 16 bytes each. Counting the second read of _Tint would give
    // a larger sum.
    EXPECT_EQ(pass.usage.totalSize, 48);
}

TEST_F(ShaderBuild, PropertyDefaultsFillTheShaderSheet)
{
    ShaderLang::RuntimeShader* shader = Build(OnePassShader(
        "", "Test/Defaults", "_Color (\"c\", Color) = (1, 0.5, 0.25, 1) _Gloss (\"g\", Range(0, 1)) = 0.7 _Main (\"m\", 2D) = \"white\" {}"));
    ASSERT_NE(shader, nullptr);
    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    EXPECT_EQ(sheet->GetFloats().at(PropertyIDForName("_Gloss")), 0.7f);
    // Green is the second component, hence y. It comes out as written, 0.5, and the gamma mark
    // checked next is what records that the value is a colour.
    EXPECT_EQ(sheet->GetVectors().at(PropertyIDForName("_Color")).y, 0.5f);
    EXPECT_TRUE(sheet->IsGammaProperty(PropertyIDForName("_Color")));
    EXPECT_NE(sheet->FindTextureEntry(PropertyIDForName("_Main")), nullptr);
    // The sheet is reference-counted, and the reference that came from CreatePropertySheet has to
    // be given back here.
    sheet->DropReference();
}
} // namespace
