/*
 * Drives an input field from both ends: queued key-down records stand in for a hardware keyboard,
 * and a scripted keyboard answers the engine's on-screen keyboard calls. SetUp installs that
 * keyboard before building the field, then records the field's change and end events in one
 * ordered list. Key and Type queue their events and run a frame, so a test can check the result as
 * soon as they return.
 */
#include "InputFieldTestSupport.h"

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/Font.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

namespace
{
// The provider function receives no fixture, so it finds the running test's keyboard here; set in
// SetUp and null again after TearDown.
ScriptedKeyboard* g_Keyboard = nullptr;
OnScreenKeyboard* ProvideScriptedKeyboard(bool) { return g_Keyboard; }
constexpr int32_t kKeyDownType = 4;
} // namespace

void ScriptedKeyboard::setKeyboardParams(const KeyboardParams& params)
{
    // Parameters that arrive while the keyboard is up close it first, leaving isDone true until
    // show() clears it.
    if (isActive)
        hide();
    lastParams = params;
    text = params.text != nullptr ? params.text : "";
    ++opened;
}

void ScriptedKeyboard::show()
{
    isActive = true;
    isDone = false;
    isCanceled = false;
}

// Leaves isCanceled alone: Cancel() sets it beforehand and so ends with both flags true, while
// PressDone() ends with isDone only.
void ScriptedKeyboard::hide()
{
    isActive = false;
    isDone = true;
}

void InputFieldTest::SetUp()
{
    WidgetSceneTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // again here.
    if (HasFatalFailure())
        return;
    m_SavedProvider = GetOnScreenKeyboardProvider();
    g_Keyboard = &keyboard;
    SetOnScreenKeyboardProvider(&ProvideScriptedKeyboard);
    GetGUIEventManager().Clear();
    font = MakeStaticFont();
    field = MakeField("Field");
    text = field->GetTextComponent();
    field->GetValueChangeEvent()->Subscribe(qe::EventCallback<std::string>::FromFunction([this](std::string value) { raised.push_back("change:" + value); }));
    field->GetEndEditEvent()->Subscribe(qe::EventCallback<std::string>::FromFunction([this](std::string value) { raised.push_back("end:" + value); }));
    harness.StepFrame();
}

void InputFieldTest::TearDown()
{
    // The references go before the scene does, and the scripted keyboard stays installed until the
    // scene is down, so calls made during teardown still reach it.
    field = nullptr;
    text = nullptr;
    font = nullptr;
    WidgetSceneTest::TearDown();
    SetOnScreenKeyboardProvider(m_SavedProvider);
    ResetKeyboardRequests();
    g_Keyboard = nullptr;
    GetGUIEventManager().Clear();
}

Ref<qe::Font> InputFieldTest::MakeStaticFont()
{
    auto* native = static_cast<TextRendering::Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
    native->ResetToDefaults();
    native->m_FontSize = 32;
    native->m_LineSpacing = 36.0f;
    // Codes 32 to 126 get a glyph; others, such as a tab or U+4E2D, have none.
    for (int32_t code = 32; code < 127; ++code)
    {
        TextRendering::CharacterInfo info;
        info.index = code;
        info.vert = Rectf(0.0f, 0.0f, 16.0f, -32.0f);
        info.width = 16.0f;
        native->m_CharacterRects.push_back(info);
    }
    native->PostLoad(kPostLoadCreated);
    return qe::detail::CastReference<qe::Font>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(native)));
}

Ref<ui::InputField> InputFieldTest::MakeField(const std::string& name, qe::Vector2 offset)
{
    Ref<ui::InputField> made = MakeWidget<ui::InputField>(name, offset, qe::Vector2(200.0f, 40.0f));
    Ref<qe::RectTransform> rect = MakeRect(name + " Text", made->get_gameObject(), qe::Vector2(), qe::Vector2(0.0f, 0.0f));
    rect->set_anchorMin(qe::Vector2(0.0f, 0.0f));
    rect->set_anchorMax(qe::Vector2(1.0f, 1.0f));
    Add<qe::CanvasRenderer>(rect->get_gameObject());
    Ref<ui::Text> label = Add<ui::Text>(rect->get_gameObject());
    label->SetFont(font);
    label->SetFontSize(32);
    label->SetAlignment(qe::TextAnchor::MiddleLeft);
    // One line, whatever its length: the field itself decides what of it shows.
    label->SetHorizontalOverflow(1);
    made->SetTextComponent(label);
    // As a stored field starts: enabled with its text component already set.
    made->set_enabled(false);
    made->set_enabled(true);
    return made;
}

void InputFieldTest::Focus()
{
    field->ActivateInputField();
    harness.StepFrame();
    ASSERT_TRUE(field->IsFocused());
}

void InputFieldTest::Key(int32_t keyCode, int32_t modifiers, char16_t character)
{
    GUIEventRecord record;
    record.type = kKeyDownType;
    record.keyCode = static_cast<uint16_t>(keyCode);
    record.character = character;
    record.modifiers = modifiers;
    GetGUIEventManager().QueueEvent(record);
    harness.StepFrame();
}

void InputFieldTest::Type(const std::u16string& characters)
{
    for (char16_t c : characters)
    {
        GUIEventRecord record;
        record.type = kKeyDownType;
        // ASCII characters double as their key code, so 'h' sends 104 in both fields; others send
        // key code 0 and only the character.
        record.keyCode = c < 128 ? static_cast<uint16_t>(c) : 0;
        record.character = c;
        GetGUIEventManager().QueueEvent(record);
    }
    // One frame handles the whole string, yet "hello" still raises five change events.
    harness.StepFrame();
}

// Empties the list as it returns it, so tests also call it just to discard earlier events.
std::vector<std::string> InputFieldTest::Raised()
{
    std::vector<std::string> events = raised;
    raised.clear();
    return events;
}
} // namespace uitest
