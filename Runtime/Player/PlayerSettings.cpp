/*
 * Reads and writes the player configuration record and passes parts of it on to the engine.
 * Transfer defines the record field by field; PostLoad then hands the resolution setting to the
 * shell and, for some load modes, the default cursor to the cursor state. CheckConsistency forces
 * two enumerated fields into range. The free functions reach the one settings object through its
 * global manager slot, and the colour space they report depends on the graphics device as well as
 * on the stored value.
 */
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>

#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/CursorManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Ties the two static callbacks to the class: the renames are registered at initialisation, and
// the cursor is handed over at post-initialisation.
QUARN_IMPLEMENT_OBJECT_CLASS(PlayerSettings, kConcreteClass, .initialize = &PlayerSettings::RegisterRenamedFields,
                             .postInitialize = &PlayerSettings::ApplyDefaultCursor);

namespace
{
// Load modes in which the default cursor is handed over after a read.
constexpr int32_t kCursorLoadModeFirst = 1;
constexpr int32_t kCursorLoadModeLast = 2;

// Older records stored these resolution choices under other values.
int32_t ConvertStoredTargetResolution(int32_t value)
{
    if (value == 2)
        return 0;
    if (value == 1)
        return 6;
    // Converted values convert to themselves (1 gives 6 and stays 6, 2 gives 0 and stays 0), so
    // running this again on the same member in a later pass does no harm.
    return value;
}
}

PlayerSettings* GetPlayerSettings()
{
    // The cast is unchecked: whatever sits in this slot is taken to be a PlayerSettings. An empty
    // slot comes back as null, which callers have to test for.
    return static_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsSlot));
}

int32_t GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // -1 keeps "no settings yet" apart from a real 0, so a caller that tests only for non-zero
    // would mistake it for linear.
    if (settings == nullptr)
        return -1;
    return settings->GetDesiredColorSpace();
}

// Just the two strings with a non-empty default are set here; the other defaults stand beside the
// members in the class.
PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), bundleIdentifier("com.Company.ProductName"), bundleVersion("1.0")
{
}

PlayerSettings::~PlayerSettings() = default;

void PlayerSettings::RegisterRenamedFields()
{
    // The arguments are class, old name, current name. The current name has to match the string
    // Transfer passes for that field, or the old entry leads nowhere.
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterRenamedField("PlayerSettings", "firstStreamedLevelWithResources", "firstStreamedSceneWithResources");
}

template<class TransferFunction>
void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    // The names are part of the stored format, colons included. The five flags are not padded
    // here; the Align after the nested transfer in PlayerSettings::Transfer does that.
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version is declared ahead of the class's own fields. From here on the order of calls is
    // the layout of the record: where data is read by position, inserting, dropping or swapping a
    // call shifts every field behind it.
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // A single flag precedes a 32-bit field, so the stream is padded here to put the next value on
    // its boundary.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetResolution, "targetResolution");
    // Every pass converts the member; the write pass has already written the value it found.
    targetResolution = ConvertStoredTargetResolution(targetResolution);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Align();
    transfer.Transfer(productName, "productName");
    transfer.Align();
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    transfer.Transfer(carriedFlag10, "carriedFlag10");
    transfer.Align();
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    // The seven flags since displayResolutionDialog are stored back to back and share this one
    // padding step. An Align between two of them would change the layout.
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The stored name has spaces and differs from the member's. The string identifies the field,
    // so the member can be renamed freely but the string cannot.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(carriedFlag43, "carriedFlag43");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    // Closes a run of nineteen flags that began with defaultIsFullScreen.
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Align();
    transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Align();
    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Align();
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Align();
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(virtualRealitySupported, "virtualRealitySupported");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Align();
    transfer.Transfer(projectId, "projectId");
    transfer.Align();
    transfer.Transfer(projectName, "projectName");
    transfer.Align();
    transfer.Transfer(organizationId, "organizationId");
    transfer.Align();
    // The record ends after this byte, unpadded.
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}
// Transfer is a template defined in this file alone, so the passes that use it are generated here,
// below its body.
IMPLEMENT_TRANSFER_PASSES(PlayerSettings)

void PlayerSettings::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Runs after the read, so the shell gets the converted value: a stored 1 arrives as 6.
    SetTargetResolutionSetting(targetResolution);
    // ApplyDefaultCursor is the other route to the same hand-over and tests neither the load mode
    // nor the device.
    if (loadMode >= kCursorLoadModeFirst && loadMode <= kCursorLoadModeLast && QueryHasGfxDevice())
        HandOverDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor()
{
    // Unlike GetPlayerSettings this checks the type, so an empty slot or a different object in it
    // simply ends the call.
    if (const PlayerSettings* settings = dynamic_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsSlot)))
        settings->HandOverDefaultCursor();
}

void PlayerSettings::HandOverDefaultCursor() const
{
    // Only a texture becomes the cursor; a reference to anything else counts as none.
    Object* texture = ResolvePPtr(defaultCursor.GetInstanceID());
    // Returning early leaves the cursor state as it was; it does not clear a cursor set before.
    if (texture == nullptr || !IsDerivedFrom(texture->GetClassID(), ClassIDs::Texture2D))
        return;
    const CursorTexture cursor{texture->GetInstanceID(), 0};
    // The struct lives on this stack frame, so the pointer is good only for the duration of the
    // call.
    SetDefaultCursor(&cursor, cursorHotspot.x, cursorHotspot.y);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values move to the nearest end and are not reset to the default: a rendering
    // path of 7 becomes 3, and -1 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 3);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::IsAutorotationAllowed(uint32_t orientation) const
{
    // These are single orientations. The 4 that defaultScreenOrientation uses for automatic
    // rotation is not among them and ends in the error branch, as does a negative number converted
    // to unsigned.
    switch (orientation)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default:
            ErrorString("orientation out of range");
            return false;
    }
}

int32_t PlayerSettings::GetDesiredColorSpace() const
{
    // The device is asked on every call and the stored value stays untouched: a stored 1 reads as
    // 0 on a device without linear support, and as 1 again once support is reported.
    return QueryGfxSupportsLinearColorSpace() ? m_ActiveColorSpace : 0;
}
