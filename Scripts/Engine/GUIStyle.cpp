#include "Scripts/Engine/GUIStyle.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyleState.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/RectOffset.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

struct GUIStyleWrapperSlots
{
    detail::WrapperSlot<StyleLifetime> init{"QuarnEngine.GUIStyle::Init()"};
    detail::WrapperSlot<StyleInitCopy> initCopy{"QuarnEngine.GUIStyle::InitCopy(QuarnEngine.GUIStyle)"};
    detail::WrapperSlot<StyleLifetime> cleanup{"QuarnEngine.GUIStyle::Cleanup()"};
    detail::WrapperSlot<StyleGetString> getName{"QuarnEngine.GUIStyle::get_name()"};
    detail::WrapperSlot<StyleSetString> setName{"QuarnEngine.GUIStyle::set_name(System.String)"};
    detail::WrapperSlot<StyleGetPointer> getStyleStatePtr{"QuarnEngine.GUIStyle::GetStyleStatePtr(System.Int32)"};
    detail::WrapperSlot<StyleAssign> assignStyleState{"QuarnEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)"};
    detail::WrapperSlot<StyleGetPointer> getRectOffsetPtr{"QuarnEngine.GUIStyle::GetRectOffsetPtr(System.Int32)"};
    detail::WrapperSlot<StyleAssign> assignRectOffset{"QuarnEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)"};
    detail::WrapperSlot<StyleGetInt> getImagePosition{"QuarnEngine.GUIStyle::get_imagePosition()"};
    detail::WrapperSlot<StyleSetInt> setAlignment{"QuarnEngine.GUIStyle::set_alignment(QuarnEngine.TextAnchor)"};
    detail::WrapperSlot<StyleGetBool> getWordWrap{"QuarnEngine.GUIStyle::get_wordWrap()"};
    detail::WrapperSlot<StyleSetBool> setWordWrap{"QuarnEngine.GUIStyle::set_wordWrap(System.Boolean)"};
    detail::WrapperSlot<StyleGetFloat> getFixedWidth{"QuarnEngine.GUIStyle::get_fixedWidth()"};
    detail::WrapperSlot<StyleGetFloat> getFixedHeight{"QuarnEngine.GUIStyle::get_fixedHeight()"};
    detail::WrapperSlot<StyleGetBool> getStretchWidth{"QuarnEngine.GUIStyle::get_stretchWidth()"};
    detail::WrapperSlot<StyleSetBool> setStretchWidth{"QuarnEngine.GUIStyle::set_stretchWidth(System.Boolean)"};
    detail::WrapperSlot<StyleGetBool> getStretchHeight{"QuarnEngine.GUIStyle::get_stretchHeight()"};
    detail::WrapperSlot<StyleSetBool> setStretchHeight{"QuarnEngine.GUIStyle::set_stretchHeight(System.Boolean)"};
    detail::WrapperSlot<StyleSetInt> setFontSize{"QuarnEngine.GUIStyle::set_fontSize(System.Int32)"};
    detail::WrapperSlot<StyleSetInt> setFontStyle{"QuarnEngine.GUIStyle::set_fontStyle(QuarnEngine.FontStyle)"};
    detail::WrapperSlot<StyleLineHeight> getLineHeight{"QuarnEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)"};
    detail::WrapperSlot<StyleDraw> draw{"QuarnEngine.GUIStyle::Internal_Draw(QuarnEngine.GUIContent,QuarnEngine.Internal_DrawArguments&)"};
    detail::WrapperSlot<StyleDrawWithControlID> draw2{
        "QuarnEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,QuarnEngine.Rect&,QuarnEngine.GUIContent,System.Int32,"
        "System.Boolean)"};
    detail::WrapperSlot<StyleCursorPosition> cursorPosition{
        "QuarnEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,QuarnEngine.Rect&,QuarnEngine.GUIContent,"
        "System.Int32,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<StyleCalcSize> calcSize{"QuarnEngine.GUIStyle::Internal_CalcSize(System.IntPtr,QuarnEngine.GUIContent,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<StyleCalcHeight> calcHeight{"QuarnEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,QuarnEngine.GUIContent,System.Single)"};
    detail::WrapperSlot<StyleCalcMinMaxWidth> calcMinMaxWidth{
        "QuarnEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,QuarnEngine.GUIContent,System.Single&,System.Single&)"};
    detail::WrapperSlot<StyleSetDefaultFont> setDefaultFont{"QuarnEngine.GUIStyle::SetDefaultFont(QuarnEngine.Font)"};
};
GUIStyleWrapperSlots g_GUIStyleSlots;

constexpr int32_t kGUIStyleStateNormal = 0;
constexpr int32_t kGUIStyleOffsetMargin = 1;
constexpr int32_t kGUIStyleOffsetPadding = 2;
constexpr int32_t kGUIStyleImageOnly = 2;

int32_t GUIStyleFlag(bool value) { return value ? 1 : 0; }

void GUIStyleLogNullContent() { Debug::LogError(scripting::Value(std::string("The content to draw with a GUI style is null."))); }
} // namespace

scripting::Ref<GUIStyle> GUIStyle::s_EmptyStyle;

GUIStyle::GUIStyle() { Init(); }
GUIStyle::GUIStyle(const scripting::Ref<GUIStyle>& other) { InitCopy(other); }

GUIStyle::~GUIStyle()
{
    detail::ReleaseFromDestructor([this] { Cleanup(); });
}

void GUIStyle::Init() { g_GUIStyleSlots.init()(this); }
void GUIStyle::InitCopy(const scripting::Ref<GUIStyle>& other) { g_GUIStyleSlots.initCopy()(this, other.Get()); }
void GUIStyle::Cleanup() { g_GUIStyleSlots.cleanup()(this); }

std::string GUIStyle::get_name() { return g_GUIStyleSlots.getName()(this); }
void GUIStyle::set_name(const std::string& value) { g_GUIStyleSlots.setName()(this, value.c_str()); }
int32_t GUIStyle::get_imagePosition() { return g_GUIStyleSlots.getImagePosition()(this); }
void GUIStyle::set_alignment(TextAnchor value) { g_GUIStyleSlots.setAlignment()(this, static_cast<int32_t>(value)); }
bool GUIStyle::get_wordWrap() { return g_GUIStyleSlots.getWordWrap()(this); }
void GUIStyle::set_wordWrap(bool value) { g_GUIStyleSlots.setWordWrap()(this, value); }
float GUIStyle::get_fixedWidth() { return g_GUIStyleSlots.getFixedWidth()(this); }
float GUIStyle::get_fixedHeight() { return g_GUIStyleSlots.getFixedHeight()(this); }
bool GUIStyle::get_stretchWidth() { return g_GUIStyleSlots.getStretchWidth()(this); }
void GUIStyle::set_stretchWidth(bool value) { g_GUIStyleSlots.setStretchWidth()(this, value); }
bool GUIStyle::get_stretchHeight() { return g_GUIStyleSlots.getStretchHeight()(this); }
void GUIStyle::set_stretchHeight(bool value) { g_GUIStyleSlots.setStretchHeight()(this, value); }
void GUIStyle::set_fontSize(int32_t value) { g_GUIStyleSlots.setFontSize()(this, value); }
void GUIStyle::set_fontStyle(FontStyle value) { g_GUIStyleSlots.setFontStyle()(this, static_cast<int32_t>(value)); }

scripting::Ref<GUIStyleState> GUIStyle::GetState(int32_t index)
{
    if (m_States[index] != nullptr)
        return scripting::Ref<GUIStyleState>(m_States[index]);
    scripting::Ref<GUIStyleState> state = scripting::MakeRef<GUIStyleState>(this, g_GUIStyleSlots.getStyleStatePtr()(this, index));
    m_States[index] = state.Get();
    return state;
}

scripting::Ref<RectOffset> GUIStyle::GetOffset(int32_t index)
{
    if (m_Offsets[index] != nullptr)
        return scripting::Ref<RectOffset>(m_Offsets[index]);
    scripting::Ref<RectOffset> offset = scripting::MakeRef<RectOffset>(this, g_GUIStyleSlots.getRectOffsetPtr()(this, index));
    m_Offsets[index] = offset.Get();
    return offset;
}

void GUIStyle::ForgetBorrowed(const GUIStyleState* state)
{
    for (GUIStyleState*& cached : m_States)
        if (cached == state)
            cached = nullptr;
}

void GUIStyle::ForgetBorrowed(const RectOffset* offset)
{
    for (RectOffset*& cached : m_Offsets)
        if (cached == offset)
            cached = nullptr;
}

scripting::Ref<GUIStyleState> GUIStyle::get_normal() { return GetState(kGUIStyleStateNormal); }

void GUIStyle::set_normal(const scripting::Ref<GUIStyleState>& value)
{
    g_GUIStyleSlots.assignStyleState()(this, kGUIStyleStateNormal, value->handlePtr);
}

scripting::Ref<RectOffset> GUIStyle::get_margin() { return GetOffset(kGUIStyleOffsetMargin); }
scripting::Ref<RectOffset> GUIStyle::get_padding() { return GetOffset(kGUIStyleOffsetPadding); }

void GUIStyle::set_padding(const scripting::Ref<RectOffset>& value)
{
    g_GUIStyleSlots.assignRectOffset()(this, kGUIStyleOffsetPadding, value->handlePtr);
}

float GUIStyle::get_lineHeight() { return std::round(Internal_GetLineHeight(handlePtr)); }

void GUIStyle::Internal_CalcSize(void* style, const scripting::Ref<GUIContent>& content, Vector2& size)
{
    g_GUIStyleSlots.calcSize()(style, content.Get(), &size);
}

float GUIStyle::Internal_CalcHeight(void* style, const scripting::Ref<GUIContent>& content, float width)
{
    return g_GUIStyleSlots.calcHeight()(style, content.Get(), width);
}

void GUIStyle::Internal_CalcMinMaxWidth(void* style, const scripting::Ref<GUIContent>& content, float& minWidth, float& maxWidth)
{
    g_GUIStyleSlots.calcMinMaxWidth()(style, content.Get(), &minWidth, &maxWidth);
}

float GUIStyle::Internal_GetLineHeight(void* style) { return g_GUIStyleSlots.getLineHeight()(style); }

void GUIStyle::INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, const scripting::Ref<GUIContent>& content, int32_t controlID, bool on)
{
    g_GUIStyleSlots.draw2()(style, &position, content.Get(), controlID, on);
}

void GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect& position, const scripting::Ref<GUIContent>& content,
                                                             int32_t cursorStringIndex, Vector2& result)
{
    g_GUIStyleSlots.cursorPosition()(style, &position, content.Get(), cursorStringIndex, &result);
}

Vector2 GUIStyle::CalcSize(const scripting::Ref<GUIContent>& content)
{
    Vector2 size;
    Internal_CalcSize(handlePtr, content, size);
    return size;
}

float GUIStyle::CalcHeight(const scripting::Ref<GUIContent>& content, float width) { return Internal_CalcHeight(handlePtr, content, width); }

void GUIStyle::CalcMinMaxWidth(const scripting::Ref<GUIContent>& content, float& minWidth, float& maxWidth)
{
    Internal_CalcMinMaxWidth(handlePtr, content, minWidth, maxWidth);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, const scripting::Ref<GUIContent>& content, int32_t cursorStringIndex)
{
    Vector2 result;
    INTERNAL_CALL_Internal_GetCursorPixelPosition(handlePtr, position, content, cursorStringIndex, result);
    return result;
}

bool GUIStyle::get_HeightFollowsWidth() { return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != kGUIStyleImageOnly; }

void GUIStyle::Draw(Rect position, const scripting::Ref<GUIContent>& content, int32_t controlID, bool on)
{
    if (!content)
    {
        GUIStyleLogNullContent();
        return;
    }
    INTERNAL_CALL_Internal_Draw2(handlePtr, position, content, controlID, on);
}

void GUIStyle::Draw(Rect position, const scripting::Ref<GUIContent>& content, int32_t controlID) { Draw(position, content, controlID, false); }

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::EmptyContent(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, const scripting::Ref<GUIContent>& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    StyleDrawArguments arguments;
    arguments.style = handlePtr;
    arguments.position = Rectf(position.x, position.y, position.width, position.height);
    arguments.isHover = GUIStyleFlag(isHover);
    arguments.isActive = GUIStyleFlag(isActive);
    arguments.on = GUIStyleFlag(on);
    arguments.hasKeyboardFocus = GUIStyleFlag(hasKeyboardFocus);
    g_GUIStyleSlots.draw()(content.Get(), &arguments);
}

void GUIStyle::SetDefaultFont(const scripting::Ref<Font>& font) { g_GUIStyleSlots.setDefaultFont()(font.Get()); }

scripting::Ref<GUIStyle> GUIStyle::FromName(const std::string& name)
{
    scripting::Ref<GUISkin> current = GUISkin::get_current();
    if (!current)
    {
        Debug::LogError(scripting::Value(std::string("There is no GUI skin to find the style \"") + name + "\" in: the style is only "
                                                                                                              "known inside a GUI pass."));
        return GUISkin::get_errorStyle();
    }
    return current->GetStyle(name);
}

scripting::Ref<GUIStyle> GUIStyle::EmptyStyle()
{
    if (!s_EmptyStyle)
        s_EmptyStyle = scripting::MakeRef<GUIStyle>();
    return s_EmptyStyle;
}

std::string GUIStyle::ToString() { return "GUIStyle '" + get_name() + "'"; }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIStyle, "QuarnEngine.dll", "QuarnEngine", "GUIStyle")
{
    using QuarnEngine::GUIStyle;
    using QuarnEngine::Rect;
    using ContentRef = const scripting::Ref<QuarnEngine::GUIContent>&;
    c.Constructor<>();
    c.Property<&GUIStyle::get_name, &GUIStyle::set_name>("name");
    c.Property<&GUIStyle::get_imagePosition>("imagePosition");
    c.Method<&GUIStyle::set_alignment>("set_alignment", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&GUIStyle::get_wordWrap, &GUIStyle::set_wordWrap>("wordWrap");
    c.Property<&GUIStyle::get_fixedWidth>("fixedWidth");
    c.Property<&GUIStyle::get_fixedHeight>("fixedHeight");
    c.Property<&GUIStyle::get_stretchWidth, &GUIStyle::set_stretchWidth>("stretchWidth");
    c.Property<&GUIStyle::get_stretchHeight, &GUIStyle::set_stretchHeight>("stretchHeight");
    c.Method<&GUIStyle::set_fontSize>("set_fontSize", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&GUIStyle::set_fontStyle>("set_fontStyle", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&GUIStyle::get_normal, &GUIStyle::set_normal>("normal");
    c.Property<&GUIStyle::get_margin>("margin");
    c.Property<&GUIStyle::get_padding, &GUIStyle::set_padding>("padding");
    c.Property<&GUIStyle::get_lineHeight>("lineHeight");
    c.Property<&GUIStyle::EmptyStyle>("EmptyStyle");
    c.Method<&GUIStyle::CalcSize>("CalcSize");
    c.Method<&GUIStyle::CalcHeight>("CalcHeight");
    c.Method<&GUIStyle::CalcMinMaxWidth>("CalcMinMaxWidth");
    c.Method<&GUIStyle::GetCursorPixelPosition>("GetCursorPixelPosition");
    c.Method<static_cast<void (GUIStyle::*)(Rect, ContentRef, int32_t, bool)>(&GUIStyle::Draw)>("Draw");
    c.Method<static_cast<void (GUIStyle::*)(Rect, ContentRef, int32_t)>(&GUIStyle::Draw)>("Draw");
    c.Method<static_cast<void (GUIStyle::*)(Rect, bool, bool, bool, bool)>(&GUIStyle::Draw)>("Draw");
    c.Method<static_cast<void (GUIStyle::*)(Rect, ContentRef, bool, bool, bool, bool)>(&GUIStyle::Draw)>("Draw");
    c.Method<&GUIStyle::SetDefaultFont>("SetDefaultFont");
    c.Method<&GUIStyle::FromName>("op_Implicit");
    c.Method<&GUIStyle::ToString>("ToString");
}
