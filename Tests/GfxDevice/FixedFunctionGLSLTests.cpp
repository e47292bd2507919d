/*
 * Checks how fixed-function state is turned into a key, how keys are ordered for the shader caches
 * and which GLSL text a key produces. The text tests build keys by hand with MakeKey and the
 * combiner helpers, then compare the whole output or search it for lines. Tests that expect
 * reports use a fixture that collects listener messages and plain prints in one shared list,
 * g_FFLog. The last part sends a set of keys through the same generators into an OpenGL ES driver,
 * using one EGL context held in static members for the whole suite. If that context cannot be
 * made, the reason is stored and handed on before each test body.
 */
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdarg>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/GraphicsDriverPin.h"

namespace
{
// Two separate sets that both start at 0: where a combiner argument comes from, and how it is
// read. In the operands bit 0 selects alpha and bit 1 selects one minus the value, so 3 is one
// minus alpha.
enum
{
    kSrcPrevious = 0,
    kSrcTexture = 1,
    kSrcConstant = 2,
    kSrcVertexColor = 3,
    kOpdColor = 0,
    kOpdAlpha = 1,
    kOpdOneMinusColor = 2,
    kOpdOneMinusAlpha = 3,
};

// Packs the two-argument form: source 1 in bits 0-1, operand 1 from bit 2, the operation from bit
// 8, source 0 in bits 16-17, operand 0 from bit 18 and the scale from bit 24. Nothing is masked,
// so a large value spills into the bits above it; the test with operand 7 relies on that and fills
// bits 18 to 20.
uint32_t Combiner(int operation, int source0, int operand0, int source1, int operand1, int scale = 1)
{
    return static_cast<uint32_t>(source1 | operand1 << 2 | operation << 8 | source0 << 16 | operand0 << 18) |
           static_cast<uint32_t>(scale) << 24;
}

// The three-argument form: argument 2 is an alpha (operand 1 or 3); multiplyAdd picks 8 over lerp.
uint32_t Combiner3(bool multiplyAdd, int source0, int operand0, int source1, int operand1, int source2, int operand2,
                   int scale = 1)
{
    uint32_t word = static_cast<uint32_t>(source1 | operand1 << 2 | source0 << 16 | operand0 << 18) | static_cast<uint32_t>(scale) << 24;
    // Bit 15 marks this form, which is needed because source 2 now occupies bits where the other
    // form keeps its operation. Of operand 2 only the inversion is stored, in bit 11: operand 1
    // gives 0 and operand 3 gives 1. A lerp of texture and previous by the constant's alpha, at
    // scale 1, is 0x01018200.
    word |= 0x8000u | static_cast<uint32_t>(source2) << 8 | ((static_cast<uint32_t>(operand2) >> 1) & 3u) << 11;
    if (multiplyAdd)
        word |= 1u << 13;
    return word;
}

// Texture colour times previous colour at scale 1, which packs to 0x01010100.
const uint32_t kModulate = Combiner(1, kSrcTexture, kOpdColor, kSrcPrevious, kOpdColor);

// Builds a key without lights, fog or alpha test whose first stages all modulate. Unused combiners
// and the light types are filled with ones, as BuildFixedFunctionKey does for GLES, so hand-made
// and built keys look alike. The count must be from 0 to 4, the number of combiner slots.
FixedFunctionKey MakeKey(int stages = 0)
{
    FixedFunctionKey key{};
    for (int i = 0; i < 4; ++i)
        key.colorCombiner[i] = key.alphaCombiner[i] = i < stages ? kModulate : 0xFFFFFFFFu;
    key.lightTypes = 0xFFFFFFFFu;
    key.stageCount = static_cast<uint8_t>(stages);
    return key;
}

bool TextHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A logType of -1 marks text that came through the print hook; otherwise it is the type the
// listener was given.
struct FFLogEntry
{
    std::string text;
    int logType;
};
std::vector<FFLogEntry> g_FFLog;
void FFListen(const std::string& message, const std::string&, int logType) { g_FFLog.push_back({message, logType}); }
// Only prints at the plain level are kept, so prints at other levels do not disturb the entry
// counts that the tests check. The text is formatted at once, because the argument list is valid
// only during the call.
int FFPrint(int level, const char* format, va_list args)
{
    if (level == kConsoleLevelPlain)
        g_FFLog.push_back({FormatToStringV(format, args), -1});
    return 0;
}

// Collects log output for one test at a time. The list is emptied before the hooks go in, so each
// test counts from zero.
class FixedFunctionLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_FFLog.clear();
        SetLogListener(&FFListen);
        SetPrintHook(&FFPrint);
    }
    void TearDown() override
    {
        SetPrintHook(nullptr);
        SetLogListener(nullptr);
        // The capabilities are global. A test that allows uniform blocks would otherwise change
        // the text that later tests compare.
        GetGraphicsCaps().gles = GraphicsCapsGLES();
    }
};

// Channels with a mesh colour. Keys built from them leave kFFKeyColorFromUniform clear, while a
// default ChannelAssigns sets it when lighting is off.
ChannelAssigns ColorFromMesh()
{
    ChannelAssigns channels;
    channels.Bind(0, 0); // vertex
    channels.Bind(2, 1); // colour channel into the colour input
    return channels;
}

TEST_F(FixedFunctionLog, KeyBuildingRules)
{
    FixedFunctionKeyInputs lit;
    lit.lightingOn = true;
    lit.separateSpecular = true;
    lit.colorMaterialMode = 2;
    lit.lightCount = 3;
    lit.lightTypes[0] = 0;
    lit.lightTypes[1] = 1;
    lit.lightTypes[2] = 2;
    lit.stageCount = 2;
    lit.colorCombiners[0] = 11;
    lit.alphaCombiners[0] = 12;
    lit.colorCombiners[1] = 21;
    lit.alphaCombiners[1] = 22;
    lit.stageDimensions[1] = 4;
    lit.fogMode = -1;
    lit.alphaTest = 5;

    const FixedFunctionKey gles = BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, false);
    EXPECT_EQ(gles.flags, kFFKeyLighting | kFFKeySeparateSpecular | kFFKeyColorMaterialAmbientDiffuse);
    EXPECT_EQ(gles.lightCount, 3);
    // Each light takes four bits, light 0 lowest: types 0, 1 and 2 give 0x210, and the five unused
    // lights stay at F.
    EXPECT_EQ(gles.lightTypes, 0xFFFFF210u) << "unused lights keep the all-ones filler";
    EXPECT_EQ(gles.stageCount, 2);
    EXPECT_EQ(gles.colorCombiner[1], 21u);
    EXPECT_EQ(gles.alphaCombiner[0], 12u);
    EXPECT_EQ(gles.colorCombiner[2], 0xFFFFFFFFu);
    // Stage 1 was given dimension 4, which marks a cube map, so bit 1 is set and the mask is 2.
    EXPECT_EQ(gles.cubeStageMask, 2);
    EXPECT_EQ(gles.fogMode, 0) << "unset fog is none";
    EXPECT_EQ(gles.alphaTest, 5);

    const FixedFunctionKey metal = BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyMetal, false);
    // The Metal key fills unused lights and combiners with zeros, where the GLES key uses ones.
    EXPECT_EQ(metal.lightTypes, 0x210u);
    EXPECT_EQ(metal.colorCombiner[3], 0u);

    // QCOM alpha testing takes the test away from the GLES shader only.
    EXPECT_EQ(BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, true).alphaTest, 0);
    EXPECT_EQ(BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyMetal, true).alphaTest, 5);
    // 8 is the function that always passes. All three values must become 0, so that states that
    // need no discard end up with the same key.
    for (int noTest : {0, 8, 255})
    {
        lit.alphaTest = noTest;
        EXPECT_EQ(BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, false).alphaTest, 0) << noTest;
    }

    // Every light directional, also with none.
    lit.lightTypes[0] = lit.lightTypes[2] = 1;
    lit.colorMaterialMode = 1;
    lit.separateSpecular = false;
    // Light 1 already had type 1, so all three lights are directional now. Comparing the whole
    // flag word also shows that the separate-specular bit is gone.
    EXPECT_EQ(BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, false).flags,
              kFFKeyLighting | kFFKeyAllLightsDirectional | kFFKeyColorMaterialEmission);
    lit.lightCount = 0;
    EXPECT_TRUE(BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, false).flags & kFFKeyAllLightsDirectional);

    // More lights than the key holds are capped at eight; more stages at four.
    lit.lightCount = 12;
    lit.stageCount = 9;
    const FixedFunctionKey capped = BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, false);
    EXPECT_EQ(capped.lightCount, 8);
    EXPECT_EQ(capped.stageCount, 4);

    // Lighting off: no light fields, and the colour input decides bit 3.
    FixedFunctionKeyInputs unlit = lit;
    // The copy still asks for 12 lights and colour material mode 1. That the flags, the count and
    // the types below show none of it proves that switching lighting off drops those inputs.
    unlit.lightingOn = false;
    const FixedFunctionKey off = BuildFixedFunctionKey(unlit, ChannelAssigns(), kFixedFunctionKeyGLES, false);
    EXPECT_EQ(off.flags, kFFKeyColorFromUniform);
    EXPECT_EQ(off.lightCount, 0);
    EXPECT_EQ(off.lightTypes, 0xFFFFFFFFu);
    // Nothing may have been logged up to here, so the one entry expected next belongs to the
    // unsupported mode.
    EXPECT_TRUE(g_FFLog.empty());

    // Unsupported colour-material modes are reported and treated as none.
    lit.colorMaterialMode = 3;
    EXPECT_EQ(BuildFixedFunctionKey(lit, ColorFromMesh(), kFixedFunctionKeyGLES, false).flags & 0x30, 0);
    ASSERT_EQ(g_FFLog.size(), 1u);
    EXPECT_EQ(g_FFLog[0].text, "Unsupported color material mode");
    EXPECT_EQ(g_FFLog[0].logType, kLogTypeError);

    // The Metal builder notes a normal-fed input.
    ChannelAssigns withNormal = ColorFromMesh();
    withNormal.Bind(1, 11);
    // Both the normal binding and the Metal variant are needed: the same channels leave the flag
    // clear for GLES, and Metal leaves it clear without the binding.
    EXPECT_TRUE(BuildFixedFunctionKey(unlit, withNormal, kFixedFunctionKeyMetal, false).flags & kFFKeyNormalFeedsInput);
    EXPECT_FALSE(BuildFixedFunctionKey(unlit, withNormal, kFixedFunctionKeyGLES, false).flags & kFFKeyNormalFeedsInput);
    EXPECT_FALSE(BuildFixedFunctionKey(unlit, ColorFromMesh(), kFixedFunctionKeyMetal, false).flags & kFFKeyNormalFeedsInput);
}

// The three orders decide which keys share a cached shader. An order that ignored a field its
// shader depends on would hand out the wrong shader, and one that compared too much would build
// the same shader twice.
TEST(FixedFunctionKeyOrders, EachCacheComparesWhatItsShaderReads)
{
    const FixedFunctionKey base = MakeKey(1);
    const FixedFunctionKeyLess full;
    const FixedFunctionKeyVertexLess vertex;
    const FixedFunctionKeyFragmentLess fragment;
    // Neither key sorts before the other, which is how std::set recognises a duplicate.
    auto equivalent = [](auto less, const FixedFunctionKey& a, const FixedFunctionKey& b) { return !less(a, b) && !less(b, a); };

    FixedFunctionKey alpha = base;
    alpha.alphaTest = 3;
    EXPECT_TRUE(full(base, alpha));
    EXPECT_TRUE(equivalent(vertex, base, alpha)) << "the vertex shader ignores the alpha test";
    EXPECT_TRUE(fragment(base, alpha));

    FixedFunctionKey lit = base;
    lit.flags = kFFKeyLighting;
    lit.lightCount = 2;
    lit.lightTypes = 0xFFFFFF11u;
    // Exactly one direction may hold. This proves that the keys differ without fixing which of
    // them sorts first.
    EXPECT_TRUE(full(base, lit) != full(lit, base));
    EXPECT_FALSE(equivalent(vertex, base, lit));
    EXPECT_TRUE(equivalent(fragment, base, lit)) << "the fragment shader ignores lighting";

    // Combiners past the stage count are filler and never compared.
    FixedFunctionKey filler = base;
    // The key has one stage, so slot 3 lies past the count.
    filler.colorCombiner[3] = 5;
    EXPECT_TRUE(equivalent(full, base, filler));
    EXPECT_TRUE(equivalent(fragment, base, filler));

    FixedFunctionKey combiner = base;
    // One above the base word, so the base key sorts first. The vertex order is expected to
    // compare combiners too.
    combiner.alphaCombiner[0] = kModulate + 1;
    EXPECT_TRUE(full(base, combiner));
    EXPECT_TRUE(vertex(base, combiner));
    EXPECT_TRUE(fragment(base, combiner));

    // lightTypes comes first in the full order: it decides over a smaller stage count.
    FixedFunctionKey a = MakeKey(2), b = MakeKey(1);
    // Key a has the smaller light types, 1 against all ones, but the larger stage count, 2 against
    // 1. The full order therefore puts a first and the fragment order puts b first.
    a.lightTypes = 1;
    EXPECT_TRUE(full(a, b));
    EXPECT_TRUE(fragment(b, a)) << "the fragment order starts at the cube mask and stage count";

    // To the fragment order base, lit and filler are one key, while alpha and combiner are each
    // different, so three of the five remain.
    std::set<FixedFunctionKey, FixedFunctionKeyFragmentLess> cache{base, alpha, lit, filler, combiner};
    EXPECT_EQ(cache.size(), 3u);
}

TEST(FixedFunctionGLSL, GoldenTextForVersion100)
{
    // One modulating 2D stage with the colour taken from the mesh. The text is compared as a
    // whole, so the order of the declarations and every space count; a change to the generator's
    // layout has to be repeated here.
    const FixedFunctionKey key = MakeKey(1);
    EXPECT_EQ(GenerateFixedFunctionVertexGLSL(key, 100),
              "    uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "attribute mediump vec4 _glesMultiTexCoord0;\n"
              "uniform highp vec4 _glesTextureST0;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "\nvoid main()\n"
              "{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    gl_PointSize = 1.0;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_texCoord0 = _glesMultiTexCoord0.xy * _glesTextureST0.xy + _glesTextureST0.zw;\n"
              "    v_color = vertexColor;\n"
              "}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentGLSL(key, 100),
              "varying lowp vec4 v_color;\n"
              "varying mediump vec2 v_texCoord0;\n"
              "uniform sampler2D u_sampler0;\n"
              "uniform lowp vec4 _glesTextureEnvColor0;\n"
              "\nvoid main()\n"
              "{\n"
              "    lowp vec4 color = v_color;\n"
              "    {\n        /* Combiner 0 */\n"
              "        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"
              "        lowp vec4 prev = v_color;\n"
              "        color = (texture).rgba * (prev).rgba;\n"
              "    }\n"
              "    gl_FragColor = color;\n"
              "}\n");
}

TEST(FixedFunctionGLSL, GoldenTextForVersion300)
{
    FixedFunctionKey key = MakeKey(1);
    // A cube stage takes a three-component highp coordinate and passes it on without scale and
    // offset, though _glesTextureST0 is still declared. The uniform colour flag replaces the
    // _glesColor attribute with _glesFFColor.
    key.cubeStageMask = 1;
    key.flags = kFFKeyColorFromUniform;
    EXPECT_EQ(GenerateFixedFunctionVertexGLSL(key, 300),
              "#version 300 es\n"
              "    uniform highp mat4 glstate_matrix_mvp;\n"
              "in highp vec4 _glesVertex;\n"
              "in mediump vec3 _glesNormal;\n"
              "uniform lowp vec4 _glesFFColor;\n"
              "out lowp vec4 v_color;\n"
              "in mediump vec4 _glesMultiTexCoord0;\n"
              "uniform highp vec4 _glesTextureST0;\n"
              "out highp vec3 v_texCoord0;\n"
              "\nvoid main()\n"
              "{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    gl_PointSize = 1.0;\n"
              "    vec4 vertexColor = _glesFFColor;\n"
              "    v_texCoord0 = _glesMultiTexCoord0.xyz;\n"
              "    v_color = vertexColor;\n"
              "}\n");
    // The local variable named texture is initialised by the built-in function of the same name.
    // This is valid because in GLSL ES a variable's scope begins after its initialiser, so the
    // call still finds the function.
    EXPECT_EQ(GenerateFixedFunctionFragmentGLSL(key, 300),
              "#version 300 es\n"
              "in lowp vec4 v_color;\n"
              "in highp vec3 v_texCoord0;\n"
              "uniform samplerCube u_sampler0;\n"
              "uniform lowp vec4 _glesTextureEnvColor0;\n"
              "out lowp vec4 _glesFragColor;\n"
              "\nvoid main()\n"
              "{\n"
              "    lowp vec4 color = v_color;\n"
              "    {\n        /* Combiner 0 */\n"
              "        lowp vec4 texture = texture(u_sampler0, v_texCoord0);\n"
              "        lowp vec4 prev = v_color;\n"
              "        color = (texture).rgba * (prev).rgba;\n"
              "    }\n"
              "    _glesFragColor = color;\n"
              "}\n");
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix. The version line has to come first in a GLSL shader.
    EXPECT_EQ(GenerateFixedFunctionFragmentGLSL(key, 310).rfind("#version 310 es\n", 0), 0u);
}

TEST(FixedFunctionGLSL, LightingBlocksFollowTheKey)
{
    // Lighting with no lights: materials and the base colour, nothing per light.
    FixedFunctionKey none = MakeKey(0);
    none.flags = kFFKeyLighting | kFFKeyAllLightsDirectional;
    const std::string unlit = GenerateFixedFunctionVertexGLSL(none, 100);
    EXPECT_TRUE(TextHas(unlit, "struct LightModelParameters {\n"));
    EXPECT_TRUE(TextHas(unlit, "uniform MaterialParameters _glesFrontMaterial;\n"));
    EXPECT_TRUE(TextHas(unlit, "    vec3 color        = _glesFrontMaterial.emission.rgb + _glesFrontMaterial.ambient.rgb * "
                                "_glesLightModel.ambient.rgb;\n"));
    EXPECT_TRUE(TextHas(unlit, "    float alpha = _glesFrontMaterial.diffuse.a;\n    v_color = vec4(color, alpha);\n"));
    EXPECT_FALSE(TextHas(unlit, "LightSourceParameters"));
    EXPECT_FALSE(TextHas(unlit, "eyeNormal"));
    EXPECT_FALSE(TextHas(unlit, "eyePosition"));

    // All directional: no eye position and no model-view matrix.
    FixedFunctionKey directional = none;
    // The all-directional flag is carried over from the copied key. Both light types are 1, so the
    // flag and the types agree, as they would in a built key.
    directional.lightCount = 2;
    directional.lightTypes = 0xFFFFFF11u;
    directional.flags |= kFFKeyColorMaterialEmission;
    const std::string dir = GenerateFixedFunctionVertexGLSL(directional, 100);
    EXPECT_FALSE(TextHas(dir, "glstate_matrix_modelview0"));
    EXPECT_FALSE(TextHas(dir, "    highp vec4 eyePosition"));
    EXPECT_TRUE(TextHas(dir, "    color += computeDirLight(light1, eyeNormal, vertexColor);\n"));
    EXPECT_TRUE(TextHas(dir, "    vec3 color        = vertexColor.rgb + "));
    EXPECT_TRUE(TextHas(dir, "uniform vec4 quarn_LightAtten7;\n")) << "all eight lights are declared";
    // This key has no separate specular, and the branch on NdotL is not expected without it.
    EXPECT_FALSE(TextHas(dir, "if (NdotL > 0.0)"));

    // Mixed lights with specular and colour material: the eye position and the matching calls.
    FixedFunctionKey mixed = none;
    // The flags are set anew and not added to, which drops the all-directional flag from the
    // copied key. The eye position and the model-view matrix are expected again because of that.
    mixed.flags = kFFKeyLighting | kFFKeySeparateSpecular | kFFKeyColorMaterialAmbientDiffuse;
    mixed.lightCount = 3;
    // Read from the lowest four bits: light 0 is a spot light, light 1 directional and light 2 a
    // point light.
    mixed.lightTypes = 0xFFFFF210u;
    const std::string text = GenerateFixedFunctionVertexGLSL(mixed, 300);
    EXPECT_TRUE(TextHas(text, "    uniform highp mat4 glstate_matrix_modelview0;\n"));
    EXPECT_TRUE(TextHas(text, "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n"));
    EXPECT_TRUE(TextHas(text, "    color += computeSpotLight(light0, eyePosition, eyeNormal, vertexColor);\n"));
    EXPECT_TRUE(TextHas(text, "    color += computeDirLight(light1, eyeNormal, vertexColor);\n"));
    EXPECT_TRUE(TextHas(text, "    color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);\n"));
    // The search is case-sensitive, so uniform names such as quarn_LightAtten3 do not match; it
    // looks for code that handles a fourth light.
    EXPECT_FALSE(TextHas(text, "light3"));
    EXPECT_TRUE(TextHas(text, "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"));
    // With the ambient-and-diffuse colour material the diffuse term takes the vertex colour in
    // place of a material colour.
    EXPECT_TRUE(TextHas(text, "    vec3 color = NdotL * vertexColor.rgb * light.diffuse.rgb;\n"));
    // Light 2 is a point light, yet its spot direction is filled in as well.
    EXPECT_TRUE(TextHas(text, "    light2.spotDirection = quarn_SpotDirection2.xyz;\n"));
}

TEST_F(FixedFunctionLog, MatricesGoIntoTheTransformBlockWithUniformBuffers)
{
    // This changes global state, so the test needs the fixture whose TearDown sets the
    // capabilities back.
    GetGraphicsCaps().gles.allowUniformBufferSkinning = true;
    FixedFunctionKey key = MakeKey(0);
    key.flags = kFFKeyLighting;
    key.lightCount = 1;
    // Light 0 is a point light, which needs the eye position; that is why the model-view matrix
    // must appear in the block next to the combined one.
    key.lightTypes = 0xFFFFFFF2u;
    EXPECT_EQ(GenerateFixedFunctionVertexGLSL(key, 300).rfind("#version 300 es\n"
                                                             "uniform _ffTransform {\n"
                                                             "     highp mat4 glstate_matrix_mvp;\n"
                                                             "     highp mat4 glstate_matrix_modelview0;\n"
                                                             "};\n",
                                                             0),
              0u);
}

TEST(FixedFunctionGLSL, FogAndAlphaTestVariants)
{
    FixedFunctionKey key = MakeKey(0);
    // Texts from a key with neither fog nor alpha test. The fragment text is used again at the end
    // as the expected result for function 8.
    const std::string noFogVertex = GenerateFixedFunctionVertexGLSL(key, 100);
    const std::string noFogFragment = GenerateFixedFunctionFragmentGLSL(key, 100);
    EXPECT_FALSE(TextHas(noFogVertex, "Fog"));
    EXPECT_FALSE(TextHas(noFogFragment, "Fog"));
    EXPECT_FALSE(TextHas(noFogFragment, "discard"));

    struct Case
    {
        int fogMode;
        const char* vertexLine;
    };
    // Mode 1 is linear in depth, mode 2 is exp2(-f) and mode 3 squares f first: for f = 2 the
    // factors are 0.25 and 0.0625. The factor's alpha is set to 1, so the fog colour's share of
    // alpha is 0 and the fragment keeps its own alpha after blending.
    const Case fogs[] = {
        {1, "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n"},
        {2, "    float _patchFog = _glesFogParams.y * gl_Position.z;\n"
            "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n"},
        {3, "    float _patchFog = _glesFogParams.x * gl_Position.z;\n"
            "    _patchFog = _patchFog * _patchFog;\n"
            "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n"},
    };
    for (const Case& c : fogs)
    {
        key.fogMode = static_cast<uint8_t>(c.fogMode);
        const std::string vertex = GenerateFixedFunctionVertexGLSL(key, 300);
        // Joining the two strings also checks their order: the premultiplied fog colour is
        // computed from _glesFogVar and has to follow the line that sets it.
        EXPECT_TRUE(TextHas(vertex, std::string(c.vertexLine) + "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n"))
            << c.fogMode;
        EXPECT_TRUE(TextHas(vertex, "out lowp vec4 _glesFogVar;\n"));
        EXPECT_TRUE(TextHas(GenerateFixedFunctionFragmentGLSL(key, 300),
                             "    _glesFragColor = color * _glesFogVar + _glesFogColorPreMul;\n"));
    }

    // Fog goes off again, so that the last comparison with the text without fog can hold.
    key.fogMode = 0;
    struct AlphaCase
    {
        int function;
        const char* test;
    };
    // The shader discards on the opposite of the function. Function 5 passes greater values, so
    // the test is <=: with a reference of 0.5 an alpha of 0.5 is discarded and 0.6 is kept.
    // Function 1 passes nothing and discards without a condition. The closing brace in each string
    // shows that the discard is the last statement.
    const AlphaCase alphas[] = {
        {1, "    gl_FragColor = color;\n        discard;\n}\n"},
        {2, "    if (color.a >=_glesAlphaTestReference)\n        discard;\n}\n"},
        {3, "    if (color.a !=_glesAlphaTestReference)\n        discard;\n}\n"},
        {4, "    if (color.a >_glesAlphaTestReference)\n        discard;\n}\n"},
        {5, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n}\n"},
        {6, "    if (color.a ==_glesAlphaTestReference)\n        discard;\n}\n"},
        {7, "    if (color.a <_glesAlphaTestReference)\n        discard;\n}\n"},
    };
    for (const AlphaCase& c : alphas)
    {
        key.alphaTest = static_cast<uint8_t>(c.function);
        const std::string fragment = GenerateFixedFunctionFragmentGLSL(key, 100);
        EXPECT_TRUE(TextHas(fragment, c.test)) << c.function;
        // Expected for function 1 too, although its discard does not read the reference.
        EXPECT_TRUE(TextHas(fragment, "uniform lowp float _glesAlphaTestReference;\n"));
    }
    key.alphaTest = 8;
    EXPECT_EQ(GenerateFixedFunctionFragmentGLSL(key, 100), noFogFragment) << "always passing emits no test";
}

TEST_F(FixedFunctionLog, CombinerLines)
{
    // The channel selects what is written: 0 all four components, 1 the colour only, 2 the alpha
    // only.
    struct Case
    {
        uint32_t word;
        int channel;
        const char* line;
    };
    // The lines are emitted for stage 2, hence _glesTextureEnvColor2. An operand's swizzle follows
    // the channel: alpha becomes .aaa for the colour and .aaaa for all four, and a colour operand
    // becomes .a when only alpha is written. A scale of 1 leaves out the multiplication. The lerp
    // names argument 1 first, because mix returns its second value at a factor of 1 and that has
    // to be argument 0.
    const Case cases[] = {
        {Combiner(0, kSrcConstant, kOpdColor, 0, 0), 0, "        color = (_glesTextureEnvColor2).rgba;\n"},
        {Combiner(1, kSrcTexture, kOpdAlpha, kSrcVertexColor, kOpdOneMinusColor), 1,
         "        color.rgb = (texture).aaa * (vec4(1.0) - v_color).rgb;\n"},
        {Combiner(2, kSrcTexture, kOpdColor, kSrcPrevious, kOpdOneMinusAlpha, 2), 2,
         "        color.a = ((texture).a + (vec4(1.0) - prev).a) * float(2.0);\n"},
        {Combiner(4, kSrcTexture, kOpdColor, kSrcPrevious, kOpdColor, 4), 0,
         "        color = ((texture).rgba - (prev).rgba) * float(4.0);\n"},
        {Combiner3(false, kSrcTexture, kOpdColor, kSrcPrevious, kOpdColor, kSrcConstant, kOpdAlpha), 1,
         "        color.rgb = mix((prev).rgb, (texture).rgb, (_glesTextureEnvColor2).a);\n"},
        {Combiner3(true, kSrcTexture, kOpdColor, kSrcPrevious, kOpdColor, kSrcVertexColor, kOpdOneMinusAlpha), 0,
         "        color = ((texture).rgba * (vec4(1.0) - v_color).aaaa + (prev).rgba);\n"},
        // Operands above 3 take the value without a swizzle.
        {Combiner(0, kSrcTexture, 7, 0, 0), 0, "        color = (texture);\n"},
    };
    for (const Case& c : cases)
    {
        std::string line;
        EmitCombinerGLSL(line, 2, c.word, c.channel);
        EXPECT_EQ(line, c.line);
    }
    // None of the words above may be reported, so the counts below start from zero.
    EXPECT_TRUE(g_FFLog.empty());

    std::string unknown;
    // An unknown operation is reported as an error and replaced by a constant, and the scale of 2
    // still applies, so the emitted line remains valid GLSL.
    EmitCombinerGLSL(unknown, 0, Combiner(3, kSrcTexture, kOpdColor, 0, 0, 2), 1);
    EXPECT_EQ(unknown, "        color.rgb = vec3(1.0) * float(2.0);\n");
    ASSERT_EQ(g_FFLog.size(), 1u);
    EXPECT_EQ(g_FFLog[0].text, "Error: Unknown combiner operation 3\n");
    EXPECT_EQ(g_FFLog[0].logType, kLogTypeError);

    std::string argument;
    // Called directly, because the two-bit source field of a combiner word has no room for 9. The
    // unsupported source turns into white and the operand is still applied to it, which gives one
    // minus one.
    EmitCombinerArgumentGLSL(argument, 0, 1, kOpdOneMinusColor, 9);
    EXPECT_EQ(argument, "(vec4(1.0) - vec4(1.0)).rgb");
    ASSERT_EQ(g_FFLog.size(), 2u);
    EXPECT_EQ(g_FFLog[1].text, "Error: Unsupported combiner source 9\n");
    // This report arrives through the print hook and not through the listener, unlike the one
    // before it.
    EXPECT_EQ(g_FFLog[1].logType, -1);
}

TEST(FixedFunctionGLSL, StagesWriteOneOrTwoCombinerLines)
{
    FixedFunctionKey key = MakeKey(2);
    // Stage 0 has equal colour and alpha words and gets one line for all four components. Stage 1
    // now differs and gets two lines.
    key.alphaCombiner[1] = Combiner(0, kSrcPrevious, kOpdColor, 0, 0);
    const std::string text = GenerateFixedFunctionFragmentGLSL(key, 100);
    EXPECT_TRUE(TextHas(text, "        lowp vec4 prev = v_color;\n        color = (texture).rgba * (prev).rgba;\n    }\n"));
    // From the second stage on, prev is the running colour. It is copied before either line
    // writes, so the alpha line still reads the previous stage's value.
    EXPECT_TRUE(TextHas(text, "        lowp vec4 prev = color;\n"
                               "        color.rgb = (texture).rgb * (prev).rgb;\n"
                               "        color.a = (prev).a;\n    }\n"));
}

// ---------------------------------------------------------------------------------------------
// The generated shaders must compile. A headless Mesa context (EGL, surfaceless or a 1×1 pbuffer)
// compiles and links every variant below.

class MesaShaderCompiler : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. Failures are stored in s_Failure and not raised
    // here, and each early return leaves the static handles in a state that TearDownTestSuite can
    // clean up.
    static void SetUpTestSuite()
    {
        KeepGraphicsDriverLoaded();
        // Asks Mesa for software rendering. It has to be set before EGL is initialised, and the
        // final 0 keeps a value that the environment already has.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        s_Failure.clear();
        // An extension function, so it is looked up at run time. If it is absent, s_Display stays
        // empty and the default display is tried below.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr)
            s_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (s_Display == EGL_NO_DISPLAY || !eglInitialize(s_Display, nullptr, nullptr))
        {
            s_Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            if (s_Display == EGL_NO_DISPLAY || !eglInitialize(s_Display, nullptr, nullptr))
            {
                s_Failure = FormatToString("no EGL display (EGL error 0x%x)", eglGetError());
                // Cleared so that TearDownTestSuite does not work on a display that failed to
                // initialise.
                s_Display = EGL_NO_DISPLAY;
                return;
            }
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        // The config must support pbuffers, because the fallback below creates one from it.
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configCount = 0;
        // The call can succeed and still find no match, so the count is checked as well.
        if (!eglChooseConfig(s_Display, configAttributes, &config, 1, &configCount) || configCount == 0)
        {
            s_Failure = FormatToString("no OpenGL ES 3 config (EGL error 0x%x)", eglGetError());
            return;
        }
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        s_Context = eglCreateContext(s_Display, config, EGL_NO_CONTEXT, contextAttributes);
        if (s_Context == EGL_NO_CONTEXT)
        {
            s_Failure = FormatToString("no OpenGL ES 3 context (EGL error 0x%x)", eglGetError());
            return;
        }
        // A context without a surface depends on driver support. Where that is refused, a pbuffer
        // of one pixel serves instead; the size does not matter, since nothing is drawn.
        if (!eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, s_Context))
        {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            s_Surface = eglCreatePbufferSurface(s_Display, config, pbufferAttributes);
            if (s_Surface == EGL_NO_SURFACE || !eglMakeCurrent(s_Display, s_Surface, s_Surface, s_Context))
            {
                s_Failure = FormatToString("cannot make the context current (EGL error 0x%x)", eglGetError());
                return;
            }
        }
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        // A request for version 3 may yield a later 3.x context. GLSL 310 is tried only if the
        // driver reports at least 3.1.
        s_HasES31 = major > 3 || (major == 3 && minor >= 1);
    }
    static void TearDownTestSuite()
    {
        if (s_Display == EGL_NO_DISPLAY)
            return;
        // The context is released first, because EGL puts off destroying a surface or context that
        // is still current. The display is terminated last, as the other calls need it. The checks
        // allow for a setup that stopped halfway.
        eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (s_Surface != EGL_NO_SURFACE)
            eglDestroySurface(s_Display, s_Surface);
        if (s_Context != EGL_NO_CONTEXT)
            eglDestroyContext(s_Display, s_Context);
        eglTerminate(s_Display);
        s_Display = EGL_NO_DISPLAY;
        s_Context = EGL_NO_CONTEXT;
        s_Surface = EGL_NO_SURFACE;
    }
    void SetUp() override
    {
        if (s_Failure.empty())
            return;
        QUARN_END_TEST_WITHOUT_GLES(s_Failure);
    }
    // GeneratedShadersCompileAndLink switches on uniform blocks in the global capabilities, which
    // must not last beyond the test.
    void TearDown() override { GetGraphicsCaps().gles = GraphicsCapsGLES(); }

    // Returns a shader that the caller has to delete, or 0 after filling log and deleting the
    // shader itself. 0 is not a valid shader name, so it can stand for failure.
    static GLuint Compile(GLenum stage, const std::string& text, std::string& log)
    {
        const GLuint shader = glCreateShader(stage);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE)
        {
            char buffer[4096] = {};
            glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
            log = buffer;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    // Compiles both stages of the key and links them; the error text, or empty on success.
    static std::string BuildProgram(const FixedFunctionKey& key, int version)
    {
        const std::string vertexText = GenerateFixedFunctionVertexGLSL(key, version);
        const std::string fragmentText = GenerateFixedFunctionFragmentGLSL(key, version);
        std::string log;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexText, log);
        // The message includes the generated source, so that the line numbers in the driver's log
        // can be followed.
        if (vertex == 0)
            return "vertex shader: " + log + "\n" + vertexText;
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentText, log);
        if (fragment == 0)
        {
            // The vertex shader already exists at this point and would otherwise be left behind.
            glDeleteShader(vertex);
            return "fragment shader: " + log + "\n" + fragmentText;
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Linking finds what compiling each stage alone cannot, such as varyings whose types
        // differ between the two stages.
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        std::string result;
        if (linked != GL_TRUE)
        {
            char buffer[4096] = {};
            glGetProgramInfoLog(program, sizeof(buffer), nullptr, buffer);
            result = std::string("link: ") + buffer;
        }
        glDeleteProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return result;
    }

    // The keys to compile, chosen so that together they use the lighting, fog, alpha test, cube
    // map and combiner paths. The order matters for reading failures, as the test reports a
    // variant by its index.
    static std::vector<FixedFunctionKey> Variants()
    {
        std::vector<FixedFunctionKey> keys;
        keys.push_back(MakeKey(0));
        keys.push_back(MakeKey(1));

        FixedFunctionKey unlitLights = MakeKey(0);
        // Lighting switched on without any light: the shader must be valid with no per-light
        // calls.
        unlitLights.flags = kFFKeyLighting | kFFKeyAllLightsDirectional | kFFKeyColorFromUniform;
        keys.push_back(unlitLights);

        FixedFunctionKey mixed = MakeKey(1);
        mixed.flags = kFFKeyLighting | kFFKeySeparateSpecular | kFFKeyColorMaterialAmbientDiffuse;
        mixed.lightCount = 3;
        mixed.lightTypes = 0xFFFFF210u;
        mixed.fogMode = 1;
        mixed.alphaTest = 5;
        keys.push_back(mixed);

        FixedFunctionKey directional = MakeKey(0);
        directional.flags = kFFKeyLighting | kFFKeyAllLightsDirectional | kFFKeyColorMaterialEmission | kFFKeyColorFromUniform;
        directional.lightCount = 8;
        // Eight lights of type 1 fill the whole word and leave no filler.
        directional.lightTypes = 0x11111111u;
        directional.fogMode = 3;
        directional.alphaTest = 1;
        keys.push_back(directional);

        FixedFunctionKey stages = MakeKey(4);
        // Bits 0 and 2 make stages 0 and 2 cube maps, while stages 1 and 3 stay 2D, so both
        // sampler types occur in one program.
        stages.cubeStageMask = 0x5;
        stages.colorCombiner[0] = Combiner3(false, kSrcTexture, kOpdColor, kSrcPrevious, kOpdColor, kSrcConstant, kOpdAlpha, 2);
        stages.alphaCombiner[0] = Combiner(0, kSrcVertexColor, kOpdAlpha, 0, 0);
        stages.colorCombiner[1] = Combiner3(true, kSrcTexture, kOpdOneMinusColor, kSrcPrevious, kOpdColor, kSrcTexture,
                                            kOpdOneMinusAlpha, 4);
        stages.alphaCombiner[1] = Combiner(4, kSrcTexture, kOpdOneMinusAlpha, kSrcPrevious, kOpdAlpha);
        stages.colorCombiner[2] = Combiner(2, kSrcConstant, kOpdColor, kSrcPrevious, kOpdOneMinusColor);
        // Equal words take the path with a single line for all components; the other stages write
        // colour and alpha separately.
        stages.alphaCombiner[2] = stages.colorCombiner[2];
        stages.colorCombiner[3] = Combiner(3, kSrcTexture, kOpdColor, 0, 0); // unknown: a constant
        stages.alphaCombiner[3] = Combiner(9, kSrcTexture, kOpdColor, 0, 0);
        stages.fogMode = 2;
        stages.alphaTest = 7;
        keys.push_back(stages);
        return keys;
    }

    // Static because GoogleTest creates a new fixture object for each test, while the context has
    // to last for the whole suite.
    static EGLDisplay s_Display;
    static EGLContext s_Context;
    static EGLSurface s_Surface;
    static bool s_HasES31;
    static std::string s_Failure;
};
EGLDisplay MesaShaderCompiler::s_Display = EGL_NO_DISPLAY;
EGLContext MesaShaderCompiler::s_Context = EGL_NO_CONTEXT;
EGLSurface MesaShaderCompiler::s_Surface = EGL_NO_SURFACE;
bool MesaShaderCompiler::s_HasES31 = false;
std::string MesaShaderCompiler::s_Failure;

TEST_F(MesaShaderCompiler, GeneratedShadersCompileAndLink)
{
    // The unknown combiner operations of one variant are reported; silence them here.
    SetLogListener([](const std::string&, const std::string&, int) {});
    // Prints are silenced too. This fixture's TearDown does not remove the hooks, so the test does
    // so itself at the end; the checks in between are expectations, which do not leave the
    // function early.
    SetPrintHook([](int, const char*, va_list) { return 0; });
    std::vector<int> versions = {100, 300};
    if (s_HasES31)
        versions.push_back(310);
    int index = 0;
    // BuildProgram returns an empty string on success, so a failed comparison prints the driver's
    // message. Each variant is tried with each version before the index moves on.
    for (const FixedFunctionKey& key : Variants())
    {
        for (int version : versions)
            EXPECT_EQ(BuildProgram(key, version), "") << "variant " << index << " GLSL " << version;
        ++index;
    }
    // Uniform-buffer matrices exist from GLSL 300 on.
    GetGraphicsCaps().gles.allowUniformBufferSkinning = true;
    // This pass has to follow the plain one: the flag is global, and setting it earlier would put
    // the matrices into a block there as well.
    for (const FixedFunctionKey& key : Variants())
        EXPECT_EQ(BuildProgram(key, 300), "") << "variant with uniform block";
    SetPrintHook(nullptr);
    SetLogListener(nullptr);
}
} // namespace
