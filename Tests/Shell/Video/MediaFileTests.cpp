/*
 * Tests for reading movies and capture sources, run against small movies written into a temporary
 * folder at run time. A test usually writes a movie from a recipe, opens it by path or URL, and
 * reads frames until the result is no longer a frame. Opening returns null and fills an error
 * string on failure, so the pointer is checked before anything is read. Probes open the movie on a
 * thread of their own and are polled until done before their results are looked at. The sound test
 * drives a scripted device by hand, so the clock it checks depends on the samples rendered and not
 * on real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/Video/MediaFile.h"
#include "Platform/Video/MovieSound.h"
#include "Tests/Shell/Video/MovieWriter.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Red and blue are both present, so swapped channels would show up as a wrong colour; white checks
// that the three channels reach full level together.
const std::vector<std::array<uint8_t, 3>> kMediaFourColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// A failed write is recorded but does not stop the test: the path comes back either way, and the
// caller's own check on opening ends the test.
std::string MediaWriteMovie(const TemporaryFolder& folder, const std::string& name, const TestMovieRecipe& recipe)
{
    const std::string path = folder / name;
    std::string error;
    EXPECT_TRUE(WriteTestMovie(path, recipe, error)) << error;
    return path;
}

// The stream closes when the function returns, so the bytes are in the file before the caller
// opens it. Binary mode keeps them unchanged.
void MediaWriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened gives an empty string, not a failure, so a caller that depends on
// the content checks its size.
std::string MediaReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The centre pixel, as R, G, B.
std::array<int, 3> MediaCentre(const MediaFrame& frame)
{
    // Rows are taken as packed, four bytes a pixel. For 64x48 the index is (24 * 64 + 32) * 4 =
    // 6272.
    const size_t at = (static_cast<size_t>(frame.height / 2) * frame.width + frame.width / 2) * 4;
    // Pixels are stored B, G, R, A, so the bytes are picked in reverse to return R, G, B.
    return {frame.pixels[at + 2], frame.pixels[at + 1], frame.pixels[at]};
}
} // namespace

TEST(MediaFile, DecodesEachFrameToBGRAWithItsTime)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    const std::string path = MediaWriteMovie(folder, "four.ogv", recipe);
    std::string error;
    std::unique_ptr<MediaFile> file = MediaFile::Open(path, error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_TRUE(file->Tracks().hasVideo);
    EXPECT_FALSE(file->Tracks().hasAudio);
    EXPECT_EQ(file->Tracks().width, 64);
    EXPECT_EQ(file->Tracks().height, 48);
    EXPECT_NEAR(file->Tracks().frameRate, 10.0, 0.01);
    for (size_t i = 0; i < kMediaFourColours.size(); ++i)
    {
        MediaFrame frame;
        // The frame must exist before its size and pixels are looked at, so a failed read ends the
        // test here and prints the frame's index with the error.
        ASSERT_EQ(file->ReadVideoFrame(frame, error), MediaReadResult::kFrame) << i << error;
        EXPECT_EQ(frame.width, 64);
        EXPECT_EQ(frame.height, 48);
        // Checked with ASSERT because the centre pixel is indexed next, which needs the whole
        // 64x48 buffer.
        ASSERT_EQ(frame.pixels.size(), 64u * 48u * 4u);
        // At ten frames a second, frame 3 is due at 0.3 s, counted from a first frame at 0.
        EXPECT_NEAR(frame.presentationTime, 0.1 * static_cast<double>(i), 1e-6);
        const std::array<int, 3> centre = MediaCentre(frame);
        // Solid colours still shift a little through the YCbCr rounding and the lossy encoder, so
        // each channel may be off by up to 16.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(centre[c], kMediaFourColours[i][c], 16) << "frame " << i << " channel " << c;
        // Byte 3 is the alpha of the first pixel: the movie has no alpha, and the frame comes out
        // opaque.
        EXPECT_EQ(frame.pixels[3], 255);
    }
    MediaFrame after;
    // The end is a result of its own, not an error, and the read that finds it does not add to the
    // decoded count below.
    EXPECT_EQ(file->ReadVideoFrame(after, error), MediaReadResult::kEnd);
    EXPECT_EQ(file->DecodedVideoFrames(), 4u);
    // A file location names the same file.
    EXPECT_NE(MediaFile::Open("file://" + path, error), nullptr) << error;
}

TEST(MediaFile, LocationsSayWhetherTheyNameLocalFiles)
{
    struct Case
    {
        const char* location;
        bool file;
        const char* path;
    };
    // A plain path passes through unchanged. In a file URL the scheme and a localhost host are
    // dropped and percent escapes are decoded, so %20 becomes a space and %25 a percent sign,
    // while an escape that is not hexadecimal stays as written. Network locations have no path,
    // which is reported as an empty string.
    const Case cases[] = {
        {"/data/intro.ogv", true, "/data/intro.ogv"},
        {"relative/intro.ogv", true, "relative/intro.ogv"},
        {"file:///data/my%20movie.ogv", true, "/data/my movie.ogv"},
        {"file://localhost/data/a.ogv", true, "/data/a.ogv"},
        {"file:///data/100%25.ogv", true, "/data/100%.ogv"},
        {"file:///data/bad%zz", true, "/data/bad%zz"},
        {"http://127.0.0.1:8000/m.ogv", false, ""},
        {"rtsp://example/stream", false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsMediaFileLocation(c.location), c.file) << c.location;
        EXPECT_EQ(MediaFilePath(c.location), c.path) << c.location;
    }
}

// Damaged, truncated, empty and oversized movies end in a reported failure, never a crash.
TEST(MediaFile, BadFilesAreRefusedOrEndWithAReportedFailure)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    const std::string good = MediaReadBytes(MediaWriteMovie(folder, "good.ogv", recipe));
    // An empty or tiny file would make the damaged copies below meaningless, so the test stops
    // here if the good movie was not written.
    ASSERT_GT(good.size(), 200u);

    struct Case
    {
        const char* name;
        std::string bytes;
        // False means the open must fail with a message. True means it may succeed, but a refusal
        // with a message is accepted too, since damage may reach what the demuxer needs.
        bool opens;
    };
    // The first third stays intact so that the movie's start can still be recognised; after that
    // every seventh byte is changed. XOR with a value other than zero always alters the byte it
    // hits.
    std::string flipped = good;
    for (size_t i = good.size() / 3; i < good.size(); i += 7)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    // The frame that follows this header is complete, 9000 * 16 * 3 / 2 = 216000 bytes of 4:2:0
    // picture, so the refusal comes from the width and not from missing data.
    const std::string y4mHeader = "YUV4MPEG2 W9000 H16 F10:1 Ip A1:1 C420jpeg\nFRAME\n";
    const Case cases[] = {
        {"empty.ogv", "", false},
        {"garbage.ogv", std::string(4096, '\x7f'), false},
        {"huge.y4m", y4mHeader + std::string(9000 * 16 * 3 / 2, '\x10'), false},
        {"zero.y4m", "YUV4MPEG2 W0 H0 F10:1 Ip A1:1 C420jpeg\nFRAME\n", false},
        {"truncated.ogv", good.substr(0, good.size() / 2), true},
        {"flipped.ogv", flipped, true},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder / c.name;
        MediaWriteBytes(path, c.bytes);
        std::string error;
        std::unique_ptr<MediaFile> file = MediaFile::Open(path, error);
        if (!c.opens)
        {
            EXPECT_EQ(file, nullptr) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        if (file == nullptr)
        {
            // Reached for the two damaged movies when they do not open; there is nothing to read,
            // but the reason must be given.
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        int frames = 0;
        MediaFrame frame;
        MediaReadResult result;
        // The cap keeps a decoder that never ends from hanging the test. When it is hit the last
        // result is still a frame, so the check after the loop fails.
        while ((result = file->ReadVideoFrame(frame, error)) == MediaReadResult::kFrame && frames < 100)
        {
            EXPECT_EQ(frame.pixels.size(), static_cast<size_t>(frame.width) * frame.height * 4) << c.name;
            ++frames;
        }
        EXPECT_TRUE(result == MediaReadResult::kEnd || result == MediaReadResult::kError) << c.name;
        // Damage may lose frames but must not invent any: the good movie has four.
        EXPECT_LE(frames, 4) << c.name;
    }
    std::string error;
    EXPECT_EQ(MediaFile::Open(folder / "missing.ogv", error), nullptr);
    EXPECT_NE(error.find("could not be opened"), std::string::npos) << error;
}

TEST(MediaFile, TheProbeOpensOnItsOwnThread)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    recipe.toneSeconds = 0.4;
    const std::string path = MediaWriteMovie(folder, "probe.ogv", recipe);
    MediaProbe good(path);
    MediaProbe missing(folder / "missing.ogv");
    // Waits at most about 5 s (1000 polls of 5 ms) for both probes, and stops as soon as both are
    // done.
    for (int i = 0; i < 1000 && !(good.IsDone() && missing.IsDone()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The results are read after this point, once both probe threads have finished.
    ASSERT_TRUE(good.IsDone() && missing.IsDone());
    EXPECT_TRUE(good.Succeeded());
    EXPECT_TRUE(good.Tracks().hasVideo);
    EXPECT_TRUE(good.Tracks().hasAudio);
    EXPECT_EQ(good.Tracks().audioChannels, 1);
    EXPECT_EQ(good.Tracks().audioSampleRate, 22050);
    // The tone and the four pictures both last 0.4 s; the looser bound allows for how the
    // container rounds its duration.
    EXPECT_GT(good.Tracks().duration, 0.3);
    // A failed open still counts as done, so a poller does not wait forever on a missing file;
    // success and the error text tell the cases apart.
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_FALSE(missing.Error().empty());
    // Destroyed while still probing: the destructor waits for the thread.
    { MediaProbe abandoned(path); }
}

// The probe's open file is handed to the owner once and reads on after the probe is gone.
TEST(MediaFile, TheProbedFileOutlivesItsProbe)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    const std::string path = MediaWriteMovie(folder, "probe.ogv", recipe);
    // Declared outside the block so that the file outlives the probe destroyed at the block's end.
    std::unique_ptr<MediaFile> file;
    {
        MediaProbe probe(path);
        for (int i = 0; i < 1000 && !probe.IsDone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(probe.IsDone());
        // Taking the file moves ownership to the test, which is why the second call has nothing
        // left to give.
        file = probe.TakeFile();
        EXPECT_EQ(probe.TakeFile(), nullptr) << "handed over once";
    }
    ASSERT_NE(file, nullptr);
    std::string error;
    MediaFrame frame;
    int frames = 0;
    // Reading starts from the first picture: the probe did not use up any of the four frames.
    while (file->ReadVideoFrame(frame, error) == MediaReadResult::kFrame)
        ++frames;
    EXPECT_EQ(frames, 4);
}

TEST(MediaFile, TheSoundTrackDecodesTo16BitSamples)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    recipe.toneSeconds = 0.4;
    std::string error;
    std::unique_ptr<MediaFile> file = MediaFile::Open(MediaWriteMovie(folder, "tone.ogv", recipe), error);
    ASSERT_NE(file, nullptr) << error;
    // Room for one second, more than the 0.4 s track, so a single read gets everything.
    std::vector<int16_t> samples(22050);
    const size_t frames = file->ReadAudio(samples.data(), samples.size());
    // 0.4 s at 22050 Hz is 8820 samples. The margin leaves room for padding or trimming at the
    // ends of the encoded track.
    EXPECT_NEAR(static_cast<double>(frames), 0.4 * 22050, 1200.0);
    int peak = 0;
    for (size_t i = 0; i < frames; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // Half scale is about 16383 in 16 bits. A threshold near half of that passes despite lossy
    // coding, but fails on silence or on wrongly scaled samples.
    EXPECT_GT(peak, 8000) << "a half-scale tone";
    // With the track used up, a further read returns zero frames.
    EXPECT_EQ(file->ReadAudio(samples.data(), samples.size()), 0u);
    // A seek starts the track again.
    EXPECT_TRUE(file->SeekTo(0.0));
    EXPECT_GT(file->ReadAudio(samples.data(), 100), 0u);
}

// A sound track whose frames change from two channels to one part way keeps coming out in the shape
// it announced at the start (the second channel's plane is missing from the later frames).
TEST(MediaFile, SoundWhoseFramesChangeShapeKeepsItsFirstShape)
{
    TemporaryFolder folder("video");
    std::string error;
    ASSERT_TRUE(WriteTestLayer2Tone(folder / "mono.mp2", 1, 0.5, error)) << error;
    ASSERT_TRUE(WriteTestLayer2Tone(folder / "stereo.mp2", 2, 0.5, error)) << error;
    // The stereo half goes first, because the shape announced at opening comes from the start of
    // the stream. Layer II frames carry their own headers, so two raw files can simply be joined.
    MediaWriteBytes(folder / "both.mp2", MediaReadBytes(folder / "stereo.mp2") + MediaReadBytes(folder / "mono.mp2"));
    std::unique_ptr<MediaFile> file = MediaFile::Open(folder / "both.mp2", error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->Tracks().hasAudio);
    EXPECT_EQ(file->Tracks().audioChannels, 2);
    std::vector<int16_t> samples(44100 * 2);
    // The count is in frames while the buffer holds two values per frame. Each half holds about
    // 21888 frames, so passing 40000 needs both; stopping at the change of shape would give about
    // half.
    const size_t frames = file->ReadAudio(samples.data(), 44100);
    EXPECT_GT(frames, 40000u) << "both halves, as two channels";
}

// The sound kit reads the movie's sound on the thread that mixes, while the main thread reads the
// sound's clock.
TEST(MediaMovieSound, PlaysThroughTheSoundKitAndKeepsTheAudioClock)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    recipe.toneSeconds = 0.4;
    const std::string path = MediaWriteMovie(folder, "tone.ogv", recipe);
    SoundKit::ScriptedSoundDevice device;
    // The device runs at the tone's own rate, so the samples rendered convert directly into movie
    // time.
    device.sampleRate = 22050;
    SoundKit::SetSoundDevice(&device);
    SoundKit::System* system = nullptr;
    ASSERT_EQ(SoundKit::SystemCreate(&system), SoundKit::kOK);
    ASSERT_EQ(system->SetSoftwareFormat(22050, SoundKit::kSoundFormatPCM16, 0, 8, 1), SoundKit::kOK);
    ASSERT_EQ(system->Init(8, 0, nullptr), SoundKit::kOK);
    {
        // The sound lives in this inner block so that it is destroyed before the system it plays
        // on is released.
        std::unique_ptr<MovieSound> sound = MovieSound::Start(system, path, 0.0, 1.0f);
        ASSERT_NE(sound, nullptr);
        double before = -1.0;
        ASSERT_TRUE(sound->Time(before));
        EXPECT_NEAR(before, 0.0, 1e-9);
        float peak = 0.0f;
        // The mixer thread is the one writer of peak, and the test reads it after the join, so it
        // needs no lock.
        std::thread mixer([&] {
            // 4410 samples at 22050 Hz are 0.2 s of sound.
            const std::vector<float> mixed = device.Render(4410);
            for (float value : mixed)
                peak = std::max(peak, std::fabs(value));
        });
        double during = 0.0;
        // These reads overlap the mixing on the other thread. Their values depend on timing, so
        // they are not checked; the loop is there to exercise both sides at once.
        for (int i = 0; i < 20; ++i)
            sound->Time(during);
        mixer.join();
        EXPECT_GT(peak, 0.1f) << "the tone reached the mix";
        double after = 0.0;
        ASSERT_TRUE(sound->Time(after));
        // The device mixes whole blocks: the clock is at the block after 0.2 s.
        EXPECT_GE(after, 0.2);
        EXPECT_LT(after, 0.25);
        // At volume 0 the tone leaves the mix (after the kit's short fade).
        sound->SetVolume(0.0f);
        // The update runs between the volume change and the next render, and the 2048 samples
        // after it let the fade finish before the level is measured.
        system->Update();
        device.Render(2048);
        float quietPeak = 0.0f;
        // About 6900 samples have been rendered by now, out of the track's 8820, so the quiet
        // comes from the volume and not from the track having ended.
        for (float value : device.Render(441))
            quietPeak = std::max(quietPeak, std::fabs(value));
        EXPECT_LT(quietPeak, 0.01f);
        // Past the track's end the sound is over.
        device.Render(22050);
        EXPECT_FALSE(sound->Time(after));
    }
    // A movie without sound, or no sound system, plays no sound.
    TestMovieRecipe silentRecipe;
    // The tone length keeps its default of 0, so this movie is written without a sound track.
    silentRecipe.colors = kMediaFourColours;
    EXPECT_EQ(MovieSound::Start(system, MediaWriteMovie(folder, "silent.ogv", silentRecipe), 0.0, 1.0f), nullptr);
    EXPECT_EQ(MovieSound::Start(nullptr, path, 0.0, 1.0f), nullptr);
    // The device is a local of this test, so the kit's pointer to it is cleared before the test
    // returns.
    system->Release();
    SoundKit::SetSoundDevice(nullptr);
}

TEST(MediaCapture, GeneratedPicturesArriveAsFramesAndNoCameraIsNoDevice)
{
    // lavfi is FFmpeg's virtual input: the location is a filter description, not a path, so frames
    // of a known size arrive without a camera.
    CaptureDeviceInfo testsrc{"test pattern", "lavfi", "testsrc=size=64x48:rate=10", {}};
    std::string error;
    std::unique_ptr<CaptureStream> stream = CaptureStream::Open(testsrc, 64, 48, 10.0, error);
    ASSERT_NE(stream, nullptr) << error;
    for (int i = 0; i < 3; ++i)
    {
        MediaFrame frame;
        MediaReadResult result;
        int attempts = 0;
        // Not ready means trying again later. Frames are due every 100 ms, and up to 99 sleeps of
        // 2 ms cover nearly two of those; if that is not enough, the result stays not ready and
        // the assertion fails.
        while ((result = stream->ReadFrame(frame, error)) == MediaReadResult::kNotReady && ++attempts < 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(result, MediaReadResult::kFrame) << error;
        EXPECT_EQ(frame.width, 64);
        EXPECT_EQ(frame.height, 48);
        EXPECT_EQ(frame.pixels.size(), 64u * 48u * 4u);
    }
    // Only the camera and the generated source are opened; a missing device is a reported failure.
    EXPECT_EQ(CaptureStream::Open(CaptureDeviceInfo{"x", "concat", "list.txt", {}}, 0, 0, 0.0, error), nullptr);
    EXPECT_NE(error.find("Unknown capture source"), std::string::npos);
    // The kind of source is accepted here, so the failure comes from the device path and carries
    // some message of its own.
    EXPECT_EQ(CaptureStream::Open(CaptureDeviceInfo{"gone", "video4linux2", "/dev/video-none", {}}, 640, 480, 30.0, error), nullptr);
    EXPECT_FALSE(error.empty());

    // A replacement lister takes over the listing completely, and passing null brings back the
    // machine's own.
    SetCaptureDeviceLister([] { return std::vector<CaptureDeviceInfo>(); });
    EXPECT_TRUE(ListCaptureDevices().empty());
    SetCaptureDeviceLister(nullptr);
    // The machine's own list: every entry is a capture device with a path (none on most machines).
    for (const CaptureDeviceInfo& device : ListCaptureDevices())
    {
        EXPECT_EQ(device.inputFormat, "video4linux2");
        // rfind with position 0 matches at the start alone, so this is a prefix test.
        EXPECT_EQ(device.location.rfind("/dev/video", 0), 0u);
    }
}

// A stream whose server stops halfway through the body: the frames that came are decoded, then the
// read ends in a reported end or failure.
TEST(MediaFile, AStreamThatStopsEndsTheRead)
{
    TemporaryFolder folder("video");
    TestMovieRecipe recipe;
    recipe.colors = kMediaFourColours;
    const std::string movie = MediaReadBytes(MediaWriteMovie(folder, "m.ogv", recipe));
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        // The whole length announced, half of it sent.
        std::string response = LoopbackHttpServer::Response(200, "OK", movie);
        // The cut is no longer than the body, so the header with the full length survives. A body
        // of 1001 bytes would lose 500 and keep 501.
        response.resize(response.size() - movie.size() / 2);
        reply.parts.push_back(response);
        return reply;
    });
    std::string error;
    std::unique_ptr<MediaFile> file = MediaFile::Open(server.Url("/m.ogv"), error);
    // The demuxer may already give up while opening a half-sent movie; that is accepted as long as
    // it says why.
    if (file == nullptr)
    {
        EXPECT_FALSE(error.empty());
        return;
    }
    MediaFrame frame;
    int frames = 0;
    MediaReadResult result;
    while ((result = file->ReadVideoFrame(frame, error)) == MediaReadResult::kFrame)
        ++frames;
    EXPECT_LT(frames, 4);
    EXPECT_TRUE(result == MediaReadResult::kEnd || result == MediaReadResult::kError);
}

// A picture source that runs out is a device gone: the read reports it.
TEST(MediaCapture, ASourceThatEndsIsReported)
{
    // 0.2 s at ten frames a second makes exactly two pictures.
    CaptureDeviceInfo shortSource{"short", "lavfi", "testsrc=size=32x24:rate=10:duration=0.2", {}};
    std::string error;
    std::unique_ptr<CaptureStream> stream = CaptureStream::Open(shortSource, 0, 0, 0.0, error);
    ASSERT_NE(stream, nullptr) << error;
    MediaFrame frame;
    int frames = 0;
    MediaReadResult result;
    // Not-ready results just poll again and are not counted. The limit of 50 stops a source that
    // keeps delivering instead of ending.
    while ((result = stream->ReadFrame(frame, error)) != MediaReadResult::kError && frames < 50)
        if (result == MediaReadResult::kFrame)
            ++frames;
    EXPECT_EQ(frames, 2);
    // Running out is an error for a capture stream, unlike for a movie file, where the same
    // situation is a normal end.
    EXPECT_EQ(result, MediaReadResult::kError);
    EXPECT_NE(error.find("stopped delivering"), std::string::npos) << error;
}

// A server that never answers: abandoning the probe ends it at once instead of at the network timeout.
TEST(MediaFile, AnAbandonedProbeOfAHangingStreamEnds)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.hang = true;
        return reply;
    });
    // Declared after the server, so it is destroyed first and its thread is finished before the
    // server goes away.
    MediaProbe probe(server.Url("/m.ogv"));
    // Gives the probe's thread time to start on the request, so that abandoning it interrupts work
    // already under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    probe.Abandon();
    for (int i = 0; i < 2000 && !probe.IsDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(probe.IsDone());
    EXPECT_FALSE(probe.Succeeded());
    // This is FFmpeg's own text for an operation stopped by its interrupt callback, which tells an
    // abandoned open from a timeout or a refused connection.
    EXPECT_NE(probe.Error().find("Immediate exit requested"), std::string::npos) << probe.Error();
}
