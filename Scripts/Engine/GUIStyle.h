#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/TextAnchor.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
enum class FontStyle : int32_t;
class Font;
class GUIContent;
class GUIStyleState;
class RectOffset;

// How a GUI control looks (its states), lays out its content and measures it. The style owns its
// native record (handlePtr, made by the constructor, released with the object); the state and offset
// objects it hands out borrow that record. Drawing and measuring are native.
class GUIStyle : public ScriptingHandleObject
{
public:
    GUIStyle();
    // A native copy of the other style's record.
    explicit GUIStyle(const scripting::Ref<GUIStyle>& other);
    GUIStyle(const GUIStyle&) = delete;
    GUIStyle& operator=(const GUIStyle&) = delete;
    ~GUIStyle() override;

    void Init();
    void InitCopy(const scripting::Ref<GUIStyle>& other);
    void Cleanup();

    std::string get_name();
    void set_name(const std::string& value);
    int32_t get_imagePosition();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(FontStyle value);

    // The state objects (0 normal ... 7 on-focused) and offsets (0 border, 1 margin, 2 padding,
    // 3 overflow) over the native record, made on first use.
    scripting::Ref<GUIStyleState> get_normal();
    void set_normal(const scripting::Ref<GUIStyleState>& value);
    scripting::Ref<RectOffset> get_margin();
    scripting::Ref<RectOffset> get_padding();
    void set_padding(const scripting::Ref<RectOffset>& value);
    // The native line height, rounded (halves away from zero).
    float get_lineHeight();

    Vector2 CalcSize(const scripting::Ref<GUIContent>& content);
    float CalcHeight(const scripting::Ref<GUIContent>& content, float width);
    void CalcMinMaxWidth(const scripting::Ref<GUIContent>& content, float& minWidth, float& maxWidth);
    Vector2 GetCursorPixelPosition(Rect position, const scripting::Ref<GUIContent>& content, int32_t cursorStringIndex);
    // A fixed height of 0, word wrap on and an image position other than image only.
    bool get_HeightFollowsWidth();

    // A null content logs an error and draws nothing.
    void Draw(Rect position, const scripting::Ref<GUIContent>& content, int32_t controlID, bool on);
    void Draw(Rect position, const scripting::Ref<GUIContent>& content, int32_t controlID);
    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, const scripting::Ref<GUIContent>& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);

    // The font styles without one of their own draw with.
    static void SetDefaultFont(const scripting::Ref<Font>& font);
    // The style of the name in the current skin; without a current skin, an error and the error style.
    static scripting::Ref<GUIStyle> FromName(const std::string& name);
    // The empty style, one for the program; layout and drawing compare against it by identity.
    static scripting::Ref<GUIStyle> EmptyStyle();

    std::string ToString();

    // The bindings over the native pointer.
    static void Internal_CalcSize(void* style, const scripting::Ref<GUIContent>& content, Vector2& size);
    static float Internal_CalcHeight(void* style, const scripting::Ref<GUIContent>& content, float width);
    static void Internal_CalcMinMaxWidth(void* style, const scripting::Ref<GUIContent>& content, float& minWidth, float& maxWidth);
    static float Internal_GetLineHeight(void* style);
    static void INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, const scripting::Ref<GUIContent>& content, int32_t controlID,
                                             bool on);
    static void INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect& position, const scripting::Ref<GUIContent>& content,
                                                              int32_t cursorStringIndex, Vector2& result);

    static scripting::Ref<GUIStyle> s_EmptyStyle;

    // A borrowed state or offset object going away: the next request makes a new one.
    void ForgetBorrowed(const GUIStyleState* state);
    void ForgetBorrowed(const RectOffset* offset);

private:
    scripting::Ref<GUIStyleState> GetState(int32_t index);
    scripting::Ref<RectOffset> GetOffset(int32_t index);

    // The objects handed out, while someone holds them; each holds this style in turn, so the style
    // does not hold them back.
    GUIStyleState* m_States[8] = {};
    RectOffset* m_Offsets[4] = {};
};
} // namespace QuarnEngine
