/*
 * Declares two tasks that each own a component cache, refreshed in Begin and read in Step. Each
 * task's fields sit in a macro list that is expanded in its class and handed again to its
 * registration in the source file, so a field is added in one place.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Tasks of the "Basic/Renderer" category: whether the target's renderer is visible, and its material.
namespace Quarn::BehaviourTree::Tasks::RendererTasks
{
#define RENDERER_IS_VISIBLE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

class IsVisible : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsVisible, RENDERER_IS_VISIBLE_FIELDS);
    ~IsVisible() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    // Belongs to this task instance, so two tasks on the same target keep separate caches.
    ComponentCache m_Cache;
};

#define RENDERER_SET_MATERIAL_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedMaterial>, material, , .Attr<TooltipNote>("The material to set"))

class SetMaterial : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetMaterial, RENDERER_SET_MATERIAL_FIELDS);
    ~SetMaterial() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    // Read-only view; outside code cannot refresh the cache through it.
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

} // namespace Quarn::BehaviourTree::Tasks::RendererTasks
