/*
 * Generates Metal shader source that emulates fixed-function lighting, texture stages, fog and
 * alpha testing for one FixedFunctionKey, and registers the uniform layout that source expects.
 * MtlVertexPart and MtlFragmentPart build the text piece by piece, and both consult
 * FixedFunctionMetalStageSamples so that the coordinates one writes are those the other reads.
 * MtlVertexUniforms and MtlFragmentUniforms are the single source for the uniform structs in the
 * text and for the offsets in BuildFixedFunctionMetalParameters. The layout does not depend on the
 * key, so one set of parameters fits every generated shader.
 */
#include "Runtime/GfxDevice/FixedFunctionMetal.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

namespace
{
std::string MtlNum(int value) { return std::to_string(value); }

// One uniform seen from both sides: type and member spell it in the shader's struct, while size in
// bytes and builtin place and name it in the program parameters.
struct MtlUniformMember
{
    const char* type;
    std::string member;
    int size;
    std::string builtin;
};

// The order of this list is the buffer layout. With sizes of 64 and 16 only, matrices first, Metal
// adds no padding, so summing the sizes gives each offset: textureST0 is at 192, fogColor at 256
// and light0Diffuse at 400.
std::vector<MtlUniformMember> MtlVertexUniforms()
{
    std::vector<MtlUniformMember> members = {{"float4x4", "mvp", 64, "glstate_matrix_mvp"},
                                             {"float4x4", "mv", 64, "glstate_matrix_modelview0"},
                                             {"float4x4", "normalMatrix", 64, "_glesNormalMatrix"}};
    for (int i = 0; i < 4; ++i)
        members.push_back({"float4", "textureST" + MtlNum(i), 16, "_glesTextureST" + MtlNum(i)});
    const MtlUniformMember fixed[] = {{"float4", "fogColor", 16, "_glesFogColor"},
                                      {"float4", "fogParams", 16, "_glesFogParams"},
                                      {"float4", "lightmodel_ambient", 16, "glstate_lightmodel_ambient"},
                                      {"float4", "ff_color", 16, "_glesFFColor"},
                                      {"float4", "mat_ambient", 16, "_glesFrontMaterial.ambient"},
                                      {"float4", "mat_diffuse", 16, "_glesFrontMaterial.diffuse"},
                                      {"float4", "mat_specular", 16, "_glesFrontMaterial.specular"},
                                      {"float4", "mat_shininess", 16, "_glesFrontMaterial.shininess"},
                                      {"float4", "mat_emission", 16, "_glesFrontMaterial.emission"}};
    members.insert(members.end(), std::begin(fixed), std::end(fixed));
    // The lights are grouped by property, not by light: eight diffuse colours, then eight
    // positions, spot directions and attenuations. light1Diffuse therefore follows light0Diffuse
    // directly, and light0Position comes at 528.
    for (int i = 0; i < 8; ++i)
        members.push_back({"float4", "light" + MtlNum(i) + "Diffuse", 16, "_glesLightColor" + MtlNum(i)});
    for (int i = 0; i < 8; ++i)
        members.push_back({"float4", "light" + MtlNum(i) + "Position", 16, "quarn_LightPosition" + MtlNum(i)});
    for (int i = 0; i < 8; ++i)
        members.push_back({"float4", "light" + MtlNum(i) + "SpotDirection", 16, "quarn_SpotDirection" + MtlNum(i)});
    for (int i = 0; i < 8; ++i)
        members.push_back({"float4", "light" + MtlNum(i) + "Atten", 16, "quarn_LightAtten" + MtlNum(i)});
    return members;
}

std::vector<MtlUniformMember> MtlFragmentUniforms()
{
    std::vector<MtlUniformMember> members;
    for (int i = 0; i < 4; ++i)
        members.push_back({"float4", "textureEnvColor" + MtlNum(i), 16, "_glesTextureEnvColor" + MtlNum(i)});
    members.push_back({"float4", "alphaTestReference", 16, "_glesAlphaTestReference"});
    return members;
}

// Caps the count at the size of the combiner arrays, so loops over stages stay inside them
// whatever the key holds.
int MtlStageCount(const FixedFunctionKey& key)
{
    const int most = kMaxFixedFunctionStages;
    return key.stageCount < most ? key.stageCount : most;
}
bool MtlIsCube(const FixedFunctionKey& key, int stage) { return (key.cubeStageMask >> stage) & 1u; }
// A cube map is looked up by a three-component direction, other textures by two coordinates.
// Vertex input, vertex output and fragment input all take the type from here, which keeps them in
// agreement.
const char* MtlTexcoordType(const FixedFunctionKey& key, int stage) { return MtlIsCube(key, stage) ? "float3" : "float2"; }

void MtlAppendUniformStruct(std::string& s, const char* name, const std::vector<MtlUniformMember>& members)
{
    s += std::string("struct ") + name + "\n{\n";
    for (const MtlUniformMember& m : members)
        s += std::string("\t") + m.type + "\t" + m.member + ";\n";
    s += "};\n";
}

const char kMtlHeader[] = "#include <metal_stdlib>\nusing namespace metal;\n";

// Works from the key alone, so equal keys give identical text. Optional declarations and the
// statements that use them hang on the same conditions; changing a condition in one place means
// changing it in the others.
std::string MtlVertexPart(const FixedFunctionKey& key)
{
    const bool lighting = key.flags & kFFKeyLighting;
    const bool normals = key.flags & kFFKeyNormalFeedsInput;
    const bool vertexColor = FixedFunctionMetalUsesVertexColor(key);
    // A colour taken from the uniform needs no attribute, so the input struct declares one only
    // when the mesh supplies it.
    const bool colorInput = vertexColor && !(key.flags & kFFKeyColorFromUniform);
    const int stages = MtlStageCount(key);
    std::string s;
    // Attribute numbers are handed out consecutively to the inputs present, with no gaps. With a
    // uniform colour, a normal and one sampled stage they are position 0, normal 1 and texcoord0
    // 2. The vertex descriptor used with this shader has to count in the same order.
    int attribute = 0;
    s += "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(" + MtlNum(attribute++) + ")]];\n";
    if (colorInput)
        s += "\tfloat4 color [[attribute(" + MtlNum(attribute++) + ")]];\n";
    if (normals)
        s += "\tfloat3 normal [[attribute(" + MtlNum(attribute++) + ")]];\n";
    for (int i = 0; i < stages; ++i)
        if (FixedFunctionMetalStageSamples(key, i))
            s += std::string("\t") + MtlTexcoordType(key, i) + " texcoord" + MtlNum(i) + " [[attribute(" + MtlNum(attribute++) + ")]];\n";
    s += "};\n";
    // Members from v_color to the fog pair must match ffpMtlFShaderInput in name and type, because
    // Metal links the two stages through them.
    s += "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    for (int i = 0; i < stages; ++i)
        if (FixedFunctionMetalStageSamples(key, i))
            s += std::string("\t") + MtlTexcoordType(key, i) + " texcoord" + MtlNum(i) + ";\n";
    if (key.fogMode > 0)
        s += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    s += "\tfloat\tpoint_sz [[point_size]];\n};\n\n";
    s += "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n\tfloat3\tspotDirection;\n};\n";
    s += "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";
    if (lighting)
    {
        s += "float3 direction(float4 from, float4 to);\n";
        s += "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, MaterialParameters mat);\n";
        s += "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n";
        s += "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat);\n";
        s += "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat);\n";
        // Cross-multiplying by w subtracts homogeneous points without dividing. With both w at 1
        // this is to minus from; with to.w at 0 the position drops out and only the light's
        // direction remains.
        s += "float3 direction(float4 from, float4 to)\n{\n\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
        s += "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, MaterialParameters mat)\n{\n";
        s += "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
        s += "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
        if (key.flags & kFFKeySeparateSpecular)
        {
            // The half vector uses a constant view direction along +z instead of one per vertex.
            // The highlight is skipped for surfaces facing away from the light.
            s += "\tif (NdotL > 0.0)\n\t{\n\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n";
            s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
            s += "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n    }\n";
        }
        s += "\treturn color;\n}\n\n";
        s += "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n{\n";
        s += "    float3 dirToLight = light.position.xyz;\n";
        s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        // Shared by the point and spot functions. The squared distance is taken before dirToLight
        // is normalised, since both the attenuation and the normalisation need it. With atten.z at
        // 0.25 and a squared distance of 4, att is 1 / (1 + 1) = 0.5.
        const std::string pointBody = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                                      "    float distSqr = dot(dirToLight, dirToLight);\n"
                                      "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                      "    dirToLight *= rsqrt(distSqr);\n";
        s += "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat)\n{\n";
        s += pointBody;
        s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        s += "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat)\n{\n";
        s += pointBody;
        s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
        // A linear ramp over the cosine: atten.x is where the cone fades to nothing and atten.y
        // the slope. With 0.5 and 4, a rho of 0.5 gives 0 and 0.75 or more gives full strength.
        s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
        s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
        s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n";
    }
    // The complete struct is written even when the key uses few of its members, because the
    // registered offsets are the same for all keys.
    MtlAppendUniformStruct(s, "ffpMtlVProgUniform", MtlVertexUniforms());
    s += "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n{\n";
    s += "\tffpMtlVProgOutput mtl_o;\n\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n\tmtl_o.point_sz = 1.0f;\n";
    for (int i = 0; i < stages; ++i)
    {
        if (!FixedFunctionMetalStageSamples(key, i))
            continue;
        s += "\tmtl_o.texcoord" + MtlNum(i) + " = mtl_i.texcoord" + MtlNum(i);
        // Plain textures get a scale from xy and an offset from zw. Cube directions pass through
        // unchanged.
        s += MtlIsCube(key, i) ? ";\n" : " * mtl_u.textureST" + MtlNum(i) + ".xy + mtl_u.textureST" + MtlNum(i) + ".zw;\n";
    }
    if (vertexColor)
        s += (key.flags & kFFKeyColorFromUniform) ? "\tfloat4 vertexColor = mtl_u.ff_color;\n" : "\tfloat4 vertexColor = mtl_i.color;\n";
    if (lighting)
    {
        // Colour material replaces material uniforms with the vertex colour: the ambient and
        // diffuse flag swaps both of those terms, the emission flag just the emission.
        const std::string diffuse = (key.flags & kFFKeyColorMaterialAmbientDiffuse) ? "vertexColor" : "mtl_u.mat_diffuse";
        s += std::string("\tfloat3 color = ") + ((key.flags & kFFKeyColorMaterialEmission) ? "vertexColor" : "mtl_u.mat_emission") +
             ".rgb + " + ((key.flags & kFFKeyColorMaterialAmbientDiffuse) ? "vertexColor" : "mtl_u.mat_ambient") +
             ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        // Without a normal input mtl_i.normal does not exist, so the lights are left out and just
        // emission and ambient remain.
        if (key.lightCount > 0 && normals)
        {
            s += "\tMaterialParameters mat;\n\tmat.diffuse = " + diffuse + ";\n";
            s += "\tmat.specular = mtl_u.mat_specular;\n\tmat.shininess = mtl_u.mat_shininess.x;\n";
            // The zero w keeps the matrix's translation column out of the transformed normal.
            s += "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            // Only spot and point calls name eyePosition. BuildFixedFunctionKey drops the flag as
            // soon as one light is not directional, so the variable is declared whenever such a
            // call follows.
            if (!(key.flags & kFFKeyAllLightsDirectional))
                s += "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
            for (int i = 0; i < key.lightCount && i < 8; ++i)
            {
                const std::string l = "light" + MtlNum(i);
                s += "\tLightSourceParameters " + l + ";\n";
                s += "\t" + l + ".diffuse = mtl_u." + l + "Diffuse;\n";
                s += "\t" + l + ".position = mtl_u." + l + "Position;\n";
                s += "\t" + l + ".spotDirection = mtl_u." + l + "SpotDirection.xyz;\n";
                s += "\t" + l + ".atten = mtl_u." + l + "Atten;\n";
                // Takes the light's four bits from the packed word: 0x21 makes light 0 directional
                // and light 1 a point light. The limit of eight keeps the shift within 32 bits.
                const int type = (key.lightTypes >> (4 * i)) & 0xF;
                if (type == 0)
                    s += "\tcolor += computeSpotLight(" + l + ", eyePosition, eyeNormal, mat);\n";
                else if (type == 1)
                    s += "\tcolor += computeDirLight(" + l + ", eyeNormal, mat);\n";
                else
                    s += "\tcolor += computePointLight(" + l + ", eyePosition, eyeNormal, mat);\n";
            }
        }
        // Alpha comes from the diffuse source alone; lights change just the colour.
        s += "    float alpha = " + diffuse + ".a;\n    mtl_o.v_color = float4(color, alpha);\n";
    }
    else
        s += "    mtl_o.v_color = vertexColor;\n";
    // Mode 2 fades with the exponent falling linearly with depth, mode 3 with its square. Each
    // reads its own density component of fogParams. The result is the share of the shaded colour
    // that survives.
    if (key.fogMode == 3 || key.fogMode == 2)
    {
        s += std::string("\tfloat _patchFog = mtl_u.fogParams.") + (key.fogMode == 3 ? "x" : "y") + " * mtl_o.screen_pos.z;\n";
        if (key.fogMode == 3)
            s += "\t_patchFog = _patchFog * _patchFog;\n";
        s += "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
    }
    else if (key.fogMode == 1)
        s += "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, 1.0));\n";
    // Alpha must be set to 1 before the premultiplied colour is computed. The fog colour's alpha
    // is then multiplied by 0, and the fragment's own alpha comes through the blend unchanged.
    if (key.fogMode >= 1 && key.fogMode <= 3)
        s += "\tmtl_o.fogVar.a = 1.0;\n\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    s += "\treturn mtl_o;\n};\n";
    return s;
}

std::string MtlFragmentPart(const FixedFunctionKey& key)
{
    const int stages = MtlStageCount(key);
    std::string s = "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int i = 0; i < stages; ++i)
        if (FixedFunctionMetalStageSamples(key, i))
            s += std::string("\t") + MtlTexcoordType(key, i) + " texcoord" + MtlNum(i) + ";\n";
    if (key.fogMode > 0)
        s += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    s += "};\n";
    s += "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    MtlAppendUniformStruct(s, "ffpMtlFShaderUniform", MtlFragmentUniforms());
    s += "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    // Textures and samplers are declared for every stage, sampled or not, and numbered by stage,
    // so a binding index does not shift when an earlier stage stops sampling. Each line can end in
    // a comma because the uniform buffer always follows.
    for (int i = 0; i < stages; ++i)
        s += std::string("\t") + (MtlIsCube(key, i) ? "texturecube<float>" : "texture2d<float>") + " tex" + MtlNum(i) + " [[texture(" +
             MtlNum(i) + ")]], sampler smp" + MtlNum(i) + " [[sampler(" + MtlNum(i) + ")]],\n";
    s += "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n\tffpMtlFShaderOutput mtl_o;\n    float4 color = mtl_i.v_color;\n";
    for (int i = 0; i < stages; ++i)
    {
        // Each stage gets its own block, so the names texture and prev can be declared again in
        // the next one.
        s += "    {\n        /* Combiner " + MtlNum(i) + " */\n";
        if (FixedFunctionMetalStageSamples(key, i))
            s += "\t\tfloat4 texture = tex" + MtlNum(i) + ".sample(smp" + MtlNum(i) + ", mtl_i.texcoord" + MtlNum(i) + ");\n";
        s += std::string("\t\tfloat4 prev = ") + (i == 0 ? "mtl_i.v_color" : "color") + ";\n\t\t(void)prev;\n";
        // Different words need one line for colour and one for alpha. Equal words fit in a single
        // line that writes all four components.
        if (key.colorCombiner[i] != key.alphaCombiner[i])
        {
            EmitCombinerMetal(s, i, key.colorCombiner[i], 1);
            EmitCombinerMetal(s, i, key.alphaCombiner[i], 2);
        }
        else
            EmitCombinerMetal(s, i, key.alphaCombiner[i], 0);
        s += "    }\n";
    }
    // Adds the fog share already multiplied in the vertex shader. With fogVar at 0.25 the pixel is
    // a quarter shaded colour and three quarters fog colour.
    if (key.fogMode > 0)
        s += "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // Function 1 lets no pixel pass, so it discards without comparing. A key value of 0 writes no
    // test.
    if (key.alphaTest == 1)
        s += "        discard_fragment();\n";
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
    {
        // Each entry is the opposite of the compare function, because the text states when to
        // discard: function 5 keeps greater alphas and so emits " <= ". The first two entries are
        // never used.
        static const char* const kOperators[8] = {"", "", " >= ", " != ", " > ", " <= ", " == ", " < "};
        s += std::string("    if(color.a") + kOperators[key.alphaTest] + "mtl_u.alphaTestReference.a)\n        discard_fragment();\n";
    }
    s += "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
    return s;
}
} // namespace

// True if either combiner names the texture as a source. The stage must be below
// kMaxFixedFunctionStages, as it indexes the arrays directly. All decoded sources count, even an
// argument the operation does not emit, so a coordinate may be passed on without the combiner line
// reading it.
bool FixedFunctionMetalStageSamples(const FixedFunctionKey& key, int stage)
{
    for (uint32_t combiner : {key.colorCombiner[stage], key.alphaCombiner[stage]})
    {
        int operation = 0, scale = 1, sources[3], operands[3];
        DecodeTextureCombiner(combiner, operation, sources, operands, scale);
        // These are the operations EmitCombinerWith can write. For others it emits a constant, so
        // their sources need no texture.
        const bool listed = operation == 0 || operation == 1 || operation == 2 || operation == 4 || operation == 5 || operation == 8;
        if (listed && (sources[0] == 1 || sources[1] == 1 || sources[2] == 1))
            return true;
    }
    return false;
}

// False just for lighting without colour material, where material uniforms supply every term.
// Unlit drawing always needs the vertex colour as its output.
bool FixedFunctionMetalUsesVertexColor(const FixedFunctionKey& key)
{
    const bool lighting = key.flags & kFFKeyLighting;
    const bool colorMaterial = key.flags & (kFFKeyColorMaterialAmbientDiffuse | kFFKeyColorMaterialEmission);
    return !(lighting && !colorMaterial);
}

namespace
{
// The prefix gains the stage number, so stage 2 reads mtl_u.textureEnvColor2, a member that
// MtlFragmentUniforms declares. Both names exist only inside the fragment function.
const CombinerSpelling kMetalCombinerSpelling{"float4", "float3", "mtl_u.textureEnvColor", "mtl_i.v_color"};
}

void EmitCombinerArgumentMetal(std::string& out, int stage, int channel, int operand, int source)
{
    EmitCombinerArgumentWith(kMetalCombinerSpelling, out, stage, channel, operand, source);
}

void EmitCombinerMetal(std::string& out, int stage, uint32_t combiner, int channel)
{
    EmitCombinerWith(kMetalCombinerSpelling, out, stage, combiner, channel);
}

// Puts both functions into one source with a single header. Their struct names differ, so the two
// parts can share a library.
std::string GenerateFixedFunctionMetalSource(const FixedFunctionKey& key)
{
    return std::string(kMtlHeader) + "\n\n/* Vertex Program */\n\n" + MtlVertexPart(key) + "\n\n/* Fragment Shader */\n\n" + MtlFragmentPart(key);
}

std::string GenerateFixedFunctionMetalVertex(const FixedFunctionKey& key) { return kMtlHeader + MtlVertexPart(key); }
std::string GenerateFixedFunctionMetalFragment(const FixedFunctionKey& key) { return kMtlHeader + MtlFragmentPart(key); }

// Walks the same lists that wrote the uniform structs, so names and offsets follow the shader
// text. Adding, removing or reordering members there moves the offsets here.
void BuildFixedFunctionMetalParameters(GpuProgramParameters& vertex, GpuProgramParameters& fragment)
{
    // 912 is the sum of the sizes in MtlVertexUniforms: 3 matrices of 64 bytes plus 45 vectors of
    // 16. It is written by hand and must be updated with the list.
    const int vertexBuffer = vertex.AddConstantBuffer("ffpMtlVProgUniform", 912, 0);
    int offset = 0;
    for (const MtlUniformMember& m : MtlVertexUniforms())
    {
        // Size tells the two kinds apart, as every matrix in the list takes 64 bytes and every
        // vector 16.
        if (m.size == 64)
            vertex.AddMatrixParam(m.builtin.c_str(), offset, kShaderParamFloat, 4, 4, vertexBuffer, nullptr);
        else
            vertex.AddVectorParam(m.builtin.c_str(), offset, kShaderParamFloat, 4, vertexBuffer, nullptr);
        offset += m.size;
    }
    vertex.MakeReady();
    // Four stage colours and the alpha reference, 5 times 16 bytes, make 80. The offset restarts
    // at 0 because this is a separate buffer, which puts the alpha reference at 64.
    const int fragmentBuffer = fragment.AddConstantBuffer("ffpMtlFShaderUniform", 80, 0);
    offset = 0;
    for (const MtlUniformMember& m : MtlFragmentUniforms())
    {
        fragment.AddVectorParam(m.builtin.c_str(), offset, kShaderParamFloat, 4, fragmentBuffer, nullptr);
        offset += m.size;
    }
    fragment.MakeReady();
}
