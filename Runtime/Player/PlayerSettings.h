#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferUtility.h"

// The project's player configuration (global manager slot 0): orientations, rendering resolution,
// accelerometer rate, background behaviour, default cursor, colour space and rendering paths, audio
// session choices, bundle and cloud-project identity, and many settings of other platforms that are
// only carried along. Read from the main data with the other global managers; only runInBackground
// changes at run time. The shell and the engine read the fields directly. Main thread.
class PlayerSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)

    static constexpr int kSerializedVersion = 7;

    // Names the class of the stored texture references ("PPtr<Texture2D>").
    struct Texture2DReference
    {
        static const char* GetTypeString() { return "Texture2D"; }
    };
    // The aspect ratios a desktop build offers. In memory "Others" comes first; the record stores the
    // four named ratios first and "Others" last.
    struct AspectRatios
    {
        bool others = true;
        bool ratio4x3 = true;
        bool ratio5x4 = true;
        bool ratio16x10 = true;
        bool ratio16x9 = true;
        static const char* GetTypeString() { return "AspectRatios"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    explicit PlayerSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PlayerSettings() override;

    // Registers the old names of renamed fields (the class's initialise callback).
    static void RegisterRenamedFields();
    // Hands the default cursor to the cursor state when slot 0 holds the settings (the class's
    // post-initialise callback).
    static void ApplyDefaultCursor();

    // Load modes 1 and 2 with a graphics device: hands the default cursor over. Every mode gives the
    // shell the rendering-resolution setting.
    void PostLoad(int32_t loadMode) override;
    // Clamps the rendering path to 0..3 and the colour space to 0..1.
    void CheckConsistency() override;

    // Orientation index 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; any other
    // index reports "orientation out of range" and answers false.
    bool IsAutorotationAllowed(uint32_t orientation) const;
    // The stored colour space when the graphics device can render in linear space, else 0 (gamma).
    int32_t GetDesiredColorSpace() const;
    int32_t GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }
    bool GetRunInBackground() const { return runInBackground; }
    void SetRunInBackground(bool run) { runInBackground = run; }

    // The record, in stored order.
    bool AndroidProfiler = false;
    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left, 4 automatic rotation.
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    // After the stored-value conversion: 2 reads as 0 and 1 as 6.
    int32_t targetResolution = 0;
    // Samples per second.
    int32_t accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    PPtr<Texture2DReference> defaultCursor;
    Vector2f cursorHotspot{0.0f, 0.0f};
    bool carriedFlag10 = true;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_RenderingPath = 1;
    int32_t m_MobileRenderingPath = 1;
    // 0 gamma, 1 linear.
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_Stereoscopic3D = false;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    // 0 or 1 pause in the background; 2 and above keep running.
    int32_t iosAppInBackgroundBehavior = 0;
    int32_t displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool disableDepthAndStencilBuffers = false;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool submitAnalytics = true;
    bool usePlayerLog = true;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool carriedFlag43 = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    int32_t d3d11FullscreenMode = 1;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t xboxOneResolution = 0;
    PPtr<Texture2DReference> ps3SplashScreen;
    int32_t videoMemoryForVertexBuffers = 0;
    int32_t psp2PowerMode = 0;
    bool psp2AcquireBGM = true;
    AspectRatios m_SupportedAspectRatios;
    std::string bundleIdentifier;
    std::string bundleVersion;
    std::vector<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
    bool xboxOneDisableKinectGpuReservation = false;
    bool virtualRealitySupported = false;
    std::string cloudProjectId;
    std::string projectId;
    std::string projectName;
    std::string organizationId;
    bool cloudEnabled = false;

private:
    void HandOverDefaultCursor() const;
};

// The player settings of global manager slot 0, or null before the global managers are loaded.
PlayerSettings* GetPlayerSettings();

// The colour space in effect: -1 without player settings; otherwise the settings' colour space when the
// graphics device can render in linear space, else 0. Callers treat 1 as linear.
int32_t GetActiveColorSpace();
