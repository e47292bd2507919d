#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/UI/UIVertex.h"

class GameObject;
class Mesh;
namespace Quarn
{
class Material;
}
using Quarn::Material;
class Shader;
namespace UI
{
class Canvas;
class CanvasGroup;
class CanvasRenderer;
}

// A null device that also writes down, for every draw, how many indices it drew and the stencil
// reference in effect.
class CanvasDrawRecordingDevice final : public NullGfxDevice
{
public:
    struct Draw
    {
        uint32_t indexCount;
        int stencilRef;
    };
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    std::vector<Draw> draws;
};

// The UI classes over the object model with the shader and mesh classes, a recording null device
// that runs the "UI/Default" shader text through stand-in programs, and an 800 x 600 viewport.
// Everything a test made is destroyed afterwards.
class CanvasBatchTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The classes, registered once per process.
    static void EnsureCanvasClasses();
    // "UI/Default" parsed on the current device.
    void LoadUIShader();

    // Destroys every game object the test made, hierarchy by hierarchy (assets stay).
    void DestroyMadeObjects();
    // An active game object with a RectTransform, below the parent when one is given.
    GameObject& MakeObject(const char* name, GameObject* parent = nullptr);
    UI::Canvas& AddCanvas(GameObject& gameObject, int32_t renderMode = 0);
    UI::CanvasRenderer& AddRenderer(GameObject& gameObject);
    UI::CanvasGroup& AddGroup(GameObject& gameObject);
    // A material of "UI/Default" with "_Stencil" set to the value.
    Material& MakeMaterial(float stencil = 0.0f);
    // That many such materials, ascending by instance ID (the order batches of equal depth take).
    std::vector<Material*> MakeMaterials(size_t count);
    // The renderer's element: a quad over the rectangle (in the renderer's space), one colour.
    static std::vector<UIVertex> Quad(const Rectf& rect, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), uint32_t vertexCount = 4);
    // Gives the renderer a quad and the material.
    void SetQuad(UI::CanvasRenderer& renderer, const Rectf& rect, Material& material);

    Shader* m_UIShader = nullptr;
    std::vector<int32_t> m_Roots;
    std::unique_ptr<CanvasDrawRecordingDevice> device;
};
