/*
 * Turns a parsed pass description into runtime render state and puts that state on the device when
 * drawing. ConvertPassState copies the parsed values and builds a first set of device states under
 * key 0, which CheckDeviceSupport later inspects and Apply falls back on. Values are fixed numbers
 * or property IDs resolved against a material sheet and a global sheet. Programs join through
 * AttachProgram, and their failed keyword combinations are pooled so that the stages drop them
 * together. Apply picks variants, binds them, fills in fixed-function vertex state where no vertex
 * variant exists, and then sets the cached device states for its key.
 */
#include "Runtime/Shaders/PassState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// The float truncated toward zero and clamped; out-of-range and NaN values land on a bound.
int PassStateTruncClamp(float value, int low, int high)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also returns low.
    // With bounds 0 and 10, -3 gives 0, 3.9 gives 3 and 12.6 gives 10.
    if (!(value >= static_cast<float>(low)))
        return low;
    // INT32_MAX rounds up to 2147483648 as a float, so this test catches every value too large for
    // the cast below, whose behaviour would be undefined.
    if (value >= static_cast<float>(high))
        return high;
    return static_cast<int>(value);
}

int PassStateTruncate(float value) { return PassStateTruncClamp(value, INT32_MIN, INT32_MAX); }

// An ID of -1 marks a fixed number, and any bit in the built-in mask marks a built-in value.
// Neither comes from a material, so neither is tracked.
bool PassStateNamesMaterialProperty(int32_t id)
{
    return id != -1 && (static_cast<uint32_t>(id) & kShaderPropBuiltinKindMask) == 0;
}

void PassStateTrackValue(const ShaderValue& value, int32_t size, PropertyUsage* usage) { TrackPropertyUse(usage, value.propertyID, size); }

// A color given as one vector property counts 16 bytes; otherwise each component counts 4.
// Components that are fixed numbers have ID -1 and are dropped by TrackPropertyUse.
void PassStateTrackColor(const ShaderColorValue& color, PropertyUsage* usage)
{
    if (color.vectorID != -1)
    {
        TrackPropertyUse(usage, color.vectorID, 16);
        return;
    }
    for (const ShaderValue* component : {&color.x, &color.y, &color.z, &color.w})
        TrackPropertyUse(usage, component->propertyID, 4);
}

// Keeps either the number or the property ID. The number is zeroed when a property supplies the
// value, so no stale parsed number is carried along.
ShaderValue PassStateConvertValue(const ShaderValue& parsed)
{
    return parsed.propertyID == -1 ? ShaderValue{parsed.value, -1} : ShaderValue{0.0f, parsed.propertyID};
}

// A vector property takes precedence over the components, which are then left as constructed and
// are not read by PassStateResolveColor.
ShaderColorValue PassStateConvertColor(const ShaderColorValue& parsed)
{
    ShaderColorValue color;
    if (parsed.vectorID != -1)
    {
        color.vectorID = parsed.vectorID;
        return color;
    }
    color.x = PassStateConvertValue(parsed.x);
    color.y = PassStateConvertValue(parsed.y);
    color.z = PassStateConvertValue(parsed.z);
    color.w = PassStateConvertValue(parsed.w);
    return color;
}

ColorRGBAf PassStateResolveColor(const ShaderColorValue& color, const PropertySheet* sheet, const PropertySheet* global)
{
    if (color.vectorID != -1)
    {
        int source = 0;
        const Vector4f* value = ShaderLang::PropertySheet::FindVector(sheet, global, color.vectorID, &source);
        return ColorRGBAf(value->x, value->y, value->z, value->w);
    }
    return ColorRGBAf(ShaderLang::ResolveShaderValue(color.x, sheet, global), ShaderLang::ResolveShaderValue(color.y, sheet, global),
                      ShaderLang::ResolveShaderValue(color.z, sheet, global), ShaderLang::ResolveShaderValue(color.w, sheet, global));
}

// The default is the fixed set 8, 0, 0, 0. A set with a property in it is not default, even if
// that property currently holds the same number, because its value can change later.
bool PassStateIsDefaultStencilSet(const ShaderValue set[4])
{
    auto fixed = [](const ShaderValue& v, float x) { return v.propertyID == -1 && v.value == x; };
    return fixed(set[0], 8.0f) && fixed(set[1], 0.0f) && fixed(set[2], 0.0f) && fixed(set[3], 0.0f);
}

void PassStateAppendUnique(std::vector<ShaderKeywordMask>& list, const ShaderKeywordMask& mask)
{
    for (const ShaderKeywordMask& present : list)
        if (present == mask)
            return;
    list.push_back(mask);
}
} // namespace

// The ID list stays sorted, which the binary search depends on. A repeated ID adds nothing, so a
// float property used for two values adds 4 bytes to totalSize, not 8. A null usage turns tracking
// off.
void TrackPropertyUse(PropertyUsage* usage, int32_t id, int32_t size)
{
    if (usage == nullptr || !PassStateNamesMaterialProperty(id))
        return;
    auto at = std::lower_bound(usage->ids.begin(), usage->ids.end(), id);
    if (at != usage->ids.end() && *at == id)
        return;
    usage->ids.insert(at, id);
    usage->totalSize += size;
}

namespace ShaderLang
{
// Kind 0 has no device stage and maps to -1, as do out-of-range kinds. Callers must skip negative
// results before indexing stage arrays.
int ProgramKindToDeviceStage(int kind)
{
    static constexpr int kStages[kProgramKindCount] = {-1, kShaderStageVertex, kShaderStageFragment, kShaderStageGeometry, kShaderStageHull,
                                                       kShaderStageDomain};
    return kind >= 0 && kind < kProgramKindCount ? kStages[kind] : -1;
}

// A fixed number returns before either sheet is touched, so both sheets may be null for it.
float ResolveShaderValue(const ShaderValue& value, const PropertySheet* materialSheet, const PropertySheet* globalSheet)
{
    if (value.propertyID == -1)
        return value.value;
    int source = 0;
    return *PropertySheet::FindFloat(materialSheet, globalSheet, value.propertyID, &source);
}

// Stencil compare starts at 8 so that the sets match PassStateIsDefaultStencilSet; another value
// here would make an untouched state enable stencil testing.
PassState::PassState()
{
    for (ShaderColorValue* c : {&color, &diffuse, &ambient, &specular, &emission})
        c->w.value = 1.0f;
    fogEnd.value = 1.0f;
    fogDensity.value = 1.0f;
    stencilReadMask.value = 255.0f;
    stencilWriteMask.value = 255.0f;
    for (auto& set : stencil)
        set[0].value = 8.0f;
}

// Gives back the reference AttachProgram took for each filled slot.
PassState::~PassState()
{
    for (Program*& program : programs)
    {
        if (program != nullptr)
            program->DropReference();
        program = nullptr;
    }
}

// Returns the cached states for the key, or resolves the values and creates them. A hit ignores
// the sheets, so a key must stand for one set of values. The returned reference lasts until the
// next insertion, which can move or erase entries.
const PassState::DeviceStates& PassState::GetDeviceStates(uint32_t key, const PropertySheet* materialSheet, const PropertySheet* globalSheet)
{
    for (const DeviceStates& entry : deviceStates)
        if (entry.key == key)
            return entry;
    // Drops the second entry, the oldest after the first. The first stays because
    // CheckDeviceSupport reads it and Apply uses it when no key matches. This needs a limit of at
    // least two entries.
    if (deviceStates.size() >= kMaxDeviceStateEntries)
        deviceStates.erase(deviceStates.begin() + 1);

    // Property values can be any float, so each is clamped to its range before it is narrowed to a
    // small integer.
    auto resolve = [&](const ShaderValue& value) { return ResolveShaderValue(value, materialSheet, globalSheet); };
    GfxBlendState blend;
    blend.srcBlend = static_cast<uint8_t>(PassStateTruncClamp(resolve(blendSrc), 0, 10));
    blend.dstBlend = static_cast<uint8_t>(PassStateTruncClamp(resolve(blendDst), 0, 10));
    blend.srcBlendAlpha = static_cast<uint8_t>(PassStateTruncClamp(resolve(blendSrcAlpha), 0, 10));
    blend.dstBlendAlpha = static_cast<uint8_t>(PassStateTruncClamp(resolve(blendDstAlpha), 0, 10));
    blend.blendOp = static_cast<uint8_t>(PassStateTruncClamp(resolve(blendOpColor), 0, 35));
    blend.blendOpAlpha = static_cast<uint8_t>(PassStateTruncClamp(resolve(blendOpAlpha), 0, 35));
    blend.renderTargetWriteMask = static_cast<uint32_t>(PassStateTruncClamp(resolve(colorMask), 0, 15));
    blend.alphaTest = static_cast<uint8_t>(PassStateTruncClamp(resolve(alphaTestFunction), 0, 8));
    // The pass state's description puts AlphaToMask into the blend description; the device's blend
    // description, which owns that record, has only a reserved byte there, which callers set to 0.
    // The device's record holds: the value is still tracked, so it keys the states.

    GfxDepthState depth;
    // Any non-zero value turns depth writes on, so 0.5 counts as on.
    depth.depthWrite = resolve(zWrite) != 0.0f ? 1 : 0;
    depth.depthFunc = static_cast<uint8_t>(PassStateTruncClamp(resolve(zTest), 0, 8));

    GfxRasterState raster;
    // Kept in a local because the stencil set-up below also depends on which faces are culled.
    const int cullMode = PassStateTruncClamp(resolve(cull), 0, 2);
    raster.cullMode = cullMode;
    // The units are cut to a whole number, so 1.9 becomes 1, while the slope factor stays a float.
    raster.depthBias = PassStateTruncate(resolve(offsetUnits));
    raster.slopeScaledDepthBias = resolve(offsetFactor);

    GfxStencilState stencilState;
    // Keeps the low eight bits instead of clamping: 255 gives 255, 256 gives 0 and -1 gives 255.
    stencilState.readMask = static_cast<uint8_t>(PassStateTruncate(resolve(stencilReadMask)) & 0xFF);
    stencilState.writeMask = static_cast<uint8_t>(PassStateTruncate(resolve(stencilWriteMask)) & 0xFF);
    // A both-faces set left at its defaults lets the front and back sets speak; otherwise culling
    // decides which faces the both-faces set covers.
    const ShaderValue* frontSet = stencil[1];
    const ShaderValue* backSet = stencil[2];
    // The both-faces set goes to the faces that are still drawn. With front culling it replaces
    // the back set and the front set stays as declared; with back culling it is the other way
    // round; with culling off it replaces both.
    if (!PassStateIsDefaultStencilSet(stencil[0]))
    {
        if (cullMode == kCullOff)
            frontSet = backSet = stencil[0];
        else if (cullMode == kCullFront)
            frontSet = stencil[1], backSet = stencil[0];
        else
            frontSet = stencil[0], backSet = stencil[2];
    }
    // A default set leaves the descriptor's own values for that face and does not enable stencil.
    // One non-default face is enough to enable it for the whole state. The order within a set is
    // compare, pass, fail, depth fail.
    auto fillFace = [&](const ShaderValue set[4], uint8_t& func, uint8_t& pass, uint8_t& fail, uint8_t& zFail) {
        if (PassStateIsDefaultStencilSet(set))
            return;
        func = static_cast<uint8_t>(PassStateTruncClamp(resolve(set[0]), 0, 8));
        pass = static_cast<uint8_t>(PassStateTruncClamp(resolve(set[1]), 0, 7));
        fail = static_cast<uint8_t>(PassStateTruncClamp(resolve(set[2]), 0, 7));
        zFail = static_cast<uint8_t>(PassStateTruncClamp(resolve(set[3]), 0, 7));
        stencilState.stencilEnable = 1;
    };
    fillFace(frontSet, stencilState.stencilFuncFront, stencilState.stencilPassOpFront, stencilState.stencilFailOpFront,
             stencilState.stencilZFailOpFront);
    fillFace(backSet, stencilState.stencilFuncBack, stencilState.stencilPassOpBack, stencilState.stencilFailOpBack,
             stencilState.stencilZFailOpBack);

    DeviceStates entry;
    entry.key = key;
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        entry.blend = device->CreateBlendState(blend);
        entry.depth = device->CreateDepthState(depth);
        entry.raster = device->CreateRasterState(raster);
        entry.stencil = device->CreateStencilState(stencilState);
    }
    deviceStates.push_back(entry);
    return deviceStates.back();
}

// Rebuilds usedProperties and the undeclared flag from scratch, but only adds missing IDs to
// fixedStateProperties, so a caller can gather several passes into one list.
void PassState::CollectUsedProperties(const PropertySheet* defaultSheet, std::vector<int32_t>& fixedStateProperties)
{
    usedProperties.clear();
    dependsOnUndeclaredProperties = false;
    // Together with the stencil sets, these cover the values GetDeviceStates resolves. A value
    // added there must be added here too, or a change of its property would not change the key and
    // Apply would reuse outdated states. The alpha and stencil references are absent because Apply
    // resolves them at each draw.
    const ShaderValue* values[] = {&alphaTestFunction, &blendSrc,     &blendDst,     &blendSrcAlpha,    &blendDstAlpha,   &colorMask,
                                   &alphaToMask,       &blendOpColor, &blendOpAlpha, &zWrite,           &zTest,           &cull,
                                   &offsetUnits,       &offsetFactor, &stencilReadMask, &stencilWriteMask};
    auto consider = [&](const ShaderValue& value) {
        if (!PassStateNamesMaterialProperty(value.propertyID))
            return;
        if (std::find(usedProperties.begin(), usedProperties.end(), value.propertyID) == usedProperties.end())
            usedProperties.push_back(value.propertyID);
        // A property with no float in the default sheet is undeclared. The flag makes Apply
        // compute its own key from the current values instead of relying on the caller's.
        if (defaultSheet == nullptr || defaultSheet->GetFloats().count(value.propertyID) == 0)
            dependsOnUndeclaredProperties = true;
    };
    for (const ShaderValue* value : values)
        consider(*value);
    for (const auto& set : stencil)
        for (const ShaderValue& value : set)
            consider(value);
    // usedProperties is already complete here, so the two lists are merged once, after duplicates
    // within the pass are gone.
    for (int32_t id : usedProperties)
        if (std::find(fixedStateProperties.begin(), fixedStateProperties.end(), id) == fixedStateProperties.end())
            fixedStateProperties.push_back(id);
}

// Takes a reference for the slot, which the destructor or a later attach to the same kind
// releases. Null programs and unknown kinds are ignored.
void PassState::AttachProgram(int kind, Program* program)
{
    if (program == nullptr || kind < 0 || kind >= kProgramKindCount)
        return;
    // A program with nothing usable is not stored; the invalid flag makes CheckDeviceSupport
    // refuse the pass.
    if (!program->HasUsableVariants())
    {
        invalid = true;
        return;
    }
    // Failures found at load are pooled here, so ShareFailedKeywords can remove the same
    // combinations from the other stages.
    for (const ShaderKeywordMask& mask : program->GetFailedMasks())
        PassStateAppendUnique(failedKeywords, mask);
    if (programs[kind] != nullptr)
        programs[kind]->DropReference();
    programs[kind] = program;
    program->AddReference();
    program->UpdateShadowKeywordFlag();
}

// A combination that failed in one stage is of no use in the others, so it is removed from each
// attached program. The pass becomes invalid if that leaves a program without variants. Programs
// must be attached first, since empty slots are skipped.
void PassState::ShareFailedKeywords()
{
    if (failedKeywords.empty())
        return;
    for (Program* program : programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveVariants(failedKeywords);
        if (!program->HasUsableVariants())
            invalid = true;
    }
}

bool PassState::HasShadowKeywordProgram() const
{
    for (const Program* program : programs)
        if (program != nullptr && program->UsesShadowKeywords())
            return true;
    return false;
}

// Picks one variant per kind for the global keywords such that no stage is left with a failed one.
// When that cannot be done, the variants come from the error shader and the shader is queued for
// follow-up.
void PassState::SelectVariants(Shader* shader, Pass*, ProgramVariant* variants[kProgramKindCount], const GlobalShaderState& globalState)
{
    const ShaderKeywordMask requested = globalState.globalKeywords;
    int retries = 0;
    bool changed = false;
    bool exhausted = false;
    for (int i = 0; i < kProgramKindCount; ++i)
        variants[i] = nullptr;
    for (int stage = 0; stage < kProgramKindCount; ++stage)
    {
        variants[stage] = nullptr;
        if (programs[stage] == nullptr)
            continue;
        ShaderKeywordMask chosen;
        int status = 0;
        ProgramVariant* variant = programs[stage]->FindVariant(requested, chosen, status);
        // Status 2 means the chosen variant failed. Any other status is accepted even with a null
        // variant, which leaves that stage empty.
        if (status != 2)
        {
            variants[stage] = variant;
            continue;
        }
        // Every stage forgets the failed combination, and the choice starts over.
        for (Program* program : programs)
        {
            if (program == nullptr)
                continue;
            // Both masks are marked because the chosen one can differ from the requested one; the
            // next search must avoid each of them.
            program->AddFailedMask(requested);
            program->AddFailedMask(chosen);
        }
        // Stages picked earlier in this round belong to the combination just given up, so they are
        // cleared as well.
        for (int i = 0; i < kProgramKindCount; ++i)
            variants[i] = nullptr;
        changed = true;
        // Setting stage to -1 makes the loop increment restart at 0. Failures one to nine restart;
        // the tenth sets exhausted, which bounds the loop.
        if (++retries < 10)
            stage = -1;
        else
            exhausted = true;
    }

    // Must run before the test of invalid below, because ShareFailedKeywords can set that flag.
    if (changed)
    {
        for (Program* program : programs)
            if (program != nullptr)
                for (const ShaderKeywordMask& mask : program->GetFailedMasks())
                    PassStateAppendUnique(failedKeywords, mask);
        ShareFailedKeywords();
    }

    const ProgramVariant* vertex = variants[kProgramKindVertex];
    const ProgramVariant* fragment = variants[kProgramKindFragment];
    // A GLSL fragment program without a vertex variant is treated as unusable, so the error shader
    // replaces it.
    const bool glslWithoutVertex =
        vertex == nullptr && fragment != nullptr && fragment->gpuProgram != nullptr && fragment->gpuProgram->kind == kGpuProgramKindGLSL;
    // The normal exit. A failure that was retried successfully also leaves here, unless removing
    // the failed combinations made the pass invalid.
    if (!(changed && invalid) && !exhausted && !glslWithoutVertex)
        return;

    // Cleared first so that no variant of the failing pass is mixed with those of the error
    // shader. If there is no error shader, the slots stay null and Apply takes its fixed-function
    // path.
    for (int i = 0; i < kProgramKindCount; ++i)
        variants[i] = nullptr;
    Shader* errorShader = GetErrorShader();
    RuntimeShader* errorRuntime = errorShader != nullptr ? errorShader->GetRuntimeShader() : nullptr;
    SubShader* errorSubShader = errorRuntime != nullptr ? errorRuntime->GetActiveSubShader() : nullptr;
    if (errorSubShader != nullptr && !errorSubShader->passes.empty())
    {
        const PassState& errorState = errorSubShader->passes[0]->state;
        for (int i = 0; i < kProgramKindCount; ++i)
        {
            Program* program = errorState.programs[i];
            if (program == nullptr || program->GetVariants().empty())
                continue;
            // Takes the first variant regardless of keywords and builds it at once, since it skips
            // the normal selection.
            variants[i] = program->GetVariants()[0];
            variants[i]->Build();
        }
    }
    // Failed combinations lead to a recheck of the shader; the GLSL case, where no keywords
    // failed, leads to the default being used.
    if (changed)
        Shader::QueueRecheck(shader);
    else
        Shader::QueueUseDefault(shader);
}

// Binds programs first, then fixed-function state if there is no vertex variant, then blend,
// depth, raster and stencil states. Returns the vertex variant's channels, or null to make
// ApplyPass use the pass's own.
const ChannelAssigns* PassState::Apply(uint32_t key, const PropertySheet* materialSheet, const GlobalShaderState& globalState, Shader* shader,
                                       Pass* pass)
{
    GfxDevice* device = GetGfxDevicePtr();
    ProgramVariant* variants[kProgramKindCount];
    // Runs before the device check, so failed combinations are recorded even when there is no
    // device to draw with.
    SelectVariants(shader, pass, variants, globalState);
    if (device == nullptr)
        return nullptr;
    const PropertySheet* globalSheet = &globalState.globalSheet;

    // A threadable device is handed parameter values already written out as bytes, while the other
    // branch passes the sheets and lets the device read them.
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(device))
    {
        GpuProgram* gpuPrograms[kShaderStageCount] = {};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        // These buffers own the memory behind the values array and die at the end of this block,
        // so they must stay declared outside the loop and outlive the call below.
        std::vector<uint8_t> valueBuffers[kShaderStageCount];
        for (int kind = 0; kind < kProgramKindCount; ++kind)
        {
            ProgramVariant* variant = variants[kind];
            const int stage = ProgramKindToDeviceStage(kind);
            if (variant == nullptr || stage < 0)
                continue;
            // The size and the written values are read from ready parameters, so this comes before
            // both.
            if (variant->parameters.GetState() != GpuProgramParameters::kStateReady)
                variant->parameters.MakeReady();
            gpuPrograms[stage] = variant->gpuProgram;
            parameters[stage] = &variant->parameters;
            const int32_t size = variant->parameters.GetValuesSize();
            if (size >= 1)
            {
                // Whole vectors, so the 16-byte values sit aligned as the writer expects.
                valueBuffers[stage].resize(static_cast<size_t>(size) + 16);
                uint8_t* aligned = valueBuffers[stage].data();
                // Moves up to the next multiple of 16, by at most 15 bytes; the 16 extra bytes in
                // the buffer cover the shift.
                aligned += (16 - reinterpret_cast<uintptr_t>(aligned) % 16) % 16;
                variant->parameters.WriteValues(materialSheet, globalSheet, aligned, aligned, nullptr, nullptr);
                values[stage] = aligned;
            }
        }
        threadable->SetProgramsFromRecording(gpuPrograms, parameters, values);
    }
    else
    {
        GpuProgramStageBinding stages[kShaderStageCount];
        for (int kind = 0; kind < kProgramKindCount; ++kind)
        {
            const int stage = ProgramKindToDeviceStage(kind);
            // Stages without a variant keep their default binding, and kind 0 is skipped because
            // it has no device stage.
            if (variants[kind] == nullptr || stage < 0)
                continue;
            stages[stage].program = variants[kind]->gpuProgram;
            stages[stage].parameters = &variants[kind]->parameters;
        }
        device->SetShadersMainThread(stages, materialSheet, globalSheet);
    }

    const ChannelAssigns* result = nullptr;
    auto resolve = [&](const ShaderValue& value) { return ResolveShaderValue(value, materialSheet, globalSheet); };
    if (variants[kProgramKindVertex] != nullptr)
        result = &variants[kProgramKindVertex]->channels;
    else
    {
        // A fog mode of -1 means the pass did not choose one, so the scene's mode applies.
        const int mode = fogMode == -1 ? globalState.sceneFogMode : fogMode;
        if (mode == kFogDisabled)
            device->ClearFogParams();
        else
        {
            GfxFogParams fog;
            fog.mode = mode;
            fog.start = resolve(fogStart);
            fog.end = resolve(fogEnd);
            fog.density = resolve(fogDensity);
            fog.color = PassStateResolveColor(fogColor, materialSheet, globalSheet);
            device->SetFogParams(fog);
        }
        // Sent even when lighting is off, so that settings from an earlier pass do not carry over.
        // The material colors matter just with lighting on.
        device->SetFixedFunctionLighting(lighting, separateSpecular, colorMaterial);
        if (lighting)
        {
            GfxFixedFunctionMaterial material;
            material.ambient = PassStateResolveColor(ambient, materialSheet, globalSheet);
            material.diffuse = PassStateResolveColor(diffuse, materialSheet, globalSheet);
            material.specular = PassStateResolveColor(specular, materialSheet, globalSheet);
            material.emissive = PassStateResolveColor(emission, materialSheet, globalSheet);
            material.shininess = resolve(shininess);
            device->SetFixedFunctionMaterial(material);
        }
        device->SetFixedFunctionColor(PassStateResolveColor(color, materialSheet, globalSheet));
    }

    // The caller's key does not cover undeclared properties, so it is replaced by a hash of the
    // current values. GetDeviceStates adds the entry for that hash if it is new, and the search
    // below then finds it.
    if (dependsOnUndeclaredProperties)
    {
        key = ComputePropertyValuesHash(usedProperties, materialSheet, globalSheet);
        GetDeviceStates(key, materialSheet, globalSheet);
    }
    const DeviceStates* entry = nullptr;
    for (const DeviceStates& candidate : deviceStates)
        if (candidate.key == key)
        {
            entry = &candidate;
            break;
        }
    // An unknown key falls back to the first entry, the one built at load, instead of leaving the
    // previous pass's states on the device.
    if (entry == nullptr && !deviceStates.empty())
        entry = &deviceStates.front();
    if (entry != nullptr)
    {
        // The alpha reference is passed separately from the cached blend state, so animating it
        // creates no new states. The stencil reference below works the same way.
        device->SetBlendState(entry->blend, resolve(alphaTestReference));
        device->SetDepthState(entry->depth);
        device->SetRasterState(entry->raster);
        const int reference = PassStateTruncate(resolve(stencilReference));
        // With stencil globally disabled the state object is not set, but the reference value
        // still reaches the device.
        if (globalState.shaderStencilEnabled)
            device->SetStencilState(entry->stencil, reference);
        else
            device->SetStencilRefMask(reference);
    }
    return result;
}

// Judges the blend settings of the first cached entry, those resolved at load. Values that
// properties take later under other keys are not examined here.
bool PassState::CheckDeviceSupport() const
{
    if (invalid)
        return false;
    // No entry, or one without a blend state, leaves nothing to compare with the capabilities, so
    // the pass counts as supported.
    if (deviceStates.empty() || deviceStates.front().blend == nullptr)
        return true;
    const GfxBlendState& blend = deviceStates.front().blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A source factor taken from the source color, or a destination factor taken from the
    // destination color, needs the full set of blend factors.
    if ((blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor || blend.dstBlend == kBlendDstColor ||
         blend.dstBlend == kBlendOneMinusDstColor) &&
        !caps.hasFullBlendFactors)
        return false;
    // Without separate alpha blending the alpha factors and operation must equal the color ones,
    // since the device can apply just one setting to both.
    if (!caps.hasSeparateAlphaBlend &&
        (blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend || blend.blendOpAlpha != blend.blendOp))
        return false;
    auto isSubtract = [](int op) { return op == kBlendOpSub || op == kBlendOpRevSub; };
    auto isMinMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
    auto isLogical = [](int op) { return op >= kBlendOpLogicalFirst && op <= kBlendOpLogicalLast; };
    auto isAdvanced = [](int op) { return op >= kBlendOpMultiply && op <= kBlendOpHSLLuminosity; };
    if ((isSubtract(blend.blendOp) || isSubtract(blend.blendOpAlpha)) && !caps.hasBlendSubtract)
        return false;
    if ((isMinMax(blend.blendOp) || isMinMax(blend.blendOpAlpha)) && !caps.hasBlendMinMax)
        return false;
    if (isLogical(blend.blendOp) && !caps.hasBlendLogicOps)
        return false;
    if (isAdvanced(blend.blendOp) && !caps.hasBlendAdvanced)
        return false;
    // An advanced operation covers color and alpha together, so pairing one with a different alpha
    // operation is refused even where advanced blending exists.
    if ((isAdvanced(blend.blendOp) || isAdvanced(blend.blendOpAlpha)) && blend.blendOp != blend.blendOpAlpha)
        return false;
    return true;
}

// Copies the parsed values, reports to usage the properties read at each draw, and builds the
// first device states. The copies must be finished before the states are built.
void ConvertPassState(const ParserRenderState& parsed, const ParserTagMap& tags, PassState& state, PropertyUsage* usage)
{
    state.shininess = PassStateConvertValue(parsed.shininess);
    PassStateTrackValue(parsed.shininess, 4, usage);
    state.lighting = parsed.lighting;
    const std::pair<const ShaderColorValue*, ShaderColorValue*> colors[] = {{&parsed.color, &state.color},
                                                                            {&parsed.diffuse, &state.diffuse},
                                                                            {&parsed.ambient, &state.ambient},
                                                                            {&parsed.specular, &state.specular},
                                                                            {&parsed.emission, &state.emission},
                                                                            {&parsed.fogColor, &state.fogColor}};
    for (const auto& [from, to] : colors)
    {
        *to = PassStateConvertColor(*from);
        PassStateTrackColor(*from, usage);
    }
    state.separateSpecular = parsed.separateSpecular;
    // Apply resolves these on every draw, so their properties count toward usage.
    const std::pair<const ShaderValue*, ShaderValue*> tracked[] = {{&parsed.fogStart, &state.fogStart},
                                                                   {&parsed.fogEnd, &state.fogEnd},
                                                                   {&parsed.fogDensity, &state.fogDensity},
                                                                   {&parsed.alphaTestReference, &state.alphaTestReference},
                                                                   {&parsed.stencilRef, &state.stencilReference}};
    for (const auto& [from, to] : tracked)
    {
        *to = PassStateConvertValue(*from);
        PassStateTrackValue(*from, 4, usage);
    }
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    // These end up in cached device states, so they are not reported to usage;
    // CollectUsedProperties gathers their properties instead. Stencil set 0 covers both faces, 1
    // the front and 2 the back, each in the order GetDeviceStates reads: compare, pass, fail,
    // depth fail.
    const std::pair<const ShaderValue*, ShaderValue*> plain[] = {
        {&parsed.cull, &state.cull},           {&parsed.offsetUnits, &state.offsetUnits},   {&parsed.offsetFactor, &state.offsetFactor},
        {&parsed.alphaTestFunction, &state.alphaTestFunction}, {&parsed.blendSrc, &state.blendSrc},
        {&parsed.blendDst, &state.blendDst},   {&parsed.blendSrcAlpha, &state.blendSrcAlpha},
        {&parsed.blendDstAlpha, &state.blendDstAlpha},         {&parsed.colorMask, &state.colorMask},
        {&parsed.alphaToMask, &state.alphaToMask},             {&parsed.blendOpColor, &state.blendOpColor},
        {&parsed.blendOpAlpha, &state.blendOpAlpha},           {&parsed.zTest, &state.zTest},
        {&parsed.zWrite, &state.zWrite},       {&parsed.stencilReadMask, &state.stencilReadMask},
        {&parsed.stencilWriteMask, &state.stencilWriteMask},
        {&parsed.stencilCompare, &state.stencil[0][0]},        {&parsed.stencilPass, &state.stencil[0][1]},
        {&parsed.stencilFail, &state.stencil[0][2]},           {&parsed.stencilZFail, &state.stencil[0][3]},
        {&parsed.stencilCompareFront, &state.stencil[1][0]},   {&parsed.stencilPassFront, &state.stencil[1][1]},
        {&parsed.stencilFailFront, &state.stencil[1][2]},      {&parsed.stencilZFailFront, &state.stencil[1][3]},
        {&parsed.stencilCompareBack, &state.stencil[2][0]},    {&parsed.stencilPassBack, &state.stencil[2][1]},
        {&parsed.stencilFailBack, &state.stencil[2][2]},       {&parsed.stencilZFailBack, &state.stencil[2][3]}};
    for (const auto& [from, to] : plain)
        *to = PassStateConvertValue(*from);
    state.gpuProgramID = parsed.gpuProgramID;

    // Shadow casters bias their depth themselves; the text's "Offset 1, 1" is for other passes.
    const auto fixedOne = [](const ShaderValue& v) { return v.propertyID == -1 && v.value == 1.0f; };
    // Just the fixed pair 1 and 1 matches. An offset of 1, 2 or one driven by a property is kept
    // even in a shadow caster.
    if (fixedOne(state.offsetUnits) && fixedOne(state.offsetFactor) && !tags.empty())
    {
        const auto lightMode = tags.find(kShaderTagLightMode);
        if (lightMode != tags.end() && lightMode->second == kShaderTagShadowCaster)
        {
            state.offsetUnits = ShaderValue{0.0f, -1};
            state.offsetFactor = ShaderValue{0.0f, -1};
        }
    }
    const GlobalShaderState* global = GetGlobalShaderStatePtr();
    // Comes after the offset change because the raster state takes its depth bias from those
    // values. No material exists yet, so properties resolve with a null material sheet. On a fresh
    // state this entry lands first, where the support check and the fallback in Apply expect it.
    state.GetDeviceStates(0, nullptr, global != nullptr ? &global->globalSheet : nullptr);
}

// Splits a packed code: the top byte is the scale, the next byte the first source and its
// modifier, the low byte the second. For 0x01050306 that gives scale 1, first source 1 with
// modifier 1, second source 2 with modifier 1, and operation 3.
UnpackedCombiner UnpackCombinerCode(uint32_t code)
{
    UnpackedCombiner out;
    out.scale = static_cast<int>(code >> 24);
    out.sources[0] = static_cast<int>((code >> 16) & 3);
    out.modifiers[0] = static_cast<int>((code >> 18) & 0x3F);
    out.sources[1] = static_cast<int>(code & 3);
    out.modifiers[1] = static_cast<int>((code >> 2) & 0x3F);
    // Bit 15 marks a three-source code. The second byte then holds the third source instead of a
    // plain operation number.
    if ((code & 0x8000u) != 0)
    {
        out.sources[2] = static_cast<int>((code >> 8) & 3);
        // Bits 11 and 12 move to bits 1 and 2 and bit 0 is forced on, so this modifier is 1, 3, 5
        // or 7.
        out.modifiers[2] = static_cast<int>(((code >> 10) & 6) | 1);
        // Bits 13 and 14 select the operation: 0x01058006 has both clear and gives 5, while
        // 0x0105A006 has bit 13 set and gives 8.
        out.operation = (code & 0x6000u) == 0 ? 5 : 8;
    }
    else
    {
        // Bit 15 is clear in this branch, so the operation lies between 0 and 127. The unused
        // third source is zeroed so that callers do not read an unset value.
        out.operation = static_cast<int>((code >> 8) & 0xFF);
        out.sources[2] = 0;
        out.modifiers[2] = 0;
    }
    return out;
}
} // namespace ShaderLang
