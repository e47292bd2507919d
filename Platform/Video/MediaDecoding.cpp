/*
 * Turns the compressed packets of one video stream into tightly packed BGRA pictures with a time
 * in seconds. The owner calls Open first, then alternates Send and Receive: kNotReady from Receive
 * asks for another packet, and a null packet makes the decoder give up what it still holds until
 * kEnd. Codec, frame, scaler and scratch buffer are kept between calls and reused for each
 * picture. The helpers for log level, error text and size limits also serve the readers built on
 * this decoder.
 */
#include "Platform/Video/MediaDecoding.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

void QuietMediaLibraryLog()
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

std::string MediaErrorText(int code, const char* what)
{
    // Starts zeroed, so the text is terminated whatever the library writes.
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, reason, sizeof(reason));
    return std::string(what) + ": " + reason + ".";
}

bool IsAcceptedMediaFrameSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxMediaFrameSide && height <= kMaxMediaFrameSide;
}

MediaVideoDecoder::~MediaVideoDecoder()
{
    // Each of these accepts null, so a decoder whose Open failed or was never called is destroyed
    // the same way.
    sws_freeContext(m_Scaler);
    av_frame_free(&m_Frame);
    avcodec_free_context(&m_Codec);
}

bool MediaVideoDecoder::Open(AVStream* stream, std::string& error)
{
    // A size of 0x0 passes as not yet known, but 0x480 is refused, since one announced side makes
    // both count.
    const AVCodecParameters* parameters = stream->codecpar;
    // A raw camera stream may leave the size to the first frame; a file must announce it.
    if ((parameters->width != 0 || parameters->height != 0) && !IsAcceptedMediaFrameSize(parameters->width, parameters->height))
    {
        error = "The video frame size " + std::to_string(parameters->width) + "x" + std::to_string(parameters->height) +
                " is not supported (at most " + std::to_string(kMaxMediaFrameSide) + " per side).";
        return false;
    }
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr)
    {
        error = "The video track's format cannot be decoded.";
        return false;
    }
    // Assigned without freeing an earlier codec, so an object takes a single Open. After a failure
    // the destructor releases what was allocated.
    m_Codec = avcodec_alloc_context3(codec);
    m_Frame = av_frame_alloc();
    if (m_Codec == nullptr || m_Frame == nullptr)
    {
        error = "Out of memory.";
        return false;
    }
    int result = avcodec_parameters_to_context(m_Codec, parameters);
    if (result >= 0)
    {
        // The decoder refuses larger pictures itself, before it allocates for them.
        m_Codec->max_pixels = static_cast<int64_t>(kMaxMediaFrameSide) * kMaxMediaFrameSide;
        // A single thread avoids the delay of frame threading, where several packets must go in
        // before the first picture comes out.
        m_Codec->thread_count = 1;
        result = avcodec_open2(m_Codec, codec, nullptr);
    }
    if (result < 0)
    {
        error = MediaErrorText(result, "The video decoder could not start");
        return false;
    }
    // Both values turn stamps into seconds from the stream's start: with a time base of 1/90000
    // and a start of 90000, stamp 180000 becomes 90000 / 90000 = 1.0.
    m_TimeBase = av_q2d(stream->time_base);
    m_StartTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return true;
}

bool MediaVideoDecoder::Send(const AVPacket* packet) { return avcodec_send_packet(m_Codec, packet) >= 0; }

void MediaVideoDecoder::Flush()
{
    // A file without video never opens its decoder, yet seeking still flushes it.
    if (m_Codec != nullptr)
        avcodec_flush_buffers(m_Codec);
}

MediaReadResult MediaVideoDecoder::Receive(MediaFrame& frame, std::string& error)
{
    const int result = avcodec_receive_frame(m_Codec, m_Frame);
    if (result == AVERROR(EAGAIN))
        return MediaReadResult::kNotReady;
    if (result == AVERROR_EOF)
        return MediaReadResult::kEnd;
    if (result < 0)
    {
        error = MediaErrorText(result, "The video could not be decoded");
        return MediaReadResult::kError;
    }
    const int width = m_Frame->width;
    const int height = m_Frame->height;
    // Checked again for each picture, because the announced size may have been missing and a
    // stream can change size midway.
    if (!IsAcceptedMediaFrameSize(width, height))
    {
        av_frame_unref(m_Frame);
        error = "A video frame of " + std::to_string(width) + "x" + std::to_string(height) + " is not supported.";
        return MediaReadResult::kError;
    }
    // Returns the same scaler while size and pixel format stay the same, and replaces it when they
    // change. Source and target sizes are equal, so only the pixel format is converted.
    m_Scaler = sws_getCachedContext(m_Scaler, width, height, static_cast<AVPixelFormat>(m_Frame->format), width, height,
                                    AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (m_Scaler == nullptr)
    {
        av_frame_unref(m_Frame);
        error = "The video frame's pixel format cannot be converted.";
        return MediaReadResult::kError;
    }
    // The converter's vector loops write whole blocks of pixels past a row's end: it works in a padded
    // scratch picture, whose rows are then copied out tight.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rounds up to a multiple of 64 with at least 64 spare bytes: a width of 100 has 400 bytes per
    // row, and (400 + 127) with the low six bits cleared is 512.
    const size_t paddedRow = (rowBytes + 127) & ~static_cast<size_t>(63);
    m_Scratch.resize(paddedRow * (static_cast<size_t>(height) + 1) + 64);
    // BGRA is a packed format, so only the first plane is used.
    uint8_t* planes[4] = {m_Scratch.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(paddedRow), 0, 0, 0};
    sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, height, planes, strides);
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(rowBytes * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        std::memcpy(frame.pixels.data() + static_cast<size_t>(row) * rowBytes, m_Scratch.data() + static_cast<size_t>(row) * paddedRow,
                    rowBytes);
    const int64_t stamp = m_Frame->best_effort_timestamp;
    // A picture without a stamp repeats the time of the one before it.
    if (stamp != AV_NOPTS_VALUE)
        m_LastTime = static_cast<double>(stamp - m_StartTime) * m_TimeBase;
    frame.presentationTime = m_LastTime;
    av_frame_unref(m_Frame);
    ++decodedFrames;
    return MediaReadResult::kFrame;
}
