/*
 * Turns frames read from capture devices into native textures and binds the newest one to the
 * engine's camera texture. A controller enters a shared list when constructed; PumpCameraCaptures
 * walks that list, and a running controller reads one frame, has it sampled into a texture and
 * passes the handle on with its user data. initCapture has to succeed before start can open the
 * stream, and stop undoes both. The device's listed formats steer the choice of preset and frame
 * rate, with fallbacks when it lists none.
 */
#include "Classes/Quarn/CameraCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
const CapturePreset kCapturePresets[4] = {
    {"AVCaptureSessionPreset352x288", 352, 288},
    {"AVCaptureSessionPreset640x480", 640, 480},
    {"AVCaptureSessionPreset1280x720", 1280, 720},
    {"AVCaptureSessionPreset1920x1080", 1920, 1080},
};

// The pointers are not owned: the constructor adds one and the destructor takes it out. Being
// local to the function, the list is built on first use, so a controller constructed during static
// initialization finds it ready.
std::vector<CameraCaptureController*>& CaptureControllers()
{
    static std::vector<CameraCaptureController*> controllers;
    return controllers;
}
} // namespace

const CapturePreset kCapturePresetHigh = {"AVCaptureSessionPresetHigh", 0, 0};

void CameraTextureNewFrame(uintptr_t nativeTexture, void* cameraTextureRecord)
{
    // The cast is unchecked, so the user data given to a controller must point to a
    // CameraTextureRecord or be null.
    auto* record = static_cast<CameraTextureRecord*>(cameraTextureRecord);
    if (record == nullptr)
        return;
    record->nativeTexture = nativeTexture;
    record->newFrame = true;
    ++record->frameCount;
    if (record->engineTexture.m_ID == 0)
        return;
    if (TextureIdMap* map = GetTextureIdMap())
    {
        // A zero handle removes the mapping, so that the engine texture does not go on naming an
        // earlier frame's native texture.
        if (nativeTexture != 0)
            map->Insert(record->engineTexture, nativeTexture);
        else
            map->Erase(record->engineTexture);
    }
}

int CaptureAuthorizationStatus(int kind)
{
    if (kind != 1)
        return 2;
    // A device is listed only when it opened as a capture device.
    return ListCaptureDevices().empty() ? 2 : 1;
}

CameraCaptureController::CameraCaptureController() { CaptureControllers().push_back(this); }

CameraCaptureController::~CameraCaptureController()
{
    stop();
    std::vector<CameraCaptureController*>& controllers = CaptureControllers();
    controllers.erase(std::remove(controllers.begin(), controllers.end(), this), controllers.end());
}

bool CameraCaptureController::initCapture(const CaptureDeviceInfo* device, int width, int height, float fps)
{
    if (CaptureAuthorizationStatus(1) == 2)
        return false;
    if (device == nullptr || device->location.empty())
        return false;
    // The device is copied, so the caller's record may go afterwards. Device and wanted size must
    // be stored before the picks below, because activeFormat and canUsePreset read them.
    m_CaptureDevice = *device;
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    // The device takes the picked range's frame durations, so it runs up to the range's fastest rate;
    // without a range the output's own minimum frame duration, 1 / the whole rate, sets it.
    if (const CaptureFrameRateRange* range = pickFrameRateRange(fps))
    {
        m_PickedRange = *range;
        m_FrameRate = range->maxFrameRate;
    }
    else
        m_FrameRate = fps >= 1.0f ? std::trunc(static_cast<double>(fps)) : 0.0;
    m_Preset = &pickPresetFromWidth(width, height);
    VideoSamplingInit(&m_CmVideoSampling);
    m_Width = 0;
    m_Height = 0;
    m_Configured = true;
    return true;
}

bool CameraCaptureController::canUsePreset(const CapturePreset& preset) const
{
    if (m_CaptureDevice.formats.empty())
        return true;
    for (const CaptureFormat& format : m_CaptureDevice.formats)
        if (format.width == preset.width && format.height == preset.height)
            return true;
    return false;
}

// The nearest usable width wins and the height has no say. Wanting 500 from a device without a
// format list, 352 is 148 away and 640 is 140 away, so 640x480 is taken. The strict comparison
// leaves a tie with the smaller preset: 496 gives 352x288.
const CapturePreset& CameraCaptureController::pickPresetFromWidth(int width, int)
{
    const CapturePreset* best = nullptr;
    int bestWidth = -10000;
    for (const CapturePreset& preset : kCapturePresets)
    {
        if (std::abs(width - preset.width) < std::abs(width - bestWidth) && canUsePreset(preset))
        {
            best = &preset;
            bestWidth = preset.width;
        }
    }
    if (best != nullptr)
        return *best;
    ErrorString("[CameraCaptureController pickPresetFromWidth:height:]: Cannot pick capture preset");
    return kCapturePresetHigh;
}

const CaptureFormat* CameraCaptureController::activeFormat() const
{
    if (m_CaptureDevice.formats.empty())
        return nullptr;
    for (const CaptureFormat& format : m_CaptureDevice.formats)
        if (format.width == m_RequestedWidth && format.height == m_RequestedHeight)
            return &format;
    return &m_CaptureDevice.formats.front();
}

// Clamps the rate into each range and keeps the range that moved it least. For 50 and the ranges
// 1-30 and 60-60 the distances are 20 and 10, so 60-60 is kept; the first range wins a tie. The
// result points to m_PickedRange, which a later call may overwrite.
const CaptureFrameRateRange* CameraCaptureController::pickFrameRateRange(float rate)
{
    const CaptureFormat* format = activeFormat();
    if (format == nullptr)
        return nullptr;
    const size_t count = std::min(format->minFrameRates.size(), format->maxFrameRates.size());
    float bestDistance = std::numeric_limits<float>::infinity();
    bool found = false;
    for (size_t i = 0; i < count; ++i)
    {
        const float minimum = static_cast<float>(format->minFrameRates[i]);
        const float maximum = static_cast<float>(format->maxFrameRates[i]);
        const float clamped = rate > maximum ? maximum : rate > minimum ? rate : minimum;
        const float distance = std::fabs(rate - clamped);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            m_PickedRange = CaptureFrameRateRange{format->minFrameRates[i], format->maxFrameRates[i]};
            found = true;
        }
    }
    if (!found)
    {
        ErrorString("[CameraCaptureController pickFrameRateRange:]: Cannot pick frame rate range");
        return nullptr;
    }
    return &m_PickedRange;
}

void CameraCaptureController::start()
{
    if (!m_Configured)
        return;
    // After a pause the stream is still open and is reused. When opening fails the controller
    // stays configured, so start can be tried again.
    if (m_Stream == nullptr)
    {
        std::string error;
        m_Stream = CaptureStream::Open(m_CaptureDevice, m_Preset != nullptr ? m_Preset->width : 0,
                                       m_Preset != nullptr ? m_Preset->height : 0, m_FrameRate, error);
        if (m_Stream == nullptr)
        {
            LogPrintf("[CameraCapture]Error: %s\n", error.c_str());
            return;
        }
    }
    m_Running = true;
}

void CameraCaptureController::pause() { m_Running = false; }

void CameraCaptureController::stop()
{
    m_Running = false;
    m_Stream.reset();
    m_Configured = false;
    m_CaptureDevice = CaptureDeviceInfo{};
    VideoSamplingRelease(&m_CmVideoSampling);
}

void CameraCaptureController::captureOutput(SampleBuffer* sample)
{
    const uintptr_t handle = VideoSamplingSample(&m_CmVideoSampling, sample, &m_Width, &m_Height);
    CameraTextureNewFrame(handle, m_UserData);
}

void CameraCaptureController::readFrame()
{
    if (!m_Running || m_Stream == nullptr)
        return;
    MediaFrame frame;
    std::string error;
    const MediaReadResult result = m_Stream->ReadFrame(frame, error);
    if (result == MediaReadResult::kNotReady)
        return;
    if (result != MediaReadResult::kFrame)
    {
        // The camera went away or its stream broke: capture stops, and says why once.
        LogPrintf("[CameraCapture]Error: %s\n", error.empty() ? "The capture device stopped delivering." : error.c_str());
        // m_Configured stays set, so a later start opens the device anew.
        m_Running = false;
        m_Stream.reset();
        return;
    }
    SampleBuffer* sample = SampleBuffer::FromFrame(frame);
    if (sample == nullptr)
        return;
    captureOutput(sample);
    CFRelease(sample);
}

void CameraCaptureController::PumpAll()
{
    // The walk uses a copy and looks each controller up in the live list before the call, so one
    // constructed or destroyed during the pump neither breaks the loop nor is used after its end.
    const std::vector<CameraCaptureController*> controllers = CaptureControllers();
    for (CameraCaptureController* controller : controllers)
    {
        const std::vector<CameraCaptureController*>& live = CaptureControllers();
        if (std::find(live.begin(), live.end(), controller) != live.end())
            controller->readFrame();
    }
}

void PumpCameraCaptures() { CameraCaptureController::PumpAll(); }
