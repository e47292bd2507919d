/*
 * Turns the graphic on an object into a mask for what lies below it. Enabling and disabling both
 * end in NotifyMaskStateChanged, which flags the graphic's canvas renderer, marks its material
 * dirty and then tells the listeners on descendant objects. GetModifiedMaterial does the other
 * half of the work: it builds a private copy of the base material whose colour mask follows
 * m_ShowMaskGraphic. At most one such copy is held at a time, in m_MaskMaterial, and it is
 * destroyed on the next request or on disable.
 */
#include "Scripts/UI/Mask.h"

#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/DestroyHelper.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/StencilMaterialRegistry.h"
#include "Scripts/UI/TempListPool.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
using MaskListenerPool = TempListPool<scripting::Ref<Component>>;
} // namespace

Mask::Mask() = default;
Mask::~Mask() = default;

scripting::Ref<Graphic> Mask::GetGraphic()
{
    // While the object has no graphic the lookup runs again on each call, so a graphic added later
    // is picked up without a reset.
    if (!Object::OperatorBool(scripting::Ref<Object>(m_Graphic)))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void Mask::SetShowMaskGraphic(bool value)
{
    if (value == m_ShowMaskGraphic)
        return;
    m_ShowMaskGraphic = value;
    // The value is already stored here, so without a graphic it is still kept and
    // GetModifiedMaterial reads it when it next builds a copy.
    if (scripting::Ref<Graphic> graphic = GetGraphic(); Object::OperatorBool(scripting::Ref<Object>(graphic)))
        graphic->MarkMaterialDirty();
}

scripting::Ref<RectTransform> Mask::GetRectTransform()
{
    // A plain reference test, as the graphic's own cache.
    if (!m_RectTransform)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

bool Mask::IsMaskingActive()
{
    // An active mask without a graphic answers false, as it has no shape to clip to.
    return IsActive() && Object::OperatorBool(scripting::Ref<Object>(GetGraphic()));
}

bool Mask::IsValidRaycastLocation(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera)
{
    // The rectangle alone decides, enabled or not.
    return RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint, eventCamera);
}

scripting::Ref<Material> Mask::GetModifiedMaterial(const scripting::Ref<Material>& baseMaterial)
{
    // This runs before the early return, so a request with a null base or on an inactive mask also
    // drops the previous copy. A material returned earlier must not be used after this call.
    ClearCachedMaterial();
    if (!IsActive() || !Object::OperatorBool(scripting::Ref<Object>(baseMaterial)))
        return baseMaterial;
    // The colour mask is written to a copy, because setting it on baseMaterial would affect
    // whatever else draws with that material.
    m_MaskMaterial = Material::New(baseMaterial);
    m_MaskMaterial->set_name("Mask Material (" + baseMaterial->get_name() + ")");
    m_MaskMaterial->set_hideFlags(kMaterialCopyHideFlags);
    // Without the property the copy is still cached and returned, but m_ShowMaskGraphic has no
    // effect on it.
    if (!m_MaskMaterial->HasProperty(kColorMaskProperty))
    {
        Debug::LogWarning(scripting::Value("Material " + baseMaterial->get_name() + " has no color mask property \"" + kColorMaskProperty +
                                           "\"; the mask's graphic stays visible even when it is hidden."),
                          scripting::Ref<Object>(baseMaterial));
        return m_MaskMaterial;
    }
    m_MaskMaterial->SetInt(kColorMaskProperty, m_ShowMaskGraphic ? kColorWriteAll : kColorWriteNone);
    return m_MaskMaterial;
}

void Mask::ClearCachedMaterial()
{
    if (Object::OperatorBool(scripting::Ref<Object>(m_MaskMaterial)))
        DestroyHelper::DestroyNow(scripting::Ref<Object>(m_MaskMaterial));
    // The reference is reset even when the test above fails, so no stale one is left behind.
    m_MaskMaterial = nullptr;
}

void Mask::OnSiblingGraphicToggled()
{
    NotifyMaskStateChanged();
}

void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    // The copy is destroyed before the notification, whose dirty mark then gives the graphic cause
    // to replace the material it was drawing with.
    UIComponentBase::OnDisable();
    ClearCachedMaterial();
    NotifyMaskStateChanged();
}

void Mask::NotifyMaskStateChanged()
{
    if (scripting::Ref<Graphic> graphic = GetGraphic(); Object::OperatorBool(scripting::Ref<Object>(graphic)))
    {
        scripting::Ref<CanvasRenderer> renderer = graphic->GetCanvasRenderer();
        if (Object::OperatorBool(scripting::Ref<Object>(renderer)))
            renderer->set_isMask(IsActive());
        graphic->MarkMaterialDirty();
    }
    scripting::Ref<GameObject> own = get_gameObject();
    // The list is borrowed from a pool and has to go back through Release at the end, so the loop
    // must not return early.
    auto list = MaskListenerPool::Get();
    GetComponentsInDescendants<Component>(false, list);
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        scripting::Ref<Component> component = (*list)[i];
        // Listeners on the mask's own object are skipped, since only those below it have this mask
        // as a parent.
        if (!Object::OperatorBool(scripting::Ref<Object>(component)) ||
            Object::OperatorEqual(scripting::Ref<Object>(component->get_gameObject()), scripting::Ref<Object>(own)))
            continue;
        // The search collects every kind of component, so the cast picks out the ones that listen.
        if (auto* listener = dynamic_cast<MaskStateListener*>(component.Get()))
            listener->OnParentMaskStateChanged();
    }
    MaskListenerPool::Release(list);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Mask, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Mask")
{
    using QuarnEngine::UI::Mask;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::MaskSource>();
    c.Implements<QuarnEngine::UI::RaycastFilter>();
    c.Implements<QuarnEngine::UI::MaterialModifier>();
    c.Implements<QuarnEngine::UI::SiblingGraphicListener>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Mask");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    // The second name lets data saved under m_ShowGraphic still load into this field.
    c.Field("m_ShowMaskGraphic", &Mask::m_ShowMaskGraphic, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_ShowGraphic");
    c.Property<&Mask::GetShowMaskGraphic, &Mask::SetShowMaskGraphic>("showMaskGraphic");
    c.Method<&Mask::IsMaskingActive>("IsMaskingActive");
    c.Method<&Mask::IsValidRaycastLocation>("IsValidRaycastLocation");
    c.Method<&Mask::GetModifiedMaterial>("GetModifiedMaterial");
    c.Method<&Mask::OnSiblingGraphicToggled>("OnSiblingGraphicToggled");
}
