/*
 * Links packages, opens the result in an engine handle and computes it, while recording what the
 * kit calls back with. A KitTestSession owns the engine context and one handle: Link fills the
 * handle through a temporary linker, the setters change inputs, and Compute fills the outputs by
 * way of the output callback. Callbacks that receive a user pointer find the session there; the
 * memory and collision callbacks receive none and use the static current pointer. For that reason
 * only one session may be alive at a time, and Link must succeed before inputs are set or anything
 * is computed.
 */
#include "Tests/ProceduralMaterials/ProceduralKitTestSupport.h"

#include <cstdlib>
#include <cstring>

#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

// Set by the constructor and cleared by the destructor. While it is null, the memory callbacks
// still allocate and free but keep no records.
KitTestSession* KitTestSession::current = nullptr;

namespace
{
// Maps each recorded live block to the size that was asked for. Free needs it to lower the live
// total, and the output callback needs it to know how many bytes to copy. It is shared by all
// sessions.
std::map<void*, size_t>& KitTestBlocks()
{
    static std::map<void*, size_t> blocks;
    return blocks;
}

// Adds the event in call order and checks the calling thread against the one that created the
// session. Once the flag has turned false, later events do not set it back.
void KitTestNote(KitTestSession& session, const std::string& event)
{
    session.events.push_back(event);
    if (std::this_thread::get_id() != session.computeThread)
        session.allOnComputeThread = false;
}

void* KitTestMalloc(size_t bytes, size_t alignment)
{
    // aligned_alloc expects a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 16 become 112.
    void* block = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (KitTestSession* session = KitTestSession::current)
    {
        KitTestNote(*session, "malloc");
        // Keeps the requested size and not the rounded one, so that a taken output has no padding
        // bytes at its end.
        KitTestBlocks()[block] = bytes;
        session->liveBytes += bytes;
        if (session->liveBytes > session->peakLiveBytes)
            session->peakLiveBytes = session->liveBytes;
    }
    return block;
}

void KitTestFree(void* block)
{
    if (KitTestSession* session = KitTestSession::current)
    {
        KitTestNote(*session, "free");
        // A block that was never recorded is still freed below, but must not change the live
        // total.
        auto found = KitTestBlocks().find(block);
        if (found != KitTestBlocks().end())
        {
            session->liveBytes -= found->second;
            KitTestBlocks().erase(found);
        }
    }
    std::free(block);
}

// Takes the finished output out of the handle, copies its texels into the session and frees the
// buffer, which belongs to the caller once taken. The event is recorded even when takeOutputs is
// off and the output stays where it is.
void KitTestOutputReady(SubstanceEngineHandle* handle, unsigned int outputIndex, void* userData)
{
    auto& session = *static_cast<KitTestSession*>(userData);
    KitTestNote(session, "output " + std::to_string(outputIndex));
    SubstanceOutputDesc desc{};
    if (!session.takeOutputs || substanceHandleGetOutputDesc(handle, outputIndex, &desc) != 0)
        return;
    KitTestOutput taken;
    if (substanceHandleGetOutput(handle, Substance_GetOutput_ByIdentifier, desc.identifier, 1, &taken.texture) != 0)
        return;
    // Has to run before the free, which removes the table entry. Checking the count first keeps an
    // unknown pointer from being added to the table; such a buffer gives zero bytes.
    const size_t bytes = KitTestBlocks().count(taken.texture.buffer) ? KitTestBlocks()[taken.texture.buffer] : 0;
    const uint8_t* data = static_cast<const uint8_t*>(taken.texture.buffer);
    taken.bytes.assign(data, data + bytes);
    // The program frees what it took.
    KitTestFree(taken.texture.buffer);
    // The free just made was recorded as an event. Removing it leaves only the frees made by the
    // engine in the list, while the live total stays lowered.
    session.events.pop_back();
    // Stored by identifier, so tests need not know the output index. The stored texture still
    // carries the address of the freed buffer, so texels must be read from the copied bytes.
    session.outputs[desc.identifier] = taken;
}

void KitTestBudgetExceeded(SubstanceEngineHandle* handle, void* userData)
{
    auto& session = *static_cast<KitTestSession*>(userData);
    KitTestNote(session, "budget");
    ++session.budgetCalls;
    // Zero means only count the call. Otherwise the current resources are read first, so that
    // nothing but the memory budget changes.
    if (session.raiseBudgetTo != 0)
    {
        SubstanceHardwareResources resources{};
        substanceHandleGetHardwareResources(handle, &resources);
        resources.memoryBudget = session.raiseBudgetTo;
        substanceHandleSetHardwareResources(handle, 0, &resources, nullptr, 0);
    }
}

void KitTestTextureInput(SubstanceEngineHandle*, void* userData, unsigned int inputIndex, unsigned int, const SubstanceTextureInput* request)
{
    auto& session = *static_cast<KitTestSession*>(userData);
    KitTestNote(session, "texture " + std::to_string(inputIndex));
    session.textureRequests.push_back(inputIndex);
    // Copied by value, so that a test can look at the request after the callback has returned.
    session.lastRequest = *request;
}

void KitTestComputeDone(SubstanceEngineHandle*, void* userData)
{
    KitTestNote(*static_cast<KitTestSession*>(userData), "done");
}

// Stores kind, old and new identifier in that order, which the linker tests rely on by index. Kind
// 0 is an output, kind 1 an input.
void KitTestCollision(SubstanceLinkerHandle*, unsigned int kind, unsigned int oldIdentifier, unsigned int newIdentifier)
{
    if (KitTestSession* session = KitTestSession::current)
        session->collisions.push_back({kind, oldIdentifier, newIdentifier});
}

// The kit takes every callback as one routine type. The cast removes the signature, so the
// compiler cannot notice a function registered under the wrong callback number; each pair must be
// matched by hand.
template<class Routine>
SubstanceCallbackRoutine KitTestRoutine(Routine routine)
{
    return reinterpret_cast<SubstanceCallbackRoutine>(routine);
}
} // namespace

// Lets a test free a block with the same bookkeeping as the engine. Calling std::free directly
// would leave the table entry and the live total as they were.
void KitTestSession::FreeBlock(void* block)
{
    KitTestFree(block);
}

KitTestSession::KitTestSession()
{
    // The current pointer and the thread are set before the first kit call, because the memory
    // callbacks use both as soon as they run.
    current = this;
    computeThread = std::this_thread::get_id();
    substanceContextInit(&context, this, Substance_Context_Version, 0);
    substanceContextSetCallback(context, Substance_Callback_Malloc, KitTestRoutine(&KitTestMalloc));
    substanceContextSetCallback(context, Substance_Callback_Free, KitTestRoutine(&KitTestFree));
    substanceContextSetCallback(context, Substance_Callback_OutputReady, KitTestRoutine(&KitTestOutputReady));
    substanceContextSetCallback(context, Substance_Callback_BudgetExceeded, KitTestRoutine(&KitTestBudgetExceeded));
    substanceContextSetCallback(context, Substance_Callback_TextureInput, KitTestRoutine(&KitTestTextureInput));
    substanceContextSetCallback(context, Substance_Callback_ComputeDone, KitTestRoutine(&KitTestComputeDone));
}

// The handle goes before the context it was made in. The current pointer is cleared last, so that
// frees made during both releases are still counted.
KitTestSession::~KitTestSession()
{
    if (handle != nullptr)
        substanceHandleRelease(handle);
    substanceContextRelease(context);
    current = nullptr;
}

// After the first failure, ok keeps the remaining linker calls from running, yet control still
// reaches the releases at the end. The linker can be null there if its creation failed.
bool KitTestSession::Link(const std::vector<std::vector<uint8_t>>& packages, const std::vector<KitTestShuffle>& shuffles,
                          const std::map<uint32_t, std::vector<int32_t>>& constants)
{
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (substanceLinkerContextInit(&linkerContext, Substance_Linker_Context_Version, Substance_Linker_Context_Target) != 0)
        return false;
    bool ok = substanceLinkerContextSetCallback(linkerContext, Substance_Linker_Callback_IdentifierCollision,
                                                KitTestRoutine(&KitTestCollision)) == 0 &&
              substanceLinkerHandleInit(&linker, linkerContext) == 0;
    for (const std::vector<uint8_t>& package : packages)
        ok = ok && substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size()) == 0;
    for (const KitTestShuffle& shuffle : shuffles)
    {
        SubstanceChannelMap map{};
        for (int k = 0; k < 4; ++k)
            map.channels[k] = {shuffle.source, shuffle.channels[k], 0.0f, 1.0f};
        uint32_t identifier = 0;
        ok = ok && substanceLinkerHandleShuffleOutputs(linker, &identifier, shuffle.format, shuffle.mipmaps, Substance_Shuffle_Channels, &map) == 0;
        // Adds one entry per shuffle in the order given, so a test can match them by position. The
        // entry is 0 if the call was skipped.
        shuffled.push_back(identifier);
    }
    for (const auto& constant : constants)
    {
        int32_t values[4] = {};
        // Missing components stay 0 and those past the fourth are ignored: {2, 3} becomes {2, 3,
        // 0, 0}.
        for (size_t c = 0; c < constant.second.size() && c < 4; ++c)
            values[c] = constant.second[c];
        ok = ok && substanceLinkerHandleSetConstant(linker, constant.first, values) == 0;
    }
    const void* data = nullptr;
    size_t size = 0;
    ok = ok && substanceLinkerHandleLink(linker, &data, &size) == 0;
    // The handle is made from the linker's own bytes, so this must come before the linker is
    // released.
    ok = ok && substanceHandleInit(&handle, context, data, size, nullptr) == 0;
    if (linker != nullptr)
        substanceLinkerHandleRelease(linker);
    // Comes after the linker's release, because the context refuses to go while a linker handle
    // holds it.
    substanceLinkerContextRelease(linkerContext);
    return ok;
}

// The kit sets inputs by index while tests name them by identifier. Returns -1 for an identifier
// that the handle does not offer, which the setters turn into false.
int KitTestSession::InputIndex(uint32_t identifier) const
{
    SubstanceInputDesc desc{};
    for (unsigned int k = 0; substanceHandleGetInputDesc(handle, k, &desc) == 0; ++k)
        if (desc.identifier == identifier)
            return int(k);
    return -1;
}

bool KitTestSession::SetFloats(uint32_t identifier, unsigned int type, std::vector<float> values)
{
    // Pads with zeros to four components, or cuts to four, so that the pointer passed on covers
    // four values whatever the type.
    values.resize(4);
    const int index = InputIndex(identifier);
    return index >= 0 && substanceHandleSetInput(handle, Substance_Input_Value, unsigned(index), type, values.data(), nullptr) == 0;
}

bool KitTestSession::SetIntegers(uint32_t identifier, unsigned int type, std::vector<int32_t> values)
{
    values.resize(4);
    const int index = InputIndex(identifier);
    return index >= 0 && substanceHandleSetInput(handle, Substance_Input_Value, unsigned(index), type, values.data(), nullptr) == 0;
}

std::vector<uint32_t> KitTestSession::OutputIdentifiers() const
{
    std::vector<uint32_t> identifiers;
    SubstanceOutputDesc desc{};
    for (unsigned int k = 0; substanceHandleGetOutputDesc(handle, k, &desc) == 0; ++k)
        identifiers.push_back(desc.identifier);
    return identifiers;
}

// An empty list means all outputs. Old results are dropped first, so the map holds only what the
// output callback delivers during this call.
unsigned int KitTestSession::Compute(std::vector<uint32_t> wanted)
{
    if (wanted.empty())
        wanted = OutputIdentifiers();
    outputs.clear();
    unsigned int result = substanceHandleRequestOutputs(handle, Substance_Request_Outputs, wanted.data(), unsigned(wanted.size()), nullptr);
    if (result == 0)
        result = substanceHandleCompute(handle, 0);
    // Runs after a failure too, so that requests left over from this call do not join the next
    // one.
    substanceHandleClearRequests(handle);
    return result;
}

std::vector<uint8_t> KitTestTwoPrototypes()
{
    return ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage());
}
