/*
 * Wraps the PelLevelManager sprite classes in functions whose signatures use engine types and
 * plain values. A caller first makes a root with a panel and then hands the panel's object back
 * for counting, searching or drawing. RegisteredSpriteCount reads straight through the component
 * it looks up, so the object it gets has to carry a panel.
 */
#include "LevelScreenGuiProbe.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace levelscreenprobe
{
using scripting::Ref;

Ref<QuarnEngine::GameObject> MakeRootAndPanel()
{
    Ref<QuarnEngine::GameObject> rootObject = QuarnEngine::GameObject::New("LevelGUI");
    rootObject->AddComponent<PelLevelManager::PelGuiRoot>();
    Ref<QuarnEngine::GameObject> panelObject = QuarnEngine::GameObject::New("LevelPanel");
    // The parent link is made before the panel component is added, so the root is already above
    // the panel at that moment.
    panelObject->get_transform()->SetParent(rootObject->get_transform(), false);
    panelObject->AddComponent<PelLevelManager::PelPanel>()->halfPixelOffset = false;
    return panelObject;
}

int32_t RegisteredSpriteCount(const Ref<QuarnEngine::GameObject>& panelObject)
{
    return panelObject->GetComponent<PelLevelManager::PelPanel>()->Sprites().Count();
}

bool HasLevelScreenRootAbove(const Ref<QuarnEngine::GameObject>& object)
{
    return QuarnEngine::Object::OperatorBool(PelLevelManager::PelObjectUtil::FindParentComponent<PelLevelManager::PelGuiRoot>(object->get_transform()));
}

float RightEdgeU(const Ref<QuarnEngine::GameObject>& panelObject, const Ref<QuarnEngine::Texture2D>& texture, QuarnEngine::Vector2 offset,
                 QuarnEngine::Vector2 repeat, float fill)
{
    // Inactive: drawn by hand, never registered.
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("LevelSprite");
    // Switched off before the sprite component is added; the other way round the component would
    // be enabled once on an active object.
    object->SetActive(false);
    object->get_transform()->SetParent(panelObject->get_transform(), false);
    Ref<PelLevelManager::PelSprite> sprite = object->AddComponent<PelLevelManager::PelSprite>();
    sprite->panel = panelObject->GetComponent<PelLevelManager::PelPanel>();
    sprite->texture = texture;
    sprite->set_size(QuarnEngine::Vector2(100, 50));
    sprite->pivot = PelLevelManager::PelSpritePivot::LeftBottom;
    sprite->textureOffset = offset;
    sprite->textureRepeat = repeat;
    sprite->fillType = PelLevelManager::PelFillType::LeftToRight;
    sprite->fillValue = fill;
    PelLevelManager::PelBuffer<QuarnEngine::Vector3> vertices;
    PelLevelManager::PelBuffer<QuarnEngine::Color32> colors;
    PelLevelManager::PelBuffer<QuarnEngine::Vector2> uvs;
    PelLevelManager::PelBuffer<int32_t> indices;
    // The uvs are read from the local buffer after DrawOn, so this aggregate has to refer to the
    // four buffers and not hold copies.
    PelLevelManager::PelGeometryBuffers buffers{vertices, colors, uvs, indices};
    Ref<QuarnEngine::Material> material;
    sprite->DrawOn(buffers, material);
    // Reads the third vertex, which relies on the sprite emitting a right-hand corner in that
    // place.
    const float u = uvs[2].x;
    // Removed at once, so repeated calls leave no extra children under the caller's panel.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(sprite->get_gameObject()));
    return u;
}
} // namespace levelscreenprobe
