/*
 * Scrolls between a list of page positions. Update drives it once per call: while pressed, the
 * position follows the pointer along the line between neighbouring pages, and after release
 * TargetPage picks a page that AnimateToCurrentPage eases towards. GoToPage just stores a request
 * in pendingPage, where -1 means none; the next unpressed Update carries it out, while a press
 * discards it. Page changes are announced through the pageChanged handlers.
 */
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"

namespace PelLevelManager
{
using QuarnEngine::Vector2;

PelPagedLayout::PelPagedLayout() = default;
PelPagedLayout::~PelPagedLayout() = default;

// The measured pageSpacing stays as it was until two pages have been added again.
void PelPagedLayout::ClearPages()
{
    pages->Clear();
    currentPage = 0;
}

int32_t PelPagedLayout::AddPage(Vector2 position)
{
    pages->Add(position);
    const int32_t count = PageCount();
    if (count >= 2)
    {
        // The spacing is the mean distance between consecutive pages, recomputed over the whole
        // list. Pages at x 0, 100 and 300 give (100 + 200) / 2 = 150.
        float sum = 0.0f;
        for (int32_t i = 1; i < count; ++i)
            sum += Vector2::Distance(Page(i - 1), Page(i));
        pageSpacing = sum / static_cast<float>(count - 1);
    }
    return count - 1;
}

// The index is stored unchecked and later used to read the page, so it must be a valid one. A
// normal move restarts the clock and eases from the present scroll position. An immediate one
// keeps the old press time, so the page is reached in one step once moveDuration has passed since
// that press.
void PelPagedLayout::GoToPage(int32_t page, bool immediately)
{
    pendingPage = page;
    if (!immediately)
    {
        lastPressTime = QuarnEngine::Time::get_time();
        lastPressPosition = get_ScrollPosition();
    }
}

void PelPagedLayout::add_pageChanged(const scripting::Ref<PelPageChangedHandler>& handler)
{
    m_PageChanged = PelPageChangedHandler::Combine(m_PageChanged, handler);
}

void PelPagedLayout::remove_pageChanged(const scripting::Ref<PelPageChangedHandler>& handler)
{
    m_PageChanged = PelPageChangedHandler::Remove(m_PageChanged, handler);
}

void PelPagedLayout::RaisePageChanged(int32_t page)
{
    if (m_PageChanged)
        m_PageChanged->Invoke(page);
}

// A pending request wins over distance unless it is the excluded page. Pass -1 to exclude nothing.
// On equal distances the lower index is kept, and -1 comes back when no page is left to choose.
int32_t PelPagedLayout::NearestPage(int32_t excluded)
{
    if (pendingPage != -1 && pendingPage != excluded)
        return pendingPage;
    int32_t nearest = -1;
    float best = 0.0f;
    for (int32_t i = 0; i < PageCount(); ++i)
    {
        if (i == excluded)
            continue;
        const float distance = Vector2::Distance(currentPosition, Page(i));
        if (nearest == -1 || distance < best)
        {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

// Decides in order: a pending request, then a fast swipe, then the distance from the current page.
// A swipe that clamps back to the current page falls through to the distance test.
int32_t PelPagedLayout::TargetPage()
{
    const int32_t count = PageCount();
    if (count == 0)
        return -1;
    if (pendingPage != -1)
        return pendingPage;
    float speed = 0.0f;
    switch (swipeAxis)
    {
    case PelSwipeAxis::Horizontal: speed = invertSwipe ? -averageVelocity.x : averageVelocity.x; break;
    case PelSwipeAxis::Vertical: speed = -averageVelocity.y; break;
    default: throw System::ArgumentOutOfRangeException("swipeAxis");
    }
    const float threshold = pageSpacing * swipeSpeedFactor;
    int32_t target = currentPage;
    if (speed > threshold || speed < -threshold)
    {
        // Pages skipped: the smallest k with k(k+1)/2 at least n, n the whole number of thresholds.
        double n = std::trunc(std::fabs(static_cast<double>(speed) / static_cast<double>(threshold)));
        // A zero threshold makes the quotient infinite; written as a negated comparison, this caps
        // it before the cast to an integer.
        if (!(n < 1e9))
            n = 1e9;
        // For a swipe of 7 thresholds the root gives about 3.27, rounded up to k = 4: three pages
        // cover 3 * 4 / 2 = 6, too few, and four cover 10. The loop below corrects a result that
        // rounding left too small.
        int32_t k = static_cast<int32_t>(std::ceil((std::sqrt(8.0 * n + 1.0) - 1.0) / 2.0));
        k = std::max(k, 1);
        while (static_cast<double>(k) * (k + 1) / 2.0 < n)
            ++k;
        target = std::clamp(speed > threshold ? currentPage + k : currentPage - k, 0, count);
    }
    target = std::clamp(target, 0, count - 1);
    if (onePagePerSwipe)
        target = std::clamp(target, currentPage - 1, currentPage + 1);
    if (target != currentPage)
        return target;
    // With a spacing of 100 and a factor of 0.5, a position within 50 of the current page stays
    // there. Further out, the nearest other page is taken if it lies within one spacing.
    if (Vector2::Distance(currentPosition, Page(currentPage)) <= pageSpacing * switchDistanceFactor)
        return currentPage;
    const int32_t other = NearestPage(currentPage);
    if (other != -1 && Vector2::Distance(currentPosition, Page(other)) <= pageSpacing)
        return other;
    return currentPage;
}

// Gives the share of pointer movement to hold back beyond the first or last page, comparing x
// alone. An overshoot of a quarter of the screen width gives 0.5, and half the width gives 1,
// where the pointer no longer moves the position.
float PelPagedLayout::EdgeResistance()
{
    const int32_t nearest = NearestPage(-1);
    if (nearest < 0)
        return 0.0f;
    const float x = Page(nearest).x;
    if ((nearest == 0 && currentPosition.x < x) || (nearest == PageCount() - 1 && currentPosition.x > x))
        return std::fabs(currentPosition.x - x) / static_cast<float>(QuarnEngine::Screen::get_width()) * 2.0f;
    return 0.0f;
}

// Projects the position onto the line through the page and its closer neighbour, dropping sideways
// movement. With pages at (0, 0) and (100, 0), the position (30, 20) becomes (30, 0). A lone page
// has no line, so the position is set to the page itself.
void PelPagedLayout::ConstrainToPageAxis(int32_t page)
{
    const int32_t count = PageCount();
    int32_t neighbour = -1;
    const Vector2 at = Page(page);
    for (int32_t candidate : {page - 1, page + 1})
    {
        if (candidate < 0 || candidate >= count)
            continue;
        if (neighbour == -1 || Vector2::Distance(Page(candidate), at) < Vector2::Distance(Page(neighbour), at))
            neighbour = candidate;
    }
    if (neighbour == -1)
    {
        currentPosition = at;
        return;
    }
    const Vector2 direction = Vector2::Subtract(Page(neighbour), at).get_normalized();
    currentPosition = Vector2::Add(at, Vector2::Multiply(direction, Vector2::Dot(Vector2::Subtract(currentPosition, at), direction)));
}

void PelPagedLayout::AnimateToCurrentPage()
{
    const Vector2 target = Page(currentPage);
    const float elapsed = QuarnEngine::Time::get_time() - lastPressTime;
    // The first test also keeps the division below from having a zero duration. Once time is up,
    // the position is set exactly to the page.
    if (moveDuration > elapsed && Vector2::OperatorNotEqual(currentPosition, target))
    {
        animating = true;
        currentPosition = EaseVector2(moveEasing, lastPressPosition, target, elapsed / moveDuration);
    }
    else
    {
        animating = false;
        currentPosition = target;
    }
}

void PelPagedLayout::Update()
{
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    UpdateTouches();
    wasPressed = IsPressed();
    if (PageCount() == 0)
        return;
    if (!wasPressed)
    {
        if (dragging)
        {
            // Must run before ResetMotion, because TargetPage reads the averaged velocity of the
            // drag.
            const int32_t target = TargetPage();
            if (target != currentPage)
            {
                currentPage = target;
                RaisePageChanged(target);
            }
            dragging = false;
        }
        if (pendingPage != -1)
        {
            // Unlike the end of a drag, this raises the event even when the page is already
            // current. Handlers see currentPage updated, and pendingPage is cleared after they
            // return.
            currentPage = pendingPage;
            RaisePageChanged(currentPage);
            pendingPage = -1;
        }
        AnimateToCurrentPage();
        set_ScrollPosition(currentPosition);
        ResetMotion();
        return;
    }
    // Cleared before TargetPage, which would otherwise return the request instead of judging the
    // movement.
    pendingPage = -1;
    const int32_t page = TargetPage();
    const Vector2 old = currentPosition;
    const Vector2 pointer = PointerPosition();
    // On the first pressed frame lastPointerPosition does not yet belong to this press, so no
    // movement is applied.
    if (!PressedThisFrame())
    {
        const float resistance = EdgeResistance();
        currentPosition = Vector2::Subtract(currentPosition, PixelsToGui(Vector2::Multiply(Vector2::Subtract(pointer, lastPointerPosition), 1.0f - resistance)));
    }
    lastPointerPosition = pointer;
    ConstrainToPageAxis(page);
    AddVelocitySample(PixelsToGui(Vector2::Subtract(currentPosition, old)));
    // Below the threshold the scroll position is not written and dragging is not set, so releasing
    // a small movement does not choose a new page.
    if (movedDistance > dragThreshold)
    {
        dragging = true;
        set_ScrollPosition(currentPosition);
    }
}

// At rest this is the current page; in motion it is a fraction between the two nearest pages. A
// quarter of the way from page 2 to page 3 gives 2.25.
float PelPagedLayout::PageProgress()
{
    if (!animating && !dragging)
        return static_cast<float>(currentPage);
    const int32_t a = NearestPage(-1);
    const int32_t b = a == -1 ? -1 : NearestPage(a);
    if (a == -1 || b == -1)
        return static_cast<float>(currentPage);
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    return static_cast<float>(lo) + Vector2::Distance(currentPosition, Page(lo)) / Vector2::Distance(Page(hi), Page(lo));
}

// Maps the current page to 0 to 1 in x: page 2 of 5 gives 2 / 4 = 0.5. One page is handled apart
// because count - 1 would be a zero divisor.
Vector2 PelPagedLayout::NormalizedProgress()
{
    const int32_t count = PageCount();
    if (count == 0)
        return Vector2();
    if (count == 1)
        return Vector2(static_cast<float>(currentPage), 0.0f);
    return Vector2(static_cast<float>(currentPage) / static_cast<float>(count - 1), 0.0f);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelSwipeAxis, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelSwipeAxis")
{
    c.Item("Horizontal", PelLevelManager::PelSwipeAxis::Horizontal).Item("Vertical", PelLevelManager::PelSwipeAxis::Vertical);
}

// Fields come from PEL_PAGED_LAYOUT_FIELDS, but methods are listed by hand, so a new method is not
// registered by name until it has a line here.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPagedLayout, PelLevelManager::kPelLibrary, "PelPagedLayout", PEL_PAGED_LAYOUT_FIELDS)
{
    using PelLevelManager::PelPagedLayout;
    c.Base<PelLevelManager::PelDragLayout>();
    c.Method<&PelPagedLayout::OnDestroy>("OnDestroy");
    c.Method<&PelPagedLayout::AddPage>("AddPage");
    c.Method<&PelPagedLayout::ClearPages>("ClearPages");
    c.Method<&PelPagedLayout::GoToPage>("GoToPage");
    c.Method<&PelPagedLayout::PageProgress>("PageProgress");
}
