#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/TextureID.h"

struct Vector4f;

// A flat list of property values applied on top of a renderer's materials for one draw. Values are
// raw floats in one buffer with a record per property, so that a block is cheap to copy, hash and
// hand to the render thread. Filled on the main thread; shared by an atomic reference count.
class MaterialPropertyBlock
{
public:
    // The device's own record, so that the graphics device reads blocks without knowing this class.
    using Property = GfxPropertyRecord;

    MaterialPropertyBlock();
    // A block over recorded data: the records and values are copied; the hash is 0. The records are
    // copied too, not referred to: the renderer rebuilds its block from a script's block, which the
    // script may change or free while the renderer's block is still drawn, and records left in the
    // script's storage would then be read after they were freed.
    MaterialPropertyBlock(const Property* properties, size_t propertyCount, const float* values, size_t valueCount);

    // Appends without looking for the id.
    void AddProperty(int32_t nameID, const float* data, uint8_t rows, uint8_t columns, int32_t count);
    void AddFloat(int32_t nameID, float value);
    void AddVector(int32_t nameID, const float value[4]);
    void AddTexture(int32_t nameID, int dimension, TextureID texture);

    // Replace the first record of the id, or append. A stored record of another shape is reported
    // ("The material property is different from already stored property.") and kept.
    void SetFloat(int32_t nameID, float value) { SetFloatComponent(nameID, 1, 0, value); }
    void SetVector(int32_t nameID, const float value[4]);
    void SetTexture(int32_t nameID, int dimension, TextureID texture);
    void SetFloatComponent(int32_t nameID, int columns, int component, float value);
    // The value converted from gamma to linear space first when the project renders in linear space.
    void SetFloatComponentGammaToLinear(int32_t nameID, int columns, int component, float value);

    // The first record's values with the id and shape, or null.
    const float* Find(int32_t nameID, int rows, int columns) const;
    const float* GetFloat(int32_t nameID) const { return Find(nameID, 1, 1); }
    const float* GetVector(int32_t nameID) const { return Find(nameID, 1, 4); }
    // The 1 x 4 value, converted from linear to gamma space in a linear project (alpha unchanged).
    bool GetColor(int32_t nameID, Vector4f& color) const;

    void Clear();
    // The hash of the values buffer; current only after ComputeHash.
    void ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    static uint32_t EmptyHash();

    const std::vector<Property>& GetProperties() const { return m_Properties; }
    const std::vector<float>& GetValues() const { return m_Values; }
    bool IsEmpty() const { return m_Properties.empty(); }
    // What GfxDevice::ApplyPropertyBlock takes; valid until the block changes.
    operator GfxPropertyBlockView() const { return {m_Properties.data(), m_Properties.size(), m_Values.data(), m_Values.size()}; }

    void AddReference() { m_ReferenceCount.fetch_add(1); }
    // Frees the block when the last reference goes.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(); }

private:
    // The first record of the id, or null.
    Property* FindFirst(int32_t nameID);
    bool HasShape(const Property& property, int rows, int columns, int count) const;

    std::vector<Property> m_Properties;
    std::vector<float> m_Values;
    uint32_t m_Hash;
    std::atomic<int32_t> m_ReferenceCount{1};
};

// The natives of the script class: a new block (reference count 1), and dropping the script's reference.
MaterialPropertyBlock* MaterialPropertyBlock_InitBlock();
void MaterialPropertyBlock_DestroyBlock(MaterialPropertyBlock* block);
