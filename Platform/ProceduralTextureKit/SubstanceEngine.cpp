// The engine half of the kit: contexts, handles over linked data, inputs, requests and the compute.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Platform/ProceduralTextureKit/Internal/KitEncoders.h"
#include "Platform/ProceduralTextureKit/Internal/KitEvaluator.h"
#include "Platform/ProceduralTextureKit/Internal/KitGraph.h"
#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"

using namespace SubstanceKit;

struct SubstanceContext
{
    void* userData = nullptr;
    SubstanceOutputReadyRoutine outputReady = nullptr;
    SubstanceBudgetExceededRoutine budgetExceeded = nullptr;
    SubstanceMallocRoutine allocate = nullptr;
    SubstanceFreeRoutine release = nullptr;
    SubstanceTextureInputRoutine textureInput = nullptr;
    SubstanceComputeDoneRoutine computeDone = nullptr;
    // Handles of one context may be made and released on different threads.
    std::atomic<int> handles{0};
};

// The parts of a handle's state (below); the handle is named in the kit's header, so they are not
// file-local.
// A handle's input index names one input of one instance of the linked data.
struct EngineInputRef
{
    uint32_t instance;
    uint16_t input;
};

struct EngineInstanceState
{
    std::vector<std::array<uint32_t, 4>> values;        // per graph input
    std::vector<const SubstanceTextureInput*> images;   // per graph input; image inputs only
    std::vector<int> constant;                          // per graph input: index into the constants, or -1
};

struct EngineFinishedOutput
{
    bool ready = false;
    SubstanceTexture texture{};
};

namespace
{
void* EngineAllocate(SubstanceContext* context, size_t bytes, size_t alignment)
{
    if (context->allocate != nullptr && context->release != nullptr)
        return context->allocate(bytes, alignment);
    return std::malloc(bytes);
}

void EngineRelease(SubstanceContext* context, void* block)
{
    if (block == nullptr)
        return;
    if (context->allocate != nullptr && context->release != nullptr)
        context->release(block);
    else
        std::free(block);
}

float EngineComponentAsFloat(uint32_t type, uint32_t bits)
{
    if (IsIntegerInputType(type))
        return float(int32_t(bits));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

int32_t EngineComponentAsInt(uint32_t type, uint32_t bits)
{
    if (IsIntegerInputType(type))
        return int32_t(bits);
    float value;
    std::memcpy(&value, &bits, 4);
    return ClampToInt(value, INT32_MIN / 2, INT32_MAX / 2);
}
} // namespace

struct SubstanceEngineHandle
{
    SubstanceContext* context = nullptr;
    KitLinkedData linked;
    std::vector<EngineInputRef> inputs;
    std::vector<SubstanceInputDesc> descs;
    std::vector<std::vector<SubstanceEnumItemDesc>> enumDescs;
    std::vector<EngineInstanceState> state;
    std::map<uint32_t, size_t> outputIndex;                          // linked output identifier -> index
    std::map<uint32_t, std::pair<uint32_t, uint16_t>> graphOutputs;  // graph output identifier -> instance, node
    std::set<size_t> requested;
    std::vector<EngineFinishedOutput> finished;
    SubstanceHardwareResources resources{};
    unsigned int hints = 0;
    bool computing = false;

    // The value of a graph input as the compute sees it: its link-time constant, else what was set.
    uint32_t Component(uint32_t instance, uint16_t input, int c) const
    {
        const EngineInstanceState& s = state[instance];
        if (s.constant[input] >= 0)
        {
            const KitConstant& constant = linked.instances[instance].constants[size_t(s.constant[input])];
            const uint32_t type = linked.instances[instance].graph.inputs[input].type;
            if (IsIntegerInputType(type))
                return uint32_t(constant.values[c]);
            const float asFloat = float(constant.values[c]);
            uint32_t bits;
            std::memcpy(&bits, &asFloat, 4);
            return bits;
        }
        return s.values[input][size_t(c)];
    }

    void FreeFinished()
    {
        for (EngineFinishedOutput& output : finished)
        {
            if (output.ready)
                EngineRelease(context, output.texture.buffer);
            output = EngineFinishedOutput{};
        }
    }
};

namespace
{
// One compute: the node buffers that are alive, their remaining consumers, and the outputs to make.
class EngineCompute
{
public:
    explicit EngineCompute(SubstanceEngineHandle& handle) : m_Handle(handle) {}
    ~EngineCompute()
    {
        for (auto& entry : m_Buffers)
            EngineRelease(m_Handle.context, entry.second);
    }

    unsigned int Run()
    {
        Plan();
        ApplyBudget();
        for (uint32_t i = 0; i < m_Handle.linked.instances.size(); ++i)
        {
            const KitGraph& graph = m_Handle.linked.instances[i].graph;
            for (uint16_t node : graph.order)
            {
                if (m_Needed.count(Key(i, node)) == 0)
                    continue;
                const unsigned int result = Evaluate(i, node);
                if (result != Substance_Error_None)
                    return result;
                const unsigned int emitted = EmitReadyOutputs();
                if (emitted != Substance_Error_None)
                    return emitted;
            }
        }
        return Substance_Error_None;
    }

private:
    static uint64_t Key(uint32_t instance, uint16_t node) { return uint64_t(instance) << 16 | node; }

    int32_t SideLog2(uint32_t instance, int c) const
    {
        const KitGraph& graph = m_Handle.linked.instances[instance].graph;
        if (graph.outputSizeInput < 0)
            return kDefaultSizeLog2;
        const uint32_t bits = m_Handle.Component(instance, uint16_t(graph.outputSizeInput), c);
        return std::clamp(int32_t(bits), 0, kMaxSizeLog2);
    }
    int32_t Width(uint32_t instance) const { return 1 << SideLog2(instance, 0); }
    int32_t Height(uint32_t instance) const { return 1 << SideLog2(instance, 1); }

    void Need(uint32_t instance, uint16_t node)
    {
        if (!m_Needed.insert(Key(instance, node)).second)
            return;
        for (uint16_t source : m_Handle.linked.instances[instance].graph.nodes[node].sources)
        {
            ++m_Consumers[Key(instance, source)];
            Need(instance, source);
        }
    }

    void Plan()
    {
        for (size_t index : m_Handle.requested)
        {
            std::set<uint64_t> read;
            for (const KitChannelSource& source : m_Handle.linked.outputs[index].sources)
            {
                const auto& where = m_Handle.graphOutputs.at(source.identifier);
                read.insert(Key(where.first, where.second));
            }
            for (uint64_t key : read)
            {
                ++m_Consumers[key];
                Need(uint32_t(key >> 16), uint16_t(key & 0xFFFF));
            }
            m_Pending.push_back({index, std::vector<uint64_t>(read.begin(), read.end())});
        }
    }

    uint64_t WorkingMemory() const
    {
        uint64_t bytes = 0;
        for (uint64_t key : m_Needed)
        {
            const uint32_t instance = uint32_t(key >> 16);
            bytes += uint64_t(Width(instance)) * uint64_t(Height(instance)) * 16;
        }
        return bytes;
    }

    // The budget may change inside the callback (the program sets new hardware resources); the kit
    // asks again while it is exceeded and the callback keeps raising it.
    void ApplyBudget()
    {
        const uint64_t needed = WorkingMemory();
        uint64_t budget = m_Handle.resources.memoryBudget;
        while (budget != 0 && needed > budget && m_Handle.context->budgetExceeded != nullptr)
        {
            m_Handle.context->budgetExceeded(&m_Handle, m_Handle.context->userData);
            const uint64_t now = m_Handle.resources.memoryBudget;
            if (now == budget)
                break;
            budget = now;
        }
    }

    float* Buffer(uint32_t instance, uint16_t node) const
    {
        auto found = m_Buffers.find(Key(instance, node));
        return found == m_Buffers.end() ? nullptr : found->second;
    }

    void Consume(uint64_t key)
    {
        auto count = m_Consumers.find(key);
        if (count == m_Consumers.end() || --count->second > 0)
            return;
        auto buffer = m_Buffers.find(key);
        if (buffer != m_Buffers.end())
        {
            EngineRelease(m_Handle.context, buffer->second);
            m_Buffers.erase(buffer);
        }
    }

    void ReadParams(uint32_t instance, const KitNode& node, KitNodeArguments& arguments) const
    {
        const KitGraph& graph = m_Handle.linked.instances[instance].graph;
        for (size_t p = 0; p < node.params.size() && p < 3; ++p)
        {
            const KitParam& param = node.params[p];
            for (int c = 0; c < 4; ++c)
                arguments.params[p][c] = param.literal[c];
            if (param.binding != 1 || node.kind == kNodeImage)
                continue;
            const KitInput& input = graph.inputs[param.input];
            const int components = InputComponentCount(input.type);
            for (int c = 0; c < components; ++c)
                arguments.params[p][c] = EngineComponentAsFloat(input.type, m_Handle.Component(instance, param.input, c));
        }
        if (graph.randomSeedInput >= 0)
            arguments.randomSeed = int32_t(m_Handle.Component(instance, uint16_t(graph.randomSeedInput), 0));
        if (graph.timeInput >= 0)
            arguments.time = EngineComponentAsFloat(Substance_IType_Float, m_Handle.Component(instance, uint16_t(graph.timeInput), 0));
    }

    // Asks the program for an image input's pixels, once per input and compute.
    KitImage ReadImage(uint32_t instance, uint16_t input, int32_t width, int32_t height)
    {
        const KitInput& definition = m_Handle.linked.instances[instance].graph.inputs[input];
        if (m_ImagesAsked.insert(Key(instance, input)).second && m_Handle.context->textureInput != nullptr)
        {
            SubstanceTextureInput request{};
            request.mTexture.width = uint16_t(width);
            request.mTexture.height = uint16_t(height);
            request.mTexture.pixelFormat = uint8_t(definition.defaults[0]);
            request.mTexture.mipmapCount = 1;
            request.level0Width = width;
            request.level0Height = height;
            request.pixelFormat = uint8_t(definition.defaults[0]);
            request.mipmapCount = 1;
            unsigned int handleIndex = 0;
            for (size_t k = 0; k < m_Handle.inputs.size(); ++k)
                if (m_Handle.inputs[k].instance == instance && m_Handle.inputs[k].input == input)
                    handleIndex = unsigned(k);
            m_Handle.context->textureInput(&m_Handle, m_Handle.context->userData, handleIndex, definition.identifier, &request);
        }
        KitImage image;
        if (const SubstanceTextureInput* record = m_Handle.state[instance].images[input])
        {
            image.pixels = static_cast<const uint8_t*>(record->mTexture.buffer);
            image.width = record->mTexture.width;
            image.height = record->mTexture.height;
            image.pixelFormat = record->mTexture.pixelFormat;
        }
        return image;
    }

    unsigned int Evaluate(uint32_t instance, uint16_t nodeIndex)
    {
        const KitNode& node = m_Handle.linked.instances[instance].graph.nodes[nodeIndex];
        const int32_t width = Width(instance), height = Height(instance);
        KitNodeArguments arguments;
        ReadParams(instance, node, arguments);
        for (size_t s = 0; s < node.sources.size() && s < 2; ++s)
            arguments.sources[s] = Buffer(instance, node.sources[s]);
        if (node.kind == kNodeImage)
            arguments.image = ReadImage(instance, node.params[0].input, width, height);
        float* out = static_cast<float*>(EngineAllocate(m_Handle.context, size_t(width) * size_t(height) * 16, 16));
        if (out == nullptr)
            return Substance_Error_OutOfMemory;
        m_Buffers[Key(instance, nodeIndex)] = out;
        EvaluateNode(node.kind, arguments, width, height, out);
        for (uint16_t source : node.sources)
            Consume(Key(instance, source));
        return Substance_Error_None;
    }

    unsigned int EmitReadyOutputs()
    {
        for (size_t p = 0; p < m_Pending.size();)
        {
            bool ready = true;
            for (uint64_t key : m_Pending[p].reads)
                ready = ready && m_Buffers.count(key) != 0;
            if (!ready)
            {
                ++p;
                continue;
            }
            const PendingOutput pending = m_Pending[p];
            m_Pending.erase(m_Pending.begin() + std::ptrdiff_t(p));
            const unsigned int result = Emit(pending.index);
            for (uint64_t key : pending.reads)
                Consume(key);
            if (result != Substance_Error_None)
                return result;
        }
        return Substance_Error_None;
    }

    // The output's first level in its channel map's order, at the size of its first source's graph.
    unsigned int Emit(size_t index)
    {
        const KitLinkedOutput& output = m_Handle.linked.outputs[index];
        const auto& first = m_Handle.graphOutputs.at(output.sources[0].identifier);
        const int32_t width = Width(first.first), height = Height(first.first);
        int32_t levels = 1;
        const int32_t fullChain = std::max(SideLog2(first.first, 0), SideLog2(first.first, 1)) + 1;
        if (output.mipmaps == 1)
            levels = fullChain;
        else if (output.mipmaps > 1)
            levels = std::min(output.mipmaps, fullChain);
        uint64_t total = 0;
        for (int32_t level = 0; level < levels; ++level)
            total += LevelByteSize(output.format, std::max(width >> level, 1), std::max(height >> level, 1));

        float* texels = static_cast<float*>(EngineAllocate(m_Handle.context, size_t(width) * size_t(height) * 16, 16));
        uint8_t* block = static_cast<uint8_t*>(EngineAllocate(m_Handle.context, size_t(total), 16));
        if (texels == nullptr || block == nullptr)
        {
            EngineRelease(m_Handle.context, texels);
            EngineRelease(m_Handle.context, block);
            return Substance_Error_OutOfMemory;
        }
        for (int k = 0; k < 4; ++k)
        {
            const KitChannelSource& source = output.sources[k];
            const auto& where = m_Handle.graphOutputs.at(source.identifier);
            const float* from = Buffer(where.first, where.second);
            const int32_t sw = Width(where.first), sh = Height(where.first);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                {
                    const int64_t sx = int64_t(x) * sw / width, sy = int64_t(y) * sh / height;
                    float v = from[(sy * sw + sx) * 4 + source.channel];
                    if (output.useRanges)
                        v = source.rangeStart + (source.rangeEnd - source.rangeStart) * v;
                    texels[(int64_t(y) * width + x) * 4 + k] = v;
                }
        }
        uint8_t* cursor = block;
        int32_t lw = width, lh = height;
        for (int32_t level = 0; level < levels; ++level)
        {
            EncodeLevel(output.format, texels, lw, lh, cursor);
            cursor += LevelByteSize(output.format, lw, lh);
            if (level + 1 == levels)
                break;
            // The next level: the mean of each 2 x 2 texels (of 2 x 1 or 1 x 2 along a side of 1), in place.
            const int32_t nw = std::max(lw / 2, 1), nh = std::max(lh / 2, 1);
            for (int32_t y = 0; y < nh; ++y)
                for (int32_t x = 0; x < nw; ++x)
                    for (int c = 0; c < 4; ++c)
                    {
                        const int32_t x0 = std::min(x * 2, lw - 1), x1 = std::min(x * 2 + 1, lw - 1);
                        const int32_t y0 = std::min(y * 2, lh - 1), y1 = std::min(y * 2 + 1, lh - 1);
                        const float sum = texels[(int64_t(y0) * lw + x0) * 4 + c] + texels[(int64_t(y0) * lw + x1) * 4 + c] +
                                          texels[(int64_t(y1) * lw + x0) * 4 + c] + texels[(int64_t(y1) * lw + x1) * 4 + c];
                        texels[(int64_t(y) * nw + x) * 4 + c] = sum * 0.25f;
                    }
            lw = nw;
            lh = nh;
        }
        EngineRelease(m_Handle.context, texels);

        EngineFinishedOutput& finished = m_Handle.finished[index];
        finished.ready = true;
        finished.texture.buffer = block;
        finished.texture.width = uint16_t(width);
        finished.texture.height = uint16_t(height);
        finished.texture.pixelFormat = uint8_t(output.format);
        finished.texture.channelsOrder = 0;
        finished.texture.mipmapCount = uint8_t(output.mipmaps == 1 ? 0 : levels);
        finished.texture.spare = 0;
        if (m_Handle.context->outputReady != nullptr)
            m_Handle.context->outputReady(&m_Handle, unsigned(index), m_Handle.context->userData);
        return Substance_Error_None;
    }

    struct PendingOutput
    {
        size_t index;
        std::vector<uint64_t> reads;
    };

    SubstanceEngineHandle& m_Handle;
    std::set<uint64_t> m_Needed;
    std::map<uint64_t, int> m_Consumers;
    std::map<uint64_t, float*> m_Buffers;
    std::set<uint64_t> m_ImagesAsked;
    std::vector<PendingOutput> m_Pending;
};

bool EngineBuildHandle(SubstanceEngineHandle& handle)
{
    KitLinkedData& linked = handle.linked;
    for (uint32_t i = 0; i < linked.instances.size(); ++i)
    {
        const KitInstance& instance = linked.instances[i];
        EngineInstanceState state;
        state.values.resize(instance.graph.inputs.size());
        state.images.assign(instance.graph.inputs.size(), nullptr);
        state.constant.assign(instance.graph.inputs.size(), -1);
        for (size_t c = 0; c < instance.constants.size(); ++c)
            state.constant[instance.constants[c].input] = int(c);
        for (size_t k = 0; k < instance.graph.inputs.size(); ++k)
        {
            std::copy(std::begin(instance.graph.inputs[k].defaults), std::end(instance.graph.inputs[k].defaults), state.values[k].begin());
            if (state.constant[k] < 0)
                handle.inputs.push_back({i, uint16_t(k)});
        }
        handle.state.push_back(std::move(state));
        for (const KitGraphOutput& output : instance.graph.outputs)
            handle.graphOutputs[output.identifier] = {i, output.node};
    }
    for (size_t k = 0; k < linked.outputs.size(); ++k)
        handle.outputIndex[linked.outputs[k].identifier] = k;
    handle.finished.resize(linked.outputs.size());
    handle.enumDescs.resize(handle.inputs.size());
    for (size_t k = 0; k < handle.inputs.size(); ++k)
    {
        const KitInput& input = linked.instances[handle.inputs[k].instance].graph.inputs[handle.inputs[k].input];
        SubstanceInputDesc desc{};
        desc.identifier = input.identifier;
        desc.type = input.type;
        desc.name = input.name.c_str();
        for (int c = 0; c < 4; ++c)
        {
            desc.defaultFloat[c] = EngineComponentAsFloat(input.type, input.defaults[c]);
            desc.defaultInteger[c] = input.type == Substance_IType_Image ? int32_t(input.defaults[c])
                                                                         : EngineComponentAsInt(input.type, input.defaults[c]);
        }
        desc.minimum = input.minimum;
        desc.maximum = input.maximum;
        for (const KitEnumItem& item : input.enumItems)
            handle.enumDescs[k].push_back({item.value, item.text.c_str()});
        desc.enumCount = uint32_t(input.enumItems.size());
        desc.enumItems = handle.enumDescs[k].empty() ? nullptr : handle.enumDescs[k].data();
        handle.descs.push_back(desc);
    }
    return true;
}
} // namespace

unsigned int substanceContextInit(SubstanceContext** context, void* userData, unsigned int version, unsigned int reserved)
{
    if (context == nullptr || version != Substance_Context_Version || reserved != 0)
        return Substance_Error_InvalidArgument;
    *context = nullptr;
    if (substanceTestShouldFail("substanceContextInit"))
        return Substance_Error_Injected;
    *context = new SubstanceContext();
    (*context)->userData = userData;
    return Substance_Error_None;
}

unsigned int substanceContextSetCallback(SubstanceContext* context, unsigned int slot, SubstanceCallbackRoutine routine)
{
    if (context == nullptr)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceContextSetCallback"))
        return Substance_Error_Injected;
    switch (slot)
    {
    case Substance_Callback_OutputReady:
        context->outputReady = reinterpret_cast<SubstanceOutputReadyRoutine>(routine);
        break;
    case Substance_Callback_BudgetExceeded:
        context->budgetExceeded = reinterpret_cast<SubstanceBudgetExceededRoutine>(routine);
        break;
    case Substance_Callback_Malloc:
        context->allocate = reinterpret_cast<SubstanceMallocRoutine>(routine);
        break;
    case Substance_Callback_Free:
        context->release = reinterpret_cast<SubstanceFreeRoutine>(routine);
        break;
    case Substance_Callback_TextureInput:
        context->textureInput = reinterpret_cast<SubstanceTextureInputRoutine>(routine);
        break;
    case Substance_Callback_ComputeDone:
        context->computeDone = reinterpret_cast<SubstanceComputeDoneRoutine>(routine);
        break;
    default:
        return Substance_Error_InvalidArgument;
    }
    return Substance_Error_None;
}

unsigned int substanceContextRelease(SubstanceContext* context)
{
    if (context == nullptr)
        return Substance_Error_InvalidArgument;
    // Handles keep their context: it goes only after the last of them.
    if (context->handles != 0)
        return Substance_Error_Busy;
    delete context;
    return Substance_Error_None;
}

unsigned int substanceHandleInit(SubstanceEngineHandle** handle, SubstanceContext* context, const void* linkedData,
                                 size_t linkedDataSize, void* reserved)
{
    if (handle == nullptr || context == nullptr || linkedData == nullptr)
        return Substance_Error_InvalidArgument;
    *handle = nullptr;
    if (substanceTestShouldFail("substanceHandleInit"))
        return Substance_Error_Injected;
    auto created = std::make_unique<SubstanceEngineHandle>();
    created->context = context;
    if (!ReadLinkedData(static_cast<const uint8_t*>(linkedData), linkedDataSize, created->linked) || !EngineBuildHandle(*created))
        return Substance_Error_InvalidData;
    ++context->handles;
    *handle = created.release();
    return Substance_Error_None;
}

unsigned int substanceHandleRelease(SubstanceEngineHandle* handle)
{
    if (handle == nullptr)
        return Substance_Error_InvalidArgument;
    if (handle->computing)
        return Substance_Error_Busy;
    handle->FreeFinished();
    --handle->context->handles;
    delete handle;
    return Substance_Error_None;
}

unsigned int substanceHandleGetInputDesc(SubstanceEngineHandle* handle, unsigned int inputIndex, SubstanceInputDesc* desc)
{
    if (handle == nullptr || desc == nullptr)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceHandleGetInputDesc"))
        return Substance_Error_Injected;
    if (inputIndex >= handle->descs.size())
        return Substance_Error_IndexOutOfBounds;
    *desc = handle->descs[inputIndex];
    return Substance_Error_None;
}

unsigned int substanceHandleSetInput(SubstanceEngineHandle* handle, unsigned int flags, unsigned int inputIndex,
                                     unsigned int inputType, const void* value, void* reserved)
{
    if (handle == nullptr || (flags != Substance_Input_Value && flags != Substance_Input_Hint))
        return Substance_Error_InvalidArgument;
    if (handle->computing)
        return Substance_Error_Busy;
    if (substanceTestShouldFail("substanceHandleSetInput"))
        return Substance_Error_Injected;
    if (inputIndex >= handle->inputs.size())
        return Substance_Error_IndexOutOfBounds;
    const EngineInputRef ref = handle->inputs[inputIndex];
    const KitInput& input = handle->linked.instances[ref.instance].graph.inputs[ref.input];
    if (input.type != inputType)
        return Substance_Error_TypeMismatch;
    if (flags == Substance_Input_Hint)
    {
        ++handle->hints;
        return Substance_Error_None;
    }
    EngineInstanceState& state = handle->state[ref.instance];
    if (input.type == Substance_IType_Image)
    {
        state.images[ref.input] = static_cast<const SubstanceTextureInput*>(value);
        return Substance_Error_None;
    }
    if (value == nullptr)
        return Substance_Error_InvalidArgument;
    const int components = InputComponentCount(input.type);
    std::memcpy(state.values[ref.input].data(), value, size_t(components) * 4);
    return Substance_Error_None;
}

unsigned int substanceHandleRequestOutputs(SubstanceEngineHandle* handle, unsigned int flags, const uint32_t* outputIdentifiers,
                                           unsigned int count, void* reserved)
{
    const bool hint = flags == (Substance_Request_Outputs | Substance_Request_Hint);
    if (handle == nullptr || (flags != Substance_Request_Outputs && !hint) || (count != 0 && outputIdentifiers == nullptr))
        return Substance_Error_InvalidArgument;
    if (handle->computing)
        return Substance_Error_Busy;
    if (substanceTestShouldFail("substanceHandleRequestOutputs"))
        return Substance_Error_Injected;
    std::vector<size_t> indices;
    for (unsigned int k = 0; k < count; ++k)
    {
        auto found = handle->outputIndex.find(outputIdentifiers[k]);
        if (found == handle->outputIndex.end())
            return Substance_Error_UnknownIdentifier;
        indices.push_back(found->second);
    }
    if (hint)
    {
        ++handle->hints;
        return Substance_Error_None;
    }
    handle->requested.insert(indices.begin(), indices.end());
    return Substance_Error_None;
}

unsigned int substanceHandleSetHardwareResources(SubstanceEngineHandle* handle, unsigned int flags,
                                                 const SubstanceHardwareResources* resources, void* reserved0,
                                                 unsigned int reserved1)
{
    if (handle == nullptr || resources == nullptr || flags != 0)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceHandleSetHardwareResources"))
        return Substance_Error_Injected;
    // Allowed during a compute: the budget callback answers through it.
    handle->resources = *resources;
    return Substance_Error_None;
}

unsigned int substanceHandleGetHardwareResources(SubstanceEngineHandle* handle, SubstanceHardwareResources* resources)
{
    if (handle == nullptr || resources == nullptr)
        return Substance_Error_InvalidArgument;
    *resources = handle->resources;
    return Substance_Error_None;
}

unsigned int substanceHandleGetHintCount(SubstanceEngineHandle* handle, unsigned int* count)
{
    if (handle == nullptr || count == nullptr)
        return Substance_Error_InvalidArgument;
    *count = handle->hints;
    return Substance_Error_None;
}

unsigned int substanceHandleCompute(SubstanceEngineHandle* handle, unsigned int flags)
{
    if (handle == nullptr || flags != 0)
        return Substance_Error_InvalidArgument;
    if (handle->computing)
        return Substance_Error_Busy;
    if (substanceTestShouldFail("substanceHandleCompute"))
        return Substance_Error_Injected;
    handle->FreeFinished();
    handle->computing = true;
    unsigned int result = Substance_Error_None;
    {
        EngineCompute compute(*handle);
        result = compute.Run();
    }
    if (handle->context->computeDone != nullptr)
        handle->context->computeDone(handle, handle->context->userData);
    handle->computing = false;
    return result;
}

unsigned int substanceHandleClearRequests(SubstanceEngineHandle* handle)
{
    if (handle == nullptr)
        return Substance_Error_InvalidArgument;
    if (handle->computing)
        return Substance_Error_Busy;
    if (substanceTestShouldFail("substanceHandleClearRequests"))
        return Substance_Error_Injected;
    handle->requested.clear();
    return Substance_Error_None;
}

unsigned int substanceHandleGetOutputDesc(SubstanceEngineHandle* handle, unsigned int outputIndex, SubstanceOutputDesc* desc)
{
    if (handle == nullptr || desc == nullptr)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceHandleGetOutputDesc"))
        return Substance_Error_Injected;
    if (outputIndex >= handle->linked.outputs.size())
        return Substance_Error_IndexOutOfBounds;
    const KitLinkedOutput& output = handle->linked.outputs[outputIndex];
    desc->identifier = output.identifier;
    desc->format = output.format;
    desc->mipmaps = output.mipmaps;
    desc->channelsOrder = 0;
    return Substance_Error_None;
}

unsigned int substanceHandleGetOutput(SubstanceEngineHandle* handle, unsigned int flags, unsigned int outputIdentifier,
                                      unsigned int count, SubstanceTexture* texture)
{
    if (handle == nullptr || texture == nullptr || flags != Substance_GetOutput_ByIdentifier || count != 1)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceHandleGetOutput"))
        return Substance_Error_Injected;
    auto found = handle->outputIndex.find(outputIdentifier);
    if (found == handle->outputIndex.end())
        return Substance_Error_UnknownIdentifier;
    EngineFinishedOutput& finished = handle->finished[found->second];
    if (!finished.ready)
        return Substance_Error_NotReady;
    *texture = finished.texture;
    finished = EngineFinishedOutput{};
    return Substance_Error_None;
}
