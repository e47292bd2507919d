// The batching transform kernels (position; position and normal; position, normal and tangent, each
// with two extra words) and four-bone skinning with normals over 10,000 vertices, each timed beside
// a plain loop that does the same transforms with Matrix4x4f point and direction calls.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/VectorKernels.h"

namespace
{
constexpr int kVertexCount = 10000;
// Source vertices: position, normal, tangent (float4), two extra words.
constexpr uint32_t kSourceStride = 48;

Vector3f LoadBenchVector(const uint8_t* bytes)
{
    float v[3];
    std::memcpy(v, bytes, 12);
    return Vector3f(v[0], v[1], v[2]);
}

uint8_t* StoreBenchVector(uint8_t* out, const Vector3f& v)
{
    const float values[3] = {v.x, v.y, v.z};
    std::memcpy(out, values, 12);
    return out + 12;
}

std::vector<uint8_t> MakeBenchVertices()
{
    std::vector<uint8_t> bytes(size_t(kVertexCount) * kSourceStride);
    for (int i = 0; i < kVertexCount; ++i)
    {
        const float f = float(i) * 0.001f;
        const float values[12] = {f, 1.0f - f, 2.0f * f, 0.0f, 0.6f, 0.8f, 1.0f, 0.0f, 0.0f, -1.0f, f, f};
        std::memcpy(bytes.data() + size_t(i) * kSourceStride, values, sizeof(values));
    }
    return bytes;
}

Matrix4x4f BenchMatrix(float angle)
{
    Matrix4x4f m;
    m.SetPositionRotation(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), angle));
    return m;
}

// group 0, 1 or 2 as in the kernel table, with two extra words.
void BatchTransformBesidePlainLoop(benchmark::State& state)
{
    const int group = int(state.range(0));
    const std::vector<uint8_t> source = MakeBenchVertices();
    const Matrix4x4f matrix = BenchMatrix(0.4f);
    const size_t size = 12 + (group >= 1 ? 12 : 0) + 8 + (group == 2 ? 16 : 0);
    std::vector<uint8_t> out(size * kVertexCount);
    const BatchTransformKernel kernel = BatchTransformKernels[6 * group + 2];
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            kernel(source.data(), source.data() + source.size(), source.data() + 40, matrix, out.data(), kSourceStride,
                   source.data() + 24);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
        timing.Baseline([&] {
            uint8_t* at = out.data();
            for (int i = 0; i < kVertexCount; ++i)
            {
                const uint8_t* in = source.data() + size_t(i) * kSourceStride;
                at = StoreBenchVector(at, matrix.MultiplyPoint3(LoadBenchVector(in)));
                if (group >= 1)
                    at = StoreBenchVector(at, matrix.MultiplyVector3(LoadBenchVector(in + 12)));
                std::memcpy(at, in + 40, 8);
                at += 8;
                if (group == 2)
                {
                    at = StoreBenchVector(at, matrix.MultiplyVector3(LoadBenchVector(in + 24)));
                    std::memcpy(at, in + 36, 4);
                    at += 4;
                }
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
    }
    timing.Report(state);
}
BENCHMARK(BatchTransformBesidePlainLoop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void SkinFourBonesNormalBesidePlainLoop(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kVertexCount) * 24);
    const std::vector<uint8_t> vertices = MakeBenchVertices();
    for (int i = 0; i < kVertexCount; ++i)
        std::memcpy(source.data() + size_t(i) * 24, vertices.data() + size_t(i) * kSourceStride, 24);
    Matrix4x4f bones[16];
    for (int b = 0; b < 16; ++b)
        bones[b] = BenchMatrix(0.1f * float(b));
    std::vector<BoneInfluence> influences(kVertexCount);
    for (int i = 0; i < kVertexCount; ++i)
        influences[size_t(i)] = {{0.4f, 0.3f, 0.2f, 0.1f}, {i % 16, (i + 3) % 16, (i + 7) % 16, (i + 11) % 16}};
    std::vector<uint8_t> out(source.size());
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            SkinVertices4BonesNormal(bones, source.data(), source.data() + source.size(), influences.data(), out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
        timing.Baseline([&] {
            uint8_t* at = out.data();
            for (int i = 0; i < kVertexCount; ++i)
            {
                const BoneInfluence& influence = influences[size_t(i)];
                Matrix4x4f blend;
                blend.SetZero();
                for (int b = 0; b < 4; ++b)
                    for (int e = 0; e < 16; ++e)
                        blend.m_Data[e] += bones[influence.boneIndex[b]].m_Data[e] * influence.weight[b];
                const uint8_t* in = source.data() + size_t(i) * 24;
                at = StoreBenchVector(at, blend.MultiplyPoint3(LoadBenchVector(in)));
                at = StoreBenchVector(at, blend.MultiplyVector3(LoadBenchVector(in + 12)));
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
    }
    timing.Report(state);
}
BENCHMARK(SkinFourBonesNormalBesidePlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
