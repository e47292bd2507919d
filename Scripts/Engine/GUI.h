#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class GUISkin;
class GUIStyle;
class GUITextEditor;
class Material;
class Texture;

// How an image fills a rectangle of another aspect.
enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    CropToFill = 1,
    FitInside = 2,
};

// What a scroll view keeps between events, one per control ID.
class GUIScrollAreaState : public scripting::ScriptObject
{
public:
    Rect areaRect;
    Rect visibleRect;
    Rect contentRect;
    Vector2 scrollOffset;
    bool applyPending = false;
};

// The immediate-mode controls at given rectangles (GUI pixels from the top left of the current clip),
// called from OnGUI once per GUI event. Every control asks for its control ID in every event so that
// IDs stay aligned; drawing happens only in repaint events. Colours, flags, depth, the tooltip and the
// GUI matrix live in the native GUI state.
class GUI : public scripting::ScriptObject
{
public:
    using DateTime = std::chrono::system_clock::time_point;

    // GUI state.
    static scripting::Ref<GUISkin> get_skin();
    static void set_skin(const scripting::Ref<GUISkin>& value);
    static scripting::Ref<GUISkin> GetActiveSkin();
    static void SetActiveSkin(const scripting::Ref<GUISkin>& value);
    static Color get_color();
    static void set_color(Color value);
    static Color get_backgroundColor();
    static void set_backgroundColor(Color value);
    static Color get_contentColor();
    static void set_contentColor(Color value);
    static bool get_changed();
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_depth(int32_t value);
    // The empty string when none is set.
    static std::string get_tooltip();
    static void set_tooltip(const std::string& value);
    static Matrix4x4 get_matrix();
    static void set_matrix(Matrix4x4 value);
    static scripting::Ref<Material> get_blendMaterial();
    static scripting::Ref<Material> get_blitMaterial();
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();

    // Basic controls.
    static void Label(Rect position, const std::string& text);
    static void Label(Rect position, const scripting::Ref<GUIContent>& content);
    static void Label(Rect position, const std::string& text, const scripting::Ref<GUIStyle>& style);
    static void Label(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    static void Box(Rect position, const std::string& text);
    static void Box(Rect position, const scripting::Ref<GUIContent>& content);
    static void Box(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    // True in the event in which the button is clicked.
    static bool Button(Rect position, const std::string& text);
    static bool Button(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    // True while held down over it.
    static bool RepeatButton(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    static bool RepeatButtonCore(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style,
                                 FocusType focusType);
    static bool Toggle(Rect position, bool value, const std::string& text);
    static bool Toggle(Rect position, bool value, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    static void DrawImage(Rect position, const scripting::Ref<Texture>& image);
    static void DrawImage(Rect position, const scripting::Ref<Texture>& image, ScaleMode scaleMode);
    static void DrawImage(Rect position, const scripting::Ref<Texture>& image, int32_t scaleMode, bool alphaBlend, float imageAspect);
    static void BeginGroup(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    static void BeginGroup(Rect position);
    static void EndGroup();
    // The native side's entry for drawing a GUI window: this GUI has no windows, so nothing opens one and
    // the call draws nothing. The script bridge looks it up with the other common methods.
    static void CallWindowDelegate();

    // Text fields, edited through the on-screen keyboard.
    static std::string TextField(Rect position, const std::string& text);
    static std::string PasswordField(Rect position, const std::string& password, char16_t maskChar, int32_t maxLength,
                                     const scripting::Ref<GUIStyle>& style);
    static std::string MaskedText(const std::string& password, char16_t maskChar);
    // secureText is the password of a password field (an empty one too), null for a plain field.
    static void TextFieldCore(Rect position, int32_t controlID, const scripting::Ref<GUIContent>& content, bool multiline,
                              int32_t maxLength, const scripting::Ref<GUIStyle>& style, const std::string* secureText, char16_t maskChar);
    static void TouchTextFieldEvents(Rect position, int32_t controlID, const scripting::Ref<GUIContent>& content, bool multiline,
                                     int32_t maxLength, const scripting::Ref<GUIStyle>& style, const std::string* secureText,
                                     char16_t maskChar, const scripting::Ref<GUITextEditor>& editor);

    // Toolbars and button grids.
    static int32_t Toolbar(Rect position, int32_t selected, const scripting::Ref<GUIContent::Array>& contents,
                           const scripting::Ref<GUIStyle>& style);
    static int32_t ButtonGrid(Rect position, int32_t selected, const scripting::Ref<GUIContent::Array>& contents, int32_t columns,
                              const scripting::Ref<GUIStyle>& style);
    static int32_t ButtonGridCore(Rect position, int32_t selected, const scripting::Ref<GUIContent::Array>& contents, int32_t columns,
                                  const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUIStyle>& first,
                                  const scripting::Ref<GUIStyle>& middle, const scripting::Ref<GUIStyle>& last);
    // The base, first, middle and last cell styles of a style, found in the active skin by name.
    static void EdgeStyles(const scripting::Ref<GUIStyle>& style, scripting::Ref<GUIStyle>& base, scripting::Ref<GUIStyle>& first,
                           scripting::Ref<GUIStyle>& middle, scripting::Ref<GUIStyle>& last);
    static int32_t GridRowSpacing(int32_t cellsPerRow, const scripting::Ref<GUIStyle>& first, const scripting::Ref<GUIStyle>& middle,
                                  const scripting::Ref<GUIStyle>& last);
    static std::vector<Rect> GridCellRects(Vector2 origin, int32_t count, int32_t columns, float cellWidth, float cellHeight,
                                           const scripting::Ref<GUIStyle>& base, const scripting::Ref<GUIStyle>& first,
                                           const scripting::Ref<GUIStyle>& middle, const scripting::Ref<GUIStyle>& last);
    static int32_t GridHitIndex(const std::vector<Rect>& cells, Vector2 point, bool nearestAllowed);

    // Sliders, scrollbars and scroll views.
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, const scripting::Ref<GUIStyle>& slider,
                                  const scripting::Ref<GUIStyle>& thumb);
    static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, const scripting::Ref<GUIStyle>& slider,
                                const scripting::Ref<GUIStyle>& thumb);
    static float Slider(Rect position, float value, float size, float start, float end, const scripting::Ref<GUIStyle>& slider,
                        const scripting::Ref<GUIStyle>& thumb, bool horiz, int32_t controlID);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     const scripting::Ref<GUIStyle>& style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   const scripting::Ref<GUIStyle>& style);
    static float ScrollbarCore(Rect position, float value, float size, float start, float end, const scripting::Ref<GUIStyle>& slider,
                               const scripting::Ref<GUIStyle>& thumb, const scripting::Ref<GUIStyle>& firstButton,
                               const scripting::Ref<GUIStyle>& secondButton, bool horiz);
    static bool ScrollbarStepButton(int32_t scrollbarID, Rect position, const scripting::Ref<GUIStyle>& style);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, const scripting::Ref<GUIStyle>& horizontalScrollbar,
                                   const scripting::Ref<GUIStyle>& verticalScrollbar, const scripting::Ref<GUIStyle>& background);
    static void EndScrollView(bool handleScrollWheel);

    // The binding calls behind the controls.
    static void INTERNAL_CALL_DoLabel(Rect& position, const scripting::Ref<GUIContent>& content, void* style);
    static bool INTERNAL_CALL_DoButton(Rect& position, const scripting::Ref<GUIContent>& content, void* style);
    static bool INTERNAL_CALL_DoToggle(Rect& position, int32_t controlID, bool value, const scripting::Ref<GUIContent>& content,
                                       void* style);

    // The hints of the control kinds' IDs (the button takes its own natively).
    enum ControlHash : int32_t
    {
        kBoxHash = 0,
        kRepeatButtonHash,
        kToggleHash,
        kButtonGridHash,
        kSliderHash,
        kBeginGroupHash,
        kScrollViewHash,
        kControlHashCount
    };
    static int32_t GetControlHash(ControlHash kind);

    // The local clock the scroll and slider repeats read (the system clock unless a test sets one).
    static DateTime Now();
    static void SetClock(DateTime (*now)());

    static float s_ScrollStepSize;
    static int32_t s_ScrollControlID;
    static int32_t s_TouchTextFieldID;
    static scripting::Ref<GUISkin> s_Skin;
    static DateTime s_NextScrollStepTime;
    static int32_t s_ScrollTroughSide;
    static std::vector<scripting::Ref<GUIScrollAreaState>>& ScrollAreaStack();
};
} // namespace QuarnEngine
