#pragma once
// A kit session for the tests: an engine context whose callbacks record what the kit does, and
// helpers that link packages into handles.
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

struct KitTestOutput
{
    SubstanceTexture texture{};
    std::vector<uint8_t> bytes; // the block's bytes as the kit handed them over
};

// One output to shuffle: its source output for all four entries, in entry order.
struct KitTestShuffle
{
    uint32_t source = 0;
    unsigned int format = Substance_Format_RGBA8;
    int mipmaps = 0;
    int channels[4] = {0, 1, 2, 3};
};

class KitTestSession
{
public:
    KitTestSession();
    ~KitTestSession();
    KitTestSession(const KitTestSession&) = delete;
    KitTestSession& operator=(const KitTestSession&) = delete;

    // Pushes each package, shuffles and selects as asked (nothing shuffled: the raw outputs), sets the
    // constants {input identifier, values}, links and creates a handle; false on any failure.
    bool Link(const std::vector<std::vector<uint8_t>>& packages, const std::vector<KitTestShuffle>& shuffles = {},
              const std::map<uint32_t, std::vector<int32_t>>& constants = {});
    // The handle's input index of an identifier, or -1.
    int InputIndex(uint32_t identifier) const;
    bool SetFloats(uint32_t identifier, unsigned int type, std::vector<float> values);
    bool SetIntegers(uint32_t identifier, unsigned int type, std::vector<int32_t> values);
    // Requests the outputs (all of the handle's when empty), computes and clears the requests.
    unsigned int Compute(std::vector<uint32_t> outputs = {});
    std::vector<uint32_t> OutputIdentifiers() const;

    SubstanceContext* context = nullptr;
    SubstanceEngineHandle* handle = nullptr;
    std::vector<uint32_t> shuffled; // new identifiers, in the order asked
    std::vector<std::vector<unsigned int>> collisions; // {kind, old, new} reported while linking

    // What the callbacks saw.
    std::vector<std::string> events;
    bool allOnComputeThread = true;
    std::thread::id computeThread;
    std::map<uint32_t, KitTestOutput> outputs; // taken in the output-ready callback
    bool takeOutputs = true;
    uint64_t raiseBudgetTo = 0; // what the budget callback sets, 0: nothing
    int budgetCalls = 0;
    const SubstanceTextureInput* imageToGive = nullptr; // the pixels the texture-input callback points at
    std::vector<unsigned int> textureRequests;           // input indices the engine asked for
    SubstanceTextureInput lastRequest{};
    size_t liveBytes = 0;
    size_t peakLiveBytes = 0;

    // Frees a block the session's allocate routine gave, as the program does with outputs it takes.
    static void FreeBlock(void* block);

    static KitTestSession* current;
};

// A package built by the writer, as bytes.
std::vector<uint8_t> KitTestTwoPrototypes();
