// libFuzzer target over procedural-texture packages: the input is pushed into a linker twice (the
// second copy renamed), each graph's first outputs shuffled into one of the output formats with
// mipmaps, "$outputsize" fixed small at link time, linked, and computed. The same bytes are also given
// to an engine handle as linked data. Any of it may refuse the input; none of it may crash, leak or
// read outside what it was given. The seed corpus is Fuzz/corpus/fuzz_procedural_package, written by
// `procedural-writer fuzz-seeds`.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

namespace
{
void* FuzzMalloc(size_t bytes, size_t alignment)
{
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void FuzzFree(void* block)
{
    std::free(block);
}

void FuzzOutputReady(SubstanceEngineHandle* handle, unsigned int outputIndex, void*)
{
    SubstanceOutputDesc desc{};
    SubstanceTexture texture{};
    if (substanceHandleGetOutputDesc(handle, outputIndex, &desc) == 0 &&
        substanceHandleGetOutput(handle, Substance_GetOutput_ByIdentifier, desc.identifier, 1, &texture) == 0)
        std::free(texture.buffer);
}

// The identifiers of the inputs named "$outputsize" and of the outputs, from a link of the bytes alone.
bool FuzzDescribe(SubstanceContext* context, const uint8_t* data, size_t size, std::vector<uint32_t>& sizes, std::vector<uint32_t>& outputs)
{
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (substanceLinkerContextInit(&linkerContext, Substance_Linker_Context_Version, Substance_Linker_Context_Target) != 0)
        return false;
    bool ok = substanceLinkerHandleInit(&linker, linkerContext) == 0 && substanceLinkerHandlePushAssemblyMemory(linker, data, size) == 0;
    const void* linked = nullptr;
    size_t linkedSize = 0;
    SubstanceEngineHandle* handle = nullptr;
    ok = ok && substanceLinkerHandleLink(linker, &linked, &linkedSize) == 0 && substanceHandleInit(&handle, context, linked, linkedSize, nullptr) == 0;
    if (ok)
    {
        SubstanceInputDesc input{};
        for (unsigned k = 0; substanceHandleGetInputDesc(handle, k, &input) == 0; ++k)
            if (input.name != nullptr && std::string_view(input.name) == "$outputsize")
                sizes.push_back(input.identifier);
        SubstanceOutputDesc output{};
        for (unsigned k = 0; substanceHandleGetOutputDesc(handle, k, &output) == 0; ++k)
            outputs.push_back(output.identifier);
        substanceHandleRelease(handle);
    }
    if (linker != nullptr)
        substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SubstanceContext* context = nullptr;
    if (substanceContextInit(&context, nullptr, Substance_Context_Version, 0) != 0)
        return 0;
    substanceContextSetCallback(context, Substance_Callback_Malloc, reinterpret_cast<SubstanceCallbackRoutine>(&FuzzMalloc));
    substanceContextSetCallback(context, Substance_Callback_Free, reinterpret_cast<SubstanceCallbackRoutine>(&FuzzFree));
    substanceContextSetCallback(context, Substance_Callback_OutputReady, reinterpret_cast<SubstanceCallbackRoutine>(&FuzzOutputReady));

    SubstanceEngineHandle* handle = nullptr;
    if (substanceHandleInit(&handle, context, data, size, nullptr) == 0)
        substanceHandleRelease(handle);

    std::vector<uint32_t> sizes, outputs;
    if (FuzzDescribe(context, data, size, sizes, outputs))
    {
        SubstanceLinkerContext* linkerContext = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        substanceLinkerContextInit(&linkerContext, Substance_Linker_Context_Version, Substance_Linker_Context_Target);
        bool ok = substanceLinkerHandleInit(&linker, linkerContext) == 0 && substanceLinkerHandlePushAssemblyMemory(linker, data, size) == 0 &&
                  substanceLinkerHandlePushAssemblyMemory(linker, data, size) == 0;
        // Graphs without "$outputsize" compute at their default side; the others at 8 x 8.
        const int32_t small[4] = {3, 3, 0, 0};
        for (uint32_t identifier : sizes)
            ok = ok && substanceLinkerHandleSetConstant(linker, identifier, small) == 0;
        static const unsigned int kFormats[5] = {Substance_Format_RGBA8, Substance_Format_DXT1, Substance_Format_DXT5,
                                                 Substance_Format_PVRTC4, Substance_Format_ETC1};
        std::vector<uint32_t> shuffled;
        for (size_t k = 0; ok && k < outputs.size() && k < 3; ++k)
        {
            SubstanceChannelMap map{};
            for (int c = 0; c < 4; ++c)
                map.channels[c] = {outputs[(k + size_t(c)) % outputs.size()], c, 0.0f, 1.0f};
            map.useRanges = uint32_t(k & 1);
            uint32_t identifier = 0;
            if (substanceLinkerHandleShuffleOutputs(linker, &identifier, kFormats[(size + k) % 5], int(k % 3), Substance_Shuffle_Channels, &map) == 0)
                shuffled.push_back(identifier);
        }
        const void* linked = nullptr;
        size_t linkedSize = 0;
        if (ok && substanceLinkerHandleLink(linker, &linked, &linkedSize) == 0 &&
            substanceHandleInit(&handle, context, linked, linkedSize, nullptr) == 0)
        {
            substanceHandleRequestOutputs(handle, Substance_Request_Outputs, shuffled.data(), unsigned(shuffled.size()), nullptr);
            substanceHandleCompute(handle, 0);
            substanceHandleClearRequests(handle);
            substanceHandleRelease(handle);
        }
        if (linker != nullptr)
            substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(linkerContext);
    }
    substanceContextRelease(context);
    return 0;
}
