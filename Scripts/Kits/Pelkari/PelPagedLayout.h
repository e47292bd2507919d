#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/Pelkari/PelDragLayout.h"

namespace PelLevelManager
{
enum class PelSwipeAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

using PelPageChangedHandler = scripting::Delegate<void(int32_t)>;
using PelPageList = scripting::List<QuarnEngine::Vector2>;

#define PEL_PAGED_LAYOUT_FIELDS(FIELD)                                            \
    FIELD(public, scripting::Ref<PelPageList>, pages, PelPageList::New())         \
    FIELD(protected, int32_t, pendingPage, -1)                                    \
    FIELD(public, PelSwipeAxis, swipeAxis, PelSwipeAxis::Horizontal)              \
    FIELD(public, bool, invertSwipe, false)                                       \
    FIELD(protected, float, pageSpacing, 0.0f)                                    \
    FIELD(public, float, swipeSpeedFactor, 2.0f)                                  \
    FIELD(public, bool, onePagePerSwipe, false)                                   \
    FIELD(public, float, switchDistanceFactor, 0.5f)                              \
    FIELD(public, int32_t, currentPage, 0)                                        \
    FIELD(protected, bool, animating, false)

// A drag layout that snaps its content to page positions: a drag follows the line through the nearest
// pages (with growing resistance past the first and last), a fast swipe skips pages, and on release the
// content eases to the chosen page and pageChanged is raised.
class PelPagedLayout final : public PelDragLayout
{
    SCRIPT_DECLARE_FIELDS(PelPagedLayout, PEL_PAGED_LAYOUT_FIELDS);
    PelPagedLayout();
    ~PelPagedLayout() override;

    void Update() override;

    int32_t PageCount() const { return pages ? pages->Count() : 0; }
    int32_t get_currentPage() const { return currentPage; }
    void set_currentPage(int32_t page) { currentPage = page; }
    bool get_animating() const { return animating; }
    void set_animating(bool value) { animating = value; }
    float get_pageSpacing() const { return pageSpacing; }
    void ClearPages();
    int32_t AddPage(QuarnEngine::Vector2 position);
    void GoToPage(int32_t page, bool immediately);
    float PageProgress();
    QuarnEngine::Vector2 NormalizedProgress();
    void add_pageChanged(const scripting::Ref<PelPageChangedHandler>& handler);
    void remove_pageChanged(const scripting::Ref<PelPageChangedHandler>& handler);

    int32_t TargetPage();
    // The page nearest to the current position other than `excluded` (-1 excludes none); a pending
    // page request answers first; -1 when none is left.
    int32_t NearestPage(int32_t excluded);
    float EdgeResistance();
    void ConstrainToPageAxis(int32_t page);
    void OnDestroy() { m_PageChanged = nullptr; }

private:
    void RaisePageChanged(int32_t page);
    void AnimateToCurrentPage();
    QuarnEngine::Vector2 Page(int32_t index) const { return (*pages)[index]; }

    scripting::Ref<PelPageChangedHandler> m_PageChanged;
};
} // namespace PelLevelManager
