// Sliders, scrollbars and scroll views of QuarnEngine.GUI.
#include <cmath>

#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIClip.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GuiSliderController.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectOffset.h"

namespace QuarnEngine
{
namespace
{
// A scrollbar style named n has its parts named n with these.
constexpr const char* kGUIScrollbarThumbSuffix = "Thumb";
constexpr const char* kGUIScrollbarLeftSuffix = "LeftButton";
constexpr const char* kGUIScrollbarRightSuffix = "RightButton";
constexpr const char* kGUIScrollbarUpSuffix = "UpButton";
constexpr const char* kGUIScrollbarDownSuffix = "DownButton";
constexpr std::chrono::milliseconds kGUIScrollFirstStepDelay(250);
constexpr std::chrono::milliseconds kGUIScrollStepInterval(30);
// How far one unit of wheel movement scrolls.
constexpr float kGUIScrollWheelFactor = 20.0f;

scripting::Ref<GUIStyle> GUIScrollPart(const scripting::Ref<GUIStyle>& style, const char* suffix)
{
    return GUI::GetActiveSkin()->GetStyle(style->get_name() + suffix);
}

void GUIScrollTakeIDs(int32_t sliders, int32_t repeatButtons)
{
    for (int32_t i = 0; i < sliders; ++i)
        GUIUtility::GetControlID(GUI::GetControlHash(GUI::kSliderHash), FocusType::Passive);
    for (int32_t i = 0; i < repeatButtons; ++i)
        GUIUtility::GetControlID(GUI::GetControlHash(GUI::kRepeatButtonHash), FocusType::Passive);
}

float GUIScrollMargin(const scripting::Ref<GUIStyle>& style, bool top)
{
    scripting::Ref<RectOffset> margin = style->get_margin();
    return static_cast<float>(top ? margin->get_top() : margin->get_left());
}
} // namespace

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue, const scripting::Ref<GUIStyle>& slider,
                            const scripting::Ref<GUIStyle>& thumb)
{
    const int32_t id = GUIUtility::ControlID(GetControlHash(kSliderHash), FocusType::Plain, position);
    return Slider(position, value, 0.0f, leftValue, rightValue, slider, thumb, true, id);
}

float GUI::VerticalSlider(Rect position, float value, float topValue, float bottomValue, const scripting::Ref<GUIStyle>& slider,
                          const scripting::Ref<GUIStyle>& thumb)
{
    const int32_t id = GUIUtility::ControlID(GetControlHash(kSliderHash), FocusType::Plain, position);
    return Slider(position, value, 0.0f, topValue, bottomValue, slider, thumb, false, id);
}

float GUI::Slider(Rect position, float value, float size, float start, float end, const scripting::Ref<GUIStyle>& slider,
                  const scripting::Ref<GUIStyle>& thumb, bool horiz, int32_t controlID)
{
    GUIUtility::CheckInsideGUIPass();
    return GuiSliderController(position, value, size, start, end, slider, thumb, horiz, controlID).HandleEvent();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, const scripting::Ref<GUIStyle>& style)
{
    return ScrollbarCore(position, value, size, leftValue, rightValue, style, GUIScrollPart(style, kGUIScrollbarThumbSuffix),
                         GUIScrollPart(style, kGUIScrollbarLeftSuffix), GUIScrollPart(style, kGUIScrollbarRightSuffix), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, const scripting::Ref<GUIStyle>& style)
{
    return ScrollbarCore(position, value, size, topValue, bottomValue, style, GUIScrollPart(style, kGUIScrollbarThumbSuffix),
                         GUIScrollPart(style, kGUIScrollbarUpSuffix), GUIScrollPart(style, kGUIScrollbarDownSuffix), false);
}

float GUI::ScrollbarCore(Rect position, float value, float size, float start, float end, const scripting::Ref<GUIStyle>& slider,
                         const scripting::Ref<GUIStyle>& thumb, const scripting::Ref<GUIStyle>& firstButton,
                         const scripting::Ref<GUIStyle>& secondButton, bool horiz)
{
    GUIUtility::CheckInsideGUIPass();
    const int32_t id = GUIUtility::ControlID(GetControlHash(kSliderHash), FocusType::Passive, position);
    Rect trough;
    Rect first;
    Rect second;
    if (horiz)
    {
        const float firstWidth = firstButton->get_fixedWidth();
        const float secondWidth = secondButton->get_fixedWidth();
        trough = Rect(position.x + firstWidth, position.y, position.width - firstWidth - secondWidth, position.height);
        first = Rect(position.x, position.y, firstWidth, position.height);
        second = Rect(position.x + position.width - secondWidth, position.y, secondWidth, position.height);
    }
    else
    {
        const float firstHeight = firstButton->get_fixedHeight();
        const float secondHeight = secondButton->get_fixedHeight();
        trough = Rect(position.x, position.y + firstHeight, position.width, position.height - firstHeight - secondHeight);
        first = Rect(position.x, position.y, position.width, firstHeight);
        second = Rect(position.x, position.y + position.height - secondHeight, position.width, secondHeight);
    }
    value = Slider(trough, value, size, start, end, slider, thumb, horiz, id);
    scripting::Ref<Event> current = Event::Current();
    const GUIEventKind typeAfterSlider = current->get_type();
    const float sign = start < end ? 1.0f : -1.0f;
    if (ScrollbarStepButton(id, first, firstButton))
        value -= sign * s_ScrollStepSize;
    if (ScrollbarStepButton(id, second, secondButton))
        value += sign * s_ScrollStepSize;
    if (typeAfterSlider == GUIEventKind::MouseUp && current->get_type() == GUIEventKind::Used)
        s_ScrollControlID = 0;
    return start < end ? Mathf::Clamp(value, start, end - size) : Mathf::Clamp(value, end, start - size);
}

bool GUI::ScrollbarStepButton(int32_t scrollbarID, Rect position, const scripting::Ref<GUIStyle>& style)
{
    if (!RepeatButtonCore(position, GUIContent::EmptyContent(), style, FocusType::Passive))
        return false;
    const bool first = s_ScrollControlID != scrollbarID;
    s_ScrollControlID = scrollbarID;
    bool step = false;
    const DateTime now = Now();
    if (first)
    {
        s_NextScrollStepTime = now + kGUIScrollFirstStepDelay;
        step = true;
    }
    else if (now >= s_NextScrollStepTime)
    {
        s_NextScrollStepTime = now + kGUIScrollStepInterval;
        step = true;
    }
    if (Event::Current()->get_type() == GUIEventKind::Repaint)
        InternalRepaintEditorWindow();
    return step;
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             const scripting::Ref<GUIStyle>& horizontalScrollbar, const scripting::Ref<GUIStyle>& verticalScrollbar,
                             const scripting::Ref<GUIStyle>& background)
{
    GUIUtility::CheckInsideGUIPass();
    const int32_t id = GUIUtility::GetControlID(GetControlHash(kScrollViewHash), FocusType::Passive);
    scripting::Ref<GUIScrollAreaState> state = GUIUtility::FetchStateObject<GUIScrollAreaState>(id);
    if (state->applyPending)
    {
        scrollPosition = state->scrollOffset;
        state->applyPending = false;
    }
    state->areaRect = position;
    state->scrollOffset = scrollPosition;
    state->contentRect = viewRect;
    state->visibleRect = Rect(viewRect.x, viewRect.y, position.width, position.height);
    ScrollAreaStack().push_back(state);

    Rect clip = position;
    scripting::Ref<Event> current = Event::Current();
    const GUIEventKind type = current->get_type();
    if (type == GUIEventKind::Layout)
    {
        GUIScrollTakeIDs(1, 2);
        GUIScrollTakeIDs(1, 2);
    }
    else if (type != GUIEventKind::Used)
    {
        const scripting::Ref<GUIStyle> none = GUIStyle::EmptyStyle();
        bool needH = alwaysShowHorizontal || viewRect.width > position.width;
        const float barHeight = horizontalScrollbar->get_fixedHeight() + GUIScrollMargin(horizontalScrollbar, true);
        if (needH)
        {
            state->visibleRect.height = position.height - barHeight;
            clip.height -= barHeight;
        }
        const bool needV = alwaysShowVertical || viewRect.height > clip.height;
        if (needV)
        {
            const float barWidth = verticalScrollbar->get_fixedWidth() + GUIScrollMargin(verticalScrollbar, false);
            state->visibleRect.width = position.width - barWidth;
            clip.width -= barWidth;
            if (!needH && viewRect.width > clip.width)
            {
                needH = true;
                state->visibleRect.height = position.height - barHeight;
                clip.height -= barHeight;
            }
        }
        if (type == GUIEventKind::Repaint && background != none)
            background->Draw(position, position.Contains(current->get_mousePosition()), false, needH && needV, false);

        if (needH && horizontalScrollbar != none)
            scrollPosition.x = HorizontalScrollbar(
                Rect(position.x, position.y + position.height - horizontalScrollbar->get_fixedHeight(), clip.width,
                     horizontalScrollbar->get_fixedHeight()),
                scrollPosition.x, clip.width, 0.0f, viewRect.width, horizontalScrollbar);
        else
        {
            GUIScrollTakeIDs(1, 2);
            scrollPosition.x = horizontalScrollbar == none ? Mathf::Clamp(scrollPosition.x, 0.0f, Mathf::Max(viewRect.width - position.width, 0.0f))
                                                           : 0.0f;
        }
        if (needV && verticalScrollbar != none)
            scrollPosition.y = VerticalScrollbar(Rect(clip.width + position.x + GUIScrollMargin(verticalScrollbar, false), position.y,
                                                      verticalScrollbar->get_fixedWidth(), clip.height),
                                                 scrollPosition.y, clip.height, 0.0f, viewRect.height, verticalScrollbar);
        else
        {
            GUIScrollTakeIDs(1, 2);
            scrollPosition.y = verticalScrollbar == none ? Mathf::Clamp(scrollPosition.y, 0.0f, Mathf::Max(viewRect.height - position.height, 0.0f))
                                                         : 0.0f;
        }
    }
    GUIClip::Push(clip, Vector2(std::round(-scrollPosition.x - viewRect.x), std::round(-scrollPosition.y - viewRect.y)), Vector2::get_zero(),
                  false);
    return scrollPosition;
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    std::vector<scripting::Ref<GUIScrollAreaState>>& stack = ScrollAreaStack();
    if (stack.empty())
        throw System::InvalidOperationException("Stack empty.");
    scripting::Ref<GUIScrollAreaState> state = stack.back();
    GUIUtility::CheckInsideGUIPass();
    GUIClip::Pop();
    stack.pop_back();
    scripting::Ref<Event> current = Event::Current();
    if (!handleScrollWheel || current->get_type() != GUIEventKind::ScrollWheel || !state->areaRect.Contains(current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    state->scrollOffset.x =
        Mathf::Clamp(state->scrollOffset.x + delta.x * kGUIScrollWheelFactor, 0.0f, state->contentRect.width - state->visibleRect.width);
    state->scrollOffset.y =
        Mathf::Clamp(state->scrollOffset.y + delta.y * kGUIScrollWheelFactor, 0.0f, state->contentRect.height - state->visibleRect.height);
    state->applyPending = true;
    current->Use();
}
} // namespace QuarnEngine
