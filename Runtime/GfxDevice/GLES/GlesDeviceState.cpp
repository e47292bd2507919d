/*
 * Turns render-state descriptions into records holding GL values, and sends GL what differs from
 * the state last applied. The Get functions keep one record per distinct description, so the Apply
 * functions can compare pointers before looking at fields. Texture units are tracked in the same
 * spirit to skip repeated binds. All this relies on the records matching the real GL state: Reset
 * brings the two together and stores the api, which has to be set before programs, textures or
 * states are applied.
 */
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesTranslation.h"
#include "Runtime/GfxDevice/GfxPropertyBlock.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
GlesDeviceState* g_CurrentGlesDeviceState = nullptr;

// Values beyond the table are clamped to its last entry, so the lookup stays in bounds.
GLenum TranslateCompare(uint8_t function) { return kGlesCompareFunction[std::min<int>(function, kFuncCount - 1)]; }
GLenum TranslateStencilOp(uint8_t op) { return kGlesStencilOperation[std::min<int>(op, kStencilOpCount - 1)]; }
GLenum TranslateBlendFactor(uint8_t factor) { return kGlesBlendFactor[std::min<int>(factor, kBlendCount - 1)]; }
// An unknown operation yields the invalid enum here, where the other translations clamp.
GLenum TranslateBlendOp(uint8_t op) { return op < kBlendOpCount ? kGlesBlendOperation[op] : kGlesInvalidEnum; }
bool IsMinMax(uint8_t op) { return op == kBlendOpMin || op == kBlendOpMax; }
// Relies on the advanced operations being contiguous in the enum, from Multiply to HSLLuminosity.
bool IsAdvanced(uint8_t op) { return op >= kBlendOpMultiply && op <= kBlendOpHSLLuminosity; }
} // namespace

GlesDeviceState* GetCurrentGlesDeviceState() { return g_CurrentGlesDeviceState; }
void SetCurrentGlesDeviceState(GlesDeviceState* state) { g_CurrentGlesDeviceState = state; }

bool GlesBlendState::DoesBlend() const
{
    const GfxBlendState& d = sourceState;
    return !(d.srcBlend == kBlendOne && d.dstBlend == kBlendZero && d.srcBlendAlpha == kBlendOne && d.dstBlendAlpha == kBlendZero);
}

GlesDeviceState::GlesDeviceState() { std::fill(std::begin(fixedFunctionValues), std::end(fixedFunctionValues), -1.0f); }

// Fills the record with values that no normal bind produces. The texture becomes -1 and not 0,
// because 0 is a name that can be bound, and the next BindTexture has to reach GL.
void GlesDeviceState::ForgetTextureUnit(GlesTextureUnitRecord& unit)
{
    std::fill(std::begin(unit.stageValue), std::end(unit.stageValue), -1.0f);
    unit.furtherValue = 1000000.0f;
    unit.texture = -1;
    unit.builtinSampler = kNoBuiltinSampler;
    unit.colorCombiner = -1;
    unit.alphaCombiner = -1;
    unit.dimension = 0;
}

// Puts the records back to their starting values. With resetGL false no GL call is made here, so
// GL must already be in the state the records describe.
void GlesDeviceState::Reset(GlesApi* newApi, bool resetGL)
{
    api = newApi;
    for (GlesTextureUnitRecord& unit : units)
        ForgetTextureUnit(unit);
    // No unit equals -1, so the next BindTexture selects its unit explicitly.
    activeUnit = -1;
    unitCount = 0;
    lightCount = 0;
    std::fill(std::begin(lightTypes), std::end(lightTypes), 1);
    std::fill(std::begin(fixedFunctionValues), std::end(fixedFunctionValues), -1.0f);
    colorMaterialMode = 255;
    lightingOn = false;
    separateSpecular = false;
    vertexColorPresent = true;
    fixedFunctionByteA = 255;
    fixedFunctionByteB = 0;
    alphaReference = -1.0f;
    // The stencil record set below may be the very one applied next; a reference of -1 still makes
    // GlesApplyStencilState send it for any other reference.
    stencilReference = -1;
    // Matches no alpha function, so the first comparison in GlesApplyBlendState finds a
    // difference.
    appliedAlphaFunction = -1;
    appliedAlphaReference = -1.0f;

    if (resetGL && api != nullptr)
        api->Reset();

    // These become the baseline the Apply functions compare against. They are set after the api's
    // reset so that they describe the context as it then stands.
    depthState = depthOffState;
    blendState = GetBlendState(GfxBlendState());
    stencilState = GetStencilState(GfxStencilState());
    rasterState = GetRasterState(GfxRasterState());
    clearedOnReset = 0;
}

void GlesDeviceState::UseProgram(GLuint program, bool usesPatches, int patchVertices)
{
    if (api->GetCurrentProgram() != program)
        api->UseProgram(program, usesPatches);
    // Sent even when the program stays the same, since the patch size can change between two uses
    // of it.
    if (usesPatches)
        api->SetPatchVertices(patchVertices);
    // Raises the three low bits and keeps others already set, also when the program was current
    // before.
    matrixDirtyMask |= 7;
}

void GlesDeviceState::SetActiveTextureUnit(int unit)
{
    api->ActiveTexture(unit);
    activeUnit = unit;
}

// Binds a texture and, where sampler objects exist, one of the built-in samplers. A unit outside
// the record array is ignored before anything is indexed.
void GlesDeviceState::BindTexture(GLuint name, int dimension, int unit, int builtinSampler)
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    GlesTextureUnitRecord& record = units[unit];
    // GL binds textures to the active unit, so the unit has to be selected before the bind below.
    if (activeUnit != unit)
        SetActiveTextureUnit(unit);

    // A bound sampler object overrides the texture's own sampling parameters; binding 0 puts the
    // texture's parameters back in force.
    if (GetGraphicsCaps().gles.hasSamplerObjects && record.builtinSampler != builtinSampler)
    {
        if (builtinSampler >= 0 && builtinSampler < kBuiltinSamplerCount)
        {
            GLuint& sampler = builtinSamplers[builtinSampler];
            // Samplers are created on first use and then shared by all units. Index 0 passes 0 and
            // 1 as the first two arguments, index 3 passes 1 and 0.
            if (sampler == 0)
                sampler = api->CreateSampler(builtinSampler & 1, builtinSampler < 2 ? 1 : 0, 0);
            api->BindSampler(unit, sampler);
        }
        else
            api->BindSampler(unit, 0);
        record.builtinSampler = builtinSampler;
    }

    bool bind;
    // A unit at or above unitCount is bound whatever its record says. With unitCount 2, a bind to
    // unit 5 raises it to 6; units 2 to 4 then go by their records, where the -1 left by Reset
    // still forces a bind.
    if (unit >= unitCount)
    {
        unitCount = unit + 1;
        bind = true;
    }
    else
        bind = record.texture != static_cast<int32_t>(name);
    if (!bind)
        return;
    api->BindTexture(name, dimension);
    record.texture = static_cast<int32_t>(name);
    record.dimension = dimension;
}

// GL may hand out a deleted name again. Were the old name left in a record, a new texture with
// that name would be taken as bound already and its bind skipped.
void GlesDeviceState::ForgetTexture(GLuint name)
{
    for (GlesTextureUnitRecord& unit : units)
        if (unit.texture == static_cast<int32_t>(name))
            ForgetTextureUnit(unit);
    if (api != nullptr)
        api->ForgetTexture(name);
}

// Matches the block's records to the program's parameters by name id and passes the values to the
// setter. Records the program has no parameter for, or whose shape doesn't fit, are skipped
// without ending the loop.
void GlesDeviceState::ApplyPropertyBlockValues(const GfxPropertyBlockView& block, const GpuProgram* program,
                                               const GpuProgramParameters* parameters, GlesPropertySetter& setter) const
{
    if (program == nullptr || parameters == nullptr || block.records == nullptr || block.recordCount == 0)
        return;
    for (size_t i = 0; i < block.recordCount; ++i)
    {
        const GfxPropertyRecord& record = block.records[i];
        // The record's own floats, all inside the block's buffer; a record may not read its neighbours'.
        if (record.offset < 0 || record.count < 1 || block.values == nullptr)
            continue;
        const size_t first = static_cast<size_t>(record.offset);
        // Two 4x4 matrices take 32 floats, so at offset 8 the block must hold at least 40.
        const size_t floats = static_cast<size_t>(record.rows) * record.columns * static_cast<size_t>(record.count);
        // Checking first against valueCount before subtracting keeps the unsigned difference from
        // wrapping.
        if (floats == 0 || first > block.valueCount || floats > block.valueCount - first)
            continue;
        const float* values = block.values + first;

        if (record.textureDimension != 0)
        {
            const GpuProgramParameters::TextureParameter* texture =
                parameters->FindTextureParam(record.nameID, record.textureDimension);
            if (texture == nullptr || floats < 2)
                continue;
            uint64_t id;
            static_assert(sizeof(id) == 2 * sizeof(float));
            // A texture id is stored as the raw bits of two floats. Copying the bytes keeps them
            // exact and avoids reading floats through a pointer to another type.
            std::memcpy(&id, values, sizeof(id));
            setter.SetTexture(texture->index, texture->samplerIndex, texture->dimension, TextureID(id));
            continue;
        }
        const GpuProgramParameters::ValueParameter* value = parameters->FindValueParam(record.nameID);
        if (value == nullptr)
            continue;
        const bool recordIsMatrix = record.rows == 4 && record.columns == 4;
        const bool recordIsVector = record.rows == 1;
        if (value->isMatrix && recordIsMatrix)
        {
            // One matrix is copied, so for an array record the first element is what the setter
            // gets.
            float matrix[16];
            std::memcpy(matrix, values, sizeof(matrix));
            setter.SetMatrix4(value->index, matrix);
        }
        else if (!value->isMatrix && recordIsVector && value->columnCount >= 1 && value->columnCount <= 4)
        {
            // Components the record lacks stay zero: two columns for a four-column parameter give
            // x, y, 0, 0. Four columns for a three-column parameter are cut to three.
            float vector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            std::memcpy(vector, values, sizeof(float) * std::min<size_t>(record.columns, value->columnCount));
            // The values are still floats at this point; the flag tells the setter that the
            // parameter has an integer or boolean type.
            const bool isInteger = value->dataType == kShaderParamInt || value->dataType == kShaderParamBool ||
                                   value->dataType == kShaderParamShort;
            setter.SetVector(isInteger, value->index, value->columnCount, vector);
        }
    }
}

// Names are zeroed even when nothing could be deleted, so BindTexture creates a new sampler at the
// next use.
void GlesDeviceState::DeleteBuiltinSamplers()
{
    for (GLuint& sampler : builtinSamplers)
    {
        if (sampler != 0 && api != nullptr && api->gl.DeleteSamplers != nullptr)
            api->gl.DeleteSamplers(1, &sampler);
        sampler = 0;
    }
}

// Translates a description the first time it is seen and returns the stored record afterwards.
// Callers use the pointer as the state's identity, so records must not be altered once handed out.
const GlesBlendState* GlesDeviceState::GetBlendState(const GfxBlendState& description)
{
    auto [it, inserted] = m_BlendStates.try_emplace(description);
    GlesBlendState& state = it->second;
    if (inserted)
    {
        state.sourceState = description;
        state.glSrc = TranslateBlendFactor(description.srcBlend);
        state.glDst = TranslateBlendFactor(description.dstBlend);
        state.glSrcAlpha = TranslateBlendFactor(description.srcBlendAlpha);
        state.glDstAlpha = TranslateBlendFactor(description.dstBlendAlpha);
        state.glColorOp = TranslateBlendOp(description.blendOp);
        state.glAlphaOp = TranslateBlendOp(description.blendOpAlpha);
        state.glAlphaFunc = TranslateCompare(description.alphaTest);
        const bool minMax = IsMinMax(description.blendOp) || IsMinMax(description.blendOpAlpha);
        const bool advanced = IsAdvanced(description.blendOp) || IsAdvanced(description.blendOpAlpha);
        // Bit 1 marks min or max and bit 2 an advanced operation, in color or alpha.
        // GlesApplyBlendState reads them to leave out equations the device lacks; Min for color
        // with a plain alpha operation gives 1.
        state.operationFlags = static_cast<uint8_t>((minMax ? 1 : 0) | (advanced ? 2 : 0));
    }
    return &state;
}

const GlesDepthState* GlesDeviceState::GetDepthState(const GfxDepthState& description)
{
    auto [it, inserted] = m_DepthStates.try_emplace(description);
    if (inserted)
    {
        it->second.sourceState = description;
        it->second.glFunc = TranslateCompare(description.depthFunc);
    }
    return &it->second;
}

const GlesStencilState* GlesDeviceState::GetStencilState(const GfxStencilState& description)
{
    auto [it, inserted] = m_StencilStates.try_emplace(description);
    GlesStencilState& state = it->second;
    if (inserted)
    {
        state.sourceState = description;
        state.glFuncFront = TranslateCompare(description.stencilFuncFront);
        state.glPassFront = TranslateStencilOp(description.stencilPassOpFront);
        state.glFailFront = TranslateStencilOp(description.stencilFailOpFront);
        state.glZFailFront = TranslateStencilOp(description.stencilZFailOpFront);
        state.glFuncBack = TranslateCompare(description.stencilFuncBack);
        state.glPassBack = TranslateStencilOp(description.stencilPassOpBack);
        state.glFailBack = TranslateStencilOp(description.stencilFailOpBack);
        state.glZFailBack = TranslateStencilOp(description.stencilZFailOpBack);
    }
    return &state;
}

// There are no GL values to translate here; the record exists to give equal descriptions one
// pointer.
const GlesRasterState* GlesDeviceState::GetRasterState(const GfxRasterState& description)
{
    auto [it, inserted] = m_RasterStates.try_emplace(description);
    if (inserted)
        it->second.sourceState = description;
    return &it->second;
}

// Finds the variant of a state with another color mask, without applying it. A null state stands
// for the current one, and if there is none either, the default description is used.
const GlesBlendState* GlesDeviceState::BlendStateWithColorMask(const GlesBlendState* state, uint32_t writeMask)
{
    if (state == nullptr)
        state = blendState;
    if (state == nullptr)
    {
        GfxBlendState description;
        description.renderTargetWriteMask = writeMask;
        return GetBlendState(description);
    }
    if (state->sourceState.renderTargetWriteMask == writeMask)
        return state;
    GfxBlendState description = state->sourceState;
    description.renderTargetWriteMask = writeMask;
    return GetBlendState(description);
}

const GlesDepthState* GlesDeviceState::DepthStateWithWrite(const GlesDepthState* state, bool write)
{
    if (state == nullptr)
        state = depthState;
    GfxDepthState description = state != nullptr ? state->sourceState : GfxDepthState();
    // The shortcut needs an existing record; without one, even a default description that already
    // fits has to go through GetDepthState to get a pointer.
    if (state != nullptr && (description.depthWrite != 0) == write)
        return state;
    description.depthWrite = write ? 1 : 0;
    return GetDepthState(description);
}

// Changes the write mask alone, with the same fallback for null; the stencil reference isn't part
// of the record and is given on applying.
const GlesStencilState* GlesDeviceState::StencilStateWithWriteMask(const GlesStencilState* state, uint8_t writeMask)
{
    if (state == nullptr)
        state = stencilState;
    GfxStencilState description = state != nullptr ? state->sourceState : GfxStencilState();
    if (state != nullptr && description.writeMask == writeMask)
        return state;
    description.writeMask = writeMask;
    return GetStencilState(description);
}

// Sends the differences between the current blend record and the new one, then the alpha test. The
// new record must not be null, whereas the current one may be, which counts as everything being
// unknown.
void GlesApplyBlendState(GlesDeviceState& state, const GlesBlendState* blend, float alphaReference)
{
    GlesApi& api = *state.api;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GlesBlendState* current = state.blendState;
    if (blend == current && alphaReference == state.alphaReference)
        return;
    if (blend != current)
    {
        const uint32_t mask = blend->sourceState.renderTargetWriteMask;
        // Bits 8, 4, 2 and 1 are red, green, blue and alpha: a mask of 14 writes the colors and
        // leaves alpha untouched.
        if (current == nullptr || mask != current->sourceState.renderTargetWriteMask)
            api.gl.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        const bool currentBlends = current != nullptr && current->DoesBlend();
        if (blend->DoesBlend())
        {
            const bool factorsDiffer = current == nullptr || blend->glSrc != current->glSrc || blend->glDst != current->glDst ||
                                       blend->glSrcAlpha != current->glSrcAlpha || blend->glDstAlpha != current->glDstAlpha;
            if (!currentBlends)
                api.Enable(kGlesCapBlend);
            // While blending is off, a record's factors and operations aren't sent. Coming from
            // such a state, GL may still hold older ones, so both are sent again even if the two
            // records agree.
            if (!currentBlends || factorsDiffer)
                api.gl.BlendFuncSeparate(blend->glSrc, blend->glDst, blend->glSrcAlpha, blend->glDstAlpha);
            const bool opsDiffer = current == nullptr || blend->glColorOp != current->glColorOp || blend->glAlphaOp != current->glAlphaOp;
            if (!currentBlends || opsDiffer)
            {
                // Advanced equations are accepted by glBlendEquation but not by the separate form,
                // so the color operation serves for both. If the device lacks the needed support,
                // the equation in GL stays as it was.
                if (blend->operationFlags & 2)
                {
                    if (caps.hasBlendAdvanced)
                        api.gl.BlendEquation(blend->glColorOp);
                }
                else if (!((blend->operationFlags & 1) && !caps.hasBlendMinMax))
                    api.gl.BlendEquationSeparate(blend->glColorOp, blend->glAlphaOp);
            }
        }
        else if (currentBlends)
            api.Disable(kGlesCapBlend);
        state.blendState = blend;
    }
    // Without the extension the shaders do the alpha test and the reference only feeds their value.
    if (caps.gles.hasAlphaTestQCOM &&
        (blend->sourceState.alphaTest != state.appliedAlphaFunction || alphaReference != state.appliedAlphaReference))
    {
        if (blend->sourceState.alphaTest != kFuncDisabled)
        {
            if (api.gl.AlphaFuncQCOM != nullptr)
                api.gl.AlphaFuncQCOM(blend->glAlphaFunc, alphaReference);
            api.Enable(kGlesCapAlphaTest);
        }
        else
            api.Disable(kGlesCapAlphaTest);
        // The pair last sent to GL is kept apart from alphaReference, which is also updated on
        // devices without the extension.
        state.appliedAlphaFunction = blend->sourceState.alphaTest;
        state.appliedAlphaReference = alphaReference;
    }
    state.alphaReference = alphaReference;
}

// Sends the depth function and the write flag independently, as either may change alone. The new
// record must not be null unless the current one is null too.
void GlesApplyDepthState(GlesDeviceState& state, const GlesDepthState* depth)
{
    GlesApi& api = *state.api;
    const GlesDepthState* current = state.depthState;
    if (depth == current)
        return;
    // With no current record, -1 differs from every function, so the test is switched on or off
    // explicitly.
    const int oldFunc = current != nullptr ? current->sourceState.depthFunc : -1;
    const int newFunc = depth->sourceState.depthFunc;
    if (newFunc != oldFunc)
    {
        if (newFunc != kFuncDisabled)
        {
            // Going from one active function to another needs no second enable, just the new
            // function.
            if (oldFunc == kFuncDisabled || current == nullptr)
                api.Enable(kGlesCapDepthTest);
            api.gl.DepthFunc(depth->glFunc);
        }
        else
            api.Disable(kGlesCapDepthTest);
    }
    // Sent even with the test disabled, because the depth mask also decides whether glClear writes
    // depth.
    if (current == nullptr || depth->sourceState.depthWrite != current->sourceState.depthWrite)
        api.gl.DepthMask(depth->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
    state.depthState = depth;
}

// A null record leaves the stencil state alone. The reference is compared as well as the pointer,
// since two draws can share a record and differ in reference.
void GlesApplyStencilState(GlesDeviceState& state, const GlesStencilState* stencil, int reference)
{
    if (stencil == nullptr || (stencil == state.stencilState && reference == state.stencilReference))
        return;
    state.stencilState = stencil;
    state.stencilReference = reference;
    state.api->SetStencilState(stencil, reference);
}
