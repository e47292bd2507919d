// The input field's part in the event system and the frame: activation and deactivation, the
// touch-screen keyboard read back every frame, key processing for editing in place, caret movement,
// pointer presses and drag selection, and the state shown while focused.
#include <algorithm>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/Text.h"

namespace QuarnEngine::UI
{
using scripting::Ref;
using scripting::Utf8ToUtf16;

namespace
{
// Key codes of the engine's key code enumeration.
enum : int32_t
{
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyA = 97,
    kKeyC = 99,
    kKeyV = 118,
    kKeyX = 120,
    kKeyDelete = 127,
    kKeyKeypadEnter = 271,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyHome = 278,
    kKeyEnd = 279,
};
// Modifier bits of an event.
constexpr int32_t kShiftBit = 1;
constexpr int32_t kControlBit = 2;
constexpr int32_t kAltBit = 4;
constexpr int32_t kCommandBit = 8;

// The command key acts as control on the desktop platforms.
bool ControlHeld(int32_t modifiers)
{
    const int32_t platform = Application::get_platform();
    // For these platform values just the command bit is looked at, for the others just the control
    // bit.
    const bool commandIsControl = platform == 0 || platform == 1 || platform == 3;
    return (modifiers & (commandIsControl ? kCommandBit : kControlBit)) != 0;
}

bool IsWordSeparator(char16_t c)
{
    return std::find(std::begin(InputField::kWordSeparators), std::end(InputField::kWordSeparators), c) != std::end(InputField::kWordSeparators);
}

// The value is in the generator's own units, not divided by pixels per unit, so it is fit for
// comparing positions of the same generator. An index outside the list gives 0.
float CursorX(const Ref<TextGenerator>& generator, int32_t index)
{
    const Ref<TextGenerator::CharacterList> characters = generator->get_characters();
    return index >= 0 && index < characters->Count() ? (*characters)[index].cursorPosition.x : 0.0f;
}
} // namespace

// Activation.

void InputField::ActivateInputField()
{
    // Only asks for activation: ActivateNow runs from the next LateUpdate. The field must be able
    // to show text and take input at the time of the request.
    if (!Object::OperatorBool(m_TextComponent) || !Object::OperatorBool(m_TextComponent->GetFont()) || !IsActive() || !IsInteractable())
        return;
    // The field still has focus but its keyboard was put away, so the same keyboard is shown again
    // with the current text.
    if (IsFocused() && s_Keyboard && !s_Keyboard->get_active())
    {
        s_Keyboard->set_active(true);
        s_Keyboard->set_text(m_Text);
    }
    m_ActivateNextUpdate = true;
}

// Does the real work of taking focus. The field first makes itself the selected object, because
// the event system sends key updates to the selected one.
void InputField::ActivateNow()
{
    const Ref<EventSystem> eventSystem = EventSystem::GetActiveSystem();
    if (Object::OperatorBool(eventSystem) && !Object::OperatorEqual(eventSystem->GetSelectedGameObject(), get_gameObject()))
        eventSystem->SetSelectedGameObject(get_gameObject(), eventSystem->GetSharedEventInfo());
    if (TouchScreenKeyboard::get_isSupported())
    {
        if (Input::get_touchSupported())
            TouchScreenKeyboard::set_hideInput(GetHideMobileInput());
        const bool secure = m_InputType == InputKind::Password;
        const bool autocorrection = !secure && m_InputType == InputKind::AutoCorrect;
        // The handle is shared by all input fields, so just one keyboard session exists at a time.
        s_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, autocorrection, IsMultiLine(), secure, false, "");
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAll();
    }
    // Must be set before ShowCaret and RefreshLabel, which treat an unfocused field differently.
    m_AllowInput = true;
    // Kept so that DeactivateInputField can put it back when editing is cancelled.
    m_TextBeforeEdit = GetText();
    m_WasCanceled = false;
    ShowCaret();
    RefreshLabel();
}

// Carries out a pending activation, then, for a field edited through the touch-screen keyboard,
// copies the keyboard's text and end state into the field. Fields edited in place get their keys
// through OnSelectedUpdate and leave early.
void InputField::LateUpdate()
{
    if (m_ActivateNextUpdate)
    {
        if (!IsFocused())
        {
            ActivateNow();
            // Cleared after ActivateNow, because selecting the object there can lead to OnSelect,
            // which sets the flag again.
            m_ActivateNextUpdate = false;
            return;
        }
        m_ActivateNextUpdate = false;
    }
    if (IsEditingInPlace() || !IsFocused())
        return;
    SyncCaretTransform();
    // The keyboard went away on its own. Cancellation has to be noted before OnDeselect, since
    // DeactivateInputField decides by it whether to restore the old text.
    if (!s_Keyboard || !s_Keyboard->get_active())
    {
        if (s_Keyboard && s_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    const std::string keyboardText = s_Keyboard->get_text();
    if (m_Text != keyboardText)
    {
        // The field's text is the keyboard's, validated character by character and cut to the limit.
        std::u16string text;
        for (char16_t c : Utf8ToUtf16(keyboardText))
        {
            if (c == u'\r' || c == 3)
                c = u'\n';
            // Validators see the characters accepted so far and the position after them. For "a1b"
            // with digits rejected, they get "" at 0, "a" at 1 and "a" at 1 again, and the result
            // is "ab".
            const std::string sofar = scripting::Utf16ToUtf8(text);
            // A validation callback set on the field takes the place of the built-in rule; the two
            // are not combined.
            if (m_OnValidateInput)
                c = m_OnValidateInput->Invoke(sofar, static_cast<int32_t>(text.size()), c);
            else if (m_CharacterValidation != CharacterValidation::None)
                c = ValidateChar(sofar, static_cast<int32_t>(text.size()), c);
            // Tested after validation, so the validator decides whether a line break arrives here
            // at all. Whatever the keyboard holds behind the break is dropped.
            if (c == u'\n' && m_LineType == InputLineType::MultiLineSubmit)
            {
                // A submitting line break ends editing with the text before it.
                StoreUnits(text);
                s_Keyboard->set_text(m_Text);
                OnDeselect(nullptr);
                return;
            }
            // A validator rejects a character by returning 0.
            if (c != 0)
                text.push_back(c);
        }
        // The limit counts UTF-16 units and is applied after validation, so rejected characters do
        // not use it up. Zero or less means no limit.
        if (m_CharacterLimit > 0 && static_cast<int32_t>(text.size()) > m_CharacterLimit)
            text.resize(static_cast<size_t>(m_CharacterLimit));
        StoreUnits(text);
        // Caret and selection end both go behind the last character, which leaves nothing selected
        // after a change from the keyboard.
        m_CaretSelectPosition = static_cast<int32_t>(text.size());
        ClampIndex(m_CaretSelectPosition);
        m_CaretPosition = static_cast<int32_t>(text.size());
        ClampIndex(m_CaretPosition);
        // The keyboard shows the validated text.
        if (m_Text != keyboardText)
            s_Keyboard->set_text(m_Text);
        NotifyValueChanged();
        RefreshLabel();
    }
    // Checked after the text was copied, so the last change made before the keyboard was closed is
    // kept. The handle is tested again because a listener of the value change may have ended
    // editing and released it.
    if (s_Keyboard && s_Keyboard->get_done())
    {
        if (s_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// Ends editing and may be called repeatedly: without focus it returns at once, so the end-edit
// notice goes out once for each session.
void InputField::DeactivateInputField()
{
    if (!IsFocused())
        return;
    m_FocusTransitionDone = false;
    // Cleared before text and listeners are touched, so a call back into this method from one of
    // them finds the field without focus and returns.
    m_AllowInput = false;
    if (Object::OperatorBool(m_TextComponent) && IsInteractable())
    {
        // The old text is restored before NotifyEndEdit, so listeners see the restored value and
        // not the cancelled one.
        if (m_WasCanceled)
            SetText(m_TextBeforeEdit);
        if (s_Keyboard)
        {
            // The keyboard is closed and the shared handle released together. A handle left behind
            // would make MayDrag refuse pointer selection.
            s_Keyboard->set_active(false);
            s_Keyboard = nullptr;
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        NotifyEndEdit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    // With focus gone the next rebuild adds no vertices, which takes the caret or highlight off
    // the screen.
    MarkGeometryDirty();
}

// Sets the window to the whole text and listens to the text component. What is attached here is
// detached in OnDisable, so the two must be changed together.
void InputField::OnEnable()
{
    Selectable::OnEnable();
    m_DrawStart = 0;
    m_DrawEnd = static_cast<int32_t>(Utf8ToUtf16(m_Text).size());
    if (Object::OperatorBool(m_TextComponent))
    {
        // The callbacks are kept in members because removing them later needs the same objects.
        m_MarkGeometryListener = Graphic::DirtyCallback::Bind<&InputField::MarkGeometryDirty>(this);
        m_RefreshLabelListener = Graphic::DirtyCallback::Bind<&InputField::OnTextVerticesDirty>(this);
        m_TextComponent->AddDirtyVerticesListener(m_MarkGeometryListener);
        m_TextComponent->AddDirtyVerticesListener(m_RefreshLabelListener);
        RefreshLabel();
    }
}

void InputField::OnTextVerticesDirty() { RefreshLabel(); }

void InputField::OnDisable()
{
    // With the handle dropped, a later ShowCaret can start a fresh blink routine.
    m_BlinkRoutine = nullptr;
    // Read first, because DeactivateInputField clears the focus.
    const bool wasFocused = IsFocused();
    DeactivateInputField();
    // A field going away while its text component or interactability is gone leaves the keyboard it
    // opened with nobody to read it: close it and let go of the handle, which would otherwise outlive
    // the engine.
    if (wasFocused && s_Keyboard)
    {
        s_Keyboard->set_active(false);
        s_Keyboard = nullptr;
    }
    if (Object::OperatorBool(m_TextComponent))
    {
        m_TextComponent->RemoveDirtyVerticesListener(m_MarkGeometryListener);
        m_TextComponent->RemoveDirtyVerticesListener(m_RefreshLabelListener);
    }
    // The listeners hold the field: letting go of them breaks the ring with the text component.
    m_MarkGeometryListener = nullptr;
    m_RefreshLabelListener = nullptr;
    // Takes back any rebuild still requested, so the registry does not call a disabled field.
    CanvasRebuildRegistry::UnregisterForRebuild(Ref<CanvasElement>(this));
    // No rebuild will follow, so the quads are removed directly with an empty list.
    if (Object::OperatorBool(m_CaretRenderer))
        m_CaretRenderer->SetVertices(Graphic::VertexList::New());
    Selectable::OnDisable();
}

// The first press passes through as Pressed and sets the flag. After that, each state is shown as
// Highlighted until DeactivateInputField clears it.
void InputField::ApplyStateTransition(SelectionState state, bool instant)
{
    // Once a press was shown while focused, the field stays highlighted until editing ends.
    if (m_FocusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_FocusTransitionDone = true;
    Selectable::ApplyStateTransition(state, instant);
}

// Event receivers.

void InputField::OnSelect(const Ref<BaseEventInfo>& eventInfo)
{
    Selectable::OnSelect(eventInfo);
    ActivateInputField();
}

// LateUpdate passes a null event when the keyboard ends editing, so nothing here may rely on
// eventInfo being set. Editing ends before the base class handles the deselection.
void InputField::OnDeselect(const Ref<BaseEventInfo>& eventInfo)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventInfo);
}

void InputField::OnPointerClick(const Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left)
        return;
    ActivateInputField();
}

// While the field has focus a submit does nothing here; the return key is handled in ProcessKey.
void InputField::OnSubmit(const Ref<BaseEventInfo>&)
{
    if (!IsActive() || !IsInteractable())
        return;
    if (!IsFocused())
        m_ActivateNextUpdate = true;
}

// Empties the event queue while the field is selected and focused, and hands key presses to
// ProcessKey one by one.
void InputField::OnSelectedUpdate(const Ref<BaseEventInfo>& eventInfo)
{
    if (!IsFocused())
        return;
    // One event object is made on first use and filled again by each PopEvent, so it must not be
    // kept beyond the loop pass.
    if (!m_KeyEvent)
    {
        m_KeyEvent = scripting::MakeRef<Event>();
        m_KeyEvent->Init();
    }
    bool consumed = false;
    while (Event::PopEvent(m_KeyEvent))
    {
        // Other queued events are taken and ignored while the field has focus.
        if (m_KeyEvent->get_rawType() != EventType::KeyDown)
            continue;
        consumed = true;
        if (ProcessKey(m_KeyEvent) == EditResult::Finish)
        {
            // Leaving the loop here keeps the remaining queued events out of the finished edit.
            DeactivateInputField();
            break;
        }
    }
    // One refresh covers all keys of this update. After a finish it also shows the text from its
    // beginning.
    if (consumed)
        RefreshLabel();
    eventInfo->Use();
}

// Editing and movement keys are handled in the switch and return. Keys that break out of it go on
// to the character part below and may be inserted.
EditResult InputField::ProcessKey(const Ref<Event>& event)
{
    const int32_t modifiers = event->get_modifiers();
    const bool shift = (modifiers & kShiftBit) != 0;
    const bool control = ControlHeld(modifiers);
    // Shortcuts need control without shift or alt. With either of those held, the letter leaves
    // the switch and is treated as an ordinary character.
    const bool controlOnly = control && (modifiers & kAltBit) == 0 && !shift;
    switch (event->get_keyCode())
    {
        case kKeyBackspace:
            DeleteBackward();
            return EditResult::Continue;
        case kKeyDelete:
            DeleteForward();
            return EditResult::Continue;
        case kKeyReturn:
        case kKeyKeypadEnter:
            // Line types other than MultiLineNewline finish editing. For that type the key goes on
            // below, where a carriage return becomes a line break to insert.
            if (m_LineType != InputLineType::MultiLineNewline)
                return EditResult::Finish;
            break;
        case kKeyEscape:
            // Finishing leads to DeactivateInputField, which restores the text from before the
            // edit because of this flag.
            m_WasCanceled = true;
            return EditResult::Finish;
        case kKeyUp:
            MoveUp(shift, true);
            return EditResult::Continue;
        case kKeyDown:
            MoveDown(shift, true);
            return EditResult::Continue;
        case kKeyRight:
            MoveRight(shift, control);
            return EditResult::Continue;
        case kKeyLeft:
            MoveLeft(shift, control);
            return EditResult::Continue;
        case kKeyHome:
            MoveTextStart(shift);
            return EditResult::Continue;
        case kKeyEnd:
            MoveTextEnd(shift);
            return EditResult::Continue;
        case kKeyA:
            if (!controlOnly)
                break;
            SelectAll();
            return EditResult::Continue;
        case kKeyC:
            if (!controlOnly)
                break;
            SetClipboard(GetSelectedText());
            return EditResult::Continue;
        case kKeyV:
            if (!controlOnly)
                break;
            AppendText(GetClipboard());
            return EditResult::Continue;
        case kKeyX:
            if (!controlOnly)
                break;
            // Copied first, since the selected text is gone after the deletion.
            SetClipboard(GetSelectedText());
            DeleteSelection();
            NotifyValueChanged();
            RefreshLabel();
            return EditResult::Continue;
        default:
            break;
    }
    char16_t c = event->get_character();
    // A tab is swallowed in a single-line field instead of being inserted.
    if (!IsMultiLine() && c == u'\t')
        return EditResult::Continue;
    if (c == u'\r' || c == 3)
        c = u'\n';
    if (IsDrawableChar(c))
        AppendChar(c);
    // Key presses used by an input method may carry no character but still change the composition,
    // so the label is rebuilt to show it.
    if (c == 0 && !Input::get_compositionString().empty())
        RefreshLabel();
    return EditResult::Continue;
}

// Caret movement.

void InputField::MoveLeft(bool shift, bool word)
{
    // A plain left key first collapses the selection to its left end and moves no further: caret 2
    // and selection end 6 both become 2.
    if (HasSelection() && !shift)
    {
        const int32_t start = std::min(GetCaretIndex(), GetSelectIndex());
        SetSelectIndex(start);
        SetCaretIndex(start);
        return;
    }
    // Movement starts from the selection end. At the start of the text the result is -1, which is
    // not clamped here.
    const int32_t position = word ? PreviousWordStart() : GetSelectIndex() - 1;
    // With shift the caret index stays as the fixed end and just the selection end moves, which
    // extends or shrinks the selection.
    if (!shift)
        SetCaretIndex(position);
    SetSelectIndex(position);
}

void InputField::MoveRight(bool shift, bool word)
{
    // Mirrors MoveLeft: with 2 and 6 selected, both ends become 6 and the key is used up.
    if (HasSelection() && !shift)
    {
        const int32_t end = std::max(GetCaretIndex(), GetSelectIndex());
        SetSelectIndex(end);
        SetCaretIndex(end);
        return;
    }
    const int32_t position = word ? NextWordStart() : GetSelectIndex() + 1;
    if (!shift)
        SetCaretIndex(position);
    SetSelectIndex(position);
}

void InputField::MoveUp(bool shift, bool toStart)
{
    // Unlike MoveLeft, collapsing does not end the move: the step upwards starts from the
    // collapsed position. A single-line field has no line above and goes to its start.
    if (HasSelection() && !shift)
    {
        const int32_t start = std::min(GetCaretIndex(), GetSelectIndex());
        SetSelectIndex(start);
        SetCaretIndex(start);
    }
    const int32_t position = IsMultiLine() ? CharacterAbove(GetSelectIndex(), toStart) : 0;
    if (!shift)
        SetCaretIndex(position);
    SetSelectIndex(position);
}

void InputField::MoveDown(bool shift, bool toEnd)
{
    // As in MoveUp, the step follows the collapse. In a single-line field it leads to the end of
    // the text.
    if (HasSelection() && !shift)
    {
        const int32_t end = std::max(GetCaretIndex(), GetSelectIndex());
        SetSelectIndex(end);
        SetCaretIndex(end);
    }
    const int32_t position = IsMultiLine() ? CharacterBelow(GetSelectIndex(), toEnd) : static_cast<int32_t>(Units().size());
    if (!shift)
        SetCaretIndex(position);
    SetSelectIndex(position);
}

void InputField::MoveTextStart(bool shift)
{
    if (shift)
    {
        SetSelectIndex(0);
    }
    else
    {
        SetCaretIndex(0);
        // Reads the caret back instead of repeating the 0, so both ends agree on whatever the
        // setter stored.
        SetSelectIndex(GetCaretIndex());
    }
    RefreshLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t length = static_cast<int32_t>(Units().size());
    if (shift)
    {
        SetSelectIndex(length);
    }
    else
    {
        SetCaretIndex(length);
        SetSelectIndex(GetCaretIndex());
    }
    RefreshLabel();
}

// Searches backwards from two units before the selection end, so a separator directly in front of
// it is skipped. With a space as separator, "one two" gives 4 from position 7 and 0 from position
// 4.
int32_t InputField::PreviousWordStart()
{
    const int32_t focus = GetSelectIndex();
    if (focus - 2 < 0)
        return 0;
    const std::u16string units = Units();
    int32_t found = -1;
    for (int32_t i = std::min(focus - 2, static_cast<int32_t>(units.size()) - 1); i >= 0; --i)
        if (IsWordSeparator(units[static_cast<size_t>(i)]))
        {
            found = i;
            break;
        }
    return found + 1;
}

// Searches forwards from the unit after the selection end and returns the place behind the
// separator found. With a space as separator, "one two" gives 4 from position 0, and from position
// 4 the length, 7.
int32_t InputField::NextWordStart()
{
    const std::u16string units = Units();
    const int32_t length = static_cast<int32_t>(units.size());
    const int32_t focus = GetSelectIndex();
    if (focus + 1 >= length)
        return length;
    for (int32_t i = focus + 1; i < length; ++i)
        if (IsWordSeparator(units[static_cast<size_t>(i)]))
            return i + 1;
    return length;
}

// Keeps the horizontal position while changing lines, using the layout of the full text, so
// indices need no m_DrawStart. On the first line the result is the text's start or the unchanged
// index, depending on toStart.
int32_t InputField::CharacterAbove(int32_t index, bool toStart)
{
    const Ref<TextGenerator> generator = GetInputGenerator();
    if (index >= generator->get_visibleCharacterCount())
        return 0;
    const float x = CursorX(generator, index);
    const int32_t line = LineOfCharacter(index, generator);
    if (line < 1)
        return toStart ? 0 : index;
    // The last place on the upper line, before its final unit. It is the result when that line is
    // too short to reach x. With the current line starting at 6, end is 5.
    const int32_t end = LineStartIndex(generator, line) - 1;
    for (int32_t j = LineStartIndex(generator, line - 1); j < end; ++j)
        if (CursorX(generator, j) >= x)
            return j;
    return end;
}

int32_t InputField::CharacterBelow(int32_t index, bool toEnd)
{
    const Ref<TextGenerator> generator = GetInputGenerator();
    const int32_t length = static_cast<int32_t>(Units().size());
    if (index >= generator->get_visibleCharacterCount())
        return length;
    const float x = CursorX(generator, index);
    const int32_t line = LineOfCharacter(index, generator);
    // On the last line there is nowhere to go down to, so the result is the end of the text or,
    // without toEnd, the unchanged index.
    if (line + 1 >= generator->get_lineCount())
        return toEnd ? length : index;
    const int32_t end = LineEndIndex(generator, line + 1);
    // Takes the first character on the lower line that starts at or right of x.
    for (int32_t j = LineStartIndex(generator, line + 1); j < end; ++j)
        if (CursorX(generator, j) >= x)
            return j;
    return end;
}

// Pointer and drag.

bool InputField::MayDrag(const Ref<PointerEventInfo>& eventInfo)
{
    return IsActive() && IsInteractable() && eventInfo->GetButton() == PointerButton::Left && Object::OperatorBool(m_TextComponent) &&
           !s_Keyboard;
}

void InputField::OnBeginDrag(const Ref<PointerEventInfo>& eventInfo)
{
    if (MayDrag(eventInfo))
        m_DragActive = true;
}

void InputField::OnEndDrag(const Ref<PointerEventInfo>& eventInfo)
{
    if (MayDrag(eventInfo))
        m_DragActive = false;
}

void InputField::OnDrag(const Ref<PointerEventInfo>& eventInfo)
{
    if (!MayDrag(eventInfo))
        return;
    const Ref<RectTransform> rect = m_TextComponent->GetRectTransform();
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalInRect(rect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local);
    // Hit testing works on the visible slice, so m_DrawStart turns the result into a position in
    // the full text. Just the selection end moves; the caret stays where the press put it.
    SetSelectIndex(CharacterIndexAtPosition(local) + m_DrawStart);
    MarkGeometryDirty();
    // Updated on each drag event and read by DragOutsideRoutine, which stops when the pointer is
    // back inside.
    m_DragOutside = !RectTransformUtility::RectangleContainsScreenPoint(rect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera());
    if (m_DragOutside && !m_DragRoutine)
        m_DragRoutine = StartCoroutine_Auto(DragOutsideRoutine(eventInfo));
    eventInfo->Use();
}

// Goes on scrolling while the pointer rests outside the text and sends no drag events. The event
// is taken by value because the coroutine outlives the call in OnDrag and must hold its own
// reference.
Ref<scripting::IEnumerator> InputField::DragOutsideRoutine(Ref<PointerEventInfo> eventInfo)
{
    while (m_DragActive && m_DragOutside)
    {
        const Ref<RectTransform> rect = m_TextComponent->GetRectTransform();
        Vector2 local;
        RectTransformUtility::ScreenPointToLocalInRect(rect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local);
        const Rect r = rect->get_rect();
        if (IsMultiLine())
        {
            // Shift is passed as true, so each step extends the selection instead of moving the
            // caret.
            if (local.y > r.get_yMax())
                MoveUp(true, true);
            else if (local.y < r.get_yMin())
                MoveDown(true, true);
        }
        else
        {
            if (local.x < r.get_xMin())
                MoveLeft(true, false);
            else if (local.x > r.get_xMax())
                MoveRight(true, false);
        }
        // Fits the window to the moved selection end, which is what makes the text scroll.
        RefreshLabel();
        // The wait sets the scrolling speed: about ten lines or twenty characters a second.
        co_yield scripting::MakeRef<WaitForSeconds>(IsMultiLine() ? 0.1f : 0.05f);
    }
    // Lets OnDrag start a new routine the next time the pointer leaves the text.
    m_DragRoutine = nullptr;
}

void InputField::OnPointerDown(const Ref<PointerEventInfo>& eventInfo)
{
    if (!MayDrag(eventInfo))
        return;
    if (const Ref<EventSystem> eventSystem = EventSystem::GetActiveSystem(); Object::OperatorBool(eventSystem))
        eventSystem->SetSelectedGameObject(get_gameObject(), eventInfo);
    // Selecting the object just requests activation, which happens in LateUpdate, so this still
    // tells whether the field had focus before the press.
    const bool wasFocused = m_AllowInput;
    Selectable::OnPointerDown(eventInfo);
    // Without an open keyboard the press just asks for one. OnSelect is called directly because
    // selecting an object that is already selected need not raise the event.
    if (TouchScreenKeyboard::get_isSupported() && (!s_Keyboard || !s_Keyboard->get_active()))
    {
        OnSelect(eventInfo);
        return;
    }
    // A press that gives the field focus keeps the whole-text selection of the activation.
    if (wasFocused)
    {
        const int32_t index = CharacterIndexAtPosition(ScreenToLocal(eventInfo->GetPosition())) + m_DrawStart;
        SetCaretIndex(index);
        SetSelectIndex(index);
    }
    RefreshLabel();
    eventInfo->Use();
}

// Converts a screen point into the text's local space according to how the canvas is drawn.
// Without a canvas the point comes back unchanged, and without a camera where one is needed the
// result is (0, 0).
Vector2 InputField::ScreenToLocal(Vector2 screenPoint)
{
    const Ref<Canvas> canvas = m_TextComponent->GetCanvas();
    if (!Object::OperatorBool(canvas))
        return screenPoint;
    const Ref<Transform> transform = m_TextComponent->get_transform();
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
    {
        // On an overlay canvas screen pixels are world units, so no camera is involved.
        const Vector3 local = transform->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
        return Vector2(local.x, local.y);
    }
    const Ref<Camera> camera = canvas->get_worldCamera();
    if (!Object::OperatorBool(camera))
        return Vector2(0.0f, 0.0f);
    // For other canvases a ray is sent from the camera through the point and met with the plane
    // the text lies in. If distance stays 0, the ray's origin is converted.
    const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    const Plane plane(transform->get_forward(), transform->get_position());
    float distance = 0.0f;
    plane.Raycast(ray, distance);
    const Vector3 local = transform->InverseTransformPoint(ray.PointAt(distance));
    return Vector2(local.x, local.y);
}

// Returns -1 above the text and the line count below it, and the caller must handle both before
// using the line as an index.
int32_t InputField::LineAtPosition(const Ref<TextGenerator>& generator, Vector2 point)
{
    if (!IsMultiLine())
        return 0;
    float top = m_TextComponent->GetRectTransform()->get_rect().get_yMax();
    if (point.y > top)
        return -1;
    const float ppu = m_TextComponent->GetPixelsPerUnit();
    const Ref<TextGenerator::LineList> lines = generator->get_lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        const float height = static_cast<float>((*lines)[i].height) / ppu;
        if (top - height < point.y && point.y <= top)
            return i;
        top -= height;
    }
    return lines->Count();
}

// The result is relative to the visible slice, so callers add m_DrawStart. A point above the text
// gives 0, one below it the visible character count, and a missing or empty layout gives 0.
int32_t InputField::CharacterIndexAtPosition(Vector2 point)
{
    const Ref<TextGenerator> generator = m_TextComponent->GetCachedTextGenerator();
    if (!generator || generator->get_lineCount() == 0)
        return 0;
    const int32_t line = LineAtPosition(generator, point);
    if (line < 0)
        return 0;
    const int32_t visible = generator->get_visibleCharacterCount();
    if (line >= generator->get_lineCount())
        return visible;
    const float ppu = m_TextComponent->GetPixelsPerUnit();
    const Ref<TextGenerator::CharacterList> characters = generator->get_characters();
    const int32_t end = LineEndIndex(generator, line);
    for (int32_t i = LineStartIndex(generator, line); i < end && i < visible && i < characters->Count(); ++i)
    {
        // The layout is in the generator's units and the point in local units, so position and
        // width are divided by pixels per unit first.
        const float x = (*characters)[i].cursorPosition.x / ppu;
        const float width = (*characters)[i].characterWidth / ppu;
        // Nearer the character's left edge than its right one.
        if (point.x - x < x + width - point.x)
            return i;
    }
    // The point lies right of the middle of the last character tested. On the last line this is
    // the place behind the final visible character.
    return end;
}
} // namespace QuarnEngine::UI
