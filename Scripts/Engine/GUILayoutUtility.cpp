#include "Scripts/Engine/GUILayoutUtility.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUILayoutItem.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Screen.h"

namespace QuarnEngine
{
namespace
{
using namespace gui_bindings;

struct GUILayoutUtilityWrapperSlots
{
    detail::WrapperSlot<LayoutGetWindowRect> getWindowRect{"QuarnEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)"};
    detail::WrapperSlot<LayoutMoveWindow> moveWindow{"QuarnEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,QuarnEngine.Rect&)"};
};
GUILayoutUtilityWrapperSlots g_GUILayoutUtilitySlots;

GUIEventKind LayoutEventType()
{
    scripting::Ref<Event> current = Event::Current();
    return current ? current->get_type() : GUIEventKind::Ignore;
}

bool LayoutBuildsTree(GUIEventKind type) { return type == GUIEventKind::Layout || type == GUIEventKind::Used; }

void LayoutCopyInto(GUILayoutCache& target, const GUILayoutCache& source)
{
    target.topGroup = source.topGroup;
    target.groupStack = source.groupStack;
    target.freeGroups = source.freeGroups;
}

scripting::Ref<GUILayoutItemGroup> LayoutNextGroup(GUILayoutItemGroup& parent)
{
    scripting::Ref<GUILayoutItemGroup> group = scripting::RefCast<GUILayoutItemGroup>(parent.GetNext());
    if (!group)
        throw System::ArgumentException("The layout found no group where the GUI opened one in an event of type " +
                                        std::to_string(static_cast<int32_t>(LayoutEventType())) +
                                        ": the GUI calls differ from those of the layout event.");
    group->ResetCursor();
    return group;
}

void LayoutPush(const scripting::Ref<GUILayoutItemGroup>& group)
{
    GUILayoutCache& current = GUILayoutUtility::Current();
    current.groupStack->push_back(group);
    current.topGroup = group;
}
} // namespace

GUILayoutCache::GUILayoutCache()
    : topGroup(scripting::MakeRef<GUILayoutItemGroup>()), groupStack(std::make_shared<GroupStack>()),
      freeGroups(scripting::MakeRef<GUILayoutItemGroup>())
{
    groupStack->push_back(topGroup);
}

GUILayoutCache::~GUILayoutCache() = default;

std::unordered_map<int32_t, scripting::Ref<GUILayoutCache>>& GUILayoutUtility::Caches()
{
    // Lives for the whole run: never destroyed, so no layout record outlives the script runtime in a
    // static destructor.
    static auto* s_Caches = new std::unordered_map<int32_t, scripting::Ref<GUILayoutCache>>();
    return *s_Caches;
}

GUILayoutCache& GUILayoutUtility::Current()
{
    static auto* s_Current = new scripting::Ref<GUILayoutCache>(scripting::MakeRef<GUILayoutCache>());
    return **s_Current;
}

scripting::Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    static auto* s_SpaceStyle = new scripting::Ref<GUIStyle>(scripting::MakeRef<GUIStyle>());
    (*s_SpaceStyle)->set_stretchWidth(false);
    return *s_SpaceStyle;
}

scripting::Ref<GUILayoutCache> GUILayoutUtility::SelectCache(int32_t instanceID)
{
    scripting::Ref<GUILayoutCache>& record = Caches()[instanceID];
    if (!record)
        record = scripting::MakeRef<GUILayoutCache>();
    LayoutCopyInto(Current(), *record);
    return record;
}

void GUILayoutUtility::BeginLayout(int32_t instanceID)
{
    scripting::Ref<GUILayoutCache> record = SelectCache(instanceID);
    GUILayoutCache& current = Current();
    if (LayoutEventType() == GUIEventKind::Layout)
    {
        record->topGroup = current.topGroup = scripting::MakeRef<GUILayoutItemGroup>();
        current.groupStack->clear();
        current.groupStack->push_back(current.topGroup);
        record->freeGroups = current.freeGroups = scripting::MakeRef<GUILayoutItemGroup>();
    }
    else
        LayoutCopyInto(current, *record);
}

void GUILayoutUtility::LayoutScreen()
{
    GUILayoutItemGroup& top = *Current().topGroup;
    top.CalcWidth();
    top.SetHorizontal(0.0f, std::min(static_cast<float>(Screen::get_width()), top.maxWidth));
    top.CalcHeight();
    top.SetVertical(0.0f, std::min(static_cast<float>(Screen::get_height()), top.maxHeight));
    LayoutFreeGroups(Current().freeGroups);
}

void GUILayoutUtility::LayoutToScreenSize()
{
    GUILayoutItemGroup& top = *Current().topGroup;
    top.CalcWidth();
    top.SetHorizontal(0.0f, static_cast<float>(Screen::get_width()));
    top.CalcHeight();
    top.SetVertical(0.0f, static_cast<float>(Screen::get_height()));
    LayoutFreeGroups(Current().freeGroups);
}

void GUILayoutUtility::LayoutFreeGroups(const scripting::Ref<GUILayoutItemGroup>& group)
{
    for (const scripting::Ref<GUILayoutItem>& child : group->items)
    {
        scripting::Ref<GUILayoutItemGroup> area = scripting::RefCast<GUILayoutItemGroup>(child);
        if (area)
            LayoutGroupAlone(area);
    }
    group->ResetCursor();
}

void GUILayoutUtility::LayoutGroupAlone(const scripting::Ref<GUILayoutItemGroup>& group)
{
    const float minWidth = group->minWidth;
    const float maxWidth = group->maxWidth;
    group->CalcWidth();
    group->SetHorizontal(group->rect.x, std::clamp(group->maxWidth, minWidth, std::max(minWidth, maxWidth)));
    const float minHeight = group->minHeight;
    const float maxHeight = group->maxHeight;
    group->CalcHeight();
    group->SetVertical(group->rect.y, std::clamp(group->maxHeight, minHeight, std::max(minHeight, maxHeight)));
}

scripting::Ref<GUILayoutItemGroup> GUILayoutUtility::CreateGroup(const scripting::ScriptClass* groupType)
{
    const scripting::ScriptClass* groupClass = scripting::ClassOf<GUILayoutItemGroup>();
    if (groupType == nullptr || !groupType->IsSubclassOf(groupClass))
        throw System::ArgumentException("A layout group is made only of a layout group class.");
    return scripting::RefCast<GUILayoutItemGroup>(groupType->CreateObject());
}

scripting::Ref<GUILayoutItemGroup> GUILayoutUtility::BeginGroup(const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUILayoutOptions>& options,
                                                                const scripting::ScriptClass* groupType)
{
    GUILayoutCache& current = Current();
    scripting::Ref<GUILayoutItemGroup> group;
    if (LayoutBuildsTree(LayoutEventType()))
    {
        group = CreateGroup(groupType);
        group->set_style(style);
        if (options)
            group->ApplyOptions(options);
        current.topGroup->Add(group);
    }
    else
        group = LayoutNextGroup(*current.topGroup);
    LayoutPush(group);
    return group;
}

scripting::Ref<GUILayoutItemGroup> GUILayoutUtility::BeginAreaGroup(const scripting::Ref<GUIStyle>& style, const scripting::ScriptClass* groupType)
{
    GUILayoutCache& current = Current();
    scripting::Ref<GUILayoutItemGroup> group;
    if (LayoutBuildsTree(LayoutEventType()))
    {
        group = CreateGroup(groupType);
        group->set_style(style);
        current.freeGroups->Add(group);
    }
    else
        group = LayoutNextGroup(*current.freeGroups);
    LayoutPush(group);
    return group;
}

void GUILayoutUtility::EndLayoutGroup()
{
    GUILayoutCache& current = Current();
    if (!current.groupStack->empty())
        current.groupStack->pop_back();
    if (current.groupStack->empty())
        throw System::InvalidOperationException("More layout groups were ended than begun.");
    current.topGroup = current.groupStack->back();
}

Rect GUILayoutUtility::GetRect(const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style,
                               const scripting::Ref<GUILayoutOptions>& options)
{
    return RectForContent(content, style, options);
}

Rect GUILayoutUtility::GetRect(float width, float height, const scripting::Ref<GUIStyle>& style, const scripting::Ref<GUILayoutOptions>& options)
{
    return RectForSizes(width, width, height, height, style, options);
}

Rect GUILayoutUtility::RectForContent(const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style,
                                      const scripting::Ref<GUILayoutOptions>& options)
{
    GUIUtility::CheckInsideGUIPass();
    const GUIEventKind type = LayoutEventType();
    if (type == GUIEventKind::Used)
        return GUILayoutItem::kPlaceholderRect;
    if (type == GUIEventKind::Layout)
    {
        if (style->get_HeightFollowsWidth())
            Current().topGroup->Add(scripting::MakeRef<GUILayoutWrapTextItem>(style, content, options));
        else
        {
            const Vector2 size = style->CalcSize(content);
            Current().topGroup->Add(scripting::MakeRef<GUILayoutItem>(size.x, size.x, size.y, size.y, style, options));
        }
        return GUILayoutItem::kPlaceholderRect;
    }
    return Current().topGroup->GetNext()->rect;
}

Rect GUILayoutUtility::RectForSizes(float minWidth, float maxWidth, float minHeight, float maxHeight, const scripting::Ref<GUIStyle>& style,
                                    const scripting::Ref<GUILayoutOptions>& options)
{
    const GUIEventKind type = LayoutEventType();
    if (type == GUIEventKind::Used)
        return GUILayoutItem::kPlaceholderRect;
    if (type == GUIEventKind::Layout)
    {
        Current().topGroup->Add(scripting::MakeRef<GUILayoutItem>(minWidth, maxWidth, minHeight, maxHeight, style, options));
        return GUILayoutItem::kPlaceholderRect;
    }
    return Current().topGroup->GetNext()->rect;
}

Rect GUILayoutUtility::GetGridRect(const scripting::Ref<GUIContent::Array>& contents, int32_t columns, const scripting::Ref<GUIStyle>& style,
                                   const scripting::Ref<GUILayoutOptions>& options)
{
    const GUIEventKind type = LayoutEventType();
    if (type == GUIEventKind::Used)
        return GUILayoutItem::kPlaceholderRect;
    if (type == GUIEventKind::Layout)
    {
        Current().topGroup->Add(scripting::MakeRef<GUILayoutGridItem>(contents, columns, style, options));
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return Current().topGroup->GetNext()->rect;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    Rect rect;
    g_GUILayoutUtilitySlots.getWindowRect()(windowID, &rect);
    return rect;
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& rect) { g_GUILayoutUtilitySlots.moveWindow()(windowID, &rect); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutCache, "QuarnEngine.dll", "QuarnEngine", "GUILayoutCache")
{
    using QuarnEngine::GUILayoutCache;
    c.Field("topGroup", &GUILayoutCache::topGroup);
    c.Field("freeGroups", &GUILayoutCache::freeGroups);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GUILayoutUtility, "QuarnEngine.dll", "QuarnEngine", "GUILayoutUtility")
{
    using QuarnEngine::GUILayoutUtility;
    using QuarnEngine::Rect;
    using OptionsRef = const scripting::Ref<QuarnEngine::GUILayoutOptions>&;
    using StyleRef = const scripting::Ref<QuarnEngine::GUIStyle>&;
    c.Method<&GUILayoutUtility::SelectCache>("SelectCache", scripting::kMethodPrivate);
    c.Method<&GUILayoutUtility::BeginLayout>("BeginLayout", scripting::kMethodPrivate);
    c.Method<&GUILayoutUtility::LayoutScreen>("LayoutScreen", scripting::kMethodPrivate);
    c.Method<&GUILayoutUtility::LayoutToScreenSize>("LayoutToScreenSize", scripting::kMethodPrivate);
    c.Method<static_cast<Rect (*)(const scripting::Ref<QuarnEngine::GUIContent>&, StyleRef, OptionsRef)>(&GUILayoutUtility::GetRect)>("GetRect");
    c.Method<static_cast<Rect (*)(float, float, StyleRef, OptionsRef)>(&GUILayoutUtility::GetRect)>("GetRect");
    c.Method<&GUILayoutUtility::EndLayoutGroup>("EndLayoutGroup", scripting::kMethodPrivate);
    c.Method<&GUILayoutUtility::Internal_GetWindowRect>("Internal_GetWindowRect", scripting::kMethodPrivate);
}
