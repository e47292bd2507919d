/*
 * Implements the immediate-mode controls that scripts call during GUI events. Colours, flags,
 * depth and the tooltip are read and written through native slots, while the active skin, the
 * scroll variables and the clock are static state on this side. Overloads that lack a style or
 * take plain text fill in the rest and hand over to a full version, which either calls the native
 * control or handles the current event itself. Where a control takes its ID here, it does so
 * before looking at the event, so the IDs come out in the same order each time. A group pushes a
 * clip that a matching end call must pop.
 */
#include "Scripts/Engine/GUI.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Graphics.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

// One slot per native call, typed by the binding's function type and keyed by the full script
// signature. The first pair of parentheses on a slot yields the function and the second calls it,
// as in getChanged()(). The compiler cannot compare the text with the type, so the two must be
// kept in step by hand.
struct GUIWrapperSlots
{
    detail::WrapperSlot<GUIGetColor> getColor{"QuarnEngine.GUI::INTERNAL_get_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUISetColor> setColor{"QuarnEngine.GUI::INTERNAL_set_color(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUIGetColor> getBackgroundColor{"QuarnEngine.GUI::INTERNAL_get_backgroundColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUISetColor> setBackgroundColor{"QuarnEngine.GUI::INTERNAL_set_backgroundColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUIGetColor> getContentColor{"QuarnEngine.GUI::INTERNAL_get_contentColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUISetColor> setContentColor{"QuarnEngine.GUI::INTERNAL_set_contentColor(QuarnEngine.Color&)"};
    detail::WrapperSlot<GUIGetBool> getChanged{"QuarnEngine.GUI::get_changed()"};
    detail::WrapperSlot<GUISetBool> setChanged{"QuarnEngine.GUI::set_changed(System.Boolean)"};
    detail::WrapperSlot<GUIGetBool> getEnabled{"QuarnEngine.GUI::get_enabled()"};
    detail::WrapperSlot<GUISetBool> setEnabled{"QuarnEngine.GUI::set_enabled(System.Boolean)"};
    detail::WrapperSlot<GUISetInt> setDepth{"QuarnEngine.GUI::set_depth(System.Int32)"};
    detail::WrapperSlot<GUIGetString> getTooltip{"QuarnEngine.GUI::Internal_GetTooltip()"};
    detail::WrapperSlot<GUISetString> setTooltip{"QuarnEngine.GUI::Internal_SetTooltip(System.String)"};
    detail::WrapperSlot<GUIGetBool> getUsePageScrollbars{"QuarnEngine.GUI::get_usePageScrollbars()"};
    detail::WrapperSlot<GUIAction> repaintEditorWindow{"QuarnEngine.GUI::InternalRepaintEditorWindow()"};
    detail::WrapperSlot<GUIGetObject> getBlendMaterial{"QuarnEngine.GUI::get_blendMaterial()"};
    detail::WrapperSlot<GUIGetObject> getBlitMaterial{"QuarnEngine.GUI::get_blitMaterial()"};
    detail::WrapperSlot<GUIDoLabel> doLabel{"QuarnEngine.GUI::INTERNAL_CALL_DoLabel(QuarnEngine.Rect&,QuarnEngine.GUIContent,System.IntPtr)"};
    detail::WrapperSlot<GUIDoButton> doButton{"QuarnEngine.GUI::INTERNAL_CALL_DoButton(QuarnEngine.Rect&,QuarnEngine.GUIContent,System.IntPtr)"};
    detail::WrapperSlot<GUIDoToggle> doToggle{
        "QuarnEngine.GUI::INTERNAL_CALL_DoToggle(QuarnEngine.Rect&,System.Int32,System.Boolean,QuarnEngine.GUIContent,System.IntPtr)"};
};
GUIWrapperSlots g_GUISlots;

// Null selects the system clock. The constant initialiser takes effect before any dynamic one,
// which matters because s_NextScrollStepTime calls GUI::Now() while statics are being set up.
GUI::DateTime (*g_GUIClock)() = nullptr;

// A stable 32-bit hash of a fixed text (FNV-1a), the hint of one control kind's IDs.
constexpr int32_t GUITextHash(const char* text)
{
    // Unsigned on purpose: the multiplication wraps, whereas signed overflow would be undefined
    // and is not allowed in a constant expression.
    uint32_t hash = 2166136261u;
    for (const char* at = text; *at != '\0'; ++at)
        hash = (hash ^ static_cast<uint8_t>(*at)) * 16777619u;
    return static_cast<int32_t>(hash);
}

// Indexed by ControlHash, so the texts must stay in the order of the enum: the ClipGroup text is
// sixth because kBeginGroupHash is 5. A kind added at the end of the enum without a text here
// would still compile and get the hint 0.
constexpr int32_t kGUIControlHashes[GUI::kControlHashCount] = {
    GUITextHash("QuarnGUI.Box"),    GUITextHash("QuarnGUI.RepeatButton"), GUITextHash("QuarnGUI.Toggle"),     GUITextHash("QuarnGUI.ButtonGrid"),
    GUITextHash("QuarnGUI.Slider"), GUITextHash("QuarnGUI.ClipGroup"),    GUITextHash("QuarnGUI.ScrollView"),
};

// The native getters write through a pointer; this turns such a call into a plain return value.
Color GUIReadColor(GUIGetColor getter)
{
    Color color;
    getter(&color);
    return color;
}

bool GUIContains(const Rect& rect, const Vector2& point) { return rect.Contains(point); }

scripting::Ref<Event> GUICurrentEvent() { return Event::Current(); }
} // namespace

float GUI::s_ScrollStepSize = 10.0f;
int32_t GUI::s_ScrollControlID = 0;
int32_t GUI::s_TouchTextFieldID = -1;
scripting::Ref<GUISkin> GUI::s_Skin;
// Runs during static initialisation, so it normally holds the system time of the program's start,
// even if SetClock installs another clock later.
GUI::DateTime GUI::s_NextScrollStepTime = GUI::Now();
int32_t GUI::s_ScrollTroughSide = 0;

// The pointer is read on each call, so a clock given to SetClock counts at once, and
// SetClock(nullptr) goes back to the system clock.
GUI::DateTime GUI::Now() { return g_GUIClock != nullptr ? g_GUIClock() : std::chrono::system_clock::now(); }
void GUI::SetClock(DateTime (*now)()) { g_GUIClock = now; }

std::vector<scripting::Ref<GUIScrollAreaState>>& GUI::ScrollAreaStack()
{
    // Lives for the whole run: never destroyed, so no state outlives the script runtime in a static destructor.
    static auto* s_Stack = new std::vector<scripting::Ref<GUIScrollAreaState>>();
    return *s_Stack;
}

// The index is not checked: kind must be below kControlHashCount.
int32_t GUI::GetControlHash(ControlHash kind) { return kGUIControlHashes[kind]; }

scripting::Ref<GUISkin> GUI::get_skin() { return GetActiveSkin(); }
void GUI::set_skin(const scripting::Ref<GUISkin>& value) { SetActiveSkin(value); }

// The result can be null, since s_Skin starts out empty.
scripting::Ref<GUISkin> GUI::GetActiveSkin()
{
    GUIUtility::CheckInsideGUIPass();
    return s_Skin;
}

// A null skin, or one that Object::OperatorBool rejects, selects the default skin, so setting null
// is the way back to it. The skin is stored before MakeCurrent runs, so code reached from that
// call already finds it active.
void GUI::SetActiveSkin(const scripting::Ref<GUISkin>& value)
{
    GUIUtility::CheckInsideGUIPass();
    scripting::Ref<GUISkin> skin = value;
    if (!Object::OperatorBool(scripting::Ref<Object>(skin)))
        skin = GUIUtility::GetDefaultSkin();
    s_Skin = skin;
    // The default may be null as well; s_Skin is then empty and there is nothing to make current.
    if (s_Skin)
        s_Skin->MakeCurrent();
}

Color GUI::get_color() { return GUIReadColor(g_GUISlots.getColor()); }
// The colour setters take their value as a copy, so the address passed down is that of a local and
// is good only until the call returns.
void GUI::set_color(Color value) { g_GUISlots.setColor()(&value); }
Color GUI::get_backgroundColor() { return GUIReadColor(g_GUISlots.getBackgroundColor()); }
void GUI::set_backgroundColor(Color value) { g_GUISlots.setBackgroundColor()(&value); }
Color GUI::get_contentColor() { return GUIReadColor(g_GUISlots.getContentColor()); }
void GUI::set_contentColor(Color value) { g_GUISlots.setContentColor()(&value); }
bool GUI::get_changed() { return g_GUISlots.getChanged()(); }
void GUI::set_changed(bool value) { g_GUISlots.setChanged()(value); }
bool GUI::get_enabled() { return g_GUISlots.getEnabled()(); }
void GUI::set_enabled(bool value) { g_GUISlots.setEnabled()(value); }
void GUI::set_depth(int32_t value) { g_GUISlots.setDepth()(value); }
std::string GUI::get_tooltip() { return g_GUISlots.getTooltip()(); }
// The pointer lives no longer than value, so the text has to be copied during the call if it is to
// be kept.
void GUI::set_tooltip(const std::string& value) { g_GUISlots.setTooltip()(value.c_str()); }
Matrix4x4 GUI::get_matrix() { return GUIClip::GetMatrix(); }
void GUI::set_matrix(Matrix4x4 value) { GUIClip::SetMatrix(value); }

scripting::Ref<Material> GUI::get_blendMaterial()
{
    return scripting::RefCast<Material>(scripting::Ref<scripting::ScriptObject>(g_GUISlots.getBlendMaterial()()));
}

scripting::Ref<Material> GUI::get_blitMaterial()
{
    return scripting::RefCast<Material>(scripting::Ref<scripting::ScriptObject>(g_GUISlots.getBlitMaterial()()));
}

bool GUI::get_usePageScrollbars() { return g_GUISlots.getUsePageScrollbars()(); }
void GUI::InternalRepaintEditorWindow() { g_GUISlots.repaintEditorWindow()(); }

// The binding calls pass a pointer to the caller's rectangle, the bare content object and the
// style's native handle. The caller's reference is what keeps the content alive during the call.
void GUI::INTERNAL_CALL_DoLabel(Rect& position, const scripting::Ref<GUIContent>& content, void* style)
{
    g_GUISlots.doLabel()(&position, content.Get(), style);
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, const scripting::Ref<GUIContent>& content, void* style)
{
    return g_GUISlots.doButton()(&position, content.Get(), style);
}

bool GUI::INTERNAL_CALL_DoToggle(Rect& position, int32_t controlID, bool value, const scripting::Ref<GUIContent>& content, void* style)
{
    return g_GUISlots.doToggle()(&position, controlID, value, content.Get(), style);
}

// The forms without a style dereference s_Skin, so a skin must be active before one of them is
// called.
void GUI::Label(Rect position, const std::string& text) { Label(position, GUIContent::SharedTextContent(text), s_Skin->get_label()); }
void GUI::Label(Rect position, const scripting::Ref<GUIContent>& content) { Label(position, content, s_Skin->get_label()); }

void GUI::Label(Rect position, const std::string& text, const scripting::Ref<GUIStyle>& style)
{
    Label(position, GUIContent::SharedTextContent(text), style);
}

// The other Label forms end here. The style must not be null, because its handle is read. No event
// test is made on this side, so the native call is reached in every event.
void GUI::Label(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    INTERNAL_CALL_DoLabel(position, content, style->handlePtr);
}

void GUI::Box(Rect position, const std::string& text) { Box(position, GUIContent::SharedTextContent(text), s_Skin->get_box()); }
void GUI::Box(Rect position, const scripting::Ref<GUIContent>& content) { Box(position, content, s_Skin->get_box()); }

void GUI::Box(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    GUIUtility::CheckInsideGUIPass();
    // Taken in every event although only Repaint uses it. Taking it in repaints alone would shift
    // the IDs of the controls that follow.
    const int32_t id = GUIUtility::GetControlID(GetControlHash(kBoxHash), FocusType::Passive);
    if (GUICurrentEvent()->get_type() == GUIEventKind::Repaint)
        style->Draw(position, content, id, false);
}

bool GUI::Button(Rect position, const std::string& text) { return Button(position, GUIContent::SharedTextContent(text), s_Skin->get_button()); }

// The ID and the click are handled natively, so unlike RepeatButton this does not look at the
// event.
bool GUI::Button(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    return INTERNAL_CALL_DoButton(position, content, style->handlePtr);
}

bool GUI::RepeatButton(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    return RepeatButtonCore(position, content, style, FocusType::Plain);
}

// A press inside makes the control hot but returns false. Each repaint then returns true while the
// control is hot and the pointer is inside, and the release returns true if it happens inside. A
// press, two repaints and a release over the button give false, true, true, true. Dragging out
// gives false until the pointer comes back, because the control stays hot until the release.
bool GUI::RepeatButtonCore(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style, FocusType focusType)
{
    GUIUtility::CheckInsideGUIPass();
    const int32_t id = GUIUtility::ControlID(GetControlHash(kRepeatButtonHash), focusType, position);
    scripting::Ref<Event> current = GUICurrentEvent();
    switch (current->GetTypeForControl(id))
    {
    case GUIEventKind::MouseDown:
        if (GUIContains(position, current->get_mousePosition()))
        {
            // Being hot marks the press as this control's own, which is how the MouseUp case tells
            // its release from that of another control.
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case GUIEventKind::MouseUp:
        if (GUIUtility::get_hotControl() != id)
            return false;
        // Cleared before the inside test, so a release outside the button frees the mouse too
        // instead of leaving the control hot.
        GUIUtility::set_hotControl(0);
        current->Use();
        return GUIContains(position, current->get_mousePosition());
    case GUIEventKind::Repaint:
        style->Draw(position, content, id, false);
        return id == GUIUtility::get_hotControl() && GUIContains(position, current->get_mousePosition());
    default: return false;
    }
}

bool GUI::Toggle(Rect position, bool value, const std::string& text)
{
    return Toggle(position, value, GUIContent::SharedTextContent(text), s_Skin->get_toggle());
}

// The ID is taken here, with the rectangle as part of the request, and passed down. Nothing is
// stored on this side: the caller keeps the returned state and passes it in again at the next
// event.
bool GUI::Toggle(Rect position, bool value, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    const int32_t id = GUIUtility::ControlID(GetControlHash(kToggleHash), FocusType::Plain, position);
    return INTERNAL_CALL_DoToggle(position, id, value, content, style->handlePtr);
}

// Mode 0 is StretchToFill, and an aspect of 0 stands for the texture's own.
void GUI::DrawImage(Rect position, const scripting::Ref<Texture>& image) { DrawImage(position, image, 0, true, 0.0f); }

void GUI::DrawImage(Rect position, const scripting::Ref<Texture>& image, ScaleMode scaleMode)
{
    DrawImage(position, image, static_cast<int32_t>(scaleMode), true, 0.0f);
}

// Works out where on the screen to draw and which part of the texture to use, the latter in
// fractions from 0 to 1. No control ID is taken, so the early returns cannot shift the IDs of
// other controls.
void GUI::DrawImage(Rect position, const scripting::Ref<Texture>& image, int32_t scaleMode, bool alphaBlend, float imageAspect)
{
    // Tested before the texture, so a missing texture is reported in repaint events only and not
    // in every event.
    if (GUICurrentEvent()->get_type() != GUIEventKind::Repaint)
        return;
    if (!Object::OperatorBool(scripting::Ref<Object>(image)))
    {
        Debug::LogWarning(scripting::Value(std::string("GUI.DrawImage was given no texture; nothing is drawn.")));
        return;
    }
    // Exactly 0 asks for the texture's own aspect: 256 by 128 gives 2. The casts keep the division
    // from being done in integers, where 128 by 256 would give 0.
    if (imageAspect == 0.0f)
        imageAspect = static_cast<float>(image->get_width()) / static_cast<float>(image->get_height());
    InternalDrawTextureArguments arguments;
    arguments.texture = image;
    // alphaBlend only chooses the material; the current GUI colour is passed along in both cases.
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    arguments.leftBorder = arguments.rightBorder = arguments.topBorder = arguments.bottomBorder = 0;
    arguments.color = Color32::FromColor(get_color());
    const float aspect = position.width / position.height;
    switch (static_cast<ScaleMode>(scaleMode))
    {
    case ScaleMode::StretchToFill:
        arguments.screenRect = position;
        arguments.sourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        break;
    case ScaleMode::FitInside:
        // The area is wider than the image, so the image keeps the full height and is centred
        // sideways. An area of 200 by 100 has aspect 2; with an image aspect of 1, s is 0.5, the
        // width is 100 and the left offset is 200 * 0.5 * 0.5 = 50.
        if (aspect > imageAspect)
        {
            const float s = imageAspect / aspect;
            arguments.screenRect = Rect(position.x + position.width * (1.0f - s) * 0.5f, position.y, s * position.width, position.height);
        }
        else
        {
            // The area is narrower, so the image keeps the full width and is centred vertically:
            // 100 by 200 with image aspect 1 gives s 0.5, height 100 and offset 50. Equal aspects
            // land here too, with s = 1 and the whole area filled.
            const float s = aspect / imageAspect;
            arguments.screenRect = Rect(position.x, position.y + position.height * (1.0f - s) * 0.5f, position.width, s * position.height);
        }
        arguments.sourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        break;
    case ScaleMode::CropToFill:
        arguments.screenRect = position;
        if (aspect > imageAspect)
        {
            // The area is wider, so the full width of the texture is used and equal strips are cut
            // at top and bottom. Area aspect 2 and image aspect 1 give s 0.5: the source starts at
            // 0.25 and is half the texture high.
            const float s = imageAspect / aspect;
            arguments.sourceRect = Rect(0.0f, (1.0f - s) * 0.5f, 1.0f, s);
        }
        else
        {
            // The mirror case cuts left and right: area aspect 0.5 and image aspect 1 give s 0.5,
            // so the source runs from 0.25 to 0.75 across.
            const float s = aspect / imageAspect;
            arguments.sourceRect = Rect(0.5f - s * 0.5f, 0.0f, s, 1.0f);
        }
        break;
    // The integer overload accepts any number, and a mode outside the enum draws nothing.
    default: return;
    }
    Graphics::DrawTexture(arguments);
}

void GUI::CallWindowDelegate() {}

// Passing these two empty objects makes the full version skip the background and the mouse
// handling, so apart from taking an ID it only pushes the clip.
void GUI::BeginGroup(Rect position) { BeginGroup(position, GUIContent::EmptyContent(), GUIStyle::EmptyStyle()); }

void GUI::BeginGroup(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style)
{
    GUIUtility::CheckInsideGUIPass();
    // Taken before the test for a background, so a group uses one ID whether it has one or not.
    const int32_t id = GUIUtility::GetControlID(GetControlHash(kBeginGroupHash), FocusType::Passive);
    // It is enough that either differs from its empty object. The group then draws itself in
    // repaints, and in other events marks the mouse as used when the pointer is over it.
    if (content != GUIContent::EmptyContent() || style != GUIStyle::EmptyStyle())
    {
        scripting::Ref<Event> current = GUICurrentEvent();
        if (current->get_type() == GUIEventKind::Repaint)
            style->Draw(position, content, id, false);
        else if (GUIContains(position, current->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    // Pushed last: the drawing and the mouse test above use the coordinates of the enclosing clip,
    // while controls that follow are placed relative to the group.
    GUIClip::Push(position, Vector2::get_zero(), Vector2::get_zero(), false);
}

// Takes no argument to say which group is meant, so each BeginGroup needs exactly one EndGroup,
// innermost group first.
void GUI::EndGroup() { GUIClip::Pop(); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ScaleMode, "QuarnEngine.dll", "QuarnEngine", "ScaleMode")
{
    using QuarnEngine::ScaleMode;
    c.Item("StretchToFill", ScaleMode::StretchToFill).Item("CropToFill", ScaleMode::CropToFill).Item("FitInside", ScaleMode::FitInside);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIScrollAreaState, "QuarnEngine.dll", "QuarnEngine", "GUIScrollAreaState")
{
    using QuarnEngine::GUIScrollAreaState;
    // Publishes the constructor without arguments; a state made by it starts with applyPending
    // false.
    c.Constructor<>();
    c.Field("areaRect", &GUIScrollAreaState::areaRect);
    c.Field("visibleRect", &GUIScrollAreaState::visibleRect);
    c.Field("contentRect", &GUIScrollAreaState::contentRect);
    c.Field("scrollOffset", &GUIScrollAreaState::scrollOffset);
    c.Field("applyPending", &GUIScrollAreaState::applyPending);
}

// The strings are the names scripts use and must survive a rename in C++. The aliases repeat the
// declared parameter types exactly, const and reference included, because the casts that pick an
// overload would not compile otherwise.
SCRIPT_REGISTER_CLASS(QuarnEngine::GUI, "QuarnEngine.dll", "QuarnEngine", "GUI")
{
    using QuarnEngine::GUI;
    using QuarnEngine::Rect;
    using QuarnEngine::Vector2;
    using ContentRef = const scripting::Ref<QuarnEngine::GUIContent>&;
    using StyleRef = const scripting::Ref<QuarnEngine::GUIStyle>&;
    using TextureRef = const scripting::Ref<QuarnEngine::Texture>&;
    using Text = const std::string&;
    // Private for scripts although public in C++. s_NextScrollStepTime is not published here; it
    // is a C++ time point.
    c.StaticField("s_ScrollStepSize", &GUI::s_ScrollStepSize, scripting::kFieldPrivate);
    c.StaticField("s_ScrollControlID", &GUI::s_ScrollControlID, scripting::kFieldPrivate);
    c.StaticField("s_TouchTextFieldID", &GUI::s_TouchTextFieldID, scripting::kFieldPrivate);
    c.StaticField("s_Skin", &GUI::s_Skin, scripting::kFieldPrivate);
    c.StaticField("s_ScrollTroughSide", &GUI::s_ScrollTroughSide, scripting::kFieldPrivate);
    c.Property<&GUI::get_skin, &GUI::set_skin>("skin");
    c.Property<&GUI::get_color, &GUI::set_color>("color");
    c.Property<&GUI::get_backgroundColor, &GUI::set_backgroundColor>("backgroundColor");
    c.Property<&GUI::get_contentColor, &GUI::set_contentColor>("contentColor");
    c.Property<&GUI::get_changed, &GUI::set_changed>("changed");
    c.Property<&GUI::get_enabled, &GUI::set_enabled>("enabled");
    // Depth has a setter but no getter, so it is published as a bare method with the special-name
    // flag that property accessors carry in .NET.
    c.Method<&GUI::set_depth>("set_depth", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&GUI::get_tooltip, &GUI::set_tooltip>("tooltip");
    c.Property<&GUI::get_matrix, &GUI::set_matrix>("matrix");
    c.Property<&GUI::get_blendMaterial>("blendMaterial");
    c.Property<&GUI::get_blitMaterial>("blitMaterial");
    // &GUI::Label alone names four functions, and the cast picks one by its parameters. Each
    // overload needs a line of its own to be published.
    c.Method<static_cast<void (*)(Rect, Text)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(Rect, ContentRef)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(Rect, Text, StyleRef)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(Rect, ContentRef, StyleRef)>(&GUI::Label)>("Label");
    c.Method<static_cast<void (*)(Rect, Text)>(&GUI::Box)>("Box");
    c.Method<static_cast<void (*)(Rect, ContentRef)>(&GUI::Box)>("Box");
    c.Method<static_cast<void (*)(Rect, ContentRef, StyleRef)>(&GUI::Box)>("Box");
    c.Method<static_cast<bool (*)(Rect, Text)>(&GUI::Button)>("Button");
    c.Method<static_cast<bool (*)(Rect, ContentRef, StyleRef)>(&GUI::Button)>("Button");
    c.Method<&GUI::RepeatButton>("RepeatButton");
    c.Method<static_cast<bool (*)(Rect, bool, Text)>(&GUI::Toggle)>("Toggle");
    c.Method<static_cast<bool (*)(Rect, bool, ContentRef, StyleRef)>(&GUI::Toggle)>("Toggle");
    c.Method<static_cast<void (*)(Rect, TextureRef)>(&GUI::DrawImage)>("DrawImage");
    c.Method<static_cast<void (*)(Rect, TextureRef, QuarnEngine::ScaleMode)>(&GUI::DrawImage)>("DrawImage");
    c.Method<static_cast<void (*)(Rect, TextureRef, int32_t, bool, float)>(&GUI::DrawImage)>("DrawImage");
    c.Method<static_cast<void (*)(Rect)>(&GUI::BeginGroup)>("BeginGroup");
    // Found by name from the native side, so the entry has to stay even though the method does
    // nothing.
    c.Method<&GUI::CallWindowDelegate>("CallWindowDelegate", scripting::kMethodPrivate);
    c.Method<static_cast<void (*)(Rect, ContentRef, StyleRef)>(&GUI::BeginGroup)>("BeginGroup");
    c.Method<&GUI::EndGroup>("EndGroup");
    // From here on each method has a single signature, so its address needs no cast; adding an
    // overload in the class would make the line ambiguous.
    c.Method<&GUI::TextField>("TextField");
    c.Method<&GUI::PasswordField>("PasswordField");
    c.Method<&GUI::Toolbar>("Toolbar");
    c.Method<&GUI::ButtonGrid>("ButtonGrid");
    c.Method<&GUI::HorizontalSlider>("HorizontalSlider");
    c.Method<&GUI::VerticalSlider>("VerticalSlider");
    c.Method<&GUI::HorizontalScrollbar>("HorizontalScrollbar");
    c.Method<&GUI::VerticalScrollbar>("VerticalScrollbar");
    c.Method<&GUI::BeginScrollView>("BeginScrollView");
    c.Method<&GUI::EndScrollView>("EndScrollView");
}
