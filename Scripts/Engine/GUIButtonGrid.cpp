// Toolbars and button grids of QuarnEngine.GUI: a list of contents as cells of which one is selected.
#include <cmath>

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectOffset.h"

namespace QuarnEngine
{
namespace
{
// The names of a style's first, middle and last cell variants are its name with these.
constexpr const char* kGUIGridFirstSuffix = "First";
constexpr const char* kGUIGridMiddleSuffix = "Middle";
constexpr const char* kGUIGridLastSuffix = "Last";
// Compared with squared distances in GridHitIndex, so a cell counts as nearest only within about
// 3162 units of the point.
constexpr float kGUIGridFarDistance = 10000000.0f;

// Picks a cell's style by its index in the whole grid, not in its row: four cells give first,
// middle, middle, last. GridCellRects follows the same sequence when it measures gaps, so the two
// must change together.
scripting::Ref<GUIStyle> GUIGridCellStyle(int32_t index, int32_t count, const scripting::Ref<GUIStyle>& base, const scripting::Ref<GUIStyle>& first,
                                          const scripting::Ref<GUIStyle>& middle, const scripting::Ref<GUIStyle>& last)
{
    if (count == 1)
        return base;
    if (index == count - 1)
        return last;
    return index == 0 ? first : middle;
}

float GUIGridRound(float value) { return std::round(value); }
} // namespace

// Passes the number of contents as the column count, so the cells share one row and the end
// variants fall on its two ends.
int32_t GUI::Toolbar(Rect position, int32_t selected, const scripting::Ref<GUIContent::Array>& contents, const scripting::Ref<GUIStyle>& style)
{
    scripting::Ref<GUIStyle> base;
    scripting::Ref<GUIStyle> first;
    scripting::Ref<GUIStyle> middle;
    scripting::Ref<GUIStyle> last;
    EdgeStyles(style, base, first, middle, last);
    return ButtonGridCore(position, selected, contents, contents->Length(), base, first, middle, last);
}

// Gives one style for all four roles, so the horizontal gaps are equal and the spacing computed
// for one row holds for each row.
int32_t GUI::ButtonGrid(Rect position, int32_t selected, const scripting::Ref<GUIContent::Array>& contents, int32_t columns,
                        const scripting::Ref<GUIStyle>& style)
{
    const scripting::Ref<GUIStyle> base = style ? style : s_Skin->get_button();
    return ButtonGridCore(position, selected, contents, columns, base, base, base, base);
}

// Looks up the base style's name plus a suffix in the active skin. A skin without variants gives
// base for all three; one with only the middle variant gives that for first, middle and last.
void GUI::EdgeStyles(const scripting::Ref<GUIStyle>& style, scripting::Ref<GUIStyle>& base, scripting::Ref<GUIStyle>& first,
                     scripting::Ref<GUIStyle>& middle, scripting::Ref<GUIStyle>& last)
{
    base = style ? style : GetActiveSkin()->get_button();
    const std::string name = base->get_name();
    scripting::Ref<GUISkin> skin = GetActiveSkin();
    // Looked up before the others because first and last fall back to it.
    middle = skin->FindStyle(name + kGUIGridMiddleSuffix);
    if (!middle)
        middle = base;
    first = skin->FindStyle(name + kGUIGridFirstSuffix);
    if (!first)
        first = middle;
    last = skin->FindStyle(name + kGUIGridLastSuffix);
    if (!last)
        last = middle;
}

// Sums the gaps inside one row. Margins that meet overlap rather than add up, so a gap is the
// larger of the two: right 4 beside left 6 gives 6.
int32_t GUI::GridRowSpacing(int32_t cellsPerRow, const scripting::Ref<GUIStyle>& first, const scripting::Ref<GUIStyle>& middle,
                            const scripting::Ref<GUIStyle>& last)
{
    if (cellsPerRow < 2)
        return 0;
    if (cellsPerRow == 2)
        return Mathf::Max(first->get_margin()->get_right(), last->get_margin()->get_left());
    // Five cells have four gaps: first to middle, two between middles (5 - 3), and middle to last.
    // With all margins 4 that is 4 + 4 * 2 + 4 = 16.
    const int32_t middleGap = Mathf::Max(middle->get_margin()->get_left(), middle->get_margin()->get_right());
    return Mathf::Max(first->get_margin()->get_right(), middle->get_margin()->get_left()) + middleGap * (cellsPerRow - 3) +
           Mathf::Max(middle->get_margin()->get_right(), last->get_margin()->get_left());
}

std::vector<Rect> GUI::GridCellRects(Vector2 origin, int32_t count, int32_t columns, float cellWidth, float cellHeight,
                                     const scripting::Ref<GUIStyle>& base, const scripting::Ref<GUIStyle>& first,
                                     const scripting::Ref<GUIStyle>& middle, const scripting::Ref<GUIStyle>& last)
{
    std::vector<Rect> cells;
    // A negative count becomes zero first, as the cast would turn it into a huge size.
    cells.reserve(static_cast<size_t>(count > 0 ? count : 0));
    scripting::Ref<GUIStyle> current = count < 2 ? base : first;
    float x = origin.x;
    float y = origin.y;
    int32_t column = 0;
    const float rowGap = static_cast<float>(Mathf::Max(base->get_margin()->get_top(), base->get_margin()->get_bottom()));
    for (int32_t i = 0; i < count; ++i)
    {
        // Rounds both edges instead of the width, while x keeps its fraction, so neighbours
        // without a gap meet on the same pixel: width 33.4 from 0 gives edges 0, 33, 67, 100 and
        // widths 33, 34, 33.
        Rect cell(GUIGridRound(x), y, GUIGridRound(x + cellWidth) - GUIGridRound(x), cellHeight);
        cells.push_back(cell);
        const scripting::Ref<GUIStyle>& next = i == count - 2 ? last : middle;
        const float gap = static_cast<float>(Mathf::Max(current->get_margin()->get_right(), next->get_margin()->get_left()));
        ++column;
        if (column < columns)
            x += cellWidth + gap;
        else
        {
            column = 0;
            x = origin.x;
            y += cellHeight + rowGap;
        }
        current = next;
    }
    return cells;
}

// A containing cell wins outright. With nearestAllowed, a point outside them all goes to the
// closest cell: between cells ending at 100 and starting at 104, x = 103 gives squared distances 9
// and 1 and picks the second. On a tie the lower index wins.
int32_t GUI::GridHitIndex(const std::vector<Rect>& cells, Vector2 point, bool nearestAllowed)
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].Contains(point))
            return static_cast<int32_t>(i);
    if (!nearestAllowed || cells.empty())
        return -1;
    float best = kGUIGridFarDistance;
    int32_t result = -1;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const Rect& cell = cells[i];
        const Vector2 nearest(Mathf::Clamp(point.x, cell.x, cell.get_xMax()), Mathf::Clamp(point.y, cell.y, cell.get_yMax()));
        const float distance = Vector2::SqrMagnitude(point - nearest);
        if (distance < best)
        {
            best = distance;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}

int32_t GUI::ButtonGridCore(Rect position, int32_t selected, const scripting::Ref<GUIContent::Array>& contents, int32_t columns,
                            const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUIStyle>& first, const scripting::Ref<GUIStyle>& middle,
                            const scripting::Ref<GUIStyle>& last)
{
    GUIUtility::CheckInsideGUIPass();
    const int32_t count = contents->Length();
    // Comes before the column check because an empty toolbar passes zero columns; it returns here
    // without the warning.
    if (count == 0)
        return selected;
    if (columns < 1)
    {
        Debug::LogWarning(scripting::Value(std::string("A button grid needs at least one column.")));
        return selected;
    }
    const int32_t id = GUIUtility::ControlID(GetControlHash(kButtonGridHash), FocusType::Plain, position);
    // Rounds up so that a part-filled row counts: 7 cells in 3 columns give 2 + 1 = 3 rows.
    const int32_t rows = count / columns + (count % columns != 0 ? 1 : 0);
    const float horizontalGaps = static_cast<float>(GridRowSpacing(columns, first, middle, last));
    const float verticalGaps = static_cast<float>(Mathf::Max(style->get_margin()->get_top(), style->get_margin()->get_bottom()) * (rows - 1));
    // A nonzero fixed size wins over the share of position. Otherwise the gaps come off first:
    // width 320 with 3 columns and gaps of 4 gives (320 - 8) / 3 = 104.
    const float cellWidth = style->get_fixedWidth() != 0.0f ? style->get_fixedWidth()
                                                            : (position.width - horizontalGaps) / static_cast<float>(columns);
    const float cellHeight = style->get_fixedHeight() != 0.0f ? style->get_fixedHeight()
                                                              : (position.height - verticalGaps) / static_cast<float>(rows);
    scripting::Ref<Event> current = Event::Current();
    switch (current->GetTypeForControl(id))
    {
    case GUIEventKind::MouseDown:
        if (position.Contains(current->get_mousePosition()))
        {
            const std::vector<Rect> cells =
                GridCellRects(Vector2(position.x, position.y), count, columns, cellWidth, cellHeight, style, first, middle, last);
            // A press only claims the mouse; the selection changes on release. Since the nearest
            // cell is allowed, a press in a gap between cells counts too.
            if (GridHitIndex(cells, current->get_mousePosition(), true) != -1)
            {
                GUIUtility::set_hotControl(id);
                current->Use();
            }
        }
        return selected;
    case GUIEventKind::MouseUp:
    {
        if (GUIUtility::get_hotControl() != id)
            return selected;
        GUIUtility::set_hotControl(0);
        current->Use();
        const std::vector<Rect> cells =
            GridCellRects(Vector2(position.x, position.y), count, columns, cellWidth, cellHeight, style, first, middle, last);
        // The pointer may have left the grid by now; the nearest cell is still chosen. The changed
        // flag goes up even when that cell was already selected.
        const int32_t chosen = GridHitIndex(cells, current->get_mousePosition(), true);
        set_changed(true);
        return chosen;
    }
    case GUIEventKind::MouseDrag:
        if (GUIUtility::get_hotControl() == id)
            current->Use();
        return selected;
    case GUIEventKind::Repaint:
    {
        // Inside this clip the grid's corner is the origin, so the cells are laid out from zero.
        // The mouse position is read after the push to be in the same space, and no path may
        // return before the matching Pop.
        GUIClip::Push(position, Vector2::get_zero(), Vector2::get_zero(), false);
        const std::vector<Rect> cells = GridCellRects(Vector2::get_zero(), count, columns, cellWidth, cellHeight, style, first, middle, last);
        const int32_t hot = GUIUtility::get_hotControl();
        const Vector2 mouse = current->get_mousePosition();
        // While this grid holds the mouse, the nearest cell is highlighted, the one a release
        // would choose; otherwise only a cell under the pointer is.
        const int32_t hover = GridHitIndex(cells, mouse, hot == id);
        GUIUtility::set_mouseUsed(GUIUtility::get_mouseUsed() || Rect(0.0f, 0.0f, position.width, position.height).Contains(mouse));
        const bool enabled = get_enabled();
        for (int32_t i = 0; i < count; ++i)
        {
            // The selected cell waits until after the loop, so it is painted over its neighbours
            // where they overlap.
            if (i == selected)
                continue;
            // No cell is highlighted while another control holds the mouse, nor on a disabled grid
            // unless that grid is the holder.
            const bool isHover = i == hover && (enabled || hot == id) && (hot == id || hot == 0);
            GUIGridCellStyle(i, count, style, first, middle, last)
                ->Draw(cells[static_cast<size_t>(i)], (*contents)[i], isHover, hot == id && enabled, false, false);
        }
        if (selected >= 0 && selected < count)
        {
            const bool isHover = selected == hover && (enabled || hot == id) && (hot == id || hot == 0);
            GUIGridCellStyle(selected, count, style, first, middle, last)
                ->Draw(cells[static_cast<size_t>(selected)], (*contents)[selected], isHover, hot == id, true, false);
        }
        // A null content clears the tooltip; with no hovered cell the tooltip stays as it was.
        if (hover >= 0)
            set_tooltip((*contents)[hover] ? (*contents)[hover]->get_tooltip() : std::string());
        GUIClip::Pop();
        return selected;
    }
    default: return selected;
    }
}
} // namespace QuarnEngine
