/*
 * Shared setup for the renderer tests: it registers the needed classes, builds small game objects,
 * components and meshes, and clears everything after each test. The render scene is global, so it
 * is checked to be empty both before and after a test. The probe component defined here writes
 * down the visibility messages its game object receives, letting tests compare them by name and
 * order.
 */
#include "RendererTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Camera/RenderScene.h"
#include "Tests/Support/ObjectModelFixture.h"

// Declared by hand for the list in SetUp, which needs their addresses.
void RegisterNativeClass_Mesh();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_MeshRenderer();
void RegisterNativeClass_MeshFilter();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Sprite();
void RegisterNativeClass_SpriteRenderer();
void RegisterNativeClass_PlayerSettings();

QUARN_IMPLEMENT_OBJECT_CLASS(RendererMessageProbe, kConcreteClass, .initialize = &RendererMessageProbe::InitializeClass);

namespace
{
// The handler signature does not say which message arrived, so the message is a template argument:
// each instantiation is a separate function that knows its own name.
template<const MessageDefinition& Message>
void RendererProbeRecord(Object* receiver, int32_t, MessagePayload&)
{
    // The cast holds because the handlers are registered for the probe's class ID only.
    static_cast<RendererMessageProbe*>(receiver)->messages.push_back(Message.name);
}
}

void RendererMessageProbe::InitializeClass()
{
    // Runs as the class's initialize step, named in the class definition above, so the handlers
    // belong to the class and not to one probe.
    RegisterClassMessageHandler(kClassID, EngineMessages::OnBecameVisible, &RendererProbeRecord<EngineMessages::OnBecameVisible>, 0);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnBecameInvisible, &RendererProbeRecord<EngineMessages::OnBecameInvisible>, 0);
}

void RendererTest::SetUp()
{
    // The list names base classes such as Renderer and Texture along with the concrete ones built
    // on them. A test that needs a further class has to have it added here.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_RectTransform, &RegisterNativeClass_Mesh,
                            &RegisterNativeClass_Renderer, &RegisterNativeClass_MeshRenderer, &RegisterNativeClass_MeshFilter,
                            &RegisterNativeClass_RendererMessageProbe, &RegisterNativeClass_Texture, &RegisterNativeClass_Texture2D,
                            &RegisterNativeClass_Sprite, &RegisterNativeClass_SpriteRenderer, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_PlayerSettings});
    ASSERT_NE(GetRenderScene(), nullptr);
    // Tests count scene nodes from zero, so a leftover node would make their numbers wrong; the
    // assertion stops the setup instead.
    ASSERT_EQ(GetRenderScene()->GetNodeCount(), 0u);
}

void RendererTest::TearDown()
{
    // Order matters: destroying the renderers comes first, then pending scene updates are flushed,
    // and only then is the node count meaningful.
    DestroyAllLiveObjects();
    Renderer::FlushPendingSceneUpdates();
    EXPECT_EQ(GetRenderScene()->GetNodeCount(), 0u) << "no node outlives its renderer";
    // As at a frame's end: the bounds queued for recomputation (entries of removed nodes among them)
    // are drained, so the next test starts with none queued.
    GetRenderScene()->UpdateDirtyBounds();
}

// The null pointer ends the list of component names, so the object starts with just a Transform.
GameObject& RendererTest::MakeObject(const char* name) { return *CreateGameObject(name, "Transform", nullptr); }

MeshRenderer& RendererTest::AddMeshRenderer(GameObject& gameObject)
{
    return *static_cast<MeshRenderer*>(CreateAndAttachComponent(gameObject, ClassIDs::MeshRenderer, nullptr, nullptr));
}

MeshFilter& RendererTest::AddMeshFilter(GameObject& gameObject)
{
    return *static_cast<MeshFilter*>(CreateAndAttachComponent(gameObject, ClassIDs::MeshFilter, nullptr, nullptr));
}

// Attached to the same game object as a renderer, the probe collects that object's messages in its
// list.
RendererMessageProbe& RendererTest::AddProbe(GameObject& gameObject)
{
    return *static_cast<RendererMessageProbe*>(CreateAndAttachComponent(gameObject, RendererMessageProbe::kClassID, nullptr, nullptr));
}

// Builds one separate triangle per sub-mesh. Sub-mesh 2, for example, has the corners (20, 0, 0),
// (21, 0, 0) and (20, 3, 0) and uses indices 6, 7 and 8. Both place and height differ, so each
// sub-mesh has bounds that no other one has.
Mesh& RendererTest::MakeMesh(uint32_t submeshCount)
{
    Mesh* mesh = CreateMeshObject();
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < submeshCount; ++i)
    {
        const float x = 10.0f * float(i);
        positions.emplace_back(x, 0.0f, 0.0f);
        positions.emplace_back(x + 1.0f, 0.0f, 0.0f);
        positions.emplace_back(x, float(i + 1), 0.0f);
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    // The sub-meshes must exist before the loop below gives each of them its indices.
    mesh->SetSubMeshCount(submeshCount, false);
    for (uint32_t i = 0; i < submeshCount; ++i)
    {
        const uint32_t triangle[] = {3 * i, 3 * i + 1, 3 * i + 2};
        EXPECT_TRUE(mesh->SetIndices32(triangle, 3, i, kPrimitiveTriangles));
    }
    // Done last, when the vertices and all index lists are in place.
    mesh->RecalculateBounds();
    return *mesh;
}
