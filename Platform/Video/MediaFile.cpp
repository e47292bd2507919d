/*
 * Opens a movie or sound file, local or over the network, and hands out its pictures and its sound
 * as 16-bit samples. MediaFile::Open picks the protocol, finds the best video and audio streams
 * and sets up their decoders in a State object. ReadVideoFrame and ReadAudio then pull packets
 * from the one shared demuxer, each dropping the packets it does not want, so one MediaFile serves
 * either pictures or sound in a run. SeekTo clears decoders, pending samples and end flags
 * together. MediaProbe runs Open on its own thread, and a shared atomic flag lets its owner break
 * off a blocked read.
 */
#include "Platform/Video/MediaFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Platform/Video/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace
{
// Network reads give up after this long without data (microseconds), so a stream that stops ends in
// a failure instead of a wait without end.
constexpr int64_t kMediaNetworkTimeoutMicroseconds = 5 * 1000 * 1000;

int MediaHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only "://" marks a scheme, so a name that merely contains a colon remains a file path.
bool MediaHasScheme(const std::string& location) { return location.find("://") != std::string::npos; }
} // namespace

bool IsMediaFileLocation(const std::string& location)
{
    return !MediaHasScheme(location) || location.rfind("file://", 0) == 0;
}

std::string MediaFilePath(const std::string& location)
{
    if (!IsMediaFileLocation(location))
        return std::string();
    if (location.rfind("file://", 0) != 0)
        return location;
    std::string encoded = location.substr(7);
    // "file://localhost/path" names the same file as "file:///path".
    if (encoded.rfind("localhost/", 0) == 0)
        encoded = encoded.substr(9);
    std::string path;
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        // Two characters must follow the percent sign; a cut-off escape at the end is copied
        // literally.
        if (encoded[i] == '%' && i + 2 < encoded.size())
        {
            const int high = MediaHexValue(encoded[i + 1]);
            const int low = MediaHexValue(encoded[i + 2]);
            // For "%41" the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A. An escape with
            // other characters, such as "%zz", falls through and is kept as text.
            if (high >= 0 && low >= 0)
            {
                path.push_back(static_cast<char>(high * 16 + low));
                // Together with the loop's own step this passes all three characters of the
                // escape.
                i += 2;
                continue;
            }
        }
        path.push_back(encoded[i]);
    }
    return path;
}

// Owns the demuxer, both decoders and the samples in between. It stays at one heap address for its
// whole life, which the interrupt callback depends on.
struct MediaFile::State
{
    // The flag reads watch; the library keeps copies of the callback in its I/O contexts, so the
    // callback points at this record, which lives as long as they do, and reads the flag through it.
    std::atomic<const std::atomic<bool>*> abandon{nullptr};
    AVFormatContext* format = nullptr;
    MediaVideoDecoder video;
    AVCodecContext* audioCodec = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler was set up to take; a frame that differs (a damaged or changing stream) gets
    // a resampler of its own shape, with the same output.
    AVChannelLayout resamplerLayout{};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    // Index into the demuxer's streams, or -1 when there is none to play; the read methods test
    // this first.
    int videoStream = -1;
    int audioStream = -1;
    MediaTracks tracks;
    AVPacket* packet = nullptr;
    AVFrame* audioFrame = nullptr;
    // Converted samples not handed out yet.
    std::vector<int16_t> audioPending;
    // Counts single samples, not frames, and so moves by a multiple of the channel count.
    size_t audioPendingOffset = 0;
    // The ended flags make every later read report the end at once, until SeekTo clears them.
    bool audioEnded = false;
    bool videoEnded = false;
    // The draining flags mean that the file gave no more packets and the decoder got its null
    // packet, so it may only be emptied now.
    bool videoDraining = false;
    bool audioDraining = false;

    ~State()
    {
        // These calls all accept null, so a state left half built by a failed Open is released the
        // same way.
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        avcodec_free_context(&audioCodec);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avformat_close_input(&format);
    }

    // Sets the resampler up for frames of this shape; false when the shape cannot be converted.
    bool ShapeResampler(const AVChannelLayout& layout, int format, int rate)
    {
        // The usual case: consecutive frames of one shape keep the resampler and the samples it
        // holds.
        if (resampler != nullptr && format == resamplerFormat && rate == resamplerRate &&
            av_channel_layout_compare(&layout, &resamplerLayout) == 0)
            return true;
        // The old shape is forgotten before the new one is tried, so a failure leaves no resampler
        // and the next frame starts from scratch.
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        resamplerFormat = -1;
        if (layout.nb_channels <= 0 || layout.nb_channels > 64 || rate <= 0 || rate > 384000 || format < 0)
            return false;
        // The output shape comes from the tracks, so Open must fill in audioChannels and
        // audioSampleRate before the first call. It stays fixed while the input shape changes.
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, tracks.audioChannels);
        // The library takes the input layout without const, though it only reads it.
        const bool made = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, tracks.audioSampleRate,
                                              const_cast<AVChannelLayout*>(&layout),
                                              static_cast<AVSampleFormat>(format), rate, 0, nullptr) >= 0 &&
                          swr_init(resampler) >= 0;
        av_channel_layout_uninit(&outLayout);
        if (!made)
        {
            swr_free(&resampler);
            return false;
        }
        // A copy of its own, because the layout passed in may belong to a frame that is released
        // soon after.
        av_channel_layout_copy(&resamplerLayout, &layout);
        resamplerFormat = format;
        resamplerRate = rate;
        return true;
    }

    // Reads packets until one of the wanted stream arrives; false at the end of the file or a read
    // failure. Packets of the other stream go to its decoder as well, so neither falls behind.
    bool ReadPacketFor(int stream)
    {
        for (;;)
        {
            // Releases the packet of the previous pass or call. The wanted packet stays valid
            // until the next call, long enough for the caller to send it.
            av_packet_unref(packet);
            const int result = av_read_frame(format, packet);
            // End of file, a network timeout and an abandoned read look the same to the caller,
            // who then drains the decoder.
            if (result < 0)
                return false;
            if (packet->stream_index == stream)
                return true;
        }
    }
};

namespace
{
// FFmpeg calls this during blocking reads and gives up when it returns 1. A null pointer means
// nobody is watching any more, so the read goes on.
int MediaFileInterrupted(void* opaque)
{
    const std::atomic<bool>* flag = static_cast<MediaFile::State*>(opaque)->abandon.load(std::memory_order_acquire);
    return flag != nullptr && flag->load(std::memory_order_acquire) ? 1 : 0;
}
} // namespace

MediaFile::MediaFile(std::unique_ptr<State> state) : m_State(std::move(state)) {}
// Stands here because State is complete only in this file.
MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& location, std::string& error, const std::atomic<bool>* abandon)
{
    QuietMediaLibraryLog();
    auto state = std::make_unique<State>();
    AVDictionary* options = nullptr;
    std::string url;
    if (IsMediaFileLocation(location))
    {
        const std::string path = MediaFilePath(location);
        if (path.empty())
        {
            error = "The file name is empty.";
            return nullptr;
        }
        // Always the file protocol: a path that looks like "subfile:..." or "pipe:..." is still a path.
        url = "file:" + path;
        // The list also binds whatever the opened file refers to, so a local playlist cannot lead
        // to the network.
        av_dict_set(&options, "protocol_whitelist", "file", 0);
    }
    else
    {
        url = location;
        av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls,crypto,httpproxy", 0);
        av_dict_set_int(&options, "rw_timeout", kMediaNetworkTimeoutMicroseconds, 0);
        av_dict_set_int(&options, "timeout", kMediaNetworkTimeoutMicroseconds, 0);
    }
    state->format = avformat_alloc_context();
    if (state->format == nullptr)
    {
        av_dict_free(&options);
        error = "Out of memory.";
        return nullptr;
    }
    // Flag and callback are in place before the open call, so that opening and stream probing can
    // be broken off too.
    state->abandon.store(abandon, std::memory_order_release);
    state->format->interrupt_callback.callback = &MediaFileInterrupted;
    // The raw pointer stays good when the unique_ptr moves into the MediaFile, as only ownership
    // moves and not the object.
    state->format->interrupt_callback.opaque = state.get();
    // On failure the library frees the context and nulls the pointer, so the state's destructor
    // does not close it a second time.
    const int opened = avformat_open_input(&state->format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
    {
        error = MediaErrorText(opened, "The file could not be opened");
        return nullptr;
    }
    const int found = avformat_find_stream_info(state->format, nullptr);
    if (found < 0)
    {
        error = MediaErrorText(found, "The file's tracks could not be read");
        return nullptr;
    }
    state->packet = av_packet_alloc();
    state->audioFrame = av_frame_alloc();
    if (state->packet == nullptr || state->audioFrame == nullptr)
    {
        error = "Out of memory.";
        return nullptr;
    }

    MediaTracks& tracks = state->tracks;
    state->videoStream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state->videoStream >= 0)
    {
        AVStream* stream = state->format->streams[state->videoStream];
        // A video track that cannot be decoded fails the whole file, unlike a sound track, which
        // is given up further down.
        if (!state->video.Open(stream, error))
            return nullptr;
        tracks.hasVideo = true;
        tracks.width = stream->codecpar->width;
        tracks.height = stream->codecpar->height;
        // The average rate is preferred, for example 30000/1001 for about 29.97. The second field
        // stands in when the average is unknown, and with neither the rate is left as it was.
        if (stream->avg_frame_rate.den != 0 && stream->avg_frame_rate.num > 0)
            tracks.frameRate = av_q2d(stream->avg_frame_rate);
        else if (stream->r_frame_rate.den != 0 && stream->r_frame_rate.num > 0)
            tracks.frameRate = av_q2d(stream->r_frame_rate);
    }
    state->audioStream = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (state->audioStream >= 0)
    {
        AVStream* stream = state->format->streams[state->audioStream];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        state->audioCodec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        bool ready = state->audioCodec != nullptr && avcodec_parameters_to_context(state->audioCodec, stream->codecpar) >= 0 &&
                     avcodec_open2(state->audioCodec, codec, nullptr) >= 0;
        const int sourceChannels = ready ? state->audioCodec->ch_layout.nb_channels : 0;
        const int rate = ready ? state->audioCodec->sample_rate : 0;
        // The same rate limit as in ShapeResampler, tested here before the rate is published in
        // the tracks.
        if (ready && sourceChannels > 0 && rate > 0 && rate <= 384000)
        {
            // Mono stays mono, and anything wider is mixed down to stereo: 6 channels become 2.
            tracks.audioChannels = std::min(sourceChannels, 2);
            tracks.audioSampleRate = rate;
            ready = state->ShapeResampler(state->audioCodec->ch_layout, state->audioCodec->sample_fmt, rate);
        }
        else
            ready = false;
        if (ready)
            tracks.hasAudio = true;
        else
        {
            // A sound track this build cannot decode leaves a silent movie rather than none.
            swr_free(&state->resampler);
            // The index, codec and track values are reset together, so that ReadAudio sees a file
            // without sound and never divides by a channel count of 0.
            avcodec_free_context(&state->audioCodec);
            state->audioStream = -1;
            tracks.audioChannels = 0;
            tracks.audioSampleRate = 0;
        }
    }
    if (!tracks.hasVideo && !tracks.hasAudio)
    {
        error = "The file has no video or audio track that can be played.";
        return nullptr;
    }
    // The container counts in units of AV_TIME_BASE, one million per second: 90500000 is 90.5
    // seconds.
    if (state->format->duration != AV_NOPTS_VALUE && state->format->duration > 0)
        tracks.duration = static_cast<double>(state->format->duration) / AV_TIME_BASE;
    return std::unique_ptr<MediaFile>(new MediaFile(std::move(state)));
}

const MediaTracks& MediaFile::Tracks() const { return m_State->tracks; }

uint64_t MediaFile::DecodedVideoFrames() const { return m_State->video.decodedFrames; }

// After this the callback no longer reaches the caller's flag, which may then be destroyed before
// the file.
void MediaFile::ForgetAbandonFlag() { m_State->abandon.store(nullptr, std::memory_order_release); }

MediaReadResult MediaFile::ReadVideoFrame(MediaFrame& frame, std::string& error)
{
    State& state = *m_State;
    if (state.videoStream < 0 || state.videoEnded)
        return MediaReadResult::kEnd;
    for (;;)
    {
        // The decoder is emptied before another packet is read, since one packet can yield several
        // pictures and some yield none.
        const MediaReadResult received = state.video.Receive(frame, error);
        if (received == MediaReadResult::kFrame)
            return received;
        if (received == MediaReadResult::kError || received == MediaReadResult::kEnd)
        {
            // An error is reported once; later calls return kEnd until a seek.
            state.videoEnded = true;
            return received;
        }
        // A draining decoder that still asks for packets will get none, so this counts as the end
        // and keeps the loop from running forever.
        if (state.videoDraining)
        {
            state.videoEnded = true;
            return MediaReadResult::kEnd;
        }
        if (!state.ReadPacketFor(state.videoStream))
        {
            // A truncated file ends here: what the decoder still holds comes out first.
            state.videoDraining = true;
            state.video.Send(nullptr);
            // Back to Receive, which now returns the held pictures one by one and then kEnd.
            continue;
        }
        if (!state.video.Send(state.packet))
        {
            // A damaged packet is skipped; the decoder recovers at the next key frame.
            continue;
        }
    }
}

// Writes interleaved samples and returns the number of frames, one frame being one sample per
// channel. The result falls short of the request only when the sound ends, and is 0 without a
// sound track.
size_t MediaFile::ReadAudio(int16_t* samples, size_t frames)
{
    State& state = *m_State;
    if (state.audioStream < 0 || samples == nullptr)
        return 0;
    const size_t channels = static_cast<size_t>(state.tracks.audioChannels);
    size_t written = 0;
    while (written < frames)
    {
        // With 2 channels, 2048 pending samples and an offset of 512, (2048 - 512) / 2 = 768
        // frames are ready. A request for 1000 takes those 768 and goes round again for the other
        // 232.
        const size_t available = (state.audioPending.size() - state.audioPendingOffset) / channels;
        if (available > 0)
        {
            const size_t take = std::min(available, frames - written);
            std::memcpy(samples + written * channels, state.audioPending.data() + state.audioPendingOffset,
                        take * channels * sizeof(int16_t));
            state.audioPendingOffset += take * channels;
            written += take;
            continue;
        }
        // Tested after the pending samples, so the last converted ones are still handed out.
        if (state.audioEnded)
            break;
        state.audioPending.clear();
        state.audioPendingOffset = 0;
        const int received = avcodec_receive_frame(state.audioCodec, state.audioFrame);
        if (received == 0)
        {
            const int count = state.audioFrame->nb_samples;
            // Empty frames are skipped, and the limit of 1048576 samples per channel keeps a
            // damaged frame from asking for a huge buffer.
            if (count <= 0 || count > 1 << 20)
            {
                av_frame_unref(state.audioFrame);
                continue;
            }
            // Frames whose shape cannot be converted are left out, and the sound goes on with the
            // next one.
            if (!state.ShapeResampler(state.audioFrame->ch_layout, state.audioFrame->format, state.audioFrame->sample_rate))
            {
                av_frame_unref(state.audioFrame);
                continue;
            }
            // An upper bound that includes samples the resampler still holds. The buffer is sized
            // for it first and cut to the real count after the conversion.
            const int outCount = swr_get_out_samples(state.resampler, count);
            if (outCount <= 0)
            {
                av_frame_unref(state.audioFrame);
                continue;
            }
            state.audioPending.resize(static_cast<size_t>(outCount) * channels);
            uint8_t* out = reinterpret_cast<uint8_t*>(state.audioPending.data());
            const int converted = swr_convert(state.resampler, &out, outCount,
                                              const_cast<const uint8_t**>(state.audioFrame->extended_data), count);
            av_frame_unref(state.audioFrame);
            // A failed conversion leaves the buffer empty, and the loop moves on to the next
            // frame.
            state.audioPending.resize(converted > 0 ? static_cast<size_t>(converted) * channels : 0);
            continue;
        }
        // Only a request for more input leads on to reading a packet. The end of the stream, a
        // decoding error, or such a request while draining all end the sound.
        if (received != AVERROR(EAGAIN) || state.audioDraining)
        {
            state.audioEnded = true;
            continue;
        }
        // The audio reader walks the file on its own (the sound kit owns a MediaFile of its own), so
        // the video packets it passes are dropped here.
        if (!state.ReadPacketFor(state.audioStream))
        {
            state.audioDraining = true;
            // The null packet starts draining; the passes that follow collect the frames still
            // inside the decoder.
            avcodec_send_packet(state.audioCodec, nullptr);
            continue;
        }
        avcodec_send_packet(state.audioCodec, state.packet);
    }
    return written;
}

bool MediaFile::SeekTo(double seconds)
{
    State& state = *m_State;
    // Negative times count as 0, and 2.5 seconds become 2500000.
    const int64_t target = static_cast<int64_t>(std::max(0.0, seconds) * AV_TIME_BASE);
    // Stream -1 means the target is in AV_TIME_BASE units. The target is also the upper limit, so
    // reading resumes at or before it and the first pictures can be earlier than asked for. A
    // failed seek returns before any state is touched.
    if (avformat_seek_file(state.format, -1, INT64_MIN, target, target, 0) < 0)
        return false;
    // The decoders must forget frames from the old position. A flush also ends draining, after
    // which they accept packets again.
    state.video.Flush();
    if (state.audioCodec != nullptr)
        avcodec_flush_buffers(state.audioCodec);
    // Converted samples from before the seek would otherwise be played first.
    state.audioPending.clear();
    state.audioPendingOffset = 0;
    state.audioEnded = state.videoEnded = state.audioDraining = state.videoDraining = false;
    return true;
}

MediaProbe::MediaProbe(std::string location) : m_Location(std::move(location))
{
    m_Thread.SetName("MediaProbe");
    // Started last, since Run uses the object's members from another thread.
    m_Thread.StartThread(&MediaProbe::Run, this);
}

MediaProbe::~MediaProbe()
{
    // The flag is raised before the join, so a blocked read breaks off early instead of holding up
    // the destructor. The join comes before the members go away, because Run still writes to them.
    m_Abandon.store(true, std::memory_order_release);
    m_Thread.Join(false);
}

// Hands over ownership, so a second call returns null. Run writes the pointer without a lock, so
// it may be taken only after m_Done has been seen as true.
std::unique_ptr<MediaFile> MediaProbe::TakeFile()
{
    // The file outlives the probe, whose flag it watched.
    if (m_File != nullptr)
        m_File->ForgetAbandonFlag();
    return std::move(m_File);
}

void* MediaProbe::Run(void* self)
{
    MediaProbe& probe = *static_cast<MediaProbe*>(self);
    std::string error;
    std::unique_ptr<MediaFile> file = MediaFile::Open(probe.m_Location, error, &probe.m_Abandon);
    if (file != nullptr)
    {
        // The tracks are copied before the file is moved, so they remain readable once the file
        // has been taken.
        probe.m_Tracks = file->Tracks();
        probe.m_Succeeded = true;
        probe.m_File = std::move(file);
    }
    else
        probe.m_Error = error;
    // Comes after all the results: a thread that reads true here with acquire ordering also sees
    // the tracks, file or error written before it.
    probe.m_Done.store(true, std::memory_order_release);
    return nullptr;
}
