#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Scripts/Engine/UIVertex.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine
{
class CanvasRenderer;
class Coroutine;
class Event;
class RectTransform;
class TextGenerator;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
class Text;

// The preset that fills in the line type, input kind, keyboard type and validation.
enum class InputContentType : int32_t
{
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    PersonName = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
};

enum class InputLineType : int32_t
{
    SingleLine = 0,
    // Return ends editing.
    MultiLineSubmit = 1,
    // Return inserts a line break.
    MultiLineNewline = 2,
};

enum class InputKind : int32_t
{
    Standard = 0,
    AutoCorrect = 1,
    // The shown text is masked.
    Password = 2,
};

enum class CharacterValidation : int32_t
{
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    Name = 4,
    EmailAddress = 5,
};

// What key processing asks of the field.
enum class EditResult : int32_t
{
    Continue = 0,
    Finish = 1,
};

// (current text, index the character would go to, the character) -> the character to insert, or 0 to
// reject it. Replaces the built-in validation when set.
using InputValidator = scripting::Delegate<char16_t(std::string, int32_t, char16_t)>;

// The field's two events, raised with its text.
class InputFieldSubmitEvent : public ScriptEvent<std::string>
{
public:
    InputFieldSubmitEvent();
    ~InputFieldSubmitEvent() override;
};

class InputFieldChangeEvent : public ScriptEvent<std::string>
{
public:
    InputFieldChangeEvent();
    ~InputFieldChangeEvent() override;
};

// The text entry widget: a selectable that owns one string, shows it through a UI text and edits it
// either in place, from the key events queued for the selected object, or, where the platform has a
// touch-screen keyboard, through that keyboard, which owns the text while open and is read back every
// frame. Focus comes a frame after it is asked for (select, click, submit); Return, Escape, deselection
// or the keyboard closing end it. The caret and the selection highlight are drawn by a canvas renderer
// on a hidden sibling of the text. Text and caret indexes count UTF-16 units. Main thread.
class InputField : public Selectable,
                   public SelectedUpdateReceiver,
                   public BeginDragReceiver,
                   public DragReceiver,
                   public EndDragReceiver,
                   public PointerClickReceiver,
                   public SubmitReceiver,
                   public CanvasElement
{
public:
    InputField();
    ~InputField() override;

    // The characters word-wise caret moves stop at.
    static constexpr char16_t kWordSeparators[] = {u' ', u'.', u','};
    // Appended to the field's object name to name the caret object.
    static constexpr const char* kCaretObjectSuffix = " Input Caret";

    // Settings; each setter stores only a value that differs from the stored one.
    // The keyboard's text while a keyboard is open, else the field's own.
    std::string GetText();
    void SetText(const std::string& value);
    bool IsFocused() const { return m_AllowInput; }
    float GetCaretBlinkRate() const { return m_CaretBlinkRate; }
    void SetCaretBlinkRate(float value);
    scripting::Ref<Text> GetTextComponent() const { return m_TextComponent; }
    void SetTextComponent(const scripting::Ref<Text>& value);
    scripting::Ref<Graphic> GetPlaceholder() const { return m_Placeholder; }
    void SetPlaceholder(const scripting::Ref<Graphic>& value);
    Color GetSelectionColor() const { return m_SelectionColor; }
    void SetSelectionColor(Color value);
    scripting::Ref<InputFieldSubmitEvent> GetEndEditEvent() const { return m_EndEdit; }
    void SetEndEditEvent(const scripting::Ref<InputFieldSubmitEvent>& value) { m_EndEdit = value; }
    scripting::Ref<InputFieldChangeEvent> GetValueChangeEvent() const { return m_OnValueChange; }
    void SetValueChangeEvent(const scripting::Ref<InputFieldChangeEvent>& value) { m_OnValueChange = value; }
    scripting::Ref<InputValidator> GetValidator() const { return m_OnValidateInput; }
    void SetValidator(const scripting::Ref<InputValidator>& value) { m_OnValidateInput = value; }
    // 0 or less: no limit. The current text is not cut.
    int32_t GetCharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int32_t value);
    InputContentType GetContentType() const { return m_ContentType; }
    void SetContentType(InputContentType value);
    InputLineType GetLineType() const { return m_LineType; }
    void SetLineType(InputLineType value);
    InputKind GetInputType() const { return m_InputType; }
    void SetInputType(InputKind value);
    TouchScreenKeyboardType GetKeyboardType() const { return m_KeyboardType; }
    void SetKeyboardType(TouchScreenKeyboardType value);
    CharacterValidation GetCharacterValidation() const { return m_CharacterValidation; }
    void SetCharacterValidation(CharacterValidation value);
    char16_t GetAsteriskChar() const { return m_AsteriskChar; }
    void SetAsteriskChar(char16_t value);
    bool IsMultiLine() const { return m_LineType != InputLineType::SingleLine; }
    bool WasCanceled() const { return m_WasCanceled; }
    // The stored flag where the platform keyboard can hide its own text box; true elsewhere.
    bool GetHideMobileInput();
    void SetHideMobileInput(bool value);
    // True exactly when the platform has no touch-screen keyboard: characters then come from key events.
    static bool IsEditingInPlace();
    // A screen point in the local space of the text component: unchanged without a canvas, the point's
    // inverse transform on an overlay canvas, else through the canvas camera's ray and the text's plane.
    Vector2 ScreenToLocal(Vector2 screenPoint);

    // Caret and selection, as indexes with the input method's composition text counted in. The anchor
    // stays put, the focus moves with the caret.
    int32_t GetCaretIndex();
    void SetCaretIndex(int32_t value);
    int32_t GetSelectIndex();
    void SetSelectIndex(int32_t value);
    bool HasSelection();
    int32_t GetCaretPosition() { return GetSelectIndex(); }
    void SetCaretPosition(int32_t value);
    int32_t GetSelectionAnchor() { return GetCaretIndex(); }
    int32_t GetSelectionFocus() { return GetSelectIndex(); }
    void SetSelectionAnchor(int32_t value);
    void SetSelectionFocus(int32_t value);
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void ClampIndex(int32_t& index);

    // Editing.
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    void InsertChar(char16_t c);
    // Through validation into the text; nothing unless editing in place. Key handling and pasting call
    // these through the virtual table, so a subclass can filter typed and pasted text.
    virtual void AppendChar(char16_t c);
    virtual void AppendText(const std::string& text);
    std::string GetSelectedText();
    // The character to insert at the index, possibly changed, or 0 to reject it.
    char16_t ValidateChar(const std::string& text, int32_t index, char16_t c);
    bool IsDrawableChar(char16_t c);
    // The system clipboard: line breaks of a pasted text become spaces; copying nothing keeps what the
    // clipboard held.
    static std::string GetClipboard();
    static void SetClipboard(const std::string& value);

    void NotifyValueChanged();
    void NotifyEndEdit();
    void NotifyValueChangedAndRefresh();

    // Display.
    void RefreshLabel();
    void FitDrawRange(const scripting::Ref<TextGenerator>& generator, int32_t caret, int32_t& drawStart, int32_t& drawEnd);
    int32_t LineOfCharacter(int32_t index, const scripting::Ref<TextGenerator>& generator);
    static int32_t LineStartIndex(const scripting::Ref<TextGenerator>& generator, int32_t line);
    static int32_t LineEndIndex(const scripting::Ref<TextGenerator>& generator, int32_t line);
    bool IsSelectionVisible();
    void MarkGeometryDirty();
    void UpdateCaretGeometry();
    void SyncCaretTransform();
    void FillCaretVertices(const scripting::Ref<Graphic::VertexList>& vertices);
    void ShowCaret();
    void StartCaretBlink();
    scripting::Ref<scripting::IEnumerator> CaretBlinkRoutine();
    scripting::Ref<TextGenerator> GetInputGenerator();
    int32_t GetDrawStart() const { return m_DrawStart; }
    int32_t GetDrawEnd() const { return m_DrawEnd; }
    bool IsCaretVisible() const { return m_CaretVisible; }
    scripting::Ref<CanvasRenderer> GetCaretRenderer() const { return m_CaretRenderer; }

    // Activation and input.
    void ActivateInputField();
    void DeactivateInputField();
    EditResult ProcessEvent(const scripting::Ref<Event>& event) { return ProcessKey(event); }
    EditResult ProcessKey(const scripting::Ref<Event>& event);
    // The keyboard every field shares, or null while none was opened since the last deactivation.
    static scripting::Ref<TouchScreenKeyboard> GetKeyboard() { return s_Keyboard; }

    // Engine messages and the frame step.
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate();
    void ApplyStateTransition(SelectionState state, bool instant) override;

    // Event receivers.
    void OnSelect(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnDeselect(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnPointerClick(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnSubmit(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnSelectedUpdate(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnEndDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;

    // The canvas element: the caret geometry in the late stage before rendering.
    void Rebuild(CanvasRebuildStage stage) override;
    scripting::Ref<Transform> GetTransform() override;
    bool IsDestroyed() override;

    // Stored with the scene.
    scripting::Ref<Text> m_TextComponent;
    scripting::Ref<Graphic> m_Placeholder;
    InputContentType m_ContentType = InputContentType::Standard;
    InputKind m_InputType = InputKind::Standard;
    char16_t m_AsteriskChar = u'*';
    TouchScreenKeyboardType m_KeyboardType = TouchScreenKeyboardType::Default;
    InputLineType m_LineType = InputLineType::SingleLine;
    bool m_HideMobileInput = false;
    CharacterValidation m_CharacterValidation = CharacterValidation::None;
    int32_t m_CharacterLimit = 0;
    scripting::Ref<InputFieldSubmitEvent> m_EndEdit;
    scripting::Ref<InputFieldChangeEvent> m_OnValueChange;
    scripting::Ref<InputValidator> m_OnValidateInput;
    Color m_SelectionColor{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    std::string m_Text;
    float m_CaretBlinkRate = 0.85f;

private:
    void ApplyContentType();
    void SetCustom();
    void SetCustomUnlessStandardOrAutocorrected();
    void ActivateNow();
    bool MayDrag(const scripting::Ref<PointerEventInfo>& eventInfo);
    scripting::Ref<scripting::IEnumerator> DragOutsideRoutine(scripting::Ref<PointerEventInfo> eventInfo);
    int32_t LineAtPosition(const scripting::Ref<TextGenerator>& generator, Vector2 point);
    int32_t CharacterIndexAtPosition(Vector2 point);
    void MoveLeft(bool shift, bool word);
    void MoveRight(bool shift, bool word);
    void MoveUp(bool shift, bool toStart);
    void MoveDown(bool shift, bool toEnd);
    int32_t PreviousWordStart();
    int32_t NextWordStart();
    int32_t CharacterAbove(int32_t index, bool toStart);
    int32_t CharacterBelow(int32_t index, bool toEnd);
    void BuildCaret(const scripting::Ref<Graphic::VertexList>& vertices, Vector2 offset);
    void BuildSelectionHighlight(const scripting::Ref<Graphic::VertexList>& vertices, Vector2 offset);
    void CreateCaretVertices();
    void OnTextVerticesDirty();
    // The current text in UTF-16 units, and writing it back.
    std::u16string Units();
    void StoreUnits(const std::u16string& units);

    int32_t m_CaretPosition = 0;
    int32_t m_CaretSelectPosition = 0;
    bool m_AllowInput = false;
    bool m_ActivateNextUpdate = false;
    std::string m_TextBeforeEdit;
    bool m_WasCanceled = false;
    int32_t m_DrawStart = 0;
    int32_t m_DrawEnd = 0;
    scripting::Ref<TextGenerator> m_InputGenerator;
    bool m_SuppressLabelRefresh = false;
    scripting::Ref<RectTransform> m_CaretObjectRect;
    scripting::Ref<CanvasRenderer> m_CaretRenderer;
    scripting::Ref<scripting::Array<UIVertex>> m_CaretVertices;
    scripting::Ref<Graphic::VertexList> m_VertexScratch;
    bool m_CaretVisible = false;
    scripting::Ref<Coroutine> m_BlinkRoutine;
    float m_BlinkStartTime = 0.0f;
    bool m_DragActive = false;
    bool m_DragOutside = false;
    scripting::Ref<Coroutine> m_DragRoutine;
    bool m_FocusTransitionDone = false;
    scripting::Ref<Event> m_KeyEvent;
    // The two listeners on the text component's vertices.
    scripting::Ref<Graphic::DirtyCallback> m_MarkGeometryListener;
    scripting::Ref<Graphic::DirtyCallback> m_RefreshLabelListener;

    static scripting::Ref<TouchScreenKeyboard> s_Keyboard;
};
} // namespace QuarnEngine::UI
