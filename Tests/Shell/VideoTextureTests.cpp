/*
 * Tests of how movies and camera pictures become textures, and of the clock that movies follow.
 * The fixture brings up a scripted screen, a Mesa GL context and the GLES device, and replaces the
 * playback clock with a global that the tests move by hand. Players and captures make progress
 * when they are pumped, so a test sets the clock or starts a source, pumps, and then looks at the
 * texture, the log or the delegate's counters. Tests that need no GL context stand outside the
 * fixture. Hooks installed for a test are process-wide, so they are put back at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Quarn/CameraCapture.h"
#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Classes/Quarn/MoviePlayback.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/Quarn/TextureCache.h"
#include "Classes/Quarn/VideoPlayer.h"
#include "Classes/Quarn/VideoSampling.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/RenderingApiChoice.h"
#include "Classes/UI/QuarnView.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Platform/SoundKit/ScriptedSoundDevice.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellScreenEvents.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Shell/ScriptedScreenTestSupport.h"
#include "Tests/Shell/Video/MovieWriter.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The assertion handler is a plain function pointer that cannot carry a test's state, so the texts
// are collected in a global.
std::vector<std::string> g_VideoTexAssertions;
void VideoTexCaptureAssertion(const char* description) { g_VideoTexAssertions.push_back(description); }

// Time moves when a test assigns this, so which frame is due does not depend on how fast the
// machine is.
double g_VideoTexClock = 0.0;
double VideoTexClock() { return g_VideoTexClock; }

const std::vector<std::array<uint8_t, 3>> kVideoTexColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// The main display over a scripted 64x32 screen with Mesa's OpenGL ES 3 device started through the
// display-surface bridge, as the player starts it: the texture cache works over the main display's
// context. Skips where no GL exists, unless QUARN_REQUIRE_GL=1.
class VideoTextureTest : public ::testing::Test
{
protected:
    // The handler goes in first so that assertions raised during start-up are collected too. The
    // screen and Mesa's context come before the displays, and the displays before the device that
    // draws to them.
    void SetUp() override
    {
        g_VideoTexAssertions.clear();
        SetQuarnAssertionHandler(&VideoTexCaptureAssertion);
        m_Screen = StartScriptedTestScreen(backend, 64, 32);
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        StartScriptedTestDisplays(backend, view, 64, 32);
        device = StartScriptedTestGles();
        ASSERT_NE(device, nullptr);
        MoviePlayback::SetClockSource(&VideoTexClock);
        g_VideoTexClock = 0.0;
    }
    // GoogleTest also runs this after a skipped or failed SetUp, when some parts were never
    // started. The displays and the device are taken down while Mesa's context is still open, and
    // the assertion handler stays in place until nearly everything else is gone.
    void TearDown() override
    {
        MoviePlayback::SetClockSource(nullptr);
        SetTextureCacheSwizzleForced(false);
        SetCaptureDeviceLister(nullptr);
        DisplayManager::Destroy();
        StopScriptedTestGles();
        mesa.Close();
        view.reset();
        UninstallDisplaySurfaceBridge();
        EndScriptedTestScreen(m_Screen);
        SetQuarnAssertionHandler(nullptr);
        ResetScreenSizeRequests();
    }

    // The texture's pixels, RGBA, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(uintptr_t texture, int width, int height)
    {
        GlesApi& api = device->GetApi();
        GLuint framebuffer = 0;
        api.gl.GenFramebuffers(1, &framebuffer);
        BindFramebufferCached(1, framebuffer);
        // The framebuffer refers to the texture without owning it, so deleting the framebuffer
        // below leaves the texture intact.
        api.gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
        // Starts as zeros, so a read that fails leaves black, transparent pixels and the colour
        // checks notice.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
        api.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        BindFramebufferCached(1, 0);
        api.gl.DeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    // The centre texel's R, G, B.
    std::array<int, 3> TextureCentre(uintptr_t texture, int width, int height)
    {
        const std::vector<uint8_t> pixels = ReadTexture(texture, width, height);
        // The same centre formula as for a decoded frame, but these pixels are R, G, B, A, so the
        // channels are taken in order.
        const size_t at = (static_cast<size_t>(height / 2) * width + width / 2) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    std::string WriteMovie(const std::string& name)
    {
        TestMovieRecipe recipe;
        // Keeps the recipe's default size and rate: 64x48, with the four pictures at 0, 0.1, 0.2
        // and 0.3 s.
        recipe.colors = kVideoTexColours;
        std::string error;
        const std::string path = folder / name;
        EXPECT_TRUE(WriteTestMovie(path, recipe, error)) << error;
        return path;
    }

    ScriptedShellBackend backend;
    std::unique_ptr<QuarnView> view;
    MesaContextScope mesa;
    GfxDeviceGLES* device = nullptr;
    TemporaryFolder folder{"videotex"};

private:
    ScreenSettings m_Screen;
};

// Counts the calls, so a test can check that an event was reported exactly once and not merely
// that it happened.
struct VideoTexDelegate : VideoPlayerDelegate
{
    int ready = 0;
    int finished = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
};

// Pumps the players until the condition holds (the probe runs on its own thread).
template <typename Condition>
bool VideoTexPumpUntil(Condition condition)
{
    // Gives up after 2000 rounds of 2 ms, about 4 s. The condition is tested right after each
    // pump, so an effect of that pump is seen without another sleep.
    for (int i = 0; i < 2000; ++i)
    {
        VideoPlayer::PumpVideoPlayers();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Each channel may differ by up to 16, which absorbs the losses of the encoder and of the colour
// conversion. The bytes are promoted to int, so the difference can be negative before abs.
bool VideoTexNear(const std::array<int, 3>& got, const std::array<uint8_t, 3>& want)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > 16)
            return false;
    return true;
}
} // namespace

// A BGRA pixel buffer reaches the GL texture with its colours in place, through GL_BGRA_EXT where the
// context has it and through the swizzle otherwise.
TEST_F(VideoTextureTest, PixelBuffersUploadWithTheirColoursEitherWay)
{
    for (bool swizzle : {false, true})
    {
        // Forcing the swizzle tests that path even where the context has the BGRA format. The last
        // round leaves it on, and TearDown turns it off again.
        SetTextureCacheSwizzleForced(swizzle);
        TextureCache* cache = CreateTextureCache();
        ASSERT_NE(cache, nullptr);
        PixelBuffer* buffer = nullptr;
        // Filled after creation, as a decoder fills a buffer; the texture is made from it below.
        CacheTexture* first = CreatePixelBufferTexture(cache, 4, 2, &buffer);
        ASSERT_NE(buffer, nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(buffer->pixelFormat(), 1111970369u);
        // The eight texels all differ and several have four different channel values, so a swapped
        // channel or a misplaced texel cannot go unnoticed.
        const uint8_t bgra[8][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {10, 20, 30, 40},
                                    {1, 2, 3, 4},     {5, 6, 7, 8},     {9, 10, 11, 12}, {200, 100, 50, 255}};
        // One copy fills the whole buffer, which relies on rows of 4 * 4 = 16 bytes with no
        // padding between them.
        std::memcpy(buffer->baseAddress(), bgra, sizeof(bgra));
        CacheTexture* texture = CreateTextureFromPixelBuffer(cache, buffer, 4, 2);
        ASSERT_NE(texture, nullptr);
        const uintptr_t name = GetTextureFromCacheTexture(texture);
        // Under OpenGL ES the general getter and the GL getter must give the same name.
        EXPECT_EQ(name, static_cast<uintptr_t>(GetGLTextureFromCVTextureCache(texture)));
        EXPECT_GT(name, 0u);
        EXPECT_LT(name, 1u << 20) << "a GL name, not an address";
        const std::vector<uint8_t> pixels = ReadTexture(name, 4, 2);
        // The source is B, G, R, A and the readback R, G, B, A, so indices 0 and 2 trade places:
        // the texel {10, 20, 30, 40} reads back as 30, 20, 10, 40.
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(pixels[i * 4 + 0], bgra[i][2]) << "swizzle " << swizzle << " pixel " << i;
            EXPECT_EQ(pixels[i * 4 + 1], bgra[i][1]);
            EXPECT_EQ(pixels[i * 4 + 2], bgra[i][0]);
            EXPECT_EQ(pixels[i * 4 + 3], bgra[i][3]);
        }
        FlushTextureCache(cache);
        // Asking for a Metal texture while OpenGL ES is selected returns null and raises an
        // assertion. The loop does so once per round, which gives the two entries checked after
        // it.
        EXPECT_EQ(GetMetalTextureFromCVTextureCache(texture), nullptr);
        // Each create call above left the test with a reference of its own, so the two textures,
        // the buffer and the cache are released one by one.
        CFRelease(first);
        CFRelease(texture);
        CFRelease(buffer);
        CFRelease(cache);
    }
    EXPECT_EQ(g_VideoTexAssertions, (std::vector<std::string>{"QuarnSelectedRenderingAPI() == apiMetal",
                                                               "QuarnSelectedRenderingAPI() == apiMetal"}));
    LogCapture log;
    // A side of zero and an oversized side are both refused with null.
    EXPECT_EQ(CreatePixelBuffer(0, 4), nullptr);
    EXPECT_EQ(CreatePixelBuffer(8193, 4), nullptr);
    TextureCache* cache = CreateTextureCache();
    // With no buffer to upload, no texture is made, and the failure is logged with its status.
    EXPECT_EQ(CreateTextureFromPixelBuffer(cache, nullptr, 4, 4), nullptr);
    EXPECT_NE(log.printed.find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"), std::string::npos);
    CFRelease(cache);
}

// The movie's four colours at ten frames a second: the texture shows the first frame later than the
// clock, is fetched once per new time, and goes to 0 after the last frame for good.
TEST_F(VideoTextureTest, PlayingToATextureFollowsTheClock)
{
    const std::string path = WriteMovie("four.ogv");
    VideoTexDelegate delegate;
    VideoPlayer player;
    player.setDelegate(&delegate);
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(path));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file://" + path));
    EXPECT_FALSE(player.loadVideo(""));
    ASSERT_TRUE(player.loadVideo(path));
    // Loading has merely begun when loadVideo returns. Until the pump reports the player ready,
    // playing and setting the volume are refused.
    EXPECT_FALSE(player.playToTexture()) << "not ready yet";
    EXPECT_FALSE(player.setAudioVolume(0.5f));
    ASSERT_TRUE(VideoTexPumpUntil([&] { return delegate.ready > 0; }));
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_TRUE(player.readyToPlay());
    EXPECT_EQ(player.videoSize().width, 64.0);
    EXPECT_EQ(player.videoSize().height, 48.0);
    // Four pictures at ten a second last 0.4 s.
    EXPECT_NEAR(player.durationSeconds(), 0.4f, 0.05f);
    EXPECT_TRUE(player.setAudioVolume(0.5f));
    EXPECT_EQ(player.curFrameTexture(), 0u) << "no reader before playing";

    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    // Frame 0 is at 0 s and so not later than the clock; frame 1 at 0.1 s is the first that is.
    // Two frames are decoded to get there.
    g_VideoTexClock = 0.05;
    const uintptr_t second = player.curFrameTexture();
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(VideoTexNear(TextureCentre(second, 64, 48), kVideoTexColours[1]));
    const uint64_t decoded = player.decodedFrames();
    EXPECT_EQ(decoded, 2u);
    EXPECT_EQ(player.curFrameTexture(), second) << "the same time fetches the same texture";
    EXPECT_EQ(player.decodedFrames(), decoded) << "without decoding";

    // Frame 2 at 0.2 s is already past and is skipped, so the texture shows frame 3, due at 0.3 s.
    g_VideoTexClock = 0.25;
    const uintptr_t fourth = player.curFrameTexture();
    ASSERT_NE(fourth, 0u);
    EXPECT_TRUE(VideoTexNear(TextureCentre(fourth, 64, 48), kVideoTexColours[3]));

    // No frame is later than 0.35 s, since the last one is at 0.3 s, so there is no texture.
    g_VideoTexClock = 0.35;
    EXPECT_EQ(player.curFrameTexture(), 0u) << "past the last frame";
    const uint64_t atEnd = player.decodedFrames();
    player.rewind();
    g_VideoTexClock = 0.36;
    EXPECT_EQ(player.curFrameTexture(), 0u) << "rewinding does not restart decoding";
    EXPECT_EQ(player.decodedFrames(), atEnd);

    // The target is brought to whole seconds, so 2.6 lands on 3. That is beyond the 0.4 s movie,
    // and the next pump notices it and reports the end.
    player.seekTo(2.6f);
    EXPECT_DOUBLE_EQ(player.currentTimeSeconds(), 3.0) << "whole seconds";
    VideoPlayer::PumpVideoPlayers();
    EXPECT_EQ(delegate.finished, 1) << "past the duration";
    EXPECT_FALSE(player.isPlaying());
    // Finishing does not unload the movie, so the player can still be resumed and paused.
    player.resume();
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    // Unloading takes the size and the duration back to zero along with the ready state.
    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(player.videoSize().width, 0.0);
    EXPECT_EQ(player.durationSeconds(), 0.0f);
}

// A missing file is reported and never ready; a stream plays only to a view.
TEST_F(VideoTextureTest, MissingFilesAndStreamsAreReported)
{
    LogCapture log;
    VideoTexDelegate delegate;
    VideoPlayer missing;
    missing.setDelegate(&delegate);
    // Loading accepts the path because the file is opened later on the probe's thread. The failure
    // shows up while pumping, as loadFailed and a log line, and the delegate is never told the
    // player is ready.
    ASSERT_TRUE(missing.loadVideo(folder / "missing.ogv"));
    ASSERT_TRUE(VideoTexPumpUntil([&] { return missing.loadFailed(); }));
    EXPECT_NE(log.Printed().find("[prepareAsset]Error: The file could not be opened"), std::string::npos) << log.Printed();
    EXPECT_FALSE(missing.readyToPlay());
    EXPECT_EQ(delegate.ready, 0);

    std::ifstream in(WriteMovie("m.ogv"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The server's handler refers to this string, so it is declared before the server
    // and outlives it.
    const std::string movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Answers ranges, as the demuxer asks for the end of the file to find the duration.
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Reply reply;
        const std::string range = request.Header("Range");
        size_t start = 0;
        // The number starts after the six characters of the prefix, and stoul stops at the dash:
        // "bytes=1000-" gives 1000. The limit to the movie's size keeps substr from throwing. An
        // end given in the range is ignored, and the reply runs to the end of the movie.
        if (range.rfind("bytes=", 0) == 0)
            start = std::min<size_t>(std::stoul(range.substr(6)), movie.size());
        const std::string body = movie.substr(start);
        // A request without a range gets the whole movie as 200. Otherwise the reply is 206 with
        // its position: from byte 1000 of a 5000-byte movie the header says 1000-4999/5000.
        if (range.empty())
            reply.parts.push_back(LoopbackHttpServer::Response(200, "OK", body, {"Accept-Ranges: bytes"}));
        else
            reply.parts.push_back(LoopbackHttpServer::Response(
                206, "Partial Content", body,
                {"Accept-Ranges: bytes", "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(movie.size() - 1) +
                                             "/" + std::to_string(movie.size())}));
        return reply;
    });
    const std::string url = server.Url("/m.ogv");
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(url));
    VideoTexDelegate streamDelegate;
    VideoPlayer stream;
    stream.setDelegate(&streamDelegate);
    ASSERT_TRUE(stream.loadVideo(url));
    // Waiting for either outcome lets a failed load end the loop at once, and the next assertion
    // then prints the log.
    ASSERT_TRUE(VideoTexPumpUntil([&] { return streamDelegate.ready > 0 || stream.loadFailed(); })) << log.Printed();
    ASSERT_TRUE(stream.readyToPlay()) << log.Printed();
    // Playing is accepted for a stream, but no reader is made for it: the log says so, and the
    // frame texture stays 0 whatever the clock shows.
    EXPECT_TRUE(stream.playToTexture());
    EXPECT_NE(log.Printed().find("[prepareReader]Error: non-file url. no video to texture."), std::string::npos);
    g_VideoTexClock = 0.1;
    EXPECT_EQ(stream.curFrameTexture(), 0u);
}

TEST_F(VideoTextureTest, VideoSamplingUploadsAndReleasesInOrder)
{
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    // Zero means that no picture has been sampled yet.
    EXPECT_EQ(VideoSamplingLastTexture(&sampling), 0u);
    MediaFrame frame;
    frame.width = 2;
    frame.height = 2;
    // Four opaque blue texels in B, G, R, A order, which must read back as (0, 0, 255).
    frame.pixels = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    SampleBuffer* sample = SampleBuffer::FromFrame(frame);
    ASSERT_NE(sample, nullptr);
    size_t width = 0, height = 0;
    // Returns the texture and reports the picture's size through the two pointers.
    const uintptr_t texture = VideoSamplingSample(&sampling, sample, &width, &height);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(VideoSamplingLastTexture(&sampling), texture);
    EXPECT_EQ(TextureCentre(texture, 2, 2), (std::array<int, 3>{0, 0, 255}));
    // One reference belongs to the sample and one to the sampling, so the picture remains when the
    // sample is released next.
    EXPECT_EQ(sample->imageBuffer()->retainCount(), 2) << "the sampling keeps the picture";
    CFRelease(sample);
    // Drops the picture, its texture and the cache, and clears the three pointers so that nothing
    // stale is left behind.
    VideoSamplingRelease(&sampling);
    EXPECT_EQ(sampling.cvImageBuffer, nullptr);
    EXPECT_EQ(sampling.cvTextureCacheTexture, nullptr);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    // A frame whose pixels do not match its size makes no sample.
    frame.width = 3;
    // A 3x2 frame needs 24 bytes, and the pixels are still the 16 of the 2x2 frame.
    EXPECT_EQ(SampleBuffer::FromFrame(frame), nullptr);
}

// Capture from the generated test picture: each frame reaches the camera texture with a texture and
// its size; pause and start resume, stop and start deliver nothing.
TEST_F(VideoTextureTest, CaptureDeliversGeneratedFramesToTheCameraTexture)
{
    SetCaptureDeviceLister([] {
        return std::vector<CaptureDeviceInfo>{CaptureDeviceInfo{"test pattern", "lavfi", "testsrc=size=64x48:rate=10", {}}};
    });
    EXPECT_EQ(CaptureAuthorizationStatus(1), 1);
    // This local hides the fixture's GL device of the same name for the rest of the test.
    const CaptureDeviceInfo device = ListCaptureDevices().front();
    // Declared before the controller that holds its address, so it is still there when the
    // controller is destroyed.
    CameraTextureRecord record;
    // The id under which the delivered texture is entered in the texture id map, where the test
    // looks it up below.
    record.engineTexture = TextureID(987654);
    CameraCaptureController controller;
    controller.setUserData(&record);
    ASSERT_TRUE(controller.initCapture(&device, 64, 48, 10.0f));
    // The size is unknown until a frame has arrived, even though one was asked for.
    EXPECT_EQ(controller.width(), 0u);
    PumpCameraCaptures();
    EXPECT_EQ(record.frameCount, 0u) << "configured, not running";
    controller.start();
    // One pump delivers one frame, so the count must match the loop number exactly, not merely
    // grow.
    for (uint64_t i = 1; i <= 3; ++i)
    {
        PumpCameraCaptures();
        ASSERT_EQ(record.frameCount, i);
        EXPECT_NE(record.nativeTexture, 0u);
        EXPECT_TRUE(record.newFrame);
        EXPECT_EQ(controller.width(), 64u);
        EXPECT_EQ(controller.height(), 48u);
    }
    ASSERT_NE(GetTextureIdMap(), nullptr);
    const uintptr_t* mapped = GetTextureIdMap()->Find(record.engineTexture);
    ASSERT_NE(mapped, nullptr);
    // The map leads from the engine's id to the native texture of the latest frame.
    EXPECT_EQ(*mapped, record.nativeTexture);
    controller.pause();
    PumpCameraCaptures();
    EXPECT_EQ(record.frameCount, 3u);
    controller.start();
    PumpCameraCaptures();
    EXPECT_EQ(record.frameCount, 4u) << "pause then start delivers again";
    // Stopping is final, unlike pausing: starting again does not bring back the frames, and the
    // count stays at 4.
    controller.stop();
    controller.start();
    PumpCameraCaptures();
    EXPECT_EQ(record.frameCount, 4u) << "stop then start delivers nothing";
    // The map is reached through a global getter, so the entry is removed to keep it from showing
    // up in another test.
    GetTextureIdMap()->Erase(record.engineTexture);
}

// A camera that stops delivering ends capture with one report; the frames before it arrived.
TEST_F(VideoTextureTest, ACameraThatGoesAwayStopsCaptureWithAReport)
{
    SetCaptureDeviceLister([] {
        return std::vector<CaptureDeviceInfo>{CaptureDeviceInfo{"short", "lavfi", "testsrc=size=32x24:rate=10:duration=0.2", {}}};
    });
    const CaptureDeviceInfo device = ListCaptureDevices().front();
    CameraTextureRecord record;
    CameraCaptureController controller;
    controller.setUserData(&record);
    ASSERT_TRUE(controller.initCapture(&device, 32, 24, 10.0f));
    controller.start();
    LogCapture log;
    // The source holds two frames (0.2 s at ten a second). Ten pumps go well past them, so one
    // pump meets the end and stops the capture, and those after it must change nothing.
    for (int i = 0; i < 10; ++i)
        PumpCameraCaptures();
    EXPECT_EQ(record.frameCount, 2u);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_NE(log.Printed().find("[CameraCapture]Error: The capture device stopped delivering"), std::string::npos)
        << log.Printed();
}

// Without a camera, capture is not authorised and cannot be set up.
TEST(VideoCaptureController, NoCameraMeansDeniedAndNoSetUp)
{
    // An empty list stands for a machine without a camera, whatever is really attached.
    SetCaptureDeviceLister([] { return std::vector<CaptureDeviceInfo>(); });
    EXPECT_EQ(CaptureAuthorizationStatus(1), 2);
    // With no device the answer is the same for these three arguments.
    EXPECT_EQ(CaptureAuthorizationStatus(2), 2);
    EXPECT_EQ(CaptureAuthorizationStatus(7), 2);
    CameraCaptureController controller;
    const CaptureDeviceInfo device{"gone", "video4linux2", "/dev/video0", {}};
    // Being handed a device description is not enough: set-up is refused while the list is empty.
    EXPECT_FALSE(controller.initCapture(&device, 640, 480, 30.0f));
    SetCaptureDeviceLister(nullptr);
}

TEST(VideoCaptureController, PresetsAndRatesPickTheNearest)
{
    // One listed device is enough for set-up to go ahead. The devices passed to initCapture below
    // are descriptions of their own and are not in this list.
    SetCaptureDeviceLister([] { return std::vector<CaptureDeviceInfo>{CaptureDeviceInfo{"t", "lavfi", "testsrc", {}}}; });
    // The two lists are read in parallel: minimum[i] and maximum[i] together make one range.
    auto makeFormat = [](int width, int height, std::vector<double> minimum, std::vector<double> maximum) {
        CaptureFormat format;
        format.width = width;
        format.height = height;
        format.minFrameRates = std::move(minimum);
        format.maxFrameRates = std::move(maximum);
        return format;
    };
    CaptureDeviceInfo all{"all", "lavfi", "testsrc", {}};
    for (const auto& size : std::vector<std::pair<int, int>>{{352, 288}, {640, 480}, {1280, 720}, {1920, 1080}})
        all.formats.push_back(makeFormat(size.first, size.second, {2.0}, {30.0}));
    CaptureDeviceInfo no640 = all;
    // Removes the second entry, 640x480, which leaves a wide gap between 352 and 1280.
    no640.formats.erase(no640.formats.begin() + 1);
    struct PresetCase
    {
        const CaptureDeviceInfo* device;
        int width;
        int picked;
    };
    // 1000 is 280 from 1280 and 360 from 640, so 1280 is picked. 960 is 320 away from both, and
    // the tie goes to the smaller, 640. Without 640, 500 is nearer to 352. Widths beyond either
    // end take the end: 5000 gives 1920 and 0 gives 352.
    const PresetCase presets[] = {{&all, 1000, 1280}, {&all, 960, 640}, {&no640, 500, 352}, {&all, 5000, 1920}, {&all, 0, 352}};
    for (const PresetCase& c : presets)
    {
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(c.device, c.width, 0, 30.0f));
        EXPECT_EQ(controller.pickPresetFromWidth(c.width, 0).width, c.picked) << c.width;
    }

    struct RateCase
    {
        std::vector<double> minimum, maximum;
        float rate;
        double pickedMin, pickedMax;
    };
    // The first two lists are the minimums and the maximums, so the first row means the ranges
    // 2-30 and 30-60. A rate of 30 lies in both and takes the first, 45 fits only 2-60 in the
    // second row, and 1 lies below both ranges and takes the nearer, 2-30.
    const RateCase rates[] = {
        {{2, 30}, {30, 60}, 30.0f, 2, 30},
        {{2, 2}, {30, 60}, 45.0f, 2, 60},
        {{2, 30}, {30, 60}, 1.0f, 2, 30},
        {{2, 30}, {30, 60}, 15.0f, 2, 30},
    };
    for (const RateCase& c : rates)
    {
        CaptureDeviceInfo device{"r", "lavfi", "testsrc", {makeFormat(640, 480, c.minimum, c.maximum)}};
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(&device, 640, 480, c.rate));
        const CaptureFrameRateRange* range = controller.pickFrameRateRange(c.rate);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->minFrameRate, c.pickedMin) << c.rate;
        EXPECT_EQ(range->maxFrameRate, c.pickedMax) << c.rate;
        // The device is given the range's durations and runs at its fastest rate.
        EXPECT_EQ(controller.frameRate(), c.pickedMax) << c.rate;
    }
    // Without ranges the picks report and fall back.
    LogCapture log;
    // One format with no rate ranges at all, so there is nothing to pick from.
    CaptureDeviceInfo bare{"b", "lavfi", "testsrc", {makeFormat(100, 100, {}, {})}};
    CameraCaptureController controller;
    // Set-up still succeeds; the failed picks are reported in the log and replaced by fallbacks.
    ASSERT_TRUE(controller.initCapture(&bare, 100, 100, 24.5f));
    // 24.5 loses its fraction before the frame duration is made from it, which leaves 24.
    EXPECT_EQ(controller.frameRate(), 24.0) << "1 / the whole rate";
    EXPECT_EQ(controller.pickFrameRateRange(30.0f), nullptr);
    // Compares addresses: the fallback is the shared preset object itself, not a copy with the
    // same values.
    EXPECT_EQ(controller.sessionPreset(), &kCapturePresetHigh);
    EXPECT_NE(log.Printed().find("Cannot pick frame rate range"), std::string::npos);
    EXPECT_NE(log.Printed().find("Cannot pick capture preset"), std::string::npos);
    SetCaptureDeviceLister(nullptr);
}

// Without a main display, and with Metal but no Metal device, the cache cannot be made and says so
// in the OpenGL ES words; over the recording Metal device the textures are Metal textures.
TEST(VideoTextureCache, CreationFailsWithTheStatusAndMetalUsesTheRecorder)
{
    std::vector<std::string> assertions;
    // The handler must be a plain function pointer, so the lambda cannot capture the local list
    // and reaches it through this static pointer.
    static std::vector<std::string>* s_Assertions = nullptr;
    s_Assertions = &assertions;
    SetQuarnAssertionHandler([](const char* description) { s_Assertions->push_back(description); });
    // Neither a main display nor a Metal device exists yet, so creation fails under both APIs and
    // logs the same line.
    for (int api : {kShellRenderingApiGLES3, kShellRenderingApiMetal})
    {
        SetSelectedRenderingApi(api);
        LogCapture log;
        EXPECT_EQ(CreateTextureCache(), nullptr);
        EXPECT_NE(log.printed.find("Error at CVOpenGLESTextureCacheCreate: -6661\n"), std::string::npos) << api;
    }
    auto metal = std::make_shared<MetalDevice>("Recorded GPU");
    SetMetalSystemDefaultDevice(metal);
    // Metal is still selected from the loop's last round; the probe now finds the recording
    // device, and creation can succeed.
    ASSERT_TRUE(ProbeMetalDevice());
    TextureCache* cache = CreateTextureCache();
    ASSERT_NE(cache, nullptr);
    PixelBuffer* buffer = nullptr;
    CacheTexture* texture = CreatePixelBufferTexture(cache, 2, 1, &buffer);
    ASSERT_NE(texture, nullptr);
    MetalTexture* made = GetMetalTextureFromCVTextureCache(texture);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pixelFormat(), kMtlPixelFormatBGRA8Unorm);
    EXPECT_EQ(made->width(), 2u);
    // Under Metal the general getter returns the texture object's address as a number, where under
    // OpenGL ES it returns a GL name.
    EXPECT_EQ(GetTextureFromCacheTexture(texture), reinterpret_cast<uintptr_t>(made)) << "an object pointer";
    EXPECT_EQ(GetGLTextureFromCVTextureCache(texture), 0u);
    // The single entry comes from asking for a GL name under Metal, the mirror image of the OpenGL
    // ES case. Failing to create the cache raised no assertion.
    EXPECT_EQ(assertions, (std::vector<std::string>{"QuarnSelectedRenderingAPI() != apiMetal"}));
    // The cache's objects are released while the device is still set, and then the global Metal
    // state is cleared. The handler is removed before the list it writes to goes out of scope.
    CFRelease(texture);
    CFRelease(buffer);
    CFRelease(cache);
    SetMetalSystemDefaultDevice(nullptr);
    ReleaseMetalDevice();
    ClearMetalCallLog();
    SetSelectedRenderingApi(0);
    SetQuarnAssertionHandler(nullptr);
}

namespace
{
// A real-time clock moved by hand, separate from the fixture's because the test below runs without
// the fixture.
double g_VideoClockReal = 0.0;
double VideoClockReal() { return g_VideoClockReal; }
// Null until the test creates a system. Playback asks through the function, so it sees the change
// without the source being set again.
SoundKit::System* g_VideoClockSystem = nullptr;
SoundKit::System* VideoClockSystem() { return g_VideoClockSystem; }
} // namespace

// With sound on a device the movie's clock is the sound's; without, the real time since play, with
// pauses and seeks.
TEST(VideoPlaybackClock, FollowsTheSoundWhileItPlaysElseRealTime)
{
    TemporaryFolder folder("videoclock");
    TestMovieRecipe recipe;
    recipe.colors = kVideoTexColours;
    recipe.toneSeconds = 0.4;
    std::string error;
    const std::string path = folder / "tone.ogv";
    ASSERT_TRUE(WriteTestMovie(path, recipe, error)) << error;
    MoviePlayback::SetClockSource(&VideoClockReal);
    // Starts away from zero, so that playback time taken straight from the clock, and not counted
    // from play, would be wrong.
    g_VideoClockReal = 10.0;

    MoviePlayback::SetSoundSystemSource(&VideoClockSystem);
    {
        // Although the movie has a tone, the source returns null here, so playback falls back to
        // real time.
        MoviePlayback silent(path, true);
        silent.play();
        EXPECT_FALSE(silent.usesAudioClock()) << "no sound system";
        // Half a second after play at 10.0, the movie is at 0.5.
        g_VideoClockReal = 10.5;
        EXPECT_DOUBLE_EQ(silent.currentTime(), 0.5);
        silent.pause();
        // The 1.5 s that pass during the pause are not counted.
        g_VideoClockReal = 12.0;
        EXPECT_DOUBLE_EQ(silent.currentTime(), 0.5);
        silent.play();
        // The seek replaces the position at clock 12.0, so at 12.25 the movie is at 2.0 + 0.25.
        silent.seekTo(2.0);
        g_VideoClockReal = 12.25;
        EXPECT_DOUBLE_EQ(silent.currentTime(), 2.25);
    }

    SoundKit::ScriptedSoundDevice device;
    device.sampleRate = 22050;
    SoundKit::SetSoundDevice(&device);
    // Creates the system straight into the global that the source function returns, so the next
    // playback finds it.
    ASSERT_EQ(SoundKit::SystemCreate(&g_VideoClockSystem), SoundKit::kOK);
    ASSERT_EQ(g_VideoClockSystem->SetSoftwareFormat(22050, SoundKit::kSoundFormatPCM16, 0, 8, 1), SoundKit::kOK);
    ASSERT_EQ(g_VideoClockSystem->Init(8, 0, nullptr), SoundKit::kOK);
    {
        // The inner block destroys the playback, and its sound with it, before the system is
        // released.
        MoviePlayback playback(path, true);
        playback.play();
        EXPECT_TRUE(playback.usesAudioClock());
        // 4410 samples at 22050 Hz are 0.2 s. The device mixes whole blocks, so the clock may run
        // slightly past that, hence the range.
        device.Render(4410);
        g_VideoClockReal = 100.0; // the real clock is not what counts now
        EXPECT_GE(playback.currentTime(), 0.2);
        EXPECT_LT(playback.currentTime(), 0.25);
        playback.setVolume(0.25f);
        playback.pause();
        EXPECT_FALSE(playback.usesAudioClock());
        // Playback gives up the sound's clock while paused, so the position is remembered, and
        // rendering another 0.2 s must not move it.
        const double paused = playback.currentTime();
        device.Render(4410);
        EXPECT_DOUBLE_EQ(playback.currentTime(), paused);
        playback.play();
        EXPECT_TRUE(playback.usesAudioClock()) << "the sound starts again from the paused time";
        // The real clock jumped to 100 in between; an unchanged position shows that neither the
        // jump nor the pause leaked into the movie's time.
        EXPECT_NEAR(playback.currentTime(), paused, 1e-9);
    }
    // The system is released before the global is cleared and the local device is detached, and
    // the two playback sources are reset last.
    g_VideoClockSystem->Release();
    g_VideoClockSystem = nullptr;
    SoundKit::SetSoundDevice(nullptr);
    MoviePlayback::SetSoundSystemSource(nullptr);
    MoviePlayback::SetClockSource(nullptr);
}
