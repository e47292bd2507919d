#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class GfxDevice;
class GfxThreadableDevice;
class StreamRingBuffer;
class Thread;
class ThreadedDisplayList;

// The executing half of the threaded device: reads the client's command stream and performs each
// command on the API device, which it makes and owns. With a render thread ("QuarnGfxDeviceWorker")
// it runs the stream there; without one it only plays recorded display lists on the calling
// thread. It also gives the client its synchronisation points: the reply semaphore of commands the
// client waits for, the present-done event, CPU fences, the hand-over of the API context and a
// statistics snapshot.
class GfxDeviceWorker
{
public:
    enum Event
    {
        kEventPresentDone = 0,
        kEventCpuFence = 2,
        kEventCount = 3
    };

    GfxDeviceWorker(int maxCallDepth, StreamRingBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Makes the API device for the renderer kind and, with startThread, the render thread that takes
    // its context over. Null (and no thread) when the device cannot be made.
    GfxThreadableDevice* Startup(GfxDeviceRenderer renderer, bool startThread, bool passThroughFlag);
    // For tests and back ends made elsewhere: adopts an API device instead of making one.
    GfxThreadableDevice* StartupWithDevice(GfxThreadableDevice* device, bool startThread);

    // Reads and performs one command of the stream.
    void RunCommand(StreamRingBuffer& stream);
    // Runs the command loop until kGfxCmd_Quit.
    void Run();
    // Plays a display list on the calling thread, returning when it ended.
    void CallImmediate(ThreadedDisplayList* list);

    void WaitForSignal();
    void WaitForEvent(int event);
    void WaitOnCpuFence(uint32_t fence);
    void GetLastFrameStats(GfxDeviceStats& destination);

    // The bytes of a data block of the command being read (Part of the stream rules): by address,
    // streamed into the temporary buffer, or in place in the stream.
    const uint8_t* ReadDataBlock(StreamRingBuffer& stream, uint32_t size, bool pointerOnly);

    GfxThreadableDevice* GetApiDevice() const { return m_Device; }
    bool HasRenderThread() const { return m_Thread != nullptr; }
    int GetCallDepth() const { return m_CallDepth; }
    uint32_t GetFenceCounter() const;
    bool HasQuit() const { return m_Quit.load(); }

    virtual void ReportUnhandledCommand(uint32_t lastCommand, uint32_t command);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const;

    // The identifier of the command executed last, process-wide.
    static uint32_t GetLastExecutedCommand();

private:
    static void* ThreadEntry(void* self);
    void EnterDisplayList(ThreadedDisplayList* list);
    void LeaveDisplayList();
    void ExecuteCommand(uint32_t command, StreamRingBuffer& stream);
    void Publish(StreamRingBuffer& stream);

    std::vector<uint8_t> m_TempBuffer;
    Semaphore m_Events[kEventCount];
    Semaphore m_Reply;
    Mutex m_StatsMutex;
    GfxDeviceStats m_StatsSnapshot;
    GfxThreadableDevice* m_Device = nullptr;
    Thread* m_Thread = nullptr;
    StreamRingBuffer* m_CurrentStream;
    StreamRingBuffer* m_MainStream;
    StreamRingBuffer** m_PlaybackStreams = nullptr;
    ThreadedDisplayList** m_PlaybackLists = nullptr;
    int m_CallDepth = 0;
    int m_MaxCallDepth;
    std::atomic<uint32_t> m_FenceCounter{0}; // written by the executing thread only
    std::atomic<bool> m_Quit{false};
    // Copies of the earlier parts of a command whose last part is read in place.
    std::vector<uint8_t> m_StageBlocks[6];
    std::vector<uint8_t> m_Scratch;

    friend class GfxDeviceWorkerAccess;
};
