#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"

// Signatures of the native implementations behind the immediate-mode GUI's script classes
// (QuarnEngine.GUI, GUIUtility, GUIClip, Event, GUIStyle, GUIStyleState, RectOffset, GUILayoutUtility and
// Graphics' texture draw). Rectangles, vectors, colours and matrices cross by pointer as their native twins
// (Rectf, Vector2f, ColorRGBAf, Matrix4x4f); contents, styles, states, offsets and events as their script
// objects, whose handlePtr holds the native record; a style also crosses as its native pointer alone where
// the script side passes its handle. Strings cross as UTF-8. A record that is gone raises the
// null-reference error "GetRef".
namespace gui_bindings
{
using Wrapper = scripting::ScriptObject*;

// QuarnEngine.GUI
using GUIGetColor = void (*)(void* color);
using GUISetColor = void (*)(const void* color);
using GUIGetBool = bool (*)();
using GUISetBool = void (*)(bool value);
using GUISetInt = void (*)(int32_t value);
using GUIGetString = std::string (*)();
using GUISetString = void (*)(const char* text);
using GUIAction = void (*)();
using GUIGetObject = Wrapper (*)();
using GUIDoLabel = void (*)(const void* rect, Wrapper content, void* style);
using GUIDoButton = bool (*)(const void* rect, Wrapper content, void* style);
using GUIDoToggle = bool (*)(const void* rect, int32_t controlID, bool value, Wrapper content, void* style);

// QuarnEngine.GUIUtility
using GUIGetInt = int32_t (*)();
using GUIGetControlID = int32_t (*)(int32_t hint, int32_t focusType);
using GUIGetControlIDWithRect = int32_t (*)(int32_t hint, int32_t focusType, const void* rect);
using GUIGetDefaultSkin = Wrapper (*)(int32_t skinMode);

// QuarnEngine.GUIClip
using ClipPush = void (*)(const void* screenRect, const void* scrollOffset, const void* renderOffset, bool resetOffset);
using ClipPoint = void (*)(void* point);
using ClipGetMatrix = void (*)(void* matrix);
using ClipSetMatrix = void (*)(const void* matrix);

// QuarnEngine.Event
using EventLifetime = void (*)(Wrapper self);
using EventGetType = int32_t (*)(Wrapper self);
using EventGetTypeForControl = int32_t (*)(Wrapper self, int32_t controlID);
using EventSetNativeEvent = void (*)(void* record);
using EventGetVector = void (*)(Wrapper self, void* value);
using EventGetInt = int32_t (*)(Wrapper self);
using EventGetString = std::string (*)(Wrapper self);
using EventPop = bool (*)(Wrapper event);

// QuarnEngine.GUIStyle: members of the style object (self), and the measuring and drawing calls that take
// the native style pointer.
using StyleLifetime = void (*)(Wrapper self);
using StyleInitCopy = void (*)(Wrapper self, Wrapper other);
using StyleGetString = std::string (*)(Wrapper self);
using StyleSetString = void (*)(Wrapper self, const char* text);
using StyleGetPointer = void* (*)(Wrapper self, int32_t index);
using StyleAssign = void (*)(Wrapper self, int32_t index, void* source);
using StyleGetInt = int32_t (*)(Wrapper self);
using StyleSetInt = void (*)(Wrapper self, int32_t value);
using StyleGetBool = bool (*)(Wrapper self);
using StyleSetBool = void (*)(Wrapper self, bool value);
using StyleGetFloat = float (*)(Wrapper self);
using StyleLineHeight = float (*)(void* style);
// The draw arguments record: the style pointer, the rectangle and four 0/1 flags (hover, active, on,
// keyboard focus).
struct StyleDrawArguments
{
    void* style = nullptr;
    Rectf position{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t isHover = 0;
    int32_t isActive = 0;
    int32_t on = 0;
    int32_t hasKeyboardFocus = 0;
};
using StyleDraw = void (*)(Wrapper content, const StyleDrawArguments* arguments);
using StyleDrawWithControlID = void (*)(void* style, const void* rect, Wrapper content, int32_t controlID, bool on);
using StyleCursorPosition = void (*)(void* style, const void* rect, Wrapper content, int32_t cursorIndex, void* position);
using StyleCalcSize = void (*)(void* style, Wrapper content, void* size);
using StyleCalcHeight = float (*)(void* style, Wrapper content, float width);
using StyleCalcMinMaxWidth = void (*)(void* style, Wrapper content, float* minWidth, float* maxWidth);
using StyleSetDefaultFont = void (*)(Wrapper font);

// QuarnEngine.GUIStyleState
using StateLifetime = void (*)(Wrapper self);
using StateSetBackground = void (*)(Wrapper self, Wrapper texture);
using StateGetBackground = Wrapper (*)(Wrapper self);
using StateSetColor = void (*)(Wrapper self, const void* color);

// QuarnEngine.RectOffset
using OffsetLifetime = void (*)(Wrapper self);
using OffsetGetInt = int32_t (*)(Wrapper self);
using OffsetSetInt = void (*)(Wrapper self, int32_t value);
using OffsetApply = void (*)(Wrapper self, const void* rect, void* result);

// QuarnEngine.GUILayoutUtility: the window calls of a GUI that has no windows.
using LayoutGetWindowRect = void (*)(int32_t windowID, void* rect);
using LayoutMoveWindow = void (*)(int32_t windowID, const void* rect);

// QuarnEngine.Graphics::DrawTexture: one textured quad (GUI pixels, texture coordinates 0..1, unscaled
// border pixels, packed colour with red in the lowest byte, material or null).
struct DrawTextureArguments
{
    Rectf screenRect{0.0f, 0.0f, 0.0f, 0.0f};
    Wrapper texture = nullptr;
    Rectf sourceRect{0.0f, 0.0f, 1.0f, 1.0f};
    int32_t leftBorder = 0;
    int32_t rightBorder = 0;
    int32_t topBorder = 0;
    int32_t bottomBorder = 0;
    ColorRGBA32 color{128, 128, 128, 128};
    Wrapper material = nullptr;
};
// The script side hands its own arguments record, which shares this layout.
using GraphicsDrawTexture = void (*)(const void* arguments);
// QuarnEngine.Graphics::Blit and Internal_BlitMaterial: source texture, destination render texture (null
// for the screen), and the material with its pass and whether the destination becomes the target.
using GraphicsBlit = void (*)(Wrapper source, Wrapper destination);
using GraphicsBlitMaterial = void (*)(Wrapper source, Wrapper destination, Wrapper material, int32_t pass, bool setRenderTarget);
} // namespace gui_bindings
