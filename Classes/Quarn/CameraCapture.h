#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Quarn/VideoSampling.h"
#include "Platform/Video/MediaFile.h"
#include "Runtime/GfxDevice/TextureID.h"

class CaptureStream;

// The engine's side of a camera texture: the native texture of the newest captured frame, which the
// graphics device's texture map gives the engine texture, and whether a frame came since the engine
// last looked.
struct CameraTextureRecord
{
    TextureID engineTexture;   // none: only the handle is kept
    uintptr_t nativeTexture = 0;
    bool newFrame = false;
    uint64_t frameCount = 0;
};
// Called once per captured frame, on the main thread: stores the handle, marks the new frame and
// maps the record's engine texture to the native texture.
void CameraTextureNewFrame(uintptr_t nativeTexture, void* cameraTextureRecord);

// Whether the application may capture: kind 1 video (1 when a capture device can be opened, 2 when
// none can), any other kind 2.
int CaptureAuthorizationStatus(int kind);

// The session sizes capture chooses from, by width; kCapturePresetHigh is the device's own choice.
struct CapturePreset
{
    const char* name;
    int width;
    int height;
};
extern const CapturePreset kCapturePresetHigh;

// A frame-rate range of the device's active format, frames per second.
struct CaptureFrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
};

// Runs one camera: opens it at the preset nearest the wanted width and the frame-rate range nearest
// the wanted rate, and while running turns each frame into a texture of the selected rendering API
// for the engine's camera texture. Frames are read by PumpCameraCaptures, before every repaint.
class CameraCaptureController
{
public:
    CameraCaptureController();
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    // Sets up without capturing; false when capture is not authorised or the device is missing.
    bool initCapture(const CaptureDeviceInfo* device, int width, int height, float fps);
    void start();
    void pause();
    // Unconfigures: a new initCapture is needed before capturing again.
    void stop();
    const CapturePreset& pickPresetFromWidth(int width, int height);
    // Null when the device has no active format or it lists no range.
    const CaptureFrameRateRange* pickFrameRateRange(float rate);
    // One captured frame: uploads it and hands the texture to the engine with the user data.
    void captureOutput(SampleBuffer* sample);

    void* userData() const { return m_UserData; }
    void setUserData(void* userData) { m_UserData = userData; }
    size_t width() const { return m_Width; }
    size_t height() const { return m_Height; }
    bool isRunning() const { return m_Running; }
    bool isConfigured() const { return m_Configured; }
    // What the device was set to: the session preset and the rate capture asks for.
    const CapturePreset* sessionPreset() const { return m_Preset; }
    double frameRate() const { return m_FrameRate; }

    // Reads one frame for every running controller.
    static void PumpAll();

private:
    void readFrame();
    bool canUsePreset(const CapturePreset& preset) const;
    const CaptureFormat* activeFormat() const;

    CaptureDeviceInfo m_CaptureDevice;
    bool m_Configured = false;
    std::unique_ptr<CaptureStream> m_Stream;
    CMVideoSampling m_CmVideoSampling;
    void* m_UserData = nullptr;
    size_t m_Width = 0;
    size_t m_Height = 0;
    bool m_Running = false;
    const CapturePreset* m_Preset = nullptr;
    double m_FrameRate = 0.0;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    CaptureFrameRateRange m_PickedRange;
};

// Every running camera's next frame; the shell runs it before every repaint.
void PumpCameraCaptures();
