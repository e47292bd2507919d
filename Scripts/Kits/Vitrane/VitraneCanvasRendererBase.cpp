/*
 * Keeps the generated children of a canvas bar in step with their renderer. CreateChildWith makes,
 * records and orders each child, SizeCreatedObjects fits the recorded ones to the renderer's
 * rectangle, and RemoveCreatedObjects destroys them and empties the three lists that the other
 * methods walk. A derived renderer calls UpdateCommon first in its update. It must call StepBlink
 * before BarColorOf and BurnColor, because both read the m_BlinkOn that StepBlink sets.
 */
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererBase.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Vitrane/Gui/PelLog.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneTiming.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Text.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

// A starts-with test: rfind limited to position 0 can match only at the very start, so "~Bar Burn"
// passes and "My ~Bar" does not.
bool VitraneIsCreatedName(const std::string& name) { return name.rfind(VitraneCanvasRendererBase::kCreatedPrefix, 0) == 0; }
} // namespace

VitraneCanvasRendererBase::VitraneCanvasRendererBase() = default;
VitraneCanvasRendererBase::~VitraneCanvasRendererBase() = default;

// Fetches the rect transform on demand, because sizing and visibility checks may come before Start
// has filled the cache. The result can still be null, so callers test it.
Ref<QuarnEngine::RectTransform> VitraneCanvasRendererBase::OwnRect()
{
    if (!Object::OperatorBool(m_OwnRect))
        m_OwnRect = GetComponent<QuarnEngine::RectTransform>();
    return m_OwnRect;
}

void VitraneCanvasRendererBase::Start()
{
    VitraneRendererBase::Start();
    m_OwnRect = GetComponent<QuarnEngine::RectTransform>();
}

bool VitraneCanvasRendererBase::IsVisible()
{
    // Only an alpha of exactly zero hides the bar here; a faint tint still counts as visible. A
    // rectangle with no width or no height also counts as hidden.
    if (tint.a == 0.0f)
        return false;
    const Ref<QuarnEngine::RectTransform> rect = OwnRect();
    if (!Object::OperatorBool(rect))
        return false;
    const QuarnEngine::Rect r = rect->get_rect();
    return r.width > 0.0f && r.height > 0.0f;
}

void VitraneCanvasRendererBase::Update() { UpdateRenderer(); }

void VitraneCanvasRendererBase::UpdateCommon()
{
    // Smoothing and burn advance before the label is formatted and before the derived renderer
    // draws, so both come after this frame's step.
    UpdateSmooth();
    UpdateBurn();
    if (Object::OperatorBool(label))
        label->SetText(FormatLabel(labelFormat));
    RefreshLayerColors();
}

void VitraneCanvasRendererBase::RefreshLayerColors()
{
    const auto refresh = [this](const std::vector<LayerImage>& images, const Ref<VitraneSpriteEntryList>& entries) {
        // The sprite list may have been shortened since the images were made, as this runs before
        // the derived renderer checks for a rebuild. With three entries cut to one, the image with
        // index 2 fails 2 < 1 and is skipped instead of reading past the end.
        for (const LayerImage& layer : images)
            if (entries && layer.index < entries->Count() && Object::OperatorBool(layer.image) && (*entries)[layer.index])
                layer.image->SetColor(ColorFilter((*entries)[layer.index]->color));
    };
    refresh(m_BackgroundImages, backgroundSprites);
    refresh(m_ForegroundImages, foregroundSprites);
}

// Appends to images without clearing it, so RemoveCreatedObjects has to run before a rebuild.
void VitraneCanvasRendererBase::CreateLayerImages(const Ref<VitraneSpriteEntryList>& entries, const std::string& namePrefix, std::vector<LayerImage>& images)
{
    if (!entries)
        return;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        const Ref<VitraneSpriteEntry> entry = (*entries)[i];
        // Entries without a sprite get no image, so a position in images is not an entry number.
        // Entries A, empty, C give children numbered 1 and 3 with stored indexes 0 and 2, which is
        // how RefreshLayerColors finds the right colour.
        if (!entry || !entry->HasSprite())
            continue;
        Ref<QuarnEngine::UI::Image> image = CreateChildImage<QuarnEngine::UI::Image>(namePrefix + std::to_string(i + 1));
        image->SetSprite(entry->sprite);
        image->SetMaterial(entry->material);
        // Comes after SetSprite, which supplies the size, and before CentreOnOwnRect, which reads
        // the resulting rect.
        image->MatchNativeSize();
        image->SetImageType(static_cast<QuarnEngine::UI::ImageType>(ImageTypeForLayers()));
        image->SetColor(entry->color);
        CentreOnOwnRect(image->GetRectTransform());
        images.push_back({image, i});
    }
}

void VitraneCanvasRendererBase::CentreOnOwnRect(const Ref<QuarnEngine::RectTransform>& rect)
{
    const Ref<QuarnEngine::RectTransform> own = OwnRect();
    if (!Object::OperatorBool(own) || !Object::OperatorBool(rect))
        return;
    const QuarnEngine::Rect r = rect->get_rect();
    const QuarnEngine::Vector2 pivot = own->get_pivot();
    // Shifts the child by its own size: with a renderer pivot of (0, 0.5), a 200 by 40 child moves
    // to (100, 0). That is the renderer's centre only when both rects have the same size, so
    // SizeCreatedObjects sets the sizes first and centres afterwards.
    PelObjectUtil::SetLocalPositionIfChanged(rect, QuarnEngine::Vector3(-(pivot.x - 0.5f) * r.width, -(pivot.y - 0.5f) * r.height, 0.0f));
}

Ref<QuarnEngine::Component> VitraneCanvasRendererBase::CreateChildWith(const std::string& name, const Ref<QuarnEngine::Transform>& parent,
                                                                      const scripting::ScriptClass* type)
{
    Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New(kCreatedPrefix + name);
    Ref<QuarnEngine::RectTransform> rect = child->AddComponent<QuarnEngine::RectTransform>();
    Ref<QuarnEngine::Transform> placed = Object::OperatorBool(rect) ? Ref<QuarnEngine::Transform>(rect) : child->get_transform();
    // Passing false keeps local values instead of the world placement; the three lines below then
    // reset them, so the child starts at the parent's pivot, unrotated and at unit scale.
    placed->SetParent(Object::OperatorBool(parent) ? parent : get_transform(), false);
    placed->set_localPosition(QuarnEngine::Vector3());
    placed->set_localRotation(QuarnEngine::Quaternion::get_identity());
    placed->set_localScale(QuarnEngine::Vector3(1.0f, 1.0f, 1.0f));
    Ref<QuarnEngine::Component> component = child->GetComponent(type);
    if (!Object::OperatorBool(component))
    {
        // A UI graphic draws through a canvas renderer, so that is added before the graphic
        // itself.
        if (type->IsSubclassOf(scripting::ClassOf<QuarnEngine::UI::Graphic>(), false))
            child->AddComponent<QuarnEngine::CanvasRenderer>();
        component = child->AddComponent(type);
    }
    // Children nested under another parent are recorded as well, so sizing and removal reach them
    // too.
    m_CreatedObjects.push_back(child);
    PlaceCreatedSibling(placed);
    // Set once, from the value showCreatedObjects has when the child is made.
    child->set_hideFlags(static_cast<QuarnEngine::HideFlags>(showCreatedObjects ? 0 : 1));
    return component;
}

// Moves a new child to the lowest index held by a child that was not generated. With user children
// U and V, the first created child goes to index 0 and the second to index 1, giving first,
// second, U, V. Creation order is therefore drawing order, and everything generated stays beneath
// the user's children.
void VitraneCanvasRendererBase::PlaceCreatedSibling(const Ref<QuarnEngine::Transform>& transform)
{
    const Ref<QuarnEngine::Transform> own = get_transform();
    int32_t first = -1;
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        const Ref<QuarnEngine::Transform> child = own->GetChild(i);
        if (child.Get() == transform.Get() || VitraneIsCreatedName(child->get_gameObject()->get_name()))
            continue;
        const int32_t index = child->GetSiblingIndex();
        if (first < 0 || index < first)
            first = index;
    }
    // A child created under another parent, such as a masked overlay, keeps its place there; the
    // index found above means nothing among its siblings.
    if (transform->get_parent().Get() != own.Get())
        return;
    // With no user children there is nothing to stay beneath, and going last keeps creation order.
    if (first < 0)
        transform->SetAsLastSibling();
    else
        transform->SetSiblingIndex(first);
}

// Destroys the recorded children first, then whatever else carries the prefix. References that a
// derived renderer holds to single children are not reset here; it has to drop them itself.
void VitraneCanvasRendererBase::RemoveCreatedObjects()
{
    for (const Ref<QuarnEngine::GameObject>& created : m_CreatedObjects)
        if (Object::OperatorBool(created))
            PelObjectUtil::DestroyObject(Ref<Object>(created));
    // Generated children stored with a scene are known by their prefix.
    const auto stored = PelObjectUtil::FindChildComponents<QuarnEngine::Transform>(
        get_transform(), [](const Ref<QuarnEngine::Transform>& child) { return VitraneIsCreatedName(child->get_gameObject()->get_name()); }, 0);
    for (int32_t i = 0; i < stored->Count(); ++i)
        PelObjectUtil::DestroyObject(Ref<Object>((*stored)[i]->get_gameObject()));
    m_CreatedObjects.clear();
    m_BackgroundImages.clear();
    m_ForegroundImages.clear();
}

void VitraneCanvasRendererBase::KeepLabelOnTop()
{
    if (!Object::OperatorBool(label))
        return;
    const Ref<QuarnEngine::Transform> labelTransform = label->get_transform();
    // Only a label directly under the renderer is moved; one placed elsewhere keeps its order
    // among its own siblings.
    if (labelTransform->get_parent().Get() == get_transform().Get())
        labelTransform->SetAsLastSibling();
}

void VitraneCanvasRendererBase::SetRectSize(const Ref<QuarnEngine::RectTransform>& rect, float width, float height)
{
    const QuarnEngine::Rect r = VitranePresent(rect).get_rect();
    if (!QuarnEngine::Mathf::NearlyEqual(r.width, width))
        rect->SetSizeAlongAxis(0, width);
    if (!QuarnEngine::Mathf::NearlyEqual(r.height, height))
        rect->SetSizeAlongAxis(1, height);
}

void VitraneCanvasRendererBase::SizeCreatedObjects()
{
    const Ref<QuarnEngine::RectTransform> own = OwnRect();
    if (!Object::OperatorBool(own))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const QuarnEngine::Rect r = own->get_rect();
    // Covers every recorded child that still exists, nested ones included, and replaces the native
    // size given at creation.
    for (const Ref<QuarnEngine::GameObject>& created : m_CreatedObjects)
        if (Object::OperatorBool(created))
            if (Ref<QuarnEngine::RectTransform> rect = created->GetComponent<QuarnEngine::RectTransform>(); Object::OperatorBool(rect))
                SetRectSize(rect, r.width, r.height);
    // Centring depends on the child's size, so it is repeated after each sizing. Only layer images
    // are centred here; placing the other children is left to the derived renderer.
    for (const std::vector<LayerImage>* layers : {&m_BackgroundImages, &m_ForegroundImages})
        for (const LayerImage& layer : *layers)
            if (Object::OperatorBool(layer.image))
                CentreOnOwnRect(layer.image->GetRectTransform());
}

// Chains the entries in list order, background before foreground, into the hash passed in. A null
// list adds nothing, just like an empty one.
int32_t VitraneCanvasRendererBase::HashLayers(int32_t hash) const
{
    for (const Ref<VitraneSpriteEntryList>& entries : {backgroundSprites, foregroundSprites})
        for (int32_t i = 0; entries && i < entries->Count(); ++i)
            hash = HashInt(hash, VitraneSpriteEntry::HashOf((*entries)[i]));
    return hash;
}

bool VitraneCanvasRendererBase::BlinkCondition(bool enabled, VitraneBlinkOperator op, float displayed, float threshold)
{
    // Returns before looking at the operator, so an undefined one raises nothing while blinking is
    // off.
    if (!enabled)
        return false;
    // The displayed value is on the left: at a threshold of 0.2, a displayed 0.2 fails Less but
    // meets LessOrEqual.
    switch (op)
    {
    case VitraneBlinkOperator::Less: return displayed < threshold;
    case VitraneBlinkOperator::LessOrEqual: return displayed <= threshold;
    case VitraneBlinkOperator::Greater: return displayed > threshold;
    case VitraneBlinkOperator::GreaterOrEqual: return displayed >= threshold;
    }
    throw System::ArgumentOutOfRangeException("blinkOperator", "Bar blink operator out of range: " + std::to_string(static_cast<int32_t>(op)));
}

void VitraneCanvasRendererBase::StepBlink(bool enabled, VitraneBlinkOperator op, float threshold, float rate)
{
    // Forcing skips the condition altogether, including its operator check. Either way m_BlinkOn
    // is assigned here, so a value given through set_BlinkOn lasts only until the next step.
    if (!m_ForceBlink && !BlinkCondition(enabled, op, displayedValue, threshold))
    {
        m_BlinkOn = false;
        return;
    }
    m_BlinkOn = VitraneTiming::BlinkStep(m_BlinkTime, rate);
}

QuarnEngine::Color VitraneCanvasRendererBase::BarColorOf(VitraneBarColorMode mode, const QuarnEngine::Color& single,
                                                         const Ref<QuarnEngine::Gradient>& gradient, bool forceGradient, const QuarnEngine::Color& blink)
{
    QuarnEngine::Color color;
    if (forceGradient || mode == VitraneBarColorMode::Gradient)
    {
        if (!gradient)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        // The gradient is read at the bar's own fraction, not at displayedValue, which the blink
        // condition uses.
        color = gradient->Evaluate(GetBar()->get_Fraction());
    }
    else
    {
        PelLog::Assert(mode == VitraneBarColorMode::SingleColor, "Bar colour mode out of range: " + std::to_string(static_cast<int32_t>(mode)));
        color = single;
    }
    // The blink colour replaces the gradient or single colour completely but still passes through
    // ColorFilter.
    if (m_BlinkOn)
        color = blink;
    return ColorFilter(color);
}

QuarnEngine::Color VitraneCanvasRendererBase::BurnColor()
{
    // A missing burnSprite gives transparent black as well, so a burn image without an entry stays
    // unseen unless the filter changes that.
    const QuarnEngine::Color color = m_BlinkOn || !burnSprite ? QuarnEngine::Color(0.0f, 0.0f, 0.0f, 0.0f) : burnSprite->color;
    return ColorFilter(color);
}

// Reports the references held in the three vectors, which are plain C++ members outside the
// declared field list.
void VitraneCanvasRendererBase::TraceCreated(const scripting::RefVisitor& visitor) const
{
    for (const Ref<QuarnEngine::GameObject>& created : m_CreatedObjects)
        visitor(created.Get());
    for (const std::vector<LayerImage>* images : {&m_BackgroundImages, &m_ForegroundImages})
        for (const LayerImage& layer : *images)
            visitor(layer.image.Get());
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneBarColorMode, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneBarColorMode")
{
    c.Item("SingleColor", VitraneToolkit::VitraneBarColorMode::SingleColor).Item("Gradient", VitraneToolkit::VitraneBarColorMode::Gradient);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneBlinkOperator, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneBlinkOperator")
{
    using O = VitraneToolkit::VitraneBlinkOperator;
    c.Item("Less", O::Less).Item("LessOrEqual", O::LessOrEqual).Item("Greater", O::Greater).Item("GreaterOrEqual", O::GreaterOrEqual);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCanvasRendererBase, VitraneToolkit::kVitraneLibrary, "VitraneCanvasRendererBase",
                               VITRANE_CANVAS_RENDERER_BASE_FIELDS)
{
    using VitraneToolkit::VitraneCanvasRendererBase;
    c.Base<VitraneToolkit::VitraneRendererBase>();
    c.TraceReferences<&VitraneCanvasRendererBase::TraceCreated>();
    // The method is pure virtual here; a call through the member pointer reaches the derived
    // renderer's version.
    c.Method<&VitraneCanvasRendererBase::SetNativeSize>("SetNativeSize");
}
