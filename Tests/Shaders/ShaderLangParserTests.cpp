/*
 * Feeds shader text to ParseShaderText and checks the tree and the error list that come back. A
 * parse gives a tree, messages or both: syntax errors leave no tree, while warnings and some
 * program errors sit beside a complete one. The helpers wrap a snippet in a one-pass shader, take
 * ownership of the tree and pick out its pass for comparison. Parsing also reads and fills
 * process-wide state, namely keywords, tags, property names and the device's platform list, so
 * tests that change the keywords, tags or platforms put them back. The last tests push the parser
 * to its limits with deep nesting, cut or damaged text and a failing scanner allocation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// Holds what one parse gives. The tree is null when the parse failed, and the errors are filled
// either way.
struct ShaderLangParseResult
{
    std::unique_ptr<ShaderLang::ParserShader> shader;
    ShaderErrors errors;

    // The messages come in the order of the error set, not in the order they were reported, so
    // expected lists have to follow the set's sorting.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const ShaderError& error : errors.GetErrors())
            messages.push_back(error.message);
        return messages;
    }
};

// ParseShaderText returns a raw pointer that the caller has to free; the unique_ptr takes it over.
// Renderer kind 11 is the default because it is one that filters sub-programs by the device's
// platform list.
ShaderLangParseResult ShaderLangParseForTest(const std::string& text, int32_t rendererKind = 11)
{
    ShaderLangParseResult result;
    result.shader.reset(ParseShaderText(text.data(), text.size(), rendererKind, result.errors));
    return result;
}

// A shader with one pass holding the given pass text.
std::string ShaderLangTestPass(const std::string& passText)
{
    return "Shader \"Test/Pass\" { SubShader { Pass { " + passText + " } } }";
}

// The device's shader-platform list for the test's duration.
class ScopedShaderLangTargets
{
public:
    // The whole gles block is copied before the body overwrites the list, so the destructor also
    // undoes changes a test makes to it later, such as setting the count to 0.
    explicit ScopedShaderLangTargets(const std::vector<std::string>& names) : m_Saved(GetGraphicsCaps().gles)
    {
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles.shaderTargetCount = static_cast<int>(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            gles.shaderTargetNames[i] = names[i];
    }
    ~ScopedShaderLangTargets() { GetGraphicsCaps().gles = m_Saved; }

private:
    GraphicsCapsGLES m_Saved;
};

// Answers the first pass of the first subshader. If there is none, or it is a use or grab pass,
// the test is marked failed and a static empty pass is returned, so callers always hold a valid
// reference. The kind is checked before the cast because the pass list mixes several types.
const ShaderLang::ParserPass& ShaderLangOnlyPass(const ShaderLangParseResult& result)
{
    static const ShaderLang::ParserPass kNone;
    if (!result.shader || result.shader->subShaders.empty() || result.shader->subShaders[0]->passes.empty() ||
        result.shader->subShaders[0]->passes[0]->kind != ShaderLang::kParserPassNormal)
    {
        ADD_FAILURE() << "no pass";
        return kNone;
    }
    return *static_cast<const ShaderLang::ParserPass*>(result.shader->subShaders[0]->passes[0]);
}

// A state value is either fixed, with the property ID -1, or a reference such as [_ZT], with the
// property's ID and a value of 0. Checking both halves catches a reference that leaves a stale
// number behind.
void ExpectShaderLangValue(const ShaderValue& value, float fixed, int32_t id, const std::string& what)
{
    EXPECT_EQ(value.value, fixed) << what;
    EXPECT_EQ(value.propertyID, id) << what;
}

// The text repeats some settings on purpose: RenderType in the subshader and in the pass, LOD and
// Name before and between passes, ZWrite in the category. The truncation test cuts this same text
// at each length and overwrites 400 characters from the first "Pass {", so an edit here changes
// that test as well.
const char* const kShaderLangFullShader = R"(// A shader that uses most of the language.
Shader "Test/Full" {
Properties {
    _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
    [HideInInspector] [hdr] [MyDrawer] _MainTex ("Base", 2D) = "white" { TexGen SphereMap }
    _Shininess ("Shininess", Range (0.01, 1)) = 0.7
    _Amount ("Amount", Float) = 2
    _Dir ("Direction", Vector) = (0, 1, 0)
    [sRGB] _Cube ("Cube", Cube) = "" {}
}
Category {
    ZWrite Off
    Tags { "Queue" = "Transparent" }
    SubShader {
        LOD 200
        Tags { "RenderType" = "Opaque" }
        Name "base"
        Pass {
            Tags { "LightMode" = "ForwardBase" "RenderType" = "Other" }
            Blend SrcAlpha OneMinusSrcAlpha
            Cull Front
            Material { Diffuse [_Color] Shininess [_Shininess] }
            Fog { Mode Linear Range 1, 10 Color (1, 1, 1, 1) }
            Stencil { Ref 2 Comp Equal Pass Replace ZFailBack [_ZFail] }
            Lighting On
            SetTexture [_MainTex] { ConstantColor (1, 0, 0, 1) Combine Texture * Primary Double }
        }
        LOD 300
        Pass { Name "second" }
        UsePass "Other/SHADOWCASTER"
        GrabPass { "_Grab" Name "grab" Tags { "A" = "B" } }
    }
}
SubShader { Pass { } }
Fallback "Diffuse"
Dependency "Base" = "Other/Base"
CustomEditor "MyEditor"
}
)";
} // namespace

// Follows the text from the outside in: shader, properties, subshaders, then passes, with the
// settings each level inherits from the one around it.
TEST(ShaderLangParser, AFullShaderBuildsItsTree)
{
    ShaderLangParseResult result = ShaderLangParseForTest(kShaderLangFullShader);
    ASSERT_TRUE(result.shader) << ::testing::PrintToString(result.Messages());
    const ShaderLang::ParserShader& shader = *result.shader;
    EXPECT_EQ(shader.name, "Test/Full");
    // The current shader name stays readable after the parse has finished.
    EXPECT_EQ(GetCurrentShaderName(), "Test/Full");
    EXPECT_EQ(shader.fallback, "Diffuse");
    EXPECT_EQ(shader.customEditor, "MyEditor");
    ASSERT_EQ(shader.dependencies.size(), 1u);
    EXPECT_EQ(shader.dependencies[0].second, "Other/Base");
    // The one message comes from the TexGen in _MainTex. It does not stop the parse, since the
    // tree is there.
    EXPECT_EQ(result.Messages(), std::vector<std::string>{"Fixed function TexGen used; it doesn't do anything now"});

    ASSERT_EQ(shader.properties.size(), 6u);
    const ShaderLang::ParserProperty& color = shader.properties[0];
    EXPECT_EQ(color.kind, kParserPropertyColor);
    EXPECT_EQ(color.description, "Main Color");
    EXPECT_EQ(color.defaultValue[2], 0.25f);
    const ShaderLang::ParserProperty& texture = shader.properties[1];
    EXPECT_EQ(texture.kind, kParserPropertyTexture);
    // [HideInInspector] and [hdr] are known names and turn into flags, whatever their case;
    // [MyDrawer] is not and is kept as text among the attributes.
    EXPECT_EQ(texture.flags, kParserPropertyHideInInspector | kParserPropertyHDR);
    EXPECT_EQ(texture.attributes, std::vector<std::string>{"MyDrawer"});
    EXPECT_EQ(texture.textureName, "white");
    EXPECT_EQ(texture.textureDimension, 2);
    const ShaderLang::ParserProperty& range = shader.properties[2];
    EXPECT_EQ(range.kind, kParserPropertyRange);
    // A range keeps its default first, then its two limits: 0.7, 0.01 and 1.
    EXPECT_FLOAT_EQ(range.defaultValue[0], 0.7f);
    EXPECT_FLOAT_EQ(range.defaultValue[1], 0.01f);
    EXPECT_EQ(range.defaultValue[2], 1.0f);
    EXPECT_EQ(shader.properties[3].kind, kParserPropertyFloat);
    EXPECT_EQ(shader.properties[4].kind, kParserPropertyVector);
    // The text gives _Dir three components, and the missing fourth becomes 1.
    EXPECT_EQ(shader.properties[4].defaultValue[3], 1.0f);
    EXPECT_EQ(shader.properties[5].flags, kParserPropertyGamma);
    // Texture dimensions are stored as numbers: 2 for 2D above and 4 for Cube here.
    EXPECT_EQ(shader.properties[5].textureDimension, 4);

    ASSERT_EQ(shader.subShaders.size(), 2u);
    const ShaderLang::ParserSubShader& sub = *shader.subShaders[0];
    EXPECT_EQ(sub.lod, 300); // the LOD between the passes is what the subshader records
    // The queue tag comes from the surrounding category, and the lookup ignores case.
    EXPECT_EQ(sub.tags.at(ShaderTagNameToID("QUEUE")), ShaderTagNameToID("Transparent"));
    ASSERT_EQ(sub.passes.size(), 4u);

    const ShaderLang::ParserPass& first = *static_cast<const ShaderLang::ParserPass*>(sub.passes[0]);
    // The name comes from the Name command ahead of the pass and is stored in upper case.
    EXPECT_EQ(first.name, "BASE");
    // The pass keeps the LOD in force where it starts, 200, although the subshader ends up with
    // 300.
    EXPECT_EQ(first.lod, 200);
    // The subshader's value of a repeated tag stays; the pass adds its own names.
    EXPECT_EQ(first.tags.at(ShaderTagNameToID("RenderType")), ShaderTagNameToID("Opaque"));
    EXPECT_EQ(first.tags.at(kShaderTagLightMode), ShaderTagNameToID("ForwardBase"));
    ExpectShaderLangValue(first.state.zWrite, 0, -1, "zWrite from the category");
    ExpectShaderLangValue(first.state.blendSrc, 5, -1, "blendSrc");
    // Blend was given a single pair, so the alpha factors repeat the colour ones.
    ExpectShaderLangValue(first.state.blendDstAlpha, 10, -1, "blendDstAlpha");
    ExpectShaderLangValue(first.state.cull, 1, -1, "cull");
    EXPECT_EQ(first.state.diffuse.vectorID, PropertyIDForName("_Color"));
    ExpectShaderLangValue(first.state.shininess, 0, PropertyIDForName("_Shininess"), "shininess");
    EXPECT_EQ(first.state.fogMode, 1);
    ExpectShaderLangValue(first.state.fogStart, 1, -1, "fogStart");
    ExpectShaderLangValue(first.state.fogEnd, 10, -1, "fogEnd");
    // The Fog block sets no density, so the default stays, and that default is itself a property
    // reference.
    ExpectShaderLangValue(first.state.fogDensity, 0, PropertyIDForName("quarn_FogDensity"), "fogDensity keeps its default");
    ExpectShaderLangValue(first.state.stencilRef, 2, -1, "stencilRef");
    ExpectShaderLangValue(first.state.stencilCompare, 3, -1, "stencilCompare");
    ExpectShaderLangValue(first.state.stencilPass, 2, -1, "stencilPass");
    ExpectShaderLangValue(first.state.stencilZFailBack, 0, PropertyIDForName("_ZFail"), "stencilZFailBack");
    EXPECT_TRUE(first.state.lighting);
    ASSERT_EQ(first.textureStages.size(), 1u);
    EXPECT_EQ(first.textureStages[0].texture, PropertyIDForName("_MainTex"));
    // Double gives the leading 02; the combiner test goes through the other bytes.
    EXPECT_EQ(first.textureStages[0].colorCombiner, 0x02010103u);
    EXPECT_TRUE(first.textureStages[0].hasConstantColor);

    // A Name between passes names the later ones; state changed inside a pass stays there.
    const ShaderLang::ParserPass& second = *static_cast<const ShaderLang::ParserPass*>(sub.passes[1]);
    EXPECT_EQ(second.name, "SECOND");
    // The first pass's Blend does not carry over, so the source factor is back at its default of
    // 1.
    ExpectShaderLangValue(second.state.blendSrc, 1, -1, "blend of the second pass");
    EXPECT_EQ(second.lod, 300);
    ASSERT_EQ(sub.passes[2]->kind, ShaderLang::kParserPassUse);
    EXPECT_EQ(static_cast<const ShaderLang::ParserUsePass*>(sub.passes[2])->path, "Other/SHADOWCASTER");
    ASSERT_EQ(sub.passes[3]->kind, ShaderLang::kParserPassGrab);
    const ShaderLang::ParserGrabPass& grab = *static_cast<const ShaderLang::ParserGrabPass*>(sub.passes[3]);
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_Grab");
    // The grab pass has its own A tag alone; the tags of the subshader and category are not added.
    EXPECT_EQ(grab.tags.size(), 1u);

    // Outside the category the defaults hold again.
    const ShaderLang::ParserPass& outside = *static_cast<const ShaderLang::ParserPass*>(shader.subShaders[1]->passes[0]);
    ExpectShaderLangValue(outside.state.zWrite, 1, -1, "zWrite outside the category");
    EXPECT_TRUE(shader.subShaders[1]->tags.empty());
}

// Each row parses one pass and checks one field through a pointer to member, so a new command
// needs no more than a row. Rows with two commands show what the second leaves of the first.
TEST(ShaderLangParser, StateCommandsGiveTheirValues)
{
    const int32_t zId = PropertyIDForName("_ZT");
    const int32_t colorId = PropertyIDForName("_Tint");
    struct Case
    {
        const char* commands;
        ShaderValue ShaderLang::ParserRenderState::*field;
        float value;
        int32_t id;
    };
    // ColorMask adds up its letters: RGB0 gives 14 and a gives 1, and the 0 adds nothing.
    // AlphaTest Off resets the function to 0 but leaves the earlier reference, here [_ZT], in
    // place. For Blend and BlendOp, what follows the comma goes to alpha alone; without a comma,
    // alpha follows colour. Offset takes its two arguments separately, so one can be a number and
    // the other a reference, which is why that command has two rows.
    const Case cases[] = {
        {"ZTest On", &ShaderLang::ParserRenderState::zTest, 4, -1},
        {"ZTest Off", &ShaderLang::ParserRenderState::zTest, 0, -1},
        {"ZTest [_ZT]", &ShaderLang::ParserRenderState::zTest, 0, zId},
        {"ZTest Greater", &ShaderLang::ParserRenderState::zTest, 5, -1},
        {"ColorMask RGB0", &ShaderLang::ParserRenderState::colorMask, 14, -1},
        {"ColorMask Off", &ShaderLang::ParserRenderState::colorMask, 0, -1},
        {"ColorMask a", &ShaderLang::ParserRenderState::colorMask, 1, -1},
        {"AlphaTest Greater 0.5", &ShaderLang::ParserRenderState::alphaTestReference, 0.5f, -1},
        {"AlphaTest On 0.25", &ShaderLang::ParserRenderState::alphaTestFunction, 4, -1},
        {"AlphaTest Greater [_ZT] AlphaTest Off", &ShaderLang::ParserRenderState::alphaTestReference, 0, zId},
        {"AlphaTest Greater 0.5 AlphaTest Off", &ShaderLang::ParserRenderState::alphaTestFunction, 0, -1},
        {"Blend Off", &ShaderLang::ParserRenderState::blendSrcAlpha, 1, -1},
        {"Blend One One, Zero DstColor", &ShaderLang::ParserRenderState::blendDstAlpha, 2, -1},
        {"Blend SrcAlpha OneMinusSrcAlpha", &ShaderLang::ParserRenderState::blendSrcAlpha, 5, -1},
        {"BlendOp Max", &ShaderLang::ParserRenderState::blendOpAlpha, 4, -1},
        {"BlendOp Sub, [_ZT]", &ShaderLang::ParserRenderState::blendOpAlpha, 0, zId},
        {"Cull Off", &ShaderLang::ParserRenderState::cull, 0, -1},
        {"Cull [_ZT]", &ShaderLang::ParserRenderState::cull, 0, zId},
        {"ZWrite On", &ShaderLang::ParserRenderState::zWrite, 1, -1},
        {"AlphaToMask True", &ShaderLang::ParserRenderState::alphaToMask, 1, -1},
        {"Offset -1, [_ZT]", &ShaderLang::ParserRenderState::offsetFactor, -1, -1},
        {"Offset -1, [_ZT]", &ShaderLang::ParserRenderState::offsetUnits, 0, zId},
        {"Stencil { ReadMask 7 }", &ShaderLang::ParserRenderState::stencilReadMask, 7, -1},
        {"Stencil { CompFront Never }", &ShaderLang::ParserRenderState::stencilCompareFront, 1, -1},
        {"Stencil { FailBack DecrWrap }", &ShaderLang::ParserRenderState::stencilFailBack, 7, -1},
        {"Fog { Density 0.5 }", &ShaderLang::ParserRenderState::fogDensity, 0.5f, -1},
    };
    for (const Case& c : cases)
    {
        ShaderLangParseResult result = ShaderLangParseForTest(ShaderLangTestPass(c.commands));
        ASSERT_TRUE(result.shader) << c.commands << ::testing::PrintToString(result.Messages());
        ExpectShaderLangValue(ShaderLangOnlyPass(result).state.*c.field, c.value, c.id, c.commands);
    }

    // Three components are enough for a colour, with the fourth set to 1, and the fractional
    // program ID 12.7 is cut to 12.
    ShaderLangParseResult color = ShaderLangParseForTest(ShaderLangTestPass("Color (1, 2, 3) ColorMaterial AmbientAndDiffuse GpuProgramID 12.7 SeparateSpecular On"));
    ASSERT_TRUE(color.shader);
    const ShaderLang::ParserRenderState& state = ShaderLangOnlyPass(color).state;
    ExpectShaderLangValue(state.color.x, 1, -1, "x");
    ExpectShaderLangValue(state.color.z, 3, -1, "z");
    ExpectShaderLangValue(state.color.w, 1, -1, "the fourth component");
    EXPECT_EQ(state.color.vectorID, -1);
    EXPECT_EQ(state.colorMaterial, 2);
    EXPECT_EQ(state.gpuProgramID, 12);
    EXPECT_TRUE(state.separateSpecular);

    // A reference to a whole colour puts its ID in vectorID, while the single components stay at 0
    // without an ID.
    ShaderLangParseResult reference = ShaderLangParseForTest(ShaderLangTestPass("Color [_Tint]"));
    ASSERT_TRUE(reference.shader);
    EXPECT_EQ(ShaderLangOnlyPass(reference).state.color.vectorID, colorId);
    ExpectShaderLangValue(ShaderLangOnlyPass(reference).state.color.w, 0, -1, "a referenced colour's components");
}

// Reading the rows byte by byte gives scale, first source, operation and second source. "Texture +
// Previous Quad" is 04 01 02 00: scale 4, Texture, add, Previous. With three sources, the third
// byte carries a source along with the operation, as in a3 for "* Primary +", where the 03 is
// Primary.
TEST(ShaderLangParser, CombinersEncodeSourcesOperationAndScale)
{
    struct Case
    {
        const char* combine;
        uint32_t color;
        uint32_t alpha;
        const char* warning;
    };
    // A form after a comma sets alpha on its own: "Texture" becomes 01050004, where 05 is Texture
    // with 04 added for its alpha. Without a comma both words are equal. The removed operators
    // still parse, with a warning, and take the code of a plain one: "+-" and the dot3 forms end
    // up as add, and "*+-" and "*-" as multiply and add.
    const Case cases[] = {
        {"Texture * Primary Double", 0x02010103u, 0x02010103u, nullptr},
        {"Texture * Primary, Texture", 0x01010103u, 0x01050004u, nullptr},
        {"Previous", 0x01000000u, 0x01000000u, nullptr},
        {"Texture + Previous Quad", 0x04010200u, 0x04010200u, nullptr},
        {"One - Texture - Constant", 0x01090402u, 0x01090402u, nullptr},
        {"Texture Lerp(Texture Alpha) Previous", 0x01018500u, 0x01018500u, nullptr},
        {"Texture * Primary + Constant", 0x0101a302u, 0x0101a302u, nullptr},
        {"Texture +- Primary", 0x01010203u, 0x01010203u, "Support for SetTexture combiner +- has been removed"},
        {"Texture Dot3 Primary", 0x01010203u, 0x01010203u, "Support for SetTexture combiner dot3 has been removed"},
        {"Texture Dot3rgba Primary", 0x01010203u, 0x01010203u, "Support for SetTexture combiner dot3rgba has been removed"},
        {"Texture * Primary +- Constant", 0x0101a302u, 0x0101a302u, "Support for SetTexture combiner *+- has been removed"},
        {"Texture * Primary - Constant", 0x0101a302u, 0x0101a302u, "Support for SetTexture combiner *- has been removed"},
    };
    for (const Case& c : cases)
    {
        ShaderLangParseResult result = ShaderLangParseForTest(ShaderLangTestPass(std::string("SetTexture [_T] { Combine ") + c.combine + " }"));
        ASSERT_TRUE(result.shader) << c.combine << ::testing::PrintToString(result.Messages());
        const ShaderLang::ParserTextureStage& stage = ShaderLangOnlyPass(result).textureStages.at(0);
        EXPECT_EQ(stage.colorCombiner, c.color) << c.combine;
        EXPECT_EQ(stage.alphaCombiner, c.alpha) << c.combine;
        // A row without a warning expects an empty list, so an unexpected message fails it too.
        std::vector<std::string> expected;
        if (c.warning != nullptr)
            expected.push_back(c.warning);
        EXPECT_EQ(result.Messages(), expected) << c.combine;
    }

    // The first stage has no braces and takes the default combiners. In the second, the lightmap
    // matrix is recognised by its name and sets a flag, while another matrix just gives a warning.
    ShaderLangParseResult stages = ShaderLangParseForTest(ShaderLangTestPass("SetTexture [_A] SetTexture [_B] { Matrix [quarn_LightmapMatrix] Matrix [_M] }"));
    ASSERT_TRUE(stages.shader);
    const ShaderLang::ParserPass& pass = ShaderLangOnlyPass(stages);
    ASSERT_EQ(pass.textureStages.size(), 2u);
    EXPECT_EQ(pass.textureStages[0].colorCombiner, kDefaultColorCombiner);
    EXPECT_EQ(pass.textureStages[0].alphaCombiner, kDefaultAlphaCombiner);
    EXPECT_FALSE(pass.textureStages[0].usesLightmapMatrix);
    EXPECT_TRUE(pass.textureStages[1].usesLightmapMatrix);
    EXPECT_EQ(stages.Messages(), std::vector<std::string>{"Fixed function texture matrix '_M' used; they don't do anything now"});
}

// Each text breaks one rule of the grammar: a SubShader needs a pass, state has to come before the
// passes, Properties come first and once, tag names are quoted, a texture default is followed by
// braces. Any of these gives a single error and no tree, even if the part before it was complete.
TEST(ShaderLangParser, SyntaxErrorsStopTheParseWithNoTree)
{
    struct Case
    {
        std::string text;
        int32_t line;
    };
    const Case cases[] = {
        {"Shader \"A\" { }\n}", 2},
        {"Shader \"A\" { } Shader", 1},
        {"Shader \"A\" { SubShader { } }", 1},
        {"Shader \"A\" { SubShader { Pass { } ZWrite Off } }", 1},
        {"Shader \"A\" { SubShader { Pass { } } Properties { } }", 1},
        {"Shader \"A\" { Properties { } Properties { } }", 1},
        {"Shader \"A\" { SubShader { Pass { Tags { A = \"B\" } } } }", 1},
        {"Shader \"A\" { Properties { _C (\"c\", 2D) = \"\" _D (\"d\", Color) = (1,1,1,1) } }", 1},
        {"Shader \"A\" {\n\n SubShader { Pass { SetTexture [_T] { Combine Texture * } } } }", 3},
        {"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { Keywords { \"A\" ", 1},
        {"", 1},
        {"Shader", 1},
        {"Shader \"A\" { ~ }", 1},
    };
    for (const Case& c : cases)
    {
        ShaderLangParseResult result = ShaderLangParseForTest(c.text);
        EXPECT_FALSE(result.shader) << c.text;
        ASSERT_EQ(result.errors.Size(), 1u) << c.text;
        const ShaderError& error = *result.errors.GetErrors().begin();
        EXPECT_EQ(error.message, "Parse error: syntax error") << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.warning);
    }

    // The smallest shader: a name and empty braces.
    ShaderLangParseResult empty = ShaderLangParseForTest("Shader \"Empty\" { }");
    ASSERT_TRUE(empty.shader);
    EXPECT_EQ(empty.shader->name, "Empty");
    EXPECT_TRUE(empty.shader->properties.empty());
    EXPECT_TRUE(empty.shader->subShaders.empty());
    EXPECT_TRUE(empty.errors.GetErrors().empty());
}

// Covers what is handled ahead of the grammar: the byte-order mark, comments, line directives and
// the case of keywords.
TEST(ShaderLangParser, TextLevelFormsParseAlike)
{
    const std::string plain = ShaderLangTestPass("ZTest Less");
    const std::string withMark = "\xEF\xBB\xBF" + plain;
    ShaderLangParseResult marked = ShaderLangParseForTest(withMark);
    ASSERT_TRUE(marked.shader);
    ExpectShaderLangValue(ShaderLangOnlyPass(marked).state.zTest, 2, -1, "after a byte-order mark");

    // EF BB followed by another byte is no mark.
    ShaderLangParseResult notMark = ShaderLangParseForTest("\xEF\xBB" + plain);
    EXPECT_FALSE(notMark.shader);

    // The token stream ends inside the comment; the shader was complete, and the error marks it failed.
    ShaderLangParseResult comment = ShaderLangParseForTest(plain + "\n/* open");
    EXPECT_TRUE(comment.errors.HasErrors());
    EXPECT_EQ(comment.Messages(), std::vector<std::string>{"Parse error: Block comment not closed (EOF in comment)"});

    // The directive numbers the line after it, so the extra brace there is reported at 42 and not
    // at 2. The directive ignores case as well.
    ShaderLangParseResult line = ShaderLangParseForTest("#LINE 42\nShader \"A\" { } }");
    ASSERT_EQ(line.errors.Size(), 1u);
    EXPECT_EQ(line.errors.GetErrors().begin()->line, 42);

    ShaderLangParseResult caseless = ShaderLangParseForTest("shader \"A\" { SUBSHADER { pass { ztest LEQUAL } } }");
    EXPECT_TRUE(caseless.shader);
}

// Puts the parameter forms of a sub-program into one vertex program, then checks where each one
// lands.
TEST(ShaderLangParser, ProgramsFillTheirStageSlots)
{
    // The trailing space matches the way the sub-programs below spell the platform.
    ScopedShaderLangTargets targets({"gles3 "});
    // Position matters in this text. A parameter after a ConstBuffer belongs to that buffer and no
    // longer to the sub-program, so _InBuffer and _M go to CB0 and _InSecond to CB1. The second
    // "vp" and the second Keywords list are there to show which of two wins.
    const std::string passText = R"(
        Program "vp" { SubProgram "gles3 " { "first" } }
        Program "vp" { SubProgram "gles3 " { "!!vp"
            Bind "vertex" Vertex
            Bind "texcoord" TexCoord0
            Matrix 0 [quarn_MVP]
            Vector 4 [_Color]
            Vector 5 [_Two] 2
            ScalarInt 6 [_I]
            VectorHalf 7 [_H] 3
            SetTexture [_A] 2D
            SetTexture [_B] Cube
            SetTexture 5 [_C] 3D 2
            ConstBuffer "CB0" 64
            Vector 0 [_InBuffer]
            MatrixHalf 16 [_M] 3
            ConstBuffer "CB1" 32
            Float 0 [_InSecond]
            BindCB "CB0" 1
            SetBuffer 3 [_Buf]
            Keywords { "KW_ONE" }
            Keywords { "KW_TWO" "KW_THREE" }
        } }
        Program "fp" { SubProgram "metal " { "m" } SubProgram "gles3 " { "g3" } SubProgram { "any" } }
        Program "xp" { }
    )";
    ShaderLangParseResult result = ShaderLangParseForTest(ShaderLangTestPass(passText));
    ASSERT_TRUE(result.shader) << ::testing::PrintToString(result.Messages());
    // The repeated program is an error, yet the parse still hands back a tree, so a caller has to
    // look at HasErrors and not just at the pointer.
    EXPECT_EQ(result.Messages(), (std::vector<std::string>{"Shader program of type 'vp' already exists", "Shader program had errors"}));
    EXPECT_TRUE(result.errors.HasErrors());

    const ShaderLang::ParserPass& pass = ShaderLangOnlyPass(result);
    // The unknown type "xp" does not end up in slot 0.
    EXPECT_EQ(pass.programs[0], nullptr);
    ASSERT_NE(pass.programs[kParserProgramVertex], nullptr);
    ASSERT_EQ(pass.programs[kParserProgramVertex]->subPrograms.size(), 1u);
    const ShaderLang::ParserSubProgram& vp = *pass.programs[kParserProgramVertex]->subPrograms[0];
    // Of the two vertex programs, the later one stays.
    EXPECT_EQ(vp.text, "!!vp");
    // The array is indexed by target and holds the source: target 0 takes source 0 (vertex) and
    // target 4, TexCoord0, takes source 3 (texcoord). The bound mask is therefore 1 + 16 = 17.
    EXPECT_EQ(vp.channelBindings.source[0], 0);
    EXPECT_EQ(vp.channelBindings.source[4], 3);
    EXPECT_EQ(vp.channelBindings.boundTargets, (1u << 0) | (1u << 4));
    ASSERT_EQ(vp.matrixParams.size(), 1u);
    EXPECT_EQ(vp.matrixParams[0].rows, 4);
    // The four are _Color, _Two, _I and _H; the two vectors inside constant buffers are not
    // counted here. A vector without a size has dimension 4, and a scalar has 1.
    ASSERT_EQ(vp.vectorParams.size(), 4u);
    EXPECT_EQ(vp.vectorParams[0].dimension, 4);
    EXPECT_EQ(vp.vectorParams[1].dimension, 2);
    EXPECT_EQ(vp.vectorParams[2].type, 1);
    EXPECT_EQ(vp.vectorParams[2].dimension, 1);
    EXPECT_EQ(vp.vectorParams[3].type, 3);
    ASSERT_EQ(vp.textureParams.size(), 3u);
    // Textures without an index are numbered in the order they appear, 0 and then 1, with the
    // sampler equal to the index. The third gives both itself, index 5 and sampler 2.
    EXPECT_EQ(vp.textureParams[0].index, 0);
    EXPECT_EQ(vp.textureParams[1].index, 1);
    EXPECT_EQ(vp.textureParams[1].sampler, 1);
    EXPECT_EQ(vp.textureParams[1].dimension, 4);
    EXPECT_EQ(vp.textureParams[2].index, 5);
    EXPECT_EQ(vp.textureParams[2].sampler, 2);
    ASSERT_EQ(vp.constantBuffers.size(), 2u);
    EXPECT_EQ(vp.constantBuffers[0].size, 64);
    ASSERT_EQ(vp.constantBuffers[0].vectorParams.size(), 1u);
    EXPECT_EQ(vp.constantBuffers[0].vectorParams[0].name, "_InBuffer");
    ASSERT_EQ(vp.constantBuffers[0].matrixParams.size(), 1u);
    EXPECT_EQ(vp.constantBuffers[0].matrixParams[0].rows, 3);
    ASSERT_EQ(vp.constantBuffers[1].vectorParams.size(), 1u);
    EXPECT_EQ(vp.constantBuffers[1].vectorParams[0].dimension, 1);
    ASSERT_EQ(vp.bufferBindings.size(), 1u);
    EXPECT_EQ(vp.bufferBindings[0].index, 1);
    ASSERT_EQ(vp.bufferParams.size(), 1u);
    EXPECT_EQ(vp.bufferParams[0].name, "_Buf");
    // The second Keywords list replaces the first, so KW_ONE is missing from the expected mask.
    ShaderKeywordMask keywords;
    keywords.Set(GetKeywordIndex("KW_TWO"));
    keywords.Set(GetKeywordIndex("KW_THREE"));
    EXPECT_EQ(vp.keywords, keywords);

    // The device's platform list decides which sub-programs are kept.
    ASSERT_NE(pass.programs[kParserProgramFragment], nullptr);
    std::vector<std::string> kept;
    for (const ShaderLang::ParserSubProgram* sub : pass.programs[kParserProgramFragment]->subPrograms)
        kept.push_back(sub->text);
    // "metal " is not on the device's list and is dropped. The sub-program without a platform
    // stays, and the text order is kept.
    EXPECT_EQ(kept, (std::vector<std::string>{"g3", "any"}));
}

TEST(ShaderLangParser, SubProgramsFollowTheRendererPlatform)
{
    ScopedShaderLangTargets targets({"gles", "gles3"});

    struct Case
    {
        int32_t rendererKind;
        const char* platform;
        bool skipped;
    };
    // Kind 11 goes by the device's list set above, so gles3 stays and metal is skipped. Kind 0
    // keeps opengl and skips gles even though the device lists it. The other kinds keep their
    // sub-program in these rows, whether the name is known or not.
    const Case cases[] = {
        {11, "gles3", false}, {11, "metal", true},    {8, "gles", false},    {17, "d3d11 gles", false}, {16, "anything", false},
        {0, "opengl", false}, {0, "gles", true},      {2, "d3d11_9x", false}, {4, "whatever", false},  {13, "ps4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldSkipSubProgram(c.rendererKind, c.platform), c.skipped) << c.rendererKind << " " << c.platform;
    // A sub-program that names no platform is kept.
    EXPECT_FALSE(ShouldSkipSubProgram(11, nullptr));

    // A skipped sub-program is read through, parameters and all, and builds nothing.
    ShaderLangParseResult result = ShaderLangParseForTest(ShaderLangTestPass(R"(Program "fp" {
        SubProgram "metal" { "m" Vector 0 [_X] SetTexture 0 [_T] 2D 0 Keywords { "K" } }
        SubProgram "gles3" { "g" } })"));
    ASSERT_TRUE(result.shader);
    const ShaderLang::ParserProgram* program = ShaderLangOnlyPass(result).programs[kParserProgramFragment];
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->subPrograms.size(), 1u);
    EXPECT_EQ(program->subPrograms[0]->text, "g");

    // An empty device list leaves kind 11 with nothing to match, so even gles is skipped. The
    // scoped object restores the count at the end.
    GetGraphicsCaps().gles.shaderTargetCount = 0;
    EXPECT_TRUE(ShouldSkipSubProgram(11, "gles"));
}

// Each Bind gives a source and then a target, and some pairs are not allowed. A refused pair is
// reported and leaves the bindings made before it as they were.
TEST(ShaderLangParser, ChannelBindingsValidateTheirPairs)
{
    ShaderLangParseResult result = ShaderLangParseForTest(ShaderLangTestPass(
        "BindChannels { Bind \"vertex\", Vertex Bind \"Normal\", Normal Bind \"COLOR\", Color Bind \"normal\", color "
        "Bind \"tangent\", ATTR5 Bind \"texcoord1\", TexCoord7 Bind \"vertex\", TexCoord }"));
    ASSERT_TRUE(result.shader);
    EXPECT_EQ(result.Messages(), (std::vector<std::string>{"Invalid channel binding (0 to 3)", "Invalid channel binding (1 to 1)"}));
    const ShaderLang::ParserChannelBindings& bindings = ShaderLangOnlyPass(result).state.channelBindings;
    EXPECT_EQ(bindings.source[0], 0);
    // Read as target from source: target 2, Normal, takes source 1, and target 1, Color, takes
    // source 2. The later refused bind to color does not overwrite that.
    EXPECT_EQ(bindings.source[2], 1);
    EXPECT_EQ(bindings.source[1], 2);
    // ATTR5 is target 17 and TexCoord7 is target 11, fed by tangent (7) and texcoord1 (4).
    EXPECT_EQ(bindings.source[17], 7);
    EXPECT_EQ(bindings.source[11], 4);
    // -1 marks a target without a source; the refused vertex-to-TexCoord pair would have filled
    // this one.
    EXPECT_EQ(bindings.source[3], -1);
    EXPECT_EQ(bindings.boundTargets, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 11) | (1u << 17));
    EXPECT_EQ(result.errors.GetErrors().begin()->line, 0);
}

// Five entries go in and four come out. An entry with the same message, line and severity is
// merged, while "b" stays twice because one is a warning. The lower line comes first, whatever the
// order of adding.
TEST(ShaderLangParser, ShaderErrorsOrderAndMergeTheirEntries)
{
    ShaderErrors errors;
    errors.AddError("b", 3, true);
    errors.AddError("b", 3, false);
    errors.AddError("a", 3, false);
    errors.AddError("a", 3, false);
    errors.AddError("z", 1, false, true);
    std::vector<std::string> order;
    for (const ShaderError& error : errors.GetErrors())
        order.push_back(error.message + (error.warning ? "w" : "e"));
    EXPECT_EQ(order, (std::vector<std::string>{"ze", "ae", "be", "bw"}));
    EXPECT_TRUE(errors.HasErrors());
    // Leaves just the entries added with the fourth argument set, here "z".
    errors.RemoveUnkeptErrors();
    ASSERT_EQ(errors.Size(), 1u);
    EXPECT_EQ(errors.GetErrors().begin()->message, "z");
    ShaderErrors warnings;
    warnings.AddError("w", 0, true);
    EXPECT_FALSE(warnings.HasErrors());
}

TEST(ShaderLangParser, TagStringsShareOneCaselessRegistry)
{
    // The process's tags come back in id order afterwards: the engine keeps some of their ids for good
    // (the batching tag's and its values').
    std::vector<std::string> processTags;
    // Ids run from 0 without gaps, so the first unknown one ends the list.
    for (int32_t id = 0; ShaderTagIDToName(id) != "<unknown tag>"; ++id)
        processTags.push_back(ShaderTagIDToName(id));
    // Restores in a destructor so that it also happens if the test is left early. Adding the names
    // in their saved order to an emptied registry gives each its old id. The struct holds a
    // reference, so processTags has to be declared before it.
    struct RestoreTags
    {
        const std::vector<std::string>& names;
        ~RestoreTags()
        {
            CleanupShaderTags();
            for (const std::string& name : names)
                ShaderTagNameToID(name.c_str());
        }
    } restore{processTags};
    CleanupShaderTags();
    InitializeShaderTags();
    EXPECT_EQ(ShaderTagNameToID("lightmode"), 0);
    EXPECT_EQ(ShaderTagNameToID("LightMode"), 0);
    EXPECT_EQ(ShaderTagNameToID("LIGHTMODE"), 0);
    EXPECT_EQ(ShaderTagNameToID("ShadowSupport"), 11);
    // The built-in tags take ids 0 to 11, so the first new name gets 12. Other spellings find the
    // same id, and the name comes back as it was first written.
    EXPECT_EQ(ShaderTagNameToID("NeverSeenBefore"), 12);
    EXPECT_EQ(ShaderTagNameToID("NEVERSEENBEFORE"), 12);
    EXPECT_EQ(ShaderTagIDToName(12), "NeverSeenBefore");
    EXPECT_EQ(ShaderTagIDToName(0), "LIGHTMODE");
    EXPECT_EQ(ShaderTagIDToName(5000), "<unknown tag>");
}

// Two different names past the limit both answer id 127, so the sub-program's mask ends up with a
// single bit, 127 - 64 = 63 of the second word. The parse itself still succeeds.
TEST(ShaderLangParser, KeywordsPastTheRegistryLimitSetTheHighestBit)
{
    // Starts from the built-ins so that the fill below brings the registry exactly to its limit;
    // the same two calls at the end clear the fill names again.
    DestroyKeywords();
    CreateBuiltinKeywords();
    for (int i = GetShaderKeywordCount(); i < kMaxShaderKeywords; ++i)
        GetKeywordIndex("KW_FILL_" + std::to_string(i));
    ShaderLangParseResult result = ShaderLangParseForTest(ShaderLangTestPass("Program \"vp\" { SubProgram { Keywords { \"KW_OVER_A\" \"KW_OVER_B\" } } }"));
    ASSERT_TRUE(result.shader);
    const ShaderKeywordMask& mask = ShaderLangOnlyPass(result).programs[kParserProgramVertex]->subPrograms[0]->keywords;
    EXPECT_EQ(mask.words[0], 0u);
    EXPECT_EQ(mask.words[1], 1ull << 63) << "only the highest id";
    EXPECT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);
    DestroyKeywords();
    CreateBuiltinKeywords();
}

TEST(ShaderLangParser, DeepNestingExhaustsTheParseStackCleanly)
{
    std::string text = "Shader \"Deep\" { ";
    // The braces are left open on purpose. The stack runs out before the end of the text is
    // reached, so the one message is about memory and not about syntax.
    for (int i = 0; i < 3000; ++i)
        text += "Category { ";
    ShaderLangParseResult deep = ShaderLangParseForTest(text);
    EXPECT_FALSE(deep.shader);
    EXPECT_EQ(deep.Messages(), std::vector<std::string>{"Parse error: memory exhausted"});

    // Nesting that fits grows the stack past its first 200 entries.
    std::string fits = "Shader \"Deep\" { ";
    for (int i = 0; i < 400; ++i)
        fits += "Category { ";
    fits += "SubShader { Pass { } } ";
    for (int i = 0; i < 400; ++i)
        fits += "} ";
    fits += "}";
    ShaderLangParseResult fine = ShaderLangParseForTest(fits);
    ASSERT_TRUE(fine.shader) << ::testing::PrintToString(fine.Messages());
    // The subshader is listed directly under the shader, however many categories surround it.
    EXPECT_EQ(fine.shader->subShaders.size(), 1u);
}

// Whatever the text, a parse has to give a tree or at least one error; a null tree without an
// error would leave the caller with no reason for the failure.
TEST(ShaderLangParser, EveryTruncationOfAShaderParsesOrReports)
{
    const std::string full = kShaderLangFullShader;
    for (size_t length = 0; length < full.size(); ++length)
    {
        ShaderErrors errors;
        // The length is passed on its own, so the parser has to stop there although more text
        // follows in memory. A tree can still come out: the last cut drops just the final line
        // break.
        std::unique_ptr<ShaderLang::ParserShader> shader(ParseShaderText(full.data(), length, 11, errors));
        EXPECT_TRUE(shader != nullptr || errors.HasErrors()) << length;
    }
    // So does every single-byte corruption of the first pass.
    std::string broken = full;
    const size_t start = full.find("Pass {");
    for (size_t i = start; i < start + 400; ++i)
    {
        const char saved = broken[i];
        broken[i] = '}';
        ShaderErrors errors;
        std::unique_ptr<ShaderLang::ParserShader> shader(ParseShaderText(broken.data(), broken.size(), 11, errors));
        EXPECT_TRUE(shader != nullptr || errors.HasErrors()) << i;
        // Puts the byte back so that each round has one wrong character and not a growing run of
        // them.
        broken[i] = saved;
    }
}

TEST(ShaderLangParser, ScannerBreakdownFailsTheParseInsteadOfTheProcess)
{
    SetShaderLangScannerAllocationFailure(true);
    ShaderLangParseResult failed = ShaderLangParseForTest("Shader \"A\" { }");
    // The switch outlives the parse, so it is turned off before the first assertion, which could
    // leave the test early and fail the parses of later tests.
    SetShaderLangScannerAllocationFailure(false);
    EXPECT_FALSE(failed.shader);
    ASSERT_FALSE(failed.errors.GetErrors().empty());
    // rfind with position 0 matches at the start alone, so this checks the prefix and leaves the
    // name of the failing function open.
    EXPECT_EQ(failed.errors.GetErrors().begin()->message.rfind("Parse error: out of dynamic memory in ", 0), 0u)
        << failed.errors.GetErrors().begin()->message;

    // The next parse starts clean.
    ShaderLangParseResult next = ShaderLangParseForTest("Shader \"A\" { }");
    EXPECT_TRUE(next.shader);
    EXPECT_TRUE(next.errors.GetErrors().empty());
}
