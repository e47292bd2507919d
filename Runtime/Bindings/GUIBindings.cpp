// Native implementations of the immediate-mode GUI's script classes (QuarnEngine.GUI, GUIUtility,
// GUIClip, Event, GUIStyle, GUIStyleState, RectOffset, GUILayoutUtility) and of Graphics' texture draw and
// blits, over the native GUI state, clip stack, style records and drawing, and the cameras' blits.
#include "Runtime/Bindings/GUIBindings.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/CopyBuffer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/IMGUI/GUIGlobalState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDefaults.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

using namespace gui_bindings;

namespace
{
// ---- Shared helpers ----

GUIGlobalState& GUIState()
{
    // The state is made on first use, so a script may touch a GUI property before anything else
    // has created it. Callers that only need it to exist call this and drop the result.
    if (GetGUIGlobalState() == nullptr)
        CreateGUIGlobalState();
    return *GetGUIGlobalState();
}

// Dereferences currentEvent without a test, so the state must hold an event whenever this is
// called. Event_Cleanup helps keep that true by putting a copy in place before it deletes the
// current record.
GUIEventRecord& GUICurrentEvent() { return *GUIState().currentEvent; }

// The record a handle object holds; a missing one raises the null-reference error "GetRef".
template<class T>
T& GUIRecordOf(Wrapper self)
{
    // dynamic_cast gives null both for a null self and for an object that is no handle, so these
    // two cases and an empty handle all end in the same error.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || handle->handlePtr == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // handlePtr is untyped, so nothing checks T here: each caller must name the type that its
    // script class's Init stored, as Style_Init stores a GUIStyle.
    return *static_cast<T*>(handle->handlePtr);
}

// The style behind a native style pointer; none is the default style.
const GUIStyle& GUIStyleOrDefault(void* style)
{
    // Built on the first call and shared by all later ones. It is const because a change made
    // through one null-style call would show in every other.
    static const GUIStyle s_DefaultStyle;
    return style != nullptr ? *static_cast<const GUIStyle*>(style) : s_DefaultStyle;
}

// Reads the caller's rectangle in place with no null test; the reference is good only as long as
// the caller's memory.
const Rectf& GUIRect(const void* rect) { return *static_cast<const Rectf*>(rect); }

// The fields of QuarnEngine.GUIContent the native side reads, found once by name.
struct GUIContentFields
{
    // Set at the first lookup whether or not the fields were found, so a missing field stays null
    // and is not searched for again.
    bool lookedUp = false;
    const scripting::ScriptField* text = nullptr;
    const scripting::ScriptField* image = nullptr;
    const scripting::ScriptField* tooltip = nullptr;
};

const GUIContentFields& GUIContentFieldsOf(const scripting::ScriptClass* contentClass)
{
    // One record serves the whole process. The first non-null class fills it and later classes are
    // not looked at, so the contents passed in must share the class that declares these fields.
    static GUIContentFields s_Fields;
    // A null class leaves lookedUp false, so a later call with a real class can still fill the
    // record.
    if (!s_Fields.lookedUp && contentClass != nullptr)
    {
        s_Fields.lookedUp = true;
        s_Fields.text = contentClass->GetField("m_Text");
        s_Fields.image = contentClass->GetField("m_Image");
        s_Fields.tooltip = contentClass->GetField("m_Tooltip");
    }
    return s_Fields;
}

std::u16string GUIFieldText(const scripting::ScriptField* field, scripting::ScriptObject* object)
{
    // A field that was not found by name reads as empty text.
    if (field == nullptr)
        return std::u16string();
    const scripting::Value value = field->GetValue(object);
    // Script strings arrive as UTF-8 while the native content holds UTF-16. A value of another
    // kind gives empty text instead of an error.
    return value.GetKind() == scripting::ValueKind::String ? scripting::Utf8ToUtf16(value.GetString()) : std::u16string();
}

// A script content as the native GUI reads it; a null content is logged and reads as empty.
void GUIContentFromManaged(Wrapper content, GUIContent& out)
{
    // Cleared first because out may be the reused static of TempGUIContentFromManaged: without
    // this, the image of the previous control would stay when the new content has none.
    out = GUIContent();
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return;
    }
    const GUIContentFields& fields = GUIContentFieldsOf(content->GetClass());
    out.text = GUIFieldText(fields.text, content);
    out.tooltip = GUIFieldText(fields.tooltip, content);
    if (fields.image != nullptr)
    {
        // The content takes the image's instance ID, not a pointer. A field without an object, or
        // a wrapper with no native object behind it, leaves the image as GUIContent() set it.
        const scripting::Value image = fields.image->GetValue(content);
        if (image.GetKind() == scripting::ValueKind::Object)
            if (Object* texture = GetWrapperCachedPtr(image.GetObject()))
                out.image = texture->GetInstanceID();
    }
}

// The one process-wide native content of the bindings, valid until the next conversion.
const GUIContent& TempGUIContentFromManaged(Wrapper content)
{
    // Static so that the returned reference outlives the call. Two contents cannot be held at
    // once: converting a second one overwrites the first, so each native converts one content and
    // uses it straight away.
    static GUIContent s_Content;
    GUIContentFromManaged(content, s_Content);
    return s_Content;
}

// Null stays null, so the script side gets a null reference and no wrapper is made for a missing
// object.
Wrapper GUIWrapperOf(Object* object) { return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr; }

// A text without a value and an empty text both come out empty, so a caller that must tell them
// apart tests has_value first, as GUI_GetTooltip does.
std::string GUIUtf8(const std::optional<std::u16string>& text) { return text.has_value() ? scripting::Utf16ToUtf8(*text) : std::string(); }

// ---- QuarnEngine.GUI ----

void GUI_GetColor(void* color) { *static_cast<ColorRGBAf*>(color) = GUIState().color; }
// Colours cross as untyped addresses: the getters write a whole ColorRGBAf through theirs and the
// setters read one, so the other side must pass storage of that size and layout.
void GUI_SetColor(const void* color) { GUIState().color = *static_cast<const ColorRGBAf*>(color); }
void GUI_GetBackgroundColor(void* color) { *static_cast<ColorRGBAf*>(color) = GUIState().backgroundColor; }
void GUI_SetBackgroundColor(const void* color) { GUIState().backgroundColor = *static_cast<const ColorRGBAf*>(color); }
void GUI_GetContentColor(void* color) { *static_cast<ColorRGBAf*>(color) = GUIState().contentColor; }
void GUI_SetContentColor(const void* color) { GUIState().contentColor = *static_cast<const ColorRGBAf*>(color); }
bool GUI_GetChanged() { return GUIState().changed; }
void GUI_SetChanged(bool value) { GUIState().changed = value; }
bool GUI_GetEnabled() { return GUIState().enabled; }
void GUI_SetEnabled(bool value) { GUIState().enabled = value; }
void GUI_SetDepth(int32_t value) { GUIState().depth = value; }

std::string GUI_GetTooltip()
{
    const GUIGlobalState& state = GUIState();
    // The mouse tooltip wins whenever it has a value, even an empty one; the keyboard tooltip is
    // read only when the mouse has none. With neither set the answer is empty.
    return state.mouseTooltip.has_value() ? GUIUtf8(state.mouseTooltip) : GUIUtf8(state.keyboardTooltip);
}

// The text is dropped: GUI_GetTooltip goes on answering from the two tooltips in the state.
void GUI_SetTooltip(const char*) {}
bool GUI_GetUsePageScrollbars() { return true; }
void GUI_RepaintEditorWindow() {}
// Both material getters go through GUIWrapperOf, so a null material reads as null in script.
Wrapper GUI_GetBlendMaterial() { return GUIWrapperOf(GetGUIClipMaterial()); }
Wrapper GUI_GetBlitMaterial() { return GUIWrapperOf(GetGUIBlitMaterial()); }

void GUI_DoLabel(const void* rect, Wrapper content, void* style)
{
    // Called only for its side effect, so that the state exists before the native control runs.
    // The button and toggle natives below open the same way.
    GUIState();
    DoLabel(GUIRect(rect), TempGUIContentFromManaged(content), GUIStyleOrDefault(style));
}

bool GUI_DoButton(const void* rect, Wrapper content, void* style)
{
    GUIState();
    // The content argument refers to the shared static, so the control must be done with it before
    // another content is converted.
    return DoButton(GUIRect(rect), TempGUIContentFromManaged(content), GUIStyleOrDefault(style));
}

bool GUI_DoToggle(const void* rect, int32_t controlID, bool value, Wrapper content, void* style)
{
    GUIState();
    // The toggle receives its control ID and its present value from the script side, while the
    // label and button natives are given neither. The native control's result goes back unchanged.
    return DoToggle(GUIRect(rect), controlID, value, TempGUIContentFromManaged(content), GUIStyleOrDefault(style));
}

// ---- QuarnEngine.GUIUtility ----

int32_t GUIUtility_GetHotControl() { return GetGUIControlRecord()->hotControl; }
// The hot control is kept in the control record and not in the GUI state, where the keyboard
// control is, so neither of its accessors goes through GUIState.
void GUIUtility_SetHotControl(int32_t value) { GetGUIControlRecord()->hotControl = value; }
int32_t GUIUtility_GetKeyboardControl() { return GUIState().keyboardControl; }
void GUIUtility_SetKeyboardControl(int32_t value) { GUIState().keyboardControl = value; }
bool GUIUtility_GetMouseUsed() { return GUIState().mouseUsed; }
void GUIUtility_SetMouseUsed(bool value) { GUIState().mouseUsed = value; }
// Asks without creating: while there is no state the depth is 0, and the query leaves it that way.
int32_t GUIUtility_GetGUIDepth() { return GetGUIGlobalState() != nullptr ? GetGUIGlobalState()->ownerPassDepth : 0; }
// Leaving the GUI early is the script side's exception; nothing is left to do natively.
void GUIUtility_ExitGUI() {}
// The process-wide copy buffer (no platform clipboard).
std::string GUIUtility_GetCopyBuffer() { return GetCopyBufferText(); }
// A null text is stored as an empty one, so SetCopyBufferText gets a real string in both cases.
void GUIUtility_SetCopyBuffer(const char* text) { SetCopyBufferText(text != nullptr ? text : ""); }

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    // Makes the state before an ID is asked for, as the variant with a rectangle also does.
    GUIState();
    return GetControlID(hint, focusType);
}

int32_t GUIUtility_GetControlIDWithRect(int32_t hint, int32_t focusType, const void* rect)
{
    GUIState();
    return GetControlIDWithRect(hint, focusType, GUIRect(rect));
}

Wrapper GUIUtility_GetDefaultSkin(int32_t)
{
    // The script's skin number is ignored and skin 0 is asked for each time. The answer is the
    // behaviour's own script instance; a missing skin, or one that is no ScriptBehaviour, gives
    // null.
    auto* skin = dynamic_cast<ScriptBehaviour*>(GetDefaultGUISkin(0));
    return skin != nullptr ? skin->GetInstance() : nullptr;
}

// ---- QuarnEngine.GUIClip ----

void GUIClip_Push(const void* screenRect, const void* scrollOffset, const void* renderOffset, bool resetOffset)
{
    // The clip stack gets the current event along with the rectangle, and GUIClip_Pop and
    // GUIClip_SetMatrix pass it too, so the state must have a current event before any of the
    // three runs.
    GUIState().clip.Push(GUICurrentEvent(), GUIRect(screenRect), *static_cast<const Vector2f*>(scrollOffset),
                         *static_cast<const Vector2f*>(renderOffset), resetOffset);
}

void GUIClip_Pop() { GUIState().clip.Pop(GUICurrentEvent()); }

void GUIClip_Unclip(void* point)
{
    // The same address is input and output: the point is read, converted and written back over
    // itself, so the caller's original value is gone afterwards.
    auto& p = *static_cast<Vector2f*>(point);
    p = GUIState().clip.Unclip(p);
}

void GUIClip_Clip(void* point)
{
    // Works in place like GUIClip_Unclip, with the clip stack's other conversion.
    auto& p = *static_cast<Vector2f*>(point);
    p = GUIState().clip.Clip(p);
}

void GUIClip_GetMatrix(void* matrix) { *static_cast<Matrix4x4f*>(matrix) = GUIState().clip.GetMatrix(); }
void GUIClip_SetMatrix(const void* matrix) { GUIState().clip.SetMatrix(GUICurrentEvent(), *static_cast<const Matrix4x4f*>(matrix)); }

// ---- QuarnEngine.Event ----

void Event_Init(Wrapper self)
{
    // Only the handle object must be there. Its pointer may still be null, so GUIRecordOf cannot
    // be used here: it would raise on an object that has not been initialised yet.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    delete static_cast<GUIEventRecord*>(handle->handlePtr);
    handle->handlePtr = new GUIEventRecord();
}

void Event_Cleanup(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    // An object that was never initialised or is already cleaned has nothing to free, so Cleanup
    // may run twice and returns without an error.
    if (handle == nullptr || handle->handlePtr == nullptr)
        return;
    auto* record = static_cast<GUIEventRecord*>(handle->handlePtr);
    // The GUI state must not keep a record that goes: it gets an owned one of its own instead.
    if (GUIGlobalState* state = GetGUIGlobalState(); state != nullptr && state->currentEvent == record)
    {
        // The copy carries over the event's values, so code that goes on reading the current event
        // finds the same type and mouse position after the script object has let go of its record.
        state->currentEvent = new GUIEventRecord(*record);
        // Marks the copy as the state's own, since no script object holds it.
        state->ownsCurrentEvent = true;
    }
    delete record;
    // Cleared so that a later Cleanup or GUIRecordOf sees an empty handle and not freed memory.
    handle->handlePtr = nullptr;
}

int32_t Event_GetType(Wrapper self)
{
    GUIState();
    // Answers through GetEventType, whereas Event_GetRawType below reads the stored field as it
    // is. The two can therefore differ for the same event.
    return GetEventType(GUIRecordOf<GUIEventRecord>(self));
}

int32_t Event_GetRawType(Wrapper self) { return GUIRecordOf<GUIEventRecord>(self).type; }

int32_t Event_GetTypeForControl(Wrapper self, int32_t controlID)
{
    GUIState();
    // Asks about one control by its ID; a missing record raises before the question is put.
    return GetEventTypeForControl(GUIRecordOf<GUIEventRecord>(self), controlID);
}

void Event_SetNativeEvent(void* record)
{
    GUIState();
    // The pointer is passed on without a test here. It must point to a GUIEventRecord, since a
    // cast from an untyped pointer cannot check that.
    SetNativeEvent(static_cast<GUIEventRecord*>(record));
}

// Only the type changes. Position, modifiers and key stay readable, and from then on
// Event_GetRawType answers the used type.
void Event_Use(Wrapper self) { GUIRecordOf<GUIEventRecord>(self).type = kGUIEventUsed; }

void Event_GetMousePosition(Wrapper self, void* value)
{
    // Element 0 of the stored pair is x and element 1 is y; Event_GetMouseDelta reads its pair the
    // same way. A missing record raises before the output is written.
    const GUIEventRecord& record = GUIRecordOf<GUIEventRecord>(self);
    *static_cast<Vector2f*>(value) = Vector2f(record.mousePosition[0], record.mousePosition[1]);
}

void Event_GetMouseDelta(Wrapper self, void* value)
{
    const GUIEventRecord& record = GUIRecordOf<GUIEventRecord>(self);
    *static_cast<Vector2f*>(value) = Vector2f(record.delta[0], record.delta[1]);
}

int32_t Event_GetModifiers(Wrapper self) { return GUIRecordOf<GUIEventRecord>(self).modifiers; }
int32_t Event_GetCharacter(Wrapper self) { return GUIRecordOf<GUIEventRecord>(self).character; }
int32_t Event_GetKeyCode(Wrapper self) { return GUIRecordOf<GUIEventRecord>(self).keyCode; }

std::string Event_GetCommandName(Wrapper self)
{
    const GUIEventRecord& record = GUIRecordOf<GUIEventRecord>(self);
    // commandName may be null, and building a std::string from a null pointer is undefined, so
    // null becomes an empty name.
    return record.commandName != nullptr ? record.commandName : "";
}

// The script event's own record is handed to the queue by reference, and a handle without a record
// raises before PopEvent runs.
bool Event_PopEvent(Wrapper event) { return GetGUIEventManager().PopEvent(GUIRecordOf<GUIEventRecord>(event)); }

// ---- QuarnEngine.GUIStyle ----

GUIStyle& GUIStyleOf(Wrapper self) { return GUIRecordOf<GUIStyle>(self); }

void Style_Init(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // Deleting null does nothing, so a first Init passes straight through, while a repeated one
    // frees the old style instead of leaking it. Addresses taken from the old style are dead after
    // this.
    delete static_cast<GUIStyle*>(handle->handlePtr);
    handle->handlePtr = new GUIStyle();
}

void Style_InitCopy(Wrapper self, Wrapper other)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // The copy is made before the old style is deleted. If other has no style, the error is raised
    // while self still holds its own, and if other is self, the source is still alive when it is
    // read.
    auto* copy = new GUIStyle(GUIStyleOf(other));
    delete static_cast<GUIStyle*>(handle->handlePtr);
    handle->handlePtr = copy;
}

void Style_Cleanup(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        return;
    // Needs no test for null, and clearing the pointer afterwards makes a second Cleanup harmless.
    delete static_cast<GUIStyle*>(handle->handlePtr);
    handle->handlePtr = nullptr;
}

std::string Style_GetName(Wrapper self) { return GUIStyleOf(self).m_Name; }
// A null name is stored as an empty one.
void Style_SetName(Wrapper self, const char* text) { GUIStyleOf(self).m_Name = text != nullptr ? text : ""; }

int32_t GUIStyleCheckedIndex(int32_t index, int32_t count)
{
    // Valid indices run from 0 to count - 1. With a count of 4, index 3 passes, while 4 and -1
    // raise. The check stands before each GetState and GetOffset call in these natives.
    if (index < 0 || index >= count)
        ThrowIndexOutOfRange("Index %d is outside the style's %d records.", index, count);
    return index;
}

void* Style_GetStyleStatePtr(Wrapper self, int32_t index)
{
    // Hands out the address of the style's own record, not a copy, so a write through it changes
    // the style. The pointer must not be used after Style_Init, Style_InitCopy or Style_Cleanup
    // has deleted that style.
    return &GUIStyleOf(self).GetState(GUIStyleCheckedIndex(index, GUIStyle::kStateCount));
}

void Style_AssignStyleState(Wrapper self, int32_t index, void* source)
{
    GUIStyle& style = GUIStyleOf(self);
    // Copies the source record into the style's, so both keep their own storage and a later change
    // to the source does not reach the style. A bad index or a null source raises before anything
    // is written.
    style.GetState(GUIStyleCheckedIndex(index, GUIStyle::kStateCount)) = *static_cast<GUIStyleState*>(ThrowIfNull(source));
}

void* Style_GetRectOffsetPtr(Wrapper self, int32_t index)
{
    // The same rule as for the state pointer: the style owns this memory, so the address must not
    // be freed through Offset_Cleanup.
    return &GUIStyleOf(self).GetOffset(GUIStyleCheckedIndex(index, GUIStyle::kOffsetCount));
}

void Style_AssignRectOffset(Wrapper self, int32_t index, void* source)
{
    GUIStyle& style = GUIStyleOf(self);
    // Checked against the offset count, which is separate from the state count. The margins are
    // copied by value, as in Style_AssignStyleState.
    style.GetOffset(GUIStyleCheckedIndex(index, GUIStyle::kOffsetCount)) = *static_cast<RectOffset*>(ThrowIfNull(source));
}

int32_t Style_GetImagePosition(Wrapper self) { return GUIStyleOf(self).m_ImagePosition; }
// The number is stored without a range test, as are the font size and font style below, so the
// script side must pass a value the style can use.
void Style_SetAlignment(Wrapper self, int32_t value) { GUIStyleOf(self).m_Alignment = value; }
bool Style_GetWordWrap(Wrapper self) { return GUIStyleOf(self).m_WordWrap; }
void Style_SetWordWrap(Wrapper self, bool value) { GUIStyleOf(self).m_WordWrap = value; }
float Style_GetFixedWidth(Wrapper self) { return GUIStyleOf(self).m_FixedWidth; }
float Style_GetFixedHeight(Wrapper self) { return GUIStyleOf(self).m_FixedHeight; }
bool Style_GetStretchWidth(Wrapper self) { return GUIStyleOf(self).m_StretchWidth; }
void Style_SetStretchWidth(Wrapper self, bool value) { GUIStyleOf(self).m_StretchWidth = value; }
bool Style_GetStretchHeight(Wrapper self) { return GUIStyleOf(self).m_StretchHeight; }
void Style_SetStretchHeight(Wrapper self, bool value) { GUIStyleOf(self).m_StretchHeight = value; }
void Style_SetFontSize(Wrapper self, int32_t value) { GUIStyleOf(self).m_FontSize = value; }
void Style_SetFontStyle(Wrapper self, int32_t value) { GUIStyleOf(self).m_FontStyle = value; }
// Takes the native pointer and not the script object, so a null style answers with the default
// style's line height where the property getters above would raise.
float Style_GetLineHeight(void* style) { return GUIStyleOrDefault(style).GetLineHeight(); }

void Style_Draw(Wrapper content, const StyleDrawArguments* arguments)
{
    GUIState();
    // All the drawing inputs come in one record. A null record raises here, before any content is
    // converted.
    const StyleDrawArguments& draw = *ThrowIfNull(arguments);
    // The record's flags are numbers, and any nonzero value counts as true. The order is hover,
    // active, on, keyboard focus; all four arrive as bools, so two swapped arguments would still
    // compile.
    GUIStyleOrDefault(draw.style).Draw(draw.position, TempGUIContentFromManaged(content), draw.isHover != 0, draw.isActive != 0, draw.on != 0,
                                       draw.hasKeyboardFocus != 0);
}

void Style_DrawWithControlID(void* style, const void* rect, Wrapper content, int32_t controlID, bool on)
{
    GUIState();
    // The native style gets the control's ID here in place of the hover, active and focus flags
    // that Style_Draw passes.
    GUIStyleOrDefault(style).DrawWithControlID(GUIRect(rect), TempGUIContentFromManaged(content), controlID, on);
}

// Measures without drawing. Neither this native nor the three Calc natives below call GUIState
// first, so they do not create the state themselves.
void Style_GetCursorPixelPosition(void* style, const void* rect, Wrapper content, int32_t cursorIndex, void* position)
{
    *static_cast<Vector2f*>(position) = GUIStyleOrDefault(style).GetCursorPixelPosition(GUIRect(rect), TempGUIContentFromManaged(content), cursorIndex);
}

void Style_CalcSize(void* style, Wrapper content, void* size)
{
    *static_cast<Vector2f*>(size) = GUIStyleOrDefault(style).CalcSize(TempGUIContentFromManaged(content));
}

// The caller supplies the width and gets back a height, unlike Style_CalcSize, which is given only
// the content. A null style measures with the default one.
float Style_CalcHeight(void* style, Wrapper content, float width) { return GUIStyleOrDefault(style).CalcHeight(TempGUIContentFromManaged(content), width); }

void Style_CalcMinMaxWidth(void* style, Wrapper content, float* minWidth, float* maxWidth)
{
    // Both outputs are tested before the call, so a null one raises and nothing is calculated. The
    // widths are then written straight into the caller's floats.
    GUIStyleOrDefault(style).CalcMinMaxWidth(TempGUIContentFromManaged(content), *ThrowIfNull(minWidth), *ThrowIfNull(maxWidth));
}

// The font is handed over by instance ID, not as a pointer.
void Style_SetDefaultFont(Wrapper font) { SetDefaultGUIStyleFont(GetWrapperInstanceID(font)); }

// ---- QuarnEngine.GUIStyleState ----

void State_Init(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    delete static_cast<GUIStyleState*>(handle->handlePtr);
    // The new record belongs to this handle alone, and State_Cleanup is what frees it.
    handle->handlePtr = new GUIStyleState();
}

void State_Cleanup(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        return;
    // Only for a record made by State_Init. An address from Style_GetStyleStatePtr belongs to its
    // style and must not reach this delete.
    delete static_cast<GUIStyleState*>(handle->handlePtr);
    handle->handlePtr = nullptr;
}

// The state keeps the texture's instance ID and no pointer, so State_GetBackground looks the
// texture up again at each read.
void State_SetBackground(Wrapper self, Wrapper texture) { GUIRecordOf<GUIStyleState>(self).m_Background = GetWrapperInstanceID(texture); }

Wrapper State_GetBackground(Wrapper self)
{
    const int32_t id = GUIRecordOf<GUIStyleState>(self).m_Background;
    // ID 0 stands for no background and skips the lookup. An ID that resolves to nothing also
    // gives null, through GUIWrapperOf.
    return id != 0 ? GUIWrapperOf(ResolvePPtr(id)) : nullptr;
}

void State_SetTextColor(Wrapper self, const void* color) { GUIRecordOf<GUIStyleState>(self).m_TextColor = *static_cast<const ColorRGBAf*>(color); }

// ---- QuarnEngine.RectOffset ----

void Offset_Init(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // Frees an earlier record on a repeated Init; on a first one the pointer is null and the
    // delete does nothing.
    delete static_cast<RectOffset*>(handle->handlePtr);
    handle->handlePtr = new RectOffset();
}

void Offset_Cleanup(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        return;
    // Only for a record made by Offset_Init. The offsets inside a style, reached through
    // Style_GetRectOffsetPtr, go with the style.
    delete static_cast<RectOffset*>(handle->handlePtr);
    handle->handlePtr = nullptr;
}

RectOffset& GUIOffsetOf(Wrapper self) { return GUIRecordOf<RectOffset>(self); }
int32_t Offset_GetLeft(Wrapper self) { return GUIOffsetOf(self).m_Left; }
void Offset_SetLeft(Wrapper self, int32_t value) { GUIOffsetOf(self).m_Left = value; }
int32_t Offset_GetRight(Wrapper self) { return GUIOffsetOf(self).m_Right; }
void Offset_SetRight(Wrapper self, int32_t value) { GUIOffsetOf(self).m_Right = value; }
int32_t Offset_GetTop(Wrapper self) { return GUIOffsetOf(self).m_Top; }
void Offset_SetTop(Wrapper self, int32_t value) { GUIOffsetOf(self).m_Top = value; }
int32_t Offset_GetBottom(Wrapper self) { return GUIOffsetOf(self).m_Bottom; }
void Offset_SetBottom(Wrapper self, int32_t value) { GUIOffsetOf(self).m_Bottom = value; }
// Computed from the two sides at each read, so the setters have no total to keep up to date: left
// 2 and right 3 give 5.
int32_t Offset_GetHorizontal(Wrapper self) { return GUIOffsetOf(self).m_Left + GUIOffsetOf(self).m_Right; }
int32_t Offset_GetVertical(Wrapper self) { return GUIOffsetOf(self).m_Top + GUIOffsetOf(self).m_Bottom; }

void Offset_Add(Wrapper self, const void* rect, void* result)
{
    const RectOffset& offset = GUIOffsetOf(self);
    // Grows the rectangle outwards. With left 2, right 3, top 4 and bottom 5, the rectangle at
    // (10, 20) sized 100 by 50 becomes (8, 16) sized 105 by 59. The new rectangle is complete
    // before it is stored, so result may be the same address as rect.
    const Rectf& r = GUIRect(rect);
    *static_cast<Rectf*>(result) = Rectf(r.x - static_cast<float>(offset.m_Left), r.y - static_cast<float>(offset.m_Top),
                                         r.width + static_cast<float>(offset.m_Left + offset.m_Right),
                                         r.height + static_cast<float>(offset.m_Top + offset.m_Bottom));
}

void Offset_Remove(Wrapper self, const void* rect, void* result)
{
    const RectOffset& offset = GUIOffsetOf(self);
    // Shrinks the rectangle inwards, the reverse of Offset_Add: with the same margins, (10, 20)
    // sized 100 by 50 becomes (12, 24) sized 95 by 41. Nothing is clamped, so a width of 4 with
    // left 2 and right 3 comes out as -1.
    const Rectf& r = GUIRect(rect);
    *static_cast<Rectf*>(result) = Rectf(r.x + static_cast<float>(offset.m_Left), r.y + static_cast<float>(offset.m_Top),
                                         r.width - static_cast<float>(offset.m_Left + offset.m_Right),
                                         r.height - static_cast<float>(offset.m_Top + offset.m_Bottom));
}

// ---- QuarnEngine.GUILayoutUtility: no window has a rectangle ----
// The bindings' list describes a search of the native layout cache's windows; the GUI state, which
// owns that cache and keeps the layout on the script side, answers a zero rectangle and ignores a
// move, and that holds here.

void Layout_GetWindowRect(int32_t, void* rect) { *static_cast<Rectf*>(rect) = Rectf(0.0f, 0.0f, 0.0f, 0.0f); }
void Layout_MoveWindow(int32_t, const void*) {}

// ---- QuarnEngine.Graphics ----

void Graphics_DrawTexture(const void* arguments)
{
    // Texture and material are one pointer each to their script objects (the script record's references).
    const auto& draw = *static_cast<const DrawTextureArguments*>(ThrowIfNull(arguments));
    // An object of another type casts to null, just like a missing one. Both the texture and the
    // material are passed on without a test here.
    auto* texture = dynamic_cast<Texture*>(GetWrapperCachedPtr(draw.texture));
    auto* material = dynamic_cast<Material*>(GetWrapperCachedPtr(draw.material));
    // The drawing below belongs to the GUI, so the state is made first, as for the controls.
    GUIState();
    DrawGUITexture(draw.screenRect, texture, draw.sourceRect, draw.leftBorder, draw.rightBorder, draw.topBorder, draw.bottomBorder, draw.color,
                   material);
}

void Graphics_Blit(Wrapper source, Wrapper destination)
{
    // A destination that is not a RenderTexture casts to null and goes on as if none had been
    // given; nothing is logged here.
    ImageFilters::Blit(dynamic_cast<Texture*>(GetWrapperCachedPtr(source)), dynamic_cast<RenderTexture*>(GetWrapperCachedPtr(destination)));
}

void Graphics_BlitMaterial(Wrapper source, Wrapper destination, Wrapper material, int32_t pass, bool setRenderTarget)
{
    auto* blitMaterial = dynamic_cast<Material*>(GetWrapperCachedPtr(material));
    // Without a usable material the call logs an error and blits nothing, whereas
    // Graphics_DrawTexture passes a null material on. An object that is no Material ends here too.
    if (blitMaterial == nullptr)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    // The pass number and the render target flag go through as the script gave them, with no range
    // test on the pass here.
    ImageFilters::BlitMaterial(dynamic_cast<Texture*>(GetWrapperCachedPtr(source)), dynamic_cast<RenderTexture*>(GetWrapperCachedPtr(destination)),
                               blitMaterial, pass, setRenderTarget, -1);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Event)
{
    // The type in angle brackets is the signature the function beside it must have. Init, Cleanup
    // and Use share one because each takes just the event object and returns nothing.
    RegisterBinding<EventLifetime>("QuarnEngine.Event::Init", &Event_Init);
    RegisterBinding<EventLifetime>("QuarnEngine.Event::Cleanup", &Event_Cleanup);
    RegisterBinding<EventGetType>("QuarnEngine.Event::get_type", &Event_GetType);
    // The two type getters have the same signature, so only the pairing of name and function keeps
    // the stored type and the GetEventType answer apart.
    RegisterBinding<EventGetType>("QuarnEngine.Event::get_rawType", &Event_GetRawType);
    RegisterBinding<EventGetTypeForControl>("QuarnEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
    RegisterBinding<EventSetNativeEvent>("QuarnEngine.Event::Internal_SetNativeEvent", &Event_SetNativeEvent);
    RegisterBinding<EventLifetime>("QuarnEngine.Event::Use", &Event_Use);
    RegisterBinding<EventGetVector>("QuarnEngine.Event::Internal_GetMousePosition", &Event_GetMousePosition);
    RegisterBinding<EventGetVector>("QuarnEngine.Event::Internal_GetMouseDelta", &Event_GetMouseDelta);
    RegisterBinding<EventGetInt>("QuarnEngine.Event::get_modifiers", &Event_GetModifiers);
    RegisterBinding<EventGetInt>("QuarnEngine.Event::get_character", &Event_GetCharacter);
    RegisterBinding<EventGetInt>("QuarnEngine.Event::get_keyCode", &Event_GetKeyCode);
    RegisterBinding<EventGetString>("QuarnEngine.Event::get_commandName", &Event_GetCommandName);
    RegisterBinding<EventPop>("QuarnEngine.Event::PopEvent", &Event_PopEvent);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Graphics)
{
    RegisterBinding<GraphicsDrawTexture>("QuarnEngine.Graphics::DrawTexture", &Graphics_DrawTexture);
    // The plain blit and the material blit are separate natives with separate signatures; a null
    // material is an error only in the second.
    RegisterBinding<GraphicsBlit>("QuarnEngine.Graphics::Blit", &Graphics_Blit);
    RegisterBinding<GraphicsBlitMaterial>("QuarnEngine.Graphics::Internal_BlitMaterial", &Graphics_BlitMaterial);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUI)
{
    // The three colours share one getter and one setter signature, so a name paired with another
    // colour's function would still compile. Check the pairs by eye when changing them.
    RegisterBinding<GUIGetColor>("QuarnEngine.GUI::INTERNAL_get_color", &GUI_GetColor);
    RegisterBinding<GUISetColor>("QuarnEngine.GUI::INTERNAL_set_color", &GUI_SetColor);
    RegisterBinding<GUIGetColor>("QuarnEngine.GUI::INTERNAL_get_backgroundColor", &GUI_GetBackgroundColor);
    RegisterBinding<GUISetColor>("QuarnEngine.GUI::INTERNAL_set_backgroundColor", &GUI_SetBackgroundColor);
    RegisterBinding<GUIGetColor>("QuarnEngine.GUI::INTERNAL_get_contentColor", &GUI_GetContentColor);
    RegisterBinding<GUISetColor>("QuarnEngine.GUI::INTERNAL_set_contentColor", &GUI_SetContentColor);
    RegisterBinding<GUIGetBool>("QuarnEngine.GUI::get_changed", &GUI_GetChanged);
    RegisterBinding<GUISetBool>("QuarnEngine.GUI::set_changed", &GUI_SetChanged);
    RegisterBinding<GUIGetBool>("QuarnEngine.GUI::get_enabled", &GUI_GetEnabled);
    RegisterBinding<GUISetBool>("QuarnEngine.GUI::set_enabled", &GUI_SetEnabled);
    RegisterBinding<GUISetInt>("QuarnEngine.GUI::set_depth", &GUI_SetDepth);
    RegisterBinding<GUIGetString>("QuarnEngine.GUI::Internal_GetTooltip", &GUI_GetTooltip);
    RegisterBinding<GUISetString>("QuarnEngine.GUI::Internal_SetTooltip", &GUI_SetTooltip);
    RegisterBinding<GUIGetBool>("QuarnEngine.GUI::get_usePageScrollbars", &GUI_GetUsePageScrollbars);
    RegisterBinding<GUIAction>("QuarnEngine.GUI::InternalRepaintEditorWindow", &GUI_RepaintEditorWindow);
    // These names carry the INTERNAL_CALL_ prefix while the property names above do not; the
    // prefix is part of the registered name and must be kept.
    RegisterBinding<GUIDoLabel>("QuarnEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_DoLabel);
    RegisterBinding<GUIDoButton>("QuarnEngine.GUI::INTERNAL_CALL_DoButton", &GUI_DoButton);
    RegisterBinding<GUIDoToggle>("QuarnEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_DoToggle);
    RegisterBinding<GUIGetObject>("QuarnEngine.GUI::get_blendMaterial", &GUI_GetBlendMaterial);
    RegisterBinding<GUIGetObject>("QuarnEngine.GUI::get_blitMaterial", &GUI_GetBlitMaterial);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIClip)
{
    RegisterBinding<ClipPush>("QuarnEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_Push);
    RegisterBinding<GUIAction>("QuarnEngine.GUIClip::Pop", &GUIClip_Pop);
    // Clip and Unclip have the same signature, so exchanging them would compile and convert points
    // the wrong way round.
    RegisterBinding<ClipPoint>("QuarnEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", &GUIClip_Unclip);
    RegisterBinding<ClipPoint>("QuarnEngine.GUIClip::INTERNAL_CALL_Clip_Vector2", &GUIClip_Clip);
    RegisterBinding<ClipGetMatrix>("QuarnEngine.GUIClip::GetMatrix", &GUIClip_GetMatrix);
    RegisterBinding<ClipSetMatrix>("QuarnEngine.GUIClip::INTERNAL_CALL_SetMatrix", &GUIClip_SetMatrix);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUILayoutUtility)
{
    // Both members stay registered although no window has a rectangle, so a script call gets a
    // zero rectangle or no effect.
    RegisterBinding<LayoutGetWindowRect>("QuarnEngine.GUILayoutUtility::Internal_GetWindowRect", &Layout_GetWindowRect);
    RegisterBinding<LayoutMoveWindow>("QuarnEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", &Layout_MoveWindow);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIStyle)
{
    RegisterBinding<StyleLifetime>("QuarnEngine.GUIStyle::Init", &Style_Init);
    RegisterBinding<StyleInitCopy>("QuarnEngine.GUIStyle::InitCopy", &Style_InitCopy);
    RegisterBinding<StyleLifetime>("QuarnEngine.GUIStyle::Cleanup", &Style_Cleanup);
    RegisterBinding<StyleGetString>("QuarnEngine.GUIStyle::get_name", &Style_GetName);
    RegisterBinding<StyleSetString>("QuarnEngine.GUIStyle::set_name", &Style_SetName);
    // The state and offset pointers share StyleGetPointer, and both assignments share StyleAssign.
    // The functions return or take untyped pointers, so a mixed-up pair would compile and treat
    // one record type as the other.
    RegisterBinding<StyleGetPointer>("QuarnEngine.GUIStyle::GetStyleStatePtr", &Style_GetStyleStatePtr);
    RegisterBinding<StyleAssign>("QuarnEngine.GUIStyle::AssignStyleState", &Style_AssignStyleState);
    RegisterBinding<StyleGetPointer>("QuarnEngine.GUIStyle::GetRectOffsetPtr", &Style_GetRectOffsetPtr);
    RegisterBinding<StyleAssign>("QuarnEngine.GUIStyle::AssignRectOffset", &Style_AssignRectOffset);
    RegisterBinding<StyleGetInt>("QuarnEngine.GUIStyle::get_imagePosition", &Style_GetImagePosition);
    RegisterBinding<StyleSetInt>("QuarnEngine.GUIStyle::set_alignment", &Style_SetAlignment);
    RegisterBinding<StyleGetBool>("QuarnEngine.GUIStyle::get_wordWrap", &Style_GetWordWrap);
    RegisterBinding<StyleSetBool>("QuarnEngine.GUIStyle::set_wordWrap", &Style_SetWordWrap);
    RegisterBinding<StyleGetFloat>("QuarnEngine.GUIStyle::get_fixedWidth", &Style_GetFixedWidth);
    RegisterBinding<StyleGetFloat>("QuarnEngine.GUIStyle::get_fixedHeight", &Style_GetFixedHeight);
    RegisterBinding<StyleGetBool>("QuarnEngine.GUIStyle::get_stretchWidth", &Style_GetStretchWidth);
    RegisterBinding<StyleSetBool>("QuarnEngine.GUIStyle::set_stretchWidth", &Style_SetStretchWidth);
    RegisterBinding<StyleGetBool>("QuarnEngine.GUIStyle::get_stretchHeight", &Style_GetStretchHeight);
    RegisterBinding<StyleSetBool>("QuarnEngine.GUIStyle::set_stretchHeight", &Style_SetStretchHeight);
    RegisterBinding<StyleSetInt>("QuarnEngine.GUIStyle::set_fontSize", &Style_SetFontSize);
    RegisterBinding<StyleSetInt>("QuarnEngine.GUIStyle::set_fontStyle", &Style_SetFontStyle);
    // From here on most natives take the style as a native pointer that may be null; the members
    // registered above take the script object and raise when it holds no style.
    RegisterBinding<StyleLineHeight>("QuarnEngine.GUIStyle::Internal_GetLineHeight", &Style_GetLineHeight);
    RegisterBinding<StyleDraw>("QuarnEngine.GUIStyle::Internal_Draw", &Style_Draw);
    RegisterBinding<StyleDrawWithControlID>("QuarnEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &Style_DrawWithControlID);
    RegisterBinding<StyleCursorPosition>("QuarnEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", &Style_GetCursorPixelPosition);
    RegisterBinding<StyleCalcSize>("QuarnEngine.GUIStyle::Internal_CalcSize", &Style_CalcSize);
    RegisterBinding<StyleCalcHeight>("QuarnEngine.GUIStyle::Internal_CalcHeight", &Style_CalcHeight);
    RegisterBinding<StyleCalcMinMaxWidth>("QuarnEngine.GUIStyle::Internal_CalcMinMaxWidth", &Style_CalcMinMaxWidth);
    RegisterBinding<StyleSetDefaultFont>("QuarnEngine.GUIStyle::SetDefaultFont", &Style_SetDefaultFont);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIStyleState)
{
    // Init must run before the other state members, since they reach the record through
    // GUIRecordOf, which raises on an empty handle; Cleanup alone accepts one.
    RegisterBinding<StateLifetime>("QuarnEngine.GUIStyleState::Init", &State_Init);
    RegisterBinding<StateLifetime>("QuarnEngine.GUIStyleState::Cleanup", &State_Cleanup);
    RegisterBinding<StateSetBackground>("QuarnEngine.GUIStyleState::SetBackgroundInternal", &State_SetBackground);
    RegisterBinding<StateGetBackground>("QuarnEngine.GUIStyleState::GetBackgroundInternal", &State_GetBackground);
    RegisterBinding<StateSetColor>("QuarnEngine.GUIStyleState::INTERNAL_set_textColor", &State_SetTextColor);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIUtility)
{
    // The plain integer, bool, string and action signatures here are the same ones the GUI class
    // registers with.
    RegisterBinding<GUIGetInt>("QuarnEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_GetHotControl);
    RegisterBinding<GUISetInt>("QuarnEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_SetHotControl);
    RegisterBinding<GUIGetInt>("QuarnEngine.GUIUtility::get_keyboardControl", &GUIUtility_GetKeyboardControl);
    RegisterBinding<GUISetInt>("QuarnEngine.GUIUtility::set_keyboardControl", &GUIUtility_SetKeyboardControl);
    RegisterBinding<GUIGetBool>("QuarnEngine.GUIUtility::get_mouseUsed", &GUIUtility_GetMouseUsed);
    RegisterBinding<GUISetBool>("QuarnEngine.GUIUtility::set_mouseUsed", &GUIUtility_SetMouseUsed);
    RegisterBinding<GUIGetInt>("QuarnEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_GetGUIDepth);
    RegisterBinding<GUIAction>("QuarnEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_ExitGUI);
    RegisterBinding<GUIGetString>("QuarnEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_GetCopyBuffer);
    RegisterBinding<GUISetString>("QuarnEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_SetCopyBuffer);
    RegisterBinding<GUIGetControlID>("QuarnEngine.GUIUtility::GetControlID", &GUIUtility_GetControlID);
    // The registered name differs from the function's: this is the control ID request that also
    // passes a rectangle.
    RegisterBinding<GUIGetControlIDWithRect>("QuarnEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", &GUIUtility_GetControlIDWithRect);
    RegisterBinding<GUIGetDefaultSkin>("QuarnEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_GetDefaultSkin);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_RectOffset)
{
    RegisterBinding<OffsetLifetime>("QuarnEngine.RectOffset::Init", &Offset_Init);
    RegisterBinding<OffsetLifetime>("QuarnEngine.RectOffset::Cleanup", &Offset_Cleanup);
    RegisterBinding<OffsetGetInt>("QuarnEngine.RectOffset::get_left", &Offset_GetLeft);
    RegisterBinding<OffsetSetInt>("QuarnEngine.RectOffset::set_left", &Offset_SetLeft);
    RegisterBinding<OffsetGetInt>("QuarnEngine.RectOffset::get_right", &Offset_GetRight);
    RegisterBinding<OffsetSetInt>("QuarnEngine.RectOffset::set_right", &Offset_SetRight);
    RegisterBinding<OffsetGetInt>("QuarnEngine.RectOffset::get_top", &Offset_GetTop);
    RegisterBinding<OffsetSetInt>("QuarnEngine.RectOffset::set_top", &Offset_SetTop);
    RegisterBinding<OffsetGetInt>("QuarnEngine.RectOffset::get_bottom", &Offset_GetBottom);
    RegisterBinding<OffsetSetInt>("QuarnEngine.RectOffset::set_bottom", &Offset_SetBottom);
    RegisterBinding<OffsetGetInt>("QuarnEngine.RectOffset::get_horizontal", &Offset_GetHorizontal);
    RegisterBinding<OffsetGetInt>("QuarnEngine.RectOffset::get_vertical", &Offset_GetVertical);
    // Add and Remove share OffsetApply, so exchanging them would compile and turn growing into
    // shrinking.
    RegisterBinding<OffsetApply>("QuarnEngine.RectOffset::INTERNAL_CALL_Add", &Offset_Add);
    RegisterBinding<OffsetApply>("QuarnEngine.RectOffset::INTERNAL_CALL_Remove", &Offset_Remove);
}
