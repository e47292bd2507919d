#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Video/MediaFile.h"

// The decoding steps the movie reader and the capture stream share. Only this area's sources include
// this header; the library's own types stay declared, not defined, here.
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// The libraries' own log stays silent: every failure reaches the caller as a result with its text.
void QuietMediaLibraryLog();

// "<what>: <library's reason>."
std::string MediaErrorText(int code, const char* what);

// Whether a frame of this size may be decoded and converted: 1 to kMaxMediaFrameSide on each side.
bool IsAcceptedMediaFrameSize(int width, int height);

// One video stream's decoder and its conversion to BGRA.
class MediaVideoDecoder
{
public:
    MediaVideoDecoder() = default;
    ~MediaVideoDecoder();
    MediaVideoDecoder(const MediaVideoDecoder&) = delete;
    MediaVideoDecoder& operator=(const MediaVideoDecoder&) = delete;

    // Refuses a stream whose announced size is outside the accepted sizes, before any allocation.
    bool Open(AVStream* stream, std::string& error);
    // Null starts draining. False when the decoder refused the packet.
    bool Send(const AVPacket* packet);
    // kNotReady: the decoder needs another packet.
    MediaReadResult Receive(MediaFrame& frame, std::string& error);
    void Flush();

    uint64_t decodedFrames = 0;

private:
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    SwsContext* m_Scaler = nullptr;
    int64_t m_StartTime = 0;
    double m_TimeBase = 0.0;
    double m_LastTime = 0.0;
    std::vector<uint8_t> m_Scratch;
};
