/*
 * Runs two behaviour tree tasks on the target's Renderer, one that tests visibility and one that
 * assigns a material, and registers both with the script runtime. Begin refreshes a component
 * cache for the target, and Step takes the renderer out of that cache, so Begin has to run before
 * Step. When there is no renderer, both tasks give the same warning text and return Failure.
 */
#include "Scripts/BehaviourTree/Tasks/Renderer/RendererTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"

namespace Quarn::BehaviourTree::Tasks::RendererTasks
{
namespace
{
constexpr const char* kRendererMissingWarning = "The target GameObject has no Renderer.";
}

IsVisible::~IsVisible() = default;

void IsVisible::Begin()
{
    // Step does not pass the target again, so a change to targetGameObject during a run is picked
    // up at the next Begin.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Renderer>());
}

void IsVisible::RestoreDefaults()
{
    targetGameObject = nullptr;
}

TaskStatus IsVisible::Step()
{
    QuarnEngine::Renderer* renderer = m_Cache.RequireAs<QuarnEngine::Renderer>(kRendererMissingWarning);
    if (renderer == nullptr)
        return TaskStatus::Failure;
    // Failure has two meanings here, a renderer that is not visible or no renderer at all; only
    // the second goes through the warning.
    return renderer->get_isVisible() ? TaskStatus::Success : TaskStatus::Failure;
}

SetMaterial::~SetMaterial() = default;

void SetMaterial::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Renderer>());
}

void SetMaterial::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Drops this task's reference and leaves the value inside the shared variable as it is for
    // other holders.
    material = nullptr;
}

TaskStatus SetMaterial::Step()
{
    QuarnEngine::Renderer* renderer = m_Cache.RequireAs<QuarnEngine::Renderer>(kRendererMissingWarning);
    if (renderer == nullptr)
        return TaskStatus::Failure;
    // An empty value assigns no material.
    renderer->set_material(material->ReadValue());
    // Success means the assignment was made; the material is not read back.
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::RendererTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kRendererTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::RendererTasks::IsVisible, Quarn::BehaviourTree::Tasks::kRendererTasks, "IsVisible", RENDERER_IS_VISIBLE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Renderer");
    c.ClassAttr<DescriptionNote>("Returns Success if the Renderer is visible, otherwise Failure.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Renderer", "IsVisible"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::RendererTasks::SetMaterial, Quarn::BehaviourTree::Tasks::kRendererTasks, "SetMaterial", RENDERER_SET_MATERIAL_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Renderer");
    c.ClassAttr<DescriptionNote>("Sets the material on the Renderer.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Renderer", "SetMaterial"));
}
