/*
 * Collects elements that ask for a rebuild and works them off in one pass when the canvases'
 * will-render event fires. The pass drops destroyed elements, sorts the layout queue by depth,
 * runs its stages, and then runs the graphic stages. Two flags tell which queue is being walked,
 * and the register and unregister calls consult them to decide what may change. The single
 * instance owns both queues and subscribes the pass when it is first used.
 */
#include "Scripts/UI/CanvasRebuildRegistry.h"

#include <functional>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// The element as log entries name it: an engine object by its own text, anything else by class.
std::string RebuildElementText(const scripting::Ref<CanvasElement>& element)
{
    if (!element)
        return "null";
    // The interface itself is no engine object, so the cast starts from the script object behind
    // it.
    scripting::ScriptObject* self = element->GetScriptObject();
    if (auto* object = dynamic_cast<Object*>(self))
        return object->ToString();
    return "a canvas element";
}

scripting::Ref<Object> RebuildElementContext(const scripting::Ref<CanvasElement>& element)
{
    if (!element)
        return nullptr;
    // Runs while another exception is being reported. If the transform cannot be fetched, the log
    // entry goes out without a context and no second exception leaves the handler.
    try
    {
        return scripting::Ref<Object>(element->GetTransform());
    }
    catch (const System::Exception&)
    {
        return nullptr;
    }
}

void ReportRefusedGraphicRegistration(const scripting::Ref<CanvasElement>& element)
{
    Debug::LogError(scripting::Value(std::string("Cannot queue ") + RebuildElementText(element) +
                                     " for a graphic rebuild while the graphic rebuild stages are running; it is not queued."));
}

void ReportRefusedRemoval(const scripting::Ref<CanvasElement>& element)
{
    Debug::LogError(scripting::Value(std::string("Cannot take ") + RebuildElementText(element) +
                                     " out of a rebuild queue while that queue's stages are running; it stays queued."));
}
} // namespace

CanvasElement::~CanvasElement() = default;

bool CanvasElement::Equals(const scripting::Ref<CanvasElement>& other) const
{
    return other.Get() == this;
}

// Hashes the address to match the identity test in Equals. A class that overrides one must
// override the other, so that equal elements get equal hashes. Narrowing to 32 bits may make
// different elements collide, which a hash permits.
int32_t CanvasElement::GetHashCode() const
{
    return static_cast<int32_t>(std::hash<const void*>()(this));
}

CanvasRebuildRegistry::CanvasRebuildRegistry()
    : m_LayoutRebuildQueue(new ElementList()), m_GraphicRebuildQueue(new ElementList())
{
    // The handler captures nothing and reaches the registry through the static PerformUpdate.
    Canvas::add_willRenderCanvases(Canvas::WillRenderCanvases::FromFunction([] { PerformUpdate(); }));
}

CanvasRebuildRegistry& CanvasRebuildRegistry::instance()
{
    // Lives for the rest of the run: its pass stays subscribed to the will-render event.
    static scripting::Ref<CanvasRebuildRegistry> s_Instance(new CanvasRebuildRegistry());
    return *s_Instance;
}

void CanvasRebuildRegistry::RegisterForLayoutRebuild(const scripting::Ref<CanvasElement>& element)
{
    if (!element)
        return;
    instance().m_LayoutRebuildQueue->AddUnique(element);
}

void CanvasRebuildRegistry::RegisterForGraphicRebuild(const scripting::Ref<CanvasElement>& element)
{
    if (!element)
        return;
    instance().InternalRegisterForGraphicRebuild(element);
}

bool CanvasRebuildRegistry::InternalRegisterForGraphicRebuild(const scripting::Ref<CanvasElement>& element)
{
    // The check covers only the graphic stages. A graphic queued during the layout stages is
    // accepted and rebuilt later in the same pass.
    if (m_PerformingGraphicUpdate)
    {
        ReportRefusedGraphicRegistration(element);
        return false;
    }
    m_GraphicRebuildQueue->AddUnique(element);
    return true;
}

void CanvasRebuildRegistry::UnregisterForRebuild(const scripting::Ref<CanvasElement>& element)
{
    if (!element)
        return;
    CanvasRebuildRegistry& registry = instance();
    // Each queue checks its own flag, so a call during the layout stages still takes the element
    // out of the graphic queue while the layout queue keeps it.
    registry.InternalUnregisterFromLayout(element);
    registry.InternalUnregisterFromGraphic(element);
}

void CanvasRebuildRegistry::InternalUnregisterFromLayout(const scripting::Ref<CanvasElement>& element)
{
    // RunStage walks the queue by index. Removing an entry during the walk could shift or reorder
    // the rest, so that an element is skipped or visited twice.
    if (m_PerformingLayoutUpdate)
    {
        ReportRefusedRemoval(element);
        return;
    }
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasRebuildRegistry::InternalUnregisterFromGraphic(const scripting::Ref<CanvasElement>& element)
{
    if (m_PerformingGraphicUpdate)
    {
        ReportRefusedRemoval(element);
        return;
    }
    m_GraphicRebuildQueue->Remove(element);
}

bool CanvasRebuildRegistry::IsRebuildingLayout()
{
    return instance().m_PerformingLayoutUpdate;
}

bool CanvasRebuildRegistry::IsRebuildingGraphics()
{
    return instance().m_PerformingGraphicUpdate;
}

bool CanvasRebuildRegistry::IsValidForUpdate(const scripting::Ref<CanvasElement>& element)
{
    if (!element)
        return false;
    // An element that is an engine object counts as null once that object is destroyed.
    if (auto* object = dynamic_cast<Object*>(element->GetScriptObject()))
        return Object::OperatorBool(scripting::Ref<Object>(object));
    return true;
}

// Gives the depth that orders the layout queue: a root counts 0, its child 1 and its grandchild 2.
// The walk ends at the first parent that is null or destroyed.
int32_t CanvasRebuildRegistry::ParentCount(const scripting::Ref<CanvasElement>& element)
{
    scripting::Ref<Transform> transform = element ? element->GetTransform() : nullptr;
    if (!Object::OperatorBool(scripting::Ref<Object>(transform)))
        return 0;
    int32_t count = 0;
    for (scripting::Ref<Transform> parent = transform->get_parent(); Object::OperatorBool(scripting::Ref<Object>(parent));
         parent = parent->get_parent())
        ++count;
    return count;
}

void CanvasRebuildRegistry::PerformUpdate()
{
    instance().PerformUpdatePass();
}

void CanvasRebuildRegistry::RunStage(ElementList& queue, CanvasRebuildStage stage)
{
    // Count is read at every step: elements queued during the walk are rebuilt in this stage too.
    for (int32_t i = 0; i < queue.Count(); ++i)
    {
        // Held for the call: the rebuild may take the element out of the queue.
        const scripting::Ref<CanvasElement> element = queue[i];
        // Checked again before each call, since an element that passed the purge at the start of
        // the pass may have been destroyed by an earlier rebuild.
        if (!IsValidForUpdate(element))
            continue;
        // Caught per element, so one failing rebuild neither stops the others nor keeps
        // PerformUpdatePass from clearing the queues and lowering its flags. Exceptions of other
        // types still pass through.
        try
        {
            element->Rebuild(stage);
        }
        catch (const System::Exception& exception)
        {
            Debug::LogException(exception.Clone(), RebuildElementContext(element));
        }
    }
}

void CanvasRebuildRegistry::PerformUpdatePass()
{
    // Destroyed elements go before the flags are raised and before the sort asks each element for
    // its transform.
    const auto isGone = [](const scripting::Ref<CanvasElement>& element) { return !element || element->IsDestroyed(); };
    m_LayoutRebuildQueue->RemoveAll(isGone);
    m_GraphicRebuildQueue->RemoveAll(isGone);

    m_PerformingLayoutUpdate = true;
    m_LayoutRebuildQueue->Sort([](const scripting::Ref<CanvasElement>& a, const scripting::Ref<CanvasElement>& b) {
        // A negative result puts the shallower element first, so a parent at depth 1 is laid out
        // before its child at depth 2. Elements queued during the stages join after this sort; one
        // added during Layout gets Layout and AfterLayout but not BeforeLayout.
        return ParentCount(a) - ParentCount(b);
    });
    for (CanvasRebuildStage stage : {CanvasRebuildStage::BeforeLayout, CanvasRebuildStage::Layout, CanvasRebuildStage::AfterLayout})
        RunStage(*m_LayoutRebuildQueue, stage);
    // Cleared before the graphic stages start, so a layout request made by a graphic rebuild stays
    // queued for the next pass.
    m_LayoutRebuildQueue->Clear();

    m_PerformingLayoutUpdate = false;
    m_PerformingGraphicUpdate = true;
    for (CanvasRebuildStage stage : {CanvasRebuildStage::BeforeRender, CanvasRebuildStage::LateBeforeRender})
        RunStage(*m_GraphicRebuildQueue, stage);
    // Cleared while the flag is still up; requests are accepted again once it drops, and they wait
    // for the next pass.
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::CanvasElement, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "CanvasElement") {}
