// Native implementations of QuarnEngine.SystemInfo, QuarnEngine.Cursor, QuarnEngine.Handheld and
// QuarnEngine.TouchScreenKeyboard: answers of the device and its graphics capabilities, and the one
// on-screen keyboard.
#include "Runtime/Bindings/SystemBindings.h"

#include <algorithm>
#include <cmath>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/OnScreenKeyboard.h"
#include "Platform/Shell/PlatformInfo.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/SystemInfo.h"
#include "Runtime/BaseClasses/CursorManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace system_bindings;

namespace
{
// Reports device and graphics capabilities to scripts, and drives the cursor, full-screen movies,
// vibration and the on-screen keyboard. Most members forward a single platform or graphics query,
// replacing null text with an empty string where needed. Script keyboard objects each own a
// request record, listed in a shared set of live records, while the keyboard itself is one
// device-wide state. Construction creates and lists the record, later members act only if it is
// still listed, and destruction removes it, so calls on a released keyboard object have no effect.
constexpr int32_t kSystemHandheldDeviceType = 1;

// Building a std::string from a null pointer is undefined, so null is turned into an empty string
// first. The device queries and the keyboard's text and placeholder rely on this.
std::string SystemText(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Shared condition for the render texture, image effect and texture format answers, so the three
// cannot disagree about whether render textures exist.
bool RenderTexturesAvailable() { return GetGraphicsCaps().hasRenderTextures; }

std::string SystemInfo_GetOperatingSystem() { return GetOperatingSystemString(); }
std::string SystemInfo_GetProcessorType() { return GetProcessorType(); }
int32_t SystemInfo_GetProcessorCount() { return ProcessorCount(); }
int32_t SystemInfo_GetSystemMemorySize() { return PhysicalMemoryMB(); }
// The cast brings the capability value to the signed 32-bit integer that the script signature
// returns; the two graphics identifiers are treated likewise.
int32_t SystemInfo_GetGraphicsMemorySize() { return static_cast<int32_t>(GetGraphicsCaps().videoMemoryMB); }
std::string SystemInfo_GetGraphicsDeviceName() { return GetGraphicsCaps().rendererString; }
std::string SystemInfo_GetGraphicsDeviceVendor() { return GetGraphicsCaps().vendorString; }
int32_t SystemInfo_GetGraphicsDeviceID() { return static_cast<int32_t>(GetGraphicsCaps().rendererID); }
int32_t SystemInfo_GetGraphicsDeviceVendorID() { return static_cast<int32_t>(GetGraphicsCaps().vendorID); }
std::string SystemInfo_GetGraphicsDeviceVersion() { return GetGraphicsCaps().versionString; }
int32_t SystemInfo_GetGraphicsShaderLevel() { return GetGraphicsCaps().shaderCaps; }
bool SystemInfo_GetSupportsShadows() { return DeviceSupportsShadows(); }
bool SystemInfo_GetSupportsRenderTextures() { return RenderTexturesAvailable(); }
// Both conditions must hold: render textures without any counted image effect still answer false.
bool SystemInfo_GetSupportsImageEffects() { return RenderTexturesAvailable() && GetGraphicsCaps().imageEffectCount > 0; }

bool SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    // One unsigned comparison covers both ends of the range: -1 becomes 4294967295 and fails just
    // like a format equal to the count. It runs first, so an invalid format raises even on a
    // device without render textures.
    if (static_cast<uint32_t>(format) >= static_cast<uint32_t>(kGraphicsCapsRenderTextureFormatCount))
        ThrowArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    // A valid format is still unsupported when the device has no render textures, whatever its
    // table entry says.
    if (!RenderTexturesAvailable())
        return false;
    // The check at the top keeps the index between 0 and the count minus one, so this read stays
    // inside the table.
    return GetGraphicsCaps().supportsRenderTextureFormat[format];
}

int32_t SystemInfo_GetNpotSupport() { return GetGraphicsCaps().npotSupport; }
std::string SystemInfo_GetDeviceUniqueIdentifier() { return SystemText(DeviceUniqueIdentifier()); }
std::string SystemInfo_GetDeviceName() { return SystemText(DeviceName()); }
std::string SystemInfo_GetDeviceModel() { return SystemText(DeviceModel()); }
// Constant answer registered for both the accelerometer and the location service, so changing it
// affects the two together.
bool SystemInfo_GetTrue() { return true; }
// Decided by the kind of device rather than by asking the vibration hardware: whatever IsIPhone
// rejects reports no vibration.
bool SystemInfo_GetSupportsVibration() { return IsIPhone(); }
int32_t SystemInfo_GetDeviceType() { return kSystemHandheldDeviceType; }

void Cursor_SetCursor(scripting::ScriptObject* texture, const Vector2f* hotspot, int32_t cursorMode)
{
    // Gives null both for a wrapper with no native object and for a native object that is not a
    // texture, so both take the path without a cursor image.
    auto* native = dynamic_cast<Texture*>(GetWrapperCachedPtr(texture));
    if (native == nullptr)
    {
        // The null cursor stands for no texture, but the mode and hotspot are still passed on.
        SetCursor(nullptr, cursorMode, hotspot->x, hotspot->y);
        return;
    }
    // A local record, passed by address below, so the pointer is valid only until this function
    // returns.
    const CursorTexture cursor{native->GetInstanceID(), static_cast<uint32_t>(native->GetTextureID().m_ID)};
    SetCursor(&cursor, cursorMode, hotspot->x, hotspot->y);
}

// No cursor is drawn on this platform: it is always visible and never locked.
bool Cursor_GetVisible() { return true; }
// The value is dropped, so reading the property after setting it to false still gives true.
void Cursor_SetVisible(bool) {}
// Stays 0 whatever was set, because the matching setter ignores its argument.
int32_t Cursor_GetLockState() { return 0; }
void Cursor_SetLockState(int32_t) {}

// Converts a 0..1 channel to a byte, rounding to the nearest value: 0.5 gives 127.5, which lround
// takes away from zero to 128.
uint8_t PackColorChannel(float value)
{
    // Clamping has to come before the cast. An input of 1.5 becomes 255 this way; unclamped it
    // would round to 383 and wrap to 127 in a byte.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

bool Handheld_PlayFullScreenMovie(const char* path, const ColorRGBAf* color, int32_t controlMode, int32_t scalingMode)
{
    // Bytes are laid out red, green, blue, alpha, so a colour of (1, 0.5, 0, 1) is passed as 255,
    // 128, 0, 255.
    const uint8_t packed[4] = {PackColorChannel(color->r), PackColorChannel(color->g), PackColorChannel(color->b),
                               PackColorChannel(color->a)};
    // A null path is passed as an empty string, so the player function never receives a null
    // pointer.
    PlayFullScreenMovie(path != nullptr ? path : "", packed, controlMode, scalingMode);
    // The answer is fixed and says nothing about whether the movie actually played.
    return true;
}

void Handheld_Vibrate() { Vibrate(); }

// Holds the address of each keyboard record that has been constructed and not yet destroyed.
// KeyboardRecord trusts a handle only if its pointer is listed here.
HandleRecordSet& LiveKeyboardRecords()
{
    // Created on the first call and shared by all later ones, so no start-up order has to be
    // arranged.
    static HandleRecordSet s_Live;
    return s_Live;
}

// The receiver's record, or null when the receiver is null or has none.
KeyboardRequestRecord* KeyboardRecord(scripting::ScriptObject* self)
{
    // A null receiver and an object of another type both give null here, so neither needs a
    // separate test.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    // The pointer is only compared, not followed, until the set confirms it, so a leftover handle
    // value is never dereferenced.
    if (handle == nullptr || !LiveKeyboardRecords().Contains(handle->handlePtr))
        return nullptr;
    return static_cast<KeyboardRequestRecord*>(handle->handlePtr);
}

// Frees the receiver's record and clears its handle. A repeated call finds no record and does
// nothing, and the on-screen keyboard itself is neither hidden nor changed.
void TouchScreenKeyboard_Destroy(scripting::ScriptObject* self)
{
    // Must be read before the handle is cleared, because the lookup goes through that handle; in
    // the opposite order the record would never be found or freed.
    KeyboardRequestRecord* record = KeyboardRecord(self);
    // Clears the handle even when its pointer is not a live record, so no old value stays behind
    // in the object.
    if (auto* handle = dynamic_cast<ScriptingHandleObject*>(self))
        handle->handlePtr = nullptr;
    if (record == nullptr)
        return;
    // Taken off the list before it is deleted, so the set never contains the address of a freed
    // record.
    LiveKeyboardRecords().Remove(record);
    delete record;
}

// Replaces any record the receiver already has, then configures the shared keyboard from the new
// one. As there is only one keyboard, the latest construction decides its settings for every
// script object.
void TouchScreenKeyboard_Construct(scripting::ScriptObject* self, const KeyboardConstructorArguments* arguments, const char* text,
                                   const char* placeholder)
{
    // A null receiver raises through ThrowIfNull, while a receiver of another type gives null from
    // the cast and raises just below.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(ThrowIfNull(self));
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // Releases the record of an earlier construction on the same object, which would otherwise
    // leak once the handle is overwritten.
    TouchScreenKeyboard_Destroy(self);
    // Owned by the script object through its handle from here on, and freed only in
    // TouchScreenKeyboard_Destroy.
    auto* record = new KeyboardRequestRecord;
    record->keyboardType = arguments->keyboardType;
    // Copied into the record, so the pointer later given to the keyboard refers to the record's
    // own string and not to the caller's argument.
    record->placeholder = SystemText(placeholder);
    // The flags arrive as numbers, and any non-zero value counts as true, so 2 works the same as
    // 1.
    record->autocorrection = arguments->autocorrection != 0;
    record->multiline = arguments->multiline != 0;
    record->secure = arguments->secure != 0;
    record->alert = arguments->alert != 0;
    // Without this entry KeyboardRecord would reject the handle, and each later member would act
    // as though there were no keyboard.
    LiveKeyboardRecords().Add(record);
    handle->handlePtr = record;
    // A null text stays null: the keyboard reads it as empty.
    ConfigureKeyboard(record->keyboardType, record->autocorrection, record->multiline, record->secure, record->alert, text,
                      record->placeholder.c_str());
    // The keyboard shows on the next frame.
    SetKeyboardShowPending();
}

std::string TouchScreenKeyboard_GetText(scripting::ScriptObject* self)
{
    // The record only decides whether to answer; the text belongs to the shared keyboard, so two
    // live keyboard objects read the same string.
    return KeyboardRecord(self) != nullptr ? GetKeyboardText() : std::string();
}

void TouchScreenKeyboard_SetText(scripting::ScriptObject* self, const char* text)
{
    // A null text is set as an empty string. Without a live record the call is ignored.
    if (KeyboardRecord(self) != nullptr)
        SetKeyboardText(SystemText(text));
}

// Takes no receiver and tests no record, so it applies to the keyboard as a whole and works before
// any keyboard object exists.
void TouchScreenKeyboard_SetHideInput(bool hidden) { SetKeyboardInputHidden(hidden); }

// Takes the query as a template argument, so each instantiation is a plain function with the
// registered getter signature.
template<bool (*Query)()>
bool KeyboardFlag(scripting::ScriptObject* self)
{
    // The query runs only for a live record. Without one every flag reads false, so a destroyed
    // keyboard reports neither active nor done nor cancelled.
    return KeyboardRecord(self) != nullptr && Query();
}

void TouchScreenKeyboard_SetActive(scripting::ScriptObject* self, bool active)
{
    // Without this test, an object already destroyed could still show or hide a keyboard that
    // another object is using.
    if (KeyboardRecord(self) == nullptr)
        return;
    if (active)
        ShowKeyboard();
    else
        HideKeyboard();
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_SystemInfo)
{
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_operatingSystem", &SystemInfo_GetOperatingSystem);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_processorType", &SystemInfo_GetProcessorType);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_processorCount", &SystemInfo_GetProcessorCount);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_systemMemorySize", &SystemInfo_GetSystemMemorySize);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_graphicsMemorySize", &SystemInfo_GetGraphicsMemorySize);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_graphicsDeviceName", &SystemInfo_GetGraphicsDeviceName);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_graphicsDeviceVendor", &SystemInfo_GetGraphicsDeviceVendor);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_graphicsDeviceID", &SystemInfo_GetGraphicsDeviceID);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_graphicsDeviceVendorID", &SystemInfo_GetGraphicsDeviceVendorID);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_graphicsDeviceVersion", &SystemInfo_GetGraphicsDeviceVersion);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_graphicsShaderLevel", &SystemInfo_GetGraphicsShaderLevel);
    RegisterBinding<SystemGetBool>("QuarnEngine.SystemInfo::get_supportsShadows", &SystemInfo_GetSupportsShadows);
    RegisterBinding<SystemGetBool>("QuarnEngine.SystemInfo::get_supportsRenderTextures", &SystemInfo_GetSupportsRenderTextures);
    RegisterBinding<SystemGetBool>("QuarnEngine.SystemInfo::get_supportsImageEffects", &SystemInfo_GetSupportsImageEffects);
    RegisterBinding<SystemSupportsRenderTextureFormat>("QuarnEngine.SystemInfo::SupportsRenderTextureFormat",
                                                       &SystemInfo_SupportsRenderTextureFormat);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_npotSupport", &SystemInfo_GetNpotSupport);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_deviceUniqueIdentifier", &SystemInfo_GetDeviceUniqueIdentifier);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_deviceName", &SystemInfo_GetDeviceName);
    RegisterBinding<SystemGetString>("QuarnEngine.SystemInfo::get_deviceModel", &SystemInfo_GetDeviceModel);
    // Accelerometer and location service share the constant function, whereas vibration below has
    // a device test of its own.
    RegisterBinding<SystemGetBool>("QuarnEngine.SystemInfo::get_supportsAccelerometer", &SystemInfo_GetTrue);
    RegisterBinding<SystemGetBool>("QuarnEngine.SystemInfo::get_supportsLocationService", &SystemInfo_GetTrue);
    RegisterBinding<SystemGetBool>("QuarnEngine.SystemInfo::get_supportsVibration", &SystemInfo_GetSupportsVibration);
    RegisterBinding<SystemGetInt>("QuarnEngine.SystemInfo::get_deviceType", &SystemInfo_GetDeviceType);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Cursor)
{
    RegisterBinding<CursorSetCursor>("QuarnEngine.Cursor::INTERNAL_CALL_SetCursor", &Cursor_SetCursor);
    RegisterBinding<CursorGetBool>("QuarnEngine.Cursor::get_visible", &Cursor_GetVisible);
    RegisterBinding<CursorSetBool>("QuarnEngine.Cursor::set_visible", &Cursor_SetVisible);
    RegisterBinding<CursorGetInt>("QuarnEngine.Cursor::get_lockState", &Cursor_GetLockState);
    RegisterBinding<CursorSetInt>("QuarnEngine.Cursor::set_lockState", &Cursor_SetLockState);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Handheld)
{
    RegisterBinding<HandheldPlayMovie>("QuarnEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", &Handheld_PlayFullScreenMovie);
    RegisterBinding<HandheldVibrate>("QuarnEngine.Handheld::Vibrate", &Handheld_Vibrate);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_TouchScreenKeyboard)
{
    RegisterBinding<KeyboardConstruct>("QuarnEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                                       &TouchScreenKeyboard_Construct);
    // Bound to the same function that the constructor calls internally, so an explicit destroy and
    // a repeated construction release the record alike.
    RegisterBinding<KeyboardAction>("QuarnEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_Destroy);
    RegisterBinding<KeyboardGetText>("QuarnEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_GetText);
    RegisterBinding<KeyboardSetText>("QuarnEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_SetText);
    RegisterBinding<KeyboardSetHideInput>("QuarnEngine.TouchScreenKeyboard::set_hideInput", &TouchScreenKeyboard_SetHideInput);
    // The three status flags differ only in the query given to the template, so a new flag needs
    // just another query function and a line here.
    RegisterBinding<KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_active", &KeyboardFlag<&IsKeyboardActive>);
    RegisterBinding<KeyboardSetBool>("QuarnEngine.TouchScreenKeyboard::set_active", &TouchScreenKeyboard_SetActive);
    RegisterBinding<KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_done", &KeyboardFlag<&IsKeyboardDone>);
    RegisterBinding<KeyboardGetBool>("QuarnEngine.TouchScreenKeyboard::get_wasCanceled", &KeyboardFlag<&WasKeyboardCanceled>);
}
