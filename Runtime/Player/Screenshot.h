#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ImageView;
class Matrix4x4f;
struct Rectf;

// Screenshots that scripts ask for. A request is only recorded; the display surface's present step
// captures it once the frame is rendered, and one writer thread converts, encodes and writes the PNG
// file so the main thread never waits for the encoder or the disk. Request, capture and the writer's
// join run on the main thread.

// The largest size factor; larger requests are clamped to it.
constexpr int kScreenshotMaxSuperSize = 16;

// Records the request, replacing a pending one: the file name joined under the documents folder, the
// factor clamped to 0..16. An absolute name, or one with a ".." component, is reported and records
// nothing (false); subfolders are kept and must exist when the file is written.
bool RequestScreenshot(const std::string& fileName, int superSize);
bool IsScreenshotPending();
// The pending request's full path and factor; the empty path and 0 when none is pending.
std::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();
// Forgets a pending request without capturing it.
void ClearScreenshotRequest();

// Performs the pending capture, if any: a factor below 2 reads the finished frame back; a factor n
// renders the on-screen cameras n x n more times with sub-pixel offsets and interleaves the results
// into an image n times larger each way. Then hands the image to the writer thread (after the previous
// write has ended). Reports "Failed to capture screen shot" when there is no image. Main thread, after
// the frame's rendering and before it is presented.
void CaptureScreenshotNow();
// Waits until the writer thread has written its file (shutdown, and tests).
void WaitForScreenshotWriter();

// What a capture needs of the cameras, which live in an area built on this one. Cameras are named by
// instance ID so that one gone between saving and restoring is skipped (its calls answer false).
struct ScreenshotCameraHooks
{
    // The rectangle screen-sized cameras render into, in pixels.
    bool (*getWindowRect)(Rectf* rect) = nullptr;
    // Every camera of the registry.
    void (*getCameras)(std::vector<int32_t>* cameras) = nullptr;
    bool (*getViewportRect)(int32_t camera, Rectf* rect) = nullptr; // normalised
    void (*setViewportRect)(int32_t camera, const Rectf& rect) = nullptr;
    void (*resetProjection)(int32_t camera) = nullptr; // back to the matrix its settings give
    bool (*getPixelRect)(int32_t camera, Rectf* rect) = nullptr;
    bool (*getProjection)(int32_t camera, Matrix4x4f* projection, bool* orthographic) = nullptr;
    void (*setProjection)(int32_t camera, const Matrix4x4f& projection) = nullptr;
};
void SetScreenshotCameraHooks(const ScreenshotCameraHooks& hooks);
const ScreenshotCameraHooks& GetScreenshotCameraHooks();

// What a capture needs of the textures and the encoder, installed by the graphics area.
struct ScreenshotGraphicsHooks
{
    // Encodes the image as PNG and writes it to the path; false on failure. Called on the writer thread.
    bool (*writePNGFile)(const ImageView& image, const char* path) = nullptr;
    // Every texture object.
    void (*getTextures)(std::vector<int32_t>* textures) = nullptr;
    // The texture's mip-map bias and whether it is a two-dimensional texture with mip maps.
    bool (*getMipBias)(int32_t texture, float* bias, bool* mipmapped2D) = nullptr;
    // Sets the bias and applies the texture's sampler settings.
    void (*setMipBias)(int32_t texture, float bias) = nullptr;
    void (*getAnisotropyLimits)(int* minimum, int* maximum) = nullptr;
    void (*setAnisotropyLimits)(int minimum, int maximum) = nullptr;
};
void SetScreenshotGraphicsHooks(const ScreenshotGraphicsHooks& hooks);
const ScreenshotGraphicsHooks& GetScreenshotGraphicsHooks();

// Renders the on-screen cameras and the overlay canvases as the frame's render step does; installed
// by the player loop.
using ScreenshotSceneRenderer = void (*)();
void SetScreenshotSceneRenderer(ScreenshotSceneRenderer renderer);
ScreenshotSceneRenderer GetScreenshotSceneRenderer();
