/*
 * Computes the sizes and positions of automatic layout items, held as a tree of groups and leaves.
 * Four passes must run in order: CalcWidth gathers widths from the children up, SetHorizontal
 * hands out x positions and widths from the group down, then CalcHeight and SetVertical do the
 * same for the heights. Heights come last because wrapped text needs its final width. Limits and
 * stretch weights carry the needs up, rect carries the result down, and GetNext deals the items
 * out in the order they were added. A limit of 0 means not given.
 */
#include "Scripts/Engine/GUILayoutItem.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/RectOffset.h"

namespace QuarnEngine
{
namespace
{
// A group in the empty style can pass its children's outer margins outward instead of adding them
// inside.
bool LayoutIsNone(const scripting::Ref<GUIStyle>& style) { return style == GUIStyle::EmptyStyle(); }
// Spaces are told from controls by their style alone; they take no part in the margin gaps between
// items.
bool LayoutIsSpace(const scripting::Ref<GUIStyle>& style) { return style == GUILayoutUtility::get_spaceStyle(); }

// Below the minimum gives the minimum, otherwise above the maximum gives the maximum.
float LayoutClamp(float value, float minimum, float maximum)
{
    if (value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}

// Stays between a and b even for a t outside 0 to 1: from 20 to 60, a t of 0.25 gives 30 and a t
// of 2 gives 60.
float LayoutLerp(float a, float b, float t) { return a + (b - a) * LayoutClamp(t, 0.0f, 1.0f); }
float LayoutRound(float value) { return std::round(value); }

// Refuses an integer instead of converting it: a fixed width holding the integer 100 throws, one
// holding 100.0f gives 100.
float LayoutOptionFloat(const scripting::Value& value)
{
    if (value.GetKind() != scripting::ValueKind::Float32)
        throw System::InvalidCastException("A layout option of this kind holds a float value.");
    return static_cast<float>(value.ToDouble());
}

int32_t LayoutOptionInt(const scripting::Value& value)
{
    if (value.GetKind() != scripting::ValueKind::Int32)
        throw System::InvalidCastException("A layout option of this kind holds an integer value.");
    return static_cast<int32_t>(value.ToInt64());
}

// Prints at most six significant digits, so 12.5 stays 12.5, and a float in this form fits well
// within the 32 characters.
std::string LayoutNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// A negative indent becomes 0 before the cast, since as an unsigned size it would ask for a huge
// string.
std::string LayoutIndent() { return std::string(static_cast<size_t>(std::max(GUILayoutItem::s_Indent, 0)), ' '); }

int32_t LayoutMarginLeft(GUILayoutItem& item) { return item.get_margin()->get_left(); }
int32_t LayoutMarginRight(GUILayoutItem& item) { return item.get_margin()->get_right(); }
int32_t LayoutMarginTop(GUILayoutItem& item) { return item.get_margin()->get_top(); }
int32_t LayoutMarginBottom(GUILayoutItem& item) { return item.get_margin()->get_bottom(); }
} // namespace

const Rect GUILayoutItem::kPlaceholderRect(0.0f, 0.0f, 1.0f, 1.0f);
// The nesting depth in spaces, shared by the ToString calls. It is plain static state, so two
// trees must not be printed at once on different threads.
int32_t GUILayoutItem::s_Indent = 0;

// The item has a style from the start, because get_margin and the group passes read m_Style
// without a null test.
GUILayoutItem::GUILayoutItem() : m_Style(GUIStyle::EmptyStyle()) {}

// A null style is allowed here and becomes the empty style, which then settles the stretch
// weights.
GUILayoutItem::GUILayoutItem(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, const scripting::Ref<GUIStyle>& style)
    : minWidth(inMinWidth), maxWidth(inMaxWidth), minHeight(inMinHeight), maxHeight(inMaxHeight)
{
    const scripting::Ref<GUIStyle> used = style ? style : GUIStyle::EmptyStyle();
    m_Style = used;
    GUILayoutItem::ApplyStyleSettings(used);
}

// Unlike the constructor above, this one needs a style that is not null. The options come after
// the style so that they can replace the weights it sets.
GUILayoutItem::GUILayoutItem(float inMinWidth, float inMaxWidth, float inMinHeight, float inMaxHeight, const scripting::Ref<GUIStyle>& style,
                             const scripting::Ref<GUILayoutOptions>& options)
    : minWidth(inMinWidth), maxWidth(inMaxWidth), minHeight(inMinHeight), maxHeight(inMaxHeight), m_Style(style)
{
    GUILayoutItem::ApplyStyleSettings(style);
    GUILayoutItem::ApplyOptions(options);
}

GUILayoutItem::~GUILayoutItem() = default;

// Resets both stretch weights from the new style, so weights set by options are lost; the minimum
// and maximum sizes stay.
void GUILayoutItem::set_style(const scripting::Ref<GUIStyle>& value)
{
    m_Style = value;
    ApplyStyleSettings(value);
}

scripting::Ref<RectOffset> GUILayoutItem::get_margin() { return m_Style->get_margin(); }

// Stores the width as given, with no check against the item's limits: the parent has already taken
// them into account.
void GUILayoutItem::SetHorizontal(float x, float width)
{
    rect.x = x;
    rect.width = width;
}

void GUILayoutItem::SetVertical(float y, float height)
{
    rect.y = y;
    rect.height = height;
}

// An item stretches on an axis only if its style allows it and does not fix the size there: a
// style with a fixed width of 80 gives weight 0 even with its stretch flag set.
void GUILayoutItem::ApplyStyleSettings(const scripting::Ref<GUIStyle>& style)
{
    stretchWidth = style->get_fixedWidth() == 0.0f && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0f && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

// Applies the options in array order, so a later one overrides an earlier one: a fixed width of
// 100 followed by a minimum of 150 ends as 150 to 150. A null array leaves the item as it is, but
// the entries themselves are read without a null test.
void GUILayoutItem::ApplyOptions(const scripting::Ref<GUILayoutOptions>& options)
{
    if (!options)
        return;
    for (const scripting::Ref<GUILayoutSizeOption>& option : *options)
    {
        switch (option->kind)
        {
        case GUILayoutSizeOption::kFixedWidth:
            minWidth = maxWidth = LayoutOptionFloat(option->value);
            stretchWidth = 0;
            break;
        case GUILayoutSizeOption::kFixedHeight:
            minHeight = maxHeight = LayoutOptionFloat(option->value);
            stretchHeight = 0;
            break;
        case GUILayoutSizeOption::kMinWidth:
            minWidth = LayoutOptionFloat(option->value);
            if (minWidth > maxWidth)
                maxWidth = minWidth;
            break;
        // The minimum follows when the range would be reversed: a maximum of 60 on an item of 100
        // to 200 gives 60 to 60. The weight goes to 0, since stretching could exceed the limit.
        case GUILayoutSizeOption::kMaxWidth:
            maxWidth = LayoutOptionFloat(option->value);
            if (maxWidth < minWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutSizeOption::kMinHeight:
            minHeight = LayoutOptionFloat(option->value);
            if (minHeight > maxHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutSizeOption::kMaxHeight:
            maxHeight = LayoutOptionFloat(option->value);
            if (maxHeight < minHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        // The number is kept as a weight and not reduced to 0 or 1; a flexible space depends on
        // that.
        case GUILayoutSizeOption::kStretchWidth: stretchWidth = LayoutOptionInt(option->value); break;
        case GUILayoutSizeOption::kStretchHeight: stretchHeight = LayoutOptionInt(option->value); break;
        default: break;
        }
    }
    // A maximum of 0 stands for not given, so it is left alone, while a real one below the minimum
    // is raised.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

// Shows x and y as start and end, not as start and size, and marks a stretching axis with a plus:
// an item at x 10 that is 80 wide prints as x 10-90.
std::string GUILayoutItem::ToString()
{
    const std::string name = m_Style ? m_Style->get_name() : std::string("(no style)");
    return LayoutIndent() + name + " " + GetClass()->GetName() + ": x " + LayoutNumber(rect.x) + "-" + LayoutNumber(rect.x + rect.width) +
           ", y " + LayoutNumber(rect.y) + "-" + LayoutNumber(rect.y + rect.height) + "   width " + LayoutNumber(minWidth) + "-" +
           LayoutNumber(maxWidth) + (stretchWidth != 0 ? "+" : "") + ", height " + LayoutNumber(minHeight) + "-" + LayoutNumber(maxHeight) +
           (stretchHeight != 0 ? "+" : "");
}

// ---- Groups ----

GUILayoutItemGroup::GUILayoutItemGroup() : ownMargin(scripting::MakeRef<RectOffset>()) {}
GUILayoutItemGroup::~GUILayoutItemGroup() = default;

scripting::Ref<RectOffset> GUILayoutItemGroup::get_margin() { return ownMargin; }

// Copies the four numbers into the group's own margin object. CalcWidth and CalcHeight may
// overwrite that margin, and without the copy they would change the style for other items that use
// it.
void GUILayoutItemGroup::ApplyStyleSettings(const scripting::Ref<GUIStyle>& style)
{
    GUILayoutItem::ApplyStyleSettings(style);
    scripting::Ref<RectOffset> margin = style->get_margin();
    ownMargin->set_left(margin->get_left());
    ownMargin->set_right(margin->get_right());
    ownMargin->set_top(margin->get_top());
    ownMargin->set_bottom(margin->get_bottom());
}

// The base version handles limits and weights first. The same array is then read again for what a
// group keeps in addition: whether size options were given, and the spacing.
void GUILayoutItemGroup::ApplyOptions(const scripting::Ref<GUILayoutOptions>& options)
{
    GUILayoutItem::ApplyOptions(options);
    if (!options)
        return;
    for (const scripting::Ref<GUILayoutSizeOption>& option : *options)
    {
        switch (option->kind)
        {
        case GUILayoutSizeOption::kFixedWidth:
        case GUILayoutSizeOption::kMinWidth:
        case GUILayoutSizeOption::kMaxWidth: widthOptionGiven = true; break;
        case GUILayoutSizeOption::kFixedHeight:
        case GUILayoutSizeOption::kMinHeight:
        case GUILayoutSizeOption::kMaxHeight: heightOptionGiven = true; break;
        case GUILayoutSizeOption::kSpacing: spacing = static_cast<float>(LayoutOptionInt(option->value)); break;
        default: break;
        }
    }
}

// Deals out the children one by one, with cursor holding the position between calls. If the layout
// event made three items, a fourth request in a later event throws and reports item 3 of a group
// that holds 3 items.
scripting::Ref<GUILayoutItem> GUILayoutItemGroup::GetNext()
{
    if (cursor < static_cast<int32_t>(items.size()))
        return items[static_cast<size_t>(cursor++)];
    scripting::Ref<Event> current = Event::Current();
    // Without a current event the message shows type -1, so building it does not read a null
    // reference.
    const int32_t type = current ? static_cast<int32_t>(current->get_rawType()) : -1;
    throw System::ArgumentException("The layout asked for item " + std::to_string(cursor) + " of a group that holds " +
                                    std::to_string(items.size()) + " items, in an event of type " + std::to_string(type) +
                                    ": the GUI calls differ from those of the layout event.");
}

// Asks the children first, then combines their widths. Two children of 100 side by side, with
// margins of 4 and no spacing, need 100 + 4 + 100 = 204. A group whose style has a padding of 10
// becomes 224 wide; one in the empty style without size options stays at 204 and takes the outer 4
// on each side as its own margin.
void GUILayoutItemGroup::CalcWidth()
{
    scripting::Ref<RectOffset> padding = m_Style->get_padding();
    // An empty group is just its padding. Leaving here also matters because items.front() below
    // needs at least one child.
    if (items.empty())
    {
        maxWidth = minWidth = static_cast<float>(padding->get_horizontal());
        return;
    }
    contentMinWidth = contentMaxWidth = 0.0f;
    stretchSumX = 0;
    int32_t outerLeft = 0;
    int32_t outerRight = 0;
    if (vertical)
    {
        bool first = true;
        for (const scripting::Ref<GUILayoutItem>& child : items)
        {
            child->CalcWidth();
            scripting::Ref<RectOffset> margin = child->get_margin();
            if (!LayoutIsSpace(child->get_style()))
            {
                // The outer margins are the smallest ones among the children, as just that much
                // can be moved outside the group for each of them.
                outerLeft = first ? margin->get_left() : std::min(outerLeft, margin->get_left());
                outerRight = first ? margin->get_right() : std::min(outerRight, margin->get_right());
                first = false;
                // A child of 100 with margins of 4 needs 108 and one of 80 with margins of 10
                // needs 100, so the content is 108 here, and 100 once the outer margins of 4 + 4
                // come off below.
                contentMinWidth = std::max(contentMinWidth, child->minWidth + static_cast<float>(margin->get_horizontal()));
                contentMaxWidth = std::max(contentMaxWidth, child->maxWidth + static_cast<float>(margin->get_horizontal()));
            }
            stretchSumX += child->stretchWidth;
        }
        contentMinWidth -= static_cast<float>(outerLeft + outerRight);
        contentMaxWidth -= static_cast<float>(outerLeft + outerRight);
    }
    else
    {
        bool first = true;
        int32_t previousRight = 0;
        for (const scripting::Ref<GUILayoutItem>& child : items)
        {
            child->CalcWidth();
            if (LayoutIsSpace(child->get_style()))
            {
                // A space adds its own size with no margin or spacing. previousRight stays as it
                // was, so the margin of the control before the space still counts for the one
                // after it.
                contentMinWidth += child->minWidth;
                contentMaxWidth += child->maxWidth;
                stretchSumX += child->stretchWidth;
                continue;
            }
            scripting::Ref<RectOffset> margin = child->get_margin();
            // Neighbouring margins overlap: 4 on the right of one child and 6 on the left of the
            // next make a gap of 6. The first control has no gap here.
            const float gap = first ? 0.0f : static_cast<float>(std::max(previousRight, margin->get_left()));
            contentMinWidth += gap + child->minWidth + spacing;
            contentMaxWidth += gap + child->maxWidth + spacing;
            previousRight = margin->get_right();
            first = false;
            stretchSumX += child->stretchWidth;
        }
        // Each control added one spacing, which is one more than there are gaps: three controls
        // with a spacing of 5 added 15, and 10 remain.
        contentMinWidth -= spacing;
        contentMaxWidth -= spacing;
        outerLeft = LayoutMarginLeft(*items.front());
        // If the group holds nothing but spaces, first is still true and there is no right margin
        // to take over.
        outerRight = first ? 0 : previousRight;
    }
    float leftPadding;
    float rightPadding;
    if (LayoutIsNone(m_Style) && !heightOptionGiven)
    {
        ownMargin->set_left(outerLeft);
        ownMargin->set_right(outerRight);
        leftPadding = rightPadding = 0.0f;
    }
    else
    {
        // Padding and margin overlap, and the larger one counts: a padding of 6 and a margin of 4
        // leave 6 at that edge.
        leftPadding = static_cast<float>(std::max(padding->get_left(), outerLeft));
        rightPadding = static_cast<float>(std::max(padding->get_right(), outerRight));
    }
    minWidth = std::max(minWidth, contentMinWidth + leftPadding + rightPadding);
    if (maxWidth == 0.0f)
    {
        // Without a given maximum the group takes over its children's weights, so a flexible space
        // inside makes the group stretch as well. A given maximum ends the stretching instead.
        stretchWidth += stretchSumX + (m_Style->get_stretchWidth() ? 1 : 0);
        maxWidth = contentMaxWidth + leftPadding + rightPadding;
    }
    else
        stretchWidth = 0;
    // Wide content can lift the minimum above a given maximum; the maximum then follows, so the
    // range stays ordered.
    maxWidth = std::max(maxWidth, minWidth);
    if (m_Style->get_fixedWidth() != 0.0f)
    {
        maxWidth = minWidth = m_Style->get_fixedWidth();
        stretchWidth = 0;
    }
}

// Needs the widths from SetHorizontal, since wrapped text among the children is measured at its
// final width. A vertical group adds the heights up, a horizontal one takes the largest.
void GUILayoutItemGroup::CalcHeight()
{
    scripting::Ref<RectOffset> padding = m_Style->get_padding();
    if (items.empty())
    {
        maxHeight = minHeight = static_cast<float>(padding->get_vertical());
        return;
    }
    // The sums start afresh because a scroll view that has to make room for a vertical bar runs
    // this pass a second time.
    contentMinHeight = contentMaxHeight = 0.0f;
    stretchSumY = 0;
    int32_t outerTop = 0;
    int32_t outerBottom = 0;
    if (vertical)
    {
        bool first = true;
        int32_t previousBottom = 0;
        for (const scripting::Ref<GUILayoutItem>& child : items)
        {
            child->CalcHeight();
            if (LayoutIsSpace(child->get_style()))
            {
                contentMinHeight += child->minHeight;
                contentMaxHeight += child->maxHeight;
                stretchSumY += child->stretchHeight;
                continue;
            }
            scripting::Ref<RectOffset> margin = child->get_margin();
            const float gap = first ? 0.0f : static_cast<float>(std::max(previousBottom, margin->get_top()));
            // Two children 20 high, with margins of 4 and a spacing of 2, add 0 + 20 + 2 and 4 +
            // 20 + 2, which is 48. One spacing comes off after the loop and 46 remain.
            contentMinHeight += gap + child->minHeight + spacing;
            contentMaxHeight += gap + child->maxHeight + spacing;
            previousBottom = margin->get_bottom();
            first = false;
            stretchSumY += child->stretchHeight;
        }
        contentMinHeight -= spacing;
        contentMaxHeight -= spacing;
        outerTop = LayoutMarginTop(*items.front());
        outerBottom = first ? 0 : previousBottom;
    }
    else
    {
        bool first = true;
        for (const scripting::Ref<GUILayoutItem>& child : items)
        {
            child->CalcHeight();
            if (!LayoutIsSpace(child->get_style()))
            {
                scripting::Ref<RectOffset> margin = child->get_margin();
                outerTop = first ? margin->get_top() : std::min(outerTop, margin->get_top());
                outerBottom = first ? margin->get_bottom() : std::min(outerBottom, margin->get_bottom());
                first = false;
                contentMinHeight = std::max(contentMinHeight, child->minHeight);
                contentMaxHeight = std::max(contentMaxHeight, child->maxHeight);
            }
            stretchSumY += child->stretchHeight;
        }
    }
    float topPadding;
    float bottomPadding;
    if (LayoutIsNone(m_Style) && !widthOptionGiven)
    {
        ownMargin->set_top(outerTop);
        ownMargin->set_bottom(outerBottom);
        topPadding = bottomPadding = 0.0f;
    }
    else
    {
        topPadding = static_cast<float>(std::max(padding->get_top(), outerTop));
        bottomPadding = static_cast<float>(std::max(padding->get_bottom(), outerBottom));
    }
    minHeight = std::max(minHeight, contentMinHeight + topPadding + bottomPadding);
    if (maxHeight == 0.0f)
    {
        // The style's stretch flag counts one on top of the children: two children of weight 1 in
        // a stretching style raise the group's weight by 3.
        stretchHeight += stretchSumY + (m_Style->get_stretchHeight() ? 1 : 0);
        maxHeight = contentMaxHeight + topPadding + bottomPadding;
    }
    else
        stretchHeight = 0;
    maxHeight = std::max(maxHeight, minHeight);
    if (m_Style->get_fixedHeight() != 0.0f)
    {
        maxHeight = minHeight = m_Style->get_fixedHeight();
        stretchHeight = 0;
    }
}

// Places the children within the width given to the group. In a vertical group each child can have
// the full width; a horizontal one first moves the children from their minimum towards their
// maximum, then divides the room left by weight.
void GUILayoutItemGroup::SetHorizontal(float x, float width)
{
    GUILayoutItem::SetHorizontal(x, width);
    // With resetOrigin the children count from the group's own corner, as areas and scroll views
    // need.
    float cx = resetOrigin ? 0.0f : x;
    scripting::Ref<RectOffset> padding = m_Style->get_padding();
    if (vertical)
    {
        if (LayoutIsNone(m_Style))
        {
            // Takes back the margin that CalcWidth moved outside, because each child adds its own
            // again. For a group at x 4, 100 wide, with margins of 4, cx is 0 and w is 108, so a
            // child with margins of 4 lands at 4 and can be 100 wide.
            cx -= static_cast<float>(ownMargin->get_left());
            const float w = width + static_cast<float>(ownMargin->get_horizontal());
            for (const scripting::Ref<GUILayoutItem>& child : items)
            {
                scripting::Ref<RectOffset> margin = child->get_margin();
                float childWidth = w - static_cast<float>(margin->get_horizontal());
                // A child without a stretch weight keeps to its own limits and stays at the left;
                // a stretching one fills the width, even past its maximum.
                if (child->stretchWidth == 0)
                    childWidth = LayoutClamp(childWidth, child->minWidth, child->maxWidth);
                child->SetHorizontal(cx + static_cast<float>(margin->get_left()), childWidth);
            }
        }
        else
        {
            for (const scripting::Ref<GUILayoutItem>& child : items)
            {
                scripting::Ref<RectOffset> margin = child->get_margin();
                const float left = static_cast<float>(std::max(margin->get_left(), padding->get_left()));
                const float right = static_cast<float>(std::max(margin->get_right(), padding->get_right()));
                float childWidth = width - right - left;
                if (child->stretchWidth == 0)
                    childWidth = LayoutClamp(childWidth, child->minWidth, child->maxWidth);
                child->SetHorizontal(cx + left, childWidth);
            }
        }
        return;
    }
    if (!LayoutIsNone(m_Style))
    {
        float left = static_cast<float>(padding->get_left());
        float right = static_cast<float>(padding->get_right());
        // An empty group has no first or last child to ask, so its padding alone counts.
        if (!items.empty())
        {
            left = std::max(left, static_cast<float>(LayoutMarginLeft(*items.front())));
            right = std::max(right, static_cast<float>(LayoutMarginRight(*items.back())));
        }
        cx += left;
        width -= left + right;
    }
    width -= spacing * static_cast<float>(static_cast<int32_t>(items.size()) - 1);
    // The share of the way from minimum to maximum, equal for the children: content of 100 to 300
    // in a width of 200 gives 0.5. Equal limits would divide by zero, so t is 0 then. In less than
    // the minimum t stays 0 too, and the children run past the group's edge.
    const float t = contentMinWidth != contentMaxWidth ? LayoutClamp((width - contentMinWidth) / (contentMaxWidth - contentMinWidth), 0.0f, 1.0f) : 0.0f;
    // Room beyond the maximum is split by weight: a width of 500 for content of at most 300, with
    // a weight sum of 2, gives 100 for each unit.
    const float extra = width > contentMaxWidth && stretchSumX > 0 ? (width - contentMaxWidth) / static_cast<float>(stretchSumX) : 0.0f;
    int32_t previousRight = 0;
    bool first = true;
    for (const scripting::Ref<GUILayoutItem>& child : items)
    {
        const float childWidth = LayoutLerp(child->minWidth, child->maxWidth, t) + extra * static_cast<float>(child->stretchWidth);
        if (!LayoutIsSpace(child->get_style()))
        {
            // The first control's left margin already lies outside the group or within its
            // padding, so it is not added again.
            const int32_t leftMargin = first ? 0 : LayoutMarginLeft(*child);
            first = false;
            cx += static_cast<float>(std::max(leftMargin, previousRight));
            previousRight = LayoutMarginRight(*child);
        }
        // The stored numbers are rounded to whole pixels while cx goes on with the exact sum, so
        // errors do not pile up: three children of 33.4 start at 0, 33 and 67.
        child->SetHorizontal(LayoutRound(cx), LayoutRound(childWidth));
        cx += childWidth + spacing;
    }
}

// Does for y and height what SetHorizontal does for x and width, using the sums that CalcHeight
// left. An empty group stops right after storing its own rectangle, so front and back below have a
// child to return.
void GUILayoutItemGroup::SetVertical(float y, float height)
{
    GUILayoutItem::SetVertical(y, height);
    if (items.empty())
        return;
    float cy = resetOrigin ? 0.0f : y;
    scripting::Ref<RectOffset> padding = m_Style->get_padding();
    if (!vertical)
    {
        if (LayoutIsNone(m_Style))
        {
            cy -= static_cast<float>(ownMargin->get_top());
            const float h = height + static_cast<float>(ownMargin->get_vertical());
            for (const scripting::Ref<GUILayoutItem>& child : items)
            {
                scripting::Ref<RectOffset> margin = child->get_margin();
                float childHeight = h - static_cast<float>(margin->get_vertical());
                // Children in a row line up at the top: one of 20 to 30 that does not stretch gets
                // 30 where 50 is available.
                if (child->stretchHeight == 0)
                    childHeight = LayoutClamp(childHeight, child->minHeight, child->maxHeight);
                child->SetVertical(cy + static_cast<float>(margin->get_top()), childHeight);
            }
        }
        else
        {
            for (const scripting::Ref<GUILayoutItem>& child : items)
            {
                scripting::Ref<RectOffset> margin = child->get_margin();
                const float top = static_cast<float>(std::max(margin->get_top(), padding->get_top()));
                const float bottom = static_cast<float>(std::max(margin->get_bottom(), padding->get_bottom()));
                float childHeight = height - bottom - top;
                if (child->stretchHeight == 0)
                    childHeight = LayoutClamp(childHeight, child->minHeight, child->maxHeight);
                child->SetVertical(cy + top, childHeight);
            }
        }
        return;
    }
    if (!LayoutIsNone(m_Style))
    {
        float top = static_cast<float>(padding->get_top());
        float bottom = static_cast<float>(padding->get_bottom());
        // The larger of padding and margin counts here too: a padding of 5 and a first child with
        // a top margin of 8 start the column 8 down, not 13.
        top = std::max(top, static_cast<float>(LayoutMarginTop(*items.front())));
        bottom = std::max(bottom, static_cast<float>(LayoutMarginBottom(*items.back())));
        cy += top;
        height -= top + bottom;
    }
    height -= spacing * static_cast<float>(static_cast<int32_t>(items.size()) - 1);
    // Content of 60 to 100 in a height of 70 gives 0.25, so a child of 20 to 40 becomes 25 high.
    const float t =
        contentMinHeight != contentMaxHeight ? LayoutClamp((height - contentMinHeight) / (contentMaxHeight - contentMinHeight), 0.0f, 1.0f) : 0.0f;
    const float extra = height > contentMaxHeight && stretchSumY > 0 ? (height - contentMaxHeight) / static_cast<float>(stretchSumY) : 0.0f;
    int32_t previousBottom = 0;
    bool first = true;
    for (const scripting::Ref<GUILayoutItem>& child : items)
    {
        const float childHeight = LayoutLerp(child->minHeight, child->maxHeight, t) + extra * static_cast<float>(child->stretchHeight);
        if (!LayoutIsSpace(child->get_style()))
        {
            const int32_t topMargin = first ? 0 : LayoutMarginTop(*child);
            first = false;
            cy += static_cast<float>(std::max(topMargin, previousBottom));
            previousBottom = LayoutMarginBottom(*child);
        }
        child->SetVertical(LayoutRound(cy), LayoutRound(childHeight));
        cy += childHeight + spacing;
    }
}

// The indent is read before it is raised for the children, so the closing brace lines up with the
// group's own line. The raise and the drop by 4 must balance, or later output would be shifted.
std::string GUILayoutItemGroup::ToString()
{
    std::string text = GUILayoutItem::ToString() + " {" + LayoutNumber(contentMinHeight) + "}";
    const std::string indent = LayoutIndent();
    GUILayoutItem::s_Indent += 4;
    for (const scripting::Ref<GUILayoutItem>& child : items)
        text += "\n" + child->ToString();
    GUILayoutItem::s_Indent -= 4;
    return text + "\n" + indent + "}";
}

// ---- Scroll-view groups ----

GUILayoutScrollItemGroup::GUILayoutScrollItemGroup() = default;

// Measures the content freely, keeps that as the natural width, then lets the view be narrower
// than its content. With content 500 wide and no size options the view asks for 32 to 500; content
// just 20 wide keeps its 20.
void GUILayoutScrollItemGroup::CalcWidth()
{
    const float rememberedMin = minWidth;
    const float rememberedMax = maxWidth;
    // The base pass has to start from 0, or the limits meant for the view would count as limits of
    // the content.
    if (scrollsHorizontally)
        minWidth = maxWidth = 0.0f;
    GUILayoutItemGroup::CalcWidth();
    naturalMinWidth = minWidth;
    naturalMaxWidth = maxWidth;
    if (!scrollsHorizontally)
        return;
    if (rememberedMin != 0.0f)
        minWidth = rememberedMin;
    else if (minWidth > 32.0f)
        minWidth = 32.0f;
    // A given maximum caps the view but not the content, whose natural width is already stored.
    if (rememberedMax != 0.0f)
    {
        maxWidth = rememberedMax;
        stretchWidth = 0;
    }
}

// Decides whether the horizontal bar is needed. A vertical bar takes its width and left margin
// first: a view of 300 with a bar of 15 and a margin of 1 leaves 284. Content that needs at least
// 500 is laid out at 500 and gets the bar; content that needs 200 is given the 284.
void GUILayoutScrollItemGroup::SetHorizontal(float x, float width)
{
    const float w = showsVerticalBar
                        ? width - verticalBarStyle->get_fixedWidth() - static_cast<float>(verticalBarStyle->get_margin()->get_left())
                        : width;
    if (scrollsHorizontally && w < naturalMinWidth)
    {
        showsHorizontalBar = true;
        minWidth = naturalMinWidth;
        maxWidth = naturalMaxWidth;
        GUILayoutItemGroup::SetHorizontal(x, naturalMinWidth);
        // The base call stored the content's width in rect. The visible width goes back there, and
        // clientWidth keeps the content's width for the scroll view's inner rectangle.
        rect.width = width;
        clientWidth = naturalMinWidth;
        return;
    }
    showsHorizontalBar = false;
    if (scrollsHorizontally)
    {
        minWidth = naturalMinWidth;
        maxWidth = naturalMaxWidth;
    }
    GUILayoutItemGroup::SetHorizontal(x, w);
    rect.width = width;
    clientWidth = w;
}

// Runs after SetHorizontal, which settles whether the horizontal bar is shown. The natural height
// leaves the bar out: content of 400 with a bar of 15 and a margin of 1 has a natural height of
// 400 but, with no maximum given, a maximum of 416.
void GUILayoutScrollItemGroup::CalcHeight()
{
    const float rememberedMin = minHeight;
    const float rememberedMax = maxHeight;
    if (scrollsVertically)
        minHeight = maxHeight = 0.0f;
    GUILayoutItemGroup::CalcHeight();
    naturalMinHeight = minHeight;
    naturalMaxHeight = maxHeight;
    if (showsHorizontalBar)
    {
        const float bar = horizontalBarStyle->get_fixedHeight() + static_cast<float>(horizontalBarStyle->get_margin()->get_top());
        minHeight += bar;
        maxHeight += bar;
    }
    if (!scrollsVertically)
        return;
    if (rememberedMin != 0.0f)
        minHeight = rememberedMin;
    else if (minHeight > 32.0f)
        minHeight = 32.0f;
    if (rememberedMax != 0.0f)
    {
        maxHeight = rememberedMax;
        stretchHeight = 0;
    }
}

// Content taller than the room is laid out at its natural height and scrolls; content that fits
// gets the whole visible height.
void GUILayoutScrollItemGroup::SetVertical(float y, float height)
{
    const float h = showsHorizontalBar
                        ? height - (horizontalBarStyle->get_fixedHeight() + static_cast<float>(horizontalBarStyle->get_margin()->get_top()))
                        : height;
    if (scrollsVertically && h < naturalMinHeight)
    {
        // No room has been set aside for a bar at the side yet. The children are laid out again in
        // a narrower width and measured again, because wrapped text may now need more lines.
        if (!showsHorizontalBar && !showsVerticalBar)
        {
            // A view of 300 with a bar of 15 and a margin of 1 leaves 284. The width does not go
            // below the natural minimum, so SetHorizontal finds enough room and does not turn on
            // the horizontal bar.
            clientWidth = std::max(rect.width - verticalBarStyle->get_fixedWidth() - static_cast<float>(verticalBarStyle->get_margin()->get_left()),
                                   naturalMinWidth);
            // SetHorizontal writes the narrower width into rect, so the outer width is kept here
            // and put back afterwards.
            const float rememberedWidth = rect.width;
            SetHorizontal(rect.x, clientWidth);
            CalcHeight();
            rect.width = rememberedWidth;
        }
        const float rememberedMin = minHeight;
        const float rememberedMax = maxHeight;
        minHeight = naturalMinHeight;
        maxHeight = naturalMaxHeight;
        GUILayoutItemGroup::SetVertical(y, naturalMinHeight);
        minHeight = rememberedMin;
        maxHeight = rememberedMax;
        rect.height = height;
        clientHeight = naturalMinHeight;
        return;
    }
    if (scrollsVertically)
    {
        minHeight = naturalMinHeight;
        maxHeight = naturalMaxHeight;
    }
    GUILayoutItemGroup::SetVertical(y, h);
    rect.height = height;
    clientHeight = h;
}

// ---- Wrapped text ----

GUILayoutWrapTextItem::GUILayoutWrapTextItem(const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUIContent>& inContent,
                                             const scripting::Ref<GUILayoutOptions>& options)
    : GUILayoutItem(0.0f, 0.0f, 0.0f, 0.0f, style, options), content(scripting::MakeRef<GUIContent>(inContent))
{
    // CalcHeight overwrites minHeight and maxHeight with measured values and may run more than
    // once, so the heights given by the options are kept apart.
    givenMinHeight = minHeight;
    givenMaxHeight = maxHeight;
}

// Measures just the limits that are still 0: with a maximum of 200 given, the minimum comes from
// the text and the 200 stays.
void GUILayoutWrapTextItem::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = minWidth;
    float measuredMax = maxWidth;
    m_Style->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

// Has to follow SetHorizontal, because rect.width decides where the text breaks and so how many
// lines it takes. The measured height fills in for a minimum or maximum that was not given.
void GUILayoutWrapTextItem::CalcHeight()
{
    if (givenMinHeight != 0.0f && givenMaxHeight != 0.0f)
        return;
    const float height = m_Style->CalcHeight(content, rect.width);
    minHeight = givenMinHeight != 0.0f ? givenMinHeight : height;
    maxHeight = givenMaxHeight != 0.0f ? givenMaxHeight : height;
}

// ---- Button grids ----

GUILayoutGridItem::GUILayoutGridItem(const scripting::Ref<scripting::Array<scripting::Ref<GUIContent>>>& contents, int32_t inColumns,
                                     const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUILayoutOptions>& options)
    : GUILayoutItem(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::EmptyStyle())
{
    // One cell size serves the whole grid. The style's fixed size is tried first, then the limits
    // from the options divided among the cells, then the largest measured content. A cell size of
    // -1 means that it is still open.
    cellCount = contents->Length();
    columns = inColumns;
    // The base constructor was given the empty style. This puts the real one in and takes its
    // stretch weights, which the options may then change.
    ApplyStyleSettings(style);
    ApplyOptions(options);
    // Without columns or contents the sizes stay as the options left them, and the divisions below
    // are not reached.
    if (columns <= 0 || cellCount == 0)
        return;
    scripting::Ref<RectOffset> margin = style->get_margin();
    // Gaps lie between the cells, each as wide as the larger margin: margins of 4 and 6 with three
    // columns give 6 * 2 = 12.
    const float horizontalGaps = static_cast<float>(std::max(margin->get_left(), margin->get_right()) * (columns - 1));
    const float verticalGaps = static_cast<float>(std::max(margin->get_top(), margin->get_bottom()) * (get_rows() - 1));
    // A fixed size settles both limits, so width options no longer change the cells.
    if (style->get_fixedWidth() != 0.0f)
        minCellWidth = maxCellWidth = style->get_fixedWidth();
    if (style->get_fixedHeight() != 0.0f)
        minCellHeight = maxCellHeight = style->get_fixedHeight();
    if (minCellWidth == -1.0f)
    {
        // A minimum width of 312 for three columns with 12 for gaps gives cells of at least 100.
        if (minWidth != 0.0f)
            minCellWidth = (minWidth - horizontalGaps) / static_cast<float>(columns);
        if (maxWidth != 0.0f)
            maxCellWidth = (maxWidth - horizontalGaps) / static_cast<float>(columns);
    }
    if (minCellHeight == -1.0f)
    {
        if (minHeight != 0.0f)
            minCellHeight = (minHeight - verticalGaps) / static_cast<float>(get_rows());
        if (maxHeight != 0.0f)
            maxCellHeight = (maxHeight - verticalGaps) / static_cast<float>(get_rows());
    }
    if (minCellWidth == -1.0f || maxCellWidth == -1.0f || minCellHeight == -1.0f || maxCellHeight == -1.0f)
    {
        float widest = 0.0f;
        float tallest = 0.0f;
        for (const scripting::Ref<GUIContent>& content : *contents)
        {
            const Vector2 size = style->CalcSize(content);
            widest = std::max(widest, size.x);
            tallest = std::max(tallest, size.y);
        }
        // A given maximum limits the measured width: contents of 120 in cells of at most 100 give
        // a minimum of 100.
        if (minCellWidth == -1.0f)
            minCellWidth = maxCellWidth != -1.0f ? std::min(widest, maxCellWidth) : widest;
        if (maxCellWidth == -1.0f)
            maxCellWidth = minCellWidth != -1.0f ? std::max(widest, minCellWidth) : widest;
        if (minCellHeight == -1.0f)
            minCellHeight = maxCellHeight != -1.0f ? std::min(tallest, maxCellHeight) : tallest;
        if (maxCellHeight == -1.0f)
        {
            if (minCellHeight != -1.0f)
                maxHeight = std::max(maxHeight, minCellHeight);
            maxCellHeight = maxHeight;
        }
    }
    // Back from the cell to the grid: three cells of 100 and gaps of 12 make 312.
    minWidth = minCellWidth * static_cast<float>(columns) + horizontalGaps;
    maxWidth = maxCellWidth * static_cast<float>(columns) + horizontalGaps;
    minHeight = minCellHeight * static_cast<float>(get_rows()) + verticalGaps;
    maxHeight = maxCellHeight * static_cast<float>(get_rows()) + verticalGaps;
}

// Rounds up, so an unfinished last row counts: 7 cells in 3 columns make 3 rows. A column count of
// 0 or less gives 0 rows instead of a division by zero.
int32_t GUILayoutGridItem::get_rows() const
{
    if (columns <= 0)
        return 0;
    return cellCount / columns + (cellCount % columns != 0 ? 1 : 0);
}
} // namespace QuarnEngine

// Limits, weights and the resulting rectangle are registered as fields; the style and the four
// passes are not.
SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutItem, "QuarnEngine.dll", "QuarnEngine", "GUILayoutItem")
{
    using QuarnEngine::GUILayoutItem;
    c.Constructor<>();
    c.Field("minWidth", &GUILayoutItem::minWidth).Field("maxWidth", &GUILayoutItem::maxWidth);
    c.Field("minHeight", &GUILayoutItem::minHeight).Field("maxHeight", &GUILayoutItem::maxHeight);
    c.Field("rect", &GUILayoutItem::rect);
    c.Field("stretchWidth", &GUILayoutItem::stretchWidth).Field("stretchHeight", &GUILayoutItem::stretchHeight);
    c.Method<&GUILayoutItem::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutItemGroup, "QuarnEngine.dll", "QuarnEngine", "GUILayoutItemGroup")
{
    using QuarnEngine::GUILayoutItemGroup;
    c.Base<QuarnEngine::GUILayoutItem>();
    c.Constructor<>();
    c.Field("vertical", &GUILayoutItemGroup::vertical).Field("resetOrigin", &GUILayoutItemGroup::resetOrigin);
    c.Field("spacing", &GUILayoutItemGroup::spacing);
    c.Method<&GUILayoutItemGroup::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutScrollItemGroup, "QuarnEngine.dll", "QuarnEngine", "GUILayoutScrollItemGroup")
{
    // The default constructor goes with BeginScrollView, which hands over this class and not an
    // instance.
    c.Base<QuarnEngine::GUILayoutItemGroup>();
    c.Constructor<>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutWrapTextItem, "QuarnEngine.dll", "QuarnEngine", "GUILayoutWrapTextItem")
{
    // No constructor is registered, as the one for this type takes a style, a content and options.
    c.Base<QuarnEngine::GUILayoutItem>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutGridItem, "QuarnEngine.dll", "QuarnEngine", "GUILayoutGridItem")
{
    c.Base<QuarnEngine::GUILayoutItem>();
}
