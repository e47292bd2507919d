#pragma once
#include <string>
#include <unordered_map>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace QuarnEngine
{
class Font;
class GUIStyle;

// The text-editing settings of a skin.
class GUISkinSettings : public scripting::ScriptObject
{
public:
    bool m_DoubleClickSelectsWord = true;
    bool m_TripleClickSelectsLine = true;
    Color m_CursorColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_CursorFlashSpeed = -1.0f;
    Color m_SelectionColor{0.5f, 0.5f, 1.0f, 1.0f};
};

// A set of GUI styles under their names: the 20 standard styles and any custom ones, with the font
// styles without their own draw with. The built-in skin is one stored with the engine's content; a
// skin is made current at the start of every GUI pass. Names are matched without regard to case.
class GUISkin : public ScriptableObject
{
public:
    using StyleArray = scripting::Array<scripting::Ref<GUIStyle>>;

    GUISkin();
    ~GUISkin() override;

    // The engine enables a skin when it loads or makes it: the style cache is built.
    void OnEnable();

    scripting::Ref<Font> get_font();
    void set_font(const scripting::Ref<Font>& value);
    scripting::Ref<GUIStyle> get_box();
    void set_box(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_button();
    void set_button(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_toggle();
    void set_toggle(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_label();
    void set_label(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_textField();
    void set_textField(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_textArea();
    void set_textArea(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_window();
    void set_window(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_horizontalSlider();
    void set_horizontalSlider(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_horizontalSliderThumb();
    void set_horizontalSliderThumb(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_verticalSlider();
    void set_verticalSlider(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_verticalSliderThumb();
    void set_verticalSliderThumb(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_horizontalScrollbar();
    void set_horizontalScrollbar(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_horizontalScrollbarThumb();
    void set_horizontalScrollbarThumb(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_horizontalScrollbarLeftButton();
    void set_horizontalScrollbarLeftButton(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_horizontalScrollbarRightButton();
    void set_horizontalScrollbarRightButton(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_verticalScrollbar();
    void set_verticalScrollbar(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_verticalScrollbarThumb();
    void set_verticalScrollbarThumb(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_verticalScrollbarUpButton();
    void set_verticalScrollbarUpButton(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_verticalScrollbarDownButton();
    void set_verticalScrollbarDownButton(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<GUIStyle> get_scrollView();
    void set_scrollView(const scripting::Ref<GUIStyle>& value);
    scripting::Ref<StyleArray> get_customStyles();
    void set_customStyles(const scripting::Ref<StyleArray>& value);
    scripting::Ref<GUISkinSettings> get_settings();

    // Logs a message when the custom styles are null, then rebuilds the style cache.
    void Apply();
    // The style of the name; null (after an error) for a destroyed skin.
    scripting::Ref<GUIStyle> FindStyle(const std::string& styleName);
    // FindStyle, or a warning and the error style.
    scripting::Ref<GUIStyle> GetStyle(const std::string& styleName);
    void MakeCurrent();
    // The cached styles (the cache built first when missing).
    scripting::Ref<StyleArray> GetStyles();

    // The red, vertically stretching style a missing name gives.
    static scripting::Ref<GUIStyle> get_errorStyle();
    static scripting::Ref<GUISkin> get_current();

    scripting::Ref<Font> m_Font;
    scripting::Ref<GUIStyle> m_box;
    scripting::Ref<GUIStyle> m_button;
    scripting::Ref<GUIStyle> m_toggle;
    scripting::Ref<GUIStyle> m_label;
    scripting::Ref<GUIStyle> m_textField;
    scripting::Ref<GUIStyle> m_textArea;
    scripting::Ref<GUIStyle> m_window;
    scripting::Ref<GUIStyle> m_horizontalSlider;
    scripting::Ref<GUIStyle> m_horizontalSliderThumb;
    scripting::Ref<GUIStyle> m_verticalSlider;
    scripting::Ref<GUIStyle> m_verticalSliderThumb;
    scripting::Ref<GUIStyle> m_horizontalScrollbar;
    scripting::Ref<GUIStyle> m_horizontalScrollbarThumb;
    scripting::Ref<GUIStyle> m_horizontalScrollbarLeftButton;
    scripting::Ref<GUIStyle> m_horizontalScrollbarRightButton;
    scripting::Ref<GUIStyle> m_verticalScrollbar;
    scripting::Ref<GUIStyle> m_verticalScrollbarThumb;
    scripting::Ref<GUIStyle> m_verticalScrollbarUpButton;
    scripting::Ref<GUIStyle> m_verticalScrollbarDownButton;
    scripting::Ref<GUIStyle> m_scrollView;
    scripting::Ref<StyleArray> m_CustomStyles;
    scripting::Ref<GUISkinSettings> m_Settings;

    static scripting::Ref<GUIStyle> s_Error;
    static scripting::Ref<GUISkin> s_Current;

private:
    void BuildStyleCache();

    // By lower-case name.
    std::unordered_map<std::string, scripting::Ref<GUIStyle>> m_Styles;
    bool m_StylesBuilt = false;
};
} // namespace QuarnEngine
