#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"

// A component that writes down the visibility messages its game object receives.
class RendererMessageProbe : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(RendererMessageProbe, Component, 209)
    explicit RendererMessageProbe(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();
    std::vector<std::string> messages;
};

// The renderer classes over the object model, as engine start-up registers them. Each test starts with
// an empty render scene and pending list; everything it made is destroyed afterwards.
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform.
    GameObject& MakeObject(const char* name = "Renderer");
    MeshRenderer& AddMeshRenderer(GameObject& gameObject);
    MeshFilter& AddMeshFilter(GameObject& gameObject);
    RendererMessageProbe& AddProbe(GameObject& gameObject);
    // A mesh with count submeshes, submesh i one triangle spanning x in [10i, 10i + 1], y in [0, i + 1].
    Mesh& MakeMesh(uint32_t submeshCount);
};
