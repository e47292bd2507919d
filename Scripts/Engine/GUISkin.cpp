#include "Scripts/Engine/GUISkin.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Core/StringHelpers.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIStyleState.h"

namespace QuarnEngine
{
namespace
{
// The standard styles in the order the cache enters them, under their standard names.
struct GUISkinStandardStyle
{
    const char* name;
    scripting::Ref<GUIStyle> GUISkin::*slot;
};
constexpr GUISkinStandardStyle kGUISkinStandardStyles[] = {
    {"box", &GUISkin::m_box},
    {"button", &GUISkin::m_button},
    {"toggle", &GUISkin::m_toggle},
    {"label", &GUISkin::m_label},
    {"window", &GUISkin::m_window},
    {"textField", &GUISkin::m_textField},
    {"textArea", &GUISkin::m_textArea},
    {"horizontalSlider", &GUISkin::m_horizontalSlider},
    {"horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb},
    {"verticalSlider", &GUISkin::m_verticalSlider},
    {"verticalSliderThumb", &GUISkin::m_verticalSliderThumb},
    {"horizontalScrollbar", &GUISkin::m_horizontalScrollbar},
    {"horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb},
    {"horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton},
    {"horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton},
    {"verticalScrollbar", &GUISkin::m_verticalScrollbar},
    {"verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb},
    {"verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton},
    {"verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton},
    {"scrollView", &GUISkin::m_scrollView},
};

std::string GUISkinEventTypeText()
{
    scripting::Ref<Event> current = Event::Current();
    return current ? "(event type " + std::to_string(static_cast<int32_t>(current->get_rawType())) + ")" : "(outside any GUI event)";
}
} // namespace

scripting::Ref<GUIStyle> GUISkin::s_Error;
scripting::Ref<GUISkin> GUISkin::s_Current;

GUISkin::GUISkin() : m_CustomStyles(StyleArray::New(1)), m_Settings(scripting::MakeRef<GUISkinSettings>()) {}
GUISkin::~GUISkin() = default;

void GUISkin::OnEnable() { Apply(); }

scripting::Ref<Font> GUISkin::get_font() { return m_Font; }

void GUISkin::set_font(const scripting::Ref<Font>& value)
{
    m_Font = value;
    if (s_Current.Get() == this)
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

#define QUARN_GUISKIN_STYLE_ACCESSORS(field)                                      \
    scripting::Ref<GUIStyle> GUISkin::get_##field() { return m_##field; }         \
    void GUISkin::set_##field(const scripting::Ref<GUIStyle>& value)             \
    {                                                                             \
        m_##field = value;                                                        \
        Apply();                                                                  \
    }
QUARN_GUISKIN_STYLE_ACCESSORS(box)
QUARN_GUISKIN_STYLE_ACCESSORS(button)
QUARN_GUISKIN_STYLE_ACCESSORS(toggle)
QUARN_GUISKIN_STYLE_ACCESSORS(label)
QUARN_GUISKIN_STYLE_ACCESSORS(textField)
QUARN_GUISKIN_STYLE_ACCESSORS(textArea)
QUARN_GUISKIN_STYLE_ACCESSORS(window)
QUARN_GUISKIN_STYLE_ACCESSORS(horizontalSlider)
QUARN_GUISKIN_STYLE_ACCESSORS(horizontalSliderThumb)
QUARN_GUISKIN_STYLE_ACCESSORS(verticalSlider)
QUARN_GUISKIN_STYLE_ACCESSORS(verticalSliderThumb)
QUARN_GUISKIN_STYLE_ACCESSORS(horizontalScrollbar)
QUARN_GUISKIN_STYLE_ACCESSORS(horizontalScrollbarThumb)
QUARN_GUISKIN_STYLE_ACCESSORS(horizontalScrollbarLeftButton)
QUARN_GUISKIN_STYLE_ACCESSORS(horizontalScrollbarRightButton)
QUARN_GUISKIN_STYLE_ACCESSORS(verticalScrollbar)
QUARN_GUISKIN_STYLE_ACCESSORS(verticalScrollbarThumb)
QUARN_GUISKIN_STYLE_ACCESSORS(verticalScrollbarUpButton)
QUARN_GUISKIN_STYLE_ACCESSORS(verticalScrollbarDownButton)
QUARN_GUISKIN_STYLE_ACCESSORS(scrollView)
#undef QUARN_GUISKIN_STYLE_ACCESSORS

scripting::Ref<GUISkin::StyleArray> GUISkin::get_customStyles() { return m_CustomStyles; }

void GUISkin::set_customStyles(const scripting::Ref<StyleArray>& value)
{
    m_CustomStyles = value;
    Apply();
}

scripting::Ref<GUISkinSettings> GUISkin::get_settings() { return m_Settings; }

void GUISkin::Apply()
{
    if (!m_CustomStyles)
        Debug::Log(scripting::Value(std::string("The skin has no custom styles array.")));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    for (const GUISkinStandardStyle& standard : kGUISkinStandardStyles)
        if (!(this->*standard.slot))
            this->*standard.slot = scripting::MakeRef<GUIStyle>();
    m_Styles.clear();
    for (const GUISkinStandardStyle& standard : kGUISkinStandardStyles)
    {
        const scripting::Ref<GUIStyle>& style = this->*standard.slot;
        style->set_name(standard.name);
        m_Styles[LowercaseCopy(standard.name)] = style;
    }
    if (m_CustomStyles)
        for (const scripting::Ref<GUIStyle>& custom : *m_CustomStyles)
            if (custom)
                m_Styles[LowercaseCopy(custom->get_name())] = custom;
    scripting::Ref<GUIStyle> error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    m_StylesBuilt = true;
}

scripting::Ref<GUIStyle> GUISkin::FindStyle(const std::string& styleName)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(this)))
    {
        Debug::LogError(scripting::Value(std::string("The GUI skin to find the style \"") + styleName + "\" in has been destroyed."));
        return nullptr;
    }
    if (!m_StylesBuilt)
        BuildStyleCache();
    const auto found = m_Styles.find(LowercaseCopy(styleName));
    return found != m_Styles.end() ? found->second : nullptr;
}

scripting::Ref<GUIStyle> GUISkin::GetStyle(const std::string& styleName)
{
    scripting::Ref<GUIStyle> style = FindStyle(styleName);
    if (style)
        return style;
    Debug::LogWarning(scripting::Value(std::string("Unable to find style '") + styleName + "' in skin '" + get_name() + "' " +
                                       GUISkinEventTypeText()));
    return get_errorStyle();
}

void GUISkin::MakeCurrent()
{
    s_Current = scripting::Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
}

scripting::Ref<GUISkin::StyleArray> GUISkin::GetStyles()
{
    if (!m_StylesBuilt)
        BuildStyleCache();
    scripting::Ref<StyleArray> styles = StyleArray::New(static_cast<int32_t>(m_Styles.size()));
    int32_t at = 0;
    for (const auto& [name, style] : m_Styles)
        (*styles)[at++] = style;
    return styles;
}

scripting::Ref<GUIStyle> GUISkin::get_errorStyle()
{
    if (!s_Error)
        s_Error = scripting::MakeRef<GUIStyle>();
    return s_Error;
}

scripting::Ref<GUISkin> GUISkin::get_current() { return s_Current; }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUISkinSettings, "QuarnEngine.dll", "QuarnEngine", "GUISkinSettings")
{
    using QuarnEngine::GUISkinSettings;
    c.Field("m_DoubleClickSelectsWord", &GUISkinSettings::m_DoubleClickSelectsWord);
    c.Field("m_TripleClickSelectsLine", &GUISkinSettings::m_TripleClickSelectsLine);
    c.Field("m_CursorColor", &GUISkinSettings::m_CursorColor);
    c.Field("m_CursorFlashSpeed", &GUISkinSettings::m_CursorFlashSpeed);
    c.Field("m_SelectionColor", &GUISkinSettings::m_SelectionColor);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUISkin, "QuarnEngine.dll", "QuarnEngine", "GUISkin")
{
    using QuarnEngine::GUISkin;
    c.Base<QuarnEngine::ScriptableObject>();
    c.Field("m_Font", &GUISkin::m_Font);
    c.Field("m_box", &GUISkin::m_box);
    c.Field("m_button", &GUISkin::m_button);
    c.Field("m_toggle", &GUISkin::m_toggle);
    c.Field("m_label", &GUISkin::m_label);
    c.Field("m_textField", &GUISkin::m_textField);
    c.Field("m_textArea", &GUISkin::m_textArea);
    c.Field("m_window", &GUISkin::m_window);
    c.Field("m_horizontalSlider", &GUISkin::m_horizontalSlider);
    c.Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb);
    c.Field("m_verticalSlider", &GUISkin::m_verticalSlider);
    c.Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb);
    c.Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar);
    c.Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb);
    c.Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton);
    c.Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton);
    c.Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar);
    c.Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb);
    c.Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton);
    c.Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton);
    c.Field("m_scrollView", &GUISkin::m_scrollView);
    c.Field("m_CustomStyles", &GUISkin::m_CustomStyles);
    c.Field("m_Settings", &GUISkin::m_Settings);
    c.StaticField("s_Current", &GUISkin::s_Current, scripting::kFieldPrivate);
    c.Method<&GUISkin::OnEnable>("OnEnable", scripting::kMethodPrivate);
    c.Property<&GUISkin::get_font, &GUISkin::set_font>("font");
    c.Property<&GUISkin::get_box, &GUISkin::set_box>("box");
    c.Property<&GUISkin::get_button, &GUISkin::set_button>("button");
    c.Property<&GUISkin::get_toggle, &GUISkin::set_toggle>("toggle");
    c.Property<&GUISkin::get_label, &GUISkin::set_label>("label");
    c.Property<&GUISkin::get_textField, &GUISkin::set_textField>("textField");
    c.Property<&GUISkin::get_textArea, &GUISkin::set_textArea>("textArea");
    c.Property<&GUISkin::get_window, &GUISkin::set_window>("window");
    c.Property<&GUISkin::get_horizontalSlider, &GUISkin::set_horizontalSlider>("horizontalSlider");
    c.Property<&GUISkin::get_horizontalSliderThumb, &GUISkin::set_horizontalSliderThumb>("horizontalSliderThumb");
    c.Property<&GUISkin::get_verticalSlider, &GUISkin::set_verticalSlider>("verticalSlider");
    c.Property<&GUISkin::get_verticalSliderThumb, &GUISkin::set_verticalSliderThumb>("verticalSliderThumb");
    c.Property<&GUISkin::get_horizontalScrollbar, &GUISkin::set_horizontalScrollbar>("horizontalScrollbar");
    c.Property<&GUISkin::get_horizontalScrollbarThumb, &GUISkin::set_horizontalScrollbarThumb>("horizontalScrollbarThumb");
    c.Property<&GUISkin::get_horizontalScrollbarLeftButton, &GUISkin::set_horizontalScrollbarLeftButton>("horizontalScrollbarLeftButton");
    c.Property<&GUISkin::get_horizontalScrollbarRightButton, &GUISkin::set_horizontalScrollbarRightButton>("horizontalScrollbarRightButton");
    c.Property<&GUISkin::get_verticalScrollbar, &GUISkin::set_verticalScrollbar>("verticalScrollbar");
    c.Property<&GUISkin::get_verticalScrollbarThumb, &GUISkin::set_verticalScrollbarThumb>("verticalScrollbarThumb");
    c.Property<&GUISkin::get_verticalScrollbarUpButton, &GUISkin::set_verticalScrollbarUpButton>("verticalScrollbarUpButton");
    c.Property<&GUISkin::get_verticalScrollbarDownButton, &GUISkin::set_verticalScrollbarDownButton>("verticalScrollbarDownButton");
    c.Property<&GUISkin::get_scrollView, &GUISkin::set_scrollView>("scrollView");
    c.Property<&GUISkin::get_customStyles, &GUISkin::set_customStyles>("customStyles");
    c.Property<&GUISkin::get_settings>("settings");
    c.Property<&GUISkin::get_errorStyle>("errorStyle");
    c.Method<&GUISkin::Apply>("Apply", scripting::kMethodPrivate);
    c.Method<&GUISkin::FindStyle>("FindStyle");
    c.Method<&GUISkin::GetStyle>("GetStyle");
    c.Method<&GUISkin::MakeCurrent>("MakeCurrent", scripting::kMethodPrivate);
    c.Method<&GUISkin::GetStyles>("GetStyles");
}
