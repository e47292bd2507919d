// The Metal device's state objects and its pipeline and depth-stencil caches: the engine's separate
// blend, depth, stencil and raster states baked into Metal's immutable state objects.
#include <cstring>
#include <string>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace
{
// Turns a state description into a map key by copying its raw bytes. The assertion ties N to the
// size of the struct, so adding a field stops the build until the key size in the matching create
// method is changed too.
template <size_t N, class State>
std::array<uint8_t, N> MetalStateBytes(const State& state)
{
    static_assert(sizeof(State) == N, "state descriptions are keyed by all their bytes");
    std::array<uint8_t, N> key;
    std::memcpy(key.data(), &state, N);
    return key;
}

// Returns the one shared object for a description, making it on first request. The map owns the
// object through a unique_ptr, so its address survives later insertions. That matters because
// pipeline and depth-stencil keys hold these pointers and are compared by their bytes: equal
// descriptions have to give the same address, or the caches would miss.
template <class Map, class Key, class Object, class Description>
Object* InternMetalState(Map& map, const Key& key, const Description& description)
{
    auto found = map.find(key);
    if (found == map.end())
    {
        auto object = std::make_unique<Object>();
        object->sourceState = description;
        found = map.emplace(key, std::move(object)).first;
    }
    return found->second.get();
}

// The whole record is copied, with any padding bytes and with pointers as plain addresses. A
// caller has to fill keys the same way each time, or two equal keys would count as different and
// build a second state object.
template <class Key>
std::vector<uint8_t> MetalKeyBytes(const Key& key)
{
    std::vector<uint8_t> bytes(sizeof(Key));
    std::memcpy(bytes.data(), &key, sizeof(Key));
    return bytes;
}

// The engine's factor number is the index into the table, so the order of the entries must follow
// the engine's enum. For example, factor 5 gives source alpha. Numbers of 11 and above fall back
// to one.
uint64_t MetalBlendFactorFor(uint8_t factor)
{
    static const uint64_t kTable[] = {kMtlBlendZero,
                                      kMtlBlendOne,
                                      kMtlBlendDestinationColor,
                                      kMtlBlendSourceColor,
                                      kMtlBlendOneMinusDestinationColor,
                                      kMtlBlendSourceAlpha,
                                      kMtlBlendOneMinusSourceColor,
                                      kMtlBlendDestinationAlpha,
                                      kMtlBlendOneMinusDestinationAlpha,
                                      kMtlBlendSourceAlphaSaturated,
                                      kMtlBlendOneMinusSourceAlpha};
    return factor < 11 ? kTable[factor] : kMtlBlendOne;
}

// Operations 0 to 4 have the same numbers on both sides and pass straight through; larger ones
// become add.
uint64_t MetalBlendOperationFor(uint8_t op) { return op <= 4 ? op : static_cast<uint64_t>(kMtlBlendOpAdd); }

// Indexed by the engine's compare number, for example 4 gives less-equal. Entries 0 and 8 both
// mean always, so a disabled depth test (0) passes everything. Stencil faces do not get here with
// 0, as MetalStencilFace returns before that.
uint64_t MetalCompareFor(uint8_t function)
{
    static const uint64_t kTable[] = {kMtlCompareAlways,  kMtlCompareNever,    kMtlCompareLess,
                                      kMtlCompareEqual,   kMtlCompareLessEqual, kMtlCompareGreater,
                                      kMtlCompareNotEqual, kMtlCompareGreaterEqual, kMtlCompareAlways};
    return function < 9 ? kTable[function] : kMtlCompareAlways;
}

// The numbers 0 to 7 match Metal's own; anything else keeps the stencil value.
uint64_t MetalStencilOperationFor(uint8_t op) { return op <= 7 ? op : static_cast<uint64_t>(kMtlStencilKeep); }

// Relies on Metal numbering the sizes of a format consecutively: a float with dimension 3 is
// kMtlVertexFloat + 2. Half and byte formats start at two components, so dimension 1 is invalid
// for them. The colour format is four normalized bytes whatever the dimension says.
uint64_t MetalVertexFormatFor(uint32_t format, uint32_t dimension)
{
    switch (format)
    {
        case kChannelFormatFloat:
            return dimension >= 1 && dimension <= 4 ? kMtlVertexFloat + (dimension - 1) : kMtlVertexInvalid;
        case kChannelFormatFloat16:
            return dimension >= 2 && dimension <= 4 ? kMtlVertexHalf2 + (dimension - 2) : kMtlVertexInvalid;
        case kChannelFormatColor: return kMtlVertexUChar4Normalized;
        case kChannelFormatByte:
            return dimension >= 2 && dimension <= 4 ? kMtlVertexUChar2 + (dimension - 2) : kMtlVertexInvalid;
        default: return kMtlVertexInvalid;
    }
}

// Compare number 0 means the face has no stencil test, which Metal expresses by a null descriptor.
// Front and back differ in function and operations but take the same read and write masks from the
// state.
std::shared_ptr<MetalStencilDescriptor> MetalStencilFace(const GfxStencilState& state, uint8_t compare, uint8_t pass, uint8_t fail,
                                                         uint8_t depthFail)
{
    if (compare == 0)
        return nullptr;
    auto face = std::make_shared<MetalStencilDescriptor>();
    face->stencilCompareFunction = MetalCompareFor(compare);
    face->stencilFailureOperation = MetalStencilOperationFor(fail);
    face->depthFailureOperation = MetalStencilOperationFor(depthFail);
    face->depthStencilPassOperation = MetalStencilOperationFor(pass);
    face->readMask = state.readMask;
    face->writeMask = state.writeMask;
    return face;
}
} // namespace

DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return InternMetalState<decltype(m_BlendStates), StateKey12, DeviceBlendState>(m_BlendStates, MetalStateBytes<12>(state), state);
}

DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return InternMetalState<decltype(m_DepthStates), std::array<uint8_t, 2>, DeviceDepthState>(m_DepthStates, MetalStateBytes<2>(state),
                                                                                            state);
}

DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return InternMetalState<decltype(m_StencilStates), StateKey12, DeviceStencilState>(m_StencilStates, MetalStateBytes<12>(state),
                                                                                       state);
}

DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return InternMetalState<decltype(m_RasterStates), StateKey12, DeviceRasterState>(m_RasterStates, MetalStateBytes<12>(state), state);
}

// Looks the key up by its bytes and builds the pipeline on a miss: attachments first, then the
// functions, then the vertex layout derived from the slot mask and the vertex declaration.
// Creating a pipeline is slow, so anything that varies between draws should reach this method
// through the key.
std::shared_ptr<MetalRenderPipelineState> GfxDeviceMetal::MetalGetPipelineState(const MetalPipelineKey& key)
{
    const std::vector<uint8_t> bytes = MetalKeyBytes(key);
    if (auto found = m_PipelineCache.find(bytes); found != m_PipelineCache.end())
        return found->second;

    MetalRenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = key.depthFormat;
    descriptor.stencilAttachmentPixelFormat = key.stencilFormat;
    descriptor.sampleCount = key.sampleCount;
    // The count comes from the targets set now while the formats come from the key, so the key
    // must have been built for these same targets.
    const int colorCount = std::min(GetMetalState().currentTargets.colorCount, 8);
    for (int i = 0; i < colorCount; ++i)
    {
        MetalRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        attachment.pixelFormat = key.colorFormats[i];
        // Format 0 is Metal's invalid format, which marks an empty attachment; blending must stay
        // off there.
        if (key.blendState != nullptr && key.colorFormats[i] != 0)
        {
            const GfxBlendState& blend = key.blendState->sourceState;
            // A write mask other than all four channels is only honoured with blending on, so a
            // partial mask switches blending on with the neutral factors.
            const bool enabled = blend.srcBlend != kBlendOne || blend.dstBlend != kBlendZero || blend.srcBlendAlpha != kBlendOne ||
                                 blend.dstBlendAlpha != kBlendZero || blend.blendOp != kBlendOpAdd ||
                                 blend.blendOpAlpha != kBlendOpAdd || blend.renderTargetWriteMask != kColorWriteAll;
            attachment.blendingEnabled = enabled;
            if (enabled)
            {
                attachment.rgbBlendOperation = MetalBlendOperationFor(blend.blendOp);
                attachment.alphaBlendOperation = MetalBlendOperationFor(blend.blendOpAlpha);
                attachment.sourceRGBBlendFactor = MetalBlendFactorFor(blend.srcBlend);
                attachment.sourceAlphaBlendFactor = MetalBlendFactorFor(blend.srcBlendAlpha);
                attachment.destinationRGBBlendFactor = MetalBlendFactorFor(blend.dstBlend);
                attachment.destinationAlphaBlendFactor = MetalBlendFactorFor(blend.dstBlendAlpha);
                attachment.writeMask = blend.renderTargetWriteMask;
            }
        }
        descriptor.hasColorAttachment[i] = true;
    }
    if (key.vertexProgram != nullptr)
        descriptor.vertexFunction = key.vertexProgram->function;
    if (key.fragmentProgram != nullptr)
    {
        descriptor.fragmentFunction = key.fragmentProgram->function;
        if (!key.fragmentProgram->debugName.empty())
            descriptor.label = key.fragmentProgram->debugName;
    }

    auto vertexDescriptor = std::make_shared<MetalVertexDescriptor>();
    bool streamUsed[5] = {};
    // Slots 0 to 11 belong to the fixed-function layout and 12 to 27 to the generic one; a
    // pipeline uses one range or the other.
    const int firstSlot = key.fixedFunctionLayout ? 0 : 12;
    const int lastSlot = key.fixedFunctionLayout ? 12 : 28;
    int nextAttribute = 0;
    for (int slot = firstSlot; slot < lastSlot; ++slot)
    {
        if ((key.slotMask & (1u << slot)) == 0)
            continue;
        const int channel = key.slotChannels[slot];
        // The default word stands in when the slot has no valid channel, there is no declaration,
        // or the declared channel has dimension 0, meaning the mesh lacks it. The shader's
        // attribute thus still gets a description.
        uint32_t word = m_DefaultChannel;
        if (channel >= 0 && channel < kShaderChannelCount && key.declaration != nullptr && (key.declaration->channels[channel] >> 24) != 0)
            word = key.declaration->channels[channel];
        // The word packs four bytes, lowest first. For example, 0x03000C01 is stream 1, offset 12,
        // format 0, dimension 3, and its attribute reads from buffer index 2.
        const uint32_t stream = word & 0xFF, offset = (word >> 8) & 0xFF, format = (word >> 16) & 0xFF, dimension = word >> 24;
        // Fixed-function attributes are numbered densely in slot order, so used slots 0, 3 and 5
        // become attributes 0, 1 and 2. Generic ones keep their place: slot 15 is attribute 3 even
        // if slots 12 to 14 are unused.
        const int index = key.fixedFunctionLayout ? nextAttribute++ : slot - 12;
        MetalVertexAttributeDescriptor& attribute = vertexDescriptor->attributes[index];
        attribute.format = MetalVertexFormatFor(format, dimension);
        attribute.offset = offset;
        // Streams are shifted up by one, so buffer index 0 is not taken by vertex data. The
        // layouts below must use the same shift.
        attribute.bufferIndex = stream + 1;
        if (stream < 5)
            streamUsed[stream] = true;
    }
    // Streams 0 to 3 are the mesh's own and take their strides from the key; stream 4 is handled
    // apart because it does not advance per vertex.
    for (int stream = 0; stream < 4; ++stream)
        if (streamUsed[stream] && key.streamStrides[stream] != 0)
        {
            MetalVertexBufferLayoutDescriptor& layout = vertexDescriptor->layouts[stream + 1];
            layout.stride = key.streamStrides[stream];
            layout.stepFunction = kMtlStepPerVertex;
            layout.stepRate = 1;
        }
    if (streamUsed[4])
    {
        // Every vertex reads the same 16 bytes: the default-attribute buffer at index 5.
        MetalVertexBufferLayoutDescriptor& layout = vertexDescriptor->layouts[5];
        layout.stride = 16;
        layout.stepFunction = kMtlStepConstant;
        // Metal demands a step rate of 0 together with the constant step function.
        layout.stepRate = 0;
    }
    descriptor.vertexDescriptor = vertexDescriptor;

    MetalError error;
    std::shared_ptr<MetalRenderPipelineState> state = m_Device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (state == nullptr)
        LogPrintf("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                  error.localizedFailureReason.c_str());
    // A null result is cached as well, so a failing key logs its error once and later lookups
    // return null without another attempt.
    m_PipelineCache.emplace(bytes, state);
    return state;
}

// Joins the separate depth and stencil states into one Metal object, cached by key. The projection
// flip is part of the key, so flipped and unflipped draws have their own entries.
std::shared_ptr<MetalDepthStencilState> GfxDeviceMetal::MetalGetDepthStencilState(const MetalDepthStencilKey& key)
{
    const std::vector<uint8_t> bytes = MetalKeyBytes(key);
    if (auto found = m_DepthStencilCache.find(bytes); found != m_DepthStencilCache.end())
        return found->second;
    std::shared_ptr<MetalStencilDescriptor> front, back;
    if (key.stencilState != nullptr)
    {
        const GfxStencilState& s = key.stencilState->sourceState;
        front = MetalStencilFace(s, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront);
        back = MetalStencilFace(s, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
    }
    MetalDepthStencilDescriptor descriptor;
    // Without a depth state the descriptor keeps its default compare function and write setting.
    if (key.depthState != nullptr)
    {
        descriptor.depthCompareFunction = MetalCompareFor(key.depthState->sourceState.depthFunc);
        descriptor.depthWriteEnabled = key.depthState->sourceState.depthWrite != 0;
    }
    // Systems before 8.1 take the faces by the winding after the projection flip.
    const bool swap = m_SystemVersion < 81 && key.projectionFlip != 0;
    // With version 80 and a flipped projection the back description goes to the front face; from
    // 81 on, or without a flip, each stays in place. A null face is swapped like any other.
    descriptor.frontFaceStencil = swap ? back : front;
    descriptor.backFaceStencil = swap ? front : back;
    // The size is read before the insertion, so labels count up from DepthState_#0.
    descriptor.label = "DepthState_#" + std::to_string(m_DepthStencilCache.size());
    std::shared_ptr<MetalDepthStencilState> state = m_Device->newDepthStencilStateWithDescriptor(descriptor);
    m_DepthStencilCache.emplace(bytes, state);
    return state;
}
