#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Threads/Thread.h"

// Movies and streams as the shell's video services read them: a file or a URL opened, its tracks
// probed, the video decoded to 32-bit BGRA frames with their presentation times and the audio to
// interleaved signed 16-bit samples for the sound kit. Everything read is outside data: damaged,
// truncated or oversized input ends in a reported failure, never a crash.
//
// Threads: one MediaFile is used by one thread at a time (its owner's lock, if it is shared);
// MediaProbe runs its open on a thread of its own.

// No frame side may exceed this; larger frames are refused before anything is allocated for them.
constexpr int kMaxMediaFrameSide = 8192;

// The four-character code of 32-bit BGRA pixels ('BGRA').
constexpr uint32_t kMediaPixelFormatBGRA = 1111970369u;

struct MediaTracks
{
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0; // the first video track's natural size
    int height = 0;
    double duration = -1.0; // seconds; negative when the container does not say
    double frameRate = 0.0; // the first video track's average rate; 0 when unknown
    int audioChannels = 0;  // as decoded for the sound kit: 1 or 2
    int audioSampleRate = 0;
};

// One decoded frame: rows from the top, width * 4 bytes each, B, G, R, A.
struct MediaFrame
{
    int width = 0;
    int height = 0;
    double presentationTime = 0.0; // seconds from the start of the movie
    std::vector<uint8_t> pixels;
};

enum class MediaReadResult
{
    kFrame,
    kNotReady, // a live source has nothing yet: ask again later
    kEnd,
    kError,
};

// Which part of a location names a local file: "file://" addresses and paths without a scheme do,
// anything else with "://" is a URL for the network.
bool IsMediaFileLocation(const std::string& location);
// The local path of a file location ("file://" removed, %XX escapes decoded); empty for a URL.
std::string MediaFilePath(const std::string& location);

class MediaFile
{
public:
    // Opens the location and reads what tracks it has. Null with the reason in error when it cannot
    // be opened, has neither video nor audio, or announces a frame size outside 1 to kMaxMediaFrameSide.
    // A URL is opened with the network protocols only (never local files through it), a path with the
    // file protocol only. While *abandon is true, opening and every later read give up at once.
    static std::unique_ptr<MediaFile> Open(const std::string& location, std::string& error,
                                           const std::atomic<bool>* abandon = nullptr);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    const MediaTracks& Tracks() const;
    // The next video frame in decoding order.
    MediaReadResult ReadVideoFrame(MediaFrame& frame, std::string& error);
    // Up to the given count of audio frames (Tracks().audioChannels samples each); fewer only at the
    // end of the track or on a failure, which ends the track.
    size_t ReadAudio(int16_t* samples, size_t frames);
    // Restarts reading at the last key frame at or before the time.
    bool SeekTo(double seconds);
    // Video frames decoded so far.
    uint64_t DecodedVideoFrames() const;
    // Reads no longer watch the flag Open was given (its owner is going away).
    void ForgetAbandonFlag();

    struct State;

private:
    explicit MediaFile(std::unique_ptr<State> state);
    std::unique_ptr<State> m_State;
};

// Opens a location on a thread of its own and keeps what it found; the owner polls IsDone on its
// thread and then reads the answer. Destruction abandons an open still running and waits for it.
class MediaProbe
{
public:
    explicit MediaProbe(std::string location);
    ~MediaProbe();
    MediaProbe(const MediaProbe&) = delete;
    MediaProbe& operator=(const MediaProbe&) = delete;

    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // Gives the open up: a stream that hangs ends at once, with a failure.
    void Abandon() { m_Abandon.store(true, std::memory_order_release); }
    // Valid once IsDone answers true.
    bool Succeeded() const { return m_Succeeded; }
    const MediaTracks& Tracks() const { return m_Tracks; }
    const std::string& Error() const { return m_Error; }
    const std::string& Location() const { return m_Location; }
    // The opened file, handed over once (null after a failure or a second call), so the owner reads
    // the stream without opening it again on its own thread.
    std::unique_ptr<MediaFile> TakeFile();

private:
    static void* Run(void* self);

    std::string m_Location;
    MediaTracks m_Tracks;
    std::string m_Error;
    std::unique_ptr<MediaFile> m_File;
    bool m_Succeeded = false;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Abandon{false};
    Thread m_Thread;
};

// A camera or another live picture source that the capture stream reads through the device library:
// "video4linux2" with a device path, or "lavfi" with a filter graph such as "testsrc=size=64x48:rate=10".
struct CaptureFormat
{
    int width = 0;
    int height = 0;
    // Frame-rate ranges the device advertises for this size, frames per second, in its order.
    std::vector<double> minFrameRates;
    std::vector<double> maxFrameRates;
};

struct CaptureDeviceInfo
{
    std::string name;
    std::string inputFormat;
    std::string location;
    std::vector<CaptureFormat> formats; // empty: the source takes any size
};

// The machine's cameras: every /dev/video* that opens as a V4L2 capture device, with the sizes and
// rates it advertises. Tests replace the list (null restores the machine's).
std::vector<CaptureDeviceInfo> ListCaptureDevices();
void SetCaptureDeviceLister(std::vector<CaptureDeviceInfo> (*lister)());

class CaptureStream
{
public:
    // Opens the device at the size and rate (0: the device's choice). Null with the reason in error.
    static std::unique_ptr<CaptureStream> Open(const CaptureDeviceInfo& device, int width, int height, double rate,
                                               std::string& error);
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // The next frame; kNotReady when a camera has none yet, kError when the device went away.
    MediaReadResult ReadFrame(MediaFrame& frame, std::string& error);

    struct State;

private:
    explicit CaptureStream(std::unique_ptr<State> state);
    std::unique_ptr<State> m_State;
};
