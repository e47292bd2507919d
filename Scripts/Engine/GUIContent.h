#pragma once
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Texture;

// What a GUI control shows: a text, an image and a tooltip. Controls' text overloads fill one shared
// content instead of making one per call; the shared contents are emptied after every GUI pass.
class GUIContent : public scripting::ScriptObject
{
public:
    using Array = scripting::Array<scripting::Ref<GUIContent>>;

    GUIContent();
    explicit GUIContent(std::string text);
    GUIContent(std::string text, const scripting::Ref<Texture>& image, std::string tooltip);
    // A copy of the content's text, image and tooltip; a null content raises the null-reference error.
    explicit GUIContent(const scripting::Ref<GUIContent>& source);
    ~GUIContent() override;

    std::string get_text() const { return m_Text; }
    void set_text(const std::string& text) { m_Text = text; }
    scripting::Ref<Texture> get_image() const;
    void set_image(const scripting::Ref<Texture>& image);
    std::string get_tooltip() const { return m_Tooltip; }
    void set_tooltip(const std::string& tooltip) { m_Tooltip = tooltip; }

    // The content that stands for none; controls compare against it by identity.
    static scripting::Ref<GUIContent> EmptyContent();
    // The shared text content holding the text (and no tooltip).
    static scripting::Ref<GUIContent> SharedTextContent(const std::string& text);
    // A new content per text; a null array raises the null-reference error.
    static scripting::Ref<Array> FromTexts(const scripting::Ref<scripting::Array<std::string>>& texts);
    static void ResetSharedContents();

    static scripting::Ref<GUIContent> s_EmptyContent;
    static scripting::Ref<GUIContent> s_SharedText;
    static scripting::Ref<GUIContent> s_SharedImage;
    static scripting::Ref<GUIContent> s_SharedTextImage;

    std::string m_Text;
    scripting::Ref<Texture> m_Image;
    std::string m_Tooltip;
};
} // namespace QuarnEngine
