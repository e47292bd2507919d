/*
 * Builds GLSL ES source text for shaders that emulate the fixed-function pipeline, as described by
 * a FixedFunctionKey. The vertex generator writes declarations, optional lighting helpers and then
 * a main that computes position, texture coordinates, fog and lit colour. The fragment generator
 * runs the texture stages one after another on that colour, then applies fog and the alpha test.
 * The two share no state, so they fit together only when called with the same key and language
 * version, which makes their varyings agree in name and type.
 */
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// The emulation shaders' text is fixed line by line: the program binary cache and the uniform
// look-ups of the GLES back end rely on these exact names.

namespace
{
// Both spellings are also in kPerDrawMatrixNames, where SetBuiltinPerDrawMatrixBinding looks for
// exact matches, so a change has to be made in both places.
const char* const kPerDrawMVP = "glstate_matrix_mvp";
const char* const kPerDrawModelView = "glstate_matrix_modelview0";
const char* const kFFTransformBlock = "_ffTransform";

std::string Num(int value) { return std::to_string(value); }

// Bit n of the mask belongs to stage n: a mask of 5 makes stages 0 and 2 cube maps and leaves
// stage 1 two-dimensional.
bool IsCubeStage(const FixedFunctionKey& key, int stage) { return (key.cubeStageMask >> stage) & 1u; }

// Both generators take their stage count from here, so a key with too many stages is cut to the
// same number in each and the varyings still pair up.
int StageCount(const FixedFunctionKey& key)
{
    const int stages = key.stageCount;
    return stages < static_cast<int>(kMaxFixedFunctionStages) ? stages : static_cast<int>(kMaxFixedFunctionStages);
}

// The diffuse argument is GLSL text pasted into computeLighting, either vertexColor or a field of
// _glesFrontMaterial. That is why the helpers pass vertexColor along as a parameter, and why the
// caller has to declare the material uniform before this text.
void AppendLightingFunctions(std::string& s, const FixedFunctionKey& key, const std::string& diffuse)
{
    s += "struct LightSourceParameters {\n";
    s += "    vec4 diffuse;\n";
    s += "    vec4 position;\n";
    s += "    vec3 spotDirection;\n";
    s += "    vec4 atten;\n";
    s += "};\n";
    s += "uniform vec4 glstate_lightmodel_ambient;\n";
    // All eight lights are declared whatever the key's light count is; main reads just the first
    // lightCount of them.
    for (int i = 0; i < 8; ++i)
    {
        s += "uniform vec4 _glesLightColor" + Num(i) + ";\n";
        s += "uniform vec4 quarn_LightPosition" + Num(i) + ";\n";
        s += "uniform vec4 quarn_SpotDirection" + Num(i) + ";\n";
        s += "uniform vec4 quarn_LightAtten" + Num(i) + ";\n";
    }
    s += "uniform mat3 _glesNormalMatrix;\n";

    // Works on homogeneous points. With both w at 1 it is a plain difference: from (1, 2, 3, 1) to
    // (4, 6, 3, 1) gives (3, 4, 0). With to.w at 0 and from.w at 1 it returns to.xyz, a direction
    // that does not depend on the vertex.
    s += "\nvec3 direction(vec4 from, vec4 to)\n";
    s += "{\n";
    s += "    return (to.xyz * from.w - from.xyz * to.w);\n";
    s += "}\n";

    s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    s += "    vec3 color = NdotL * " + diffuse + ".rgb * light.diffuse.rgb;\n";
    if (key.flags & kFFKeySeparateSpecular)
    {
        // The test keeps highlights off faces turned away from the light. The half vector uses a
        // constant (0, 0, 1) as the direction to the viewer, so it needs no eye position.
        s += "    if (NdotL > 0.0)\n";
        s += "    {\n";
        s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
        s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
        s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n";
        s += "    }\n";
    }
    s += "    return color;\n";
    s += "}\n";

    s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    // The position is taken as a direction without normalising, so its length scales the result
    // and it has to arrive as a unit vector in eye space.
    s += "    vec3 dirToLight = light.position.xyz;\n";
    s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";

    // Shared by point and spot lights. For an offset of (3, 4, 0) distSqr is 25, an atten.z of
    // 0.04 gives att = 1 / (1 + 1) = 0.5, and the last line scales the offset to (0.6, 0.8, 0).
    // The attenuation has to use distSqr from before that scaling.
    const char* const attenuationLines = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                         "    float distSqr = dot(dirToLight, dirToLight);\n"
                                         "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                         "    dirToLight *= inversesqrt(distSqr);\n";
    s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += attenuationLines;
    s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";

    s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n";
    s += "{\n";
    s += attenuationLines;
    // spotDirection has to point back towards the light for rho to be positive inside the cone.
    // atten.x is the cosine where the light fades to nothing and atten.y the slope from there:
    // with 0.5 and 4, a rho of 0.625 gives 0.5 and a rho of 0.75 or more gives full strength.
    s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
    s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
    s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
    s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    s += "}\n";
}
} // namespace

std::string GenerateFixedFunctionVertexGLSL(const FixedFunctionKey& key, int glslVersion)
{
    const bool modern = glslVersion > 299;
    const std::string in = modern ? "in " : "attribute ";
    const std::string out = modern ? "out " : "varying ";
    const bool lighting = (key.flags & kFFKeyLighting) != 0;
    const int lightCount = key.lightCount < 8 ? key.lightCount : 8;
    // Decides whether the model-view matrix and eyePosition exist in the text at all. The spot and
    // point calls in main name eyePosition, so kFFKeyAllLightsDirectional may be set only when
    // each light in use has type 1.
    const bool needsEyePosition = lighting && lightCount > 0 && !(key.flags & kFFKeyAllLightsDirectional);
    const bool colorFromUniform = (key.flags & kFFKeyColorFromUniform) != 0;
    const int stages = StageCount(key);

    std::string s;
    // GLSL ES wants the version directive ahead of everything else, so it is appended first. Text
    // without one is read as version 1.00, which matches the attribute and varying keywords chosen
    // above.
    if (modern)
        s += "#version " + Num(glslVersion) + " es\n";

    // The matrices are either members of one uniform block or separate uniforms. The block holds
    // one matrix or two depending on needsEyePosition, so its size varies with the key.
    const bool uniformBlock = GetGraphicsCaps().gles.allowUniformBufferSkinning;
    const std::string matrixPrefix = std::string("    ") + (uniformBlock ? " " : "uniform ") + "highp mat4 ";
    if (uniformBlock)
        s += std::string("uniform ") + kFFTransformBlock + " {\n";
    s += matrixPrefix + kPerDrawMVP + ";\n";
    if (needsEyePosition)
        s += matrixPrefix + kPerDrawModelView + ";\n";
    if (uniformBlock)
        s += "};\n";

    s += in + "highp vec4 _glesVertex;\n";
    s += in + "mediump vec3 _glesNormal;\n";
    if (colorFromUniform)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += in + "lowp vec4 _glesColor;\n";
    s += out + "lowp vec4 v_color;\n";

    if (key.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += out + "lowp vec4 _glesFogColorPreMul;\n";
        s += out + "lowp vec4 _glesFogVar;\n";
    }

    for (int i = 0; i < stages; ++i)
    {
        s += in + "mediump vec4 _glesMultiTexCoord" + Num(i) + ";\n";
        s += "uniform highp vec4 _glesTextureST" + Num(i) + ";\n";
        if (IsCubeStage(key, i))
            s += out + "highp vec3 v_texCoord" + Num(i) + ";\n";
        else
            s += out + "mediump vec2 v_texCoord" + Num(i) + ";\n";
    }

    // Colour material works by swapping text: the chosen expression names either the vertex colour
    // or the material field, and the lines below paste it wherever that term is needed.
    const std::string ambient = (key.flags & kFFKeyColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
    const std::string diffuse = (key.flags & kFFKeyColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const std::string emission = (key.flags & kFFKeyColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";

    if (lighting)
    {
        s += "struct LightModelParameters {\n";
        s += "    vec4 ambient;\n";
        s += "};\n";
        s += "struct MaterialParameters {\n";
        s += "    vec4 emission;\n";
        s += "    vec4 ambient;\n";
        s += "    vec4 diffuse;\n";
        s += "    vec4 specular;\n";
        s += "    float shininess;\n";
        s += "};\n";
        // Has to come before the lighting helpers, because GLSL needs a name declared before use
        // and their bodies refer to _glesFrontMaterial.
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lightCount > 0)
            AppendLightingFunctions(s, key, diffuse);
    }

    s += "\nvoid main()\n";
    s += "{\n";
    s += std::string("    gl_Position = ") + kPerDrawMVP + " * _glesVertex;\n";
    s += "    gl_PointSize = 1.0;\n";
    s += colorFromUniform ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (needsEyePosition)
        s += std::string("    highp vec4 eyePosition  = ") + kPerDrawModelView + " * _glesVertex;\n";

    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        // Cube stages pass their three-component lookup vector through unchanged. Other stages
        // scale by ST.xy and shift by ST.zw: (0.25, 0.5) with an ST of (2, 2, 0.5, 0) becomes
        // (1.0, 1.0).
        if (IsCubeStage(key, i))
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xyz;\n";
        else
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy * _glesTextureST" + n + ".xy + _glesTextureST" + n + ".zw;\n";
    }

    // The fog factor is 1 for no fog and 0 for full fog. Mode 3 squares the scaled depth first: x
    // = 0.1 at depth 10 gives exp2(-1) = 0.5. Mode 2 does not: y = 0.1 at depth 20 gives exp2(-2)
    // = 0.25. Mode 1 is linear: z = -0.01 and w = 1 at depth 50 give 0.5.
    if (key.fogMode == 3)
    {
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        s += "    _patchFog = _patchFog * _patchFog;\n";
    }
    else if (key.fogMode == 2)
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
    if (key.fogMode == 2 || key.fogMode == 3)
        s += "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    else if (key.fogMode == 1)
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    // Reads _glesFogVar, so it has to follow the lines that write it. Their alpha of 1 makes the
    // alpha here 0, and the fragment's own alpha therefore passes through the fog blend unchanged.
    if (key.fogMode > 0)
        s += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";

    if (lighting)
    {
        s += "    vec3 color        = " + emission + ".rgb + " + ambient + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            for (int i = 0; i < lightCount; ++i)
            {
                const std::string n = Num(i);
                s += "    LightSourceParameters light" + n + ";\n";
                s += "    light" + n + ".diffuse = _glesLightColor" + n + ";\n";
                s += "    light" + n + ".position = quarn_LightPosition" + n + ";\n";
                s += "    light" + n + ".spotDirection = quarn_SpotDirection" + n + ".xyz;\n";
                s += "    light" + n + ".atten = quarn_LightAtten" + n + ";\n";
                // Each light has four bits, light 0 in the lowest. A value of 0x210 makes light 0
                // a spot light, light 1 directional and light 2 a point light; values above 1 all
                // count as point lights.
                const uint32_t type = (key.lightTypes >> (4 * i)) & 0xFu;
                if (type == 0)
                    s += "    color += computeSpotLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
                else if (type == 1)
                    s += "    color += computeDirLight(light" + n + ", eyeNormal, vertexColor);\n";
                else
                    s += "    color += computePointLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Alpha comes from the diffuse term alone; lights and emission do not change it.
        s += "    float alpha = " + diffuse + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
        s += "    v_color = vertexColor;\n";
    s += "}\n";
    return s;
}

namespace
{
// The last two strings name the uniform prefix and the varying that
// GenerateFixedFunctionFragmentGLSL declares, so a rename there has to be repeated here.
const CombinerSpelling kGLSLCombinerSpelling{"vec4", "vec3", "_glesTextureEnvColor", "v_color"};
}

void EmitCombinerArgumentGLSL(std::string& out, int stage, int channel, int operand, int source)
{
    EmitCombinerArgumentWith(kGLSLCombinerSpelling, out, stage, channel, operand, source);
}

void EmitCombinerGLSL(std::string& out, int stage, uint32_t combiner, int channel)
{
    EmitCombinerWith(kGLSLCombinerSpelling, out, stage, combiner, channel);
}

std::string GenerateFixedFunctionFragmentGLSL(const FixedFunctionKey& key, int glslVersion)
{
    const bool modern = glslVersion > 299;
    const std::string in = modern ? "in " : "varying ";
    const std::string fragColor = glslVersion >= 300 ? "_glesFragColor" : "gl_FragColor";
    // Modes 0 and 8 let each fragment pass, so neither the reference uniform nor a discard is
    // written for them.
    const bool alphaTest = key.alphaTest != 0 && key.alphaTest != 8;
    const int stages = StageCount(key);

    std::string s;
    if (modern)
        s += "#version " + Num(glslVersion) + " es\n";
    s += in + "lowp vec4 v_color;\n";
    if (alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        s += in + "lowp vec4 _glesFogColorPreMul;\n";
        s += in + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        if (IsCubeStage(key, i))
        {
            s += in + "highp vec3 v_texCoord" + n + ";\n";
            s += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            s += in + "mediump vec2 v_texCoord" + n + ";\n";
            s += "uniform sampler2D u_sampler" + n + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (modern)
        s += "out lowp vec4 _glesFragColor;\n";

    s += "\nvoid main()\n";
    s += "{\n";
    s += "    lowp vec4 color = v_color;\n";
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = Num(i);
        const char* fetch = modern ? "texture" : (IsCubeStage(key, i) ? "textureCube" : "texture2D");
        // The braces give each stage its own scope. The local called texture hides the built-in
        // function of that name once its declaration ends, so without a new scope the next stage
        // could neither declare it again nor call the function.
        s += "    {\n        /* Combiner " + n + " */\n";
        s += std::string("        lowp vec4 texture = ") + fetch + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // The first stage starts from the vertex colour and later ones from the result so far.
        // With no stages at all, color keeps its initial v_color and becomes the output.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        // Equal combiners are written once for all four components, as channel 0. Otherwise colour
        // (1) and alpha (2) are written separately, and prev, copied beforehand, still holds the
        // earlier stage's result for both.
        if (key.colorCombiner[i] == key.alphaCombiner[i])
            EmitCombinerGLSL(s, i, key.colorCombiner[i], 0);
        else
        {
            EmitCombinerGLSL(s, i, key.colorCombiner[i], 1);
            EmitCombinerGLSL(s, i, key.alphaCombiner[i], 2);
        }
        s += "    }\n";
    }

    // With a colour of 0.8, a fog factor of 0.25 and a fog colour of 0.4, this gives 0.8 * 0.25 +
    // 0.4 * 0.75 = 0.5.
    if (key.fogMode > 0)
        s += "    " + fragColor + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s += "    " + fragColor + " = color;\n";

    if (alphaTest)
    {
        // Holds the opposite of each passing comparison, because the shader discards on failure.
        // Mode 5 passes when alpha is greater than the reference, so its entry is "<=" and an
        // alpha equal to the reference is dropped. Mode 1 discards without a comparison, and the
        // check against 8 keeps the index inside the table.
        static const char* const kFailingCompare[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
        if (key.alphaTest == 1)
            s += "        discard;\n";
        else if (key.alphaTest < 8)
        {
            s += std::string("    if (color.a ") + kFailingCompare[key.alphaTest] + "_glesAlphaTestReference)\n";
            s += "        discard;\n";
        }
    }
    s += "}\n";
    return s;
}
