/*
 * Lays out a stack of textured layers behind a screen, each of which can fill, tile, crop, follow
 * an object and scroll. The container's Refresh collects and orders its layers by name, and
 * UpdateLayers walks that list, giving each layer its depth and then calling its UpdateLayer. A
 * layer computes its sprite's size, position, texture repeat and texture offset from the GUI
 * root's size, its own settings and the container's follow offset. Layers missing from the list
 * are not updated until Refresh finds them.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelBackground.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Asks the engine object whether it still exists, which a test of the reference alone does not
// tell.
bool PelLayerAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

PelBackgroundLayer::PelBackgroundLayer() = default;
PelBackgroundLayer::~PelBackgroundLayer() = default;

void PelBackgroundLayer::OnDestroy()
{
    m_Root = nullptr;
    m_Container = nullptr;
    m_Sprite = nullptr;
}

// The parent search runs only when the cached root is not alive, so a layer moved under another
// root keeps the first one while that lives. GetContainer works the same way.
Ref<PelGuiRoot> PelBackgroundLayer::GetRoot()
{
    if (!PelLayerAlive(Ref<Object>(m_Root)))
        m_Root = PelObjectUtil::FindParentComponent<PelGuiRoot>(get_transform());
    return m_Root;
}

Ref<PelBackground> PelBackgroundLayer::GetContainer()
{
    if (!PelLayerAlive(Ref<Object>(m_Container)))
        m_Container = PelObjectUtil::FindParentComponent<PelBackground>(get_transform());
    return m_Container;
}

// Answers plain null for a sprite that is not alive, so callers can test the reference directly.
Ref<PelSprite> PelBackgroundLayer::GetSprite()
{
    if (!PelLayerAlive(Ref<Object>(m_Sprite)))
        m_Sprite = GetComponent<PelSprite>();
    return PelLayerAlive(Ref<Object>(m_Sprite)) ? m_Sprite : nullptr;
}

// On real time, the step runs from lastUpdateTime, which UpdateLayer stores at its end. The first
// update gets 0, so scrolling does not jump by the time since startup.
float PelBackgroundLayer::GetDeltaTime()
{
    if (!ignoreTimeScale)
        return QuarnEngine::Time::get_deltaTime();
    if (QuarnEngine::Mathf::NearlyEqual(lastUpdateTime, 0.0f))
        return 0.0f;
    return QuarnEngine::Time::get_realtimeSinceStartup() - lastUpdateTime;
}

// Hands the layer's texture and tint to the sprite, then names the object after its place in the
// container and its texture. Refresh sorts by these names, so a change to the format can change
// the drawing order. The index is -1 for a layer the container has not listed.
void PelBackgroundLayer::UpdateName()
{
    const Ref<PelSprite> sprite = GetSprite();
    if (sprite)
    {
        sprite->texture = texture;
        sprite->tint = tint;
    }
    const Ref<PelBackground> container = GetContainer();
    const int32_t index = container ? container->GetLayerIndex(Ref<PelBackgroundLayer>(this)) : -1;
    get_gameObject()->set_name(kNameFormatPrefix + std::to_string(index) + " " +
                               (PelLayerAlive(Ref<Object>(texture)) ? texture->get_name() : std::string(kNoTextureName)));
}

// Destroys the whole object, not just the sprite, and leaves an object without a sprite alone.
void PelBackgroundLayer::Cleanup()
{
    if (GetSprite())
        Object::Destroy(Ref<Object>(get_gameObject()), 0.0f);
}

void PelBackgroundLayer::UpdateLayer()
{
    const Ref<PelSprite> sprite = GetSprite();
    if (!sprite || !PelLayerAlive(Ref<Object>(sprite->texture)))
        return;
    // The layer sizes itself in the GUI root's layout units: a layer outside any root fails here as a
    // missing object, each frame, at its place.
    const Ref<PelGuiRoot> root = GetRoot();
    const float sw = root->ScreenWidth();
    const float sh = root->ScreenHeight();
    const float tw = static_cast<float>(sprite->texture->get_width());
    const float th = static_cast<float>(sprite->texture->get_height());
    // A screen or texture without a size would divide by zero below and put infinities and NaNs into the
    // sprite's size, repeat and offset.
    if (sw <= 0.0f || sh <= 0.0f || tw <= 0.0f || th <= 0.0f)
        return;

    // aw and ah are the area to cover. On a tiled or cropped axis, fx and fy become the divisors
    // that turn the area into a texture repeat.
    float aw = sw, ah = sh, fx = scale.x, fy = scale.y;
    switch (scaleMode)
    {
    case PelLayerScaleMode::Fill:
        if (!repeatX && !repeatY)
        {
            // Margins count only when nothing repeats: width 1000 with margins 100 left and 50
            // right leaves 850. The matching shift of the position comes at the end.
            aw = sw - fillMarginRight - fillMarginLeft;
            ah = sh - fillMarginTop - fillMarginBottom;
        }
        if (repeatX && repeatY)
        {
            // Tiles keep the texture's own size: a texture 256 wide in an area of 1024 gives 0.25,
            // so four tiles.
            fx = tw / aw;
            fy = th / ah;
        }
        else if (repeatX || repeatY || keepAspect)
        {
            // fx is the texture's width relative to the area once its height fits, and fy the
            // reverse. A 200 by 100 texture in a 400 by 400 area gives fx 2 and fy 0.5.
            fx = (ah / th) * (tw / aw);
            fy = (aw / tw) * (th / ah);
        }
        sprite->set_size(Vector2(aw, ah));
        break;
    case PelLayerScaleMode::Manual:
        // The sprite spans the full layout width, and the scaled texture width sets how much of it
        // one tile takes.
        fx = scale.x * tw / sw;
        fy = scale.y;
        sprite->set_size(Vector2(sw, scale.y * th));
        break;
    default: sprite->set_size(Vector2(sw, sh)); break;
    }
    // A zero or unusable factor would put an infinity into the texture scale.
    if (!(std::isfinite(fx) && fx != 0.0f))
        fx = 1.0f;
    if (!(std::isfinite(fy) && fy != 0.0f))
        fy = 1.0f;

    bool cropX = false, cropY = false;
    if (keepAspect && !repeatX && !repeatY && aw > 0.0f && ah > 0.0f)
    {
        // Compares the shape of the texture with that of the area and cuts the axis that sticks
        // out. The 200 by 100 texture in a square area gives r 2, so its sides are cropped; equal
        // shapes crop nothing.
        const float r = (tw / th) / (aw / ah);
        cropX = r > 1.0f;
        cropY = r < 1.0f;
    }

    const Ref<QuarnEngine::Transform> own = sprite->get_transform();
    Vector3 at = own->get_localPosition();
    // Only the depth coordinate z survives from the old position; x and y are computed anew each
    // time, so shifts do not add up over frames.
    if (scaleMode != PelLayerScaleMode::Manual)
        at = Vector3(0.0f, 0.0f, at.z);
    else
        switch (align)
        {
        case PelLayerAlign::ScreenFraction: at = Vector3(0.0f, static_cast<float>(QuarnEngine::Screen::get_height()) * offset.y, at.z); break;
        // The position is the sprite's centre, hence the half heights. With sh 600, th 100, fy 2
        // and no offset, the centre is at 200 and the top edge at 300.
        case PelLayerAlign::Top: at = Vector3(0.0f, sh / 2.0f + offset.y - fy * th / 2.0f, at.z); break;
        case PelLayerAlign::Middle: at = Vector3(0.0f, offset.y, at.z); break;
        case PelLayerAlign::Bottom: at = Vector3(0.0f, offset.y - sh / 2.0f + fy * th / 2.0f, at.z); break;
        }

    // An axis that neither repeats nor is cropped shows the texture exactly once, whatever its
    // factor.
    const Vector2 repeat((repeatX || cropX) ? 1.0f / fx : 1.0f, (repeatY || cropY) ? 1.0f / fy : 1.0f);
    sprite->textureRepeat = repeat;

    // A container has to be found above the layer, because its follow offset is read here without
    // a test.
    const Vector2 follow = GetContainer()->GetFollowOffset();
    // Centres the cropped part: a repeat of 0.5 gives an offset of 0.25, which shows the texture
    // from 0.25 to 0.75.
    const float bx = cropX ? (repeat.x - 1.0f) * -0.5f : 0.0f;
    const float by = (cropY && !cropX) ? (repeat.y - 1.0f) * -0.5f : 0.0f;
    // The texture moves against the followed object, as a share of the screen: 100 units at
    // followSpeed 0.5 on a width of 1000 give -0.05. On tiled or cropped axes, dividing by the
    // factor below turns that share into texture widths or heights.
    float ox = -(follow.x * followSpeed) / sw;
    float oy = -(follow.y * followSpeed) / sh;
    if (repeatX || cropX)
        ox = bx + ox / fx + offset.x;
    if (repeatY || cropY)
        oy = by + oy / fy - offset.y;
    Vector2 textureOffset(ox, oy);

    if (QuarnEngine::Application::get_isPlaying() && (scrollSpeed.x != 0.0f || scrollSpeed.y != 0.0f))
    {
        const float dt = GetDeltaTime();
        // A scale of 0 would make the step infinite and the offset NaN.
        const float sx = scale.x != 0.0f ? scale.x : 1.0f;
        const float sy = scale.y != 0.0f ? scale.y : 1.0f;
        // Speed counts in hundredths of a texture per second: speed 50 at scale 1 moves half a
        // texture each second. The remainder drops whole textures, which look the same when tiled,
        // and keeps the sum from growing and losing precision.
        scrollOffset = Vector2(std::fmod(scrollOffset.x + scrollSpeed.x * 0.01f / sx * dt, 1.0f), std::fmod(scrollOffset.y + scrollSpeed.y * 0.01f / sy * dt, 1.0f));
        textureOffset = Vector2(textureOffset.x + scrollOffset.x, textureOffset.y + scrollOffset.y);
    }
    sprite->textureOffset = textureOffset;

    // Unequal margins move the centre: 100 left and 50 right shift it by 25, so the 850 wide area
    // runs from -400 to 450 on a screen from -500 to 500.
    if (scaleMode == PelLayerScaleMode::Fill && !repeatX && !repeatY)
        at = at + Vector3((fillMarginLeft - fillMarginRight) / 2.0f, (fillMarginBottom - fillMarginTop) / 2.0f, 0.0f);
    own->set_localPosition(at);
    // Stored last, since GetDeltaTime above needs the time of the previous update.
    lastUpdateTime = QuarnEngine::Time::get_realtimeSinceStartup();
}

// ---- The container ----

PelBackground::PelBackground() = default;
PelBackground::~PelBackground() = default;

void PelBackground::OnDestroy()
{
    layers = nullptr;
}

// Builds a new list from the children, so layers added, removed or renamed since the last call
// take effect here.
void PelBackground::Refresh()
{
    layers = PelBackgroundLayerList::New();
    const auto found = PelObjectUtil::FindChildComponents<PelBackgroundLayer>(get_transform());
    std::vector<Ref<PelBackgroundLayer>> sorted;
    for (int32_t i = 0; i < found->Count(); ++i)
        sorted.push_back((*found)[i]);
    // Names are compared character by character. The stable sort keeps layers with equal names in
    // the order they were found, so their depths do not swap between calls.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<PelBackgroundLayer>& a, const Ref<PelBackgroundLayer>& b) {
        return a->get_gameObject()->get_name() < b->get_gameObject()->get_name();
    });
    for (const Ref<PelBackgroundLayer>& layer : sorted)
    {
        layers->Add(layer);
        if (const Ref<PelSprite> sprite = layer->GetSprite())
            sprite->set_hideFlags(QuarnEngine::HideFlags::HideInInspector);
    }
}

void PelBackground::UpdateLayers()
{
    // Depths follow list order without gaps, since a dead layer is skipped before the count rises:
    // startDepth 5 with the second of three layers dead gives 5 and 6.
    int32_t depth = startDepth;
    for (int32_t i = 0; layers && i < layers->Count(); ++i)
    {
        const Ref<PelBackgroundLayer>& layer = (*layers)[i];
        if (!PelLayerAlive(Ref<Object>(layer)))
            continue;
        // A layer whose object has no sprite fails here, in every update; the layers after it wait.
        const Ref<PelSprite> sprite = layer->GetSprite();
        if (!sprite)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        sprite->depth = depth;
        layer->UpdateLayer();
        ++depth;
    }
}

// Uses the source's local position, so movement of its parents does not count. Without a live
// source the layers stay unshifted, and each ignored axis gives 0.
Vector2 PelBackground::GetFollowOffset()
{
    if (!PelLayerAlive(Ref<Object>(positionSource)))
        return Vector2();
    const Vector3 at = positionSource->get_transform()->get_localPosition();
    return Vector2(ignoreHorizontalMovement ? 0.0f : at.x, ignoreVerticalMovement ? 0.0f : at.y);
}

// Compares by identity, not by name. Answers -1 for an unlisted layer or when there is no list, as
// after OnDestroy.
int32_t PelBackground::GetLayerIndex(const Ref<PelBackgroundLayer>& layer)
{
    for (int32_t i = 0; layers && i < layers->Count(); ++i)
        if ((*layers)[i].Get() == layer.Get())
            return i;
    return -1;
}

// Null is rejected before anything changes. The layer is taken off the list as well as destroyed,
// so the indexes of the layers after it move down by one.
void PelBackground::RemoveLayer(const Ref<PelBackgroundLayer>& layer)
{
    if (!layer)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    PelObjectUtil::DestroyObject(Ref<Object>(layer->get_gameObject()));
    if (layers)
        layers->Remove(layer);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLayerScaleMode, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "ScaleMode")
{
    // Nested under the layer class, so scripts see the enum as the layer's ScaleMode; Align below
    // is registered the same way.
    c.NestedIn<PelLevelManager::PelBackgroundLayer>();
    c.Item("Manual", PelLevelManager::PelLayerScaleMode::Manual).Item("Fill", PelLevelManager::PelLayerScaleMode::Fill);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLayerAlign, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, "Align")
{
    using E = PelLevelManager::PelLayerAlign;
    c.NestedIn<PelLevelManager::PelBackgroundLayer>();
    c.Item("ScreenFraction", E::ScreenFraction).Item("Top", E::Top).Item("Middle", E::Middle).Item("Bottom", E::Bottom);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelBackgroundLayer, PelLevelManager::kPelLevelFlowLibrary, "PelBackgroundLayer", PEL_BACKGROUND_LAYER_FIELDS)
{
    using L = PelLevelManager::PelBackgroundLayer;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&L::OnDestroy>("OnDestroy").Method<&L::UpdateLayer>("UpdateLayer").Method<&L::UpdateName>("UpdateName").Method<&L::Cleanup>("Cleanup");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelBackground, PelLevelManager::kPelLevelFlowLibrary, "PelBackground", PEL_BACKGROUND_FIELDS)
{
    using B = PelLevelManager::PelBackground;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&B::Start>("Start").Method<&B::Update>("Update").Method<&B::OnDestroy>("OnDestroy").Method<&B::Refresh>("Refresh").Method<&B::UpdateLayers>("UpdateLayers");
    c.Method<&B::GetFollowOffset>("GetFollowOffset").Method<&B::GetLayerIndex>("GetLayerIndex").Method<&B::RemoveLayer>("RemoveLayer");
}
