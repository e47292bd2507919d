/*
 * Builds, copies and shares the contents that controls show. Four static instances are made
 * together on first use, so the functions that touch them call EnsureGUIContentStatics first.
 * SharedTextContent overwrites and returns the same object on each call, which suits a content
 * used at once, while FromTexts makes separate objects that can stand side by side in an array.
 */
#include "Scripts/Engine/GUIContent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
namespace
{
// The class's static state as its static initialisation leaves it.
void EnsureGUIContentStatics()
{
    // This one pointer answers for all four, so they have to be set together: were it set
    // elsewhere first, the other three would stay null and SharedTextContent would fail.
    if (GUIContent::s_EmptyContent)
        return;
    GUIContent::s_EmptyContent = scripting::MakeRef<GUIContent>(std::string());
    GUIContent::s_SharedText = scripting::MakeRef<GUIContent>();
    GUIContent::s_SharedImage = scripting::MakeRef<GUIContent>();
    GUIContent::s_SharedTextImage = scripting::MakeRef<GUIContent>();
}
} // namespace

scripting::Ref<GUIContent> GUIContent::s_EmptyContent;
scripting::Ref<GUIContent> GUIContent::s_SharedText;
scripting::Ref<GUIContent> GUIContent::s_SharedImage;
scripting::Ref<GUIContent> GUIContent::s_SharedTextImage;

// The header only forward-declares Texture, so the constructors, the destructor and the image
// accessors are defined here, where the type is complete.
GUIContent::GUIContent() = default;
GUIContent::GUIContent(std::string text) : m_Text(std::move(text)) {}
GUIContent::GUIContent(std::string text, const scripting::Ref<Texture>& image, std::string tooltip)
    : m_Text(std::move(text)), m_Image(image), m_Tooltip(std::move(tooltip))
{
}
// The strings are copied but the image is shared: both contents refer to the same texture.
GUIContent::GUIContent(const scripting::Ref<GUIContent>& source) : m_Text(source->m_Text), m_Image(source->m_Image), m_Tooltip(source->m_Tooltip) {}
GUIContent::~GUIContent() = default;

scripting::Ref<Texture> GUIContent::get_image() const { return m_Image; }
void GUIContent::set_image(const scripting::Ref<Texture>& image) { m_Image = image; }

scripting::Ref<GUIContent> GUIContent::EmptyContent()
{
    EnsureGUIContentStatics();
    return s_EmptyContent;
}

scripting::Ref<GUIContent> GUIContent::SharedTextContent(const std::string& text)
{
    EnsureGUIContentStatics();
    // Changes what earlier callers hold: after calls with "A" and then "B", the reference from the
    // first call reads "B" too. The tooltip is cleared so one set on the shared object before does
    // not show up with this text.
    s_SharedText->m_Text = text;
    s_SharedText->m_Tooltip.clear();
    return s_SharedText;
}

scripting::Ref<GUIContent::Array> GUIContent::FromTexts(const scripting::Ref<scripting::Array<std::string>>& texts)
{
    const scripting::Array<std::string>& source = *texts;
    scripting::Ref<Array> contents = Array::New(source.Length());
    for (int32_t i = 0; i < source.Length(); ++i)
        (*contents)[i] = scripting::MakeRef<GUIContent>(source[i]);
    return contents;
}

// Setting the images to null also drops the references, so a shared content does not keep a
// texture alive. The empty content is left alone.
void GUIContent::ResetSharedContents()
{
    EnsureGUIContentStatics();
    s_SharedText->m_Text.clear();
    s_SharedText->m_Tooltip.clear();
    s_SharedImage->m_Image = nullptr;
    s_SharedImage->m_Tooltip.clear();
    s_SharedTextImage->m_Text.clear();
    s_SharedTextImage->m_Image = nullptr;
}
} // namespace QuarnEngine

// The strings are the names scripts see, which differ from the C++ ones for the static fields.
// EmptyContent has a getter only, so scripts cannot replace it through the property.
SCRIPT_REGISTER_CLASS(QuarnEngine::GUIContent, "QuarnEngine.dll", "QuarnEngine", "GUIContent")
{
    using QuarnEngine::GUIContent;
    c.Field("m_Text", &GUIContent::m_Text, scripting::kFieldPrivate);
    c.Field("m_Image", &GUIContent::m_Image, scripting::kFieldPrivate);
    c.Field("m_Tooltip", &GUIContent::m_Tooltip, scripting::kFieldPrivate);
    c.StaticField("sharedText", &GUIContent::s_SharedText, scripting::kFieldPrivate);
    c.StaticField("sharedImage", &GUIContent::s_SharedImage, scripting::kFieldPrivate);
    c.StaticField("sharedTextImage", &GUIContent::s_SharedTextImage, scripting::kFieldPrivate);
    c.Constructor<>();
    c.Constructor<std::string>();
    c.Constructor<std::string, scripting::Ref<QuarnEngine::Texture>, std::string>();
    c.Constructor<scripting::Ref<GUIContent>>();
    c.Property<&GUIContent::EmptyContent>("EmptyContent");
    c.Property<&GUIContent::get_text, &GUIContent::set_text>("text");
    c.Property<&GUIContent::get_image, &GUIContent::set_image>("image");
    c.Property<&GUIContent::get_tooltip, &GUIContent::set_tooltip>("tooltip");
    c.Method<&GUIContent::SharedTextContent>("SharedTextContent", scripting::kMethodPrivate);
    c.Method<&GUIContent::FromTexts>("FromTexts", scripting::kMethodPrivate);
    c.Method<&GUIContent::ResetSharedContents>("ResetSharedContents", scripting::kMethodPrivate);
}
