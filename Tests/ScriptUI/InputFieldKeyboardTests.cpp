// The input field with the touch-screen keyboard of the player's own platform (a scripted keyboard the
// test types into and closes), and the field's display: masking, the placeholder, the visible window,
// the caret and selection quads and the caret blink.
#include "InputFieldTestSupport.h"

#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

namespace
{
constexpr int32_t kEndKey = 279;
constexpr int32_t kHomeKey = 278;
constexpr double kBlinkFrame = 1.0 / 32.0;

// The player's platform: its keyboard owns the text while open.
class KeyboardFieldTest : public InputFieldTest
{
protected:
    // The field's focus: asked for, granted a frame later, and the keyboard up the frame after.
    void Open()
    {
        field->ActivateInputField();
        harness.StepFrames(2);
        ASSERT_TRUE(field->IsFocused());
        ASSERT_TRUE(keyboard.isActive);
    }
};

TEST_F(KeyboardFieldTest, ActivationOpensTheKeyboardWithTheFieldsOptions)
{
    struct Case
    {
        ui::InputContentType content;
        ui::InputLineType line;
        int keyboardType;
        int autocorrection;
        bool secure;
        bool multiline;
    };
    const Case cases[] = {
        {ui::InputContentType::Standard, ui::InputLineType::SingleLine, 0, 1, false, false},
        {ui::InputContentType::Autocorrected, ui::InputLineType::MultiLineNewline, 0, 0, false, true},
        {ui::InputContentType::Password, ui::InputLineType::SingleLine, 0, 1, true, false},
        {ui::InputContentType::IntegerNumber, ui::InputLineType::SingleLine, 4, 1, false, false},
    };
    field->SetText("start");
    for (const Case& c : cases)
    {
        field->SetContentType(c.content);
        field->SetLineType(c.line);
        Open();
        EXPECT_EQ(keyboard.lastParams.keyboardType, c.keyboardType) << static_cast<int>(c.content);
        EXPECT_EQ(keyboard.lastParams.autocorrectionType, c.autocorrection) << static_cast<int>(c.content);
        EXPECT_EQ(keyboard.lastParams.secure, c.secure) << static_cast<int>(c.content);
        EXPECT_EQ(keyboard.lastParams.multiline, c.multiline) << static_cast<int>(c.content);
        EXPECT_EQ(keyboard.text, "start");
        field->DeactivateInputField();
        EXPECT_FALSE(keyboard.isActive);
        EXPECT_FALSE(ui::InputField::GetKeyboard());
    }
}

// Every frame the keyboard's text comes back through validation and the limit, and the keyboard then
// shows the text the field kept.
TEST_F(KeyboardFieldTest, TheKeyboardsTextIsValidatedCutAndWrittenBack)
{
    field->SetContentType(ui::InputContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    Open();
    Raised();
    keyboard.Type("12a34567");
    harness.StepFrame();
    EXPECT_EQ(field->m_Text, "1234");
    EXPECT_EQ(keyboard.text, "1234");
    EXPECT_EQ(field->GetText(), "1234");
    EXPECT_EQ(field->GetCaretPosition(), 4);
    EXPECT_EQ(Raised(), (std::vector<std::string>{"change:1234"}));
    harness.StepFrame();
    EXPECT_EQ(Raised(), std::vector<std::string>{});
}

TEST_F(KeyboardFieldTest, DoneSubmitsCancelRestoresAndAVanishedKeyboardKeeps)
{
    struct Case
    {
        const char* how;
        void (ScriptedKeyboard::*close)();
        std::string text;
        bool canceled;
    };
    const Case cases[] = {
        {"done", &ScriptedKeyboard::PressDone, "typed", false},
        {"cancel", &ScriptedKeyboard::Cancel, "before", true},
        {"dismissed", &ScriptedKeyboard::Dismiss, "typed", false},
    };
    for (const Case& c : cases)
    {
        field->SetText("before");
        Open();
        keyboard.Type("typed");
        harness.StepFrame();
        Raised();
        (keyboard.*c.close)();
        harness.StepFrame();
        EXPECT_FALSE(field->IsFocused()) << c.how;
        EXPECT_EQ(field->GetText(), c.text) << c.how;
        EXPECT_EQ(field->WasCanceled(), c.canceled) << c.how;
        const std::vector<std::string> events = Raised();
        ASSERT_FALSE(events.empty()) << c.how;
        EXPECT_EQ(events.back(), "end:" + c.text) << c.how;
    }
}

// A submitting field takes the keyboard's text up to its first line break and ends editing there.
TEST_F(KeyboardFieldTest, ALineBreakOnTheKeyboardSubmitsAMultiLineSubmitField)
{
    field->SetLineType(ui::InputLineType::MultiLineSubmit);
    Open();
    keyboard.Type("ab\rcd");
    harness.StepFrame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(keyboard.text, "ab");
}

// Where the keyboard shows its own text box the field draws no caret; hiding it brings the caret.
TEST_F(KeyboardFieldTest, TheCaretIsDrawnOnlyWhenTheKeyboardHidesItsInput)
{
    field->SetText("abc");
    Open();
    harness.StepFrames(2);
    EXPECT_FALSE(field->GetCaretRenderer());
    field->DeactivateInputField();
    field->SetHideMobileInput(true);
    Open();
    harness.StepFrames(2);
    ASSERT_TRUE(field->GetCaretRenderer());
    EXPECT_EQ(field->GetCaretRenderer()->get_gameObject()->get_name(), std::string("Field") + ui::InputField::kCaretObjectSuffix);
    // Presses on the field do nothing while the keyboard is open.
    Press(Centre());
    Release(Centre());
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(keyboard.opened, 2);
}

class FieldDisplayTest : public InputFieldTest
{
protected:
    void SetUp() override
    {
        harness.SetPlatform(kDesktopPlatform);
        InputFieldTest::SetUp();
    }
    static int32_t VertexCount(const Ref<qe::CanvasRenderer>& renderer)
    {
        return static_cast<::UI::CanvasRenderer*>(GetWrapperCachedPtr(renderer.Get()))->GetVertexCount();
    }
};

TEST_F(FieldDisplayTest, PasswordsShowMasksAndAnEmptyFieldItsPlaceholder)
{
    Ref<qe::RectTransform> hintRect = MakeRect("Hint", field->get_gameObject(), qe::Vector2(), qe::Vector2(200.0f, 40.0f));
    Add<qe::CanvasRenderer>(hintRect->get_gameObject());
    Ref<ui::Text> hint = Add<ui::Text>(hintRect->get_gameObject());
    hint->SetFont(font);
    field->SetPlaceholder(hint);
    field->SetInputType(ui::InputKind::Password);
    field->SetText("abc");
    EXPECT_EQ(text->GetText(), "***");
    EXPECT_FALSE(hint->get_enabled());
    field->SetAsteriskChar(u'#');
    field->SetText("abcd");
    EXPECT_EQ(text->GetText(), "####");
    field->SetText("");
    EXPECT_EQ(text->GetText(), "");
    EXPECT_TRUE(hint->get_enabled());
}

// A single line wider than the field shows the part around the caret: the tail with the caret at the
// end, the head again with the caret at the start. 12 characters of 16 pixels fit into 200.
TEST_F(FieldDisplayTest, TheVisibleWindowFollowsTheCaret)
{
    const std::string long_text = "abcdefghijklmnopqrstuvwxyz0123";
    field->SetText(long_text);
    EXPECT_EQ(text->GetText(), long_text.substr(0, 12));
    Focus();
    Key(kEndKey);
    EXPECT_EQ(field->GetDrawStart(), 18);
    EXPECT_EQ(field->GetDrawEnd(), 30);
    EXPECT_EQ(text->GetText(), long_text.substr(18));
    Key(kHomeKey);
    EXPECT_EQ(field->GetDrawStart(), 0);
    EXPECT_EQ(text->GetText(), long_text.substr(0, 12));
}

// One quad for the caret; a selection on one line is one quad of the selection colour.
TEST_F(FieldDisplayTest, TheCaretAndTheSelectionAreQuadsOfTheirOwnRenderer)
{
    field->SetText("abcdef");
    Focus();
    harness.StepFrame();
    ASSERT_TRUE(field->GetCaretRenderer());
    const Ref<qe::GameObject> caretObject = field->GetCaretRenderer()->get_gameObject();
    EXPECT_EQ(caretObject->get_transform()->get_parent().Get(), field->get_transform().Get());
    EXPECT_EQ(caretObject->get_transform()->GetSiblingIndex(), 0);
    // The activation selected everything.
    EXPECT_EQ(VertexCount(field->GetCaretRenderer()), 4);
    Key(kEndKey);
    harness.StepFrame();
    EXPECT_EQ(VertexCount(field->GetCaretRenderer()), field->IsCaretVisible() ? 4 : 0);
    field->DeactivateInputField();
    harness.StepFrame();
    EXPECT_EQ(VertexCount(field->GetCaretRenderer()), 0);
}

// Editing in place, a press on an unfocused field asks for focus and keeps the activation's whole-text
// selection; a press on the focused field puts the caret at the nearest character edge. The field shows
// itself highlighted, not pressed, from the press until editing ends. Characters are 16 pixels wide
// from the field's left edge at x = 412.
TEST_F(FieldDisplayTest, PressesFocusTheFieldThenPlaceTheCaret)
{
    field->SetText("abcdef");
    const qe::Vector2 nearThirdLeft(412.0f + 2.0f * 16.0f + 3.0f, 384.0f);
    Press(nearThirdLeft);
    Release(nearThirdLeft);
    harness.StepFrame();
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetSelectionAnchor(), 6);
    EXPECT_EQ(field->GetSelectionFocus(), 0);
    Press(nearThirdLeft);
    EXPECT_EQ(field->GetSelectionAnchor(), 2);
    EXPECT_EQ(field->GetSelectionFocus(), 2);
    harness.StepFrames(10);
    EXPECT_TRUE(ColorNear(Shown(field->GetTargetGraphic()), field->GetColors().GetHighlightedColor()));
    const qe::Vector2 nearThirdRight(412.0f + 2.0f * 16.0f + 13.0f, 384.0f);
    Release(nearThirdLeft);
    Press(nearThirdRight);
    Release(nearThirdRight);
    EXPECT_EQ(field->GetCaretPosition(), 3);
}

// Dragged off the right edge, the selection grows by one character every 0.05 s while the pointer stays out.
TEST_F(FieldDisplayTest, DraggingOutsideTheFieldExtendsTheSelection)
{
    field->SetText("abcdefghijklmnopqrstuvwxyz0123");
    Focus();
    const qe::Vector2 start(412.0f + 16.0f + 2.0f, 384.0f);
    Press(start);
    for (float x = 450.0f; x <= 650.0f; x += 50.0f)
        MoveTo(qe::Vector2(x, 384.0f));
    const int32_t firstOutside = field->GetSelectionFocus();
    EXPECT_EQ(field->GetSelectionAnchor(), 1);
    harness.StepFrames(10);
    // 0.2 s outside at one step per 0.05 s, each resuming on the first frame at least that much later
    // (every third frame of 0.02 s): three or four more characters, by where the first step fell.
    EXPECT_GE(field->GetSelectionFocus(), firstOutside + 3);
    EXPECT_LE(field->GetSelectionFocus(), firstOutside + 4);
    Release(qe::Vector2(650.0f, 384.0f));
    const int32_t released = field->GetSelectionFocus();
    harness.StepFrames(10);
    EXPECT_EQ(field->GetSelectionFocus(), released);
}

TEST_F(FieldDisplayTest, TheCaretBlinksAtItsRateAndStaysAtRateZero)
{
    harness.SetFrameTime(kBlinkFrame);
    field->SetText("abc");
    field->SetCaretBlinkRate(2.0f);
    Focus();
    // On for the first quarter second of every half second since the last refresh, off for the next.
    std::vector<bool> shown;
    for (int frame = 0; frame < 24; ++frame)
    {
        harness.StepFrame();
        shown.push_back(field->IsCaretVisible());
    }
    EXPECT_TRUE(shown[2]);
    EXPECT_FALSE(shown[10]);
    EXPECT_TRUE(shown[18]);
    field->SetCaretBlinkRate(0.0f);
    Key(kEndKey);
    for (int frame = 0; frame < 24; ++frame)
    {
        harness.StepFrame();
        EXPECT_TRUE(field->IsCaretVisible()) << frame;
    }
}
} // namespace
} // namespace uitest
