/*
 * Draws immediate-mode layout controls from state-machine actions, with each draw reading the
 * bound variables, calling the matching GUILayout function and writing any result back. Areas,
 * groups and scroll views are opened by one action and closed by another, so those actions must
 * run in properly nested pairs. Controls that edit a value share a change step that isolates the
 * global changed flag, raises the event and leaves the GUI pass. Layout options and toolbar
 * contents are built at the first draw that needs them and then reused, while texts, styles and
 * values are read anew on each draw.
 */
#include "Scripts/StateMachine/Actions/GUILayout/GUILayoutActions.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Convert/ConvertActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
namespace qe = QuarnEngine;
using qe::GUILayout;

// The fixed texts of the actions: the skin's standard style names the controls default to, and the
// password mask.
constexpr const char* kGUILayoutToggleStyle = "toggle";
constexpr const char* kGUILayoutButtonStyle = "button";
constexpr const char* kGUILayoutTextFieldStyle = "textField";
constexpr const char* kGUILayoutDefaultMask = "*";

// An unbound image gives a null texture, so callers can build content without a separate path for
// controls that have no image.
scripting::Ref<qe::Texture> GUILayoutTextureOf(const scripting::Ref<FsmTextureObject>& image)
{
    return image ? scripting::RefCast<qe::Texture>(image->ReadValue()) : nullptr;
}

// Makes a new content object on each call, which is how a changed text, image or tooltip variable
// shows up at the next draw.
scripting::Ref<qe::GUIContent> GUILayoutContent(const scripting::Ref<FsmString>& text, const scripting::Ref<FsmTextureObject>& image,
                                                const scripting::Ref<FsmString>& tooltip)
{
    return scripting::MakeRef<qe::GUIContent>(TextOf(text), GUILayoutTextureOf(image), TextOf(tooltip));
}

// The style a name selects; also looked up when empty.
scripting::Ref<qe::GUIStyle> GUILayoutNamedStyle(const scripting::Ref<FsmString>& style)
{
    return qe::GUIStyle::FromName(TextOf(style));
}

// The change step around a control: the control's own change decides, the flag from before is kept
// otherwise.
template<class Draw>
void GUILayoutChangeStep(FsmAction& action, const scripting::Ref<FsmNamedEvent>& changedEvent, Draw&& draw)
{
    const bool wasChanged = qe::GUI::get_changed();
    // The flag is shared by the controls of a GUI pass. Without this reset, a change made by an
    // earlier control would be taken for a change of this one and raise its event.
    qe::GUI::set_changed(false);
    draw();
    // The draw callbacks write the edited value back before this test, so a receiver of
    // changedEvent finds the new value. LeaveGUI follows any change, also when no event is bound.
    if (qe::GUI::get_changed())
    {
        RaiseInMachine(action, changedEvent.Get());
        qe::GUIUtility::LeaveGUI();
    }
    // Puts back what earlier controls reported: if one of them had set the flag and this control
    // did not change, the flag reads true again for the code that follows.
    qe::GUI::set_changed(wasChanged);
}

// A single-line field with the control's default style for an empty style name.
std::string GUILayoutStyledField(const std::string& text, const scripting::Ref<FsmString>& style,
                                 const scripting::Ref<qe::GUILayoutOptions>& options)
{
    const std::string styleName = TextOf(style);
    if (styleName.empty())
        return GUILayout::TextField(text, options);
    return GUILayout::TextField(text, qe::GUIStyle::FromName(styleName), options);
}

// The runtime's float parse: the whole text, white space around it allowed.
float GUILayoutParseFloat(const std::string& text)
{
    // Only the ends are trimmed. For " 12.5 " first is 1 and last is 4, so the range parsed below
    // is exactly "12.5". The last index needs no check of its own, since it is missing only when
    // first is missing too.
    size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    float value = 0.0f;
    if (first != std::string::npos)
    {
        // std::from_chars accepts a leading minus but no leading plus, so the plus is stepped over
        // by hand.
        if (text[first] == '+')
            ++first;
        const char* begin = text.data() + first;
        const char* end = text.data() + last + 1;
        const auto parsed = std::from_chars(begin, end, value);
        // The parser must stop exactly at the end: "1.5x" stops at the x and is refused although
        // 1.5 was read. The test for an empty range covers a lone plus sign.
        if (begin != end && parsed.ec == std::errc() && parsed.ptr == end)
            return value;
        // A number that is well formed but does not fit a float, such as 1e99, gets its own
        // exception type instead of the format error below.
        if (parsed.ec == std::errc::result_out_of_range)
            throw System::OverflowException("Value was either too large or too small for a Single.");
    }
    // Empty text and text of white space alone also end here, because they skip the whole block
    // above.
    throw System::FormatException("Input string was not in a correct format.");
}

// The first character of the mask as one UTF-16 unit; an empty mask falls back to the default mask.
char16_t GUILayoutMaskChar(const scripting::Ref<FsmString>& mask)
{
    const std::string text = TextOf(mask);
    // The pointer refers into the local string or to the constant, so the string has to live until
    // the function returns. Both end in a zero byte, which fails the continuation tests below and
    // stops a cut-off sequence from being read past its end.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.empty() ? kGUILayoutDefaultMask : text.c_str());
    if (bytes[0] < 0x80)
        return bytes[0];
    // Two-byte UTF-8: five bits from the first byte and six from the second. The bytes C3 A9 give
    // (3 << 6) | 29 hex, which is E9 hex, an accented e.
    if ((bytes[0] & 0xE0) == 0xC0 && (bytes[1] & 0xC0) == 0x80)
        return static_cast<char16_t>(((bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F));
    // Three-byte UTF-8: four, six and six bits. The bytes E2 80 A2 give 2022 hex, the bullet. This
    // is the longest form that still fits one UTF-16 unit.
    if ((bytes[0] & 0xF0) == 0xE0 && (bytes[1] & 0xC0) == 0x80 && (bytes[2] & 0xC0) == 0x80)
        return static_cast<char16_t>(((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
    // Four-byte characters would need two UTF-16 units, so they end here together with malformed
    // sequences and are masked with an asterisk.
    return u'*';
}

// Shared by the two password-like actions. The text is written back on each draw, edited or not,
// and inside the change step, so it is in place before the event goes out. Without a bound text
// the field still draws, but what is typed is dropped.
void GUILayoutPasswordStep(FsmAction& action, const scripting::Ref<FsmString>& text, const scripting::Ref<FsmString>& style,
                           const scripting::Ref<FsmNamedEvent>& changedEvent, const scripting::Ref<FsmString>& mask,
                           const scripting::Ref<qe::GUILayoutOptions>& options)
{
    GUILayoutChangeStep(action, changedEvent, [&] {
        const std::string edited = GUILayout::PasswordField(TextOf(text), GUILayoutMaskChar(mask), GUILayoutNamedStyle(style), options);
        if (text)
            text->WriteValue(edited);
    });
}

// Opens an area of no size for callers that have nothing to show. The closing action runs
// regardless and needs an open area to close, so skipping BeginArea would unbalance the layout.
void GUILayoutOpenEmptyArea()
{
    GUILayout::BeginArea(qe::Rect(0.0f, 0.0f, 0.0f, 0.0f));
}

// A template because the actions using it share these field names but not a common base that
// declares them. An action can use it only if it has all five fields.
template<class A>
void GUILayoutRestoreContent(A& action)
{
    action.layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    action.image = nullptr;
    action.text = FsmString::FromString("");
    action.tooltip = FsmString::FromString("");
    action.style = FsmString::FromString("");
}

// The button counterpart of GUILayoutRestoreContent. The event and the stored state start unbound,
// since a button can be drawn with neither.
template<class A>
void GUILayoutRestoreButton(A& action)
{
    action.layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    action.sendEvent = nullptr;
    action.storeButtonState = nullptr;
    action.image = nullptr;
    action.text = FsmString::FromString("");
    action.tooltip = FsmString::FromString("");
    action.style = FsmString::FromString("");
}

// Sets only the fields the two password-like actions have in common; GUILayoutMaskedTextField adds
// its own after calling it.
template<class A>
void GUILayoutRestorePassword(A& action)
{
    action.text = nullptr;
    action.maxLength = FsmInteger::FromInt(25);
    action.style = FsmString::FromString(kGUILayoutTextFieldStyle);
    action.changedEvent = nullptr;
    action.mask = FsmString::FromString(kGUILayoutDefaultMask);
}
} // namespace

// Starts from screenRect, or from an all-zero rectangle, and lets each given edge or size replace
// its own part. A screenRect of (10, 10, 200, 50) with only width given as 300 becomes (10, 10,
// 300, 50). The parameters that are not given change nothing.
qe::Rect GUIWorkOutRect(const FsmRect* screenRect, const FsmFloat* left, const FsmFloat* top, const FsmFloat* width,
                        const FsmFloat* height, const FsmBool* normalized)
{
    qe::Rect r = IsGiven(screenRect) ? screenRect->ReadValue() : qe::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (IsGiven(left))
        r.x = left->ReadValue();
    if (IsGiven(top))
        r.y = top->ReadValue();
    if (IsGiven(width))
        r.width = width->ReadValue();
    if (IsGiven(height))
        r.height = height->ReadValue();
    // Scaling is last and covers the finished rectangle, so parts from screenRect and from the
    // single parameters must be in the same unit. On an 800 by 600 screen (0, 0, 1, 0.5) becomes
    // (0, 0, 800, 300). A null normalized means pixels.
    if (normalized != nullptr && normalized->ReadValue())
    {
        const float screenWidth = static_cast<float>(qe::Screen::get_width());
        const float screenHeight = static_cast<float>(qe::Screen::get_height());
        r.x *= screenWidth;
        r.width *= screenWidth;
        r.y *= screenHeight;
        r.height *= screenHeight;
    }
    return r;
}

GUILayoutBaseAction::~GUILayoutBaseAction() = default;

void GUILayoutBaseAction::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
}

// Converts the bound layout arguments into engine options once and hands out the member by
// reference, so the result is good only as long as the action lives. While options is set, later
// edits of layoutOptions are not seen.
const scripting::Ref<qe::GUILayoutOptions>& GUILayoutBaseAction::LayoutOptions()
{
    if (options)
        return options;
    // A null array counts as no options, so the controls get an empty list and not a null one.
    const int32_t count = layoutOptions ? layoutOptions->Length() : 0;
    scripting::Ref<qe::GUILayoutOptions> built = qe::GUILayoutOptions::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const scripting::Ref<FsmLayoutArg>& option = (*layoutOptions)[i];
        // A null entry is an error and is not skipped: every slot of the built list belongs to the
        // argument at the same index.
        if (!option)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        (*built)[i] = scripting::RefCast<qe::GUILayoutSizeOption>(option->GetLayoutOption());
    }
    // Stored only once complete. If an entry throws, the member stays empty and the next draw
    // builds the list again instead of using half of one.
    options = std::move(built);
    return options;
}

// With normalized on, the defaults 0, 0, 1, 1 cover the whole screen whatever its size.
void GUILayoutBeginArea::RestoreDefaults()
{
    screenRect = nullptr;
    left = FsmFloat::FromFloat(0.0f);
    top = FsmFloat::FromFloat(0.0f);
    width = FsmFloat::FromFloat(1.0f);
    height = FsmFloat::FromFloat(1.0f);
    normalized = FsmBool::FromBool(true);
    style = FsmString::FromString("");
}

void GUILayoutBeginArea::DrawGui()
{
    // Worked out on each draw, so the area follows a resized screen and changed variables.
    rect = GUIWorkOutRect(screenRect.Get(), left.Get(), top.Get(), width.Get(), height.Get(), normalized.Get());
    GUILayout::BeginArea(rect, qe::GUIContent::EmptyContent(), GUILayoutNamedStyle(style));
}

void GUILayoutBeginAreaFollowObject::RestoreDefaults()
{
    gameObject = nullptr;
    offsetLeft = FsmFloat::FromFloat(0.0f);
    offsetTop = FsmFloat::FromFloat(0.0f);
    width = FsmFloat::FromFloat(1.0f);
    height = FsmFloat::FromFloat(1.0f);
    normalized = FsmBool::FromBool(true);
    style = FsmString::FromString("");
}

// Places an area at the projected position of an object. Every way out opens an area, even when
// there is nothing to follow, because the action that closes it does not know which way was taken.
void GUILayoutBeginAreaFollowObject::DrawGui()
{
    const scripting::Ref<qe::GameObject> followed = GameObjectIn(gameObject.Get());
    const scripting::Ref<qe::Camera> camera = qe::Camera::get_main();
    // Both the object and the main camera can be missing or destroyed while the state is active,
    // so they are looked up and tested on each draw.
    if (!IsLiveObject(followed) || !IsLiveObject(camera))
    {
        GUILayoutOpenEmptyArea();
        return;
    }
    const qe::Vector3 p = followed->get_transform()->get_position();
    // Negative z in the camera's own space puts the object behind the camera, where a projected
    // position says nothing useful. A z of exactly 0 still goes on.
    if (camera->get_transform()->InverseTransformPoint(p).z < 0.0f)
    {
        GUILayoutOpenEmptyArea();
        return;
    }
    // Already in pixels, so normalized must scale only the offsets and the size, not this point.
    const qe::Vector3 s = camera->WorldToScreenPoint(p);
    const bool scaled = ValueOr(normalized, false);
    const float screenWidth = static_cast<float>(qe::Screen::get_width());
    const float screenHeight = static_cast<float>(qe::Screen::get_height());
    // An offset of 0.1 on a screen 800 wide moves the area by 80 pixels when normalized, and by a
    // tenth of a pixel when not.
    const float l = ValueOr(offsetLeft, 0.0f) * (scaled ? screenWidth : 1.0f);
    const float t = ValueOr(offsetTop, 0.0f) * (scaled ? screenHeight : 1.0f);
    qe::Rect r(s.x + l, s.y + t, ValueOr(width, 0.0f), ValueOr(height, 0.0f));
    if (scaled)
    {
        r.width *= screenWidth;
        r.height *= screenHeight;
    }
    // Screen points count up from the bottom and GUI rectangles down from the top. On a screen 600
    // high, y 450 becomes 150. The offset was added before this turn, so a larger offsetTop gives
    // a smaller GUI y.
    r.y = screenHeight - r.y;
    GUILayout::BeginArea(r, TextOf(style));
}

// Opens three nested groups: an outer vertical one that centres up and down, a horizontal one that
// centres left and right, and an inner vertical one in which the block's own controls stack. The
// leading flexible spaces are only half of the centring; GUILayoutEndCentered adds the other half.
void GUILayoutBeginCentered::DrawGui()
{
    GUILayout::BeginVertical(nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::BeginVertical(nullptr);
}

// Closes the three groups of GUILayoutBeginCentered from the inside out. Each trailing space must
// be added before its group closes, since it shares the free room equally with the leading one and
// so keeps the block in the middle.
void GUILayoutEndCentered::DrawGui()
{
    GUILayout::EndVertical();
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    GUILayout::FlexibleSpace();
    GUILayout::EndVertical();
}

// Nothing here checks that an area is open, so this has to run after one of the area-opening
// actions in the same pass. The other closing actions depend on their openers in the same way.
void GUILayoutEndArea::DrawGui()
{
    GUILayout::EndArea();
}

void GUILayoutEndHorizontal::DrawGui()
{
    GUILayout::EndHorizontal();
}

void GUILayoutEndVertical::DrawGui()
{
    GUILayout::EndVertical();
}

void GUILayoutEndScrollView::DrawGui()
{
    GUILayout::EndScrollView();
}

void GUILayoutFlexibleSpace::DrawGui()
{
    GUILayout::FlexibleSpace();
}

void GUILayoutSpace::RestoreDefaults()
{
    space = FsmFloat::FromFloat(10.0f);
}

void GUILayoutSpace::DrawGui()
{
    // A space without a value adds nothing; the 10 set above is only the starting value of the
    // field.
    GUILayout::Space(ValueOr(space, 0.0f));
}

void TurnGUILayoutOnOff::RestoreDefaults()
{
    turnOffGUILayout = true;
}

// Acts on the component that owns the state machine, so it reaches beyond the current state, and
// the step itself does not put the old setting back. It finishes even when no machine or component
// is found.
void TurnGUILayoutOnOff::Enter()
{
    if (FsmInstance* machine = GetInstance())
        if (PlovanFSM* component = machine->GetOwner())
            component->set_useGUILayout(!turnOffGUILayout);
    MarkFinished();
}

void GUILayoutBeginHorizontal::RestoreDefaults()
{
    GUILayoutRestoreContent(*this);
}

void GUILayoutBeginHorizontal::DrawGui()
{
    // The style is looked up even when its name is empty, unlike in the label and box actions,
    // which then call an overload that takes no style.
    GUILayout::BeginHorizontal(GUILayoutContent(text, image, tooltip), GUILayoutNamedStyle(style), LayoutOptions());
}

void GUILayoutBeginVertical::RestoreDefaults()
{
    GUILayoutRestoreContent(*this);
}

void GUILayoutBeginVertical::DrawGui()
{
    GUILayout::BeginVertical(GUILayoutContent(text, image, tooltip), GUILayoutNamedStyle(style), LayoutOptions());
}

void GUILayoutLabel::RestoreDefaults()
{
    GUILayoutRestoreContent(*this);
}

void GUILayoutLabel::DrawGui()
{
    const scripting::Ref<qe::GUIContent> content = GUILayoutContent(text, image, tooltip);
    // An empty name leaves the choice of style to the control itself, so the label does not go
    // through the style lookup at all.
    if (TextOf(style).empty())
        GUILayout::Label(content, LayoutOptions());
    else
        GUILayout::Label(content, GUILayoutNamedStyle(style), LayoutOptions());
}

void GUILayoutBox::RestoreDefaults()
{
    GUILayoutRestoreContent(*this);
}

void GUILayoutBox::DrawGui()
{
    const scripting::Ref<qe::GUIContent> content = GUILayoutContent(text, image, tooltip);
    // Same rule as for the label: an explicit style is passed only when one is named.
    if (TextOf(style).empty())
        GUILayout::Box(content, LayoutOptions());
    else
        GUILayout::Box(content, GUILayoutNamedStyle(style), LayoutOptions());
}

// The parameters start as null here, not as empty values, so the draw step has to read them
// through fallbacks.
void GUILayoutBeginScrollView::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    scrollPosition = nullptr;
    horizontalScrollbar = nullptr;
    verticalScrollbar = nullptr;
    useCustomStyle = nullptr;
    horizontalStyle = nullptr;
    verticalStyle = nullptr;
    backgroundStyle = nullptr;
}

void GUILayoutBeginScrollView::DrawGui()
{
    // Without a bound scrollPosition each draw starts at (0, 0) and the returned position is
    // dropped, so the view does not stay scrolled. A variable is needed to carry the position from
    // one pass to the next.
    const qe::Vector2 position = ValueOr(scrollPosition, qe::Vector2(0.0f, 0.0f));
    const bool alwaysHorizontal = ValueOr(horizontalScrollbar, false);
    const bool alwaysVertical = ValueOr(verticalScrollbar, false);
    qe::Vector2 scrolled;
    // The switch covers all three styles together. With it on, a style left unnamed is still
    // looked up by its empty name and does not fall back to the skin's own.
    if (ValueOr(useCustomStyle, false))
    {
        scrolled = GUILayout::BeginScrollView(position, alwaysHorizontal, alwaysVertical, GUILayoutNamedStyle(horizontalStyle),
                                              GUILayoutNamedStyle(verticalStyle), GUILayoutNamedStyle(backgroundStyle), LayoutOptions());
    }
    else
    {
        // Fetched on each draw, so a skin changed between passes takes effect at once.
        const scripting::Ref<qe::GUISkin> skin = qe::GUI::get_skin();
        scrolled = GUILayout::BeginScrollView(position, alwaysHorizontal, alwaysVertical, skin->get_horizontalScrollbar(),
                                              skin->get_verticalScrollbar(), skin->get_scrollView(), LayoutOptions());
    }
    if (scrollPosition)
        scrollPosition->WriteValue(scrolled);
}

void GUILayoutTextLabel::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    text = FsmString::FromString("");
    style = FsmString::FromString("");
}

namespace
{
// The common end of the text, float and int labels, which differ only in how they make their
// string. It keeps the label rule that an empty style name uses the overload without a style.
void GUILayoutStyledLabel(const std::string& text, const scripting::Ref<FsmString>& style, const scripting::Ref<qe::GUILayoutOptions>& options)
{
    const scripting::Ref<qe::GUIContent> content = scripting::MakeRef<qe::GUIContent>(text);
    if (TextOf(style).empty())
        GUILayout::Label(content, options);
    else
        GUILayout::Label(content, GUILayoutNamedStyle(style), options);
}
} // namespace

void GUILayoutTextLabel::DrawGui()
{
    GUILayoutStyledLabel(TextOf(text), style, LayoutOptions());
}

void GUILayoutFloatLabel::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    prefix = FsmString::FromString("");
    floatVariable = nullptr;
    style = FsmString::FromString("");
}

void GUILayoutFloatLabel::DrawGui()
{
    // The number is formatted anew on each draw, so the label follows the variable. The variable
    // is read directly with no fallback, so it must be bound.
    GUILayoutStyledLabel(TextOf(prefix) + scripting::FormatNumber(scripting::Value(floatVariable->ReadValue()), ""), style,
                         LayoutOptions());
}

void GUILayoutIntLabel::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    prefix = FsmString::FromString("");
    intVariable = nullptr;
    style = FsmString::FromString("");
}

void GUILayoutIntLabel::DrawGui()
{
    // The prefix and number are joined with nothing between them, so any gap belongs in the
    // prefix: "Lives: " and 3 give "Lives: 3". As in the float label, the variable must be bound.
    GUILayoutStyledLabel(TextOf(prefix) + std::to_string(intVariable->ReadValue()), style, LayoutOptions());
}

void GUILayoutButton::RestoreDefaults()
{
    GUILayoutRestoreButton(*this);
}

void GUILayoutButton::DrawGui()
{
    const scripting::Ref<qe::GUIContent> content = GUILayoutContent(text, image, tooltip);
    const bool pressed = TextOf(style).empty() ? GUILayout::Button(content, LayoutOptions())
                                                        : GUILayout::Button(content, GUILayoutNamedStyle(style), LayoutOptions());
    // The event is raised only for a draw that reports a press, and before the state below is
    // stored.
    if (pressed)
        RaiseInMachine(*this, sendEvent.Get());
    // Written on every draw and not only on a press, so the variable falls back to false at the
    // next draw without one.
    if (storeButtonState)
        storeButtonState->WriteValue(pressed);
}

void GUILayoutRepeatButton::RestoreDefaults()
{
    GUILayoutRestoreButton(*this);
}

void GUILayoutRepeatButton::DrawGui()
{
    const scripting::Ref<qe::GUIContent> content = GUILayoutContent(text, image, tooltip);
    const bool pressed = TextOf(style).empty() ? GUILayout::RepeatButton(content, LayoutOptions())
                                                        : GUILayout::RepeatButton(content, GUILayoutNamedStyle(style), LayoutOptions());
    // A repeat button reports pressed for as long as it is held, so one long press raises the
    // event again and again, not once as with GUILayoutButton.
    if (pressed)
        RaiseInMachine(*this, sendEvent.Get());
    if (storeButtonState)
        storeButtonState->WriteValue(pressed);
}

// Unlike the plain buttons, the toggle starts with a named style, because its draw step looks the
// style up without a fallback for an empty name.
void GUILayoutToggle::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    storeButtonState = nullptr;
    image = nullptr;
    text = FsmString::FromString("");
    tooltip = FsmString::FromString("");
    style = FsmString::FromString(kGUILayoutToggleStyle);
    changedEvent = nullptr;
}

void GUILayoutToggle::DrawGui()
{
    GUILayoutChangeStep(*this, changedEvent, [&] {
        // The bound variable is the toggle's only memory. Without it the control is drawn as off
        // each time; a click still counts as a change and raises the event, but the new state is
        // lost.
        const bool on = GUILayout::Toggle(ValueOr(storeButtonState, false), GUILayoutContent(text, image, tooltip), GUILayoutNamedStyle(style),
                                          LayoutOptions());
        if (storeButtonState)
            storeButtonState->WriteValue(on);
    });
}

GUILayoutToolbar::~GUILayoutToolbar() = default;

void GUILayoutToolbar::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    // Starting with no buttons and empty arrays passes ProblemText, so a new toolbar reports
    // nothing until it is filled in.
    numButtons = FsmInteger::FromInt(0);
    selectedButton = nullptr;
    buttonEvents = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(0);
    buttonImages = scripting::Array<scripting::Ref<FsmTextureObject>>::New(0);
    buttonTooltips = scripting::Array<scripting::Ref<FsmString>>::New(0);
    style = FsmString::FromString(kGUILayoutButtonStyle);
}

// Compares the optional arrays with the number of buttons and returns one line for each mismatch,
// or empty text when all fit. With 3 buttons, 3 images and 2 texts, only the texts line comes
// back. The events are not compared; DrawGui checks their range itself.
std::string GUILayoutToolbar::ProblemText()
{
    const int32_t count = ValueOr(numButtons, 0);
    std::string problems;
    const auto check = [&](int32_t length, const char* message) {
        // Length 0 means the array is not used and is accepted for any number of buttons.
        if (length > 0 && length != count)
            problems += (problems.empty() ? "" : "\n") + std::string(message);
    };
    check(buttonImages ? buttonImages->Length() : 0, "Button Images count must match Num Buttons or be empty.");
    check(buttonTexts ? buttonTexts->Length() : 0, "Button Texts count must match Num Buttons or be empty.");
    check(buttonTooltips ? buttonTooltips->Length() : 0, "Button Tooltips count must match Num Buttons or be empty.");
    return problems;
}

// Reports mismatched arrays once on entry and ends the action. With matching arrays it does
// nothing and leaves the action running, so that the drawing can go on.
void GUILayoutToolbar::Enter()
{
    const std::string problems = ProblemText();
    if (problems.empty())
        return;
    WriteError(problems);
    MarkFinished();
}

void GUILayoutToolbar::DrawGui()
{
    // The contents are built at the first draw and kept. While they are held, later changes to the
    // button count, images, texts or tooltips do not show.
    if (!contents)
    {
        // A negative number of buttons is treated as none, since it is used as an array length.
        const int32_t count = std::max(ValueOr(numButtons, 0), 0);
        scripting::Ref<qe::GUIContent::Array> built = qe::GUIContent::Array::New(count);
        // Each slot gets its own content object first, so the three passes below can fill in parts
        // of it in place, and a button with no image, text or tooltip is still valid.
        for (int32_t j = 0; j < count; ++j)
            (*built)[j] = scripting::MakeRef<qe::GUIContent>();
        if (buttonImages)
            for (int32_t j = 0; j < std::min(count, buttonImages->Length()); ++j)
                (*built)[j]->set_image(GUILayoutTextureOf((*buttonImages)[j]));
        if (buttonTexts)
            for (int32_t j = 0; j < std::min(count, buttonTexts->Length()); ++j)
                (*built)[j]->set_text(TextOf((*buttonTexts)[j]));
        if (buttonTooltips)
            for (int32_t j = 0; j < std::min(count, buttonTooltips->Length()); ++j)
                (*built)[j]->set_tooltip(TextOf((*buttonTooltips)[j]));
        contents = std::move(built);
    }
    const bool wasChanged = qe::GUI::get_changed();
    qe::GUI::set_changed(false);
    // Without a bound selectedButton, button 0 is passed as the selected one on each draw.
    const int32_t selected = GUILayout::Toolbar(ValueOr(selectedButton, 0), contents, GUILayoutNamedStyle(style), LayoutOptions());
    if (selectedButton)
        selectedButton->WriteValue(selected);
    // Follows the same flag handling as GUILayoutChangeStep but is written out, because the event
    // depends on the button selected and the pass is left only when there is an entry for it.
    if (!qe::GUI::get_changed())
    {
        qe::GUI::set_changed(wasChanged);
        return;
    }
    // A button without an event leaves the changed flag set and the event going.
    if (buttonEvents && selected >= 0 && selected < buttonEvents->Length())
    {
        // The selection picks the event by index: with 3 buttons and 2 events, choosing index 1
        // raises the second event, while index 2 raises none.
        RaiseInMachine(*this, (*buttonEvents)[selected].Get());
        qe::GUIUtility::LeaveGUI();
    }
}

void GUILayoutHorizontalSlider::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    floatVariable = nullptr;
    leftValue = FsmFloat::FromFloat(0.0f);
    rightValue = FsmFloat::FromFloat(100.0f);
    changedEvent = nullptr;
}

void GUILayoutHorizontalSlider::DrawGui()
{
    GUILayoutChangeStep(*this, changedEvent, [&] {
        // Without a variable the slider is not drawn at all and takes no room in the layout,
        // unlike the text fields, which draw anyway.
        if (floatVariable)
            floatVariable->WriteValue(
                GUILayout::HorizontalSlider(floatVariable->ReadValue(), ValueOr(leftValue, 0.0f), ValueOr(rightValue, 0.0f), LayoutOptions()));
    });
}

void GUILayoutVerticalSlider::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    floatVariable = nullptr;
    // The larger value sits at the top, so dragging up raises the variable. Swapping the two ends
    // turns the direction round.
    topValue = FsmFloat::FromFloat(100.0f);
    bottomValue = FsmFloat::FromFloat(0.0f);
    changedEvent = nullptr;
}

void GUILayoutVerticalSlider::DrawGui()
{
    GUILayoutChangeStep(*this, changedEvent, [&] {
        if (floatVariable)
            floatVariable->WriteValue(
                GUILayout::VerticalSlider(floatVariable->ReadValue(), ValueOr(topValue, 0.0f), ValueOr(bottomValue, 0.0f), LayoutOptions()));
    });
}

void GUILayoutFloatField::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    floatVariable = nullptr;
    style = FsmString::FromString("");
    changedEvent = nullptr;
}

void GUILayoutFloatField::DrawGui()
{
    GUILayoutChangeStep(*this, changedEvent, [&] {
        // The text is made from the variable on each draw, so the field shows the formatted number
        // and not the characters as they were typed.
        const float value = ValueOr(floatVariable, 0.0f);
        const std::string edited = GUILayoutStyledField(scripting::FormatNumber(scripting::Value(value), ""), style, LayoutOptions());
        // Parsing runs on each draw, edited or not, and before the write. Text that is not a
        // number throws out of the step, so the variable keeps its last good value.
        const float parsed = GUILayoutParseFloat(edited);
        if (floatVariable)
            floatVariable->WriteValue(parsed);
    });
}

void GUILayoutIntField::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    intVariable = nullptr;
    style = FsmString::FromString("");
    changedEvent = nullptr;
}

void GUILayoutIntField::DrawGui()
{
    GUILayoutChangeStep(*this, changedEvent, [&] {
        const int32_t value = ValueOr(intVariable, 0);
        // The same round trip as in the float field: number to text, edit, and back to a number,
        // with the write to the variable only after the parse has returned.
        const int32_t parsed = ParseDecimalInt32(GUILayoutStyledField(std::to_string(value), style, LayoutOptions()));
        if (intVariable)
            intVariable->WriteValue(parsed);
    });
}

void GUILayoutTextField::RestoreDefaults()
{
    layoutOptions = scripting::Array<scripting::Ref<FsmLayoutArg>>::New(0);
    text = nullptr;
    maxLength = FsmInteger::FromInt(25);
    style = FsmString::FromString(kGUILayoutTextFieldStyle);
    changedEvent = nullptr;
}

void GUILayoutTextField::DrawGui()
{
    // The action's description calls this field the layout text field with a maximum length and a style,
    // edited as multi-line; the immediate-mode GUI, which owns the layout controls, names that control
    // TextArea, and its name is used here.
    GUILayoutChangeStep(*this, changedEvent, [&] {
        // When maxLength has no value, -1 is passed on. The 25 set in RestoreDefaults is only the
        // field's starting value.
        const std::string edited = GUILayout::TextArea(TextOf(text), ValueOr(maxLength, -1), GUILayoutNamedStyle(style), LayoutOptions());
        if (text)
            text->WriteValue(edited);
    });
}

void GUILayoutPasswordField::RestoreDefaults()
{
    GUILayoutRestorePassword(*this);
}

void GUILayoutPasswordField::DrawGui()
{
    GUILayoutPasswordStep(*this, text, style, changedEvent, mask, LayoutOptions());
}

void GUILayoutMaskedTextField::RestoreDefaults()
{
    // The shared password defaults come first, then the two fields that only this action has.
    GUILayoutRestorePassword(*this);
    multiline = FsmBool::FromBool(false);
    maskStart = nullptr;
}

void GUILayoutMaskedTextField::DrawGui()
{
    // Draws through the same step as GUILayoutPasswordField, so a change to GUILayoutPasswordStep
    // alters both actions.
    GUILayoutPasswordStep(*this, text, style, changedEvent, mask, LayoutOptions());
}

void GUILayoutStyledTextField::RestoreDefaults()
{
    text = nullptr;
    maxLength = FsmInteger::FromInt(25);
    style = FsmString::FromString(kGUILayoutTextFieldStyle);
    changedEvent = nullptr;
    finishOnEnterKey = FsmBool::FromBool(true);
}

void GUILayoutStyledTextField::DrawGui()
{
    GUILayoutChangeStep(*this, changedEvent, [&] {
        // A single-line field, unlike the TextArea of GUILayoutTextField. The style is looked up
        // even for an empty name, where GUILayoutStyledField would use the control's default.
        const std::string edited = GUILayout::TextField(TextOf(text), GUILayoutNamedStyle(style), LayoutOptions());
        if (text)
            text->WriteValue(edited);
    });
}
} // namespace Quarn::StateMachine::Actions

// Fills in the category so that each line below gives only type, fields, base and tooltip. The
// base named must match the one the class derives from.
#define GUI_LAYOUT_ACTION(Type, FIELDS, Base, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Base, FsmActionCategory::GUILayout, tooltip)
// The base action is registered against FsmAction like a leaf action. The actions that take layout
// options then name it as their base through GUI_LAYOUT_BASE, which is fully qualified because
// these lines stand outside the namespace.
GUI_LAYOUT_ACTION(GUILayoutBaseAction, GUI_LAYOUT_BASE_ACTION_FIELDS, FsmAction, "GUILayout base action - don't use!")
#define GUI_LAYOUT_BASE Quarn::StateMachine::Actions::GUILayoutBaseAction
GUI_LAYOUT_ACTION(GUILayoutBeginArea, GUI_LAYOUT_BEGIN_AREA_FIELDS, FsmAction,
                  "Begin a GUILayout block of GUI controls in a fixed screen area. NOTE: Block must end with a corresponding GUILayoutEndArea.")
GUI_LAYOUT_ACTION(GUILayoutBeginAreaFollowObject, GUI_LAYOUT_BEGIN_AREA_FOLLOW_OBJECT_FIELDS, FsmAction,
                  "Begin a GUILayout area that follows the specified game object. Useful for overlays (e.g., playerName). NOTE: Block must "
                  "end with a corresponding GUILayoutEndArea.")
GUI_LAYOUT_ACTION(GUILayoutBeginCentered, GUI_LAYOUT_NO_FIELDS, FsmAction,
                  "Begin a centered GUILayout block. The block is centered inside a parent GUILayout Area. So to place the block in the "
                  "center of the screen, first use a GULayout Area the size of the whole screen (the default setting). NOTE: Block must end "
                  "with a corresponding GUILayoutEndCentered.")
GUI_LAYOUT_ACTION(GUILayoutBeginHorizontal, GUI_LAYOUT_CONTENT_FIELDS, GUI_LAYOUT_BASE, "GUILayout BeginHorizontal.")
GUI_LAYOUT_ACTION(GUILayoutBeginScrollView, GUI_LAYOUT_SCROLL_VIEW_FIELDS, GUI_LAYOUT_BASE,
                  "Begins a ScrollView. Use GUILayoutEndScrollView at the end of the block.")
GUI_LAYOUT_ACTION(GUILayoutBeginVertical, GUI_LAYOUT_CONTENT_FIELDS, GUI_LAYOUT_BASE,
                  "Begins a vertical control group. The group must be closed with GUILayoutEndVertical action.")
GUI_LAYOUT_ACTION(GUILayoutBox, GUI_LAYOUT_BOX_FIELDS, GUI_LAYOUT_BASE, "GUILayout Box.")
GUI_LAYOUT_ACTION(GUILayoutButton, GUI_LAYOUT_BUTTON_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Button. Sends an Event when pressed. Optionally stores the button state in a Bool Variable.")
GUI_LAYOUT_ACTION(GUILayoutMaskedTextField, GUI_LAYOUT_MASKED_TEXT_FIELD_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Password Field. Optionally send an event if the text has been edited.")
GUI_LAYOUT_ACTION(GUILayoutStyledTextField, GUI_LAYOUT_STYLED_TEXT_FIELD_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Password Field. Optionally send an event if the text has been edited.")
GUI_LAYOUT_ACTION(GUILayoutEndArea, GUI_LAYOUT_NO_FIELDS, FsmAction, "Close a GUILayout group started with BeginArea.")
GUI_LAYOUT_ACTION(GUILayoutEndCentered, GUI_LAYOUT_NO_FIELDS, FsmAction, "End a centered GUILayout block started with GUILayoutBeginCentered.")
GUI_LAYOUT_ACTION(GUILayoutEndHorizontal, GUI_LAYOUT_NO_FIELDS, FsmAction, "Close a group started with BeginHorizontal.")
GUI_LAYOUT_ACTION(GUILayoutEndScrollView, GUI_LAYOUT_NO_FIELDS, FsmAction, "Close a group started with GUILayout Begin ScrollView.")
GUI_LAYOUT_ACTION(GUILayoutEndVertical, GUI_LAYOUT_NO_FIELDS, FsmAction, "Close a group started with BeginVertical.")
GUI_LAYOUT_ACTION(GUILayoutFlexibleSpace, GUI_LAYOUT_NO_FIELDS, FsmAction, "Inserts a flexible space element.")
GUI_LAYOUT_ACTION(GUILayoutFloatField, GUI_LAYOUT_FLOAT_FIELD_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Text Field to edit a Float Variable. Optionally send an event if the text has been edited.")
GUI_LAYOUT_ACTION(GUILayoutFloatLabel, GUI_LAYOUT_FLOAT_LABEL_FIELDS, GUI_LAYOUT_BASE, "GUILayout Label for a Float Variable.")
GUI_LAYOUT_ACTION(GUILayoutHorizontalSlider, GUI_LAYOUT_HORIZONTAL_SLIDER_FIELDS, GUI_LAYOUT_BASE,
                  "A Horizontal Slider linked to a Float Variable.")
GUI_LAYOUT_ACTION(GUILayoutIntField, GUI_LAYOUT_INT_FIELD_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Text Field to edit an Int Variable. Optionally send an event if the text has been edited.")
GUI_LAYOUT_ACTION(GUILayoutIntLabel, GUI_LAYOUT_INT_LABEL_FIELDS, GUI_LAYOUT_BASE, "GUILayout Label for an Int Variable.")
GUI_LAYOUT_ACTION(GUILayoutLabel, GUI_LAYOUT_CONTENT_FIELDS, GUI_LAYOUT_BASE, "GUILayout Label.")
GUI_LAYOUT_ACTION(GUILayoutPasswordField, GUI_LAYOUT_PASSWORD_FIELD_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Password Field. Optionally send an event if the text has been edited.")
GUI_LAYOUT_ACTION(GUILayoutRepeatButton, GUI_LAYOUT_BUTTON_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Repeat Button. Sends an Event while pressed. Optionally store the button state in a Bool Variable.")
GUI_LAYOUT_ACTION(GUILayoutSpace, GUI_LAYOUT_SPACE_FIELDS, FsmAction, "Inserts a space in the current layout group.")
GUI_LAYOUT_ACTION(GUILayoutTextField, GUI_LAYOUT_TEXT_FIELD_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Text Field. Optionally send an event if the text has been edited.")
GUI_LAYOUT_ACTION(GUILayoutTextLabel, GUI_LAYOUT_TEXT_LABEL_FIELDS, GUI_LAYOUT_BASE, "GUILayout Label for simple text.")
GUI_LAYOUT_ACTION(GUILayoutToggle, GUI_LAYOUT_TOGGLE_FIELDS, GUI_LAYOUT_BASE,
                  "Makes an on/off Toggle Button and stores the button state in a Bool Variable.")
GUI_LAYOUT_ACTION(GUILayoutToolbar, GUI_LAYOUT_TOOLBAR_FIELDS, GUI_LAYOUT_BASE,
                  "GUILayout Toolbar. NOTE: Arrays must be the same length as NumButtons or empty.")
GUI_LAYOUT_ACTION(GUILayoutVerticalSlider, GUI_LAYOUT_VERTICAL_SLIDER_FIELDS, GUI_LAYOUT_BASE, "A Vertical Slider linked to a Float Variable.")
GUI_LAYOUT_ACTION(TurnGUILayoutOnOff, GUI_LAYOUT_TURN_ON_OFF_FIELDS, FsmAction,
                  "Turn GUILayout on/off. If you don't use GUILayout actions you can get some performace back by turning GUILayout off. This "
                  "can make a difference on iOS platforms.")
#undef GUI_LAYOUT_BASE
#undef GUI_LAYOUT_ACTION
