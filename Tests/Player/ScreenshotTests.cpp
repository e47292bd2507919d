// Screenshots: the request's name rules, the read-back and super-sized captures written as PNG files
// (decoded here with libpng), the writer thread's order and the failures.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <png.h>

#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/ShellEGL/EglHeadlessContext.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ScreenshotGraphics.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/Screenshot.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/RefusedThreadStarts.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A picture read back from disk. Check ok before using the pixels: the size is already filled in
// when only the second step of the decoding fails.
struct DecodedPng
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top first, 3 bytes a pixel
    bool ok = false;

    // Pixels are packed without row padding: with a width of 8, pixel (2, 1) starts at byte (1 * 8
    // + 2) * 3 = 30. The position is not checked against the size.
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

DecodedPng ScreenshotDecodePng(const std::string& path)
{
    DecodedPng decoded;
    png_image image{};
    // libpng's simplified reader wants a zeroed structure with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return decoded;
    // The format has to be chosen between the two read steps, because PNG_IMAGE_SIZE is computed
    // from it: a 4x2 picture needs 4 * 2 * 3 = 24 bytes.
    image.format = PNG_FORMAT_RGB;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0;
    return decoded;
}

// A device whose read-back fills the rectangle with one colour, counts the calls and can fail.
class ScreenshotTestDevice : public NullGfxDevice
{
public:
    bool CopyDisplayToImage(int, int, int width, int height, void* pixels) override
    {
        {
            // The count changes under the lock because a writer thread may be waiting for it
            // through the condition variable. It goes up before the failure check, so failed
            // read-backs are counted too.
            std::lock_guard<std::mutex> lock(mutex);
            ++readBacks;
        }
        changed.notify_all();
        if (failReadBack)
            return false;
        // The buffer takes four bytes a pixel, tightly packed, in the order of the colour array.
        auto* bytes = static_cast<uint8_t*>(pixels);
        for (int i = 0; i < width * height; ++i)
            for (int c = 0; c < 4; ++c)
                bytes[i * 4 + c] = color[c];
        return true;
    }

    uint8_t color[4] = {10, 20, 30, 255};
    bool failReadBack = false;
    int readBacks = 0;
    std::mutex mutex;
    std::condition_variable changed;
};

// Global, as the hook that reports it is a plain function without access to the fixture.
Rectf g_ScreenshotWindow(0.0f, 0.0f, 4.0f, 2.0f);
bool ScreenshotTestWindow(Rectf* rect)
{
    *rect = g_ScreenshotWindow;
    return true;
}

int g_ScreenshotRenders = 0;
void ScreenshotCountRender() { ++g_ScreenshotRenders; }

// Documents in a temporary folder, the window rectangle and the PNG writer installed, nothing pending.
class ScreenshotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before it is replaced, since TearDown has to put it back.
        m_SavedDataFolder = ApplicationDataFolder();
        SetApplicationDataFolder(folder.Path());
        ClearScreenshotRequest();
        g_ScreenshotWindow = Rectf(0.0f, 0.0f, 4.0f, 2.0f);
        g_ScreenshotRenders = 0;
        // Only the window rectangle is supplied here. Tests that need cameras install a fuller set
        // of hooks over this one.
        ScreenshotCameraHooks cameras;
        cameras.getWindowRect = &ScreenshotTestWindow;
        SetScreenshotCameraHooks(cameras);
        InstallScreenshotGraphicsHooks();
        SetScreenshotSceneRenderer(&ScreenshotCountRender);
    }
    void TearDown() override
    {
        // Comes first, because a writer still running may use the hooks and the temporary folder
        // that are taken away next.
        WaitForScreenshotWriter();
        ClearScreenshotRequest();
        SetScreenshotCameraHooks(ScreenshotCameraHooks());
        RemoveScreenshotGraphicsHooks();
        SetScreenshotSceneRenderer(nullptr);
        // The application's folder goes back: left on the temporary one, the folder above it (the
        // system's shared one) would take what is kept beside it, the vendor identifier among them.
        SetApplicationDataFolder(m_SavedDataFolder);
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            // The global pointer is cleared before the delete, so it does not refer to a destroyed
            // device.
            SetGfxDevice(nullptr);
            delete device;
        }
    }

    // The device is owned through the global pointer and deleted in TearDown. A test that deletes
    // it earlier must clear that pointer as well.
    ScreenshotTestDevice& UseTestDevice()
    {
        auto* device = new ScreenshotTestDevice;
        SetGfxDevice(device);
        return *device;
    }

    // Valid after SetUp, which moves the application's folder to the temporary one. An empty name
    // gives the documents folder with a trailing slash.
    std::string Documents(const std::string& name) const { return std::string(DocumentsDirectory()) + "/" + name; }

    TemporaryFolder folder{"screenshots"};

private:
    std::string m_SavedDataFolder;
};
} // namespace

TEST_F(ScreenshotFixture, NamesStayInsideTheDocumentsFolderAndTheFactorIsClamped)
{
    struct Accepted
    {
        const char* name;
        int superSize;
        int expected;
    };
    // Factors are clamped to 0..16: -3 becomes 0 and 40 becomes 16. "a..b.png" is accepted because
    // its dots are part of a longer name and not a path component of their own.
    const Accepted accepted[] = {{"shot.png", 2, 2}, {"shots/level1/a.png", -3, 0}, {"big.png", 40, 16}, {"a..b.png", 16, 16}};
    for (const Accepted& c : accepted)
    {
        ClearScreenshotRequest();
        EXPECT_TRUE(RequestScreenshot(c.name, c.superSize)) << c.name;
        EXPECT_EQ(GetPendingScreenshotPath(), Documents(c.name));
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c.expected) << c.name;
    }
    // Absolute paths and any ".." component are refused, even in "a/..", which would not leave the
    // folder. Each refusal logs exactly one message.
    for (const char* name : {"/tmp/shot.png", "../shot.png", "shots/../../shot.png", "..", "a/.."})
    {
        ClearScreenshotRequest();
        LogCapture log;
        EXPECT_FALSE(RequestScreenshot(name, 1)) << name;
        EXPECT_FALSE(IsScreenshotPending()) << name;
        EXPECT_EQ(log.messages.size(), 1u) << name;
    }
    // A refused name leaves an earlier request as it was; a later good one replaces it.
    ClearScreenshotRequest();
    RequestScreenshot("first.png", 1);
    // The refused request must not replace the path "first.png", and its factor 3 comes with it.
    RequestScreenshot("../escape.png", 3);
    EXPECT_EQ(GetPendingScreenshotPath(), Documents("first.png"));
    RequestScreenshot("second.png", 3);
    EXPECT_EQ(GetPendingScreenshotPath(), Documents("second.png"));
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 3);
}

TEST_F(ScreenshotFixture, FactorsBelowTwoReadTheFinishedFrameBackOnceAndSeventeenActsAsSixteen)
{
    ScreenshotTestDevice& device = UseTestDevice();
    struct Case
    {
        int factor;
        int readBacks;
        int renders;
        int scale;
    };
    // Factors below 2 read the frame once and render nothing. From 2 up there are factor * factor
    // samples, each one render and one read-back: 2 gives 4, and 17 is clamped to 16 and gives
    // 256. The 4x2 window then becomes a 64x32 picture.
    const Case cases[] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {-3, 1, 0, 1}, {2, 4, 4, 2}, {17, 256, 256, 16}};
    for (const Case& c : cases)
    {
        device.readBacks = 0;
        g_ScreenshotRenders = 0;
        const std::string name = "factor" + std::to_string(c.factor) + ".png";
        ASSERT_TRUE(RequestScreenshot(name, c.factor));
        CaptureScreenshotNow();
        EXPECT_FALSE(IsScreenshotPending());
        // The file is complete only after the writer has finished, so the wait must come before
        // the decoding.
        WaitForScreenshotWriter();
        EXPECT_EQ(device.readBacks, c.readBacks) << c.factor;
        EXPECT_EQ(g_ScreenshotRenders, c.renders) << c.factor;
        const DecodedPng png = ScreenshotDecodePng(Documents(name));
        ASSERT_TRUE(png.ok) << c.factor;
        EXPECT_EQ(png.width, 4 * c.scale);
        EXPECT_EQ(png.height, 2 * c.scale);
        // The device fills each sample with one colour, so the picture must be uniform whatever
        // the interleaving. Where each sample lands is checked on the real device further down.
        for (int i = 0; i < png.width * png.height; ++i)
            ASSERT_TRUE(png.rgb[i * 3] == 10 && png.rgb[i * 3 + 1] == 20 && png.rgb[i * 3 + 2] == 30) << c.factor << " pixel " << i;
    }
    // Nothing pending: nothing is read.
    device.readBacks = 0;
    CaptureScreenshotNow();
    EXPECT_EQ(device.readBacks, 0);
}

// Without the writer thread (the system refused it) the picture is written before the capture returns.
TEST_F(ScreenshotFixture, WithoutTheWriterThreadThePictureIsWrittenAtOnce)
{
    UseTestDevice();
    for (int factor : {1, 2})
    {
        const std::string name = "inline" + std::to_string(factor) + ".png";
        // Lives for one round of the loop, so the count of refused starts is 1 for each factor.
        RefusedThreadStarts refuse("ScreenshotWriter");
        ASSERT_TRUE(RequestScreenshot(name, factor));
        CaptureScreenshotNow();
        EXPECT_EQ(refuse.Refused(), 1);
        // There is deliberately no wait for the writer here: the file must be readable as soon as
        // the capture returns.
        const DecodedPng png = ScreenshotDecodePng(Documents(name));
        ASSERT_TRUE(png.ok) << factor;
        EXPECT_EQ(png.width, 4 * factor);
        EXPECT_EQ(png.height, 2 * factor);
        EXPECT_EQ(png.rgb[0], 10);
    }
}

TEST_F(ScreenshotFixture, FailuresAreReportedAndLeaveNoFile)
{
    ScreenshotTestDevice& device = UseTestDevice();
    {
        // The folder named in the file name does not exist: the writer makes no folders.
        LogCapture log;
        // The name itself passes the rules, so the failure comes when the file is opened for
        // writing.
        RequestScreenshot("missing/shot.png", 0);
        CaptureScreenshotNow();
        // The message comes from the writer thread, so the log can be checked only after this
        // wait.
        WaitForScreenshotWriter();
        // Reported on the writer thread: it reaches the console, not the main thread's listener.
        EXPECT_NE(log.printed.find("Failed to store screen shot"), std::string::npos) << log.printed;
        EXPECT_FALSE(std::filesystem::exists(Documents("missing")));
    }
    {
        // An empty name names the documents folder itself, which no file can be written to.
        LogCapture log;
        ASSERT_TRUE(RequestScreenshot("", 0));
        CaptureScreenshotNow();
        WaitForScreenshotWriter();
        EXPECT_NE(log.printed.find("Failed to store screen shot"), std::string::npos) << log.printed;
        EXPECT_TRUE(std::filesystem::is_directory(Documents("")));
    }
    // Covers both ways of capturing. With factor 3 there would be nine read-backs, yet the failure
    // must be reported once, and the request is used up in both cases.
    for (int factor : {0, 3})
    {
        LogCapture log;
        device.failReadBack = true;
        RequestScreenshot("unread.png", factor);
        CaptureScreenshotNow();
        WaitForScreenshotWriter();
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1u) << factor;
        EXPECT_FALSE(IsScreenshotPending());
        EXPECT_FALSE(std::filesystem::exists(Documents("unread.png")));
    }
    {
        // Without a device there is nothing to read back.
        device.failReadBack = false;
        // This block deletes the device itself, so the global pointer is cleared first and
        // TearDown finds nothing left to delete. The reference named device must not be used after
        // this.
        SetGfxDevice(nullptr);
        delete &device;
        LogCapture log;
        RequestScreenshot("nodevice.png", 1);
        CaptureScreenshotNow();
        EXPECT_EQ(log.Count("Failed to capture screen shot"), 1u);
    }
}

TEST_F(ScreenshotFixture, TwoRequestsInOneFrameKeepTheLaterAndASecondCaptureWaitsForTheFirstFile)
{
    ScreenshotTestDevice& device = UseTestDevice();
    // No capture runs between the two requests, so the second replaces the first and one file
    // results.
    RequestScreenshot("early.png", 0);
    RequestScreenshot("late.png", 0);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();
    EXPECT_FALSE(std::filesystem::exists(Documents("early.png")));
    EXPECT_TRUE(ScreenshotDecodePng(Documents("late.png")).ok);

    // The first writer holds on until the second capture has read its frame back, so the second
    // capture is certainly running while the first file is still being written.
    static ScreenshotTestDevice* s_Device;
    static std::atomic<bool> s_FirstWritten;
    static std::atomic<bool> s_SecondSawFirst;
    s_Device = &device;
    s_FirstWritten = false;
    s_SecondSawFirst = false;
    // Starts from the installed hooks and replaces just the file writer, so the rest of the
    // capture works as before.
    ScreenshotGraphicsHooks hooks = GetScreenshotGraphicsHooks();
    hooks.writePNGFile = [](const ImageView& image, const char* path) {
        if (std::string(path).ends_with("one.png"))
        {
            std::unique_lock<std::mutex> lock(s_Device->mutex);
            // The first capture brings the count to 1 and the second to 2. This relies on the
            // second capture reading its frame before it waits for the first writer; in the other
            // order both would wait for each other.
            s_Device->changed.wait(lock, [] { return s_Device->readBacks >= 2; });
            // Released before the file is written, so the lock is not held during the slow part.
            lock.unlock();
            const bool written = WriteImageAsPNGFile(image, path);
            s_FirstWritten = true;
            return written;
        }
        // Notes whether the first file was finished at the moment the second one starts.
        s_SecondSawFirst = s_FirstWritten.load();
        return WriteImageAsPNGFile(image, path);
    };
    SetScreenshotGraphicsHooks(hooks);
    // The capture of "late.png" has already been counted, so the count must go back to 0 for the
    // wait for 2 to hold.
    device.readBacks = 0;
    RequestScreenshot("one.png", 0);
    CaptureScreenshotNow();
    RequestScreenshot("two.png", 0);
    CaptureScreenshotNow();
    EXPECT_TRUE(s_FirstWritten) << "the second capture returned before the first file was written";
    EXPECT_TRUE(ScreenshotDecodePng(Documents("one.png")).ok);
    WaitForScreenshotWriter();
    EXPECT_TRUE(s_SecondSawFirst);
    EXPECT_TRUE(ScreenshotDecodePng(Documents("two.png")).ok);
}

namespace
{
// Cameras the test owns: a base projection per camera, the current one, the viewport and the calls.
struct ScreenshotTestCamera
{
    int32_t id;
    bool orthographic;
    // resetProjection copies base into current, while setProjection changes current and leaves
    // base alone.
    Matrix4x4f base;
    Matrix4x4f current;
    Rectf viewport;
    Rectf pixels;
    int resets = 0;
    std::vector<Matrix4x4f> setProjections{};
};
// Global for the same reason as the window rectangle: the hooks are plain functions. The tests
// that fill it empty it at their end.
std::vector<ScreenshotTestCamera> g_ScreenshotCameras;

// Answers a pointer into the vector, valid until the vector changes, or null for an unknown ID.
ScreenshotTestCamera* ScreenshotFindCamera(int32_t id)
{
    for (ScreenshotTestCamera& camera : g_ScreenshotCameras)
        if (camera.id == id)
            return &camera;
    return nullptr;
}

// Connects the capture code to the list of test cameras. For an unknown ID the getters answer
// false and leave their output alone, and the setters do nothing.
ScreenshotCameraHooks ScreenshotTestCameraHooks()
{
    ScreenshotCameraHooks hooks;
    hooks.getWindowRect = &ScreenshotTestWindow;
    hooks.getCameras = [](std::vector<int32_t>* cameras) {
        for (const ScreenshotTestCamera& camera : g_ScreenshotCameras)
            cameras->push_back(camera.id);
    };
    hooks.getViewportRect = [](int32_t id, Rectf* rect) {
        ScreenshotTestCamera* camera = ScreenshotFindCamera(id);
        if (camera != nullptr)
            *rect = camera->viewport;
        return camera != nullptr;
    };
    hooks.setViewportRect = [](int32_t id, const Rectf& rect) {
        if (ScreenshotTestCamera* camera = ScreenshotFindCamera(id))
            camera->viewport = rect;
    };
    hooks.resetProjection = [](int32_t id) {
        if (ScreenshotTestCamera* camera = ScreenshotFindCamera(id))
        {
            camera->current = camera->base;
            ++camera->resets;
        }
    };
    hooks.getPixelRect = [](int32_t id, Rectf* rect) {
        ScreenshotTestCamera* camera = ScreenshotFindCamera(id);
        if (camera != nullptr)
            *rect = camera->pixels;
        return camera != nullptr;
    };
    hooks.getProjection = [](int32_t id, Matrix4x4f* projection, bool* orthographic) {
        ScreenshotTestCamera* camera = ScreenshotFindCamera(id);
        if (camera == nullptr)
            return false;
        *projection = camera->current;
        *orthographic = camera->orthographic;
        return true;
    };
    // Keeps a copy of each matrix as well as applying it, so a test can compare them sample by
    // sample after the capture.
    hooks.setProjection = [](int32_t id, const Matrix4x4f& projection) {
        if (ScreenshotTestCamera* camera = ScreenshotFindCamera(id))
        {
            camera->current = projection;
            camera->setProjections.push_back(projection);
        }
    };
    return hooks;
}

Matrix4x4f ScreenshotIdentity()
{
    Matrix4x4f matrix;
    // The diagonal of a 4x4 matrix is at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return matrix;
}
} // namespace

TEST_F(ScreenshotFixture, SampleOffsetsMoveOrthographicTranslationsAndPerspectiveThirdColumnsAndEverythingIsRestored)
{
    UseTestDevice();
    g_ScreenshotWindow = Rectf(0.0f, 0.0f, 8.0f, 4.0f);
    const Rectf viewport(0.25f, 0.0f, 0.5f, 1.0f);
    // The two pixel rectangles differ, 8x4 and 4x2, to show that the offset is scaled by each
    // camera's own size and not by the window's.
    g_ScreenshotCameras = {{7, true, ScreenshotIdentity(), ScreenshotIdentity(), viewport, Rectf(0, 0, 8, 4)},
                           {9, false, ScreenshotIdentity(), ScreenshotIdentity(), viewport, Rectf(0, 0, 4, 2)}};
    SetScreenshotCameraHooks(ScreenshotTestCameraHooks());
    // The viewport a render step changes stays changed only until the capture ends.
    SetScreenshotSceneRenderer([] {
        for (ScreenshotTestCamera& camera : g_ScreenshotCameras)
            camera.viewport = Rectf(0, 0, 1, 1);
    });
    RequestScreenshot("offsets.png", 2);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();

    // Samples run row by row: (i, m) = (0, 0), (1, 0), (0, 1), (1, 1); offsets of -0.5 and 0 of a pixel.
    const float offsets[4][2] = {{-0.5f, -0.5f}, {0.0f, -0.5f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
    for (const ScreenshotTestCamera& camera : g_ScreenshotCameras)
    {
        ASSERT_EQ(camera.setProjections.size(), 4u) << camera.id;
        for (int s = 0; s < 4; ++s)
        {
            // A pixel is 2 / width wide in clip space. The first sample's -0.5 pixel is -0.5 / 4 =
            // -0.125 for the camera 8 pixels wide and -0.5 / 2 = -0.25 for the one 4 wide.
            const float dx = offsets[s][0] / (camera.pixels.width * 0.5f);
            const float dy = offsets[s][1] / (camera.pixels.height * 0.5f);
            Matrix4x4f expected = ScreenshotIdentity();
            // The signs differ but the picture moves the same way. An orthographic translation is
            // added as it stands, while a perspective third column is multiplied by z and then
            // divided by w = -z, which turns the sign round.
            if (camera.orthographic)
            {
                expected.Get(0, 3) -= dx;
                expected.Get(1, 3) -= dy;
            }
            else
            {
                expected.Get(0, 2) += dx;
                expected.Get(1, 2) += dy;
            }
            for (int e = 0; e < 16; ++e)
                EXPECT_FLOAT_EQ(camera.setProjections[s][e], expected[e]) << camera.id << " sample " << s << " entry " << e;
        }
        EXPECT_EQ(camera.viewport, viewport) << camera.id;
        // Four samples and the final restore make 4 + 1 = 5 resets.
        EXPECT_EQ(camera.resets, 5) << "one reset per sample and one after restoring";
        // Compared exactly, since restoring copies the base matrix and computes nothing.
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(camera.current[e], camera.base[e]);
    }
    g_ScreenshotCameras.clear();
}

// The OpenGL ES device on Mesa: the frame is an 8x4 framebuffer, and the scene renderer draws a
// quad whose colour is red left of x = edgeX and green below y = edgeY, in pixels, through the test
// camera's projection.
class ScreenshotMesaTest : public ScreenshotFixture
{
protected:
    void SetUp() override
    {
        ScreenshotFixture::SetUp();
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        // The GLES creator has to be registered and its API selected before InitializeGfxDevice
        // makes the device.
        RegisterGfxDeviceGLES();
        SetSelectedRenderingApi(kShellRenderingApiGLES3);
        ASSERT_TRUE(InitializeGfxDevice());
        device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
        ASSERT_NE(device, nullptr);
        s_Device = device;
        auto& gl = device->GetApi().gl;
        gl.GenRenderbuffers(1, &renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        gl.GenFramebuffers(1, &framebuffer);
        // FramebufferRenderbuffer works on the bound framebuffer, so the binding comes before the
        // attachment.
        device->GetApi().BindFramebuffer(0, framebuffer);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        program = BuildProgram();
        ASSERT_NE(program, 0u);
    }
    void TearDown() override
    {
        // The device is still null when the set-up ended before making one. Names that were not
        // created are 0, which OpenGL ignores when deleting.
        if (device != nullptr)
        {
            auto& gl = device->GetApi().gl;
            WaitForScreenshotWriter();
            gl.DeleteProgram(program);
            gl.DeleteFramebuffers(1, &framebuffer);
            gl.DeleteRenderbuffers(1, &renderbuffer);
        }
        s_Device = nullptr;
        // Deletes the device, so it comes after the OpenGL objects, which are deleted through the
        // device, and before the context is closed.
        ScreenshotFixture::TearDown();
        RegisterApiGfxDeviceCreator(kGfxApiFamilyGLES, nullptr);
        SetSelectedRenderingApi(0);
        mesa.Close();
    }

    // Answers the linked program, or 0 on failure. A shader that did not compile also ends up
    // here, as the program then does not link.
    GLuint BuildProgram()
    {
        auto& gl = device->GetApi().gl;
        // The untransformed position goes on to the fragment shader, so the colour edges stay
        // fixed in the scene and a changed projection moves just the points at which they are
        // sampled.
        const char* vertex = "#version 300 es\n"
                             "in vec2 position; uniform mat4 projection; out vec2 scene;\n"
                             "void main() { scene = position; gl_Position = projection * vec4(position, 0.0, 1.0); }\n";
        const char* fragment = "#version 300 es\n"
                               "precision highp float; in vec2 scene; uniform vec2 edge; out vec4 color;\n"
                               "void main() { color = vec4(scene.x < edge.x ? 1.0 : 0.0, scene.y < edge.y ? 1.0 : 0.0, 0.0, 1.0); }\n";
        GLuint shaders[2] = {gl.CreateShader(GL_VERTEX_SHADER), gl.CreateShader(GL_FRAGMENT_SHADER)};
        const char* sources[2] = {vertex, fragment};
        GLuint linked = gl.CreateProgram();
        for (int i = 0; i < 2; ++i)
        {
            gl.ShaderSource(shaders[i], 1, &sources[i], nullptr);
            gl.CompileShader(shaders[i]);
            gl.AttachShader(linked, shaders[i]);
        }
        // Has to come before linking to take effect; DrawScene relies on the position being
        // attribute 0.
        gl.BindAttribLocation(linked, 0, "position");
        gl.LinkProgram(linked);
        GLint status = 0;
        gl.GetProgramiv(linked, GL_LINK_STATUS, &status);
        // The shaders are attached, so OpenGL keeps them until the program itself is deleted.
        for (GLuint shader : shaders)
            gl.DeleteShader(shader);
        return status != 0 ? linked : 0;
    }

    // Draws a quad over the scene rectangle (-1, -1) to (9, 5) through the first test camera.
    static void DrawScene()
    {
        auto& gl = s_Device->GetApi().gl;
        // The quad reaches one pixel beyond the 8x4 frame on each side, so a shift of half a pixel
        // uncovers no background at the border.
        const float quad[] = {-1.0f, -1.0f, 9.0f, -1.0f, -1.0f, 5.0f, 9.0f, 5.0f};
        // With no buffer bound, the pointer given to VertexAttribPointer below is read as an
        // address in client memory, which needs vertex array 0.
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindVertexArray(0);
        s_Device->GetApi().BindFramebuffer(0, s_Framebuffer);
        gl.Viewport(0, 0, kWidth, kHeight);
        // Blending, depth, culling or scissor state left on by the device could change or drop
        // pixels of the quad.
        gl.Disable(GL_BLEND);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Disable(GL_SCISSOR_TEST);
        gl.UseProgram(s_Program);
        // Reads the camera's current matrix at each call, which is how the offset set for a sample
        // reaches the picture.
        gl.UniformMatrix4fv(gl.GetUniformLocation(s_Program, "projection"), 1, GL_FALSE, g_ScreenshotCameras[0].current.GetPtr());
        const float edge[2] = {kEdgeX, kEdgeY};
        gl.Uniform2fv(gl.GetUniformLocation(s_Program, "edge"), 1, edge);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.DisableVertexAttribArray(0);
        gl.UseProgram(0);
    }

    static constexpr int kWidth = 8;
    static constexpr int kHeight = 4;
    // The edges avoid the sampled points. Plain pixels see 2.5 and 3.5 around x = 3.25, and factor
    // 2 sees 3.0 and 3.5, so the edge cuts through the block of pixel 3.
    static constexpr float kEdgeX = 3.25f;
    static constexpr float kEdgeY = 1.75f;
    // Static copies of the device, framebuffer and program, because DrawScene is installed as a
    // plain function and has no fixture object.
    static inline GfxDeviceGLES* s_Device = nullptr;
    static inline GLuint s_Framebuffer = 0;
    static inline GLuint s_Program = 0;

    MesaContextScope mesa;
    GfxDeviceGLES* device = nullptr;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    GLuint program = 0;
};

TEST_F(ScreenshotMesaTest, FactorTwoInterleavesFourSubPixelRendersIntoTwoByTwoBlocks)
{
    s_Framebuffer = framebuffer;
    s_Program = program;
    g_ScreenshotWindow = Rectf(0.0f, 0.0f, kWidth, kHeight);
    // Pixel space to clip space: x from 0..8 and y from 0..4 onto -1..1.
    Matrix4x4f pixelOrtho = ScreenshotIdentity();
    // Scale 2 / 8 and translation -1 take x = 0 to -1 and x = 8 to 0.25 * 8 - 1 = 1.
    pixelOrtho.Get(0, 0) = 2.0f / kWidth;
    pixelOrtho.Get(1, 1) = 2.0f / kHeight;
    pixelOrtho.Get(0, 3) = -1.0f;
    pixelOrtho.Get(1, 3) = -1.0f;
    g_ScreenshotCameras = {{5, true, pixelOrtho, pixelOrtho, Rectf(0, 0, 1, 1), Rectf(0, 0, kWidth, kHeight)}};
    SetScreenshotCameraHooks(ScreenshotTestCameraHooks());
    SetScreenshotSceneRenderer(&DrawScene);

    // The finished frame, read back once.
    DrawScene();
    RequestScreenshot("plain.png", 1);
    CaptureScreenshotNow();
    RequestScreenshot("super.png", 2);
    CaptureScreenshotNow();
    WaitForScreenshotWriter();

    // A pixel's centre (k + 0.5) sees the scene point k + i / n when the sample offset is (i / n - 0.5)
    // of a pixel; rows likewise. The file's first row is the image's top.
    for (int n : {1, 2})
    {
        const DecodedPng png = ScreenshotDecodePng(Documents(n == 1 ? "plain.png" : "super.png"));
        ASSERT_TRUE(png.ok) << n;
        ASSERT_EQ(png.width, kWidth * n);
        ASSERT_EQ(png.height, kHeight * n);
        for (int row = 0; row < png.height; ++row)
            for (int column = 0; column < png.width; ++column)
            {
                // Image rows count from the bottom as in OpenGL, and file rows from the top: in
                // the picture 8 rows high, file row 0 is image row 7.
                const int imageRow = png.height - 1 - row;
                // In the doubled picture column 6 is 6 / 2 + 0 / 2 = 3.0, left of 3.25 and red;
                // column 7 is 3 + 1 / 2 = 3.5 and not red. In the plain picture column 3 is seen
                // at its centre, 3.5.
                const float sceneX = n == 1 ? column + 0.5f : static_cast<float>(column / n) + static_cast<float>(column % n) / n;
                const float sceneY = n == 1 ? imageRow + 0.5f : static_cast<float>(imageRow / n) + static_cast<float>(imageRow % n) / n;
                const uint8_t* pixel = png.At(column, row);
                // Uses the same strict comparison as the shader. As nothing is blended or
                // averaged, each channel is exactly 0 or 255.
                EXPECT_EQ(pixel[0], sceneX < kEdgeX ? 255 : 0) << n << ": " << column << "," << imageRow;
                EXPECT_EQ(pixel[1], sceneY < kEdgeY ? 255 : 0) << n << ": " << column << "," << imageRow;
                EXPECT_EQ(pixel[2], 0);
            }
    }
    g_ScreenshotCameras.clear();
}
