// The input field's editing model and its key handling when editing in place, on the headless player with
// key events queued into the engine's GUI event queue: validation, content types, the character limit,
// typing, deleting, selection, caret and word moves, the clipboard keys, submit and cancel.
#include "InputFieldTestSupport.h"

#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIEventManager.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/UI/EventSystem.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

namespace
{
constexpr int32_t kBackspace = 8;
constexpr int32_t kReturn = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kDelete = 127;
constexpr int32_t kUpArrow = 273;
constexpr int32_t kRightArrow = 275;
constexpr int32_t kLeftArrow = 276;
constexpr int32_t kHome = 278;
constexpr int32_t kEnd = 279;

// In place: a platform without a touch-screen keyboard.
class InPlaceFieldTest : public InputFieldTest
{
protected:
    void SetUp() override
    {
        harness.SetPlatform(kDesktopPlatform);
        InputFieldTest::SetUp();
    }
    std::string Label() const { return text->GetText(); }
};

TEST_F(InPlaceFieldTest, ValidationRulesDecideCharacterByCharacter)
{
    struct Case
    {
        ui::CharacterValidation validation;
        const char* text;
        int32_t index;
        char16_t typed;
        char16_t result;
    };
    using V = ui::CharacterValidation;
    const Case cases[] = {
        {V::Integer, "", 0, u'-', u'-'},        {V::Integer, "5", 1, u'-', 0},        {V::Integer, "-5", 0, u'3', 0},
        {V::Integer, "12", 2, u'7', u'7'},      {V::Integer, "1", 1, u'.', 0},        {V::Decimal, "1.5", 3, u'.', 0},
        {V::Decimal, "", 0, u'.', u'.'},        {V::Decimal, "15", 2, u'.', u'.'},    {V::Alphanumeric, "", 0, u'Z', u'Z'},
        {V::Alphanumeric, "", 0, u'_', 0},      {V::Alphanumeric, "", 0, u'\u00e9', 0},
        {V::Name, "", 0, u'j', u'J'},           {V::Name, "J", 1, u'O', u'o'},        {V::Name, "Jo ", 3, u' ', 0},
        {V::Name, "Jo ", 3, u'm', u'M'},        {V::Name, "O'", 2, u'B', u'B'},       {V::Name, "O'B", 3, u'\'', 0},
        {V::Name, "", 0, u' ', 0},              {V::Name, "", 0, u'\'', 0},           {V::Name, "Zo", 2, u'\u00e9', u'\u00e9'},
        {V::Name, "", 0, u'\u00e9', u'\u00c9'}, {V::Name, "A", 1, u'1', 0},
        {V::EmailAddress, "a", 1, u'@', u'@'},  {V::EmailAddress, "a@b", 3, u'@', 0}, {V::EmailAddress, "a.", 2, u'.', 0},
        {V::EmailAddress, "", 0, u'.', u'.'},   {V::EmailAddress, "a", 1, u'+', u'+'}, {V::EmailAddress, "a", 1, u' ', 0},
        {V::None, "", 0, u'%', u'%'},
    };
    for (const Case& c : cases)
    {
        field->m_CharacterValidation = c.validation;
        EXPECT_EQ(static_cast<int>(field->ValidateChar(c.text, c.index, c.typed)), static_cast<int>(c.result))
            << static_cast<int>(c.validation) << " '" << c.text << "' at " << c.index << " typed " << static_cast<int>(c.typed);
    }
    // A disabled field validates nothing.
    field->m_CharacterValidation = V::Integer;
    field->set_enabled(false);
    EXPECT_EQ(field->ValidateChar("", 0, u'x'), u'x');
}

TEST_F(InPlaceFieldTest, ContentTypesFillTheirSettingsAndChangesMakeThemCustom)
{
    field->SetContentType(ui::InputContentType::Pin);
    EXPECT_EQ(field->GetInputType(), ui::InputKind::Password);
    EXPECT_EQ(field->GetKeyboardType(), qe::TouchScreenKeyboardType::NumberPad);
    EXPECT_EQ(field->GetCharacterValidation(), ui::CharacterValidation::Integer);
    EXPECT_EQ(field->GetLineType(), ui::InputLineType::SingleLine);
    field->SetKeyboardType(qe::TouchScreenKeyboardType::Default);
    EXPECT_EQ(field->GetContentType(), ui::InputContentType::Custom);
    EXPECT_EQ(field->GetInputType(), ui::InputKind::Password);
    EXPECT_EQ(field->GetCharacterValidation(), ui::CharacterValidation::Integer);

    struct Case
    {
        ui::InputContentType type;
        ui::InputContentType afterMultiLine;
    };
    const Case cases[] = {{ui::InputContentType::Standard, ui::InputContentType::Standard},
                          {ui::InputContentType::Autocorrected, ui::InputContentType::Autocorrected},
                          {ui::InputContentType::IntegerNumber, ui::InputContentType::Custom}};
    for (const Case& c : cases)
    {
        field->SetLineType(ui::InputLineType::SingleLine);
        field->SetContentType(c.type);
        field->SetLineType(ui::InputLineType::MultiLineNewline);
        EXPECT_EQ(field->GetContentType(), c.afterMultiLine) << static_cast<int>(c.type);
        EXPECT_EQ(field->GetLineType(), ui::InputLineType::MultiLineNewline);
    }
    field->SetContentType(ui::InputContentType::EmailAddress);
    EXPECT_EQ(field->GetKeyboardType(), qe::TouchScreenKeyboardType::EmailAddress);
    EXPECT_EQ(field->GetLineType(), ui::InputLineType::SingleLine);
}

TEST_F(InPlaceFieldTest, TypingEditsAtTheCaretAndReportsEveryChange)
{
    Focus();
    Type(u"hello");
    EXPECT_EQ(field->GetText(), "hello");
    EXPECT_EQ(Label(), "hello");
    EXPECT_EQ(field->GetCaretPosition(), 5);
    EXPECT_EQ(Raised(), (std::vector<std::string>{"change:h", "change:he", "change:hel", "change:hell", "change:hello"}));
    Key(kLeftArrow);
    Key(kLeftArrow);
    Type(u"X");
    EXPECT_EQ(field->GetText(), "helXlo");
    Key(kBackspace);
    Key(kDelete);
    EXPECT_EQ(field->GetText(), "helo");
    EXPECT_EQ(Raised(), (std::vector<std::string>{"change:helXlo", "change:hello", "change:helo"}));
    // Nothing to delete: no change reported.
    Key(kHome);
    Key(kBackspace);
    Key(kEnd);
    Key(kDelete);
    EXPECT_EQ(Raised(), std::vector<std::string>{});
    // Characters the font cannot draw, and tabs in a single line, are not typed.
    Type(u"\u4e2d\t");
    EXPECT_EQ(field->GetText(), "helo");
}

// Focus comes one frame after it is asked for, and takes the whole text as its selection.
TEST_F(InPlaceFieldTest, FocusComesAFrameLaterWithTheWholeTextSelected)
{
    field->SetText("abc");
    eventSystem->SetSelectedGameObject(field->get_gameObject());
    EXPECT_FALSE(field->IsFocused());
    harness.StepFrame();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetSelectionAnchor(), 3);
    EXPECT_EQ(field->GetSelectionFocus(), 0);
    Type(u"z");
    EXPECT_EQ(field->GetText(), "z");
}

TEST_F(InPlaceFieldTest, ReturnSubmitsAndEscapeRestores)
{
    field->SetText("start");
    Raised();
    Focus();
    Type(u"typed");
    Raised();
    Key(kReturn);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(Raised(), (std::vector<std::string>{"end:typed"}));
    EXPECT_FALSE(field->WasCanceled());

    Focus();
    Type(u"other");
    Raised();
    Key(kEscape);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_TRUE(field->WasCanceled());
    EXPECT_EQ(field->GetText(), "typed");
    // The text is put back before the end of editing is reported with it.
    EXPECT_EQ(Raised(), (std::vector<std::string>{"change:typed", "end:typed"}));
}

TEST_F(InPlaceFieldTest, SelectionsGrowWithShiftAndCollapseWithout)
{
    field->SetText("a-b c");
    Focus();
    Key(kHome);
    // Only space, '.' and ',' separate words.
    Key(kRightArrow, kControl);
    EXPECT_EQ(field->GetCaretPosition(), 4);
    Key(kRightArrow, kControl | kShift);
    EXPECT_EQ(field->GetSelectionAnchor(), 4);
    EXPECT_EQ(field->GetSelectionFocus(), 5);
    Key(kLeftArrow, kShift);
    Key(kLeftArrow, kShift);
    EXPECT_EQ(field->GetSelectionFocus(), 3);
    // Left without shift collapses to the selection's start and goes no further.
    Key(kLeftArrow);
    EXPECT_EQ(field->GetSelectionAnchor(), 3);
    EXPECT_EQ(field->GetSelectionFocus(), 3);
    Key(kEnd, kShift);
    EXPECT_EQ(field->GetSelectionAnchor(), 3);
    EXPECT_EQ(field->GetSelectionFocus(), 5);
    Type(u"Z");
    EXPECT_EQ(field->GetText(), "a-bZ");
    // Up in a single line goes to the start.
    Key(kUpArrow);
    EXPECT_EQ(field->GetCaretPosition(), 0);
}

TEST_F(InPlaceFieldTest, TheCharacterLimitIsCheckedAfterTheSelectionGoes)
{
    field->SetCharacterLimit(3);
    field->SetText("abcd");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetText("abc");
    Raised();
    Focus();
    Type(u"x");
    EXPECT_EQ(field->GetText(), "x");
    Type(u"yz");
    Raised();
    Type(u"w");
    EXPECT_EQ(field->GetText(), "xyz");
    EXPECT_EQ(Raised(), std::vector<std::string>{});
}

TEST_F(InPlaceFieldTest, ClipboardKeysCopyCutAndPasteOnOneLine)
{
    qe::GUIUtility::set_systemCopyBuffer("kept");
    field->SetText("one two");
    Focus();
    // Copying nothing keeps the clipboard.
    Key(kEnd);
    Key('c', kControl, u'c');
    EXPECT_EQ(qe::GUIUtility::get_systemCopyBuffer(), "kept");
    Key('a', kControl, u'a');
    Key('x', kControl, u'x');
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(qe::GUIUtility::get_systemCopyBuffer(), "one two");
    qe::GUIUtility::set_systemCopyBuffer("line one\nline\ttwo");
    Key('v', kControl, u'v');
    EXPECT_EQ(field->GetText(), "line one linetwo");
    // Without control the letters are typed.
    Key('v', 0, u'v');
    EXPECT_EQ(field->GetText(), "line one linetwov");
    field->AppendText("a\tb\nc");
    EXPECT_EQ(field->GetText(), "line one linetwovabc");
}

// In a newline field Return breaks the line; in the others it submits.
TEST_F(InPlaceFieldTest, ReturnBreaksTheLineInANewlineField)
{
    field->SetLineType(ui::InputLineType::MultiLineNewline);
    Focus();
    Type(u"ab");
    Key(kReturn, 0, u'\r');
    Type(u"\tc");
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "ab\n\tc");
    // A validator replaces the built-in rules.
    field->SetValidator(ui::InputValidator::FromFunction([](std::string, int32_t, char16_t c) -> char16_t { return c == u'q' ? 0 : u'!'; }));
    Type(u"qr");
    EXPECT_EQ(field->GetText(), "ab\n\tc!");
}

// Other queued events are taken and ignored; the selected-update record is used even without keys.
TEST_F(InPlaceFieldTest, KeyProcessingTakesEveryQueuedEvent)
{
    Focus();
    GUIEventRecord move;
    move.type = 2;
    GetGUIEventManager().QueueEvent(move);
    Type(u"k");
    EXPECT_EQ(GetGUIEventManager().GetCount(), 0u);
    EXPECT_EQ(field->GetText(), "k");
}
} // namespace
} // namespace uitest
