// Per-renderer property blocks on Metal: overrides written straight into the constants of every
// bound stage, and textures bound to the units the programs name.
#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Image/FloatBitmap.h"

namespace
{
// Writes count values in the parameter's storage type; false when they would leave the stage's block.
bool WriteMetalParameterValues(uint8_t* constants, int32_t blockBytes, const GpuProgramParameters::ValueParameter& parameter,
                               const float* values, int count)
{
    // Half and short values take 2 bytes; all other types take 4.
    int elementBytes = 4;
    if (parameter.dataType == kShaderParamHalf || parameter.dataType == kShaderParamShort)
        elementBytes = 2;
    // The whole range is checked before the first write, so a value is written completely or not
    // at all. With index 56 and a block of 64 bytes, four floats end at 72 and are refused, while
    // four halves end at 64 and fit.
    if (parameter.index < 0 || parameter.index + count * elementBytes > blockBytes)
        return false;
    uint8_t* out = constants + parameter.index;
    for (int i = 0; i < count; ++i, out += elementBytes)
    {
        switch (parameter.dataType)
        {
            case kShaderParamFloat: std::memcpy(out, &values[i], 4); break;
            case kShaderParamHalf:
            {
                // The conversion takes the float's bit pattern, not its numeric value.
                const uint16_t half = FloatToHalf(std::bit_cast<uint32_t>(values[i]));
                std::memcpy(out, &half, 2);
                break;
            }
            case kShaderParamShort:
            {
                // The cast drops the fraction, so 2.7 is stored as 2.
                const int16_t value = static_cast<int16_t>(values[i]);
                std::memcpy(out, &value, 2);
                break;
            }
            // Types without a case of their own are stored as 32-bit integers, also without the
            // fraction.
            default:
            {
                const int32_t value = static_cast<int32_t>(values[i]);
                std::memcpy(out, &value, 4);
                break;
            }
        }
    }
    return true;
}
} // namespace

// Applies each record to each stage that has a program and parameters; a stage that does not know
// the name skips it. The values land in the ring's current block, so that block must already be
// laid out, and the call must come before the draw that is to use them.
void GfxDeviceMetal::ApplyPropertyBlock(const GfxPropertyBlockView& block)
{
    for (int slot = 0; slot < 5; ++slot)
    {
        const ProgramStage& stage = m_Stages[slot];
        if (stage.program == nullptr || stage.parameters == nullptr)
            continue;
        uint8_t* constants = m_ConstantRing.StageConstants(slot + 1);
        // The limit runs to the end of the whole block, the same measure CommitPendingState uses
        // for matrices.
        const int32_t blockBytes = m_ConstantRing.blockSize - m_ConstantRing.stageOffset[slot + 1];
        for (size_t r = 0; r < block.recordCount; ++r)
        {
            const GfxPropertyRecord& record = block.records[r];
            // A count of 0 or less is treated as 1, so a single 4x4 matrix needs 16 floats either
            // way.
            const size_t floats = size_t(record.rows) * record.columns * size_t(std::max(record.count, 1));
            // Records whose values are not fully inside the block's value array are skipped.
            if (record.offset < 0 || size_t(record.offset) + floats > block.valueCount)
                continue;
            const float* values = block.values + record.offset;
            // Textures are handled before the test for constants, so they are bound even when the
            // stage has no constant memory.
            if (record.textureDimension != 0)
            {
                const GpuProgramParameters::TextureParameter* texture = stage.parameters->FindTextureParam(record.nameID, record.textureDimension);
                if (texture == nullptr)
                    continue;
                uint64_t id = 0;
                // A texture record carries its 64-bit ID as raw bits in the space of two floats,
                // so it is copied and not converted.
                std::memcpy(&id, values, sizeof(id));
                // Going through SetTexture keeps the binding table current and skips textures that
                // are already bound.
                SetTexture(slot + 1, texture->index, texture->samplerIndex, TextureID(id), record.textureDimension, 0.0f);
                continue;
            }
            int cbPosition = -1;
            const GpuProgramParameters::ValueParameter* parameter = stage.parameters->FindValueParam(record.nameID, &cbPosition);
            // Only members of the stage's constant buffer have byte offsets in its block.
            if (parameter == nullptr || cbPosition != 0 || constants == nullptr)
                continue;
            if (record.rows == 4 && record.columns == 4)
            {
                // Works on a copy, since the parameter description belongs to the program and must
                // not change.
                GpuProgramParameters::ValueParameter matrix = *parameter;
                // Matrices are stored as float or half; any other type is written as half, which
                // takes 32 bytes for the 16 values.
                if (matrix.dataType != kShaderParamFloat)
                    matrix.dataType = kShaderParamHalf;
                WriteMetalParameterValues(constants, blockBytes, matrix, values, 16);
            }
            else if (record.rows == 1)
            {
                // Unset components are zero: a one-column value of 5 written to a four-column
                // parameter gives 5, 0, 0, 0.
                float vector[4] = {values[0], 0.0f, 0.0f, 0.0f};
                if (record.columns == 4)
                    std::copy(values, values + 4, vector);
                // The parameter's own column count decides how much is written, so a three-column
                // parameter takes three values and its neighbour in the block stays intact.
                WriteMetalParameterValues(constants, blockBytes, *parameter, vector, std::clamp(int(parameter->columnCount), 1, 4));
            }
        }
    }
}
