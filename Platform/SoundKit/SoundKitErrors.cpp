// The texts of the kit's result codes, and the memory callbacks.
#include <cstdlib>

#include "Platform/SoundKit/Internal/SoundKitInternal.h"

namespace SoundKit
{
namespace
{
// One text per code, 0 to 95. Codes the kit never answers keep a text, so a code read from anywhere
// still prints something.
const char* const kResultTexts[kErrCodeCount] = {
    "No errors.",                                                                  // 0
    "A feature of the output device is missing.",                                 // 1
    "The command cannot be used in this state.",                                  // 2
    "The output device's buffer is too small for this setting.",                  // 3
    "The output device is busy.",                                                 // 4
    "The channel group could not be changed.",                                    // 5
    "The compact disc could not be read.",                                        // 6
    "The compact disc has no such track.",                                        // 7
    "The compact disc drive reports an error.",                                   // 8
    "A channel was stolen while it was being used.",                              // 9
    "No free channel was left to play on.",                                       // 10
    "The channel was stolen by a sound of higher priority.",                      // 11
    "Two DSP units cannot be connected that way.",                                // 12
    "A DSP unit is connected to itself.",                                         // 13
    "The DSP format does not match the connection.",                              // 14
    "The DSP unit was not found in the network.",                                 // 15
    "The DSP unit is already running.",                                           // 16
    "The DSP unit has too many connections.",                                     // 17
    "The output device does not support this format.",                            // 18
    "The file handle is bad, or the file could not be closed.",                   // 19
    "The file could not be sought to that position.",                             // 20
    "The media holding the file was removed.",                                    // 21
    "The end of the file was reached.",                                           // 22
    "The file was not found.",                                                    // 23
    "The file is of a kind this call does not want.",                             // 24
    "The data is not in a format the kit can open.",                              // 25
    "A web transfer failed.",                                                     // 26
    "The web server refused access.",                                             // 27
    "The web server needs a login.",                                              // 28
    "The web server could not be found.",                                         // 29
    "The web transfer timed out.",                                                // 30
    "The kit is not initialised.",                                                // 31
    "The kit is already initialised.",                                            // 32
    "An internal error of the kit.",                                              // 33
    "A value was not a finite number.",                                           // 34
    "The kit has no hardware voices.",                                            // 35
    "The handle does not refer to a live object.",                                // 36
    "A parameter is out of its range.",                                           // 37
    "The position is beyond the sound.",                                          // 38
    "The speaker is not part of the speaker mode.",                               // 39
    "The sound's sync points could not be read.",                                 // 40
    "The object is in use.",                                                      // 41
    "The sound has no peak information.",                                         // 42
    "Not enough memory.",                                                         // 43
    "Not enough memory on the sound hardware.",                                   // 44
    "Not enough memory for the sound buffers.",                                   // 45
    "The call needs a 3D sound.",                                                 // 46
    "The call needs a hardware sound.",                                           // 47
    "The call needs a software sound.",                                           // 48
    "The network address could not be used.",                                     // 49
    "The network connection failed.",                                             // 50
    "A network socket could not be opened.",                                      // 51
    "The network address could not be resolved.",                                 // 52
    "The network operation would block.",                                         // 53
    "The data is not ready yet; try again later.",                                // 54
    "The output device is already in use.",                                       // 55
    "The output buffer could not be created.",                                    // 56
    "The output device's driver failed.",                                         // 57
    "The output device's encoder failed.",                                        // 58
    "The output device does not support the format.",                             // 59
    "The output device could not be initialised.",                                // 60
    "The output device cannot play its own sounds.",                              // 61
    "The output device cannot record.",                                           // 62
    "The output device's mixer failed.",                                          // 63
    "The output device has no drivers.",                                          // 64
    "A plugin failed.",                                                           // 65
    "A plugin's instance failed.",                                                // 66
    "A plugin is missing.",                                                       // 67
    "A plugin's resource is missing.",                                            // 68
    "Recording failed.",                                                          // 69
    "The reverb instance is out of range.",                                       // 70
    "The subsound is in use by another channel.",                                 // 71
    "The subsound has already been listed.",                                      // 72
    "The subsound cannot be used by a sentence.",                                 // 73
    "The channel group is already a parent.",                                     // 74
    "The tag was not found.",                                                     // 75
    "A stream cannot be used that way.",                                          // 76
    "The sound has no such subsound.",                                            // 77
    "The sound has no subsounds.",                                                // 78
    "Too many channels for this setting.",                                        // 79
    "The call is not supported.",                                                 // 80
    "The operation was refused.",                                                 // 81
    "The object was not created by this kit.",                                    // 82
    "The data was written by another version.",                                   // 83
    "An event of the kit failed.",                                                // 84
    "The event is already loaded.",                                               // 85
    "The event is in use.",                                                       // 86
    "The event is missing.",                                                      // 87
    "The event's name is not unique.",                                            // 88
    "The event is not loaded.",                                                   // 89
    "The event's parameter is missing.",                                          // 90
    "The event's project is missing.",                                            // 91
    "The music is not ready.",                                                    // 92
    "The music's cue is missing.",                                                // 93
    "The music's parameter is missing.",                                          // 94
    "The music's segment is missing.",                                            // 95
};

// Null means the C heap is used. The callbacks are plain globals shared by the whole process and
// read without a lock, so they have to be in place before other threads allocate.
AllocCallback g_Alloc = nullptr;
ReallocCallback g_Realloc = nullptr;
FreeCallback g_Free = nullptr;
} // namespace

// Turns a result code into a text for logs and messages. The answer points at a string literal, so
// it stays valid for the life of the program and must not be freed or changed.
const char* ErrorText(Result result)
{
    // Checks both ends before indexing the table, so a number from elsewhere cannot read outside
    // it: -1 gives "Unknown error." while 37 gives "A parameter is out of its range."
    if (result < 0 || result >= kErrCodeCount)
        return "Unknown error.";
    // The code is the index, so the table's order has to follow the numbering of the result codes.
    // A text added or removed in the middle would shift every text after it.
    return kResultTexts[result];
}

// Installs the caller's memory callbacks for KitAllocate and KitFree, or goes back to the C heap
// when both alloc and free are null. Call it before the first allocation or when no block is
// outstanding: a block carries no mark of its allocator, so one taken before the switch would be
// handed to the wrong function afterwards.
Result MemoryInitialize(AllocCallback alloc, ReallocCallback realloc, FreeCallback free)
{
    // Either both are given or neither. With only one of them, blocks from the callback would go
    // to std::free, or blocks from malloc to the callback. The test comes before the assignments,
    // so a refused call leaves the earlier callbacks in force. The realloc callback takes no part
    // in the test.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    g_Alloc = alloc;
    g_Realloc = realloc;
    // The parameter named free hides the C function of that name inside this method; what is
    // stored here is the caller's callback.
    g_Free = free;
    return kOK;
}

// Accepts any level and reports success without storing it, so callers need no special case around
// it.
Result DebugSetLevel(int32_t) { return kOK; }

namespace detail
{
// Allocates a block for the kit. Pass the result to KitFree with the same memory type, since a
// caller's callback may sort its blocks by that type. The contents are not cleared here.
void* KitAllocate(size_t size, uint32_t memoryType)
{
    // The callback's answer is returned as it is. A null from it reaches the caller just as a
    // failed malloc would, so the caller has one failure to test for.
    if (g_Alloc != nullptr)
        return g_Alloc(static_cast<uint32_t>(size), memoryType);
    // The memory type matters only to a callback; the C heap keeps no account of it.
    return std::malloc(size);
}

// Gives back a block from KitAllocate. It chooses by the callback installed now, not by the one
// that was installed when the block was made, which is why MemoryInitialize insists on a matching
// pair.
void KitFree(void* block, uint32_t memoryType)
{
    // std::free ignores null, but a caller's callback makes no such promise. Testing here gives
    // both paths the same behaviour and lets callers free a pointer that was not set.
    if (block == nullptr)
        return;
    // g_Free is set exactly when g_Alloc is, so this branch matches the one taken in KitAllocate.
    if (g_Free != nullptr)
        g_Free(block, memoryType);
    else
        std::free(block);
}
} // namespace detail
} // namespace SoundKit
