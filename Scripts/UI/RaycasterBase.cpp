/*
 * Gives raycasters their default priorities and keeps the one shared list of those that are
 * enabled. OnEnable adds a raycaster and OnDisable takes it out, so a subclass that overrides
 * either has to call the base version or the list no longer matches its state.
 */
#include "Scripts/UI/RaycasterBase.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
RaycasterBase::RaycasterBase() = default;
RaycasterBase::~RaycasterBase() = default;

int32_t RaycasterBase::GetPriority()
{
    return 0;
}

int32_t RaycasterBase::get_sortOrderPriority()
{
    return std::numeric_limits<int32_t>::min();
}

int32_t RaycasterBase::get_renderOrderPriority()
{
    return std::numeric_limits<int32_t>::min();
}

void RaycasterBase::OnEnable()
{
    // The base is enabled before the raycaster is listed, and OnDisable undoes the two steps in
    // the opposite order.
    UIComponentBase::OnEnable();
    RaycasterRegistry::AddRaycaster(scripting::Ref<RaycasterBase>(this));
}

void RaycasterBase::OnDisable()
{
    RaycasterRegistry::RemoveRaycaster(scripting::Ref<RaycasterBase>(this));
    UIComponentBase::OnDisable();
}

void RaycasterRegistry::AddRaycaster(const scripting::Ref<RaycasterBase>& raycaster)
{
    const scripting::Ref<RaycasterList>& raycasters = GetRaycasters();
    // A raycaster listed twice would be asked twice and append its hits twice.
    if (!raycasters->Contains(raycaster))
        raycasters->Add(raycaster);
}

void RaycasterRegistry::RemoveRaycaster(const scripting::Ref<RaycasterBase>& raycaster)
{
    GetRaycasters()->Remove(raycaster);
}

const scripting::Ref<RaycasterList>& RaycasterRegistry::GetRaycasters()
{
    // Created on the first call, whatever the order of static initialization, and never replaced,
    // so the returned reference stays valid.
    static const scripting::Ref<RaycasterList> s_Raycasters = RaycasterList::New();
    return s_Raycasters;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::RaycasterBase, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "RaycasterBase")
{
    using QuarnEngine::UI::RaycasterBase;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Method<&RaycasterBase::Raycast>("Raycast");
    c.Method<&RaycasterBase::GetEventCamera>("GetEventCamera");
    c.Method<&RaycasterBase::GetPriority>("GetPriority");
    // The two priorities are registered with a getter only: scripts can read but not assign them.
    c.Property<&RaycasterBase::get_sortOrderPriority>("sortOrderPriority");
    c.Property<&RaycasterBase::get_renderOrderPriority>("renderOrderPriority");
}
