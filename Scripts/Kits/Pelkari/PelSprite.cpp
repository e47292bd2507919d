/*
 * Implements a panel sprite: it takes its image from a texture or an atlas item, derives its size
 * and pivot rectangle, and adds geometry and a material to a panel's buffers. Start and Update
 * keep the panel membership, depth and image state current by comparing fields with the values
 * last seen. The opaque part of the image is measured at most once per detected image change, for
 * filled sprites. Input handlers sit in slots whose getters respect the input flags and whose
 * setters prepare the box collider. Focus is shared with the panel, and animations are handed to
 * Glidra.
 */
#include "Scripts/Kits/Pelkari/PelSprite.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/Kits/Pelkari/PelAtlas.h"
#include "Scripts/Kits/Pelkari/PelDragLayout.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// One shared empty handler per slot, given to the slot of every new sprite so that a slot is never null.
enum PelSlotIndex
{
    // These numbers index both the table of empty handlers and the slot table in OnDestroy, so the
    // order must agree in all three places. A new slot goes before kSlotCount, into both tables
    // and into TraceHandlers.
    kSlotHoverEnter,
    kSlotHoverExit,
    kSlotTouchEnter,
    kSlotTouchExit,
    kSlotMouseDown,
    kSlotMouseUp,
    kSlotTap,
    kSlotFocus,
    kSlotFocusLost,
    kSlotCount
};

// The table is built on first use. The index is not checked and must lie from 0 to kSlotCount - 1.
const Ref<PelSpriteEventHandler>& PelSharedEmptyHandler(int slot)
{
    static const Ref<PelSpriteEventHandler> s_Empty[kSlotCount] = {
        PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}), PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}),
        PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}), PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}),
        PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}), PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}),
        PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}), PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}),
        PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}),
    };
    return s_Empty[slot];
}

// Asks the engine's object test, which is meant for engine objects; PelSpritePresent below looks
// at the reference alone.
template<class T>
bool PelSpriteAlive(const Ref<T>& object)
{
    return Object::OperatorBool(Ref<Object>(object));
}

// Turns a null reference into a script exception, so the caller can use the result without a
// further check.
template<class T>
T& PelSpritePresent(const Ref<T>& object)
{
    if (!object)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *object;
}

// The object's first component whose script class is the box collider.
Ref<QuarnEngine::BoxCollider> PelBoxColliderOf(QuarnEngine::GameObject& gameObject)
{
    // A null component array ends the search just as an empty one does.
    const auto components = gameObject.GetComponents<QuarnEngine::Component>();
    for (int32_t i = 0; components && i < components->Length(); ++i)
        if (Ref<QuarnEngine::BoxCollider> found = scripting::RefCast<QuarnEngine::BoxCollider>((*components)[i]))
            return found;
    return nullptr;
}
} // namespace

// The slots are set directly and not through the setters, so constructing a sprite does not add a
// collider.
PelSprite::PelSprite()
    : m_onHoverEnter(PelSharedEmptyHandler(kSlotHoverEnter)), m_onHoverExit(PelSharedEmptyHandler(kSlotHoverExit)),
      m_onTouchEnter(PelSharedEmptyHandler(kSlotTouchEnter)), m_onTouchExit(PelSharedEmptyHandler(kSlotTouchExit)),
      m_onMouseDown(PelSharedEmptyHandler(kSlotMouseDown)), m_onMouseUp(PelSharedEmptyHandler(kSlotMouseUp)), m_onTap(PelSharedEmptyHandler(kSlotTap)),
      m_onFocus(PelSharedEmptyHandler(kSlotFocus)), m_onFocusLost(PelSharedEmptyHandler(kSlotFocusLost))
{
}

PelSprite::~PelSprite() = default;

// ---- image and size ----

Ref<QuarnEngine::Texture2D> PelSprite::CurrentTexture()
{
    // For an atlas this is the whole atlas texture, not the item's part of it. The result can be
    // null, so callers test it with PelSpriteAlive.
    switch (inputType)
    {
    case PelSpriteInputType::Texture: return texture;
    case PelSpriteInputType::Atlas: return PelSpriteAlive(atlas) ? atlas->texture : nullptr;
    }
    // Reached when the stored number matches neither input type.
    PelLog::Write(2, PelTexts::kInputTypeOutOfRange + std::to_string(static_cast<int32_t>(inputType)));
    return nullptr;
}

// Gives the item's own pixel width in atlas mode, not that of the atlas. A null texture, atlas or
// item raises; 0 comes back just for an unknown input type.
int32_t PelSprite::TextureWidth()
{
    switch (inputType)
    {
    case PelSpriteInputType::Texture: return PelSpritePresent(texture).get_width();
    case PelSpriteInputType::Atlas: return PelSpritePresent(PelSpritePresent(atlas).GetItem(atlasItemGuid)).pixelWidth;
    }
    PelLog::Write(2, PelTexts::kInputTypeOutOfRange + std::to_string(static_cast<int32_t>(inputType)));
    return 0;
}

int32_t PelSprite::TextureHeight()
{
    switch (inputType)
    {
    case PelSpriteInputType::Texture: return PelSpritePresent(texture).get_height();
    case PelSpriteInputType::Atlas: return PelSpritePresent(PelSpritePresent(atlas).GetItem(atlasItemGuid)).pixelHeight;
    }
    PelLog::Write(2, PelTexts::kInputTypeOutOfRange + std::to_string(static_cast<int32_t>(inputType)));
    return 0;
}

// Overwrites size with the image's pixel size. A dead texture or an unknown atlas item leaves size
// as it was, but a null atlas raises.
void PelSprite::ResizeToTexture()
{
    switch (inputType)
    {
    case PelSpriteInputType::Texture:
        if (PelSpriteAlive(texture))
            size = Vector2(static_cast<float>(texture->get_width()), static_cast<float>(texture->get_height()));
        return;
    case PelSpriteInputType::Atlas:
        if (Ref<PelAtlasItem> item = PelSpritePresent(atlas).GetItem(atlasItemGuid))
            size = Vector2(static_cast<float>(item->pixelWidth), static_cast<float>(item->pixelHeight));
        return;
    }
    PelLog::Write(2, PelTexts::kInputTypeOutOfRange + std::to_string(static_cast<int32_t>(inputType)));
}

// A size of (0, 0) stands for "not set yet" and is filled from the image on first use. With a 128
// x 64 texture the size becomes (128, 64) and is stored, so later reads skip this step.
Vector2 PelSprite::get_size()
{
    if (Vector2::OperatorEqual(size, Vector2()))
    {
        if (PelSpriteAlive(CurrentTexture()))
            ResizeToTexture();
        else
        {
            // Nothing is stored here, so the size is looked for again on the next call.
            PelLog::Write(2, PelTexts::kNoSizeNoImage, Ref<Object>(this));
            return Vector2();
        }
    }
    return size;
}

// Counts the sprite's own local scale but not that of its parents: a width of 100 at scale 2 shows
// as 200.
Vector2 PelSprite::get_ShownSize()
{
    const Vector3 scale = get_transform()->get_localScale();
    const Vector2 own = get_size();
    return Vector2(scale.x * own.x, scale.y * own.y);
}

// Reaches the wanted size through the scale and leaves size alone: showing 50 of an own width of
// 100 sets the x scale to 0.5. Both sides of the own size must be nonzero, as they are divisors.
void PelSprite::SetShownSize(float width, float height)
{
    const Vector2 own = get_size();
    PelObjectUtil::SetLocalScaleIfChanged(get_transform(), width / own.x, height / own.y, 1.0f);
}

// ---- rectangles ----

void PelSprite::UpdatePivotFactors()
{
    // The factors place the sides relative to the pivot in units of the sprite's size. Center
    // gives left -0.5 and right 0.5, so a sprite 100 wide runs from -50 to 50.
    float left = 0.0f;
    float bottom = 0.0f;
    switch (pivot)
    {
    case PelSpritePivot::LeftBottom: left = 0.0f, bottom = 0.0f; break;
    case PelSpritePivot::LeftTop: left = 0.0f, bottom = -1.0f; break;
    case PelSpritePivot::RightTop: left = -1.0f, bottom = -1.0f; break;
    case PelSpritePivot::RightBottom: left = -1.0f, bottom = 0.0f; break;
    case PelSpritePivot::Left: left = 0.0f, bottom = -0.5f; break;
    case PelSpritePivot::Top: left = -0.5f, bottom = -1.0f; break;
    case PelSpritePivot::Right: left = -1.0f, bottom = -0.5f; break;
    case PelSpritePivot::Bottom: left = -0.5f, bottom = 0.0f; break;
    case PelSpritePivot::Center: left = -0.5f, bottom = -0.5f; break;
    // A custom pivot is a fraction measured from the left bottom corner: (0.25, 1) gives left
    // -0.25, right 0.75, bottom -1 and top 0.
    case PelSpritePivot::Custom: left = -customPivot.x, bottom = -customPivot.y; break;
    // Returns before the fields are written, so an unknown pivot keeps the previous factors.
    default: PelLog::Write(2, PelTexts::kPivotOutOfRange + std::to_string(static_cast<int32_t>(pivot))); return;
    }
    leftFactor = left;
    bottomFactor = bottom;
    rightFactor = left + 1.0f;
    topFactor = bottom + 1.0f;
}

// Works in the sprite's local space with the pivot at the origin: RightTop at 100 x 40 gives x
// -100, y -40, width 100, height 40. The factors are refreshed first because pivot may have
// changed since the last call.
Rect PelSprite::GetRect()
{
    UpdatePivotFactors();
    const Vector2 own = get_size();
    return Rect(leftFactor * own.x, bottomFactor * own.y, own.x, own.y);
}

// The opaque sides are fractions of the image, added to the pivot factors. Centred and 200 wide,
// with opaque sides 0.25 and 0.75, the rectangle starts at (-0.5 + 0.25) * 200 = -50 and is 100
// wide.
Rect PelSprite::GetOpaqueRect()
{
    UpdatePivotFactors();
    const Vector2 own = get_size();
    return Rect((leftFactor + opaqueLeft) * own.x, (bottomFactor + opaqueBottom) * own.y, (opaqueRight - opaqueLeft) * own.x,
                (opaqueTop - opaqueBottom) * own.y);
}

// The scale goes on before the offset, so the local position itself is not scaled. Rotation is not
// taken into account.
Rect PelSprite::GetRectInParent()
{
    UpdatePivotFactors();
    const Rect own = GetRect();
    Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 scale = transform->get_localScale();
    const Vector3 place = transform->get_localPosition();
    return PelMath::RectOffset(PelMath::RectScale(own, Vector2(scale.x, scale.y)), Vector2(place.x, place.y));
}

// The corners come in the order left top, right top, right bottom, left bottom, and callers that
// index the array depend on it.
void PelSprite::GetWorldCorners(Vector3 (&corners)[4])
{
    const Rect rect = GetRect();
    Ref<QuarnEngine::Transform> transform = get_transform();
    const float z = transform->get_position().z;
    corners[0] = transform->TransformPoint(Vector3(rect.get_xMin(), rect.get_yMax(), z));
    corners[1] = transform->TransformPoint(Vector3(rect.get_xMax(), rect.get_yMax(), z));
    corners[2] = transform->TransformPoint(Vector3(rect.get_xMax(), rect.get_yMin(), z));
    corners[3] = transform->TransformPoint(Vector3(rect.get_xMin(), rect.get_yMin(), z));
}

// ---- panel membership ----

void PelSprite::Register()
{
    // A sprite without a live panel is logged and left out; it can still join later through
    // CheckPanelChange.
    if (!PelSpriteAlive(panel))
    {
        PelLog::Write(2, PelTexts::kSpriteWithoutPanel);
        return;
    }
    panel->Sprites().Add(Ref<PelSprite>(this));
}

// Takes the panel as a parameter because CheckPanelChange has to leave the old one when the panel
// field already names the new one.
void PelSprite::Unregister(const Ref<PelPanel>& from)
{
    if (PelSpriteAlive(from))
        from->Sprites().Remove(this);
}

// registeredPanel remembers the panel handled last. Comparing it with panel lets a plain
// assignment to the field move the sprite on the next Update.
void PelSprite::CheckPanelChange()
{
    if (!Object::OperatorNotEqual(Ref<Object>(panel), Ref<Object>(registeredPanel)))
        return;
    if (PelSpriteAlive(registeredPanel))
        Unregister(registeredPanel);
    // Stored even when the new panel is null, so the removal is done once and not on each Update.
    registeredPanel = panel;
    if (PelSpriteAlive(panel))
        Register();
}

void PelSprite::Start()
{
    // With no panel preset, the nearest match is stored in both fields, and the next
    // CheckPanelChange sees no difference.
    if (!PelSpriteAlive(panel))
        panel = registeredPanel = PelPanel::FindPanelFor(get_transform());
    else
        registeredPanel = nullptr;
    if (!PelObjectUtil::IsInstantiating())
        Register();
    CheckImageChange();
}

void PelSprite::Update()
{
    CheckPanelChange();
    ApplyDepth();
    CheckImageChange();
    // CheckImageChange measures on an image change; this catches an area that became needed
    // without one, for example when fillType was set later.
    if (NeedsOpaqueArea())
        MeasureOpaqueArea();
}

void PelSprite::OnEnable() { Register(); }

void PelSprite::OnDisable() { Unregister(panel); }

void PelSprite::OnDestroy()
{
    Unregister(panel);
    // The handlers may hold components that hold this sprite: let go of each other.
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // The entries must follow PelSlotIndex, as the same number picks the shared empty handler.
        // The slots get empty handlers and not null, so a late Raise still finds something to
        // call.
        Ref<PelSpriteEventHandler>* slots[kSlotCount] = {&m_onHoverEnter, &m_onHoverExit, &m_onTouchEnter, &m_onTouchExit, &m_onMouseDown,
                                                         &m_onMouseUp,    &m_onTap,       &m_onFocus,      &m_onFocusLost};
        *slots[slot] = PelSharedEmptyHandler(slot);
    }
    // The setup is a callback as well and could hold references; GetMaterial treats null as having
    // no custom shader.
    materialSetup = nullptr;
}

// ---- depth ----

void PelSprite::ApplyDepth()
{
    // Depth becomes a z position just in the mode with one mesh per batch; in other modes the
    // transform is left alone.
    if (!PelSpriteAlive(panel) || panel->renderMode != PelPanelRenderMode::MeshPerBatch)
        return;
    Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 place = transform->get_localPosition();
    // Depth 3 gives z -30. The product is formed in unsigned arithmetic because signed overflow
    // would be undefined for extreme depths; here it wraps.
    const int32_t z = static_cast<int32_t>(static_cast<uint32_t>(depth) * static_cast<uint32_t>(-10));
    PelObjectUtil::SetLocalPositionIfChanged(transform, Vector3(place.x, place.y, static_cast<float>(z)));
}

// Starts from the sprite's own depth, so without child sprites min and max are equal.
void PelSprite::GetDepthRange(int32_t& min, int32_t& max)
{
    min = max = depth;
    const auto below = PelObjectUtil::FindChildComponents<PelSprite>(get_transform());
    for (int32_t i = 0; i < below->Count(); ++i)
    {
        const int32_t d = (*below)[i]->depth;
        if (d < min)
            min = d;
        if (d > max)
            max = d;
    }
}

// ---- opaque area and collider ----

void PelSprite::CheckImageChange()
{
    // Leaves early while texture and atlas item are the ones seen last, which keeps the reset and
    // the costly pixel scan out of ordinary frames.
    if (!Object::OperatorNotEqual(Ref<Object>(texture), Ref<Object>(lastTexture)) && atlasItemGuid == lastAtlasItemGuid)
        return;
    // Until measured, the opaque area is the full image, so GetOpaqueRect gives the same rectangle
    // as GetRect.
    opaqueLeft = 0.0f;
    opaqueBottom = 0.0f;
    opaqueRight = 1.0f;
    opaqueTop = 1.0f;
    opaqueAreaReady = false;
    opaqueAreaTried = false;
    if (NeedsOpaqueArea())
        MeasureOpaqueArea();
    lastTexture = texture;
    lastAtlasItemGuid = atlasItemGuid;
}

// The area is wanted for filled sprites alone, and not again once it is ready or was tried. An
// atlas sprite also needs an item id, because the measuring reads that item's region.
bool PelSprite::NeedsOpaqueArea()
{
    return fillType != PelFillType::None && !opaqueAreaReady && !opaqueAreaTried && PelSpriteAlive(CurrentTexture()) &&
           (inputType != PelSpriteInputType::Atlas || !atlasItemGuid.empty());
}

void PelSprite::MeasureOpaqueArea()
{
    // Marked before the work, so a throw further down still counts as a try and NeedsOpaqueArea
    // answers no until CheckImageChange resets the mark.
    opaqueAreaTried = true;
    Ref<QuarnEngine::Texture2D> image = CurrentTexture();
    if (!PelSpriteAlive(image))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const int32_t width = image->get_width();
    const int32_t height = image->get_height();
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t w = width;
    int32_t h = height;
    if (inputType == PelSpriteInputType::Atlas)
    {
        // The region is stored in fractions of the atlas: x 0.25 on a texture 512 wide starts at
        // pixel 128. Rounding absorbs small float errors that truncation would turn into an
        // off-by-one.
        const Rect region = PelSpritePresent(PelSpritePresent(atlas).GetItem(atlasItemGuid)).region;
        x0 = QuarnEngine::Mathf::RoundAsInt(region.x * static_cast<float>(width));
        y0 = QuarnEngine::Mathf::RoundAsInt(region.y * static_cast<float>(height));
        w = QuarnEngine::Mathf::RoundAsInt(region.width * static_cast<float>(width));
        h = QuarnEngine::Mathf::RoundAsInt(region.height * static_cast<float>(height));
    }
    // The pixels come as one array, row after row over the full texture, so the row step is width
    // and not w. With width 512, x0 10, y0 2, r 1 and c 3 the index is 512 * 3 + 13 = 1549.
    const auto pixels = image->GetPixels32(0);
    // -1 means that no opaque pixel has been met yet.
    int32_t minX = -1, minY = -1, maxX = -1, maxY = -1;
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c)
        {
            // The array's own bounds check raises for a block outside the texture.
            if (IsOpaque((*pixels)[width * (y0 + r) + x0 + c]))
            {
                // Rows are visited in rising order, so the latest hit is the highest row and the
                // first hit the lowest. Columns start over in each row and need real comparisons.
                maxY = r;
                if (c > maxX)
                    maxX = c;
                if (minY == -1)
                    minY = r;
                if (minX == -1 || c < minX)
                    minX = c;
            }
        }
    // Adding 1 to the maxima puts the right and top sides behind the last opaque pixel: columns 20
    // to 79 of 100 give 0.2 and 0.8, a width of 60 pixels.
    opaqueLeft = static_cast<float>(minX) / static_cast<float>(w);
    opaqueBottom = static_cast<float>(minY) / static_cast<float>(h);
    opaqueRight = static_cast<float>(maxX + 1) / static_cast<float>(w);
    opaqueTop = static_cast<float>(maxY + 1) / static_cast<float>(h);
    opaqueAreaReady = true;
}

// Runs from the handler setters, so a sprite gets its collider when a handler is first assigned in
// play mode. After success or failure the flags turn later calls into no-ops.
void PelSprite::UpdateCollider()
{
    if (!QuarnEngine::Application::get_isPlaying() || colliderReady || m_ColliderMissing)
        return;
    Ref<QuarnEngine::GameObject> owner = get_gameObject();
    // A box collider already on the object is reused, and its centre and size are overwritten
    // below.
    Ref<QuarnEngine::BoxCollider> collider = PelBoxColliderOf(*owner);
    if (!collider)
        collider = owner->AddComponent<QuarnEngine::BoxCollider>();
    if (!PelSpriteAlive(collider))
    {
        // Without a box collider the hit test cannot meet the sprite; the engine said why.
        m_ColliderMissing = true;
        PelLog::WriteOnce(1, scripting::Value(PelTexts::kNoBoxCollider), nullptr);
        return;
    }
    // Uses the area known at this moment. Since colliderReady is set afterwards, a measurement
    // that comes later does not reshape the box through this method.
    const Rect r = opaqueAreaReady ? GetOpaqueRect() : GetRect();
    const Vector2 centre = r.get_center();
    collider->set_center(Vector3(centre.x, centre.y, 0.0f));
    collider->set_size(Vector3(r.width, r.height, 0.01f));
    colliderReady = true;
}

// ---- material ----

bool PelSprite::CanDraw()
{
    // An atlas sprite needs a live atlas, an item id and an item of that id besides the texture.
    // DrawOn does not ask this itself, so callers should do so first.
    if (inputType == PelSpriteInputType::Atlas)
        if (!PelSpriteAlive(atlas) || atlasItemGuid.empty() || !atlas->GetItem(atlasItemGuid))
            return false;
    return PelSpriteAlive(CurrentTexture());
}

// Both parts are needed: with an empty name or a null setup GetMaterial goes back to the built-in
// shaders.
void PelSprite::SetCustomShader(const std::string& shaderName, const Ref<PelMaterialSetup>& setup)
{
    customShader = shaderName;
    materialSetup = setup;
}

// Sprites with a built-in shader ask the cache for variant 0, so those with the same texture and
// shader name use the same key. A custom shader gets a variant number of its own, because its
// setup alters the material. Without a panel the call raises.
Ref<QuarnEngine::Material> PelSprite::GetMaterial()
{
    PelPanel& owner = PelSpritePresent(panel);
    const Ref<PelMaterialCache> cache = owner.GetMaterialCache();
    const bool perBatch = owner.renderMode == PelPanelRenderMode::MeshPerBatch;
    if (customShader.empty() || !materialSetup)
    {
        const char* name = alternateShader ? (perBatch ? kTintedDepthShader : kTintedShader) : (perBatch ? kTexturedDepthShader : kTexturedShader);
        return cache->GetMaterial(CurrentTexture(), name, 0);
    }
    Ref<QuarnEngine::Material> material;
    // 0 means that this sprite has no variant yet.
    if (materialVariant != 0)
        material = cache->GetMaterial(CurrentTexture(), customShader, materialVariant);
    else
    {
        // Takes a number and moves the cache's counter on, so the next sprite gets another: at 5,
        // this sprite keeps 5 and the counter becomes 6.
        materialVariant = cache->get_nextVariant();
        cache->set_nextVariant(materialVariant + 1);
        material = cache->CreateMaterial(CurrentTexture(), customShader, materialVariant);
    }
    // The setup runs on every custom-shader call, not just on creation, so values it reads can
    // change between draws.
    materialSetup->Invoke(material);
    return material;
}

// The right-hand matrix applies first: sprite to world, then world to panel. Without a live panel
// the result stays in world space.
QuarnEngine::Matrix4x4 PelSprite::PanelSpaceMatrix()
{
    const QuarnEngine::Matrix4x4 toWorld = get_transform()->get_localToWorldMatrix();
    if (!PelSpriteAlive(panel))
        return toWorld;
    return QuarnEngine::Matrix4x4::Multiply(panel->get_transform()->get_worldToLocalMatrix(), toWorld);
}

void PelSprite::DrawOn(PelGeometryBuffers& buffers, Ref<QuarnEngine::Material>& material)
{
    UpdatePivotFactors();
    const bool radial = fillType == PelFillType::RadialClockwise || fillType == PelFillType::RadialCounterClockwise;
    const QuarnEngine::Matrix4x4 toPanel = PanelSpaceMatrix();
    // A partial radial fill gets its own geometry. A complete one (fillValue and radialLength both
    // 1) is drawn as a plain quad, and a fill of 0 or less adds nothing. Without a fill type the
    // quad is drawn whatever fillValue says.
    if (radial && fillValue > 0.0f && !(fillValue == 1.0f && radialLength == 1.0f))
        AppendRadial(buffers, toPanel);
    else if (!(fillType != PelFillType::None && fillValue <= 0.0f))
        AppendQuad(buffers, toPanel);
    // Set even when no geometry was added, so the caller gets a material in each case.
    material = GetMaterial();
}

// ---- handler slots ----

Ref<PelSpriteEventHandler> PelSprite::Gated(const Ref<PelSpriteEventHandler>& stored, int32_t bit)
{
    // A switched-off input yields a handler that does nothing, not null, so callers can invoke the
    // result. The stored handler stays in its slot and shows again once the flag is set; a getter
    // may therefore return something other than what was set.
    if ((inputFlags & bit) != 0)
        return stored;
    return PelSpriteEventHandler::Bind<&PelSprite::DoNothing>(this);
}

// The setter prepares the collider first, because pointer input can reach the sprite only through
// it.
#define PEL_SPRITE_SLOT_BODY(slot, bit)                                                     \
    Ref<PelSpriteEventHandler> PelSprite::get_##slot() { return Gated(m_##slot, bit); }    \
    void PelSprite::set_##slot(const Ref<PelSpriteEventHandler>& handler)                  \
    {                                                                                       \
        UpdateCollider();                                                                   \
        m_##slot = handler;                                                                 \
    }
// onTap follows the touch flag and not the click flag. onMouseUp is absent because its getter must
// also check for a drag and is written out below.
PEL_SPRITE_SLOT_BODY(onHoverEnter, PelSpriteInputFlags::kHover)
PEL_SPRITE_SLOT_BODY(onHoverExit, PelSpriteInputFlags::kHover)
PEL_SPRITE_SLOT_BODY(onTouchEnter, PelSpriteInputFlags::kTouch)
PEL_SPRITE_SLOT_BODY(onTouchExit, PelSpriteInputFlags::kTouch)
PEL_SPRITE_SLOT_BODY(onMouseDown, PelSpriteInputFlags::kClick)
PEL_SPRITE_SLOT_BODY(onTap, PelSpriteInputFlags::kTouch)
PEL_SPRITE_SLOT_BODY(onFocus, PelSpriteInputFlags::kFocus)
PEL_SPRITE_SLOT_BODY(onFocusLost, PelSpriteInputFlags::kFocus)
#undef PEL_SPRITE_SLOT_BODY

Ref<PelSpriteEventHandler> PelSprite::get_onMouseUp()
{
    // A click that ends a drag is no click.
    if (Ref<PelDragLayout> layout = PelObjectUtil::FindParentComponent<PelDragLayout>(get_transform()); PelSpriteAlive(layout) && layout->dragging)
        return PelSpriteEventHandler::Bind<&PelSprite::DoNothing>(this);
    return Gated(m_onMouseUp, PelSpriteInputFlags::kClick);
}

void PelSprite::set_onMouseUp(const Ref<PelSpriteEventHandler>& handler)
{
    UpdateCollider();
    m_onMouseUp = handler;
}

// The setters store what they are given, null included, so the check is needed despite the empty
// defaults.
void PelSprite::Raise(const Ref<PelSpriteEventHandler>& handler, const Ref<PelSprite>& sprite)
{
    if (handler)
        handler->Invoke(sprite);
}

// Reports the handlers to the runtime's reference tracing, where it is registered below. A slot
// missing from this list would not be reported here.
void PelSprite::TraceHandlers(const scripting::RefVisitor& visitor) const
{
    for (const Ref<PelSpriteEventHandler>* slot : {&m_onHoverEnter, &m_onHoverExit, &m_onTouchEnter, &m_onTouchExit, &m_onMouseDown, &m_onMouseUp, &m_onTap,
                                                   &m_onFocus, &m_onFocusLost})
        visitor(slot->Get());
}

// ---- focus ----

void PelSprite::SetFocus(bool focused)
{
    // An unchanged state raises no handlers and does not require a panel.
    if (hasFocus == focused)
        return;
    PelPanel& owner = PelSpritePresent(panel);
    const Ref<PelSprite> self(this);
    if (focused)
    {
        const Ref<PelSprite> previous = owner.get_focusedSprite();
        if (PelSpriteAlive(previous) && previous.Get() != this)
        {
            // The flag is cleared before the handler runs, so a SetFocus(false) made from inside
            // it returns at once.
            previous->hasFocus = false;
            Raise(previous->get_onFocusLost(), previous);
        }
        // The panel and the flag are updated before onFocus is raised, so the handler sees the new
        // state.
        owner.SetFocusedSprite(self);
        hasFocus = true;
        Raise(get_onFocus(), self);
    }
    else
    {
        // When focus is given up without a successor, the handler runs after the panel has let go
        // but while hasFocus is still true, unlike the takeover above.
        owner.SetFocusedSprite(nullptr);
        Raise(get_onFocusLost(), self);
        hasFocus = false;
    }
}

// The flag is tested here and not in SetFocus, so a direct SetFocus(true) works without it, though
// the handlers then stay gated.
void PelSprite::Focus()
{
    if ((inputFlags & PelSpriteInputFlags::kFocus) != 0)
        SetFocus(true);
}

// ---- animations ----

namespace
{
namespace Keys = GlidraKit::GlidraKeys;
}

// The arguments alternate between key and value. The local key makes the target relative to the
// parent and not to the world.
void PelSprite::AnimateLocalPosition(int32_t ease, Vector3 target, float duration)
{
    GlidraKit::Glidra::MoveTo(get_gameObject(), GlidraKit::Glidra::MakeArgs({Keys::kPosition, scripting::Box(target), Keys::kDuration, duration,
                                                                             Keys::kEaseType, ease, Keys::kLocal, true}));
}

void PelSprite::AnimateLocalRotation(int32_t ease, Vector3 targetEulerAngles, float duration)
{
    GlidraKit::Glidra::RotateTo(get_gameObject(), GlidraKit::Glidra::MakeArgs({Keys::kRotation, scripting::Box(targetEulerAngles), Keys::kDuration,
                                                                               duration, Keys::kEaseType, ease, Keys::kLocal, true}));
}

// No local key is passed here, unlike for position and rotation.
void PelSprite::AnimateLocalScale(int32_t ease, Vector3 target, float duration)
{
    GlidraKit::Glidra::ScaleTo(get_gameObject(),
                               GlidraKit::Glidra::MakeArgs({Keys::kScale, scripting::Box(target), Keys::kDuration, duration, Keys::kEaseType, ease}));
}

// The tint is animated as a plain value from its current colour, and each step is delivered by
// calling the method named kTintStepMethod. That name has to stay registered for the class, as is
// done below.
void PelSprite::AnimateTint(int32_t ease, QuarnEngine::Color target, float duration)
{
    GlidraKit::Glidra::ValueTo(get_gameObject(), GlidraKit::Glidra::MakeArgs({Keys::kFrom, scripting::Box(tint), Keys::kTo, scripting::Box(target),
                                                                              Keys::kDuration, duration, Keys::kOnUpdate, kTintStepMethod, Keys::kEaseType,
                                                                              ease}));
}

// Sets the start scale at once, so the sprite does not show its old scale before the animation's
// first step.
void PelSprite::AnimateScaleFrom(int32_t ease, Vector3 from, Vector3 to, float duration)
{
    get_transform()->set_localScale(from);
    AnimateLocalScale(ease, to, duration);
}

void PelSprite::AnimateScaleFrom2(int32_t ease, Vector3 from, Vector3 to, float duration) { AnimateScaleFrom(ease, from, to, duration); }

void PelSprite::AnimateLocalPositionFrom(int32_t ease, Vector3 from, Vector3 to, float duration)
{
    get_transform()->set_localPosition(from);
    AnimateLocalPosition(ease, to, duration);
}

// The assignment must come first, since AnimateTint reads tint as its starting colour.
void PelSprite::AnimateTintFrom(int32_t ease, QuarnEngine::Color from, QuarnEngine::Color to, float duration)
{
    tint = from;
    AnimateTint(ease, to, duration);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelSpritePivot, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelSpritePivot")
{
    using P = PelLevelManager::PelSpritePivot;
    c.Item("LeftBottom", P::LeftBottom).Item("LeftTop", P::LeftTop).Item("RightTop", P::RightTop).Item("RightBottom", P::RightBottom);
    c.Item("Left", P::Left).Item("Top", P::Top).Item("Right", P::Right).Item("Bottom", P::Bottom).Item("Center", P::Center).Item("Custom", P::Custom);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelSpriteInputType, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelSpriteInputType")
{
    using T = PelLevelManager::PelSpriteInputType;
    c.Item("Texture", T::Texture).Item("Atlas", T::Atlas);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelFillType, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace, "PelFillType")
{
    using F = PelLevelManager::PelFillType;
    c.Item("None", F::None).Item("LeftToRight", F::LeftToRight).Item("RightToLeft", F::RightToLeft).Item("BottomToTop", F::BottomToTop);
    c.Item("TopToBottom", F::TopToBottom).Item("ExpandHorizontal", F::ExpandHorizontal).Item("ExpandVertical", F::ExpandVertical);
    c.Item("RadialClockwise", F::RadialClockwise).Item("RadialCounterClockwise", F::RadialCounterClockwise);
}

// Start, Update and the other life-cycle methods are registered by name next to the callable ones,
// so renaming a string here breaks whoever looks it up.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelSprite, PelLevelManager::kPelLibrary, "PelSprite", PEL_SPRITE_FIELDS)
{
    using PelLevelManager::PelSprite;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&PelSprite::TraceHandlers>();
    c.Method<&PelSprite::Start>("Start");
    c.Method<&PelSprite::Update>("Update");
    c.Method<&PelSprite::OnEnable>("OnEnable");
    c.Method<&PelSprite::OnDisable>("OnDisable");
    c.Method<&PelSprite::OnDestroy>("OnDestroy");
    // Uses the same constant that AnimateTint passes, so the two names cannot drift apart.
    c.Method<&PelSprite::ApplyTintStep>(PelSprite::kTintStepMethod);
    c.Method<&PelSprite::SetFocus>("SetFocus");
    c.Method<&PelSprite::Focus>("Focus");
    c.Method<&PelSprite::ResizeToTexture>("ResizeToTexture");
    c.Method<&PelSprite::AnimateLocalPosition>("AnimateLocalPosition");
    c.Method<&PelSprite::AnimateLocalRotation>("AnimateLocalRotation");
    c.Method<&PelSprite::AnimateLocalScale>("AnimateLocalScale");
    c.Method<&PelSprite::AnimateTint>("AnimateTint");
}
