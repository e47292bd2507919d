/*
 * Holds layout sizes set by hand for one object and asks for a new layout whenever they may have
 * changed. The setters, the enable and disable callbacks, the parent changes and the animation
 * callback all end in SetDirty, which marks the rect transform for LayoutRebuilder only while the
 * component is active. The registration at the end exposes the fields and methods to the script
 * runtime.
 */
#include "Scripts/UI/LayoutElement.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
LayoutElement::LayoutElement() = default;
LayoutElement::~LayoutElement() = default;

void LayoutElement::set_ignoreLayout(bool value)
{
    if (m_IgnoreLayout == value)
        return;
    m_IgnoreLayout = value;
    SetDirty();
}

// Shared by the six size setters: writes through the reference to the member and marks the layout
// only on a real change. The comparison is exact, so setting -1 on a field that already holds -1
// costs no rebuild, while the smallest difference does.
void LayoutElement::SetSize(float& field, float value)
{
    if (field == value)
        return;
    field = value;
    SetDirty();
}

void LayoutElement::set_minWidth(float value)
{
    SetSize(m_MinWidth, value);
}
void LayoutElement::set_minHeight(float value)
{
    SetSize(m_MinHeight, value);
}
void LayoutElement::set_preferredWidth(float value)
{
    SetSize(m_PreferredWidth, value);
}
void LayoutElement::set_preferredHeight(float value)
{
    SetSize(m_PreferredHeight, value);
}
void LayoutElement::set_flexibleWidth(float value)
{
    SetSize(m_FlexibleWidth, value);
}
void LayoutElement::set_flexibleHeight(float value)
{
    SetSize(m_FlexibleHeight, value);
}

// The base class is enabled first and the mark follows, since SetDirty does nothing while IsActive
// is false.
void LayoutElement::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

// The reverse order of OnEnable: the mark is requested before the base class handles the
// disabling.
void LayoutElement::OnDisable()
{
    SetDirty();
    UIComponentBase::OnDisable();
}

void LayoutElement::OnTransformParentChanged()
{
    SetDirty();
}

// Together with OnTransformParentChanged this marks the element on both sides of a move, so that
// the hierarchy it leaves is laid out again as well as the one it joins.
void LayoutElement::OnBeforeTransformParentChanged()
{
    SetDirty();
}

// Animation writes the fields directly and passes by the setters, so the change has to be marked
// here.
void LayoutElement::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    // The cast gives null for a transform that is no rect transform; the required component
    // registered below is what provides one.
    LayoutRebuilder::MarkForRebuild(scripting::Ref<RectTransform>(dynamic_cast<RectTransform*>(get_transform().Get())));
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::LayoutElement, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "LayoutElement")
{
    using QuarnEngine::UI::LayoutElement;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::LayoutItem>();
    c.Implements<QuarnEngine::UI::LayoutIgnorer>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Layout/Layout Element");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    // The serialized names are the keys under which saved values are found, so renaming one loses
    // the values stored under it.
    c.Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_MinWidth", &LayoutElement::m_MinWidth, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_MinHeight", &LayoutElement::m_MinHeight, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&LayoutElement::get_ignoreLayout, &LayoutElement::set_ignoreLayout>("ignoreLayout");
    c.Property<&LayoutElement::get_minWidth, &LayoutElement::set_minWidth>("minWidth");
    c.Property<&LayoutElement::get_minHeight, &LayoutElement::set_minHeight>("minHeight");
    c.Property<&LayoutElement::get_preferredWidth, &LayoutElement::set_preferredWidth>("preferredWidth");
    c.Property<&LayoutElement::get_preferredHeight, &LayoutElement::set_preferredHeight>("preferredHeight");
    c.Property<&LayoutElement::get_flexibleWidth, &LayoutElement::set_flexibleWidth>("flexibleWidth");
    c.Property<&LayoutElement::get_flexibleHeight, &LayoutElement::set_flexibleHeight>("flexibleHeight");
    c.Method<&LayoutElement::get_layoutPriority>("get_layoutPriority");
    c.Method<&LayoutElement::CalculateWidths>("CalculateWidths");
    c.Method<&LayoutElement::CalculateHeights>("CalculateHeights");
    c.Method<&LayoutElement::OnEnable>("OnEnable");
    c.Method<&LayoutElement::OnDisable>("OnDisable");
    c.Method<&LayoutElement::OnTransformParentChanged>("OnTransformParentChanged");
    c.Method<&LayoutElement::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged");
    c.Method<&LayoutElement::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
    c.Method<&LayoutElement::SetDirty>("SetDirty", scripting::kMethodFamily);
}
