// The input field's editing model: settings and content-type presets, validation of typed characters,
// the text and selection operations, the clipboard, the events and the registration.
#include "Scripts/UI/InputField.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUITextEditor.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
using scripting::Ref;
using scripting::Utf16ToUtf8;
using scripting::Utf8ToUtf16;

namespace
{
// Characters an e-mail address may hold besides letters, digits, '@' and '.': the ones the Internet
// message format allows in the local part of an address.
constexpr std::u16string_view kEmailPunctuation = u"!#$%&'*+-/=?^_`{|}~";

// ASCII only on purpose of the callers: the Alphanumeric and EmailAddress rules use this test, so
// an accented letter such as é is refused there, while the Name rule asks IsLetter instead.
bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Letters and case by the Unicode tables, through a UTF-8 character locale; ASCII without one.
locale_t UnicodeLocale()
{
    // Created once, on the first call, and kept for the life of the process. newlocale returns
    // null where "C.UTF-8" is not installed, so each helper below tests for null before it calls
    // an _l function.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}
// Judges a single UTF-16 unit. A character outside the basic plane arrives as two surrogate units,
// and each of them is tested on its own.
bool IsLetter(char16_t c)
{
    const locale_t locale = UnicodeLocale();
    return locale != static_cast<locale_t>(nullptr) ? iswalpha_l(static_cast<wint_t>(c), locale) != 0 : IsAsciiLetter(c);
}
bool IsUpper(char16_t c)
{
    const locale_t locale = UnicodeLocale();
    return locale != static_cast<locale_t>(nullptr) ? iswupper_l(static_cast<wint_t>(c), locale) != 0 : (c >= u'A' && c <= u'Z');
}
bool IsLower(char16_t c)
{
    const locale_t locale = UnicodeLocale();
    return locale != static_cast<locale_t>(nullptr) ? iswlower_l(static_cast<wint_t>(c), locale) != 0 : (c >= u'a' && c <= u'z');
}
char16_t ToUpper(char16_t c)
{
    const locale_t locale = UnicodeLocale();
    // Without the locale just a to z change, by the ASCII distance between the cases: 'a' is 97
    // and becomes 65, 'A'.
    const wint_t upper = locale != static_cast<locale_t>(nullptr) ? towupper_l(static_cast<wint_t>(c), locale)
                                                                  : static_cast<wint_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    // A mapping above 0xFFFF would not fit one UTF-16 unit, so the character is then returned as
    // it came in.
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}
char16_t ToLower(char16_t c)
{
    const locale_t locale = UnicodeLocale();
    const wint_t lower = locale != static_cast<locale_t>(nullptr) ? towlower_l(static_cast<wint_t>(c), locale)
                                                                  : static_cast<wint_t>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    // The same limit as in ToUpper: a result that needs more than one unit is dropped in favour of
    // the input.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

// Counted in UTF-16 units like the caret indexes, because GetCaretIndex and GetSelectIndex add it
// to the stored positions. It is 0 while no composition is in progress.
int32_t CompositionLength() { return static_cast<int32_t>(scripting::Utf16Length(Input::get_compositionString())); }

// The part of the units from a to b, both brought into the string first.
std::u16string Span(const std::u16string& units, int32_t a, int32_t b)
{
    const size_t size = units.size();
    // The negative test has to come before the cast: -1 turned into size_t would be huge and end
    // up at the string's end instead of its start. With "abc", a = -1 and b = 2 the result is
    // "ab".
    const size_t from = std::min(static_cast<size_t>(std::max(a, 0)), size);
    const size_t to = std::min(static_cast<size_t>(std::max(b, 0)), size);
    // An empty or reversed range gives an empty string; without the test, to - from would wrap
    // around and substr would return the whole rest.
    return from < to ? units.substr(from, to - from) : std::u16string();
}
} // namespace

// One keyboard for all fields. GetText and SetText of each field consult this same reference, so
// it is not a sign that this particular field is being edited.
Ref<TouchScreenKeyboard> InputField::s_Keyboard;

InputFieldSubmitEvent::InputFieldSubmitEvent() = default;
InputFieldSubmitEvent::~InputFieldSubmitEvent() = default;
InputFieldChangeEvent::InputFieldChangeEvent() = default;
InputFieldChangeEvent::~InputFieldChangeEvent() = default;

// Both events exist from the start, so listeners can be added to a new field at once. Their
// setters can still replace them with null, which is why the Notify methods test before invoking.
InputField::InputField()
    : m_EndEdit(scripting::MakeRef<InputFieldSubmitEvent>()),
      m_OnValueChange(scripting::MakeRef<InputFieldChangeEvent>()),
      m_VertexScratch(Graphic::VertexList::New())
{
}

InputField::~InputField() = default;

// Reading goes through GetText and therefore yields the keyboard's text while one is open;
// StoreUnits below writes m_Text. The conversion makes a fresh copy on each call, so a result held
// by a caller does not follow later edits.
std::u16string InputField::Units() { return Utf8ToUtf16(GetText()); }
void InputField::StoreUnits(const std::u16string& units) { m_Text = Utf16ToUtf8(units); }

bool InputField::IsEditingInPlace() { return !TouchScreenKeyboard::get_isSupported(); }

std::string InputField::GetText()
{
    // A keyboard that is still referenced but no longer active does not count: the field's own
    // string is then the answer.
    if (s_Keyboard && s_Keyboard->get_active() && TouchScreenKeyboard::get_isSupported())
        return s_Keyboard->get_text();
    return m_Text;
}

// Assigns a text from code. Neither validation nor the character limit is applied here; those
// belong to the AppendChar and InsertChar path.
void InputField::SetText(const std::string& value)
{
    // Equality also ends recursion: a listener that sets the same text again from within the
    // change event returns here and raises nothing.
    if (GetText() == value)
        return;
    m_Text = value;
    // The keyboard must receive the value too, because GetText reads from it while it is active
    // and would otherwise still return the old text.
    if (s_Keyboard)
        s_Keyboard->set_text(value);
    const int32_t length = static_cast<int32_t>(scripting::Utf16Length(value));
    // A caret behind the new end moves to it and the selection collapses. With the caret at 5 in
    // "hello", setting "hi" puts both positions at 2.
    if (m_CaretPosition > length)
        m_CaretPosition = m_CaretSelectPosition = length;
    // Comes last so that listeners find the new text and caret already stored.
    NotifyValueChangedAndRefresh();
}

void InputField::SetCaretBlinkRate(float value)
{
    if (m_CaretBlinkRate == value)
        return;
    m_CaretBlinkRate = value;
    // A field without focus just keeps the rate; with focus, the blink is started again from here.
    if (IsFocused())
        StartCaretBlink();
}

void InputField::SetTextComponent(const Ref<Text>& value)
{
    if (!Object::OperatorEqual(m_TextComponent, value))
        m_TextComponent = value;
}

void InputField::SetPlaceholder(const Ref<Graphic>& value)
{
    if (!Object::OperatorEqual(m_Placeholder, value))
        m_Placeholder = value;
}

void InputField::SetSelectionColor(Color value)
{
    if (m_SelectionColor.r != value.r || m_SelectionColor.g != value.g || m_SelectionColor.b != value.b || m_SelectionColor.a != value.a)
        m_SelectionColor = value;
}

void InputField::SetCharacterLimit(int32_t value)
{
    if (m_CharacterLimit != value)
        m_CharacterLimit = value;
}

// The new type has to be stored before ApplyContentType runs, since that method picks the preset
// from m_ContentType.
void InputField::SetContentType(InputContentType value)
{
    if (m_ContentType == value)
        return;
    m_ContentType = value;
    ApplyContentType();
}

void InputField::SetLineType(InputLineType value)
{
    if (m_LineType == value)
        return;
    m_LineType = value;
    // The Standard and Autocorrected presets leave the line type open, so a new one does not
    // contradict them. Any other preset demands a single line: changing a Password field to
    // MultiLineNewline turns it into Custom, and its input kind stays Password.
    SetCustomUnlessStandardOrAutocorrected();
}

// Input kind, keyboard type and validation are fixed by each preset, so changing one of the three
// by hand makes the content type Custom, even when it was Standard.
void InputField::SetInputType(InputKind value)
{
    if (m_InputType == value)
        return;
    m_InputType = value;
    SetCustom();
}

void InputField::SetKeyboardType(TouchScreenKeyboardType value)
{
    if (m_KeyboardType == value)
        return;
    m_KeyboardType = value;
    SetCustom();
}

void InputField::SetCharacterValidation(CharacterValidation value)
{
    if (m_CharacterValidation == value)
        return;
    m_CharacterValidation = value;
    SetCustom();
}

void InputField::SetAsteriskChar(char16_t value)
{
    if (m_AsteriskChar != value)
        m_AsteriskChar = value;
}

// The result may differ from the stored flag: outside the three listed platforms a stored false
// still reads as true.
bool InputField::GetHideMobileInput()
{
    switch (Application::get_platform())
    {
        case 8:
        case 11:
        case 22:
            return m_HideMobileInput;
        default:
            return true;
    }
}

void InputField::SetHideMobileInput(bool value)
{
    // Compares with the field rather than the getter, so the setting is stored correctly also
    // where the getter returns true regardless of it.
    if (m_HideMobileInput != value)
        m_HideMobileInput = value;
}

void InputField::SetCustom()
{
    // Switching to Custom runs ApplyContentType, which has no preset for it and returns early. The
    // value the calling setter has just written therefore survives.
    if (m_ContentType != InputContentType::Custom)
        SetContentType(InputContentType::Custom);
}

void InputField::SetCustomUnlessStandardOrAutocorrected()
{
    if (m_ContentType == InputContentType::Custom || m_ContentType == InputContentType::Standard ||
        m_ContentType == InputContentType::Autocorrected)
        return;
    SetContentType(InputContentType::Custom);
}

void InputField::ApplyContentType()
{
    // The preset writes the four fields directly, never through their setters.
    struct Preset
    {
        // False for the presets that leave the line type as it is. It has to agree with the two
        // types SetCustomUnlessStandardOrAutocorrected spares.
        bool setsLine;
        InputKind input;
        TouchScreenKeyboardType keyboard;
        CharacterValidation validation;
    };
    Preset preset{};
    switch (m_ContentType)
    {
        case InputContentType::Standard:
            preset = {false, InputKind::Standard, TouchScreenKeyboardType::Default, CharacterValidation::None};
            break;
        case InputContentType::Autocorrected:
            preset = {false, InputKind::AutoCorrect, TouchScreenKeyboardType::Default, CharacterValidation::None};
            break;
        case InputContentType::IntegerNumber:
            preset = {true, InputKind::Standard, TouchScreenKeyboardType::NumberPad, CharacterValidation::Integer};
            break;
        case InputContentType::DecimalNumber:
            preset = {true, InputKind::Standard, TouchScreenKeyboardType::NumbersAndPunctuation, CharacterValidation::Decimal};
            break;
        case InputContentType::Alphanumeric:
            preset = {true, InputKind::Standard, TouchScreenKeyboardType::ASCIICapable, CharacterValidation::Alphanumeric};
            break;
        case InputContentType::PersonName:
            preset = {true, InputKind::Standard, TouchScreenKeyboardType::Default, CharacterValidation::Name};
            break;
        case InputContentType::EmailAddress:
            preset = {true, InputKind::Standard, TouchScreenKeyboardType::EmailAddress, CharacterValidation::EmailAddress};
            break;
        // Masking comes from the input kind alone; with validation None every typed character is
        // accepted.
        case InputContentType::Password:
            preset = {true, InputKind::Password, TouchScreenKeyboardType::Default, CharacterValidation::None};
            break;
        case InputContentType::Pin:
            preset = {true, InputKind::Password, TouchScreenKeyboardType::NumberPad, CharacterValidation::Integer};
            break;
        // Custom lands here: the four settings keep their present values, so it starts out as a
        // copy of the preset that was active before.
        default:
            return;
    }
    // Forces a single line even on a field that was set to several lines earlier.
    if (preset.setsLine)
        m_LineType = InputLineType::SingleLine;
    // Written straight to the fields: the setters would call SetCustom and replace the content
    // type that is being applied.
    m_InputType = preset.input;
    m_KeyboardType = preset.keyboard;
    m_CharacterValidation = preset.validation;
}

// Brings the index into 0 to length, both included, because a caret may stand behind the last
// unit. The length is that of the text at the moment of the call, so a new text has to be stored
// before an index into it is set.
void InputField::ClampIndex(int32_t& index)
{
    const int32_t length = static_cast<int32_t>(Units().size());
    if (index < 0)
        index = 0;
    else if (index > length)
        index = length;
}

// The composition text is not part of the stored string, so its length is added on reading: a
// stored 3 with two units being composed reads as 5.
int32_t InputField::GetCaretIndex() { return m_CaretPosition + CompositionLength(); }

// Stores the value as given, without taking the composition length off again, and then clamps it
// to the current text.
void InputField::SetCaretIndex(int32_t value)
{
    m_CaretPosition = value;
    ClampIndex(m_CaretPosition);
}

int32_t InputField::GetSelectIndex() { return m_CaretSelectPosition + CompositionLength(); }

void InputField::SetSelectIndex(int32_t value)
{
    m_CaretSelectPosition = value;
    ClampIndex(m_CaretSelectPosition);
}

// Both indexes carry the same composition length, so it cancels out and the answer depends on the
// two stored positions alone.
bool InputField::HasSelection() { return GetCaretIndex() != GetSelectIndex(); }

// Moves both ends to the same place, which drops the selection. During a composition both calls do
// nothing.
void InputField::SetCaretPosition(int32_t value)
{
    SetSelectionAnchor(value);
    SetSelectionFocus(value);
}

void InputField::SetSelectionAnchor(int32_t value)
{
    // An index read during a composition includes its length, while the stored position does not.
    // Refusing the call keeps such a value from being stored too far to the right.
    if (CompositionLength() != 0)
        return;
    SetCaretIndex(value);
}

void InputField::SetSelectionFocus(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    SetSelectIndex(value);
}

void InputField::SelectAll()
{
    // The anchor goes to the end and the focus to the start, so GetCaretPosition, which reports
    // the focus, returns 0 afterwards.
    m_CaretPosition = static_cast<int32_t>(Units().size());
    m_CaretSelectPosition = 0;
    ClampIndex(m_CaretPosition);
    ClampIndex(m_CaretSelectPosition);
}

char16_t InputField::ValidateChar(const std::string& text, int32_t index, char16_t c)
{
    // A disabled component does not filter: the character passes unchanged, as it does without
    // validation.
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return c;
    const std::u16string units = Utf8ToUtf16(text);
    const int32_t length = static_cast<int32_t>(units.size());
    // These stand in for the neighbours in an empty text. The space makes the first letter of a
    // name a capital and refuses a leading space or apostrophe; the line feed matches none of the
    // tests below.
    char16_t prev = u' ';
    char16_t next = u'\n';
    if (length > 0)
    {
        // The clamps keep both reads inside the string. When typing at the end they meet on the
        // last unit: for "Ann" and index 3 both variables hold the second 'n'.
        prev = units[static_cast<size_t>(std::clamp(index, 0, length - 1))];
        next = units[static_cast<size_t>(std::clamp(index + 1, 0, length - 1))];
    }
    // Searches the whole text, not just the part before the index, so a character that may occur
    // once is refused wherever the first one stands.
    const auto contains = [&units](char16_t what) { return units.find(what) != std::u16string::npos; };
    switch (m_CharacterValidation)
    {
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal:
            // Nothing may be typed in front of a minus sign.
            if (index == 0 && length > 0 && units[0] == u'-')
                return 0;
            if (IsAsciiDigit(c))
                return c;
            // Together with the test above this permits a single minus. In "5" one can be put at
            // index 0, giving "-5"; a second is refused at 0 by that test and further right by
            // this one.
            if (c == u'-' && index == 0)
                return c;
            // The separator is a full stop whatever the system's language, and one is enough:
            // "1.5" takes no second. In an Integer field it is refused altogether.
            if (c == u'.' && m_CharacterValidation == CharacterValidation::Decimal && !contains(u'.'))
                return c;
            return 0;
        case CharacterValidation::Alphanumeric:
            return IsAsciiLetter(c) || IsAsciiDigit(c) ? c : 0;
        case CharacterValidation::Name:
            if (IsLetter(c))
            {
                if (prev == u' ' && IsLower(c))
                    return ToUpper(c);
                // After an apostrophe either case is kept, so both "O'Brien" and "d'arc" can be
                // typed.
                if (IsUpper(c) && prev != u' ' && prev != u'\'')
                    return ToLower(c);
                return c;
            }
            // Refuses a space at the start of an empty name, a doubled space and one next to an
            // apostrophe.
            if (c == u' ')
                return prev == u' ' || prev == u'\'' || next == u' ' || next == u'\'' ? 0 : c;
            // One apostrophe for the whole text, not one per word, and not directly after a space
            // or in an empty field.
            if (c == u'\'')
                return prev == u' ' || prev == u'\'' || next == u'\'' || contains(u'\'') ? 0 : c;
            return 0;
        case CharacterValidation::EmailAddress:
            if (IsAsciiLetter(c) || IsAsciiDigit(c))
                return c;
            // A second '@' is refused anywhere in the text. The rule works per character, so what
            // it lets through need not yet be a complete address.
            if (c == u'@' && !contains(u'@'))
                return c;
            if (kEmailPunctuation.find(c) != std::u16string_view::npos)
                return c;
            // Keeps two dots from standing side by side: after "a." another dot is refused. The
            // dot is left out of kEmailPunctuation so that it reaches this test.
            if (c == u'.')
                return prev == u'.' || next == u'.' ? 0 : c;
            return 0;
        default:
            return 0;
    }
}

// Changes just the text and the positions. The event and the label refresh are left to the
// callers, which lets InsertChar combine removal and insertion under a single notification.
void InputField::DeleteSelection()
{
    if (!HasSelection())
        return;
    const std::u16string units = Units();
    const int32_t anchor = GetCaretIndex();
    const int32_t focus = GetSelectIndex();
    const int32_t end = static_cast<int32_t>(units.size());
    // The selection may run either way, and the end that lies further right moves onto the other
    // one so that it collapses. In "hello" with anchor 1 and focus 4, "h" and "o" are joined to
    // "ho" and the focus becomes 1.
    if (anchor < focus)
    {
        StoreUnits(Span(units, 0, anchor) + Span(units, focus, end));
        SetSelectIndex(anchor);
    }
    else
    {
        StoreUnits(Span(units, 0, focus) + Span(units, anchor, end));
        SetCaretIndex(focus);
    }
}

// With a selection, that alone is removed and the character before it stays.
void InputField::DeleteBackward()
{
    if (HasSelection())
    {
        DeleteSelection();
    }
    else
    {
        const int32_t caret = GetCaretIndex();
        const std::u16string units = Units();
        // At the start of the text there is nothing to remove, and the return skips the change
        // event as well.
        if (caret <= 0 || caret > static_cast<int32_t>(units.size()))
            return;
        // With "abc" and the caret at 2, "a" and "c" are joined and both positions become 1.
        StoreUnits(Span(units, 0, caret - 1) + Span(units, caret, static_cast<int32_t>(units.size())));
        SetSelectIndex(caret - 1);
        SetCaretIndex(caret - 1);
    }
    NotifyValueChanged();
    RefreshLabel();
}

void InputField::DeleteForward()
{
    if (HasSelection())
    {
        DeleteSelection();
    }
    else
    {
        const int32_t caret = GetCaretIndex();
        const std::u16string units = Units();
        // A caret at the end has no character after it, so nothing changes and no event is raised.
        if (caret < 0 || caret >= static_cast<int32_t>(units.size()))
            return;
        // The positions need no update, since the text before the caret is untouched: "abc" with
        // the caret at 1 becomes "ac", still at 1.
        StoreUnits(Span(units, 0, caret) + Span(units, caret + 1, static_cast<int32_t>(units.size())));
    }
    NotifyValueChanged();
    RefreshLabel();
}

void InputField::InsertChar(char16_t c)
{
    DeleteSelection();
    // Has to be read after DeleteSelection, which stores a shorter text.
    std::u16string units = Units();
    // The limit is checked after the selection went: typing over a full selection replaces it.
    if (m_CharacterLimit > 0 && static_cast<int32_t>(units.size()) >= m_CharacterLimit)
        return;
    const size_t at = std::min(static_cast<size_t>(std::max(m_CaretPosition, 0)), units.size());
    units.insert(at, 1, c);
    StoreUnits(units);
    const int32_t caret = GetCaretIndex() + 1;
    // Set after the longer text is stored, or the clamp would hold the caret back: adding 'c' to
    // "ab" moves it to 3, which the old length of 2 would not allow. Moving both positions leaves
    // no selection.
    SetSelectIndex(caret);
    SetCaretIndex(caret);
    // Raises the event without refreshing the label, unlike DeleteBackward and DeleteForward.
    NotifyValueChanged();
}

// The gate for typed and pasted characters: validation first, then InsertChar, which handles the
// selection and the limit.
void InputField::AppendChar(char16_t c)
{
    if (!IsEditingInPlace())
        return;
    // A validator that is set takes over completely: it runs even with validation None, and the
    // built-in rules are skipped. Both get the text with the selection still in it.
    if (m_OnValidateInput)
        c = m_OnValidateInput->Invoke(GetText(), GetCaretIndex(), c);
    else if (m_CharacterValidation != CharacterValidation::None)
        c = ValidateChar(GetText(), GetCaretIndex(), c);
    // Returning before InsertChar means that a refused character leaves the selected text in
    // place.
    if (c == 0)
        return;
    InsertChar(c);
}

// Feeds the text through AppendChar one unit at a time, so each is checked against what was
// inserted before it, and each accepted one raises its own change event. Pasting "1.2.3" into an
// empty Decimal field gives "1.23".
void InputField::AppendText(const std::string& text)
{
    if (!IsEditingInPlace())
        return;
    // Line breaks and tabs of a pasted text are dropped, also in multi-line fields.
    for (char16_t c : Utf8ToUtf16(text))
        if (c >= u' ')
            AppendChar(c);
}

std::string InputField::GetSelectedText()
{
    if (!HasSelection())
        return std::string();
    const int32_t a = GetCaretIndex();
    const int32_t b = GetSelectIndex();
    // Span returns nothing for a reversed range, so the two ends are sorted first; the focus can
    // lie on either side of the anchor.
    return Utf16ToUtf8(Span(Units(), std::min(a, b), std::max(a, b)));
}

// Tells whether a character can be shown with the text component's font.
bool InputField::IsDrawableChar(char16_t c)
{
    // 127 is the ASCII delete code, a control character, and is refused before the font is asked.
    if (c == 127)
        return false;
    // Accepted without asking the font, as both affect the layout and need no glyph of their own.
    if (c == u'\t' || c == u'\n')
        return true;
    if (!Object::OperatorBool(m_TextComponent))
        return false;
    const Ref<Font> font = m_TextComponent->GetFont();
    return Object::OperatorBool(font) && font->HasCharacter(c);
}

std::string InputField::GetClipboard()
{
    // A single-line editor's paste: each line break becomes a space.
    const Ref<GUITextEditor> editor = scripting::MakeRef<GUITextEditor>();
    // The temporary editor serves as the way to the system clipboard; its content is what was
    // pasted.
    editor->Paste();
    return editor->content->get_text();
}

void InputField::SetClipboard(const std::string& value)
{
    // Focus selects the whole content; copying an empty selection leaves the clipboard as it was.
    const Ref<GUITextEditor> editor = scripting::MakeRef<GUITextEditor>();
    // The order matters: the content must be in place before OnFocus selects it, and Copy takes
    // just what is selected.
    editor->content = scripting::MakeRef<GUIContent>(value);
    editor->OnFocus();
    editor->Copy();
}

void InputField::NotifyValueChanged()
{
    // Reports through GetText, so listeners receive the keyboard's text while one is open.
    if (m_OnValueChange)
        m_OnValueChange->Invoke(GetText());
}

void InputField::NotifyEndEdit()
{
    // Passes the field's own stored string, not the result of GetText.
    if (m_EndEdit)
        m_EndEdit->Invoke(m_Text);
}

void InputField::NotifyValueChangedAndRefresh()
{
    // The event goes first, so if a listener changes the text again, the label refresh that
    // follows works with the final value.
    NotifyValueChanged();
    RefreshLabel();
}
} // namespace QuarnEngine::UI

// Registers an enum under its C++ name, taken from #Type, so renaming the type also renames it for
// scripts. The item statements come in as the variable arguments, which puts the commas inside
// them back together, and they use Enum as the short name of the type.
#define INPUT_FIELD_ENUM(Type, ...)                                                                                          \
    SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Type, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, #Type) \
    {                                                                                                                        \
        using Enum = QuarnEngine::UI::Type;                                                                                  \
        __VA_ARGS__                                                                                                          \
    }
// The strings are the names scripts see; they are written out separately and do not follow a
// renamed enumerator.
INPUT_FIELD_ENUM(InputContentType, c.Item("Standard", Enum::Standard); c.Item("Autocorrected", Enum::Autocorrected);
                 c.Item("IntegerNumber", Enum::IntegerNumber); c.Item("DecimalNumber", Enum::DecimalNumber);
                 c.Item("Alphanumeric", Enum::Alphanumeric); c.Item("PersonName", Enum::PersonName);
                 c.Item("EmailAddress", Enum::EmailAddress); c.Item("Password", Enum::Password); c.Item("Pin", Enum::Pin);
                 c.Item("Custom", Enum::Custom);)
INPUT_FIELD_ENUM(InputLineType, c.Item("SingleLine", Enum::SingleLine); c.Item("MultiLineSubmit", Enum::MultiLineSubmit);
                 c.Item("MultiLineNewline", Enum::MultiLineNewline);)
INPUT_FIELD_ENUM(InputKind, c.Item("Standard", Enum::Standard); c.Item("AutoCorrect", Enum::AutoCorrect); c.Item("Password", Enum::Password);)
INPUT_FIELD_ENUM(CharacterValidation, c.Item("None", Enum::None); c.Item("Integer", Enum::Integer); c.Item("Decimal", Enum::Decimal);
                 c.Item("Alphanumeric", Enum::Alphanumeric); c.Item("Name", Enum::Name); c.Item("EmailAddress", Enum::EmailAddress);)
INPUT_FIELD_ENUM(EditResult, c.Item("Continue", Enum::Continue); c.Item("Finish", Enum::Finish);)
#undef INPUT_FIELD_ENUM

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::InputFieldSubmitEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "InputFieldSubmitEvent")
{
    c.Base<QuarnEngine::ScriptEvent<std::string>>();
    // Marked serializable because m_EndEdit, a stored field of the input field, has this type.
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::InputFieldChangeEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "InputFieldChangeEvent")
{
    c.Base<QuarnEngine::ScriptEvent<std::string>>();
    c.Flags(scripting::kClassSerializable);
}

// Connects the C++ class to the script runtime. The strings are the names for stored data and
// scripts, so members can be renamed in C++ without touching them; a changed field string needs
// its old one kept as a FormerlySerializedAsAttribute.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::InputField, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "InputField")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::InputField;
    namespace UI = QuarnEngine::UI;
    // The base and the interfaces repeat the inheritance list of the class declaration, and a
    // change to one has to be made in the other.
    c.Base<UI::Selectable>();
    c.Implements<UI::SelectedUpdateReceiver>();
    c.Implements<UI::BeginDragReceiver>();
    c.Implements<UI::DragReceiver>();
    c.Implements<UI::EndDragReceiver>();
    c.Implements<UI::PointerClickReceiver>();
    c.Implements<UI::SubmitReceiver>();
    c.Implements<UI::CanvasElement>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Input Field");
    // The fields are registered as private, and SerializeField is what marks them for storing all
    // the same.
    c.Field("m_TextComponent", &InputField::m_TextComponent, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("text");
    c.Field("m_Placeholder", &InputField::m_Placeholder, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_ContentType", &InputField::m_ContentType, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_InputType", &InputField::m_InputType, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("inputType");
    c.Field("m_AsteriskChar", &InputField::m_AsteriskChar, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("asteriskChar");
    c.Field("m_KeyboardType", &InputField::m_KeyboardType, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("keyboardType");
    c.Field("m_LineType", &InputField::m_LineType, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_HideMobileInput", &InputField::m_HideMobileInput, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("hideMobileInput");
    c.Field("m_CharacterValidation", &InputField::m_CharacterValidation, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("validation");
    c.Field("m_CharacterLimit", &InputField::m_CharacterLimit, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("characterLimit");
    // Two earlier names are listed, so data stored under either of them is still matched to this
    // field.
    c.Field("m_EndEdit", &InputField::m_EndEdit, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("m_OnSubmit")
        .Attr<FormerlySerializedAsAttribute>("onSubmit");
    c.Field("m_OnValueChange", &InputField::m_OnValueChange, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("onValueChange");
    // Set at run time: a callback has no stored form.
    c.Field("m_OnValidateInput", &InputField::m_OnValidateInput, scripting::kFieldPrivate);
    c.Field("m_SelectionColor", &InputField::m_SelectionColor, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("selectionColor");
    c.Field("m_Text", &InputField::m_Text, scripting::kFieldPrivate).Attr<SerializeField>().Attr<FormerlySerializedAsAttribute>("mValue");
    // The range of 0 to 4 is an attribute on the field; SetCaretBlinkRate itself does not clamp a
    // value passed from code.
    c.Field("m_CaretBlinkRate", &InputField::m_CaretBlinkRate, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 4.0f);
    c.Property<&InputField::GetText, &InputField::SetText>("text");
    // Registered with a getter alone, which makes it read-only for scripts, as are multiLine and
    // wasCanceled below.
    c.Property<&InputField::IsFocused>("isFocused");
    c.Property<&InputField::GetCaretBlinkRate, &InputField::SetCaretBlinkRate>("caretBlinkRate");
    c.Property<&InputField::GetTextComponent, &InputField::SetTextComponent>("textComponent");
    c.Property<&InputField::GetPlaceholder, &InputField::SetPlaceholder>("placeholder");
    c.Property<&InputField::GetSelectionColor, &InputField::SetSelectionColor>("selectionColor");
    c.Property<&InputField::GetEndEditEvent, &InputField::SetEndEditEvent>("onEndEdit");
    c.Property<&InputField::GetValueChangeEvent, &InputField::SetValueChangeEvent>("onValueChange");
    c.Property<&InputField::GetValidator, &InputField::SetValidator>("onValidateInput");
    c.Property<&InputField::GetCharacterLimit, &InputField::SetCharacterLimit>("characterLimit");
    c.Property<&InputField::GetContentType, &InputField::SetContentType>("contentType");
    c.Property<&InputField::GetLineType, &InputField::SetLineType>("lineType");
    c.Property<&InputField::GetInputType, &InputField::SetInputType>("inputType");
    c.Property<&InputField::GetKeyboardType, &InputField::SetKeyboardType>("keyboardType");
    c.Property<&InputField::GetCharacterValidation, &InputField::SetCharacterValidation>("characterValidation");
    c.Property<&InputField::GetAsteriskChar, &InputField::SetAsteriskChar>("asteriskChar");
    c.Property<&InputField::IsMultiLine>("multiLine");
    c.Property<&InputField::WasCanceled>("wasCanceled");
    c.Property<&InputField::GetHideMobileInput, &InputField::SetHideMobileInput>("shouldHideMobileInput");
    // Reading gives the selection's focus, while writing moves anchor and focus together and so
    // clears the selection.
    c.Property<&InputField::GetCaretPosition, &InputField::SetCaretPosition>("caretPosition");
    c.Property<&InputField::GetSelectionAnchor, &InputField::SetSelectionAnchor>("selectionAnchorPosition");
    c.Property<&InputField::GetSelectionFocus, &InputField::SetSelectionFocus>("selectionFocusPosition");
    c.Method<&InputField::ActivateInputField>("ActivateInputField");
    c.Method<&InputField::DeactivateInputField>("DeactivateInputField");
    c.Method<&InputField::ProcessEvent>("ProcessEvent");
    c.Method<&InputField::MoveTextStart>("MoveTextStart");
    c.Method<&InputField::MoveTextEnd>("MoveTextEnd");
    c.Method<&InputField::SelectAll>("SelectAll");
    c.Method<&InputField::CaretBlinkRoutine>("CaretBlinkRoutine");
    c.Method<&InputField::LateUpdate>("LateUpdate", scripting::kMethodFamily);
}
