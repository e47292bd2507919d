/*
 * Gives a graphic a stencil version of its material while a mask source sits on one of its
 * ancestors. Enabling, reparenting and mask changes only set m_ShouldRecalculate; the walk up the
 * parents waits until GetMaterial asks for the result. The stencil material comes from
 * StencilMaterialRegistry, is kept in m_MaskMaterial, and is handed back when the material is
 * marked dirty or the graphic is disabled.
 */
#include "Scripts/UI/StencilGraphic.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/StencilMaterialRegistry.h"
#include "Scripts/UI/TempListPool.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
using MaskComponentPool = TempListPool<scripting::Ref<Component>>;

// The components of the transform's object that implement MaskSource, in order.
void CollectMaskSources(Transform& t, const scripting::Ref<scripting::List<scripting::Ref<Component>>>& list)
{
    // GetStencilDepth passes the same list for one ancestor after another without clearing it, so
    // it relies on the list holding just this transform's components after the call.
    t.GetComponentsForListInternal(scripting::ClassOf<MaskSource>(), scripting::Ref<scripting::ScriptObject>(list));
}
} // namespace

MaskSource::~MaskSource() = default;
MaskStateListener::~MaskStateListener() = default;

StencilGraphic::StencilGraphic() = default;
StencilGraphic::~StencilGraphic() = default;

void StencilGraphic::SetMaskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    MarkMaterialDirty();
}

scripting::Ref<Material> StencilGraphic::GetMaterial()
{
    UpdateInternalState();
    if (m_IncludeForMasking)
    {
        // Depth becomes a mask with one low bit per level: depth 3 gives (1 << 3) - 1 = 7, and
        // depth 0, with only inactive sources above, gives 0. The result is kept, so later calls
        // do not add to the registry again.
        if (!Object::OperatorBool(scripting::Ref<Object>(m_MaskMaterial)))
            m_MaskMaterial = StencilMaterialRegistry::Add(Graphic::GetMaterial(), (1 << m_StencilValue) - 1);
        if (m_MaskMaterial)
            return m_MaskMaterial;
    }
    return Graphic::GetMaterial();
}

void StencilGraphic::SetMaterial(const scripting::Ref<Material>& material)
{
    Graphic::SetMaterial(material);
}

void StencilGraphic::MarkMaterialDirty()
{
    Graphic::MarkMaterialDirty();
    ClearMaskMaterial();
}

void StencilGraphic::ClearMaskMaterial()
{
    // Pairs with the Add in GetMaterial. Clearing the field keeps the same material from being
    // handed back twice and makes the next GetMaterial request a new one.
    StencilMaterialRegistry::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

void StencilGraphic::OnParentMaskStateChanged()
{
    m_ShouldRecalculate = true;
    MarkMaterialDirty();
}

void StencilGraphic::OnEnable()
{
    Graphic::OnEnable();
    // The masks above may have changed while the graphic was disabled.
    m_ShouldRecalculate = true;
}

void StencilGraphic::OnDisable()
{
    Graphic::OnDisable();
    ClearMaskMaterial();
}

void StencilGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculate = true;
}

void StencilGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilDepth();
    m_IncludeForMasking = false;
    if (m_Maskable)
    {
        auto list = MaskComponentPool::Get();
        // The search starts at the parent, so a mask on the graphic's own object does not count.
        // Any source is enough here, active or not, whereas GetStencilDepth counts active ones
        // only.
        for (scripting::Ref<Transform> t = get_transform()->get_parent(); Object::OperatorBool(scripting::Ref<Object>(t)); t = t->get_parent())
        {
            CollectMaskSources(*t, list);
            if (list->Count() > 0)
            {
                m_IncludeForMasking = true;
                break;
            }
        }
        MaskComponentPool::Release(list);
    }
    m_ShouldRecalculate = false;
}

int32_t StencilGraphic::GetStencilDepth()
{
    int32_t depth = 0;
    auto list = MaskComponentPool::Get();
    for (scripting::Ref<Transform> t = get_transform()->get_parent(); Object::OperatorBool(scripting::Ref<Object>(t)); t = t->get_parent())
    {
        CollectMaskSources(*t, list);
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            auto* source = dynamic_cast<MaskSource*>((*list)[i].Get());
            if (source != nullptr && source->IsMaskingActive())
            {
                // An ancestor adds one level however many active sources it carries, hence the
                // break. Active masks on the parent and grandparent give depth 2, and the clamp
                // stops the count at kMaxStencilDepth.
                depth = std::clamp(depth + 1, 0, kMaxStencilDepth);
                break;
            }
        }
    }
    MaskComponentPool::Release(list);
    return depth;
}
} // namespace QuarnEngine::UI

// Registered without members: the type itself is what the component lookup above asks for.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::MaskSource, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "MaskSource") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::MaskStateListener, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "MaskStateListener")
{
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::StencilGraphic, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "StencilGraphic")
{
    using QuarnEngine::UI::StencilGraphic;
    c.Base<QuarnEngine::UI::Graphic>();
    c.Implements<QuarnEngine::UI::MaskStateListener>();
    c.Flags(scripting::kClassAbstract);
    c.Field("m_Maskable", &StencilGraphic::m_Maskable, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&StencilGraphic::GetMaskable, &StencilGraphic::SetMaskable>("maskable");
    c.Method<&StencilGraphic::OnParentMaskStateChanged>("OnParentMaskStateChanged");
}
