/*
 * Encodes the tests' movies and tones with FFmpeg's libraries. Both writers follow the same order:
 * create the muxer, open the encoders, copy their parameters to the streams, open the file, write
 * the header, encode, flush, and write the trailer. One state object owns the FFmpeg objects, and
 * a shared drain step moves finished packets from an encoder into the file. A failing step sets
 * the error text and returns false, and the state's destructor then cleans up whatever had been
 * created.
 */
#include "Tests/Shell/Video/MovieWriter.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace
{
// Owns everything one writing run allocates, so the writers can return at any step without
// cleaning up by hand.
struct MovieWriterState
{
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // The two streams belong to the format context and are freed with it, so the destructor leaves
    // them alone.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // FFmpeg's free functions accept pointers that are still null, which covers a run that stopped
    // early. The format needs its own check because its file handle is read through it, and that
    // handle is closed first because freeing the context does not close it.
    ~MovieWriterState()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr)
        {
            if (format->pb != nullptr)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

// Called after each frame sent and once more after the flush. Returns false if the encoder or the
// muxer fails.
bool MovieWriterDrain(MovieWriterState& state, AVCodecContext* codec, AVStream* stream)
{
    for (;;)
    {
        const int result = avcodec_receive_packet(codec, state.packet);
        // The encoder wanting more input and the encoder being fully flushed both mean that no
        // packet is waiting, which is success here.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // The muxer may choose another time base when the header is written, so the stream's is
        // read now. A time of 3 in tenths of a second becomes 300 if the stream counts
        // milliseconds.
        av_packet_rescale_ts(state.packet, codec->time_base, stream->time_base);
        // The encoder knows nothing of streams; without the index the muxer could not tell sound
        // from pictures.
        state.packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again. It also orders packets by time across streams, which matters because
        // the pictures are encoded in full before the sound.
        if (av_interleaved_write_frame(state.format, state.packet) < 0)
            return false;
    }
}
} // namespace

bool WriteTestMovie(const std::string& path, const TestMovieRecipe& recipe, std::string& error)
{
    MovieWriterState state;
    // The container is named outright, so the file's extension does not decide it. The failure
    // returns use the comma operator: the message is assigned first, then false is returned.
    if (avformat_alloc_output_context2(&state.format, nullptr, "ogg", path.c_str()) < 0)
        return error = "no ogg muxer", false;
    const AVCodec* theora = avcodec_find_encoder_by_name("libtheora");
    if (theora == nullptr)
        return error = "no theora encoder", false;
    state.videoStream = avformat_new_stream(state.format, nullptr);
    state.video = avcodec_alloc_context3(theora);
    state.video->width = recipe.width;
    state.video->height = recipe.height;
    state.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a picture's index serves as its timestamp: index 3 at ten frames a
    // second is 0.3 s.
    state.video->time_base = AVRational{1, recipe.framesPerSecond};
    state.video->framerate = AVRational{recipe.framesPerSecond, 1};
    state.video->gop_size = 1;
    // Generous for this size: 400000 bits a picture at ten a second, where a raw 64x48 4:2:0
    // picture takes 36864. The rate does not force the colours to degrade.
    state.video->bit_rate = 4000000;
    // Asks for the codec headers in the encoder's extradata instead of in the packets. It must be
    // set before the encoder is opened, because opening creates them.
    state.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(state.video, theora, nullptr) < 0)
        return error = "theora did not open", false;
    // Copied after opening, so that the stream also receives the headers the muxer has to write.
    avcodec_parameters_from_context(state.videoStream->codecpar, state.video);
    state.videoStream->time_base = state.video->time_base;
    // Without a tone the audio encoder stays null, and the sound part further down is skipped.
    if (recipe.toneSeconds > 0.0)
    {
        const AVCodec* vorbis = avcodec_find_encoder_by_name("libvorbis");
        if (vorbis == nullptr)
            return error = "no vorbis encoder", false;
        state.audioStream = avformat_new_stream(state.format, nullptr);
        state.audio = avcodec_alloc_context3(vorbis);
        state.audio->sample_rate = 22050;
        state.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&state.audio->ch_layout, 1);
        // One tick is one sample, so a block's first sample number serves as its timestamp.
        state.audio->time_base = AVRational{1, 22050};
        state.audio->bit_rate = 64000;
        state.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(state.audio, vorbis, nullptr) < 0)
            return error = "vorbis did not open", false;
        avcodec_parameters_from_context(state.audioStream->codecpar, state.audio);
        state.audioStream->time_base = state.audio->time_base;
    }
    // The file is created once the encoders have opened, so a missing encoder leaves no file
    // behind.
    if (avio_open(&state.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return error = "cannot write " + path, false;
    if (avformat_write_header(state.format, nullptr) < 0)
        return error = "header", false;
    state.frame = av_frame_alloc();
    state.packet = av_packet_alloc();
    for (size_t i = 0; i < recipe.colors.size(); ++i)
    {
        // The encoder may still hold the last picture's buffer, so each round drops this reference
        // and allocates a new buffer. Unref also resets the format and size, which is why they are
        // set again.
        av_frame_unref(state.frame);
        state.frame->format = AV_PIX_FMT_YUV420P;
        state.frame->width = recipe.width;
        state.frame->height = recipe.height;
        av_frame_get_buffer(state.frame, 0);
        // Red (255, 0, 0) gives Y = 16 + 65.481, rounded to 81, U = 90 and V = 240; white gives
        // 235, 128 and 128. The results stay within 16 to 240, so the casts to a byte lose
        // nothing.
        const double r = recipe.colors[i][0], g = recipe.colors[i][1], b = recipe.colors[i][2];
        // Full-swing RGB to the studio-range YCbCr the decoder converts back.
        const auto y = static_cast<uint8_t>(std::lround(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0));
        const auto u = static_cast<uint8_t>(std::lround(128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0));
        const auto v = static_cast<uint8_t>(std::lround(128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0));
        // Rows are stepped by linesize, which may be larger than the width because of alignment
        // padding.
        for (int row = 0; row < recipe.height; ++row)
            std::fill_n(state.frame->data[0] + row * state.frame->linesize[0], recipe.width, y);
        // The colour planes have half the size both ways, 32x24 for a 64x48 picture, so the
        // recipe's width and height are taken to be even.
        for (int row = 0; row < recipe.height / 2; ++row)
        {
            std::fill_n(state.frame->data[1] + row * state.frame->linesize[1], recipe.width / 2, u);
            std::fill_n(state.frame->data[2] + row * state.frame->linesize[2], recipe.width / 2, v);
        }
        state.frame->pts = static_cast<int64_t>(i);
        if (avcodec_send_frame(state.video, state.frame) < 0 || !MovieWriterDrain(state, state.video, state.videoStream))
            return error = "video encode", false;
    }
    // A null frame tells the encoder that no more input comes, and the drain after it collects
    // what was held back.
    avcodec_send_frame(state.video, nullptr);
    MovieWriterDrain(state, state.video, state.videoStream);
    if (state.audio != nullptr)
    {
        const int total = static_cast<int>(recipe.toneSeconds * 22050);
        // A frame size of 0 means the encoder takes blocks of any length, so 1024 is used then.
        const int chunk = state.audio->frame_size > 0 ? state.audio->frame_size : 1024;
        for (int done = 0; done < total; done += chunk)
        {
            av_frame_unref(state.frame);
            state.frame->format = AV_SAMPLE_FMT_FLTP;
            // The last block may be short. 8820 samples in blocks of 1024 make eight full ones and
            // a final one of 628.
            state.frame->nb_samples = std::min(chunk, total - done);
            state.frame->sample_rate = 22050;
            av_channel_layout_default(&state.frame->ch_layout, 1);
            av_frame_get_buffer(state.frame, 0);
            auto* samples = reinterpret_cast<float*>(state.frame->data[0]);
            // The phase is computed from the sample's position in the whole tone, so there is no
            // click where two blocks meet. The factor 0.5 is half scale.
            for (int i = 0; i < state.frame->nb_samples; ++i)
                samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (done + i) / 22050.0));
            state.frame->pts = done;
            if (avcodec_send_frame(state.audio, state.frame) < 0 || !MovieWriterDrain(state, state.audio, state.audioStream))
                return error = "audio encode", false;
        }
        avcodec_send_frame(state.audio, nullptr);
        MovieWriterDrain(state, state.audio, state.audioStream);
    }
    // Writes out packets still held for interleaving and finishes the container, so it must run
    // after both flushes and before the state closes the file.
    if (av_write_trailer(state.format) < 0)
        return error = "trailer", false;
    return true;
}

bool WriteTestLayer2Tone(const std::string& path, int channels, double seconds, std::string& error)
{
    MovieWriterState state;
    if (avformat_alloc_output_context2(&state.format, nullptr, "mp2", path.c_str()) < 0)
        return error = "no mp2 muxer", false;
    const AVCodec* mp2 = avcodec_find_encoder_by_name("mp2");
    if (mp2 == nullptr)
        return error = "no mp2 encoder", false;
    state.audioStream = avformat_new_stream(state.format, nullptr);
    state.audio = avcodec_alloc_context3(mp2);
    state.audio->sample_rate = 44100;
    // Interleaved 16-bit samples: all channels share one plane, unlike the planar floats used for
    // Vorbis.
    state.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&state.audio->ch_layout, channels);
    state.audio->time_base = AVRational{1, 44100};
    // 96 kbit/s per channel in either case.
    state.audio->bit_rate = channels == 1 ? 96000 : 192000;
    if (avcodec_open2(state.audio, mp2, nullptr) < 0)
        return error = "mp2 did not open", false;
    avcodec_parameters_from_context(state.audioStream->codecpar, state.audio);
    state.audioStream->time_base = state.audio->time_base;
    if (avio_open(&state.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return error = "cannot write " + path, false;
    if (avformat_write_header(state.format, nullptr) < 0)
        return error = "header", false;
    state.frame = av_frame_alloc();
    state.packet = av_packet_alloc();
    const int total = static_cast<int>(seconds * 44100);
    const int chunk = state.audio->frame_size;
    // Only whole blocks are encoded and the rest is left out. Layer II blocks are 1152 samples, so
    // 0.5 s (22050 samples) gives 19 blocks, 21888 samples.
    for (int done = 0; done + chunk <= total; done += chunk)
    {
        av_frame_unref(state.frame);
        state.frame->format = AV_SAMPLE_FMT_S16;
        state.frame->nb_samples = chunk;
        state.frame->sample_rate = 44100;
        av_channel_layout_default(&state.frame->ch_layout, channels);
        av_frame_get_buffer(state.frame, 0);
        auto* samples = reinterpret_cast<int16_t*>(state.frame->data[0]);
        // Every channel gets the same value at index i * channels + c; in stereo, sample 5 of the
        // second channel is at index 11. The peak of 12000 is a little over a third of full scale.
        for (int i = 0; i < chunk; ++i)
            for (int c = 0; c < channels; ++c)
                samples[i * channels + c] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * (done + i) / 44100.0));
        state.frame->pts = done;
        if (avcodec_send_frame(state.audio, state.frame) < 0 || !MovieWriterDrain(state, state.audio, state.audioStream))
            return error = "audio encode", false;
    }
    avcodec_send_frame(state.audio, nullptr);
    MovieWriterDrain(state, state.audio, state.audioStream);
    if (av_write_trailer(state.format) < 0)
        return error = "trailer", false;
    return true;
}
