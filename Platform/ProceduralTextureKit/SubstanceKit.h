#pragma once
// The procedural-texture kit: an engine that computes the texture outputs of linked graph data, and
// a linker that builds linked data from packages (README.md describes both formats). Every call
// returns 0 on success and one of the error codes below otherwise. Nothing here starts a thread: a
// compute runs on the calling thread and every callback runs on that thread before it returns. A
// handle or linker handle is used by one thread at a time; handles of one context may be made, used and
// released on different threads once the context's callbacks are set.
#include <cstddef>
#include <cstdint>

struct SubstanceContext;
struct SubstanceEngineHandle;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

enum SubstanceErrorCode : unsigned int
{
    Substance_Error_None = 0,
    Substance_Error_InvalidArgument = 1, // a null pointer, an unknown flag, slot or format
    Substance_Error_InvalidData = 2,     // a package or linked data that the kit refuses
    Substance_Error_IndexOutOfBounds = 3,
    Substance_Error_TypeMismatch = 4,
    Substance_Error_UnknownIdentifier = 5,
    Substance_Error_NotReady = 6,  // an output that the last compute did not produce, or already taken
    Substance_Error_Busy = 7,      // a call that would change a handle during its compute
    Substance_Error_OutOfMemory = 8,
    Substance_Error_Injected = 9,  // made to fail by the test switch (SubstanceKitTesting.h)
};

// Flags of the calls.
constexpr unsigned int Substance_Context_Version = 0x10004;
constexpr unsigned int Substance_Linker_Context_Version = 0x10001;
constexpr unsigned int Substance_Linker_Context_Target = 19;
constexpr unsigned int Substance_Input_Value = 0;
constexpr unsigned int Substance_Input_Hint = 0x800;
constexpr unsigned int Substance_Request_Outputs = 2;
constexpr unsigned int Substance_Request_Hint = 0x800; // with Substance_Request_Outputs: recorded only
constexpr unsigned int Substance_GetOutput_ByIdentifier = 2;
constexpr unsigned int Substance_Shuffle_Channels = 2;
// The modes of substanceLinkerHandleSelectOutputs.
constexpr unsigned int Substance_Linker_Select_Select = 1;
constexpr unsigned int Substance_Linker_Select_Clear = 2;

// Callback slots of an engine context and their routines. userData is the context's.
enum SubstanceCallbackSlot : unsigned int
{
    Substance_Callback_OutputReady = 2,
    Substance_Callback_BudgetExceeded = 3,
    Substance_Callback_Malloc = 5,
    Substance_Callback_Free = 6,
    Substance_Callback_TextureInput = 9,
    Substance_Callback_ComputeDone = 10,
};
// The one slot of a linker context.
constexpr unsigned int Substance_Linker_Callback_IdentifierCollision = 4;

struct SubstanceTextureInput;
using SubstanceCallbackRoutine = void (*)();
using SubstanceOutputReadyRoutine = void (*)(SubstanceEngineHandle* handle, unsigned int outputIndex, void* userData);
using SubstanceBudgetExceededRoutine = void (*)(SubstanceEngineHandle* handle, void* userData);
// Returns null when the block cannot be had; the call that needed it then fails with OutOfMemory.
using SubstanceMallocRoutine = void* (*)(size_t bytes, size_t alignment);
using SubstanceFreeRoutine = void (*)(void* block);
// Asks for the image of an image input: request tells the size and pixel format the engine wants
// (its width, height, pixelFormat and mipmapCount after the head). The engine then reads the pixels
// through the head of the image record that was set on that input.
using SubstanceTextureInputRoutine = void (*)(SubstanceEngineHandle* handle, void* userData, unsigned int inputIndex,
                                              unsigned int inputIdentifier, const SubstanceTextureInput* request);
using SubstanceComputeDoneRoutine = void (*)(SubstanceEngineHandle* handle, void* userData);
// kind 0: an output identifier, 1: an input identifier; the second copy's identifier becomes newIdentifier.
using SubstanceIdentifierCollisionRoutine = void (*)(SubstanceLinkerHandle* handle, unsigned int kind,
                                                     unsigned int oldIdentifier, unsigned int newIdentifier);

// Pixel formats of texture records and image records. The low bits count channels (0 four, 8 three,
// 12 one); Substance_PixelFormat_16Bits marks 16 bits per channel. An output's record carries its
// linker format code instead (Substance_Format_*).
constexpr unsigned int Substance_PixelFormat_RGBA = 0;
constexpr unsigned int Substance_PixelFormat_RGB = 8;
constexpr unsigned int Substance_PixelFormat_L = 12;
constexpr unsigned int Substance_PixelFormat_16Bits = 16;

// Output format codes of the linker's shuffle.
constexpr unsigned int Substance_Format_RGBA8 = 0;  // four bytes a texel in the shuffle's channel order
constexpr unsigned int Substance_Format_DXT1 = 1;
constexpr unsigned int Substance_Format_DXT5 = 17;
constexpr unsigned int Substance_Format_PVRTC4 = 7;
constexpr unsigned int Substance_Format_ETC1 = 11;

// Input types of the graph format.
enum SubstanceInputType : unsigned int
{
    Substance_IType_Float = 0,
    Substance_IType_Float2 = 1,
    Substance_IType_Float3 = 2,
    Substance_IType_Float4 = 3,
    Substance_IType_Integer = 4,
    Substance_IType_Image = 5,
    Substance_IType_Integer2 = 8,
    Substance_IType_Integer3 = 9,
    Substance_IType_Integer4 = 10,
};

// A texture record: 16 bytes. mipmapCount 0 means the full chain down to 1 x 1.
struct SubstanceTexture
{
    void* buffer;
    uint16_t width;
    uint16_t height;
    uint8_t pixelFormat;
    uint8_t channelsOrder;
    uint8_t mipmapCount;
    uint8_t spare;
};
static_assert(sizeof(SubstanceTexture) == 16, "texture record");

// An image record: the texture record of the pixels, then the description the engine asks for.
struct SubstanceTextureInput
{
    SubstanceTexture mTexture;
    int32_t level0Width;
    int32_t level0Height;
    uint8_t pixelFormat;
    uint8_t mipmapCount;
    uint8_t padding[6];
};
static_assert(sizeof(SubstanceTextureInput) == 32, "image record");

// The hardware-resources record, 112 bytes: one byte per processor core (their meaning is the
// kit's; it keeps them and computes on the calling thread), and the memory budget of a compute in
// bytes (0: none).
struct SubstanceHardwareResources
{
    uint8_t reserved0[4];
    uint8_t cpusUse[32];
    uint8_t reserved1[36];
    uint64_t memoryBudget;
    uint8_t reserved2[32];
};
static_assert(sizeof(SubstanceHardwareResources) == 112, "hardware resources");
static_assert(offsetof(SubstanceHardwareResources, memoryBudget) == 72, "budget offset");

struct SubstanceEnumItemDesc
{
    int32_t value;
    const char* text;
};

// The description of an input; the texts and items live as long as the handle.
struct SubstanceInputDesc
{
    uint32_t identifier;
    uint32_t type; // SubstanceInputType
    const char* name;
    float defaultFloat[4];
    int32_t defaultInteger[4]; // for an image input, [0] is the pixel format the engine asks for
    float minimum;
    float maximum;
    uint32_t enumCount;
    const SubstanceEnumItemDesc* enumItems;
};

struct SubstanceOutputDesc
{
    uint32_t identifier;
    uint32_t format;  // Substance_Format_*
    int32_t mipmaps;  // 0: one level, 1: the full chain, n > 1: n levels at most
    uint32_t channelsOrder;
};

// Engine context.
unsigned int substanceContextInit(SubstanceContext** context, void* userData, unsigned int version, unsigned int reserved);
unsigned int substanceContextSetCallback(SubstanceContext* context, unsigned int slot, SubstanceCallbackRoutine routine);
unsigned int substanceContextRelease(SubstanceContext* context);

// Engine handle over linked data, which is copied: the caller may free it after the call.
unsigned int substanceHandleInit(SubstanceEngineHandle** handle, SubstanceContext* context, const void* linkedData,
                                 size_t linkedDataSize, void* reserved);
unsigned int substanceHandleRelease(SubstanceEngineHandle* handle);
unsigned int substanceHandleGetInputDesc(SubstanceEngineHandle* handle, unsigned int inputIndex, SubstanceInputDesc* desc);
// flags Substance_Input_Value sets the input from value (n floats or n 32-bit integers by its type;
// for an image input a SubstanceTextureInput that must stay in place until the compute that reads it
// has returned, or null); Substance_Input_Hint records a hint and changes nothing (value may be null).
unsigned int substanceHandleSetInput(SubstanceEngineHandle* handle, unsigned int flags, unsigned int inputIndex,
                                     unsigned int inputType, const void* value, void* reserved);
// Adds outputs, by identifier, to those the next compute produces; with Substance_Request_Hint the
// list is recorded as a hint only.
unsigned int substanceHandleRequestOutputs(SubstanceEngineHandle* handle, unsigned int flags, const uint32_t* outputIdentifiers,
                                           unsigned int count, void* reserved);
unsigned int substanceHandleSetHardwareResources(SubstanceEngineHandle* handle, unsigned int flags,
                                                 const SubstanceHardwareResources* resources, void* reserved0,
                                                 unsigned int reserved1);
unsigned int substanceHandleCompute(SubstanceEngineHandle* handle, unsigned int flags);
unsigned int substanceHandleClearRequests(SubstanceEngineHandle* handle);
unsigned int substanceHandleGetOutputDesc(SubstanceEngineHandle* handle, unsigned int outputIndex, SubstanceOutputDesc* desc);
// Takes a produced output: texture->buffer is a block of the context's allocate routine (or of
// std::malloc when the context has no allocate and free routines) that the caller frees.
unsigned int substanceHandleGetOutput(SubstanceEngineHandle* handle, unsigned int flags, unsigned int outputIdentifier,
                                      unsigned int count, SubstanceTexture* texture);
// What the last hardware-resources record set on the handle holds (the kit's own query).
unsigned int substanceHandleGetHardwareResources(SubstanceEngineHandle* handle, SubstanceHardwareResources* resources);
// How many hints the handle has recorded, inputs and output lists together (the kit's own query).
unsigned int substanceHandleGetHintCount(SubstanceEngineHandle* handle, unsigned int* count);

// Linker.
unsigned int substanceLinkerContextInit(SubstanceLinkerContext** context, unsigned int version, unsigned int target);
unsigned int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned int slot, SubstanceCallbackRoutine routine);
unsigned int substanceLinkerContextRelease(SubstanceLinkerContext* context);
unsigned int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
unsigned int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
unsigned int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size);

// The four channel sources of a shuffled output, in the order its texels are written, and whether
// each source's range applies (value = rangeStart + (rangeEnd - rangeStart) x source).
struct SubstanceChannelSource
{
    uint32_t outputIdentifier;
    int32_t channel;
    float rangeStart;
    float rangeEnd;
};
struct SubstanceChannelMap
{
    SubstanceChannelSource channels[4];
    uint32_t useRanges;
};

unsigned int substanceLinkerHandleShuffleOutputs(SubstanceLinkerHandle* handle, uint32_t* newIdentifier, unsigned int format,
                                                 int mipmaps, unsigned int mode, const SubstanceChannelMap* channels);
unsigned int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned int mode, uint32_t outputIdentifier);
unsigned int substanceLinkerHandleSetConstant(SubstanceLinkerHandle* handle, uint32_t inputIdentifier, const int32_t values[4]);
// The linked data stays valid until the linker handle is released.
unsigned int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** linkedData, size_t* linkedDataSize);
