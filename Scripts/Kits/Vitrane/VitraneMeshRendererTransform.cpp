/*
 * Draws a bar as a single image whose position, rotation and scale follow curve functions of the
 * displayed value. Each update rebuilds the sprites if the settings hash differs, then sets the
 * tint and applies the enabled transforms to the image sprite. The pivot is set only while the
 * sprite is being created, so it is part of the hash.
 */
#include "Scripts/Kits/Vitrane/VitraneMeshRendererTransform.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/Gui/PelPanel.h"
#include "Scripts/Kits/Vitrane/Gui/PelText.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

VitraneMeshRendererTransform::VitraneMeshRendererTransform() = default;
VitraneMeshRendererTransform::~VitraneMeshRendererTransform() = default;

// Looks for the panel first and then builds, so the sprites can exist before the first update.
void VitraneMeshRendererTransform::Start()
{
    FindPanel(true);
    if (SettingsChanged(SettingsHashNow()))
        Rebuild();
}

int32_t VitraneMeshRendererTransform::CreateImageSprite(int32_t depth)
{
    m_ImageSprite = CreateChild<PelSprite>(kImageName);
    m_ImageSprite->depth = depth;
    AssignImage(m_ImageSprite, imageTexture, imageAtlasItem);
    m_ImageSprite->pivot = PelSpritePivot::Custom;
    // The stored pivot measures y from the top, the sprite's custom pivot from the bottom, hence
    // the flip: (0.25, 0.25) becomes (0.25, 0.75).
    m_ImageSprite->customPivot = Vector2(imagePivot.x, 1.0f - imagePivot.y);
    return VitraneMath::AddSaturated(depth, 1);
}

// Destroys the previous image before creating the next, then stacks background, image, foreground
// and label by passing the depth along.
void VitraneMeshRendererTransform::Rebuild()
{
    VitraneMeshRendererBase::Rebuild();
    if (Object::OperatorBool(m_ImageSprite))
        PelObjectUtil::DestroyObject(Ref<Object>(m_ImageSprite->get_gameObject()));
    m_ImageSprite = nullptr;
    int32_t depth = CreateBackground(FirstDepth());
    depth = CreateImageSprite(depth);
    depth = CreateForeground(depth);
    CreateLabel(depth);
    SyncContainer();
}

QuarnEngine::Rect VitraneMeshRendererTransform::BarRect()
{
    QuarnEngine::Rect area = LayerAreaRectangle();
    // A layer area of zero width is taken as no area at all, and the image's own rectangle stands
    // in if the sprite can draw.
    if (area.width == 0.0f && Object::OperatorBool(m_ImageSprite) && m_ImageSprite->CanDraw())
        area = m_ImageSprite->GetRectInParent();
    return area;
}

// Needs an existing image sprite, which UpdateRenderer checks before calling. A disabled transform
// is skipped, not reset; switching one off changes the settings hash, and the rebuild in
// UpdateRenderer starts over with a new sprite.
void VitraneMeshRendererTransform::ApplyTransforms()
{
    const float v = displayedValue;
    const Ref<QuarnEngine::Transform> transform = m_ImageSprite->get_transform();
    if (translateEnabled)
    {
        const Vector2 t = VitranePresent(translateFunction).Evaluate(v);
        const QuarnEngine::Rect r = m_ImageSprite->GetRect();
        // The curve yields fractions of the sprite's rectangle: 0.5 across a width of 200 moves
        // the image by 100 units.
        transform->set_localPosition(Vector3(t.x * r.width, t.y * r.height, 0.0f));
    }
    // The inverse turns the image the opposite way to the function's rotation. Multiplying by the
    // identity leaves the result unchanged.
    if (rotateEnabled)
        transform->set_localRotation(QuarnEngine::Quaternion::get_identity() *
                                     QuarnEngine::Quaternion::Inverse(VitranePresent(rotateFunction).Evaluate(v)));
    if (scaleEnabled)
        transform->set_localScale(VitranePresent(scaleFunction).Evaluate(v));
}

// The image color is absent because it is applied as a tint on each update. The displayed value is
// absent too, otherwise each movement of the bar would rebuild its sprites.
int32_t VitraneMeshRendererTransform::SettingsHashNow()
{
    int32_t hash = PelHash::kSeed;
    hash = HashInt(hash, static_cast<int32_t>(textureMode));
    hash = HashObjectId(hash, Ref<Object>(atlas));
    hash = HashObjectId(hash, Ref<Object>(imageTexture));
    hash = HashObject(hash, scripting::Value(imageAtlasItem));
    hash = PelHash::Combine(hash, imagePivot);
    hash = HashRecords(hash, backgroundLayers);
    hash = HashRecords(hash, atlasBackgroundLayers);
    hash = HashRecords(hash, foregroundLayers);
    hash = HashRecords(hash, atlasForegroundLayers);
    hash = HashBool(hash, translateEnabled);
    hash = HashBool(hash, rotateEnabled);
    hash = HashBool(hash, scaleEnabled);
    // The functions count by their own hash codes, and a missing one counts as 0.
    hash = HashInt(hash, translateFunction ? translateFunction->GetHashCode() : 0);
    hash = HashInt(hash, rotateFunction ? rotateFunction->GetHashCode() : 0);
    hash = HashInt(hash, scaleFunction ? scaleFunction->GetHashCode() : 0);
    hash = HashBool(hash, labelEnabled);
    hash = HashObjectId(hash, Ref<Object>(labelFont));
    return HashBool(hash, alternateShader);
}

void VitraneMeshRendererTransform::UpdateRenderer()
{
    UpdateCommon();
    if (SettingsChanged(SettingsHashNow()))
        Rebuild();
    // Without a panel or an image there is nothing to tint or move, and ApplyTransforms uses the
    // sprite without testing it.
    if (!Object::OperatorBool(panel) || !Object::OperatorBool(m_ImageSprite))
        return;
    m_ImageSprite->tint = ColorFilter(imageColor);
    ApplyTransforms();
}

// Reports the privately held sprite, which is not among the declared fields.
void VitraneMeshRendererTransform::TraceSprites(const scripting::RefVisitor& visitor) const { visitor(m_ImageSprite.Get()); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMeshRendererTransform, VitraneToolkit::kVitraneLibrary, "VitraneMeshRendererTransform",
                               VITRANE_MESH_RENDERER_TRANSFORM_FIELDS)
{
    using VitraneToolkit::VitraneMeshRendererTransform;
    c.Base<VitraneToolkit::VitraneMeshRendererBase>();
    c.TraceReferences<&VitraneMeshRendererTransform::TraceSprites>();
    c.Method<&VitraneMeshRendererTransform::ApplyTransforms>("ApplyTransforms");
}
