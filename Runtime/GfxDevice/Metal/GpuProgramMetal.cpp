// Metal programs: compiling libraries, taking functions from them, and writing a program's parameter
// values into the device's constant memory for its stage.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Image/FloatBitmap.h"

namespace
{
constexpr const char* kMetalSectionEntry = "xlatMtlMain";
// The marker ("metal_vs" / "metal_fs") and the one separator character after it.
constexpr size_t kMetalSectionSourceStart = 9;

// Takes the entry's function from the library; false (with the entry named) when it has none.
bool GpuProgramMetalTakeFunction(GpuProgramMetal& program, const std::shared_ptr<MetalLibrary>& library, const char* entry)
{
    if (library == nullptr)
        return false;
    program.function = library->newFunctionWithName(entry != nullptr ? entry : "");
    if (program.function == nullptr)
    {
        LogPrintf("Metal: Failed to get shader entry point '%s'\n", entry != nullptr ? entry : "");
        return false;
    }
    return true;
}

int GpuProgramMetalComponentBytes(int dataType)
{
    switch (dataType)
    {
        case kShaderParamBool: return 1;
        case kShaderParamHalf:
        case kShaderParamShort: return 2;
        default: return 4;
    }
}

// Writes count components converted to the member's storage type at out.
void GpuProgramMetalWriteComponents(uint8_t* out, int dataType, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        switch (dataType)
        {
            case kShaderParamFloat: std::memcpy(out + 4 * i, &values[i], 4); break;
            case kShaderParamBool: out[i] = values[i] != 0.0f ? 1 : 0; break;
            case kShaderParamHalf:
            {
                const uint16_t half = FloatToHalf(std::bit_cast<uint32_t>(values[i]));
                std::memcpy(out + 2 * i, &half, 2);
                break;
            }
            case kShaderParamShort:
            {
                const int16_t value = static_cast<int16_t>(static_cast<int32_t>(values[i]));
                std::memcpy(out + 2 * i, &value, 2);
                break;
            }
            default:
            {
                // Int and unsigned int (and any other type) as 32-bit integers, truncated.
                const int32_t value = static_cast<int32_t>(values[i]);
                std::memcpy(out + 4 * i, &value, 4);
                break;
            }
        }
    }
}

bool GpuProgramMetalIsPackedMatrix(const GpuProgramParameters::ValueParameter& value)
{
    return value.isMatrix || value.arraySize > 1;
}

// The bytes the packed block gives one member (as GpuProgramParameters::WriteValues lays it out).
size_t GpuProgramMetalPackedSize(const GpuProgramParameters::ValueParameter& value)
{
    return GpuProgramMetalIsPackedMatrix(value) ? GpuProgramParameters::kPackedMatrixSize : GpuProgramParameters::kPackedVectorSize;
}

// Writes the first constant buffer's members into the stage's constants, from the packed values at
// cursor or, without one, from the built-in values; returns the cursor past the buffer's members.
const uint8_t* GpuProgramMetalWriteBuffer(const GpuProgramParameters::ConstantBufferInfo& buffer, uint8_t* destination,
                                          const uint8_t* cursor, const BuiltinParamValues* builtins)
{
    for (const GpuProgramParameters::ValueParameter& member : buffer.values)
    {
        float components[16] = {};
        int count = 0;
        bool have = false;
        if (!GpuProgramMetalIsPackedMatrix(member) && member.rowCount <= 1)
        {
            count = std::clamp(int(member.columnCount), 1, 4);
            if (cursor != nullptr)
            {
                std::memcpy(components, cursor, 16);
                have = true;
            }
            else if ((static_cast<uint32_t>(member.nameId) & kShaderPropBuiltinKindMask) == kShaderPropBuiltinVector)
            {
                const uint32_t index = static_cast<uint32_t>(member.nameId) & kShaderPropBuiltinIndexMask;
                if (index < kBuiltinVectorCount)
                {
                    std::memcpy(components, &builtins->GetVector(static_cast<int>(index)), 16);
                    have = true;
                }
            }
        }
        else
        {
            count = 16;
            if (cursor != nullptr)
            {
                uint32_t packed = 0;
                std::memcpy(&packed, cursor, 4);
                std::memcpy(components, cursor + 4, std::min<uint32_t>(packed, 16) * 4);
                have = true;
            }
            else if ((static_cast<uint32_t>(member.nameId) & kShaderPropBuiltinKindMask) == kShaderPropBuiltinMatrix)
            {
                const uint32_t index = static_cast<uint32_t>(member.nameId) & kShaderPropBuiltinIndexMask;
                if (index < kBuiltinMatrixCount)
                {
                    std::memcpy(components, builtins->GetMatrix(static_cast<int>(index)).GetPtr(), 64);
                    have = true;
                }
            }
        }
        if (cursor != nullptr)
            cursor += GpuProgramMetalPackedSize(member);
        // A member whose offset lies outside the buffer would write past the stage's constant memory
        // into the next stage's or the next draw's: not written.
        const int bytes = count * GpuProgramMetalComponentBytes(member.dataType);
        if (!have || destination == nullptr || member.index < 0 || member.index + bytes > buffer.size)
            continue;
        GpuProgramMetalWriteComponents(destination + member.index, member.dataType, components, count);
    }
    return cursor;
}

uint8_t* GpuProgramMetalDestination(int stage)
{
    auto* device = dynamic_cast<GfxDeviceMetal*>(GetExecutingGfxDevicePtr());
    return device != nullptr ? device->GetConstantRing().StageConstants(stage) : nullptr;
}
} // namespace

GpuProgramMetal::GpuProgramMetal(int programStage) : stage(programStage) { kind = programStage; }

void GpuProgramMetal::ApplyParameters(const GpuProgramParameters& parameters, const uint8_t* values)
{
    const std::vector<GpuProgramParameters::ConstantBufferInfo>& buffers = parameters.GetConstantBuffers();
    if (buffers.empty() || values == nullptr)
        return;
    GfxDevice* device = GetExecutingGfxDevicePtr();
    // The packed block holds the top-level values first, then every buffer's members, then the
    // textures: the cursor walks past what this back end does not write. Reading the first buffer
    // from the block's start would write a list's top-level values into its members, and reading the
    // textures right after the first buffer would bind the later buffers' floats as textures.
    const uint8_t* cursor = values;
    for (const GpuProgramParameters::ValueParameter& value : parameters.GetValues())
        cursor += GpuProgramMetalPackedSize(value);
    cursor = GpuProgramMetalWriteBuffer(buffers[0], GpuProgramMetalDestination(stage), cursor, nullptr);
    for (size_t b = 1; b < buffers.size(); ++b)
        for (const GpuProgramParameters::ValueParameter& value : buffers[b].values)
            cursor += GpuProgramMetalPackedSize(value);
    if (device == nullptr)
        return;
    for (const GpuProgramParameters::TextureParameter& texture : parameters.GetTextures())
    {
        GfxTextureBinding binding;
        std::memcpy(&binding, cursor, GpuProgramParameters::kPackedTextureSize);
        cursor += GpuProgramParameters::kPackedTextureSize;
        const float mipBias = stage == kGpuProgramKindMetalFragment ? binding.mipBias : 0.0f;
        device->SetTexture(stage, texture.index, texture.samplerIndex, binding.texID, binding.flags & 0x0F, mipBias);
    }
}

void GpuProgramMetal::ApplyBuiltinValues(const GpuProgramParameters& parameters, const BuiltinParamValues& builtins)
{
    const std::vector<GpuProgramParameters::ConstantBufferInfo>& buffers = parameters.GetConstantBuffers();
    if (buffers.empty())
        return;
    GpuProgramMetalWriteBuffer(buffers[0], GpuProgramMetalDestination(stage), nullptr, &builtins);
}

std::shared_ptr<MetalLibrary> CompileMetalLibrary(const std::string& source)
{
    MetalState& state = GetMetalState();
    if (state.device == nullptr)
        return nullptr;
    MetalError error;
    std::shared_ptr<MetalLibrary> library = state.device->newLibraryWithSource(source, &error);
    if (error.set)
    {
        LogPrintf("%s\n%s\n\n", error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription.c_str(),
                  error.localizedFailureReason.c_str());
        PrintLongText(source.c_str());
    }
    return library;
}

GpuProgram* CreateGpuProgramMetalFromSection(std::string_view text, GpuProgramCreationRecord&)
{
    const int stage = text.substr(0, 8) == "metal_vs" ? kGpuProgramKindMetalVertex : kGpuProgramKindMetalFragment;
    auto* program = new GpuProgramMetal(stage);
    const std::string source(text.size() > kMetalSectionSourceStart ? text.substr(kMetalSectionSourceStart) : std::string_view());
    if (!GpuProgramMetalTakeFunction(*program, CompileMetalLibrary(source), kMetalSectionEntry))
        program->notSupported = true;
    return program;
}

GpuProgramMetal* CreateGpuProgramMetalFromSource(int stage, const std::string& source, const char* entry)
{
    auto* program = new GpuProgramMetal(stage);
    if (!GpuProgramMetalTakeFunction(*program, CompileMetalLibrary(source), entry))
    {
        delete program;
        return nullptr;
    }
    return program;
}

GpuProgramMetal* CreateGpuProgramMetalFromLibrary(const std::shared_ptr<MetalLibrary>& library, const char* entry, int stage)
{
    auto* program = new GpuProgramMetal(stage);
    if (!GpuProgramMetalTakeFunction(*program, library, entry))
    {
        delete program;
        return nullptr;
    }
    return program;
}
