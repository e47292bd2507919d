// The linker half of the kit: packages pushed into a linker handle become graph instances, whose
// identifiers stay unique across everything pushed; shuffled outputs, the selection and link-time
// constants then make the linked data an engine handle computes.
#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "Platform/ProceduralTextureKit/Internal/KitGraph.h"
#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Platform/ProceduralTextureKit/SubstanceKitTesting.h"

using namespace SubstanceKit;

struct SubstanceLinkerContext
{
    SubstanceIdentifierCollisionRoutine collision = nullptr;
    std::atomic<int> handles{0};
};

struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    std::vector<KitInstance> instances;
    std::set<uint32_t> inputIds;
    std::set<uint32_t> graphOutputIds;
    std::set<uint32_t> outputIds; // graph outputs and shuffled outputs
    std::vector<KitLinkedOutput> shuffles;
    bool selectionMade = false;
    std::set<uint32_t> selected;
    std::vector<std::vector<uint8_t>> links;
};

namespace
{
// An identifier none of taken holds, above the largest in use when there is room; never 0.
uint32_t LinkerFreeIdentifier(const std::set<uint32_t>& taken)
{
    if (taken.empty())
        return 1;
    const uint32_t largest = *taken.rbegin();
    if (largest != UINT32_MAX)
        return largest + 1;
    uint32_t candidate = 1;
    for (uint32_t used : taken)
    {
        if (used > candidate)
            break;
        if (used == candidate)
            ++candidate;
    }
    return candidate;
}

// Renames one identifier of a pushed graph when an earlier push holds it.
void LinkerRename(SubstanceLinkerHandle& handle, std::set<uint32_t>& existing, std::set<uint32_t>& taken, unsigned int kind,
                  uint32_t& identifier)
{
    if (existing.count(identifier) != 0)
    {
        const uint32_t renamed = LinkerFreeIdentifier(taken);
        taken.insert(renamed);
        if (handle.context->collision != nullptr)
            handle.context->collision(&handle, kind, identifier, renamed);
        identifier = renamed;
    }
    existing.insert(identifier);
}
} // namespace

unsigned int substanceLinkerContextInit(SubstanceLinkerContext** context, unsigned int version, unsigned int target)
{
    if (context == nullptr || version != Substance_Linker_Context_Version || target != Substance_Linker_Context_Target)
        return Substance_Error_InvalidArgument;
    *context = nullptr;
    if (substanceTestShouldFail("substanceLinkerContextInit"))
        return Substance_Error_Injected;
    *context = new SubstanceLinkerContext();
    return Substance_Error_None;
}

unsigned int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned int slot, SubstanceCallbackRoutine routine)
{
    if (context == nullptr || slot != Substance_Linker_Callback_IdentifierCollision)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceLinkerContextSetCallback"))
        return Substance_Error_Injected;
    context->collision = reinterpret_cast<SubstanceIdentifierCollisionRoutine>(routine);
    return Substance_Error_None;
}

unsigned int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return Substance_Error_InvalidArgument;
    if (context->handles != 0)
        return Substance_Error_Busy;
    delete context;
    return Substance_Error_None;
}

unsigned int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return Substance_Error_InvalidArgument;
    *handle = nullptr;
    if (substanceTestShouldFail("substanceLinkerHandleInit"))
        return Substance_Error_Injected;
    *handle = new SubstanceLinkerHandle();
    (*handle)->context = context;
    ++context->handles;
    return Substance_Error_None;
}

unsigned int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (handle == nullptr)
        return Substance_Error_InvalidArgument;
    --handle->context->handles;
    delete handle;
    return Substance_Error_None;
}

unsigned int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size)
{
    if (handle == nullptr || data == nullptr)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceLinkerHandlePushAssemblyMemory"))
        return Substance_Error_Injected;
    std::vector<KitGraph> graphs;
    if (!ReadPackage(static_cast<const uint8_t*>(data), size, graphs))
        return Substance_Error_InvalidData;
    if (handle->instances.size() + graphs.size() > kMaxInstances)
        return Substance_Error_InvalidData;
    // New identifiers avoid those of this package too, so that a renamed one never meets a later one.
    std::set<uint32_t> takenInputs = handle->inputIds, takenOutputs = handle->outputIds;
    for (const KitGraph& graph : graphs)
    {
        for (const KitInput& input : graph.inputs)
            takenInputs.insert(input.identifier);
        for (const KitGraphOutput& output : graph.outputs)
            takenOutputs.insert(output.identifier);
    }
    for (KitGraph& graph : graphs)
    {
        for (KitInput& input : graph.inputs)
            LinkerRename(*handle, handle->inputIds, takenInputs, 1, input.identifier);
        for (KitGraphOutput& output : graph.outputs)
        {
            LinkerRename(*handle, handle->outputIds, takenOutputs, 0, output.identifier);
            handle->graphOutputIds.insert(output.identifier);
        }
        KitInstance instance;
        instance.graph = std::move(graph);
        handle->instances.push_back(std::move(instance));
    }
    return Substance_Error_None;
}

unsigned int substanceLinkerHandleShuffleOutputs(SubstanceLinkerHandle* handle, uint32_t* newIdentifier, unsigned int format,
                                                 int mipmaps, unsigned int mode, const SubstanceChannelMap* channels)
{
    if (handle == nullptr || newIdentifier == nullptr || channels == nullptr || mode != Substance_Shuffle_Channels ||
        !IsKnownOutputFormat(format) || mipmaps < 0)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceLinkerHandleShuffleOutputs"))
        return Substance_Error_Injected;
    if (handle->shuffles.size() >= kMaxLinkedOutputs)
        return Substance_Error_InvalidData;
    KitLinkedOutput output;
    output.format = format;
    output.mipmaps = mipmaps > 13 ? 13 : mipmaps;
    output.useRanges = channels->useRanges != 0 ? 1 : 0;
    for (int k = 0; k < 4; ++k)
    {
        const SubstanceChannelSource& source = channels->channels[k];
        if (handle->graphOutputIds.count(source.outputIdentifier) == 0)
            return Substance_Error_UnknownIdentifier;
        if (source.channel < 0 || source.channel > 3)
            return Substance_Error_InvalidArgument;
        output.sources[k] = {source.outputIdentifier, source.channel, source.rangeStart, source.rangeEnd};
    }
    output.identifier = LinkerFreeIdentifier(handle->outputIds);
    handle->outputIds.insert(output.identifier);
    handle->shuffles.push_back(output);
    *newIdentifier = output.identifier;
    return Substance_Error_None;
}

unsigned int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned int mode, uint32_t outputIdentifier)
{
    if (handle == nullptr || (mode != Substance_Linker_Select_Select && mode != Substance_Linker_Select_Clear))
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail(mode == Substance_Linker_Select_Select ? "Substance_Linker_Select_Select"
                                                                       : "substanceLinkerHandleSelectOutputs"))
        return Substance_Error_Injected;
    if (mode == Substance_Linker_Select_Clear)
    {
        handle->selected.clear();
        handle->selectionMade = true;
        return Substance_Error_None;
    }
    if (handle->outputIds.count(outputIdentifier) == 0)
        return Substance_Error_UnknownIdentifier;
    handle->selected.insert(outputIdentifier);
    handle->selectionMade = true;
    return Substance_Error_None;
}

unsigned int substanceLinkerHandleSetConstant(SubstanceLinkerHandle* handle, uint32_t inputIdentifier, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceLinkerHandleSetConstant"))
        return Substance_Error_Injected;
    for (KitInstance& instance : handle->instances)
        for (size_t k = 0; k < instance.graph.inputs.size(); ++k)
        {
            if (instance.graph.inputs[k].identifier != inputIdentifier)
                continue;
            if (instance.graph.inputs[k].type == Substance_IType_Image)
                return Substance_Error_TypeMismatch;
            KitConstant constant;
            constant.input = uint16_t(k);
            for (int c = 0; c < 4; ++c)
                constant.values[c] = values[c];
            for (KitConstant& existing : instance.constants)
                if (existing.input == constant.input)
                {
                    existing = constant;
                    return Substance_Error_None;
                }
            instance.constants.push_back(constant);
            return Substance_Error_None;
        }
    return Substance_Error_UnknownIdentifier;
}

unsigned int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** linkedData, size_t* linkedDataSize)
{
    if (handle == nullptr || linkedData == nullptr || linkedDataSize == nullptr)
        return Substance_Error_InvalidArgument;
    if (substanceTestShouldFail("substanceLinkerHandleLink"))
        return Substance_Error_Injected;
    if (handle->instances.empty())
        return Substance_Error_NotReady;
    // The outputs: every shuffled output reading a selected output (or selected itself); with no
    // shuffle, the graphs' own outputs as four bytes a texel. Without a selection, all of them.
    std::vector<KitLinkedOutput> outputs;
    auto isSelected = [&](uint32_t identifier) { return !handle->selectionMade || handle->selected.count(identifier) != 0; };
    if (!handle->shuffles.empty())
    {
        for (const KitLinkedOutput& shuffle : handle->shuffles)
        {
            bool keep = isSelected(shuffle.identifier);
            for (const KitChannelSource& source : shuffle.sources)
                keep = keep || isSelected(source.identifier);
            if (keep)
                outputs.push_back(shuffle);
        }
    }
    else
    {
        for (const KitInstance& instance : handle->instances)
            for (const KitGraphOutput& graphOutput : instance.graph.outputs)
                if (isSelected(graphOutput.identifier))
                {
                    KitLinkedOutput output;
                    output.identifier = graphOutput.identifier;
                    for (int k = 0; k < 4; ++k)
                        output.sources[k] = {graphOutput.identifier, k, 0.0f, 1.0f};
                    outputs.push_back(output);
                }
    }
    // Graphs that no output reads stay out of the linked data, and their inputs with them.
    std::set<uint32_t> read;
    for (const KitLinkedOutput& output : outputs)
        for (const KitChannelSource& source : output.sources)
            read.insert(source.identifier);
    KitLinkedData linked;
    for (const KitInstance& instance : handle->instances)
    {
        bool used = false;
        for (const KitGraphOutput& graphOutput : instance.graph.outputs)
            used = used || read.count(graphOutput.identifier) != 0;
        if (used)
            linked.instances.push_back(instance);
    }
    linked.outputs = std::move(outputs);
    handle->links.push_back(WriteLinkedData(linked));
    *linkedData = handle->links.back().data();
    *linkedDataSize = handle->links.back().size();
    return Substance_Error_None;
}
