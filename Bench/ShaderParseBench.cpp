// Shader-text parsing: ParseShaderText over a generated shader of 64 subshaders, beside the scanner
// alone over the same bytes and a memchr line count of them as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "Bench/PairedTiming.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Shaders/Parser/ShaderLangParseState.h"
#include "Runtime/Shaders/Parser/ShaderLangTree.h"

namespace
{
// Times three levels of work over one generated text: the full parse, the token scan alone and a
// newline count. The text is built once and shared, so all the benchmarks see identical bytes. The
// single benchmarks report throughput in bytes, while the paired ones time two neighbouring levels
// in the same iteration, the parse against the scan and the scan against the count. Quoted program
// texts that span several lines are part of the input, so the scanner also has to get through long
// strings.
std::string MakeBenchShader()
{
    std::string text = "Shader \"Bench/Generated\" {\nProperties {\n"
                       "  _Color (\"Color\", Color) = (1, 1, 1, 1)\n  _MainTex (\"Base\", 2D) = \"white\" {}\n"
                       "  _Cutoff (\"Cutoff\", Range (0, 1)) = 0.5\n}\n";
    for (int i = 0; i < 64; ++i)
    {
        // Only the LOD differs between subshaders, running from 100 to 163; everything else
        // repeats.
        text += "SubShader {\n  LOD " + std::to_string(100 + i) + "\n  Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"Opaque\" }\n";
        text += "  Pass {\n    Name \"FORWARD\"\n    Tags { \"LightMode\" = \"ForwardBase\" }\n"
                "    Blend SrcAlpha OneMinusSrcAlpha\n    ZWrite Off\n    ZTest LEqual\n    Cull Back\n    ColorMask RGB\n"
                "    Stencil { Ref 1 Comp Always Pass Replace }\n"
                "    Program \"vp\" {\n      SubProgram \"gles3 \" {\n        Keywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
                "        Bind \"vertex\" Vertex\n        Bind \"texcoord\" TexCoord0\n        Matrix 0 [quarn_MVP]\n"
                "        Vector 4 [_Color]\n        SetTexture 0 [_MainTex] 2D 0\n"
                "        \"#version 300 es\n// vertex program text\nin vec4 position;\nvoid main() { gl_Position = position; }\n\"\n"
                "      }\n    }\n"
                "    Program \"fp\" {\n      SubProgram \"gles3 \" {\n        Vector 0 [_Color]\n        Float 1 [_Cutoff]\n"
                "        \"#version 300 es\nprecision mediump float;\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n\"\n"
                "      }\n      SubProgram \"metal \" { \"metal text\" }\n    }\n"
                "  }\n}\n";
    }
    // The closing brace matches the one opened on the Shader line, after the last subshader has
    // closed its own.
    text += "Fallback \"Diffuse\"\n}\n";
    return text;
}

// The static local is built on the first call and reused afterwards. Callers fetch it before their
// timing loop, so generating the text is not measured.
const std::string& BenchShader()
{
    static const std::string text = MakeBenchShader();
    return text;
}

void BM_ParseShaderText(benchmark::State& state)
{
    const std::string& text = BenchShader();
    for (auto _ : state)
    {
        // A new error list for each pass keeps messages from one parse out of the next.
        ShaderErrors errors;
        // The unique_ptr owns the returned tree and frees it at the end of each pass, so
        // destroying the tree is part of the measured time.
        std::unique_ptr<ShaderLang::ParserShader> shader(ParseShaderText(text.data(), text.size(), 11, errors));
        benchmark::DoNotOptimize(shader.get());
    }
    // Total bytes are passes times text size, widened to 64 bits before multiplying so that long
    // runs do not overflow.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseShaderText);

void BM_ScanShaderTextOnly(benchmark::State& state)
{
    const std::string& text = BenchShader();
    for (auto _ : state)
    {
        ShaderErrors errors;
        // No tree is built here, so the difference from the parse benchmark is the cost of
        // everything beyond scanning.
        benchmark::DoNotOptimize(ScanShaderTextTokens(text.data(), text.size(), errors, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ScanShaderTextOnly);

// Counting starts at 1, so the result is the number of newlines plus one: "a\nb" gives 2, "a\n"
// also gives 2, and an empty text gives 1.
size_t CountBenchLines(const std::string& text)
{
    size_t lines = 1;
    const char* p = text.data();
    const char* end = p + text.size();
    // The length shrinks as p advances. After a newline in the last byte, p equals end, the length
    // is 0 and memchr returns null, which ends the loop.
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr)
    {
        ++lines;
        ++p;
    }
    return lines;
}

void BM_CountLinesFloor(benchmark::State& state)
{
    const std::string& text = BenchShader();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountBenchLines(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CountLinesFloor);

// The parse against the scanner alone, and the scanner against the line count, in the same run.
void BM_ParseOverScan(benchmark::State& state)
{
    const std::string& text = BenchShader();
    PairedTiming timing;
    for (auto _ : state)
    {
        // The error list and the tree are created and destroyed inside the lambda, so their cost
        // counts toward the parse. The baseline likewise includes its own error list.
        timing.Workload([&] {
            ShaderErrors errors;
            std::unique_ptr<ShaderLang::ParserShader> shader(ParseShaderText(text.data(), text.size(), 11, errors));
            benchmark::DoNotOptimize(shader.get());
        });
        timing.Baseline([&] {
            ShaderErrors errors;
            benchmark::DoNotOptimize(ScanShaderTextTokens(text.data(), text.size(), errors, nullptr));
        });
    }
    timing.Report(state);
}
BENCHMARK(BM_ParseOverScan);

// The scan is the workload here and the baseline in the benchmark above, so the two results
// together relate the parse to the plain line count.
void BM_ScanOverLineCount(benchmark::State& state)
{
    const std::string& text = BenchShader();
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            ShaderErrors errors;
            benchmark::DoNotOptimize(ScanShaderTextTokens(text.data(), text.size(), errors, nullptr));
        });
        timing.Baseline([&] { benchmark::DoNotOptimize(CountBenchLines(text)); });
    }
    timing.Report(state);
}
BENCHMARK(BM_ScanOverLineCount);
} // namespace

// Only the engine core is started, with no object classes registered, because the benchmarks work
// on text alone.
int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
