// A pass at load and draw time: its support test, its fixed-function channel bindings, applying it to
// the device (screen grabs included) and the hashes of its current values.
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// Null until SetGrabPassBackend installs one. ApplyGrabPass then reports an error once and draws
// nothing, and ReleaseGrabTextures just clears its records.
GrabPassBackend* g_GrabPassBackend = nullptr;
ShaderTexture* g_UnnamedGrabTexture = nullptr;
// Property name ID and texture for each named grab. A null texture records a failed request, so
// one name can have several entries.
std::vector<std::pair<int32_t, ShaderTexture*>> g_NamedGrabTextures;
// Constant-initialised, so the -1 is in place before the constructor below passes this address to
// RegisterPropertyName during static initialisation.
int32_t g_GrabTextureID = -1;

struct PassApplyPropertyNames
{
    PassApplyPropertyNames() { RegisterPropertyName(&g_GrabTextureID, "_GrabTexture"); }
} g_PassApplyPropertyNames;

// The message goes through "%s" because it can hold shader and pass names; a percent sign in one
// would otherwise be read as a format directive.
void PassApplyWarn(const std::string& message)
{
    LogPrintf("WARNING: Shader ");
    LogPrintf("%s", message.c_str());
}

constexpr int kGrabFormatDefault = 7;
constexpr int kGrabFormatDefaultHDR = 9;
constexpr int kChannelSourceVertex = 0;
constexpr int kChannelSourceNormal = 1;
constexpr int kChannelSourceColor = 2;
constexpr int kChannelSourceTexCoord = 3;
constexpr int kChannelTargetPosition = 0;
constexpr int kChannelTargetColor = 1;
constexpr int kChannelTargetNormal = 2;
constexpr int kChannelTargetTexCoord = 3;
// Texture stage i binds to target 4 + i, so stages 0 to 3 take targets 4 to 7.
// kChannelTargetTexCoord is the stage-independent form that UpdateChannelBindings expands.
constexpr int kChannelTargetFirstStage = 4;

// A property counts as assigned when it has either a texture object or a valid texture ID. A null
// sheet or an unknown ID counts as unassigned.
bool PassApplyHasAssignedTexture(const ShaderLang::PropertySheet* sheet, int32_t id)
{
    const ShaderLang::PropertySheet::TextureEntry* entry = sheet != nullptr ? sheet->FindTextureEntry(id) : nullptr;
    return entry != nullptr && entry->property != nullptr && (entry->property->texture != nullptr || entry->property->textureID.IsValid());
}
} // namespace

void SetGrabPassBackend(GrabPassBackend* backend) { g_GrabPassBackend = backend; }
GrabPassBackend* GetGrabPassBackend() { return g_GrabPassBackend; }

// The textures go back to the backend before the records are cleared, since those records are the
// only pointers to them kept here. Null entries from failed requests are skipped.
void ReleaseGrabTextures()
{
    if (g_GrabPassBackend != nullptr)
    {
        if (g_UnnamedGrabTexture != nullptr)
            g_GrabPassBackend->ReleaseTemporary(g_UnnamedGrabTexture);
        for (const auto& [name, texture] : g_NamedGrabTextures)
            if (texture != nullptr)
                g_GrabPassBackend->ReleaseTemporary(texture);
    }
    ForgetGrabTextures();
}

// Clears the records without returning anything to the backend. Callers that still hold live
// temporaries need ReleaseGrabTextures instead.
void ForgetGrabTextures()
{
    g_UnnamedGrabTexture = nullptr;
    g_NamedGrabTextures.clear();
}

ShaderLang::TextureProperty* LookupTextureParameter(const GpuProgramParameters::TextureParameter& parameter,
                                                    const ShaderLang::PropertySheet* materialSheet,
                                                    const ShaderLang::PropertySheet* blockSheet)
{
    int source = 0;
    return ShaderLang::PropertySheet::FindTexture(materialSheet, blockSheet, parameter.nameId, parameter.dimension, &source);
}

namespace ShaderLang
{
// Runs from the cheapest test to the one that creates a device object, and keeps that object in
// combinerState, so a later successful call does not create it again.
bool Pass::IsSupported(const PropertySheet* properties)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A grab pass has no programs or combiners to check, so device capabilities alone decide.
    if (kind == kPassGrab)
        return caps.hasRenderTextures && caps.imageEffectCount >= 1 && caps.hasGrabPass;

    // Without fixed function both stages must be programmed; a pass with just a vertex or just a
    // fragment program is refused too.
    if (!caps.hasFixedFunction && (state.programs[kProgramKindVertex] == nullptr || state.programs[kProgramKindFragment] == nullptr))
    {
        PassApplyWarn(FormatToString("Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
                                     EscapeStoredText(GetCurrentShaderName()).c_str(), EscapeStoredText(name).c_str()));
        return false;
    }
    if (!state.CheckDeviceSupport())
        return false;
    if (combiners.size() >= 5)
    {
        PassApplyWarn(FormatToString("Unsupported: '%s' - Too many SetTexture combiners used (maximum is %d)\n", EscapeStoredText(GetCurrentShaderName()).c_str(), 4));
        return false;
    }
    // A pass without texture stages has no combiner set-up to make. Asking for one anyway would refuse
    // the pass: the threaded device client hands out no set-up of zero stages, and the missing handle
    // would be reported as an invalid combiner for a pass that draws fine.
    if (combinerState != nullptr || combiners.empty())
        return true;
    GfxDevice* device = GetGfxDevicePtr();
    // With no device the pass is accepted and combinerState stays null, so a later call with a
    // device still makes the set-up.
    if (device == nullptr)
        return true;
    // Any one of lighting, a vertex program, a bound color channel or color material is enough to
    // set this flag.
    const bool litOrColored = state.lighting || state.programs[kProgramKindVertex] != nullptr ||
                              channels.GetSourceForTarget(kChannelTargetColor) >= 0 || state.colorMaterial != 0;
    combinerState = device->CreateTextureCombiners(static_cast<int>(combiners.size()), combiners.data(), properties, litOrColored,
                                                   state.separateSpecular);
    if (combinerState == nullptr)
    {
        PassApplyWarn(FormatToString("Unsupported: '%s' - Invalid texture combiner\n", EscapeStoredText(GetCurrentShaderName()).c_str()));
        return false;
    }
    return true;
}

// Changes channels in place, in one of three ways: an empty set gets defaults, a set used with a
// vertex program loses its generic texture coordinate target, and a fixed-function set has that
// target spread over the texture stages.
void Pass::UpdateChannelBindings(const PropertySheet* properties)
{
    (void)properties;
    if (channels.IsEmpty())
    {
        channels.Bind(kChannelSourceVertex, kChannelTargetPosition);
        if (state.lighting)
            channels.Bind(kChannelSourceNormal, kChannelTargetNormal);
        if (state.colorMaterial != 0)
            channels.Bind(kChannelSourceColor, kChannelTargetColor);
        // Both limits matter: there may be more combiners than free slots, and binding past
        // kSlotCount would leave the channel table.
        for (size_t i = 0; i < combiners.size() && kChannelTargetFirstStage + i < ChannelAssigns::kSlotCount; ++i)
            channels.Bind(kChannelSourceTexCoord, kChannelTargetFirstStage + static_cast<int>(i));
        return;
    }
    if (state.programs[kProgramKindVertex] != nullptr)
    {
        channels.Unbind(kChannelTargetTexCoord);
        return;
    }
    const int source = channels.GetSourceForTarget(kChannelTargetTexCoord);
    // A negative source means the generic target was not bound. Otherwise its source goes to each
    // stage whose texture is assigned: with two combiners and a texture on the second alone, just
    // target 5 is bound. The generic target is then removed because the stage targets replace it.
    if (source >= 0)
    {
        for (size_t i = 0; i < combiners.size() && kChannelTargetFirstStage + i < ChannelAssigns::kSlotCount; ++i)
            if (PassApplyHasAssignedTexture(properties, combiners[i].texturePropertyID))
                channels.Bind(source, kChannelTargetFirstStage + static_cast<int>(i));
        channels.Unbind(kChannelTargetTexCoord);
    }
    // Position is bound last and unconditionally, so a fixed-function pass that declared other
    // channels but no vertex binding still gets positions.
    channels.Bind(kChannelSourceVertex, kChannelTargetPosition);
}

// Returns the channels the draw should use, or null for a grab pass, which has no geometry state
// to set.
const ChannelAssigns* Pass::ApplyPass(uint32_t key, const PropertySheet* materialSheet, const PropertySheet* blockSheet, Shader* shader)
{
    if (kind == kPassGrab)
    {
        ApplyGrabPass();
        return nullptr;
    }
    const ChannelAssigns* result = state.Apply(key, materialSheet, GetGlobalShaderState(), shader, this);
    // PassState::Apply returns the vertex variant's channels, or null when no vertex variant was
    // bound; the pass's own bindings then apply.
    if (result == nullptr)
        result = &channels;
    // This has to follow state.Apply, which binds the programs: combiners are set just when the
    // device has no fragment program bound.
    if (GfxDevice* device = GetGfxDevicePtr())
        if (!device->IsProgramStageBound(ProgramKindToDeviceStage(kProgramKindFragment)))
            device->SetTextureCombiners(combinerState, materialSheet, blockSheet);
    return result;
}

// An unnamed grab copies the screen on every call. A named grab copies once and later calls bind
// the same texture, until ReleaseGrabTextures or ForgetGrabTextures clears the list.
void Pass::ApplyGrabPass()
{
    GrabPassBackend* backend = g_GrabPassBackend;
    if (backend == nullptr)
    {
        ReportMessageOnce("GrabPass: nothing installed grab-pass rendering; the grab draws nothing", kLogModeError, 0);
        return;
    }
    GrabPassBackend::Target target;
    if (!backend->GetGrabTarget(target))
        return;
    const int format = target.hdr ? kGrabFormatDefaultHDR : kGrabFormatDefault;
    // A name of -1 means the pass gave none, so the texture is published under _GrabTexture.
    const int32_t propertyID = grabTextureName == -1 ? g_GrabTextureID : grabTextureName;
    // Publishing goes through the global sheet, so later passes find the texture by property ID
    // without a reference to this pass.
    const auto bind = [&](ShaderTexture* texture) {
        backend->SetFilterMode(texture, 1);
        GetGlobalShaderState().globalSheet.SetTexture(propertyID, texture);
    };
    if (grabTextureName == -1)
    {
        // The previous temporary is returned before the next is requested, so no more than one
        // unnamed grab is held at a time.
        if (g_UnnamedGrabTexture != nullptr)
            backend->ReleaseTemporary(g_UnnamedGrabTexture);
        g_UnnamedGrabTexture = backend->GetTemporary(target.width, target.height, format);
        if (g_UnnamedGrabTexture == nullptr)
            return;
        backend->CopyScreen(g_UnnamedGrabTexture);
        bind(g_UnnamedGrabTexture);
        return;
    }
    bool failedBefore = false;
    // The scan carries on past a null entry because a later entry of the same name may hold a
    // texture from a retry.
    for (const auto& [name, entryTexture] : g_NamedGrabTextures)
    {
        if (name != grabTextureName)
            continue;
        // Grabbed already under this name in this render: only bind it.
        if (entryTexture != nullptr)
        {
            bind(entryTexture);
            return;
        }
        failedBefore = true;
    }
    ShaderTexture* texture = backend->GetTemporary(target.width, target.height, format);
    // The entry is added even when the request failed; the null is what sets failedBefore on the
    // next call.
    g_NamedGrabTextures.emplace_back(grabTextureName, texture);
    if (texture == nullptr)
        return;
    // A name whose earlier request failed gets the new texture as a further entry, bound without
    // copying the screen into it.
    if (!failedBefore)
        backend->CopyScreen(texture);
    bind(texture);
}

// Hashes the pass address, the keyword mask and the current values of each selected variant, in
// kind order. The first loop sizes the buffer and the second fills it, so both must cover the same
// variants. The address makes the hash meaningful just within this run of the program.
uint32_t Pass::ComputeStateHash(const ShaderKeywordMask& keywords, const PropertySheet* materialSheet, const PropertySheet* globalSheet)
{
    ProgramVariant* variants[kProgramKindCount] = {};
    size_t length = sizeof(const Pass*) + sizeof(ShaderKeywordMask);
    for (int i = 0; i < kProgramKindCount; ++i)
    {
        Program* program = state.programs[i];
        if (program == nullptr)
            continue;
        ShaderKeywordMask chosen;
        int status = 0;
        variants[i] = program->FindVariant(keywords, chosen, status);
        if (variants[i] != nullptr)
        {
            // Parameters are made ready first because GetValuesSize feeds the buffer length.
            if (variants[i]->parameters.GetState() != GpuProgramParameters::kStateReady)
                variants[i]->parameters.MakeReady();
            length += static_cast<size_t>(variants[i]->parameters.GetValuesSize());
        }
    }
    // Up to about 2000 bytes on the stack, more from the heap.
    alignas(16) uint8_t local[1984];
    std::vector<uint8_t> heap;
    uint8_t* buffer = local;
    // The 15 spare bytes leave room for alignment: a length of 1969 still uses the stack, 1970
    // goes to the heap.
    if (length + 15 > sizeof(local))
    {
        heap.resize(length + 16);
        // Rounds the heap address up to 16 bytes. An address ending in 8 moves by 8; the shift is
        // at most 15, which the 16 extra bytes cover.
        buffer = heap.data() + (16 - reinterpret_cast<uintptr_t>(heap.data()) % 16) % 16;
    }
    const Pass* identity = this;
    std::memcpy(buffer, &identity, sizeof(identity));
    std::memcpy(buffer + sizeof(identity), &keywords, sizeof(keywords));
    uint8_t* out = buffer + sizeof(identity) + sizeof(keywords);
    // Each call returns where it stopped writing, and the next variant continues from there.
    for (ProgramVariant* variant : variants)
        if (variant != nullptr && variant->parameters.GetValuesSize() > 0)
            out = variant->parameters.WriteValues(materialSheet, globalSheet, out, buffer, nullptr, nullptr);
    return MurmurHash2A(buffer, static_cast<uint32_t>(length), kMurmurHash2ASeed);
}
} // namespace ShaderLang
