/*
 * Checks the Metal shader text generated for fixed-function state and the parameter lists that
 * describe its uniform blocks. MtlKey builds a zeroed key, MtlCombiner packs the texture stage
 * words that go into it, and the tests search the generated text for exact parts, tabs and line
 * ends included. The text is compared and not compiled, so changed whitespace inside a searched
 * part fails a test just as changed meaning does. The last test compares block sizes and byte
 * offsets, which have to agree with the uniform structure counted in the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FixedFunctionMetal.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

namespace
{
// A source takes two bits of a combiner word, so 0 to 3 fill the field and a larger value would
// spill into the operand bits above it.
enum { kMtlSrcPrevious = 0, kMtlSrcTexture = 1, kMtlSrcConstant = 2, kMtlSrcPrimary = 3 };
enum { kMtlOpdColor = 0, kMtlOpdAlpha = 1 };

// Packs the second argument lowest (source at bit 0, operand at 2), then the operation at 8, the
// first argument at 16 and 18, and the scale at 24. Nothing is masked, so each value must fit its
// field. For example, MtlCombiner(2, 3, 0, 2, 2, 2) gives 0x0203020A.
uint32_t MtlCombiner(int operation, int source0, int operand0, int source1, int operand1, int scale = 1)
{
    return uint32_t(source1) | uint32_t(operand1) << 2 | uint32_t(operation) << 8 | uint32_t(source0) << 16 | uint32_t(operand0) << 18 |
           uint32_t(scale) << 24;
}

const uint32_t kMtlModulateTexture = MtlCombiner(1, kMtlSrcTexture, kMtlOpdColor, kMtlSrcPrevious, kMtlOpdColor);
// Operation 0 passes on its first argument alone, so a stage with this word needs no texture
// sample.
const uint32_t kMtlPreviousOnly = MtlCombiner(0, kMtlSrcPrevious, kMtlOpdColor, kMtlSrcPrevious, kMtlOpdColor);

// Zeroed bytes mean no lights, no fog and no alpha test, so a case sets just the fields it is
// about. Colour and alpha get the same word, which lets the generator write one rgba statement for
// both.
FixedFunctionKey MtlKey(uint8_t flags, int stages = 0)
{
    FixedFunctionKey key;
    std::memset(&key, 0, sizeof(key));
    key.flags = flags;
    key.stageCount = static_cast<uint8_t>(stages);
    for (int i = 0; i < stages; ++i)
        key.colorCombiner[i] = key.alphaCombiner[i] = kMtlModulateTexture;
    return key;
}

TEST(FixedFunctionMetal, TheTextFollowsTheFixedFunctionState)
{
    struct Case
    {
        const char* name;
        FixedFunctionKey key;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    FixedFunctionKey lit = MtlKey(kFFKeyLighting | kFFKeySeparateSpecular | kFFKeyNormalFeedsInput);
    lit.lightCount = 2;
    // Four bits for each light with light 0 lowest, so this is 0x21.
    lit.lightTypes = 1 | (2 << 4); // directional, then point
    FixedFunctionKey litNoNormal = MtlKey(kFFKeyLighting);
    // Three lights are asked for, but without kFFKeyNormalFeedsInput there is no normal to light
    // with, and the text must then hold no light calls.
    litNoNormal.lightCount = 3;
    FixedFunctionKey allDirectional = MtlKey(kFFKeyLighting | kFFKeyAllLightsDirectional | kFFKeyNormalFeedsInput);
    allDirectional.lightCount = 1;
    allDirectional.lightTypes = 1;
    FixedFunctionKey spot = MtlKey(kFFKeyLighting | kFFKeyNormalFeedsInput | kFFKeyColorMaterialAmbientDiffuse);
    spot.lightCount = 1;
    spot.lightTypes = 0;
    FixedFunctionKey twoStages = MtlKey(0, 2);
    // Stage 1 now ignores its texture: its coordinates and sample call must vanish, while tex1 and
    // smp1 stay in the parameter list.
    twoStages.colorCombiner[1] = twoStages.alphaCombiner[1] = kMtlPreviousOnly;
    FixedFunctionKey cube = MtlKey(0, 1);
    // Bit 0 marks stage 0. A cube stage takes three coordinates and passes them on without the
    // scale and offset of textureST0.
    cube.cubeStageMask = 1;
    FixedFunctionKey split = MtlKey(0, 1);
    // The colour and alpha words now differ, so the generator has to write separate rgb and alpha
    // statements.
    split.alphaCombiner[0] = MtlCombiner(0, kMtlSrcConstant, kMtlOpdAlpha, kMtlSrcPrevious, kMtlOpdColor);
    FixedFunctionKey fogLinear = MtlKey(0);
    fogLinear.fogMode = 1;
    FixedFunctionKey fogExp2 = MtlKey(0);
    fogExp2.fogMode = 3;
    FixedFunctionKey discardAll = MtlKey(0);
    // Mode 1 rejects every fragment, so the discard stands without a condition; mode 8 below
    // accepts every fragment and leaves the discard out.
    discardAll.alphaTest = 1;
    FixedFunctionKey greater = MtlKey(0);
    greater.alphaTest = 5; // greater: a fragment at or below the reference goes
    FixedFunctionKey always = MtlKey(0);
    always.alphaTest = 8;

    const Case cases[] = {
        {"vertex colour", MtlKey(0),
         {"\tfloat4\tpos [[attribute(0)]];\n", "\tfloat4 color [[attribute(1)]];\n", "\tfloat4 vertexColor = mtl_i.color;\n",
          "    mtl_o.v_color = vertexColor;\n", "struct LightSourceParameters\n"},
         {"computeLighting", "texcoord", "fogVar", "discard_fragment"}},
        {"colour from the uniform", MtlKey(kFFKeyColorFromUniform), {"\tfloat4 vertexColor = mtl_u.ff_color;\n"}, {"float4 color [[attribute"}},
        {"lit without colour material", lit,
         {"\tfloat3 normal [[attribute(1)]];\n", "\tcolor += computeDirLight(light0, eyeNormal, mat);\n",
          "\tcolor += computePointLight(light1, eyePosition, eyeNormal, mat);\n", "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n",
          "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n", "\tmat.diffuse = mtl_u.mat_diffuse;\n",
          "\tfloat3 color = mtl_u.mat_emission.rgb + mtl_u.mat_ambient.rgb * mtl_u.lightmodel_ambient.rgb;\n",
          "    float alpha = mtl_u.mat_diffuse.a;\n"},
         {"vertexColor", "float4 color [[attribute", "LightSourceParameters light2"}},
        {"lit without normals", litNoNormal, {"float3 computeLighting(", "    mtl_o.v_color = float4(color, alpha);\n"},
         {"eyeNormal = normalize", "color += compute", "LightSourceParameters light0;"}},
        {"only directional lights", allDirectional, {"computeDirLight(light0"}, {"eyePosition  ="}},
        {"spot light with colour material", spot,
         {"\tcolor += computeSpotLight(light0, eyePosition, eyeNormal, mat);\n", "\tmat.diffuse = vertexColor;\n",
          "\tfloat4 color [[attribute(1)]];\n", "\tfloat3 normal [[attribute(2)]];\n"},
         {"if (NdotL > 0.0)"}},
        {"a stage that never reads its texture", twoStages,
         {"\tfloat2 texcoord0 [[attribute(2)]];\n", "\ttexture2d<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n",
          "\t\tfloat4 texture = tex0.sample(smp0, mtl_i.texcoord0);\n",
          "\tmtl_o.texcoord0 = mtl_i.texcoord0 * mtl_u.textureST0.xy + mtl_u.textureST0.zw;\n", "\t\tfloat4 prev = color;\n"},
         {"texcoord1", "tex1.sample"}},
        {"a cube stage", cube,
         {"\tfloat3 texcoord0 [[attribute(2)]];\n", "\ttexturecube<float> tex0 [[texture(0)]]", "\tmtl_o.texcoord0 = mtl_i.texcoord0;\n",
          "        color = (texture).rgba * (prev).rgba;\n"},
         {"textureST0.xy"}},
        {"separate colour and alpha", split, {"        color.rgb = (texture).rgb * (prev).rgb;\n", "        color.a = (mtl_u.textureEnvColor0).a;\n"}, {}},
        {"linear fog", fogLinear,
         {"    float4 fogColorPreMul;\n    float4 fogVar;\n",
          "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, 1.0));\n",
          "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n"},
         {"_patchFog"}},
        {"exp2 fog", fogExp2, {"\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n", "\t_patchFog = _patchFog * _patchFog;\n"}, {}},
        {"alpha test never passes", discardAll, {"    float4 color = mtl_i.v_color;\n        discard_fragment();\n"}, {"if(color.a"}},
        {"alpha test greater", greater, {"    if(color.a <= mtl_u.alphaTestReference.a)\n        discard_fragment();\n"}, {}},
        {"alpha test always", always, {}, {"discard_fragment"}},
    };
    for (const Case& c : cases)
    {
        const std::string text = GenerateFixedFunctionMetalSource(c.key);
        for (const std::string& part : c.present)
            EXPECT_NE(text.find(part), std::string::npos) << c.name << ": missing " << part;
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << c.name << ": unexpected " << part;
        // Every text opens the same way and declares both entry points and their uniform blocks.
        EXPECT_EQ(text.rfind("#include <metal_stdlib>\nusing namespace metal;\n\n\n/* Vertex Program */\n\n", 0), 0u) << c.name;
        EXPECT_NE(text.find("vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& "
                            "mtl_u [[buffer(0)]])\n"),
                  std::string::npos)
            << c.name;
        EXPECT_NE(text.find("fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n"), std::string::npos) << c.name;
        EXPECT_LT(text.find("/* Vertex Program */"), text.find("/* Fragment Shader */")) << c.name;
    }
}

TEST(FixedFunctionMetal, TheSeparateFormsHoldOnePartEach)
{
    const FixedFunctionKey key = MtlKey(0, 1);
    const std::string vertex = GenerateFixedFunctionMetalVertex(key);
    const std::string fragment = GenerateFixedFunctionMetalFragment(key);
    // With position 0, rfind can match at the very start only, so a result of 0 proves the prefix.
    EXPECT_EQ(vertex.rfind("#include <metal_stdlib>\nusing namespace metal;\nstruct ffpMtlVProgInput\n", 0), 0u);
    EXPECT_EQ(fragment.rfind("#include <metal_stdlib>\nusing namespace metal;\nstruct ffpMtlFShaderInput\n", 0), 0u);
    EXPECT_EQ(vertex.find("ffpMtlFShaderMain"), std::string::npos);
    EXPECT_EQ(fragment.find("ffpMtlVProgMain"), std::string::npos);
    // The vertex uniform structure has its 48 members in order.
    const size_t start = vertex.find("struct ffpMtlVProgUniform\n{\n");
    ASSERT_NE(start, std::string::npos);
    // Stops before the closing brace, whose line also ends in a semicolon and would raise the
    // count below from 48 to 49.
    const std::string block = vertex.substr(start, vertex.find("};\n", start) - start);
    size_t members = 0;
    for (size_t at = block.find(";\n"); at != std::string::npos; at = block.find(";\n", at + 1))
        ++members;
    EXPECT_EQ(members, 48u);
    EXPECT_LT(block.find("\tfloat4x4\tnormalMatrix;\n"), block.find("\tfloat4\ttextureST0;\n"));
    // Positions are grouped ahead of spot directions, so even light 7's position precedes light
    // 0's direction. One group of members per light would reverse the two.
    EXPECT_LT(block.find("\tfloat4\tlight7Position;\n"), block.find("\tfloat4\tlight0SpotDirection;\n"));
    EXPECT_NE(block.find("\tfloat4\tlight7Atten;\n"), std::string::npos);
}

TEST(FixedFunctionMetal, AnUnknownCombinerLeavesATypedConstant)
{
    struct Case
    {
        int channel;
        const char* expected;
    };
    const Case cases[] = {{0, "        color = float4(1.0);\n"}, {1, "        color.rgb = float3(1.0);\n"}, {2, "        color.a = float(1.0);\n"}};
    for (const Case& c : cases)
    {
        std::string out;
        // Operation 3 has no text of its own here. The constant that replaces it must match the
        // width of its destination, which the channel selects: 0 for rgba, 1 for rgb, 2 for alpha.
        EmitCombinerMetal(out, 0, MtlCombiner(3, kMtlSrcTexture, 0, kMtlSrcPrevious, 0), c.channel);
        EXPECT_EQ(out, c.expected);
    }
    std::string scaled;
    // Operation 2 adds, operand 2 turns a source into one minus its value, and the scale of 2
    // wraps the sum in a multiplication. The stage number picks textureEnvColor2.
    EmitCombinerMetal(scaled, 2, MtlCombiner(2, kMtlSrcPrimary, kMtlOpdColor, kMtlSrcConstant, 2, 2), 0);
    EXPECT_EQ(scaled, "        color = ((mtl_i.v_color).rgba + (float4(1.0) - mtl_u.textureEnvColor2).rgba) * float(2.0);\n");
}

TEST(FixedFunctionMetal, TheParameterListsCoverBothUniformBlocks)
{
    // Every property name gets the same id, 7, so the checks below rest on sizes and offsets and
    // not on ids.
    SetGpuProgramPropertyRegistrar([](const char*) { return int32_t(7); });
    GpuProgramParameters vertex, fragment;
    BuildFixedFunctionMetalParameters(vertex, fragment);
    ASSERT_EQ(vertex.GetConstantBuffers().size(), 1u);
    // Three 64-byte matrices and 45 vectors of 16 bytes: 192 + 720 = 912. The matrices are kept
    // apart from the values, which is why this list has 45 entries and the structure 48 members.
    EXPECT_EQ(vertex.GetConstantBuffers()[0].size, 912);
    EXPECT_EQ(vertex.GetConstantBuffers()[0].values.size(), 45u);
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& value : vertex.GetConstantBuffers()[0].values)
        highest = std::max(highest, value.index);
    EXPECT_EQ(highest, 912 - 16);
    // The three matrices sit in the per-draw slots at their byte offsets.
    EXPECT_EQ(vertex.GetPerDrawMatrix(kShaderMatMVP).index, 0);
    EXPECT_EQ(vertex.GetPerDrawMatrix(kShaderMatMV).index, 64);
    EXPECT_EQ(vertex.GetPerDrawMatrix(kShaderMatNormalMatrix).index, 128);
    ASSERT_EQ(fragment.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(fragment.GetConstantBuffers()[0].size, 80);
    EXPECT_EQ(fragment.GetConstantBuffers()[0].values.size(), 5u);
    EXPECT_EQ(vertex.GetState(), GpuProgramParameters::kStateReady);
    // The registrar is set outside this test's own objects, so it is taken away again before other
    // tests run.
    SetGpuProgramPropertyRegistrar(nullptr);
}
}
