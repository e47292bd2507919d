/*
 * Runs the matrix, skinning, batching and sprite kernels over a few vertices and compares their
 * output with the same result worked out through Matrix4x4f. Source bytes are laid out by hand
 * with PutFloats, a kernel writes its destination, and the vertices are read back at the offsets
 * its layout prescribes. For skinning, SkinFixture produces both the influences a kernel reads and
 * the blended matrices its output is checked against, so the two cannot drift apart.
 * GuardedDestination turns a write past the end into a fault and pre-fills its bytes, so that
 * untouched ones can be recognised.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/VectorKernels.h"
#include "Runtime/Mesh/VertexTransformKernels.h"

namespace
{
// size bytes that end exactly where an inaccessible page starts: a kernel writing one byte past
// them faults.
class GuardedDestination
{
public:
    explicit GuardedDestination(size_t size)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Rounds size up to whole pages and adds one for the guard. With 4096-byte pages, 200
        // bytes need 1 + 1 pages and the data starts at 8192 - 4096 - 200 = 3896.
        const size_t pages = (size + page - 1) / page + 1;
        m_MappedSize = pages * page;
        void* mapped = mmap(nullptr, m_MappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A constructor cannot use the ASSERT macros, since they return a value-less result from a
        // function, so EXPECT is used.
        EXPECT_NE(mapped, MAP_FAILED);
        m_Mapped = static_cast<uint8_t*>(mapped);
        // mprotect needs a page-aligned address. The mapping is a whole number of pages, so the
        // start of its last page qualifies.
        EXPECT_EQ(mprotect(m_Mapped + m_MappedSize - page, page, PROT_NONE), 0);
        // The data is pushed against the guard page, and the slack lies in front of it. A write
        // before the start is therefore not caught unless size fills its pages exactly.
        m_Data = m_Mapped + m_MappedSize - page - size;
        // A recognisable fill: a byte still holding 0xCD after a kernel ran was not written, which
        // the stride test checks in the gaps of a vertex.
        std::memset(m_Data, 0xCD, size);
    }
    // munmap takes the base of the mapping and its full length, which is why both are kept besides
    // m_Data.
    ~GuardedDestination() { munmap(m_Mapped, m_MappedSize); }
    // A copy would unmap the same pages a second time.
    GuardedDestination(const GuardedDestination&) = delete;
    GuardedDestination& operator=(const GuardedDestination&) = delete;

    uint8_t* data() { return m_Data; }
    float Float(size_t byteOffset) const
    {
        float value;
        // byteOffset counts bytes and may be any offset in a packed vertex, so the value is copied
        // out without relying on alignment.
        std::memcpy(&value, m_Data + byteOffset, 4);
        return value;
    }

private:
    uint8_t* m_Mapped = nullptr;
    uint8_t* m_Data = nullptr;
    size_t m_MappedSize = 0;
};

// A repeatable matrix with varied elements between -2 and 2, so that a swapped row, column or bone
// shows up in the result. Elements 3, 7, 11 and 15 are set to (0, 0, 0, 1), which makes it affine
// and leaves the translation in elements 12 to 14.
Matrix4x4f KernelTestMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = std::sin(seed + float(i)) * 2.0f;
    m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
    m.m_Data[15] = 1.0f;
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslation(Vector3f(x, y, z));
    return m;
}

// offset is in bytes, and nothing is grown or checked here: the caller sizes the buffer to hold
// offset + 4 * values.size() bytes.
void PutFloats(std::vector<uint8_t>& bytes, size_t offset, std::initializer_list<float> values)
{
    std::memcpy(bytes.data() + offset, values.begin(), values.size() * 4);
}

Vector3f ReadVector(const uint8_t* bytes)
{
    float v[3];
    std::memcpy(v, bytes, 12);
    return Vector3f(v[0], v[1], v[2]);
}

// Compares within a tolerance because a kernel may order or fuse its operations differently from
// Matrix4x4f, which changes the last bits.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, const char* what, int vertex)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what << " of vertex " << vertex;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what << " of vertex " << vertex;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what << " of vertex " << vertex;
}

// Five is no multiple of two or four, so a loop that works on pairs or fours of vertices also has
// to deal with a remainder.
constexpr int kKernelVertexCount = 5;

// Packed source vertices: position, normal, tangent (40 bytes each); the smaller layouts read the
// first 12 or 24 bytes of a copy packed to their size.
std::vector<uint8_t> PackedSkinSource(int channels)
{
    // channels is 0 for positions, 1 for positions and normals, 2 for tangents as well: 3, 6 or 10
    // floats.
    const size_t stride = channels == 0 ? 12 : channels == 1 ? 24 : 40;
    std::vector<uint8_t> bytes(stride * kKernelVertexCount);
    for (int v = 0; v < kKernelVertexCount; ++v)
    {
        const float f = float(v);
        PutFloats(bytes, stride * v, {f, 1.0f - f, 2.0f * f});
        if (channels >= 1)
            PutFloats(bytes, stride * v + 12, {0.0f, 0.6f, 0.8f});
        // The sign in w alternates from vertex to vertex, so a w taken from a neighbour is
        // noticed.
        if (channels == 2)
            PutFloats(bytes, stride * v + 24, {1.0f, 0.0f, 0.0f, v % 2 == 0 ? -1.0f : 1.0f});
    }
    return bytes;
}

// One kernel with the input it expects. bones decides the form of the influence records and
// channels the vertex layout, so both have to agree with the kernel or it would step through the
// buffers at the wrong stride.
struct SkinKernelCase
{
    SkinVerticesKernel kernel;
    int bones;
    int channels;
};

const SkinKernelCase kSkinKernelCases[] = {
    {&SkinVertices1Bone, 1, 0},  {&SkinVertices1BoneNormal, 1, 1},  {&SkinVertices1BoneNormalTangent, 1, 2},
    {&SkinVertices2Bones, 2, 0}, {&SkinVertices2BonesNormal, 2, 1}, {&SkinVertices2BonesNormalTangent, 2, 2},
    {&SkinVertices4Bones, 4, 0}, {&SkinVertices4BonesNormal, 4, 1}, {&SkinVertices4BonesNormalTangent, 4, 2},
};

// Influences in the form of the bone count, and the blended matrix of each vertex.
struct SkinFixture
{
    Matrix4x4f bones[3] = {KernelTestMatrix(0.5f), KernelTestMatrix(1.7f), KernelTestMatrix(3.1f)};
    std::vector<uint8_t> influences;
    std::vector<Matrix4x4f> blended;

    explicit SkinFixture(int boneCount)
    {
        for (int v = 0; v < kKernelVertexCount; ++v)
        {
            // The weights add up to 1, which keeps the bottom row of the blended matrix at (0, 0,
            // 0, 1).
            const float w[4] = {0.5f, 0.3f, 0.15f, 0.05f};
            // The bones rotate with the vertex and the fourth repeats the first: vertex 1 uses 1,
            // 2, 0, 1, so with four bones bone 1 counts for 0.5 + 0.05.
            const int32_t index[4] = {v % 3, (v + 1) % 3, (v + 2) % 3, v % 3};
            Matrix4x4f blend;
            // The loop below adds to the matrix, so it has to start from zero.
            blend.SetZero();
            for (int b = 0; b < boneCount; ++b)
            {
                const float weight = boneCount == 1 ? 1.0f : boneCount == 2 ? (b == 0 ? 0.25f : 0.75f) : w[b];
                // Transforming is linear in the matrix, so blending the matrices first gives the
                // same point as blending the points each bone produces.
                for (int e = 0; e < 16; ++e)
                    blend.m_Data[e] += bones[index[b]].m_Data[e] * weight;
            }
            blended.push_back(blend);
            const size_t at = influences.size();
            if (boneCount == 1)
            {
                influences.resize(at + 4);
                // With one bone the record is the bare 4-byte index: the weight is taken as 1 and
                // not stored.
                std::memcpy(influences.data() + at, index, 4);
            }
            else if (boneCount == 2)
            {
                BoneInfluence2 record{{0.25f, 0.75f}, {index[0], index[1]}};
                influences.resize(at + sizeof(record));
                std::memcpy(influences.data() + at, &record, sizeof(record));
            }
            else
            {
                BoneInfluence record{{w[0], w[1], w[2], w[3]}, {index[0], index[1], index[2], index[3]}};
                influences.resize(at + sizeof(record));
                std::memcpy(influences.data() + at, &record, sizeof(record));
            }
        }
    }

    // Checks one skinned vertex at out against the source vertex at in.
    void Expect(const uint8_t* in, const uint8_t* out, int channels, int vertex, uint32_t normalOffset = 12,
                uint32_t tangentOffset = 24) const
    {
        // in and out already point at the vertex, and vertex picks its matrix. The same offsets
        // are used on both sides, so source and destination must share one layout.
        const Matrix4x4f& m = blended[size_t(vertex)];
        ExpectVectorNear(ReadVector(out), m.MultiplyPoint3(ReadVector(in)), "position", vertex);
        if (channels >= 1)
            ExpectVectorNear(ReadVector(out + normalOffset), m.MultiplyVector3(ReadVector(in + normalOffset)), "normal", vertex);
        if (channels == 2)
        {
            ExpectVectorNear(ReadVector(out + tangentOffset), m.MultiplyVector3(ReadVector(in + tangentOffset)), "tangent", vertex);
            // w is compared as bytes because it is copied and takes no part in the transform.
            EXPECT_EQ(std::memcmp(out + tangentOffset + 12, in + tangentOffset + 12, 4), 0) << "tangent w of vertex " << vertex;
        }
    }
};
} // namespace

TEST(VectorKernels, MatrixProductsOfArraysAndTheirBase)
{
    const Matrix4x4f base = KernelTestMatrix(0.1f);
    Matrix4x4f a[3] = {KernelTestMatrix(1.0f), KernelTestMatrix(2.0f), KernelTestMatrix(3.0f)};
    const Matrix4x4f b[3] = {KernelTestMatrix(4.0f), KernelTestMatrix(5.0f), KernelTestMatrix(6.0f)};
    // The destination arrays end at a guard page.
    GuardedDestination productBytes(3 * sizeof(Matrix4x4f));
    // 192 bytes ending at a page boundary start at a multiple of 64, so the matrices are suitably
    // aligned.
    auto* products = reinterpret_cast<Matrix4x4f*>(productBytes.data());
    MultiplyMatrixArrays4x4(a, b, products, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(MatricesWithinTolerance(products[i], a[i] * b[i], 0.0f)) << i;
    // The values of this call and the next are not compared. They run against the guard page,
    // products[2] being the last matrix in front of it.
    MultiplyMatrixArrayWithBase(base, a, b, products, 3);
    TransposeMatrix4x4(base, products[2]);

    // Worked out before the in-place call below overwrites a. The grouping (base * a) * b matters,
    // since the comparison has a tolerance of zero and another grouping may round differently.
    Matrix4x4f expected[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = (base * a[i]) * b[i];
    // In place over the A array, as skinning passes it.
    MultiplyMatrixArrayWithBase(base, a, b, a, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(MatricesWithinTolerance(a[i], expected[i], 0.0f)) << i;

    Matrix4x4f transposed = base;
    // Source and destination are the same matrix, so an element must not be overwritten before its
    // mirror image has been read. base stays unchanged for the comparison.
    TransposeMatrix4x4(transposed, transposed);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(transposed.Get(r, c), base.Get(c, r));
}

TEST(VectorKernels, TwoBoneSkinBlendsTheTranslations)
{
    const Matrix4x4f bones[2] = {Translation(4, 0, 0), Translation(8, 0, 0)};
    const BoneInfluence2 influence{{0.25f, 0.75f}, {0, 1}};
    const float source[3] = {1.0f, 2.0f, 3.0f};
    GuardedDestination out(12);
    SkinVertices2Bones(bones, reinterpret_cast<const uint8_t*>(source), reinterpret_cast<const uint8_t*>(source + 3), &influence,
                       out.data());
    // The blended translation is 0.25 * 4 + 0.75 * 8 = 7, added to x = 1. Every number here is
    // exact in a float, so equality can be asked for.
    EXPECT_EQ(ReadVector(out.data()), Vector3f(8.0f, 2.0f, 3.0f));
}

TEST(VectorKernels, EveryPackedSkinKernelMatchesTheBlendedMatrixAndStopsAtTheLastVertex)
{
    for (const SkinKernelCase& c : kSkinKernelCases)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, channels " << c.channels);
        const SkinFixture fixture(c.bones);
        const std::vector<uint8_t> source = PackedSkinSource(c.channels);
        GuardedDestination out(source.size());
        // The kernel gets the start and end of the source and no count; the end address is what
        // stops it. Source and destination have the same layout, hence the same size.
        c.kernel(fixture.bones, source.data(), source.data() + source.size(), fixture.influences.data(), out.data());
        const size_t stride = source.size() / kKernelVertexCount;
        for (int v = 0; v < kKernelVertexCount; ++v)
            fixture.Expect(source.data() + stride * v, out.data() + stride * v, c.channels, v);
    }
}

TEST(VectorKernels, SkinningKeepsTangentSignAndDoesNotRenormalise)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    const int32_t index = 0;
    std::vector<uint8_t> source(40);
    // Position, normal, tangent and its w, ten floats in 40 bytes. The normal (0, 0.6, 0.8) has
    // length 1 and comes out as (0, 1.2, 1.6), of length 2.
    PutFloats(source, 0, {1, 1, 1, 0, 0.6f, 0.8f, 1, 0, 0, -1});
    GuardedDestination out(40);
    SkinVertices1BoneNormalTangent(&scale, source.data(), source.data() + 40, &index, out.data());
    EXPECT_NEAR(Magnitude(ReadVector(out.data() + 12)), 2.0f, 1e-6f);
    EXPECT_EQ(out.Float(36), -1.0f);
}

TEST(VectorKernels, SkinDispatchPicksTheLayoutAndTheScalarFormHonoursStrides)
{
    const SkinFixture fixture(4);
    // 48-byte vertices: position at 0, normal at 16, tangent at 28, 4 bytes nobody owns at 44.
    constexpr uint32_t stride = 48;
    std::vector<uint8_t> source(stride * kKernelVertexCount, 0x11);
    // Eleven floats fill bytes 0 to 43. The fourth, 9, lies in the gap at 12 between position and
    // normal, so copying whole vertices would carry it into the output.
    for (int v = 0; v < kKernelVertexCount; ++v)
        PutFloats(source, stride * v, {float(v), 2.0f, -1.0f, 9.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f});

    SkinMeshInfo info;
    info.bonesPerVertex = 4;
    info.boneInfluences = fixture.influences.data();
    info.boneCount = 3;
    info.boneMatrices = fixture.bones;
    info.sourceVertices = source.data();
    info.sourceStride = info.destinationStride = stride;
    info.normalOffset = 16;
    info.tangentOffset = 28;
    info.vertexCount = kKernelVertexCount;

    struct Case
    {
        bool normals, tangents;
        int skinnedChannels;
    };
    // Tangents without normals count as positions alone: the third case expects no more to be
    // skinned than the last.
    for (const Case& c : {Case{true, true, 2}, Case{true, false, 1}, Case{false, true, 0}, Case{false, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << "normals " << c.normals << " tangents " << c.tangents);
        // A new destination for each case brings back the 0xCD fill that the gap checks depend on.
        GuardedDestination out(source.size());
        info.destinationVertices = out.data();
        info.hasNormals = c.normals;
        info.hasTangents = c.tangents;
        SkinMeshScalar(info);
        for (int v = 0; v < kKernelVertexCount; ++v)
        {
            const uint8_t* written = out.data() + stride * v;
            fixture.Expect(source.data() + stride * v, written, c.skinnedChannels, v, 16, 28);
            // Bytes of no skinned channel are left as they were.
            EXPECT_EQ(written[12], 0xCD);
            EXPECT_EQ(written[44], 0xCD);
            if (c.skinnedChannels == 0)
            {
                // Without skinned normals, their place in the vertex must stay untouched too.
                EXPECT_EQ(written[16], 0xCD);
            }
        }
    }

    info.hasNormals = false;
    info.hasTangents = true;
    EXPECT_FALSE(SkinMeshNEON(info));
    info.bonesPerVertex = 3;
    info.hasNormals = true;
    EXPECT_TRUE(SkinMeshNEON(info));
}

TEST(VectorKernels, PackedDispatchSkinsPackedVertices)
{
    const SkinFixture fixture(2);
    const std::vector<uint8_t> source = PackedSkinSource(1);
    GuardedDestination out(source.size());
    SkinMeshInfo info;
    info.bonesPerVertex = 2;
    info.boneInfluences = fixture.influences.data();
    info.boneMatrices = fixture.bones;
    info.sourceVertices = source.data();
    info.destinationVertices = out.data();
    // 24 bytes are exactly a position and a normal, the packed layout. The offsets are not set
    // here, and the check reads the normal at 12.
    info.sourceStride = info.destinationStride = 24;
    info.hasNormals = true;
    info.vertexCount = kKernelVertexCount;
    EXPECT_TRUE(SkinMeshNEON(info));
    for (int v = 0; v < kKernelVertexCount; ++v)
        fixture.Expect(source.data() + 24 * v, out.data() + 24 * v, 1, v);
}

TEST(VectorKernels, EveryBatchingKernelWritesItsPackedLayoutUpToTheLastVertex)
{
    const Matrix4x4f matrix = KernelTestMatrix(0.7f);
    // 64-byte source vertices: position, normal, 16 bytes of tangent at 24, then extra words at 40.
    constexpr uint32_t stride = 64;
    std::vector<uint8_t> source(stride * kKernelVertexCount);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 7);
    for (int v = 0; v < kKernelVertexCount; ++v)
        PutFloats(source, stride * v, {float(v), 1.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, -1.0f});

    // Group 0 writes positions, group 1 adds normals, group 2 adds normals and tangents; each
    // comes with 0 to 5 extra words.
    for (int group = 0; group < 3; ++group)
        for (int words = 0; words < 6; ++words)
        {
            SCOPED_TRACE(testing::Message() << "group " << group << " words " << words);
            // The packed size of one output vertex: group 2 with 3 words takes 12 + 12 + 12 + 16 =
            // 52 bytes.
            const size_t size = 12 + (group >= 1 ? 12 : 0) + size_t(words) * 4 + (group == 2 ? 16 : 0);
            GuardedDestination out(size * kKernelVertexCount);
            // The table holds six entries per group, so group 2 with 3 words is entry 15. The
            // extra words and the tangents have their own start addresses and advance by the same
            // stride as the vertices.
            BatchTransformKernels[6 * group + words](source.data(), source.data() + source.size(), source.data() + 40, matrix,
                                                     out.data(), stride, source.data() + 24);
            for (int v = 0; v < kKernelVertexCount; ++v)
            {
                const uint8_t* in = source.data() + stride * v;
                const uint8_t* written = out.data() + size * v;
                ExpectVectorNear(ReadVector(written), matrix.MultiplyPoint3(ReadVector(in)), "position", v);
                // at walks through the output in the order it is written: position, normal, extra
                // words, tangent. The source has the tangent before the extra words, so the two
                // orders differ.
                size_t at = 12;
                if (group >= 1)
                {
                    ExpectVectorNear(ReadVector(written + at), matrix.MultiplyVector3(ReadVector(in + 12)), "normal", v);
                    at += 12;
                }
                EXPECT_EQ(std::memcmp(written + at, in + 40, size_t(words) * 4), 0) << "extra words of vertex " << v;
                at += size_t(words) * 4;
                if (group == 2)
                {
                    ExpectVectorNear(ReadVector(written + at), matrix.MultiplyVector3(ReadVector(in + 24)), "tangent", v);
                    EXPECT_EQ(std::memcmp(written + at + 12, in + 36, 4), 0);
                }
            }
        }
}

TEST(VectorKernels, BatchingEntryGivesTheSameVerticesWithOrWithoutTheTable)
{
    const Matrix4x4f matrix = KernelTestMatrix(1.3f);
    constexpr uint32_t stride = 40;
    std::vector<uint8_t> vertices(stride * kKernelVertexCount);
    for (int v = 0; v < kKernelVertexCount; ++v)
        PutFloats(vertices, stride * v, {float(v), -1.0f, 3.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 3.0f, 4.0f});
    BatchVertexSource source;
    source.vertices = vertices.data();
    source.stride = stride;
    source.normalOffset = 12;
    source.extra = vertices.data() + 24;
    source.extraStride = stride;
    source.extraWords = 3;
    // 36 bytes a vertex: position, normal, three words.
    std::vector<uint8_t> table(36 * kKernelVertexCount), general(36 * kKernelVertexCount);
    // The return value is the address just past the last vertex written, 5 * 36 = 180 bytes on,
    // where a following batch can continue.
    EXPECT_EQ(TransformBatchVertices(matrix, 0, kKernelVertexCount, source, table.data()), table.data() + table.size());
    // The same source with the extra words read at another stride takes the general path.
    std::vector<uint8_t> extra(stride * kKernelVertexCount);
    for (int v = 0; v < kKernelVertexCount; ++v)
        std::memcpy(extra.data() + 12 * v, vertices.data() + stride * v + 24, 12);
    source.extra = extra.data();
    source.extraStride = 12;
    EXPECT_EQ(TransformBatchVertices(matrix, 0, kKernelVertexCount, source, general.data()), general.data() + general.size());
    // Compared byte for byte: both paths have to round alike, or the same vertex would differ
    // slightly depending on how its extra words are stored.
    EXPECT_EQ(table, general);
}

TEST(VectorKernels, SpriteKernelsWriteTheirLayoutsWithTheSpritePlaneNormal)
{
    Matrix4x4f matrix;
    // A quarter turn about z with a translation: x goes to (0, 1, 0) and y to (-1, 0, 0), so the
    // expected tangent differs from the untransformed axis.
    matrix.SetPositionAndBasis(Vector3f(10, 20, 30), Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    // A source vertex is 20 bytes, a position and a uv pair.
    std::vector<uint8_t> source(20 * 3);
    for (int v = 0; v < 3; ++v)
        PutFloats(source, 20 * v, {float(v), 1.0f, 0.0f, 0.25f * float(v), 0.5f});
    const uint32_t color = 0x80FF4020u;
    const uint16_t indices[3] = {0, 2, 1};

    struct Case
    {
        uint32_t mask;
        size_t size;
        bool normal, tangent;
    };
    // The sizes are 12 + 4 + 8 = 24 bytes for position, colour and uv, 12 more for a normal and 16
    // more for a tangent. 0x0F differs from 0x0D by 0x02, which brings the normal. 0x80 brings the
    // tangent together with 0x02 and changes nothing without it, as the last case shows.
    for (const Case& c : {Case{0x0D, 24, false, false}, Case{0x0F, 36, true, false}, Case{0x8F, 52, true, true}, Case{0x8D, 24, false, false}})
    {
        SCOPED_TRACE(c.mask);
        GuardedDestination out(c.size * 3);
        uint16_t outIndices[3] = {};
        EXPECT_EQ(TransformSpriteVertices(out.data(), outIndices, c.mask, matrix, source.data(), 3, indices, 3, color, 4),
                  out.data() + c.size * 3);
        // The last argument is added to each index, as when sprites are appended behind 4 earlier
        // vertices: (0, 2, 1) becomes (4, 6, 5).
        EXPECT_EQ(outIndices[0], 4);
        EXPECT_EQ(outIndices[1], 6);
        EXPECT_EQ(outIndices[2], 5);
        for (int v = 0; v < 3; ++v)
        {
            const uint8_t* written = out.data() + c.size * v;
            ExpectVectorNear(ReadVector(written), matrix.MultiplyPoint3(ReadVector(source.data() + 20 * v)), "position", v);
            size_t at = 12;
            if (c.normal)
            {
                // The normal is the sprite's -z axis, which this rotation leaves at (0, 0, -1).
                // The translation must not enter into it.
                ExpectVectorNear(ReadVector(written + at), Vector3f(0, 0, -1), "normal", v);
                at += 12;
            }
            uint32_t writtenColor = 0;
            std::memcpy(&writtenColor, written + at, 4);
            EXPECT_EQ(writtenColor, color);
            EXPECT_EQ(std::memcmp(written + at + 4, source.data() + 20 * v + 12, 8), 0);
            if (c.tangent)
            {
                // at is still at the colour, so the tangent lies 4 + 8 bytes further on and its w
                // another 12. The tangent is the matrix's x axis.
                ExpectVectorNear(ReadVector(written + at + 12), Vector3f(0, 1, 0), "tangent", v);
                EXPECT_EQ(out.Float(c.size * v + at + 24), -1.0f);
            }
        }
    }
}
