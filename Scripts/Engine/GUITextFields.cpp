// Text fields of QuarnEngine.GUI: a field shows its text and is edited only through the on-screen
// keyboard, which touching the field opens.
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUITextEditor.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"

namespace QuarnEngine
{
namespace
{
// The text cut to its first maximum-length UTF-16 units; unchanged for a negative maximum.
std::string GUITextFieldCut(const std::string& text, int32_t maxLength)
{
    if (maxLength < 0)
        return text;
    const std::u16string units = scripting::Utf8ToUtf16(text);
    if (units.size() <= static_cast<size_t>(maxLength))
        return text;
    return scripting::Utf16ToUtf8(units.substr(0, static_cast<size_t>(maxLength)));
}
} // namespace

std::string GUI::TextField(Rect position, const std::string& text)
{
    scripting::Ref<GUIContent> content = GUIContent::SharedTextContent(text);
    const int32_t id = GUIUtility::ControlID(FocusType::Keyboard, position);
    TextFieldCore(position, id, content, false, -1, GetActiveSkin()->get_textField(), nullptr, 0);
    return content->get_text();
}

std::string GUI::PasswordField(Rect position, const std::string& password, char16_t maskChar, int32_t maxLength,
                               const scripting::Ref<GUIStyle>& style)
{
    const std::string shown = MaskedText(password, maskChar);
    scripting::Ref<GUIContent> content = GUIContent::SharedTextContent(shown);
    const bool wasChanged = get_changed();
    set_changed(false);
    TextFieldCore(position, GUIUtility::ControlID(FocusType::Keyboard), content, false, maxLength, style, &password, maskChar);
    std::string result = password;
    if (get_changed())
        result = content->get_text();
    set_changed(wasChanged || get_changed());
    return result;
}

std::string GUI::MaskedText(const std::string& password, char16_t maskChar)
{
    const GUIEventKind type = Event::Current()->get_type();
    if (type != GUIEventKind::Repaint && type != GUIEventKind::MouseDown)
        return password;
    return scripting::Utf16ToUtf8(std::u16string(scripting::Utf8ToUtf16(password).size(), maskChar));
}

void GUI::TextFieldCore(Rect position, int32_t controlID, const scripting::Ref<GUIContent>& content, bool multiline, int32_t maxLength,
                        const scripting::Ref<GUIStyle>& style, const std::string* secureText, char16_t maskChar)
{
    if (maxLength >= 0)
        content->set_text(GUITextFieldCut(content->get_text(), maxLength));
    GUIUtility::CheckInsideGUIPass();
    scripting::Ref<GUITextEditor> editor = GUIUtility::FetchStateObject<GUITextEditor>(controlID);
    editor->content->set_text(content->get_text());
    editor->SaveBackup();
    editor->position = position;
    editor->style = style;
    editor->multiline = multiline;
    editor->controlId = controlID;
    editor->UpdateFocus();
    if (controlID == GUIUtility::get_keyboardControl() && Event::Current()->get_type() != GUIEventKind::Layout)
        editor->UpdateScrollOffsetIfNeeded();
    TouchTextFieldEvents(position, controlID, content, multiline, maxLength, style, secureText, maskChar, editor);
}

void GUI::TouchTextFieldEvents(Rect position, int32_t controlID, const scripting::Ref<GUIContent>& content, bool multiline, int32_t maxLength,
                               const scripting::Ref<GUIStyle>& style, const std::string* secureText, char16_t maskChar,
                               const scripting::Ref<GUITextEditor>& editor)
{
    scripting::Ref<Event> current = Event::Current();
    switch (current->get_type())
    {
    case GUIEventKind::MouseDown:
        if (!position.Contains(current->get_mousePosition()))
            return;
        GUIUtility::set_hotControl(controlID);
        if (s_TouchTextFieldID != -1 && s_TouchTextFieldID != controlID)
            GUIUtility::FetchStateObject<GUITextEditor>(s_TouchTextFieldID)->touchKeyboard = nullptr;
        s_TouchTextFieldID = controlID;
        if (GUIUtility::get_keyboardControl() != controlID)
            GUIUtility::set_keyboardControl(controlID);
        // A password field is secure even while its password is empty: the keyboard hides what is typed
        // and the field shows it masked.
        editor->touchKeyboard = TouchScreenKeyboard::Open(secureText != nullptr ? *secureText : content->get_text(),
                                                             TouchScreenKeyboardType::Default, true, multiline, secureText != nullptr, false,
                                                             std::string());
        current->Use();
        return;
    case GUIEventKind::Repaint:
    {
        if (editor->touchKeyboard)
        {
            content->set_text(GUITextFieldCut(editor->touchKeyboard->get_text(), maxLength));
            if (editor->touchKeyboard->get_done())
            {
                editor->touchKeyboard = nullptr;
                set_changed(true);
            }
        }
        const std::string saved = content->get_text();
        if (secureText != nullptr)
            content->set_text(MaskedText(saved, maskChar));
        style->Draw(position, content, controlID, false);
        content->set_text(saved);
        return;
    }
    default: return;
    }
}
} // namespace QuarnEngine
