#include "CanvasBatchTestSupport.h"
#include "CanvasTestSupport.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/BuiltinResources/BuiltinResources.h"


namespace
{
// Programs that draw nothing but let every pass apply on the null device.
class CanvasBatchTestProgram final : public GpuProgram
{
public:
    // Does nothing on purpose: the null device has no program state that the parameters could go
    // to.
    void ApplyParameters(const GpuProgramParameters&, const uint8_t*) override {}
};

// Ignores the source text and the creation record, so a program results whatever the shader
// contains.
GpuProgram* CanvasBatchTestProgramSplitter(std::string_view, GpuProgramCreationRecord&) { return new CanvasBatchTestProgram(); }
} // namespace

void CanvasDrawRecordingDevice::DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                                const ChannelAssigns& channels)
{
    // One call can carry several ranges, and each gets its own record, so the list counts ranges
    // rather than calls. The stencil reference is read here because a later pass may change it.
    for (int i = 0; i < rangeCount; ++i)
        draws.push_back({ranges[i].indexCount, GetStencilRef()});
    NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
}

void CanvasBatchTest::EnsureCanvasClasses() { EnsureCanvasTestClasses(); }

void CanvasBatchTest::LoadUIShader()
{
    m_UIShader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    const char* text = FindBuiltinShaderText("UI/UI-Default.shader");
    // A failed ASSERT only leaves this function. The calling SetUp runs on, but the fatal failure
    // keeps the test body from starting.
    ASSERT_NE(text, nullptr);
    m_UIShader->SetScript(text);
    ASSERT_NE(m_UIShader->GetRuntimeShader(), nullptr);
}

void CanvasBatchTest::SetUp()
{
    EnsureCanvasClasses();
    // The capabilities, the device, the program splitter and the keywords are global, and all are
    // set before LoadUIShader, which parses the shader against them.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.Reset();
    caps.maxTextureUnits = 8;
    caps.gles.level = 2;
    caps.gles.shaderTargetNames[0] = "gles3 ";
    caps.gles.shaderTargetCount = 1;
    device = std::make_unique<CanvasDrawRecordingDevice>();
    SetGfxDevice(device.get());
    RectInt viewport;
    viewport.x = 0;
    viewport.y = 0;
    viewport.width = 800;
    viewport.height = 600;
    device->SetViewport(viewport);
    SetGpuProgramSourceSplitter(&CanvasBatchTestProgramSplitter);
    GetGlobalShaderState().globalKeywords.Reset();
    LoadUIShader();
}

void CanvasBatchTest::DestroyMadeObjects()
{
    // IDs are kept instead of pointers, so an object the test has already destroyed is not found,
    // the cast gives null and the entry is skipped.
    for (int32_t id : m_Roots)
    {
        if (auto* gameObject = dynamic_cast<GameObject*>(InstanceIDMapFind(id)))
            DestroyGameObjectHierarchy(*gameObject);
    }
    m_Roots.clear();
}

void CanvasBatchTest::TearDown()
{
    DestroyMadeObjects();
    // Catches what hangs on no game object, such as the shader and the materials from
    // MakeMaterial.
    DestroyAllLiveObjects();
    SetGpuProgramSourceSplitter(nullptr);
    // The global pointer is cleared before the device is freed, so it never points at a destroyed
    // device.
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps().Reset();
}

GameObject& CanvasBatchTest::MakeObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
    // A child keeps its local position under the new parent and is not recorded in m_Roots, as it
    // is destroyed with its root.
    if (parent != nullptr)
        QueryTransform(*gameObject)->SetParent(QueryTransform(*parent), kLocalPositionStays);
    else
        m_Roots.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

UI::Canvas& CanvasBatchTest::AddCanvas(GameObject& gameObject, int32_t renderMode)
{
    // The cast is unchecked and holds because the class ID asked for is that of the type.
    // AddRenderer and AddGroup rely on the same match.
    auto* canvas = static_cast<UI::Canvas*>(CreateAndAttachComponent(gameObject, ClassIDs::Canvas, nullptr, nullptr));
    canvas->SetRenderMode(renderMode);
    return *canvas;
}

UI::CanvasRenderer& CanvasBatchTest::AddRenderer(GameObject& gameObject)
{
    return *static_cast<UI::CanvasRenderer*>(CreateAndAttachComponent(gameObject, ClassIDs::CanvasRenderer, nullptr, nullptr));
}

UI::CanvasGroup& CanvasBatchTest::AddGroup(GameObject& gameObject)
{
    return *static_cast<UI::CanvasGroup*>(CreateAndAttachComponent(gameObject, ClassIDs::CanvasGroup, nullptr, nullptr));
}

Material& CanvasBatchTest::MakeMaterial(float stencil)
{
    // Needs LoadUIShader to have run. Materials with different stencil values can be told apart by
    // the stencilRef in the device's records.
    Material* material = Material::NewForShader(m_UIShader, 0);
    material->SetFloat(PropertyIDForName("_Stencil"), stencil);
    return *material;
}

std::vector<Material*> CanvasBatchTest::MakeMaterials(size_t count)
{
    std::vector<Material*> materials;
    for (size_t i = 0; i < count; ++i)
        materials.push_back(&MakeMaterial());
    // The order of creation need not be the order of the IDs, so the list is sorted: a test can
    // then count on materials[0] coming before materials[1] at equal depth.
    std::sort(materials.begin(), materials.end(), [](Material* a, Material* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return materials;
}

std::vector<UIVertex> CanvasBatchTest::Quad(const Rectf& rect, ColorRGBA32 color, uint32_t vertexCount)
{
    std::vector<UIVertex> vertices(vertexCount);
    const Vector3f corners[4] = {Vector3f(rect.x, rect.y, 0.0f), Vector3f(rect.x, rect.y + rect.height, 0.0f),
                                 Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f), Vector3f(rect.x + rect.width, rect.y, 0.0f)};
    // The corners go round from the rectangle's origin, along y first, and repeat after four: 8
    // vertices give two identical quads on top of each other. A count that is no multiple of four
    // ends in an incomplete quad.
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        vertices[i].position = corners[i % 4];
        vertices[i].normal = Vector3f(0.0f, 0.0f, -1.0f);
        vertices[i].color = color;
        vertices[i].tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    }
    return vertices;
}

void CanvasBatchTest::SetQuad(UI::CanvasRenderer& renderer, const Rectf& rect, Material& material)
{
    const std::vector<UIVertex> vertices = Quad(rect);
    renderer.SetVertices(vertices.data(), static_cast<int32_t>(vertices.size()));
    // Texture ID 0 means no texture of its own, so elements set up here differ for batching only
    // by their material.
    renderer.SetMaterial(material.GetInstanceID(), 0);
}
