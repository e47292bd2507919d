#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUILayoutOption.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class GUILayoutItemGroup;
class GUIStyle;

// The layout record of one owner: the group new items go to, the stack of open groups (the bottom one is
// the owner's root) and the groups of areas, which are laid out on their own.
class GUILayoutCache : public scripting::ScriptObject
{
public:
    GUILayoutCache();
    ~GUILayoutCache() override;

    using GroupStack = std::vector<scripting::Ref<GUILayoutItemGroup>>;

    scripting::Ref<GUILayoutItemGroup> topGroup;
    // Shared between an owner's record and the current one while it is selected.
    std::shared_ptr<GroupStack> groupStack;
    scripting::Ref<GUILayoutItemGroup> freeGroups;
};

// The automatic layout's trees, one per owner. On the layout event every layout call adds an item to the
// current owner's tree; at the end of the event the tree is sized and placed; every later event of the
// frame issues the same calls in the same order and reads their rectangles back.
class GUILayoutUtility : public scripting::ScriptObject
{
public:
    static scripting::Ref<GUILayoutCache> SelectCache(int32_t instanceID);
    static void BeginLayout(int32_t instanceID);
    static void LayoutScreen();
    static void LayoutToScreenSize();
    static void LayoutFreeGroups(const scripting::Ref<GUILayoutItemGroup>& group);
    static void LayoutGroupAlone(const scripting::Ref<GUILayoutItemGroup>& group);

    // A new group of the type (a layout group class or one derived from it; any other raises
    // System.ArgumentException).
    static scripting::Ref<GUILayoutItemGroup> CreateGroup(const scripting::ScriptClass* groupType);
    static scripting::Ref<GUILayoutItemGroup> BeginGroup(const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUILayoutOptions>& options,
                                                         const scripting::ScriptClass* groupType);
    static scripting::Ref<GUILayoutItemGroup> BeginAreaGroup(const scripting::Ref<GUIStyle>& style, const scripting::ScriptClass* groupType);
    static void EndLayoutGroup();

    static Rect GetRect(const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style,
                        const scripting::Ref<GUILayoutOptions>& options);
    static Rect GetRect(float width, float height, const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUILayoutOptions>& options);
    static Rect RectForContent(const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style,
                               const scripting::Ref<GUILayoutOptions>& options);
    static Rect RectForSizes(float minWidth, float maxWidth, float minHeight, float maxHeight, const scripting::Ref<GUIStyle>& style,
                             const scripting::Ref<GUILayoutOptions>& options);
    static Rect GetGridRect(const scripting::Ref<GUIContent::Array>& contents, int32_t columns, const scripting::Ref<GUIStyle>& style,
                            const scripting::Ref<GUILayoutOptions>& options);

    // The style of spaces, whose margins the passes skip.
    static scripting::Ref<GUIStyle> get_spaceStyle();
    // The current record (its members shared with the selected owner's).
    static GUILayoutCache& Current();

    // The window bindings of a GUI without freeGroups: no window has any rectangle.
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& rect);

    static std::unordered_map<int32_t, scripting::Ref<GUILayoutCache>>& Caches();
};
} // namespace QuarnEngine
