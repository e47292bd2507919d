#include "Scripts/Engine/GUITextEditor.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"

namespace QuarnEngine
{
GUITextEditor::GUITextEditor() : content(scripting::MakeRef<GUIContent>()), style(GUIStyle::EmptyStyle()) {}
GUITextEditor::~GUITextEditor() = default;

std::u16string GUITextEditor::Units() const { return scripting::Utf8ToUtf16(content->get_text()); }
void GUITextEditor::SetUnits(const std::u16string& units) { content->set_text(scripting::Utf16ToUtf8(units)); }

void GUITextEditor::SelectAll()
{
    cursorIndex = 0;
    selectIndex = static_cast<int32_t>(Units().size());
    keepColumn = false;
    alternateCursorIndex = -1;
}

void GUITextEditor::OnFocus()
{
    if (multiline)
        cursorIndex = selectIndex = 0;
    else
        SelectAll();
    hasFocus = true;
}

void GUITextEditor::OnLostFocus()
{
    hasFocus = false;
    scrollOffset = Vector2::get_zero();
}

void GUITextEditor::UpdateFocus()
{
    const int32_t keyboardControl = GUIUtility::get_keyboardControl();
    if (hasFocus && controlId != keyboardControl)
        OnLostFocus();
    if (!hasFocus && controlId == keyboardControl)
        OnFocus();
    const int32_t length = static_cast<int32_t>(Units().size());
    cursorIndex = std::clamp(cursorIndex, 0, length);
    selectIndex = std::clamp(selectIndex, 0, length);
    alternateCursorIndex = std::min(alternateCursorIndex, length);
}

bool GUITextEditor::DeleteSelection()
{
    std::u16string units = Units();
    const int32_t length = static_cast<int32_t>(units.size());
    cursorIndex = std::min(cursorIndex, length);
    selectIndex = std::min(selectIndex, length);
    if (cursorIndex == selectIndex)
        return false;
    // A script may have set an index below 0; erasing from there would run outside the string.
    const int32_t from = std::max(0, std::min(cursorIndex, selectIndex));
    const int32_t to = std::max(cursorIndex, selectIndex);
    units.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    SetUnits(units);
    cursorIndex = selectIndex = from;
    keepColumn = false;
    alternateCursorIndex = -1;
    return true;
}

void GUITextEditor::ReplaceSelection(const std::string& replacement)
{
    DeleteSelection();
    std::u16string units = Units();
    const std::u16string inserted = scripting::Utf8ToUtf16(replacement);
    // Clamped so that a negative index set by a script cannot insert outside the string.
    const size_t at = static_cast<size_t>(std::clamp(cursorIndex, 0, static_cast<int32_t>(units.size())));
    units.insert(at, inserted);
    SetUnits(units);
    cursorIndex = selectIndex = static_cast<int32_t>(at + inserted.size());
    keepColumn = false;
    alternateCursorIndex = -1;
    UpdateScrollOffset();
    heightChanged = true;
}

std::string GUITextEditor::SelectedText() const
{
    const std::u16string units = Units();
    const int32_t length = static_cast<int32_t>(units.size());
    const int32_t from = std::clamp(std::min(cursorIndex, selectIndex), 0, length);
    const int32_t to = std::clamp(std::max(cursorIndex, selectIndex), 0, length);
    return scripting::Utf16ToUtf8(units.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

void GUITextEditor::Copy()
{
    if (selectIndex == cursorIndex || isPasswordField)
        return;
    GUIUtility::set_systemCopyBuffer(SelectedText());
}

bool GUITextEditor::Paste()
{
    std::string text = GUIUtility::get_systemCopyBuffer();
    if (text.empty())
        return false;
    if (!multiline)
    {
        std::string singleLine;
        singleLine.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            {
                singleLine += ' ';
                ++i;
            }
            else if (text[i] == '\r' || text[i] == '\n')
                singleLine += ' ';
            else
                singleLine += text[i];
        }
        text = singleLine;
    }
    ReplaceSelection(text);
    return true;
}

void GUITextEditor::SaveBackup()
{
    savedText = content->get_text();
    savedCursorIndex = cursorIndex;
    savedSelectIndex = selectIndex;
}

void GUITextEditor::UpdateScrollOffsetIfNeeded()
{
    if (!heightChanged)
        return;
    UpdateScrollOffset();
    heightChanged = false;
}

void GUITextEditor::UpdateScrollOffset()
{
    scripting::Ref<RectOffset> padding = style->get_padding();
    const float lineHeight = style->get_lineHeight();
    cursorPixelPosition = style->GetCursorPixelPosition(Rect(0.0f, 0.0f, position.width, position.height), content, cursorIndex);
    const Rect inner = padding->Remove(position);
    const Vector2 contentSize(style->CalcSize(content).x, style->CalcHeight(content, position.width));
    const float padLeft = static_cast<float>(padding->get_left());
    const float padTop = static_cast<float>(padding->get_top());
    const float padBottom = static_cast<float>(padding->get_bottom());

    if (contentSize.x < position.width)
        scrollOffset.x = 0.0f;
    else
    {
        if (cursorPixelPosition.x + 1.0f > scrollOffset.x + inner.width)
            scrollOffset.x = cursorPixelPosition.x - inner.width;
        if (cursorPixelPosition.x < scrollOffset.x + padLeft)
            scrollOffset.x = cursorPixelPosition.x - padLeft;
    }
    if (contentSize.y < inner.height)
        scrollOffset.y = 0.0f;
    else
    {
        if (cursorPixelPosition.y + lineHeight > scrollOffset.y + inner.height + padTop)
            scrollOffset.y = cursorPixelPosition.y - inner.height - padTop + lineHeight;
        if (cursorPixelPosition.y < scrollOffset.y + padTop)
            scrollOffset.y = cursorPixelPosition.y - padTop;
        if (scrollOffset.y > 0.0f && inner.height > contentSize.y - scrollOffset.y)
            scrollOffset.y = contentSize.y - inner.height - padTop - padBottom;
    }
    if (scrollOffset.y < 0.0f)
        scrollOffset.y = 0.0f;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUITextEditor, "QuarnEngine.dll", "QuarnEngine", "GUITextEditor")
{
    using QuarnEngine::GUITextEditor;
    c.Constructor<>();
    c.Field("touchKeyboard", &GUITextEditor::touchKeyboard);
    c.Field("cursorIndex", &GUITextEditor::cursorIndex);
    c.Field("selectIndex", &GUITextEditor::selectIndex);
    c.Field("controlId", &GUITextEditor::controlId);
    c.Field("content", &GUITextEditor::content);
    c.Field("style", &GUITextEditor::style);
    c.Field("position", &GUITextEditor::position);
    c.Field("multiline", &GUITextEditor::multiline);
    c.Field("isPasswordField", &GUITextEditor::isPasswordField);
    c.Field("scrollOffset", &GUITextEditor::scrollOffset);
    c.Method<&GUITextEditor::SelectAll>("SelectAll");
    c.Method<&GUITextEditor::OnFocus>("OnFocus");
    c.Method<&GUITextEditor::OnLostFocus>("OnLostFocus");
    c.Method<&GUITextEditor::DeleteSelection>("DeleteSelection");
    c.Method<&GUITextEditor::ReplaceSelection>("ReplaceSelection");
    c.Method<&GUITextEditor::Copy>("Copy");
    c.Method<&GUITextEditor::Paste>("Paste");
}
