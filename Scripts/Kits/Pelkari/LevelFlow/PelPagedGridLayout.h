#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"

namespace PelLevelManager
{
class PelPagedLayout;
class PelSprite;

enum class PelGridIconSetup : int32_t
{
    Automatic = 0,
    Manual = 1,
};

enum class PelGridHorizontalAlign : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};

enum class PelGridVerticalAlign : int32_t
{
    Top = 0,
    Middle = 1,
    Bottom = 2,
};

enum class PelGridPagingMode : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    HorizontalZoom = 2,
    VerticalZoom = 3,
};

using PelSpriteArray = scripting::Array<scripting::Ref<PelSprite>>;

// One page of a paged grid: its object, the sprites and icons below it when the record was made, and
// its stop on the page carrier.
class PelGridPage final : public scripting::ScriptObject
{
public:
    PelGridPage(int32_t index, const scripting::Ref<QuarnEngine::Transform>& root);
    ~PelGridPage() override;

    bool Contains(const scripting::Ref<PelLevelIcon>& icon) const;
    int32_t get_index() const { return m_Index; }
    void set_index(int32_t value) { m_Index = value; }
    const scripting::Ref<QuarnEngine::Transform>& get_root() const { return m_Root; }
    const scripting::Ref<PelSpriteArray>& get_sprites() const { return m_Sprites; }
    const scripting::Ref<PelLevelIconArray>& get_icons() const { return m_Icons; }

private:
    scripting::Ref<QuarnEngine::Transform> m_Root;
    scripting::Ref<PelSpriteArray> m_Sprites;
    scripting::Ref<PelLevelIconArray> m_Icons;
    int32_t m_Index = 0;
};

using PelGridPageList = scripting::List<scripting::Ref<PelGridPage>>;

#define PEL_PAGED_GRID_LAYOUT_FIELDS(FIELD)                                                          \
    FIELD(public, PelGridIconSetup, iconSetup, PelGridIconSetup::Automatic)                          \
    FIELD(public, scripting::Ref<PelSprite>, nextArrowTemplate, )                                    \
    FIELD(public, scripting::Ref<PelSprite>, previousArrowTemplate, )                                \
    FIELD(public, QuarnEngine::Vector2, iconScale, (QuarnEngine::Vector2(1.0f, 1.0f)))               \
    FIELD(public, QuarnEngine::Vector2, iconOffset, )                                                \
    FIELD(public, QuarnEngine::Vector2, nextArrowScale, (QuarnEngine::Vector2(1.0f, 1.0f)))          \
    FIELD(public, QuarnEngine::Vector2, nextArrowOffset, )                                           \
    FIELD(public, QuarnEngine::Vector2, previousArrowScale, (QuarnEngine::Vector2(1.0f, 1.0f)))      \
    FIELD(public, QuarnEngine::Vector2, previousArrowOffset, )                                       \
    FIELD(public, int32_t, columns, 3)                                                               \
    FIELD(public, int32_t, rows, 3)                                                                  \
    FIELD(public, bool, limitLevelsPerPage, false)                                                   \
    FIELD(public, int32_t, levelsPerPage, 0)                                                         \
    FIELD(public, int32_t, pixelWidth, 720)                                                          \
    FIELD(public, int32_t, pixelHeight, 578)                                                         \
    FIELD(public, PelGridHorizontalAlign, horizontalAlign, PelGridHorizontalAlign::Center)           \
    FIELD(public, PelGridVerticalAlign, verticalAlign, PelGridVerticalAlign::Top)                    \
    FIELD(public, bool, pageOffsetFromScreen, true)                                                  \
    FIELD(public, float, pageOffset, 1000.0f)                                                        \
    FIELD(public, PelGridPagingMode, pagingMode, PelGridPagingMode::Horizontal)                      \
    FIELD(public, bool, reversePaging, false)                                                        \
    FIELD(public, float, pageOffsetFactor, 2.0f)                                                     \
    FIELD(public, float, zoomFalloff, 0.5f)                                                          \
    FIELD(public, bool, onlyCurrentPageColliders, false)                                             \
    FIELD(public, bool, hidePreviousArrow, false)                                                    \
    FIELD(public, bool, hideNextArrow, false)                                                        \
    FIELD(public, bool, rebuildRequested, false)                                                     \
    FIELD(public, bool, fullRebuildRequested, false)                                                 \
    FIELD(protected, int32_t, settingsHash, 0)                                                       \
    FIELD(protected, scripting::Ref<PelPagedLayout>, draggable, )                                    \
    FIELD(protected, scripting::Ref<PelSprite>, previousArrow, )                                     \
    FIELD(protected, scripting::Ref<PelSprite>, nextArrow, )                                         \
    FIELD(protected, scripting::Ref<PelGridPageList>, pages, PelGridPageList::New())                 \
    FIELD(protected, int32_t, currentPage, 0)                                                        \
    FIELD(public, bool, hideGeneratedObjects, true)                                                  \
    FIELD(public, QuarnEngine::Vector2, legacyIconScale, (QuarnEngine::Vector2(1.0f, 1.0f)))         \
    FIELD(protected, bool, pageSwitchAllowed, true)

// The level-selection layout that lays the icons of one group out in pages of rows x columns cells,
// side by side (or one above the other) on a paged drag layout: the player swipes between pages, taps
// the two arrows, or is moved to the page of an icon tapped on another page. Whenever a hash of its
// settings changes it cleans up and builds again; with Automatic setup it places every icon itself,
// with Manual only the icons it creates. Pages are named "Page 1", "Page 2", ... below the carrier.
class PelPagedGridLayout final : public PelIconLayout
{
    SCRIPT_DECLARE_FIELDS(PelPagedGridLayout, PEL_PAGED_GRID_LAYOUT_FIELDS);
    using IconSetup = PelGridIconSetup;
    using HorizontalAlign = PelGridHorizontalAlign;
    using VerticalAlign = PelGridVerticalAlign;
    using PagingMode = PelGridPagingMode;

    PelPagedGridLayout();
    ~PelPagedGridLayout() override;

    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    scripting::Ref<PelLevelIcon> GetIcon(const std::string& levelName) override;
    scripting::Ref<PelLevelIcon> FindClosestIcon(const QuarnEngine::Vector3& worldPosition) override;
    scripting::Ref<PelLevelIcon> GetCurrentIcon() override;
    void LookAtIcon(const scripting::Ref<PelLevelIcon>& icon, bool animate) override;
    void LookAtIcon(const scripting::Ref<PelLevelIcon>& icon) { LookAtIcon(icon, true); }
    // A tap on an icon of the current page focuses or activates it; one of another page moves one page
    // towards it (at most one page per frame) and activates nothing.
    void ActivateIcon(const scripting::Ref<PelLevelIcon>& icon) override;

    // The page of the level (0 for a level that is not among the group's playable levels).
    int32_t GetPageOfLevel(const std::string& levelName);
    void SwitchPage(int32_t index, bool immediate);
    void NextPage();
    void PreviousPage();
    void NextPageIfPossible();
    void PreviousPageIfPossible();
    bool HasNextPage() const { return currentPage + 1 < PageCount(); }
    bool HasPreviousPage() const { return currentPage > 0; }
    int32_t get_currentPage() const { return currentPage; }
    int32_t get_currentPageNumber() const { return currentPage + 1; }
    int32_t PageCount() const { return pages ? pages->Count() : 0; }
    scripting::Ref<PelGridPage> GetCurrentPage() const;
    const scripting::Ref<PelGridPageList>& get_pages() const { return pages; }
    const scripting::Ref<PelPagedLayout>& get_draggable() const { return draggable; }
    const scripting::Ref<PelSprite>& get_previousArrow() const { return previousArrow; }
    const scripting::Ref<PelSprite>& get_nextArrow() const { return nextArrow; }
    bool get_pageSwitchAllowed() const { return pageSwitchAllowed; }
    bool get_isAutomatic() const { return iconSetup == PelGridIconSetup::Automatic; }

    float GetPageWidth();
    float GetPageHeight();
    QuarnEngine::Vector3 GetIconPosition(int32_t levelIndex, int32_t count, int32_t column, int32_t row);
    int32_t ComputeSettingsHash();
    bool NeedsRebuild();
    void RebuildIfNeeded();
    // The configuration's change callback: cleans up and builds again, deleting the generated objects
    // when the setup is automatic.
    void Rebuild();
    void ClearRebuildRequests();
    void Cleanup(bool deleteAll);
    void Build(bool deleteAll);
    void BuildPages();
    void CreateArrows();
    void UpdateArrows();
    void UpdateZoom();
    void UpdateColliders();
    void ClampSettings();
    void UpgradeLegacyScale();

    // The fixed names of the objects the layout makes.
    static constexpr const char* kDraggableName = "Grid Pages";
    static constexpr const char* kPagePrefix = "Page ";
    static constexpr const char* kPageStem = "Page";
    static constexpr const char* kFollowerPrefix = "Follower ";
    static constexpr const char* kPreviousArrowName = "Previous Arrow";
    static constexpr const char* kNextArrowName = "Next Arrow";
    static constexpr const char* kArrowHolderName = "Arrow Holder";
    static constexpr const char* kArrowSpriteName = "Arrow";

private:
    QuarnEngine::Vector3 PagePosition(int32_t pageIndex);
    QuarnEngine::Vector3 ScreenCornerInLayout();
    // Twice the screen corner's coordinate on the axis (the page's width or height); pageOffset
    // when the page is not sized from the screen, or when there is no root to size it by (said once).
    float PageExtent(float QuarnEngine::Vector3::*axis);
    scripting::Ref<PelSprite> CreateArrow(const scripting::Ref<PelSprite>& templateSprite, const std::string& name, bool previous);
    void SetArrowVisible(const scripting::Ref<PelSprite>& arrow, bool visible);
    // Raises columns, rows and the pixel sizes to 1 and keeps levelsPerPage in range under the limit,
    // with a warning for each stored value that was out of range; true when something changed.
    bool RepairLimits();
    void OnDragStopChanged(int32_t page);
    void OnPreviousArrow(scripting::Ref<PelSprite> sprite);
    void OnNextArrow(scripting::Ref<PelSprite> sprite);
    void ReleaseArrows();
    void ReleaseCallbacks();

    scripting::Ref<scripting::Delegate<void(int32_t)>> m_StopChanged;
    scripting::Ref<scripting::Delegate<void()>> m_RebuildCallback;
    scripting::Ref<PelLevelConfiguration> m_CallbackConfiguration;
    bool m_NoRootWarned = false;
};
} // namespace PelLevelManager
