// libFuzzer target over ParseShaderText: parses the input as a shader text for an OpenGL ES 3
// device and destroys whatever comes back. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"

namespace
{
// The first seed is the smallest shader that has a name and a body. The second packs many
// constructs into one text (nested comment, line directive, untyped subprogram, fallback), so
// mutations start deep inside the grammar.
const char* const kShaderFuzzSeeds[] = {
    "Shader \"A\" { }",
    R"(Shader "Seed/Full" {
Properties { [HDR] _Color ("Color", Color) = (1,1,1,1) _MainTex ("Tex", 2D) = "white" { TexGen EyeLinear }
  _R ("R", Range (0, 1)) = 0.5 _F ("F", Float) = 1 _V ("V", Vector) = (1,2,3) }
Category { Tags { "Queue" = "Transparent" } ZWrite Off
SubShader { LOD 100 Name "base"
  Pass { Tags { LightMode = ForwardBase } Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp Add ColorMask RGB0
    ZTest [_Z] Cull Back Offset -1, -1 AlphaTest Greater 0.5 Lighting On ColorMaterial AmbientAndDiffuse
    Material { Diffuse (1,1,1,1) Shininess [_R] } Fog { Mode Exp2 Density 0.1 Color [_Color] }
    Stencil { Ref 1 Comp Always Pass Replace ReadMask 255 }
    BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord0 }
    Program "vp" { SubProgram "gles3 " { Keywords { "A" "B" } Bind "vertex" Vertex Matrix 0 [quarn_MVP] Vector 4 [_Color]
      ConstBuffer "CB" 64 Vector 0 [_X] 3 BindCB "CB" 0 SetTexture 0 [_MainTex] 2D 0 "!!vp" } }
    Program "fp" { SubProgram "metal " { "m" } SubProgram { "any" } }
    SetTexture [_MainTex] { ConstantColor (1,0,0,1) Combine Texture * Primary Double, Texture Alpha }
  }
  UsePass "Other/PASS"
  GrabPass { "_Grab" }
} }
/* comment /* nested */ */
#LINE 10
Fallback "Diffuse"
}
)",
};

void WriteShaderFuzzSeeds(const char* folder)
{
    int index = 0;
    for (const char* seed : kShaderFuzzSeeds)
    {
        // The counter numbers the files from zero, giving seed-0.shader and seed-1.shader. Binary
        // mode keeps the line ends exactly as they stand in the array.
        std::ofstream out(std::string(folder) + "/seed-" + std::to_string(index++) + ".shader", std::ios::binary);
        out << seed;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // libFuzzer calls this once before the first input, so the engine and the caps set below serve
    // the whole run.
    StartEngineCore(*argc, *argv);
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The trailing space belongs to the name and matches SubProgram "gles3 " in the full seed.
    // With a count of 1, only this entry is in use.
    gles.shaderTargetNames[0] = "gles3 ";
    gles.shaderTargetCount = 1;
    // With the variable unset, getenv gives null and no files are written.
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteShaderFuzzSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    // The input has no terminating zero, so its length goes along. The unique_ptr destroys the
    // tree on return, and a null result is accepted if an error was recorded.
    std::unique_ptr<ShaderLang::ParserShader> shader(ParseShaderText(reinterpret_cast<const char*>(data), size, 11, errors));
    if (!shader && !errors.HasErrors())
        std::abort(); // a failed parse always says why
    return 0;
}
