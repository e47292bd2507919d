/*
 * Stores property values as floats packed into one buffer, with a record per property giving its
 * id, shape and offset. The Add calls append without a search, while the Set calls look up the id
 * first and then either overwrite its floats in place or fall through to the matching append.
 * Writes leave the hash alone, so ComputeHash has to run after the last change for GetHash to
 * match the contents. Lifetime is by reference count, and the release that drops the last
 * reference deletes the block.
 */
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <cstring>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
const char kPropertyShapeMismatch[] = "The material property is different from already stored property.";
const uint32_t kEmptyPropertyBlockHash = MurmurHash2A(nullptr, 0, kMurmurHash2ASeed);
} // namespace

MaterialPropertyBlock::MaterialPropertyBlock() : m_Hash(kEmptyPropertyBlockHash) {}

MaterialPropertyBlock::MaterialPropertyBlock(const Property* properties, size_t propertyCount, const float* values, size_t valueCount)
    : m_Properties(properties, properties + propertyCount), m_Values(values, values + valueCount), m_Hash(0)
{
}

uint32_t MaterialPropertyBlock::EmptyHash() { return kEmptyPropertyBlockHash; }

void MaterialPropertyBlock::AddProperty(int32_t nameID, const float* data, uint8_t rows, uint8_t columns, int32_t count)
{
    // A zero or negative count contributes no floats, though the record still stores the count as
    // given.
    const size_t floats = static_cast<size_t>(rows) * columns * static_cast<size_t>(count > 0 ? count : 0);
    // The offset is the buffer size before the insert below, so the record must be pushed first.
    // In an empty block, a float followed by a vector get offsets 0 and 1, and the buffer ends
    // with 5 floats.
    m_Properties.push_back({nameID, rows, columns, 0, count, static_cast<int32_t>(m_Values.size())});
    m_Values.insert(m_Values.end(), data, data + floats);
}

void MaterialPropertyBlock::AddFloat(int32_t nameID, float value) { AddProperty(nameID, &value, 1, 1, 1); }

void MaterialPropertyBlock::AddVector(int32_t nameID, const float value[4]) { AddProperty(nameID, value, 1, 4, 1); }

void MaterialPropertyBlock::AddTexture(int32_t nameID, int dimension, TextureID texture)
{
    // The texture id travels as raw bits across two float slots. They are copied, never converted,
    // so their value as floats means nothing.
    float slots[2];
    static_assert(sizeof(slots) == sizeof(texture.m_ID));
    std::memcpy(slots, &texture.m_ID, sizeof(slots));
    AddProperty(nameID, slots, 1, 1, 2);
    // AddProperty writes dimension 0, so it is filled in afterwards on the record just appended.
    m_Properties.back().textureDimension = static_cast<uint8_t>(dimension);
}

// The pointer goes stale once a record is appended, which is why the setters return straight after
// adding.
MaterialPropertyBlock::Property* MaterialPropertyBlock::FindFirst(int32_t nameID)
{
    for (Property& property : m_Properties)
        if (property.nameID == nameID)
            return &property;
    return nullptr;
}

// Count is compared too, so setting a float on an id that holds a texture (1 x 1, count 2) is
// refused.
bool MaterialPropertyBlock::HasShape(const Property& property, int rows, int columns, int count) const
{
    if (property.rows == rows && property.columns == columns && property.count == count)
        return true;
    ErrorString(kPropertyShapeMismatch);
    return false;
}

void MaterialPropertyBlock::SetVector(int32_t nameID, const float value[4])
{
    Property* property = FindFirst(nameID);
    if (property == nullptr)
    {
        AddVector(nameID, value);
        return;
    }
    if (HasShape(*property, 1, 4, 1))
        std::memcpy(&m_Values[static_cast<size_t>(property->offset)], value, 4 * sizeof(float));
}

void MaterialPropertyBlock::SetTexture(int32_t nameID, int dimension, TextureID texture)
{
    Property* property = FindFirst(nameID);
    if (property == nullptr)
    {
        AddTexture(nameID, dimension, texture);
        return;
    }
    if (!HasShape(*property, 1, 1, 2))
        return;
    std::memcpy(&m_Values[static_cast<size_t>(property->offset)], &texture.m_ID, sizeof(texture.m_ID));
    property->textureDimension = static_cast<uint8_t>(dimension);
}

void MaterialPropertyBlock::SetFloatComponent(int32_t nameID, int columns, int component, float value)
{
    // A component outside its record would write past the record's floats into the next record's,
    // or past the four-float row of a new one: refused with an error instead.
    if (columns < 1 || columns > 4 || component < 0 || component >= columns)
    {
        ErrorString(FormatToString("MaterialPropertyBlock: component %d of a %d-column property does not exist", component, columns));
        return;
    }
    Property* property = FindFirst(nameID);
    if (property == nullptr)
    {
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The other components start at zero: component 2 of 4 set to 0.5 appends 0, 0, 0.5, 0.
        values[component] = value;
        AddProperty(nameID, values, 1, static_cast<uint8_t>(columns), 1);
        return;
    }
    if (HasShape(*property, 1, columns, 1))
        m_Values[static_cast<size_t>(property->offset + component)] = value;
}

void MaterialPropertyBlock::SetFloatComponentGammaToLinear(int32_t nameID, int columns, int component, float value)
{
    if (GetActiveColorSpace() == 1)
        value = GammaToLinearSpace(value);
    SetFloatComponent(nameID, columns, component, value);
}

// A record with the right id but another shape is skipped and the search goes on. The result
// points into the value buffer, so an append or Clear can invalidate it.
const float* MaterialPropertyBlock::Find(int32_t nameID, int rows, int columns) const
{
    for (const Property& property : m_Properties)
        if (property.nameID == nameID && property.rows == rows && property.columns == columns)
            return &m_Values[static_cast<size_t>(property.offset)];
    return nullptr;
}

// Converts a copy, so the stored floats stay linear; on false, color is left untouched.
bool MaterialPropertyBlock::GetColor(int32_t nameID, Vector4f& color) const
{
    const float* value = GetVector(nameID);
    if (value == nullptr)
        return false;
    color = Vector4f(value[0], value[1], value[2], value[3]);
    if (GetActiveColorSpace() == 1)
    {
        color.x = LinearToGammaSpace(color.x);
        color.y = LinearToGammaSpace(color.y);
        color.z = LinearToGammaSpace(color.z);
    }
    return true;
}

void MaterialPropertyBlock::Clear()
{
    m_Properties.clear();
    m_Values.clear();
    // Matches what a new block starts with, so a cleared block needs no ComputeHash.
    m_Hash = kEmptyPropertyBlockHash;
}

void MaterialPropertyBlock::ComputeHash()
{
    m_Hash = MurmurHash2A(m_Values.data(), static_cast<uint32_t>(m_Values.size() * sizeof(float)), kMurmurHash2ASeed);
}

void MaterialPropertyBlock::Release()
{
    // fetch_sub returns the count before the decrement, so exactly one caller sees 1 and deletes,
    // even when threads release together.
    if (m_ReferenceCount.fetch_sub(1) == 1)
        delete this;
}

MaterialPropertyBlock* MaterialPropertyBlock_InitBlock() { return new MaterialPropertyBlock(); }

void MaterialPropertyBlock_DestroyBlock(MaterialPropertyBlock* block)
{
    if (block != nullptr)
        block->Release();
}
