#include "PelkariTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Internal/LaterPhysicsNatives.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"
#include "Tests/Harness/FakeModules.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace pelkaritest
{
namespace
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

void PelkariSetCenter(scripting::ScriptObject* self, const Vector3f* value) { RecordedBoxes()[self].center = Vector3(value->x, value->y, value->z); }
void PelkariSetSize(scripting::ScriptObject* self, const Vector3f* value) { RecordedBoxes()[self].size = Vector3(value->x, value->y, value->z); }
void PelkariGetCenter(scripting::ScriptObject* self, Vector3f* value)
{
    const Vector3 c = RecordedBoxes()[self].center;
    *value = Vector3f(c.x, c.y, c.z);
}
void PelkariGetSize(scripting::ScriptObject* self, Vector3f* value)
{
    const Vector3 s = RecordedBoxes()[self].size;
    *value = Vector3f(s.x, s.y, s.z);
}

// The slab test of a ray against a box in the box's own space; the entry distance, or false.
bool PelkariHitBox(const Vector3& origin, const Vector3& direction, const RecordedBox& box, float& t)
{
    float near = -INFINITY;
    float far = INFINITY;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float c[3] = {box.center.x, box.center.y, box.center.z};
    const float e[3] = {box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = c[axis] - e[axis];
        const float hi = c[axis] + e[axis];
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < lo || o[axis] > hi)
                return false;
            continue;
        }
        float t0 = (lo - o[axis]) / d[axis];
        float t1 = (hi - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    if (near > far || far < 0.0f)
        return false;
    t = std::max(near, 0.0f);
    return true;
}
} // namespace

std::map<const scripting::ScriptObject*, RecordedBox>& RecordedBoxes()
{
    static std::map<const scripting::ScriptObject*, RecordedBox> s_Boxes;
    return s_Boxes;
}

void BoxRaycast::RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits)
{
    ++casts;
    lastDistance = distance;
    lastMask = mask;
    std::vector<RaycastHit> found;
    for (const auto& [wrapper, box] : RecordedBoxes())
    {
        auto* collider = dynamic_cast<Component*>(GetWrapperCachedPtr(wrapper));
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr || !collider->GetGameObjectPtr()->IsActiveInHierarchy())
            continue;
        const auto* script = dynamic_cast<const QuarnEngine::Component*>(wrapper);
        if (script == nullptr)
            continue;
        const QuarnEngine::Matrix4x4 toLocal = const_cast<QuarnEngine::Component*>(script)->get_transform()->get_worldToLocalMatrix();
        const Vector3 origin = toLocal.TransformPointAffine(Vector3(ray.origin.x, ray.origin.y, ray.origin.z));
        const Vector3 direction = toLocal.TransformDirection(Vector3(ray.direction.x, ray.direction.y, ray.direction.z));
        float t = 0.0f;
        if (!PelkariHitBox(origin, direction, box, t) || t > distance)
            continue;
        RaycastHit hit;
        hit.distance = t;
        hit.collider = collider;
        found.push_back(hit);
    }
    std::sort(found.begin(), found.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    hits.insert(hits.end(), found.begin(), found.end());
}

bool BoxRaycast::Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask)
{
    std::vector<RaycastHit> hits;
    RaycastAll(ray, distance, mask, hits);
    if (hits.empty())
        return false;
    hit = hits.front();
    return true;
}

::GameObject* BoxRaycast::GetHitGameObject(const RaycastHit& hit) { return hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr; }

void PelkariSceneTest::SetUp()
{
    harness.SetScreen(kScreenWidth / 2, kScreenHeight / 2, 2.0f);
}

void PelkariSceneTest::StartScene()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    started = true;
    // The headless device has no display surface to take the screen's size from.
    SetCurrentScreenSize(kScreenWidth, kScreenHeight);
    RecordedBoxes().clear();
    scripting::RegisterInternalCall("QuarnEngine.BoxCollider::INTERNAL_set_center", static_cast<later_physics_natives::BoxColliderSetVector>(&PelkariSetCenter));
    scripting::RegisterInternalCall("QuarnEngine.BoxCollider::INTERNAL_set_size", static_cast<later_physics_natives::BoxColliderSetVector>(&PelkariSetSize));
    scripting::RegisterInternalCall("QuarnEngine.BoxCollider::INTERNAL_get_center", static_cast<later_physics_natives::BoxColliderGetVector>(&PelkariGetCenter));
    scripting::RegisterInternalCall("QuarnEngine.BoxCollider::INTERNAL_get_size", static_cast<later_physics_natives::BoxColliderGetVector>(&PelkariGetSize));
    previousRaycast = GetIRaycast();
    SetIRaycast(&raycast);

    // The GUI: a root at the origin, its camera two world units tall looking along +z, and a panel.
    rootObject = QuarnEngine::GameObject::New("GUI");
    root = rootObject->AddComponent<PelLevelManager::PelGuiRoot>();
    Ref<QuarnEngine::GameObject> cameraObject = QuarnEngine::GameObject::New("GuiCamera");
    cameraObject->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    camera = cameraObject->AddComponent<QuarnEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(100.0f);
    panel = MakeChild<PelLevelManager::PelPanel>("Panel", rootObject);
    panel->halfPixelOffset = false;
    harness.StepFrame();
}

void PelkariSceneTest::TearDown()
{
    rootObject = nullptr;
    root = nullptr;
    camera = nullptr;
    panel = nullptr;
    if (started)
        SetIRaycast(previousRaycast);
    harness.Stop();
    RecordedBoxes().clear();
}

void PelkariSceneTest::AddBoxCollider(const Ref<QuarnEngine::GameObject>& object)
{
    auto* native = dynamic_cast<::GameObject*>(GetWrapperCachedPtr(object.Get()));
    ASSERT_NE(native, nullptr);
    ASSERT_NE(HarnessFakes::AddStandIn(*native, "BoxCollider"), nullptr);
}

Ref<PelLevelManager::PelSprite> PelkariSceneTest::MakeSprite(const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, Vector2 size,
                                                            bool withCollider, const Ref<QuarnEngine::GameObject>& parent,
                                                            const Ref<PelLevelManager::PelPanel>& owner)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    object->SetActive(false);
    object->get_transform()->SetParent((parent ? parent : panel->get_gameObject())->get_transform(), false);
    if (withCollider)
        AddBoxCollider(object);
    Ref<PelLevelManager::PelSprite> sprite = object->AddComponent<PelLevelManager::PelSprite>();
    sprite->panel = owner ? owner : panel;
    sprite->texture = texture;
    sprite->set_size(size);
    object->SetActive(true);
    return sprite;
}

const char* const kTestFontDescriptor =
    "info face=\"Test Face\" size=32 bold=0 italic=1 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,1,2,3 spacing=1,1\n"
    "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"test font.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=16 height=32 xoffset=0 yoffset=0 xadvance=16 page=0 chnl=15\n"
    "char id=66 x=16 y=64 width=16 height=16 xoffset=2 yoffset=8 xadvance=16 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
    "char id=45 x=32 y=0 width=8 height=4 xoffset=0 yoffset=14 xadvance=8 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

Ref<PelLevelManager::PelText> PelkariSceneTest::MakeText(const std::string& name, const Ref<PelLevelManager::PelBitmapFont>& font,
                                                         const std::string& text, bool withCollider)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    object->SetActive(false);
    object->get_transform()->SetParent(panel->get_gameObject()->get_transform(), false);
    if (withCollider)
        AddBoxCollider(object);
    Ref<PelLevelManager::PelText> sprite = object->AddComponent<PelLevelManager::PelText>();
    sprite->panel = panel;
    sprite->font = font;
    sprite->text = text;
    object->SetActive(true);
    return sprite;
}

Ref<PelLevelManager::PelBitmapFont> PelkariSceneTest::MakeFont(const std::string& description, const Ref<QuarnEngine::Texture2D>& texture,
                                                               const std::string& shaderName)
{
    Ref<PelLevelManager::PelBitmapFont> font = MakeChild<PelLevelManager::PelBitmapFont>("Font", rootObject);
    font->description = description;
    font->texture = texture;
    font->material = QuarnEngine::Material::New(QuarnEngine::Shader::Find(shaderName));
    font->material->SetTexture(QuarnEngine::Material::kMainTextureName, texture);
    return font;
}

Drawn DrawSprite(PelLevelManager::PelSprite& sprite)
{
    PelLevelManager::PelBuffer<QuarnEngine::Vector3> vertices;
    PelLevelManager::PelBuffer<QuarnEngine::Color32> colors;
    PelLevelManager::PelBuffer<QuarnEngine::Vector2> uvs;
    PelLevelManager::PelBuffer<int32_t> indices;
    PelLevelManager::PelGeometryBuffers buffers{vertices, colors, uvs, indices};
    Drawn drawn;
    sprite.DrawOn(buffers, drawn.material);
    for (int32_t i = 0; i < vertices.count(); ++i)
    {
        drawn.vertices.push_back(vertices[i]);
        drawn.uvs.push_back(uvs[i]);
    }
    for (int32_t i = 0; i < indices.count(); ++i)
        drawn.indices.push_back(indices[i]);
    EXPECT_EQ(colors.count(), vertices.count());
    return drawn;
}

::testing::AssertionResult Near(const QuarnEngine::Vector2& a, const QuarnEngine::Vector2& b)
{
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

Ref<QuarnEngine::Texture2D> PelkariSceneTest::MakeTexture(int32_t width, int32_t height, QuarnEngine::Color color)
{
    Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(width, height, QuarnEngine::TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texture->SetPixel(x, y, color);
    texture->Apply();
    return texture;
}

Vector2 PelkariSceneTest::PixelOf(Vector2 guiPoint)
{
    const Vector3 world = panel->get_transform()->TransformPoint(Vector3(guiPoint.x, guiPoint.y, 0.0f));
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return Vector2(screen.x, screen.y);
}
} // namespace pelkaritest
