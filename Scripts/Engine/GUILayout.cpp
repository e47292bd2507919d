/*
 * Places immediate-mode controls by asking the automatic layout for a rectangle and passing it to
 * the matching GUI call. For labels, boxes, buttons and toggles, a text overload wraps its text in
 * a GUIContent, an overload without a style takes the active skin's, and both end in the version
 * that has content and style. Spaces ask for a rectangle too but draw nothing. A Begin call opens
 * a layout group that receives the items after it until its End call; areas and scroll views also
 * open a GUI group or scroll view around the drawing.
 */
#include "Scripts/Engine/GUILayout.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUILayoutItem.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/RectOffset.h"

namespace QuarnEngine
{
namespace
{
// The texts whose size in a slider style sizes a laid-out slider.
constexpr const char* kLayoutHorizontalSliderSample = "0000000000";
// The line breaks give this sample height instead of width: four lines of one digit each.
constexpr const char* kLayoutVerticalSliderSample = "0\n0\n0\n0";
// The weight of a flexible space: it takes nearly all the room left.
constexpr int32_t kLayoutFlexibleSpaceWeight = 10000;

// The value keeps the type it was built from: a float for sizes, an int32_t for stretch weights.
// LayoutOptionFloat and LayoutOptionInt throw on a different type, so the caller must pass the
// right one and not rely on conversion.
scripting::Ref<GUILayoutSizeOption> NewLayoutOption(int32_t kind, scripting::Value value)
{
    return scripting::MakeRef<GUILayoutSizeOption>(kind, std::move(value));
}

scripting::Ref<GUILayoutOptions> LayoutOneOption(const scripting::Ref<GUILayoutSizeOption>& option)
{
    scripting::Ref<GUILayoutOptions> options = GUILayoutOptions::New(1);
    (*options)[0] = option;
    return options;
}

scripting::Ref<GUISkin> LayoutSkin() { return GUI::GetActiveSkin(); }

bool LayoutInVerticalGroup() { return GUILayoutUtility::Current().topGroup->vertical; }

// Shared path of the text fields and text areas. It asks for a rectangle, lets TextFieldCore edit
// the content in place, and returns whatever text the content then holds.
std::string LayoutTextField(const std::string& text, int32_t maxLength, bool multiline, const GUILayout::StyleRef& style,
                            const GUILayout::Options& options)
{
    const int32_t id = GUIUtility::ControlID(FocusType::Keyboard);
    scripting::Ref<GUIContent> content;
    // While an input method is composing, its unfinished text is measured along with the field's
    // own, so the rectangle has room for both: with the text "ab" and the composition "c", "abc"
    // is measured.
    if (id == GUIUtility::get_keyboardControl())
        content = GUIContent::SharedTextContent(text + Input::get_compositionString());
    else
        content = GUIContent::SharedTextContent(text);
    const Rect rect = GUILayoutUtility::GetRect(content, style, options);
    // Measuring is done, so the plain text goes back in. Otherwise the unfinished composition
    // would be edited and returned as if it had been entered.
    content->set_text(text);
    GUI::TextFieldCore(rect, id, content, multiline, maxLength, style, nullptr, 0);
    return content->get_text();
}
} // namespace

scripting::Ref<GUILayoutSizeOption> GUILayout::FixedWidthOption(float width) { return NewLayoutOption(GUILayoutSizeOption::kFixedWidth, width); }
scripting::Ref<GUILayoutSizeOption> GUILayout::FixedHeightOption(float height) { return NewLayoutOption(GUILayoutSizeOption::kFixedHeight, height); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MinWidthOption(float width) { return NewLayoutOption(GUILayoutSizeOption::kMinWidth, width); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MaxWidthOption(float width) { return NewLayoutOption(GUILayoutSizeOption::kMaxWidth, width); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MinHeightOption(float height) { return NewLayoutOption(GUILayoutSizeOption::kMinHeight, height); }
scripting::Ref<GUILayoutSizeOption> GUILayout::MaxHeightOption(float height) { return NewLayoutOption(GUILayoutSizeOption::kMaxHeight, height); }

// The flag travels as the integer 1 or 0, because the layout reads it with LayoutOptionInt and
// uses it as a weight: in a horizontal group, an item of weight 2 gets twice the spare width of an
// item of weight 1.
scripting::Ref<GUILayoutSizeOption> GUILayout::ExpandWidthOption(bool expand)
{
    return NewLayoutOption(GUILayoutSizeOption::kStretchWidth, int32_t(expand ? 1 : 0));
}

scripting::Ref<GUILayoutSizeOption> GUILayout::ExpandHeightOption(bool expand)
{
    return NewLayoutOption(GUILayoutSizeOption::kStretchHeight, int32_t(expand ? 1 : 0));
}

// The text and default-style overloads lead to the one with both content and style, so a change
// there reaches these three as well.
void GUILayout::Label(const std::string& text, const Options& options) { Label(GUIContent::SharedTextContent(text), LayoutSkin()->get_label(), options); }
void GUILayout::Label(const ContentRef& content, const Options& options) { Label(content, LayoutSkin()->get_label(), options); }
void GUILayout::Label(const std::string& text, const StyleRef& style, const Options& options) { Label(GUIContent::SharedTextContent(text), style, options); }

// The rectangle has to be asked for on each event, even one in which nothing is drawn: the layout
// event adds an item by this request, and later events take the items back in the same order.
void GUILayout::Label(const ContentRef& content, const StyleRef& style, const Options& options)
{
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::Box(const std::string& text, const Options& options) { Box(GUIContent::SharedTextContent(text), LayoutSkin()->get_box(), options); }
void GUILayout::Box(const ContentRef& content, const Options& options) { Box(content, LayoutSkin()->get_box(), options); }
void GUILayout::Box(const std::string& text, const StyleRef& style, const Options& options) { Box(GUIContent::SharedTextContent(text), style, options); }

void GUILayout::Box(const ContentRef& content, const StyleRef& style, const Options& options)
{
    GUI::Box(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(const std::string& text, const Options& options)
{
    return Button(GUIContent::SharedTextContent(text), LayoutSkin()->get_button(), options);
}

bool GUILayout::Button(const ContentRef& content, const Options& options) { return Button(content, LayoutSkin()->get_button(), options); }

// The click is tested against the rectangle the layout hands out for this call. A control left out
// or added between two events would shift the rectangles of the controls after it.
bool GUILayout::Button(const ContentRef& content, const StyleRef& style, const Options& options)
{
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::RepeatButton(const ContentRef& content, const Options& options) { return RepeatButton(content, LayoutSkin()->get_button(), options); }

bool GUILayout::RepeatButton(const ContentRef& content, const StyleRef& style, const Options& options)
{
    return GUI::RepeatButton(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Toggle(bool value, const std::string& text, const Options& options)
{
    return Toggle(value, GUIContent::SharedTextContent(text), LayoutSkin()->get_toggle(), options);
}

bool GUILayout::Toggle(bool value, const std::string& text, const StyleRef& style, const Options& options)
{
    return Toggle(value, GUIContent::SharedTextContent(text), style, options);
}

bool GUILayout::Toggle(bool value, const ContentRef& content, const StyleRef& style, const Options& options)
{
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}

std::string GUILayout::TextField(const std::string& text, const Options& options)
{
    return LayoutTextField(text, -1, false, LayoutSkin()->get_textField(), options);
}

std::string GUILayout::TextField(const std::string& text, int32_t maxLength, const Options& options)
{
    return LayoutTextField(text, maxLength, false, LayoutSkin()->get_textField(), options);
}

std::string GUILayout::TextField(const std::string& text, const StyleRef& style, const Options& options)
{
    return LayoutTextField(text, -1, false, style, options);
}

std::string GUILayout::TextArea(const std::string& text, int32_t maxLength, const StyleRef& style, const Options& options)
{
    return LayoutTextField(text, maxLength, true, style, options);
}

std::string GUILayout::PasswordField(const std::string& password, char16_t maskChar, const StyleRef& style, const Options& options)
{
    return PasswordField(password, maskChar, -1, style, options);
}

std::string GUILayout::PasswordField(const std::string& password, char16_t maskChar, int32_t maxLength, const StyleRef& style,
                                     const Options& options)
{
    // The masked text is measured, not the password, so the width follows the mask characters. The
    // real password goes to GUI::PasswordField, which gets the mask character separately.
    const Rect rect =
        GUILayoutUtility::GetRect(GUIContent::SharedTextContent(GUI::MaskedText(password, maskChar)), LayoutSkin()->get_textField(), options);
    return GUI::PasswordField(rect, password, maskChar, maxLength, style);
}

int32_t GUILayout::Toolbar(int32_t selected, const Texts& texts, const Options& options)
{
    return Toolbar(selected, GUIContent::FromTexts(texts), LayoutSkin()->get_button(), options);
}

// Makes the cells equally wide: the widest and the tallest content set the cell size, and the
// total adds the margins around and between the cells. With three buttons, a widest content of 50
// and margins of 4 on both sides in each style, the margins are 4 + 4 + 4 + 4 = 16 and the
// rectangle asked for is 3 * 50 + 16 = 166 wide.
int32_t GUILayout::Toolbar(int32_t selected, const Contents& contents, const StyleRef& style, const Options& options)
{
    scripting::Ref<GUIStyle> base;
    scripting::Ref<GUIStyle> first;
    scripting::Ref<GUIStyle> middle;
    scripting::Ref<GUIStyle> last;
    GUI::EdgeStyles(style, base, first, middle, last);
    const int32_t count = contents->Length();
    // A single button has no separate ends, so it is measured in the base style. An empty bar
    // takes its left margin from there too, and the loop does not run for it.
    if (count < 2)
        first = middle = last = base;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    int32_t margins = first->get_margin()->get_left();
    for (int32_t i = 0; i < count; ++i)
    {
        const scripting::Ref<GUIStyle>& measuredWith = i < count - 2 ? first : (i == count - 2 ? middle : last);
        const Vector2 size = measuredWith->CalcSize((*contents)[i]);
        cellWidth = std::max(cellWidth, size.x);
        cellHeight = std::max(cellHeight, size.y);
        // Between two neighbours the margins overlap instead of adding up: a right margin of 4
        // beside a left margin of 6 leaves a gap of 6.
        if (i < count - 1)
        {
            const scripting::Ref<GUIStyle>& following = i < count - 2 ? middle : last;
            margins += std::max(measuredWith->get_margin()->get_right(), following->get_margin()->get_left());
        }
        else
            margins += last->get_margin()->get_right();
    }
    const Rect rect = GUILayoutUtility::GetRect(cellWidth * static_cast<float>(count) + static_cast<float>(margins), cellHeight, base, options);
    return GUI::Toolbar(rect, selected, contents, base);
}

int32_t GUILayout::SelectionGrid(int32_t selected, const Texts& texts, int32_t xCount, const Options& options)
{
    return SelectionGrid(selected, GUIContent::FromTexts(texts), xCount, LayoutSkin()->get_button(), options);
}

// GetGridRect and ButtonGrid must get the same contents, column count and style, since the first
// sizes the grid that the second divides into cells.
int32_t GUILayout::SelectionGrid(int32_t selected, const Contents& contents, int32_t xCount, const StyleRef& style, const Options& options)
{
    return GUI::ButtonGrid(GUILayoutUtility::GetGridRect(contents, xCount, style, options), selected, contents, xCount, style);
}

// The slider's value plays no part in the layout. A fixed sample text is measured in its place, so
// the control does not change size while it is dragged.
float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, const Options& options)
{
    scripting::Ref<GUISkin> skin = LayoutSkin();
    const Rect rect = GUILayoutUtility::GetRect(GUIContent::SharedTextContent(kLayoutHorizontalSliderSample), skin->get_horizontalSlider(), options);
    return GUI::HorizontalSlider(rect, value, leftValue, rightValue, skin->get_horizontalSlider(), skin->get_horizontalSliderThumb());
}

float GUILayout::VerticalSlider(float value, float topValue, float bottomValue, const Options& options)
{
    scripting::Ref<GUISkin> skin = LayoutSkin();
    const Rect rect = GUILayoutUtility::GetRect(GUIContent::SharedTextContent(kLayoutVerticalSliderSample), skin->get_verticalSlider(), options);
    return GUI::VerticalSlider(rect, value, topValue, bottomValue, skin->get_verticalSlider(), skin->get_verticalSliderThumb());
}

// The pixels run along the direction of the innermost group: down in a vertical group, across in a
// horizontal one. The size in the other direction is 0, so a space does not widen a column or
// heighten a row.
void GUILayout::Space(float pixels)
{
    GUIUtility::CheckInsideGUIPass();
    // The fixed option makes minimum and maximum equal and the stretch weight 0, so the space
    // neither shrinks nor grows. Groups leave spaces out of the margins, so Space(10) between two
    // buttons comes on top of their margin gap.
    if (LayoutInVerticalGroup())
        GUILayoutUtility::GetRect(0.0f, pixels, GUILayoutUtility::get_spaceStyle(), LayoutOneOption(FixedHeightOption(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0.0f, GUILayoutUtility::get_spaceStyle(), LayoutOneOption(FixedWidthOption(pixels)));
}

// Takes up the spare room along the group's direction. With 1000 pixels left over, a flexible
// space beside one control of stretch weight 1 gets 1000 * 10000 / 10001, about 999.9, and the
// control about 0.1.
void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckInsideGUIPass();
    scripting::Ref<GUILayoutSizeOption> option = LayoutInVerticalGroup() ? ExpandHeightOption(true) : ExpandWidthOption(true);
    // The option comes with weight 1, which would share the room equally with a stretching
    // control. Changing it affects no other call, as the option object was made just above.
    option->value = scripting::Value(kLayoutFlexibleSpaceWeight);
    GUILayoutUtility::GetRect(0.0f, 0.0f, GUILayoutUtility::get_spaceStyle(), LayoutOneOption(option));
}

void GUILayout::BeginHorizontal(const Options& options) { BeginHorizontal(GUIContent::EmptyContent(), GUIStyle::EmptyStyle(), options); }

void GUILayout::BeginHorizontal(const ContentRef& content, const StyleRef& style, const Options& options)
{
    scripting::Ref<GUILayoutItemGroup> group = GUILayoutUtility::BeginGroup(style, options, scripting::ClassOf<GUILayoutItemGroup>());
    // BeginGroup is told the class but not the direction, so the direction is set here on each
    // event. It has to be in place before the next call, since Space and FlexibleSpace read it
    // from the open group.
    group->vertical = false;
    // Either a style or a content is enough to draw the box. It is drawn before the children, so
    // they appear on top of it.
    if (style != GUIStyle::EmptyStyle() || content != GUIContent::EmptyContent())
        GUI::Box(group->rect, content, style);
}

// Uses the same call as EndVertical and does not check the direction, so End calls must come in
// the reverse order of the Begin calls.
void GUILayout::EndHorizontal() { GUILayoutUtility::EndLayoutGroup(); }

void GUILayout::BeginVertical(const Options& options) { BeginVertical(GUIContent::EmptyContent(), GUIStyle::EmptyStyle(), options); }
void GUILayout::BeginVertical(const StyleRef& style, const Options& options) { BeginVertical(GUIContent::EmptyContent(), style, options); }

void GUILayout::BeginVertical(const ContentRef& content, const StyleRef& style, const Options& options)
{
    scripting::Ref<GUILayoutItemGroup> group = GUILayoutUtility::BeginGroup(style, options, scripting::ClassOf<GUILayoutItemGroup>());
    group->vertical = true;
    if (style != GUIStyle::EmptyStyle())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndVertical() { GUILayoutUtility::EndLayoutGroup(); }

void GUILayout::BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent::EmptyContent(), GUIStyle::EmptyStyle()); }
void GUILayout::BeginArea(Rect screenRect, const std::string& text) { BeginArea(screenRect, GUIContent::SharedTextContent(text), GUIStyle::EmptyStyle()); }

// Opens a layout at a given place on the screen instead of taking the next spot in the surrounding
// group.
void GUILayout::BeginArea(Rect screenRect, const ContentRef& content, const StyleRef& style)
{
    GUIUtility::CheckInsideGUIPass();
    scripting::Ref<GUILayoutItemGroup> group = GUILayoutUtility::BeginAreaGroup(style, scripting::ClassOf<GUILayoutItemGroup>());
    // The layout event alone sets up the group. Later events use the rectangle that the layout has
    // worked out, and writing it again would disturb it.
    if (Event::Current()->get_type() == GUIEventKind::Layout)
    {
        // Children are placed from 0,0 and not from the area's corner, because GUI::BeginGroup
        // below already shifts the drawing by that corner. Without this, the first child of an
        // area at x 10 would appear at 20.
        group->resetOrigin = true;
        // Equal limits leave the layout no choice of width. A width of 0 counts as not given in
        // CalcWidth, which then takes the width from the content.
        group->minWidth = group->maxWidth = screenRect.width;
        group->minHeight = group->maxHeight = screenRect.height;
        group->rect = Rect::FromMinMax(screenRect.x, screenRect.y, group->rect.get_xMax(), group->rect.get_yMax());
    }
    GUI::BeginGroup(group->rect, content, style);
}

void GUILayout::EndArea()
{
    GUIUtility::CheckInsideGUIPass();
    if (Event::Current()->get_type() == GUIEventKind::Used)
        return;
    GUILayoutUtility::EndLayoutGroup();
    GUIClip::Pop();
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, const Options& options)
{
    scripting::Ref<GUISkin> skin = LayoutSkin();
    return BeginScrollView(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), skin->get_scrollView(),
                           options);
}

// Two sizes come out of one group: its rect is the visible part, and clientWidth by clientHeight
// is the content that scrolls behind it. A view 300 wide whose content needs at least 500 has a
// rect width of 300 and a clientWidth of 500.
Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, const StyleRef& horizontalScrollbar,
                                   const StyleRef& verticalScrollbar, const StyleRef& background, const Options& options)
{
    GUIUtility::CheckInsideGUIPass();
    // The options are not passed to BeginGroup but applied below, after the scroll view's own
    // defaults, which would otherwise overwrite them.
    scripting::Ref<GUILayoutScrollItemGroup> group = scripting::RefCast<GUILayoutScrollItemGroup>(
        GUILayoutUtility::BeginGroup(background, nullptr, scripting::ClassOf<GUILayoutScrollItemGroup>()));
    if (Event::Current()->get_type() == GUIEventKind::Layout)
    {
        group->resetOrigin = true;
        group->vertical = true;
        group->stretchWidth = 1;
        group->stretchHeight = 1;
        // The layout takes the thickness and margin of a bar off the visible size, so it needs the
        // two styles just as the drawing call does. It reads them without a null test.
        group->horizontalBarStyle = horizontalScrollbar;
        group->verticalBarStyle = verticalScrollbar;
        group->showsHorizontalBar = alwaysShowHorizontal;
        group->showsVerticalBar = alwaysShowVertical;
        // Comes last so that, for example, a fixed width of 200 turns the stretch weight of 1 back
        // to 0.
        group->ApplyOptions(options);
    }
    return GUI::BeginScrollView(group->rect, scrollPosition, Rect(0.0f, 0.0f, group->clientWidth, group->clientHeight), alwaysShowHorizontal,
                                alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
}

void GUILayout::EndScrollView() { EndScrollView(true); }

// The layout group must be closed as well as the GUI scroll view, or the controls after it would
// go on being added to the scrolled content.
void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutSizeOption, "QuarnEngine.dll", "QuarnEngine", "GUILayoutSizeOption")
{
    using QuarnEngine::GUILayoutSizeOption;
    c.Field("kind", &GUILayoutSizeOption::kind);
    c.Field("value", &GUILayoutSizeOption::value);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayout, "QuarnEngine.dll", "QuarnEngine", "GUILayout")
{
    using QuarnEngine::GUILayout;
    using QuarnEngine::Rect;
    using QuarnEngine::Vector2;
    using Options = const GUILayout::Options&;
    using StyleRef = const GUILayout::StyleRef&;
    using ContentRef = const GUILayout::ContentRef&;
    using Text = const std::string&;
    c.Method<&GUILayout::FixedWidthOption>("FixedWidthOption");
    c.Method<&GUILayout::FixedHeightOption>("FixedHeightOption");
    c.Method<&GUILayout::MinWidthOption>("MinWidthOption");
    c.Method<&GUILayout::MaxWidthOption>("MaxWidthOption");
    c.Method<&GUILayout::MinHeightOption>("MinHeightOption");
    c.Method<&GUILayout::MaxHeightOption>("MaxHeightOption");
    c.Method<&GUILayout::ExpandWidthOption>("ExpandWidthOption");
    c.Method<&GUILayout::ExpandHeightOption>("ExpandHeightOption");
    // Overloaded methods need the cast, because the plain name does not tell the template which
    // one is meant. It has to match the declaration exactly, so a changed parameter list must be
    // changed here too.
    c.Method<static_cast<void (*)(Text, Options)>(&GUILayout::Label)>("Label");
    c.Method<static_cast<void (*)(ContentRef, Options)>(&GUILayout::Label)>("Label");
    c.Method<static_cast<void (*)(Text, StyleRef, Options)>(&GUILayout::Label)>("Label");
    c.Method<static_cast<void (*)(ContentRef, StyleRef, Options)>(&GUILayout::Label)>("Label");
    c.Method<static_cast<void (*)(Text, Options)>(&GUILayout::Box)>("Box");
    c.Method<static_cast<void (*)(ContentRef, Options)>(&GUILayout::Box)>("Box");
    c.Method<static_cast<void (*)(Text, StyleRef, Options)>(&GUILayout::Box)>("Box");
    c.Method<static_cast<void (*)(ContentRef, StyleRef, Options)>(&GUILayout::Box)>("Box");
    c.Method<static_cast<bool (*)(Text, Options)>(&GUILayout::Button)>("Button");
    c.Method<static_cast<bool (*)(ContentRef, Options)>(&GUILayout::Button)>("Button");
    c.Method<static_cast<bool (*)(ContentRef, StyleRef, Options)>(&GUILayout::Button)>("Button");
    c.Method<static_cast<bool (*)(ContentRef, Options)>(&GUILayout::RepeatButton)>("RepeatButton");
    c.Method<static_cast<bool (*)(ContentRef, StyleRef, Options)>(&GUILayout::RepeatButton)>("RepeatButton");
    c.Method<static_cast<bool (*)(bool, Text, Options)>(&GUILayout::Toggle)>("Toggle");
    c.Method<static_cast<bool (*)(bool, Text, StyleRef, Options)>(&GUILayout::Toggle)>("Toggle");
    c.Method<static_cast<bool (*)(bool, ContentRef, StyleRef, Options)>(&GUILayout::Toggle)>("Toggle");
    c.Method<static_cast<std::string (*)(Text, Options)>(&GUILayout::TextField)>("TextField");
    c.Method<static_cast<std::string (*)(Text, int32_t, Options)>(&GUILayout::TextField)>("TextField");
    c.Method<static_cast<std::string (*)(Text, StyleRef, Options)>(&GUILayout::TextField)>("TextField");
    c.Method<&GUILayout::TextArea>("TextArea");
    c.Method<static_cast<std::string (*)(Text, char16_t, StyleRef, Options)>(&GUILayout::PasswordField)>("PasswordField");
    c.Method<static_cast<std::string (*)(Text, char16_t, int32_t, StyleRef, Options)>(&GUILayout::PasswordField)>("PasswordField");
    c.Method<static_cast<int32_t (*)(int32_t, const GUILayout::Texts&, Options)>(&GUILayout::Toolbar)>("Toolbar");
    c.Method<static_cast<int32_t (*)(int32_t, const GUILayout::Contents&, StyleRef, Options)>(&GUILayout::Toolbar)>("Toolbar");
    c.Method<static_cast<int32_t (*)(int32_t, const GUILayout::Texts&, int32_t, Options)>(&GUILayout::SelectionGrid)>("SelectionGrid");
    c.Method<static_cast<int32_t (*)(int32_t, const GUILayout::Contents&, int32_t, StyleRef, Options)>(&GUILayout::SelectionGrid)>(
        "SelectionGrid");
    c.Method<&GUILayout::HorizontalSlider>("HorizontalSlider");
    c.Method<&GUILayout::VerticalSlider>("VerticalSlider");
    c.Method<&GUILayout::Space>("Space");
    c.Method<&GUILayout::FlexibleSpace>("FlexibleSpace");
    c.Method<static_cast<void (*)(Options)>(&GUILayout::BeginHorizontal)>("BeginHorizontal");
    c.Method<static_cast<void (*)(ContentRef, StyleRef, Options)>(&GUILayout::BeginHorizontal)>("BeginHorizontal");
    c.Method<&GUILayout::EndHorizontal>("EndHorizontal");
    c.Method<static_cast<void (*)(Options)>(&GUILayout::BeginVertical)>("BeginVertical");
    c.Method<static_cast<void (*)(StyleRef, Options)>(&GUILayout::BeginVertical)>("BeginVertical");
    c.Method<static_cast<void (*)(ContentRef, StyleRef, Options)>(&GUILayout::BeginVertical)>("BeginVertical");
    c.Method<&GUILayout::EndVertical>("EndVertical");
    c.Method<static_cast<void (*)(Rect)>(&GUILayout::BeginArea)>("BeginArea");
    c.Method<static_cast<void (*)(Rect, Text)>(&GUILayout::BeginArea)>("BeginArea");
    c.Method<static_cast<void (*)(Rect, ContentRef, StyleRef)>(&GUILayout::BeginArea)>("BeginArea");
    c.Method<&GUILayout::EndArea>("EndArea");
    c.Method<static_cast<Vector2 (*)(Vector2, Options)>(&GUILayout::BeginScrollView)>("BeginScrollView");
    c.Method<static_cast<Vector2 (*)(Vector2, bool, bool, StyleRef, StyleRef, StyleRef, Options)>(&GUILayout::BeginScrollView)>("BeginScrollView");
    // The form without arguments is a function of its own, so it is registered separately; it
    // passes true for the scroll wheel.
    c.Method<static_cast<void (*)()>(&GUILayout::EndScrollView)>("EndScrollView");
    c.Method<static_cast<void (*)(bool)>(&GUILayout::EndScrollView)>("EndScrollView");
}
