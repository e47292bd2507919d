#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/VertexTransformKernels.h"

namespace
{
// Source vertices of 48 bytes: position at 0, normal at 12, tangent at 24 (w at 36), 8 spare bytes.
struct BatchTestVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
    float spare[2];
};

std::vector<float> RunBatchKernel(const Matrix4x4f& matrix, uint32_t flags, bool normal, bool tangent, uint32_t extraWords,
                                  size_t* writtenFloats)
{
    const BatchTestVertex vertices[2] = {
        {{1, 2, 3}, {0, 1, 0}, {1, 0, 0, -1}, {}},
        {{-1, 0, 4}, {0, 0, 1}, {0, 1, 0, 1}, {}},
    };
    // Two extra words per vertex, with a stride of three words.
    const uint32_t extra[6] = {0xA1, 0xA2, 0xA3, 0xB1, 0xB2, 0xB3};
    BatchVertexSource source;
    source.vertices = reinterpret_cast<const uint8_t*>(vertices);
    source.stride = sizeof(BatchTestVertex);
    source.normalOffset = normal ? 12 : -1;
    source.tangentOffset = tangent ? 24 : -1;
    source.extra = extraWords != 0 ? reinterpret_cast<const uint8_t*>(extra) : nullptr;
    source.extraStride = 12;
    source.extraWords = extraWords;
    std::vector<float> out(64, -99.0f);
    uint8_t* end = TransformBatchVertices(matrix, flags, 2, source, reinterpret_cast<uint8_t*>(out.data()));
    *writtenFloats = size_t(end - reinterpret_cast<uint8_t*>(out.data())) / 4;
    out.resize(*writtenFloats);
    return out;
}

float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}
}

TEST(BatchVertexTransform, ChannelsArePackedInOrderForEveryKernel)
{
    Matrix4x4f matrix;
    matrix.SetTranslation(Vector3f(10, 20, 30));
    struct KernelCase
    {
        bool normal;
        bool tangent;
        uint32_t extraWords;
        std::vector<float> firstVertex;
    };
    const float a1 = WordAsFloat(0xA1), a2 = WordAsFloat(0xA2);
    const KernelCase cases[] = {
        {false, false, 0, {11, 22, 33}},
        {true, false, 0, {11, 22, 33, 0, 1, 0}},
        {false, true, 2, {11, 22, 33, a1, a2, 1, 0, 0, -1}},
        {true, true, 2, {11, 22, 33, 0, 1, 0, a1, a2, 1, 0, 0, -1}},
    };
    for (const KernelCase& c : cases)
    {
        size_t written = 0;
        const std::vector<float> out = RunBatchKernel(matrix, 0, c.normal, c.tangent, c.extraWords, &written);
        const size_t perVertex = c.firstVertex.size();
        ASSERT_EQ(written, 2 * perVertex) << c.normal << c.tangent;
        for (size_t i = 0; i < perVertex; ++i)
            EXPECT_EQ(std::memcmp(&out[i], &c.firstVertex[i], 4), 0) << "case " << c.normal << c.tangent << " float " << i;
        // The second vertex's position, and its extra words from one extra stride further on.
        EXPECT_EQ(out[perVertex], 9.0f);
        EXPECT_EQ(out[perVertex + 2], 34.0f);
        if (c.extraWords != 0)
        {
            const size_t extraAt = perVertex + (c.normal ? 6 : 3);
            EXPECT_EQ(std::memcmp(&out[extraAt], "\xB1\0\0\0", 4), 0);
        }
    }
}

TEST(BatchVertexTransform, NonUniformScaleTurnsNormalsByTheInverseTranspose)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 1, 1));
    size_t written = 0;
    std::vector<float> plain = RunBatchKernel(matrix, 0, true, true, 0, &written);
    std::vector<float> corrected = RunBatchKernel(matrix, kBatchTransformNonUniformScale, true, true, 0, &written);
    // Vertex 0: position (2, 2, 3) either way; its normal (0, 1, 0) is untouched by an x scale.
    EXPECT_EQ(plain[0], 2.0f);
    EXPECT_EQ(corrected[4], 1.0f);
    // Tangents always take the upper 3x3: (1, 0, 0) becomes (2, 0, 0) with w kept.
    EXPECT_EQ(corrected[6], 2.0f);
    EXPECT_EQ(corrected[9], -1.0f);

    Matrix4x4f shear;
    shear.SetIdentity();
    shear.Get(0, 1) = 1.0f; // x += y
    plain = RunBatchKernel(shear, 0, true, false, 0, &written);
    corrected = RunBatchKernel(shear, kBatchTransformNonUniformScale, true, false, 0, &written);
    // Planes y = c stay planes y = c under the shear, so their normal (0, 1, 0) must stay as it is;
    // the plain upper 3x3 tilts it to (1, 1, 0).
    EXPECT_EQ((std::vector<float>(plain.begin() + 3, plain.begin() + 6)), (std::vector<float>{1, 1, 0}));
    EXPECT_EQ((std::vector<float>(corrected.begin() + 3, corrected.begin() + 6)), (std::vector<float>{0, 1, 0}));
}
