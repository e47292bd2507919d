/*
 * Checks how a property block stores values set for property ids. Each value is a record with an
 * offset into one shared float array, and a look-up needs both the id and the shape to match.
 * Setters replace a matching record and adders append, so the first match wins. The hash is
 * brought up to date by ComputeHash, apart from Clear, which resets it. Blocks made for scripts
 * are reference counted.
 */
#include <gtest/gtest.h>
#include <cstring>

#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const char kShapeMismatch[] = "The material property is different from already stored property.";
}

TEST(MaterialPropertyBlocks, SettersReplaceTheFirstRecordOfTheSameShapeOnly)
{
    MaterialPropertyBlock block;
    const float vector[4] = {1, 2, 3, 4};
    block.SetVector(5, vector);
    {
        LogCapture log;
        // Id 5 already holds a four-component vector, so the float and the texture are refused
        // with one message each. The vector stays as it was.
        block.SetFloat(5, 9.0f);
        block.SetTexture(5, 2, TextureID(3));
        EXPECT_EQ(log.Count(kShapeMismatch), 2u);
    }
    ASSERT_NE(block.GetVector(5), nullptr);
    EXPECT_EQ(block.GetVector(5)[0], 1.0f);
    EXPECT_EQ(block.GetFloat(5), nullptr);
    EXPECT_EQ(block.GetProperties().size(), 1u);

    const float other[4] = {5, 6, 7, 8};
    block.SetVector(5, other);
    EXPECT_EQ(block.GetVector(5)[3], 8.0f);

    block.SetTexture(6, 2, TextureID(0x1122334455667788ull));
    // The dimension is not part of the shape: the second call replaces the first record and
    // changes its dimension from 2 to 4.
    block.SetTexture(6, 4, TextureID(42));
    ASSERT_EQ(block.GetProperties().size(), 2u);
    const MaterialPropertyBlock::Property& texture = block.GetProperties()[1];
    EXPECT_EQ(texture.textureDimension, 4);
    // A texture id has 64 bits and takes two floats of the value array. It is read with memcpy
    // because the array's element type is float, and a partial write would leave bits of the
    // longer first id.
    EXPECT_EQ(texture.count, 2);
    uint64_t stored = 0;
    std::memcpy(&stored, &block.GetValues()[static_cast<size_t>(texture.offset)], sizeof(stored));
    EXPECT_EQ(stored, 42u);
}

TEST(MaterialPropertyBlocks, AddsAppendAndLookupsTakeTheFirstMatch)
{
    MaterialPropertyBlock block;
    block.AddFloat(1, 10.0f);
    block.AddFloat(1, 20.0f);
    EXPECT_EQ(block.GetProperties().size(), 2u);
    EXPECT_EQ(*block.GetFloat(1), 10.0f);
    EXPECT_EQ(block.GetVector(1), nullptr) << "the shape is part of a look-up";

    // Without a record for id 2, a zeroed vector of four is added before component 2 is written.
    // The later call finds that record and keeps the other components.
    block.SetFloatComponent(2, 4, 2, 0.5f);
    ASSERT_NE(block.GetVector(2), nullptr);
    const float* added = block.GetVector(2);
    EXPECT_EQ(added[0], 0.0f);
    EXPECT_EQ(added[1], 0.0f);
    EXPECT_EQ(added[2], 0.5f);
    EXPECT_EQ(added[3], 0.0f);
    block.SetFloatComponent(2, 4, 0, 0.25f);
    EXPECT_EQ(block.GetVector(2)[0], 0.25f);
    EXPECT_EQ(block.GetVector(2)[2], 0.5f);

    LogCapture log;
    // A vector of four has components 0 to 3, so index 4 is logged and adds nothing. The count
    // stays at two floats and one vector.
    block.SetFloatComponent(3, 4, 4, 1.0f);
    EXPECT_EQ(block.GetProperties().size(), 3u) << "a component outside the vector is refused";
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST(MaterialPropertyBlocks, TheHashCoversTheValues)
{
    MaterialPropertyBlock block;
    EXPECT_EQ(block.GetHash(), MaterialPropertyBlock::EmptyHash());
    block.ComputeHash();
    EXPECT_EQ(block.GetHash(), MaterialPropertyBlock::EmptyHash());
    block.AddFloat(1, 1.0f);
    // The hash is recomputed explicitly after each change, before it is compared.
    block.ComputeHash();
    const uint32_t one = block.GetHash();
    EXPECT_NE(one, MaterialPropertyBlock::EmptyHash());
    block.SetFloat(1, 2.0f);
    block.ComputeHash();
    EXPECT_NE(block.GetHash(), one);
    block.Clear();
    EXPECT_EQ(block.GetHash(), MaterialPropertyBlock::EmptyHash());

    // A block over recorded data copies it and starts without a hash.
    const MaterialPropertyBlock::Property record{4, 1, 1, 0, 1, 0};
    const float value = 3.0f;
    MaterialPropertyBlock rebuilt(&record, 1, &value, 1);
    EXPECT_EQ(rebuilt.GetHash(), 0u);
    EXPECT_EQ(*rebuilt.GetFloat(4), 3.0f);
}

TEST(MaterialPropertyBlocks, ScriptBlocksLiveWhileReferenced)
{
    MaterialPropertyBlock* block = MaterialPropertyBlock_InitBlock();
    EXPECT_EQ(block->GetReferenceCount(), 1);
    EXPECT_EQ(block->GetHash(), MaterialPropertyBlock::EmptyHash());
    block->AddReference(); // a renderer takes it
    // Destroying gives up the script's reference only, so the count goes from 2 to 1. The Release
    // below drops the last one, after which the pointer must not be used. Null is accepted.
    MaterialPropertyBlock_DestroyBlock(block);
    EXPECT_EQ(block->GetReferenceCount(), 1) << "the renderer's reference keeps it";
    block->Release();
    MaterialPropertyBlock_DestroyBlock(nullptr);
}
