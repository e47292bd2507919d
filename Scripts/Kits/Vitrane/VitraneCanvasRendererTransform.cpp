/*
 * Shows the value by moving, turning and scaling one image inside a container. UpdateRenderer
 * rebuilds the objects when the hash of their settings changes, then applies colour, pivot and the
 * enabled curve functions on each update. The container's scale ties the image to the size of a
 * reference image, which ReferenceSize looks up among the created objects. Without a bar sprite
 * all created objects are removed and nothing is drawn.
 */
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererTransform.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Text.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// The loop condition also tests the list, so a null list gives null just as an empty one does;
// null entries are skipped.
Ref<VitraneSpriteEntry> VitraneFirstWithSprite(const Ref<VitraneSpriteEntryList>& entries)
{
    for (int32_t i = 0; entries && i < entries->Count(); ++i)
        if ((*entries)[i] && (*entries)[i]->HasSprite())
            return (*entries)[i];
    return nullptr;
}
} // namespace

VitraneCanvasRendererTransform::VitraneCanvasRendererTransform() = default;
VitraneCanvasRendererTransform::~VitraneCanvasRendererTransform() = default;

// Takes the size from the first background sprite, or else the first foreground sprite; the bar
// sprite is not considered. If neither list has one, it rebuilds and looks once more before it
// warns and leaves the size alone.
void VitraneCanvasRendererTransform::SetNativeSize()
{
    Ref<VitraneSpriteEntry> first = VitraneFirstWithSprite(backgroundSprites);
    if (!first)
        first = VitraneFirstWithSprite(foregroundSprites);
    if (!first)
    {
        Rebuild();
        first = VitraneFirstWithSprite(backgroundSprites);
        if (!first)
            first = VitraneFirstWithSprite(foregroundSprites);
        if (!first)
        {
            QuarnEngine::Debug::LogWarning(scripting::Value(kNoSpriteWarning), Ref<Object>(this));
            return;
        }
    }
    const QuarnEngine::Rect pixels = first->sprite->get_rect();
    SetRectSize(OwnRect(), pixels.width, pixels.height);
}

// Relies on the created objects being in creation order, backgrounds first. The first image found
// decides: if it has no sprite the search ends with false instead of going on to the next. Use the
// size only when the result is true.
bool VitraneCanvasRendererTransform::ReferenceSize(Vector2& size)
{
    for (const Ref<QuarnEngine::GameObject>& created : m_CreatedObjects)
    {
        if (!Object::OperatorBool(created) || (Object::OperatorBool(m_MovingImage) && created.Get() == m_MovingImage->get_gameObject().Get()))
            continue;
        const Ref<QuarnEngine::UI::Image> image = created->GetComponent<QuarnEngine::UI::Image>();
        if (!Object::OperatorBool(image))
            continue;
        const Ref<QuarnEngine::Sprite> sprite = image->GetSprite();
        if (!Object::OperatorBool(sprite))
            return false;
        const QuarnEngine::Rect pixels = sprite->get_rect();
        size = Vector2(pixels.width, pixels.height);
        // A reference of no size would scale the container without bound.
        return size.x != 0.0f && size.y != 0.0f;
    }
    return false;
}

// Stretches the layers over the bar's rectangle but leaves out the moving image, which keeps its
// native size and is stretched through its container instead.
void VitraneCanvasRendererTransform::SizeChildren()
{
    const QuarnEngine::Rect own = VitranePresent(OwnRect()).get_rect();
    for (const Ref<QuarnEngine::GameObject>& created : m_CreatedObjects)
    {
        if (!Object::OperatorBool(created) || (Object::OperatorBool(m_MovingImage) && created.Get() == m_MovingImage->get_gameObject().Get()))
            continue;
        if (Ref<QuarnEngine::RectTransform> rect = created->GetComponent<QuarnEngine::RectTransform>(); Object::OperatorBool(rect))
            SetRectSize(rect, own.width, own.height);
    }
    Vector2 reference;
    // The container keeps a z scale of 1: with 0 its transform has no inverse, and the hit tests and
    // screen-to-local conversions of the image inside it would give NaN points.
    if (Object::OperatorBool(m_Container) && ReferenceSize(reference))
        m_Container->set_localScale(Vector3(own.width / reference.x, own.height / reference.y, 1.0f));
}

// Without a bar sprite it returns before touching anything; removing the old objects in that case
// is left to UpdateRenderer.
void VitraneCanvasRendererTransform::Rebuild()
{
    if (!HasBarSprite())
        return;
    RemoveCreatedObjects();
    m_MovingImage = nullptr;
    m_Container = nullptr;
    CreateBackgroundImages();
    // Created between the layers so that the moving image lies over the background and under the
    // foreground.
    m_Container = CreateChildImage<QuarnEngine::RectTransform>(kContainerName);
    m_MovingImage = CreateChildImage<QuarnEngine::UI::Image>(kBarImageName, m_Container);
    m_MovingImage->SetSprite(barSprite->sprite);
    m_MovingImage->MatchNativeSize();
    CreateForegroundImages();
    SizeChildren();
    KeepLabelOnTop();
}

void VitraneCanvasRendererTransform::UpdateRenderer()
{
    UpdateCommon();
    // The references are cleared together with the objects, so the test further down stops the
    // update before it uses them.
    if (!HasBarSprite())
    {
        RemoveCreatedObjects();
        m_MovingImage = nullptr;
        m_Container = nullptr;
    }
    int32_t hash = HashInt(PelHash::kSeed, 1);
    hash = HashInt(hash, VitraneSpriteEntry::HashOf(barSprite));
    hash = HashLayers(hash);
    hash = HashFloat(HashFloat(hash, barPivot.x), barPivot.y);
    hash = HashBool(hash, Object::OperatorBool(label));
    hash = HashBool(hash, burnEffect);
    hash = HashInt(hash, VitraneSpriteEntry::HashOf(burnSprite));
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    hash = HashFloat(HashFloat(hash, pivot.x), pivot.y);
    if (hash != m_Hash || m_NeedsRebuild)
    {
        // Stored even when Rebuild returns early for want of a sprite. A sprite set later changes
        // the hash and so brings the rebuild.
        m_Hash = hash;
        m_NeedsRebuild = false;
        Rebuild();
    }
    if (!HasBarSprite() || !Object::OperatorBool(m_MovingImage))
        return;
    m_MovingImage->SetColor(ColorFilter(barSprite->color));
    m_MovingImage->SetMaterial(barSprite->material);
    const Ref<QuarnEngine::RectTransform> moving = m_MovingImage->GetRectTransform();
    // The pivot is the point that the position places and that rotation and scale work around, so
    // it is set before them.
    moving->set_pivot(barPivot);
    // Runs on each update because the size of the rectangle is not part of the hash; the container
    // has to follow it.
    SizeChildren();

    const float d = VitraneMath::Number(displayedValue);
    Vector2 reference;
    const bool hasReference = ReferenceSize(reference);
    if (translateEnabled && hasReference)
    {
        const Vector2 p = VitranePresent(translateFunction).Evaluate(d);
        // The curve gives a fraction of the reference size. With 0.25 and a reference 200 wide the
        // image moves 50 inside the container, which at a container scale of 1.5 is 75, a quarter
        // of a bar 300 wide.
        moving->set_localPosition(Vector3(p.x * reference.x, p.y * reference.y, 0.0f));
    }
    if (rotateEnabled)
    {
        // A positive turn about z runs counter-clockwise in the engine, so the inverse makes
        // positive angles turn clockwise.
        const QuarnEngine::Quaternion target = QuarnEngine::Quaternion::Inverse(VitranePresent(rotateFunction).Evaluate(d));
        // The rotation is written only when it differs, which spares the transform needless
        // changes.
        if (QuarnEngine::Quaternion::OperatorNotEqual(moving->get_localRotation(), target))
            moving->set_localRotation(target);
    }
    if (scaleEnabled)
        moving->set_localScale(VitranePresent(scaleFunction).Evaluate(d));
}

// The moving image and the container are not declared fields, so they are handed to the visitor
// here, next to what the base created.
void VitraneCanvasRendererTransform::TraceGraphics(const scripting::RefVisitor& visitor) const
{
    TraceCreated(visitor);
    visitor(m_MovingImage.Get());
    visitor(m_Container.Get());
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCanvasRendererTransform, VitraneToolkit::kVitraneLibrary, "VitraneCanvasRendererTransform",
                               VITRANE_CANVAS_RENDERER_TRANSFORM_FIELDS)
{
    using VitraneToolkit::VitraneCanvasRendererTransform;
    c.Base<VitraneToolkit::VitraneCanvasRendererBase>();
    c.TraceReferences<&VitraneCanvasRendererTransform::TraceGraphics>();
}
