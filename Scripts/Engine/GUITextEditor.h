#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class GUIContent;
class GUIStyle;
class TouchScreenKeyboard;

// The editing state of one text control: the edited content, cursor and selection indexes (character
// indexes into the text, the selection between them in either order), focus tracking, scrolling of a
// long text inside the control's rectangle, and copy and paste through the engine's copy buffer. A
// text field keeps one per control ID; text entry itself goes through the on-screen keyboard.
class GUITextEditor : public scripting::ScriptObject
{
public:
    GUITextEditor();
    ~GUITextEditor() override;

    void SelectAll();
    void OnFocus();
    void OnLostFocus();
    // Follows the keyboard control, then clamps the indexes to the text.
    void UpdateFocus();
    // False when the selection is empty.
    bool DeleteSelection();
    void ReplaceSelection(const std::string& replacement);
    // Nothing for an empty selection or a password field.
    void Copy();
    // False for an empty copy buffer; a single-line editor turns line breaks into spaces.
    bool Paste();
    void SaveBackup();
    void UpdateScrollOffsetIfNeeded();
    void UpdateScrollOffset();
    std::string SelectedText() const;

    scripting::Ref<TouchScreenKeyboard> touchKeyboard;
    int32_t cursorIndex = 0;
    int32_t selectIndex = 0;
    int32_t controlId = 0;
    scripting::Ref<GUIContent> content;
    scripting::Ref<GUIStyle> style;
    Rect position;
    bool multiline = false;
    bool keepColumn = false;
    bool isPasswordField = false;
    bool hasFocus = false;
    Vector2 scrollOffset;
    bool heightChanged = false;
    Vector2 cursorPixelPosition;
    int32_t alternateCursorIndex = -1;
    std::string savedText;
    int32_t savedCursorIndex = 0;
    int32_t savedSelectIndex = 0;

private:
    // The text as UTF-16 units, which the indexes count.
    std::u16string Units() const;
    void SetUnits(const std::u16string& units);
};
} // namespace QuarnEngine
