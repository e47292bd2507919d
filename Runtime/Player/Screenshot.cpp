/*
 * Holds at most one pending screenshot request and turns it into a PNG file in two stages. The
 * main thread captures the image, either by reading the display back once or by rendering the
 * scene n x n times with shifted projections and interleaving the samples. It then passes a heap
 * record with the pixels, the path and the encoder function to a single writer thread, which owns
 * and frees it. Cameras, textures, encoder and scene renderer are reached through function
 * pointers tested for null before use; without the window hook a capture fails.
 */
#include "Runtime/Player/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageBuffer.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct ScreenshotRequest
{
    // Already joined under the documents folder, and the factor below already clamped, so the
    // capture uses both as they are.
    std::string path;
    int superSize = 0;
};
// Set and cleared on the main thread only.
std::optional<ScreenshotRequest> g_ScreenshotRequest;

ScreenshotCameraHooks g_ScreenshotCameraHooks;
ScreenshotGraphicsHooks g_ScreenshotGraphicsHooks;
ScreenshotSceneRenderer g_ScreenshotSceneRenderer = nullptr;

// What the writer thread owns while it runs.
struct ScreenshotWriterRecord
{
    std::string path;
    ImageBuffer image;
    // Copied from the hooks on the main thread, so the writer never reads the global that a setter
    // may replace meanwhile.
    bool (*writePNGFile)(const ImageView& image, const char* path) = nullptr;
};

// The one writer thread of the process, reused for every screenshot.
Thread& ScreenshotWriterThread()
{
    // Named once, when first asked for: the name is read by the thread while it runs.
    static Thread& s_Writer = [] () -> Thread& {
        static Thread writer;
        writer.SetName("ScreenshotWriter");
        return writer;
    }();
    return s_Writer;
}

void* ScreenshotWriterMain(void* userData)
{
    // Takes ownership, so the record is freed on return, whether this runs on the writer thread or
    // directly on the main thread.
    std::unique_ptr<ScreenshotWriterRecord> record(static_cast<ScreenshotWriterRecord*>(userData));
    // The file gets no alpha channel: the captured RGBA pixels are converted to 24-bit RGB first.
    ImageBuffer rgb(record->image.GetWidth(), record->image.GetHeight(), kTexFormatRGB24);
    bool written = false;
    if (rgb.HasData() && record->writePNGFile != nullptr)
    {
        ConvertImagePixels(rgb, record->image, 0);
        written = record->writePNGFile(rgb, record->path.c_str());
    }
    // One message covers a failed RGB allocation, a missing encoder and a failed write.
    if (!written)
        ErrorString("Failed to store screen shot");
    return nullptr;
}

// Whether a name given by a script stays inside the documents folder: relative, and without a ".."
// component. Subfolders are allowed. Any other name would have the writer overwrite whatever file of
// the user's it points at.
bool ScreenshotNameStaysInDocuments(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return false;
    size_t start = 0;
    // Compares whole components: "a/../b" is refused at its second one, while "a..b" passes. The
    // bound includes size() so that the loop also ends properly after a trailing slash, where the
    // last component is empty.
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Copies as many pixels as the image is large, starting at the window's corner, so the caller must
// allocate the image at the window's size first. False without a device or pixel memory.
bool ScreenshotReadBack(const Rectf& window, ImageBuffer& image)
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && image.HasData() &&
           device->CopyDisplayToImage(static_cast<int>(window.x), static_cast<int>(window.y), image.GetWidth(), image.GetHeight(),
                                      image.GetData());
}

// Shifts every camera's projection by the sample's sub-pixel offset: (column / n - 0.5, row / n - 0.5)
// of a pixel.
void ScreenshotOffsetCameras(const std::vector<int32_t>& cameras, int column, int row, int n)
{
    const ScreenshotCameraHooks& hooks = g_ScreenshotCameraHooks;
    for (int32_t camera : cameras)
    {
        // Each sample starts from the camera's own matrix; without the reset the offsets of
        // successive samples would add up.
        if (hooks.resetProjection != nullptr)
            hooks.resetProjection(camera);
        Rectf pixels;
        Matrix4x4f projection;
        bool orthographic = false;
        if (hooks.getPixelRect == nullptr || hooks.getProjection == nullptr || hooks.setProjection == nullptr ||
            !hooks.getPixelRect(camera, &pixels) || !hooks.getProjection(camera, &projection, &orthographic))
            continue;
        // Clip space is 2 units wide, so one pixel is 2 / width. With n = 4, column 1 and a width
        // of 800 this is (0.25 - 0.5) / 400 = -0.000625.
        const float dx = (static_cast<float>(column) / static_cast<float>(n) - 0.5f) / (pixels.width * 0.5f);
        const float dy = (static_cast<float>(row) / static_cast<float>(n) - 0.5f) / (pixels.height * 0.5f);
        if (orthographic)
        {
            // An orthographic w is 1, so the translation column shifts the picture directly. In a
            // perspective matrix whose w is -z, the third column is multiplied by z and divided by
            // -z, hence the opposite sign for the same shift.
            projection.Get(0, 3) -= dx;
            projection.Get(1, 3) -= dy;
        }
        else
        {
            projection.Get(0, 2) += dx;
            projection.Get(1, 2) += dy;
        }
        hooks.setProjection(camera, projection);
    }
}

// Renders the scene n x n times with sub-pixel offsets into an image n times larger each way. Every
// camera, texture and global setting it changes is put back, whatever happens.
bool ScreenshotRenderSuperSized(const Rectf& window, int n, ImageBuffer& result)
{
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    result.Allocate(width * n, height * n, kTexFormatRGBA32);
    ImageBuffer work(width, height, kTexFormatRGBA32);
    // Tested before any camera or texture is touched, so this early return has nothing to put
    // back.
    if (!result.HasData() || !work.HasData())
        return false;

    const ScreenshotCameraHooks& cameraHooks = g_ScreenshotCameraHooks;
    const ScreenshotGraphicsHooks& graphicsHooks = g_ScreenshotGraphicsHooks;
    std::vector<int32_t> cameras;
    if (cameraHooks.getCameras != nullptr)
        cameraHooks.getCameras(&cameras);
    std::vector<std::pair<int32_t, Rectf>> viewports;
    for (int32_t camera : cameras)
        if (Rectf rect; cameraHooks.getViewportRect != nullptr && cameraHooks.getViewportRect(camera, &rect))
            viewports.emplace_back(camera, rect);

    std::vector<int32_t> textures;
    if (graphicsHooks.getTextures != nullptr)
        graphicsHooks.getTextures(&textures);
    std::vector<std::pair<int32_t, float>> biases;
    // The result is n times denser, so textures should use mip levels log2(n) finer, and one more
    // is taken on top: n = 4 lowers the bias by 3.
    const float biasDrop = 1.0f + std::log2(static_cast<float>(n));
    for (int32_t texture : textures)
    {
        float bias = 0.0f;
        bool mipmapped2D = false;
        if (graphicsHooks.getMipBias == nullptr || !graphicsHooks.getMipBias(texture, &bias, &mipmapped2D))
            continue;
        // Saved before it is changed; the loop at the end writes back exactly these values.
        biases.emplace_back(texture, bias);
        if (graphicsHooks.setMipBias != nullptr)
            graphicsHooks.setMipBias(texture, mipmapped2D ? bias - biasDrop : bias);
    }
    // Without a getter these defaults are what the restore step writes back.
    int anisoMin = 1, anisoMax = 16;
    if (graphicsHooks.getAnisotropyLimits != nullptr)
        graphicsHooks.getAnisotropyLimits(&anisoMin, &anisoMax);
    if (graphicsHooks.setAnisotropyLimits != nullptr)
        graphicsHooks.setAnisotropyLimits(16, 16);

    bool ok = true;
    const int resultRowBytes = result.GetRowBytes();
    for (int m = 0; m < n && ok; ++m)
        for (int i = 0; i < n && ok; ++i)
        {
            ScreenshotOffsetCameras(cameras, i, m, n);
            if (g_ScreenshotSceneRenderer != nullptr)
                g_ScreenshotSceneRenderer();
            // Read back before the next sample is rendered over it. A failure ends both loops but
            // still runs the restoring code below, so no return may be added in between.
            ok = ScreenshotReadBack(window, work);
            for (int j = 0; j < height && ok; ++j)
            {
                const uint8_t* source = work.GetData() + static_cast<size_t>(j) * work.GetRowBytes();
                // Pixel (k, j) of sample (i, m) lands at (k * n + i, j * n + m): with n = 2,
                // sample (1, 0) puts its pixel (3, 5) at (7, 10).
                uint8_t* target = result.GetData() + static_cast<size_t>(j * n + m) * resultRowBytes;
                for (int k = 0; k < width; ++k)
                    std::memcpy(target + static_cast<size_t>(k * n + i) * 4, source + static_cast<size_t>(k) * 4, 4);
            }
        }

    // The limits go back before the biases, so the original limits are in force when setMipBias
    // applies each texture's sampler settings.
    if (graphicsHooks.setAnisotropyLimits != nullptr)
        graphicsHooks.setAnisotropyLimits(anisoMin, anisoMax);
    for (const auto& [camera, rect] : viewports)
    {
        if (cameraHooks.setViewportRect != nullptr)
            cameraHooks.setViewportRect(camera, rect);
        // Removes the offset that the last sample left in the projection.
        if (cameraHooks.resetProjection != nullptr)
            cameraHooks.resetProjection(camera);
    }
    for (const auto& [texture, bias] : biases)
        if (graphicsHooks.setMipBias != nullptr)
            graphicsHooks.setMipBias(texture, bias);
    return ok;
}
} // namespace

bool RequestScreenshot(const std::string& fileName, int superSize)
{
    if (!ScreenshotNameStaysInDocuments(fileName))
    {
        ErrorString("Screenshot file name '" + fileName +
                    "' is not a file name inside the documents folder (it must be relative and must not contain '..'); no "
                    "screenshot is taken.");
        return false;
    }
    // Negative factors become 0 and 40 becomes 16; 0 and 1 both lead to a plain read-back.
    g_ScreenshotRequest = ScreenshotRequest{std::string(DocumentsDirectory()) + "/" + fileName,
                                            std::clamp(superSize, 0, kScreenshotMaxSuperSize)};
    return true;
}

bool IsScreenshotPending() { return g_ScreenshotRequest.has_value(); }
std::string GetPendingScreenshotPath() { return g_ScreenshotRequest ? g_ScreenshotRequest->path : std::string(); }
int GetPendingScreenshotSuperSize() { return g_ScreenshotRequest ? g_ScreenshotRequest->superSize : 0; }
void ClearScreenshotRequest() { g_ScreenshotRequest.reset(); }

void CaptureScreenshotNow()
{
    if (!g_ScreenshotRequest)
        return;
    // Taken now: whatever happens below, nothing is pending afterwards.
    const ScreenshotRequest request = std::move(*g_ScreenshotRequest);
    g_ScreenshotRequest.reset();

    Rectf window(0.0f, 0.0f, 0.0f, 0.0f);
    const bool hasWindow = g_ScreenshotCameraHooks.getWindowRect != nullptr && g_ScreenshotCameraHooks.getWindowRect(&window);
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    auto record = std::make_unique<ScreenshotWriterRecord>();
    bool captured = false;
    if (hasWindow && width > 0 && height > 0)
    {
        if (request.superSize < 2)
        {
            record->image.Allocate(width, height, kTexFormatRGBA32);
            captured = ScreenshotReadBack(window, record->image);
        }
        else
            captured = ScreenshotRenderSuperSized(window, request.superSize, record->image);
    }
    // The record is still owned here, so returning frees it and the writer thread is left alone.
    if (!captured)
    {
        ErrorString("Failed to capture screen shot");
        return;
    }
    record->path = request.path;
    record->writePNGFile = g_ScreenshotGraphicsHooks.writePNGFile;
    Thread& writer = ScreenshotWriterThread();
    // The one thread object is reused, so the previous write has to end before it can start again.
    // The main thread waits here only when screenshots follow each other faster than they are
    // written.
    writer.Join(false);
    // Released before the start, because the writer may finish and delete the record before
    // TryStartThread even returns.
    ScreenshotWriterRecord* handed = record.release();
    // Without a thread of its own the picture is written here, before the frame goes on.
    if (!writer.TryStartThread(&ScreenshotWriterMain, handed))
        ScreenshotWriterMain(handed);
}

void WaitForScreenshotWriter() { ScreenshotWriterThread().Join(false); }

// Replaces the whole set: a pointer left null in the argument is uninstalled, not kept from
// before.
void SetScreenshotCameraHooks(const ScreenshotCameraHooks& hooks) { g_ScreenshotCameraHooks = hooks; }
const ScreenshotCameraHooks& GetScreenshotCameraHooks() { return g_ScreenshotCameraHooks; }
void SetScreenshotGraphicsHooks(const ScreenshotGraphicsHooks& hooks) { g_ScreenshotGraphicsHooks = hooks; }
const ScreenshotGraphicsHooks& GetScreenshotGraphicsHooks() { return g_ScreenshotGraphicsHooks; }
void SetScreenshotSceneRenderer(ScreenshotSceneRenderer renderer) { g_ScreenshotSceneRenderer = renderer; }
ScreenshotSceneRenderer GetScreenshotSceneRenderer() { return g_ScreenshotSceneRenderer; }
