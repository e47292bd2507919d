/*
 * Lists the machine's cameras through V4L2 and reads pictures from one of them through FFmpeg.
 * Listing scans the video nodes in /dev and asks each for its name, sizes and rates, unless a
 * replacement lister is set. A CaptureDeviceInfo from the list goes to CaptureStream::Open, which
 * builds the demuxer and the shared MediaVideoDecoder inside a State object that owns them.
 * ReadFrame then alternates between taking a picture from the decoder and feeding it one more
 * packet, and reports kNotReady rather than waiting for the camera.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Platform/Video/MediaDecoding.h"
#include "Platform/Video/MediaFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

namespace
{
// Null means the real devices are listed; setting null again returns to them.
std::vector<CaptureDeviceInfo> (*g_CaptureDeviceLister)() = nullptr;

int CaptureIoctl(int fd, unsigned long request, void* argument)
{
    // A signal can interrupt the call before the driver has done anything; only that case is
    // repeated, other failures go to the caller with errno intact.
    int result;
    do
        result = ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

// The frame-rate ranges one size advertises: discrete intervals become ranges of one rate.
void CaptureReadRates(int fd, uint32_t pixelFormat, CaptureFormat& format)
{
    // The driver ends the enumeration with an error; the bound of 64 ends it even when a driver
    // never does.
    for (uint32_t index = 0; index < 64; ++index)
    {
        v4l2_frmivalenum interval{};
        interval.index = index;
        interval.pixel_format = pixelFormat;
        interval.width = static_cast<uint32_t>(format.width);
        interval.height = static_cast<uint32_t>(format.height);
        if (CaptureIoctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0)
            break;
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE)
        {
            // Either zero would make the rate meaningless or divide by zero, so the entry is
            // skipped and the next one is still read.
            if (interval.discrete.numerator == 0 || interval.discrete.denominator == 0)
                continue;
            // V4L2 gives the time between frames, and the rate is its inverse: an interval of
            // 1001/30000 s becomes 30000 / 1001, about 29.97 frames per second. Minimum and
            // maximum get the same value, which keeps the two lists equally long and matched by
            // index.
            const double rate = static_cast<double>(interval.discrete.denominator) / interval.discrete.numerator;
            format.minFrameRates.push_back(rate);
            format.maxFrameRates.push_back(rate);
        }
        else
        {
            // A stepwise or continuous interval range: the longest interval is the lowest rate.
            const v4l2_fract& shortest = interval.stepwise.min;
            const v4l2_fract& longest = interval.stepwise.max;
            if (shortest.numerator == 0 || longest.numerator == 0)
                break;
            // Intervals from 1/60 s to 1/5 s give a minimum of 5 and a maximum of 60. One such
            // entry describes the whole range, so the loop ends after it.
            format.minFrameRates.push_back(static_cast<double>(longest.denominator) / longest.numerator);
            format.maxFrameRates.push_back(static_cast<double>(shortest.denominator) / shortest.numerator);
            break;
        }
    }
}

// Fills the record and returns true only for a node that captures video. The formats may stay
// empty: a camera that lists no discrete sizes still counts as a device.
bool CaptureReadDevice(const std::string& path, CaptureDeviceInfo& device)
{
    // Close-on-exec keeps the descriptor out of programs this process starts.
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability capability{};
    bool capture = CaptureIoctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
    // One camera can own several nodes. The general field describes the whole device, while
    // device_caps, when announced, describes just this node, so a metadata node of the same camera
    // is not mistaken for a picture source.
    const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
    capture = capture && (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
    if (capture)
    {
        // The length is bounded by the field's size, so a name that fills the whole field without
        // a terminator is not read past its end.
        device.name = std::string(reinterpret_cast<const char*>(capability.card),
                                  strnlen(reinterpret_cast<const char*>(capability.card), sizeof(capability.card)));
        device.inputFormat = "video4linux2";
        device.location = path;
        // The sizes of the first pixel format; the device library converts whatever it delivers.
        v4l2_fmtdesc description{};
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The index is still zero from the initializer, which selects the driver's first pixel
        // format.
        if (CaptureIoctl(fd, VIDIOC_ENUM_FMT, &description) == 0)
        {
            for (uint32_t index = 0; index < 64; ++index)
            {
                v4l2_frmsizeenum size{};
                size.index = index;
                size.pixel_format = description.pixelformat;
                // The size union holds width and height in this form only for discrete entries; a
                // stepwise entry ends the list.
                if (CaptureIoctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0 || size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                    break;
                CaptureFormat format;
                format.width = static_cast<int>(size.discrete.width);
                format.height = static_cast<int>(size.discrete.height);
                CaptureReadRates(fd, description.pixelformat, format);
                device.formats.push_back(std::move(format));
            }
        }
    }
    // Reached on every path after a successful open, whether or not the node captures.
    close(fd);
    return capture;
}

std::vector<CaptureDeviceInfo> CaptureMachineDevices()
{
    std::vector<std::string> paths;
    if (DIR* folder = opendir("/dev"))
    {
        while (const dirent* entry = readdir(folder))
            if (std::strncmp(entry->d_name, "video", 5) == 0)
                paths.push_back(std::string("/dev/") + entry->d_name);
        closedir(folder);
    }
    // The directory has no fixed order, so sorting keeps the list stable between calls. The order
    // is by text: video10 comes before video2.
    std::sort(paths.begin(), paths.end());
    std::vector<CaptureDeviceInfo> devices;
    for (const std::string& path : paths)
    {
        CaptureDeviceInfo device;
        if (CaptureReadDevice(path, device))
            devices.push_back(std::move(device));
    }
    return devices;
}
} // namespace

std::vector<CaptureDeviceInfo> ListCaptureDevices()
{
    return g_CaptureDeviceLister != nullptr ? g_CaptureDeviceLister() : CaptureMachineDevices();
}

void SetCaptureDeviceLister(std::vector<CaptureDeviceInfo> (*lister)()) { g_CaptureDeviceLister = lister; }

// Owns everything a stream needs, so an early return from Open releases whatever was built so far.
// The stream index stays -1 until a video stream is found.
struct CaptureStream::State
{
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    MediaVideoDecoder decoder;
    int stream = -1;

    ~State()
    {
        // Both calls accept null, which a half-built state relies on. The decoder member is
        // destroyed after this body, once the input is closed; that works because its Open copies
        // what it needs and keeps no pointer to the stream.
        av_packet_free(&packet);
        avformat_close_input(&format);
    }
};

CaptureStream::CaptureStream(std::unique_ptr<State> state) : m_State(std::move(state)) {}
// Defined here, where State is complete, because the unique_ptr needs the full type to delete it.
CaptureStream::~CaptureStream() = default;

std::unique_ptr<CaptureStream> CaptureStream::Open(const CaptureDeviceInfo& device, int width, int height, double rate,
                                                   std::string& error)
{
    // Only the two sources the shell knows: a camera device, or a generated picture for tests.
    if (device.inputFormat != "video4linux2" && device.inputFormat != "lavfi")
    {
        error = "Unknown capture source \"" + device.inputFormat + "\".";
        return nullptr;
    }
    QuietMediaLibraryLog();
    // The static's initializer runs once per process, on the first Open that gets this far.
    static const bool registered = [] {
        avdevice_register_all();
        return true;
    }();
    (void)registered;
    const AVInputFormat* input = av_find_input_format(device.inputFormat.c_str());
    if (input == nullptr)
    {
        error = "The capture source \"" + device.inputFormat + "\" is not available.";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    AVDictionary* options = nullptr;
    if (device.inputFormat == "video4linux2")
    {
        // Both sides must be positive, for example 640 and 480 give "640x480"; otherwise the size
        // is left to the device. A generated source takes neither option, as its location
        // describes the picture.
        if (width > 0 && height > 0)
            av_dict_set(&options, "video_size", (std::to_string(width) + "x" + std::to_string(height)).c_str(), 0);
        if (rate > 0.0)
            av_dict_set(&options, "framerate", std::to_string(rate).c_str(), 0);
    }
    // Allocated here rather than by the open call, so that the flag below is already set while the
    // device is being opened.
    state->format = avformat_alloc_context();
    if (state->format == nullptr)
    {
        av_dict_free(&options);
        error = "Out of memory.";
        return nullptr;
    }
    // A camera that has no frame yet answers at once instead of holding the main thread.
    state->format->flags |= AVFMT_FLAG_NONBLOCK;
    // On failure FFmpeg frees the context and nulls the pointer, so the state's destructor has
    // nothing left to close.
    const int opened = avformat_open_input(&state->format, device.location.c_str(), input, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (opened < 0)
    {
        error = MediaErrorText(opened, "The capture device could not be opened");
        return nullptr;
    }
    const int found = avformat_find_stream_info(state->format, nullptr);
    if (found < 0)
    {
        error = MediaErrorText(found, "The capture device's picture could not be read");
        return nullptr;
    }
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    state->packet = av_packet_alloc();
    if (state->stream < 0 || state->packet == nullptr)
    {
        error = "The capture device delivers no picture.";
        return nullptr;
    }
    // The decoder writes its own error text.
    if (!state->decoder.Open(state->format->streams[state->stream], error))
        return nullptr;
    return std::unique_ptr<CaptureStream>(new CaptureStream(std::move(state)));
}

MediaReadResult CaptureStream::ReadFrame(MediaFrame& frame, std::string& error)
{
    State& state = *m_State;
    // Bounds the work of one call: after 64 packets without a picture, control returns to the
    // caller, who can ask again.
    for (int attempts = 0; attempts < 64; ++attempts)
    {
        // The decoder is asked first, so a picture it already holds comes out before another
        // packet is read. A live source has no regular end, so kEnd is passed on as an error.
        const MediaReadResult received = state.decoder.Receive(frame, error);
        if (received != MediaReadResult::kNotReady)
            return received == MediaReadResult::kEnd ? MediaReadResult::kError : received;
        av_packet_unref(state.packet);
        const int result = av_read_frame(state.format, state.packet);
        // Nothing has arrived from the camera yet; the decoder keeps its state and the next call
        // carries on from here.
        if (result == AVERROR(EAGAIN))
            return MediaReadResult::kNotReady;
        if (result < 0)
        {
            error = MediaErrorText(result, "The capture device stopped delivering");
            return MediaReadResult::kError;
        }
        // Packets of other streams are dropped. A packet the decoder refuses only costs its
        // picture, as the loop goes on to the next one.
        if (state.packet->stream_index == state.stream)
            state.decoder.Send(state.packet);
    }
    return MediaReadResult::kNotReady;
}
