#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GUILayoutOption.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class GUIContent;
class GUIStyle;
class RectOffset;

// One item of the automatic layout: the item of a control, sized and placed in two passes per axis
// (CalcWidth then SetHorizontal from the root down; CalcHeight then SetVertical). A maximum of 0 is
// not limited until a pass fills it in; a stretch weight of 0 keeps the item within its maximum.
class GUILayoutItem : public scripting::ScriptObject
{
public:
    GUILayoutItem();
    // A null style is the empty style.
    GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, const scripting::Ref<GUIStyle>& style);
    GUILayoutItem(float minWidth, float maxWidth, float minHeight, float maxHeight, const scripting::Ref<GUIStyle>& style,
                  const scripting::Ref<GUILayoutOptions>& options);
    ~GUILayoutItem() override;

    scripting::Ref<GUIStyle> get_style() const { return m_Style; }
    // Also applies the style's stretch settings.
    void set_style(const scripting::Ref<GUIStyle>& value);

    // The margin used between this item and its neighbours.
    virtual scripting::Ref<RectOffset> get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(const scripting::Ref<GUIStyle>& style);
    // An option of the wrong value type raises System.InvalidCastException.
    virtual void ApplyOptions(const scripting::Ref<GUILayoutOptions>& options);
    virtual std::string ToString();

    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    Rect rect;
    int32_t stretchWidth = 0;
    int32_t stretchHeight = 0;

    static const Rect kPlaceholderRect;
    static int32_t s_Indent;

protected:
    scripting::Ref<GUIStyle> m_Style;
};

// A group of items stacked top to bottom (vertical) or side by side, with its own margin (taken from
// its style) that a group without a style passes up from its children.
class GUILayoutItemGroup : public GUILayoutItem
{
public:
    GUILayoutItemGroup();
    ~GUILayoutItemGroup() override;

    scripting::Ref<RectOffset> get_margin() override;
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    void ApplyStyleSettings(const scripting::Ref<GUIStyle>& style) override;
    void ApplyOptions(const scripting::Ref<GUILayoutOptions>& options) override;
    std::string ToString() override;

    void Add(const scripting::Ref<GUILayoutItem>& item) { items.push_back(item); }
    // The next child; more requests than children raise System.ArgumentException.
    scripting::Ref<GUILayoutItem> GetNext();
    void ResetCursor() { cursor = 0; }

    std::vector<scripting::Ref<GUILayoutItem>> items;
    bool vertical = true;
    bool resetOrigin = false;
    float spacing = 0.0f;
    int32_t cursor = 0;
    int32_t stretchSumX = 100;
    int32_t stretchSumY = 100;
    bool heightOptionGiven = false;
    bool widthOptionGiven = false;
    float contentMinWidth = 100.0f;
    float contentMaxWidth = 100.0f;
    float contentMinHeight = 100.0f;
    float contentMaxHeight = 100.0f;
    scripting::Ref<RectOffset> ownMargin;
};

// The group of a laid-out scroll view: the content's natural sizes, the room left for it beside the
// scroll bars it shows, and the bar styles that set that room.
class GUILayoutScrollItemGroup : public GUILayoutItemGroup
{
public:
    GUILayoutScrollItemGroup();

    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;

    float naturalMinWidth = 0.0f;
    float naturalMaxWidth = 0.0f;
    float naturalMinHeight = 0.0f;
    float naturalMaxHeight = 0.0f;
    float clientWidth = 0.0f;
    float clientHeight = 0.0f;
    bool scrollsHorizontally = true;
    bool scrollsVertically = true;
    bool showsHorizontalBar = false;
    bool showsVerticalBar = false;
    scripting::Ref<GUIStyle> horizontalBarStyle;
    scripting::Ref<GUIStyle> verticalBarStyle;
};

// Content whose height depends on its width (word-wrapped text).
class GUILayoutWrapTextItem : public GUILayoutItem
{
public:
    GUILayoutWrapTextItem(const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUIContent>& content,
                          const scripting::Ref<GUILayoutOptions>& options);

    void CalcWidth() override;
    void CalcHeight() override;

    scripting::Ref<GUIContent> content;
    float givenMinHeight = 0.0f;
    float givenMaxHeight = 0.0f;
};

// A grid of equally sized cells in rows; cell sizes are -1 until they are known.
class GUILayoutGridItem : public GUILayoutItem
{
public:
    GUILayoutGridItem(const scripting::Ref<scripting::Array<scripting::Ref<GUIContent>>>& contents, int32_t columns,
                      const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUILayoutOptions>& options);

    // Cells divided by columns, rounded up.
    int32_t get_rows() const;

    int32_t cellCount = 0;
    int32_t columns = 0;
    float minCellWidth = -1.0f;
    float maxCellWidth = -1.0f;
    float minCellHeight = -1.0f;
    float maxCellHeight = -1.0f;
};
} // namespace QuarnEngine
