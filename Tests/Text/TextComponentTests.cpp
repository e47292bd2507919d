// The text mesh in the world and the screen-space GUI text, over the test's static font.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Support/LogCapture.h"
#include "TextTestSupport.h"

using TextRenderingPrivate::GUIText;
using TextRenderingPrivate::TextMesh;

// Helpers that attach text components in the way the engine does and find the mesh that a text
// mesh has handed to its renderer.
class TextComponentTest : public TextTest
{
protected:
    // The font is set before the text because SetText generates the mesh at once and needs the
    // font for it. The component belongs to the game object, so the returned reference is good
    // only until one of them is destroyed.
    TextMesh& AddTextMesh(GameObject& gameObject, TextRendering::Font& font, const char* text)
    {
        auto* mesh = static_cast<TextMesh*>(AddComponentValidated(gameObject, ClassIDs::TextMesh, nullptr, nullptr));
        mesh->m_Font = PPtr<TextRendering::Font>(font.GetInstanceID());
        mesh->SetText(text);
        return *mesh;
    }

    // A null font leaves m_Font as the component was created, which is how a test gets a GUI text
    // with no font of its own.
    GUIText& AddGUIText(GameObject& gameObject, TextRendering::Font* font, const char* text)
    {
        auto* gui = static_cast<GUIText*>(AddComponentValidated(gameObject, ClassIDs::GUIText, nullptr, nullptr));
        if (font != nullptr)
            gui->m_Font = PPtr<TextRendering::Font>(font->GetInstanceID());
        gui->SetText(text);
        return *gui;
    }

    // Reads the bounds through the renderer's mesh reference, so the text mesh must already have a
    // renderer with a mesh. The result is a copy and does not follow later changes to the mesh.
    static AABB BoundsOf(const TextMesh& textMesh) { return static_cast<Mesh*>(ResolvePPtr(MeshIDOf(textMesh)))->GetBounds(); }
    // Goes through the MeshRenderer on the same game object rather than the text mesh itself, so
    // it also shows that the two are connected. It returns 0 when there is no renderer.
    static int32_t MeshIDOf(const TextMesh& textMesh)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(textMesh.GetGameObjectPtr()->FindComponentExactClass(ClassIDs::MeshRenderer));
        return renderer != nullptr ? renderer->GetMeshRef() : 0;
    }
};

TEST_F(TextComponentTest, ATextMeshPlacesItsAnchorAtTheOriginScaledByItsCharacterSize)
{
    TextRendering::Font& font = MakeStaticFont();
    font.m_PixelScale = 0.1f;
    GameObject& gameObject = MakeObject("Label");
    TextMesh& textMesh = AddTextMesh(gameObject, font, "abcd");
    // 20 x 12 layout units, 0.1 units each: 2 x 1.2.
    const struct
    {
        int16_t anchor;
        int16_t alignment;
        float characterSize;
        float offsetZ;
        Vector3f center;
        Vector3f extent;
    } cases[] = {
        {0, 0, 1.0f, 0.0f, {1.0f, -0.6f, 0.0f}, {1.0f, 0.6f, 0.0f}},
        {4, 1, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 0.6f, 0.0f}},
        {8, 0, 1.0f, 0.0f, {-1.0f, 0.6f, 0.0f}, {1.0f, 0.6f, 0.0f}},
        {0, 0, 0.5f, 2.0f, {0.5f, -0.3f, 2.0f}, {0.5f, 0.3f, 0.0f}},
        // Alignment 3 takes the anchor's column, and the block still sits on its anchor.
        {4, 3, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 0.6f, 0.0f}},
        {8, 3, 1.0f, 0.0f, {-1.0f, 0.6f, 0.0f}, {1.0f, 0.6f, 0.0f}},
        {5, 3, 1.0f, 0.0f, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.6f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        // These fields are written directly, which does not touch the mesh, so ApplyToMesh has to
        // follow before the bounds are read. All cases share one text mesh, so each also replaces
        // what the previous one left.
        textMesh.m_Anchor = c.anchor;
        textMesh.m_Alignment = c.alignment;
        textMesh.m_CharacterSize = c.characterSize;
        textMesh.m_OffsetZ = c.offsetZ;
        textMesh.ApplyToMesh();
        const AABB bounds = BoundsOf(textMesh);
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << ", alignment " << c.alignment);
        EXPECT_NEAR(bounds.center.x, c.center.x, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.center.y, c.center.y, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.center.z, c.center.z, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.extent.x, c.extent.x, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.extent.y, c.extent.y, 1e-5f) << c.anchor;
    }
}

TEST_F(TextComponentTest, ATextMeshRegeneratesOnlyForANewTextAndConnectsARendererAddedLater)
{
    TextRendering::Font& font = MakeStaticFont();
    // A material without a shader is enough here, as only instance IDs are compared.
    auto* fontMaterial = Material::NewForShader(nullptr, 0);
    font.m_DefaultMaterial = PPtr<Material>(fontMaterial->GetInstanceID());
    GameObject& gameObject = MakeObject("Label");
    TextMesh& textMesh = AddTextMesh(gameObject, font, "one");
    ASSERT_EQ(GetTextMeshCacheEntries().size(), 1u);
    textMesh.SetText("one");
    EXPECT_EQ(GetTextMeshCacheEntries().size(), 1u) << "the same text is not generated again";
    // The entry count alone could not show whether the text was skipped or generated again into
    // its existing entry. With the cache emptied, any new generation would leave an entry behind.
    ClearTextMeshCache();
    textMesh.SetText("one");
    EXPECT_TRUE(GetTextMeshCacheEntries().empty());

    // The text mesh brings its renderer, which receives the mesh.
    auto* renderer = static_cast<MeshRenderer*>(gameObject.FindComponentExactClass(ClassIDs::MeshRenderer));
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->GetMeshRef(), 0);
    // Gives the renderer one slot with no material in it, the state in which SetupRenderer fills
    // in the font's material.
    renderer->SetMaterialCount(1);
    textMesh.SetupRenderer();
    EXPECT_EQ(renderer->GetMaterial(0), fontMaterial->GetInstanceID()) << "an empty first material becomes the font's";
    auto* own = Material::NewForShader(nullptr, 0);
    renderer->SetMaterial(0, own->GetInstanceID());
    textMesh.SetupRenderer();
    EXPECT_EQ(renderer->GetMaterial(0), own->GetInstanceID()) << "a material of its own is kept";

    // The ID is taken while the text mesh still exists; afterwards only the ID lookup can tell
    // whether the mesh is gone.
    const int32_t meshID = renderer->GetMeshRef();
    DestroyObjectChecked(&textMesh, true);
    EXPECT_EQ(InstanceIDMapFind(meshID), nullptr) << "the text mesh destroys its own mesh";
}

// The cache's mesh is rebuilt with every new text: its uploads ask the device for buffers rewritten
// often (update mode 1), and its 8-bit colours are in the device's order, which the text mesh's own
// copy keeps. Regenerating into the same mesh (a cleared one loses its colour order) keeps both.
TEST_F(TextComponentTest, TheGeneratedMeshUploadsAsRewrittenOftenWithColoursInDeviceOrder)
{
    TextRendering::Font& font = MakeStaticFont();
    GameObject& gameObject = MakeObject("Label");
    TextMesh& textMesh = AddTextMesh(gameObject, font, "abc");
    ASSERT_EQ(GetTextMeshCacheEntries().size(), 1u);
    // The reference points to the cache's own entry, so the cache must not be cleared while it is
    // in use.
    TextMeshCacheEntry& entry = *GetTextMeshCacheEntries()[0];
    ASSERT_NE(entry.mesh, nullptr);
    Mesh* own = static_cast<Mesh*>(ResolvePPtr(MeshIDOf(textMesh)));
    ASSERT_NE(own, nullptr);
    // There are two meshes: the one generated in the cache and the text mesh's own copy. The
    // checks below rely on their being distinct, because the two have different update modes.
    ASSERT_NE(own, entry.mesh);
    EXPECT_TRUE(own->GetColorsInDeviceOrder()) << "copied with the generated colours";
    EXPECT_EQ(own->GetBufferUpdateMode(), 0) << "the text mesh's own mesh keeps the default";

    // The first round sees the mesh as SetText generated it, the second as the Generate call at
    // the end of the first round left it.
    for (int generation = 0; generation < 2; ++generation)
    {
        SCOPED_TRACE(generation);
        Mesh& mesh = *entry.mesh;
        EXPECT_EQ(mesh.GetBufferUpdateMode(), 1);
        EXPECT_TRUE(mesh.GetColorsInDeviceOrder());
        // The GPU buffers are read only after this call, which creates them from the mesh's
        // current update mode.
        mesh.CreateMeshBuffers();
        ASSERT_NE(mesh.GetGpuVertexStream(0).buffer, nullptr);
        ASSERT_NE(mesh.GetGpuIndexBuffer(), nullptr);
        EXPECT_EQ(mesh.GetGpuVertexStream(0).buffer->GetMode(), 1);
        EXPECT_EQ(mesh.GetGpuVertexStream(0).buffer->GetUsage(), 0) << "the mode, not the usage";
        EXPECT_EQ(mesh.GetGpuIndexBuffer()->GetMode(), 1);
        // Generate must keep the mesh object, as the pointer comparison after it shows. The next
        // round then looks at the same mesh with new contents.
        entry.Generate(font);
        EXPECT_EQ(entry.mesh, &mesh) << "regenerated into the same mesh";
    }
}

TEST_F(TextComponentTest, StoredTextMeshesAndGUITextsReadBackTheirFields)
{
    TextRendering::Font& font = MakeStaticFont();
    GameObject& gameObject = MakeObject("Stored");
    TextMesh& textMesh = AddTextMesh(gameObject, font, "stored text");
    textMesh.m_Anchor = 5;
    textMesh.m_Color = ColorRGBA32(1, 2, 3, 4);
    textMesh.m_RichText = false;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(textMesh, bytes));
    // The object to read into is produced alone, without a game object. Nothing else owns it, so
    // the test destroys it itself once the fields have been compared.
    auto* back = static_cast<TextMesh*>(ProduceObject(ClassIDs::TextMesh, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*back, bytes));
    EXPECT_EQ(back->m_Text, "stored text");
    EXPECT_EQ(back->m_Anchor, 5);
    EXPECT_EQ(back->m_Color.AsUInt32(), ColorRGBA32(1, 2, 3, 4).AsUInt32());
    EXPECT_FALSE(back->m_RichText);
    EXPECT_EQ(back->m_Font.GetInstanceID(), font.GetInstanceID());
    DestroyObjectNow(back);

    GUIText& gui = AddGUIText(MakeObject("Gui"), &font, "gui");
    gui.m_PixelOffset = Vector2f(3.0f, -2.0f);
    gui.m_PixelCorrect = false;
    // The same byte vector is used again, this time for the GUI text. The swap flag has to be
    // given to both the write and the read: with only one of them, multi-byte values such as the
    // string's length and the offset's floats would come back with their bytes reversed.
    ASSERT_TRUE(WriteObjectToVector(gui, bytes, kTransferSwapByteOrder));
    auto* guiBack = static_cast<GUIText*>(ProduceObject(ClassIDs::GUIText, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*guiBack, bytes, kTransferSwapByteOrder));
    EXPECT_EQ(guiBack->m_Text, "gui");
    EXPECT_FLOAT_EQ(guiBack->m_PixelOffset.y, -2.0f);
    EXPECT_FALSE(guiBack->m_PixelCorrect);
    DestroyObjectNow(guiBack);
}

TEST_F(TextComponentTest, AGUITextsScreenRectangleFollowsItsPositionAnchorAndOffset)
{
    TextRendering::Font& font = MakeStaticFont();
    auto* material = Material::NewForShader(nullptr, 0);
    font.m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());
    GameObject& gameObject = MakeObject("Score");
    // The position is a fraction of the camera rectangle: (0.5, 0.5) of 800 x 600 is the pixel
    // (400, 300), from which the rectangles below are measured.
    QueryTransform(gameObject)->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    GUIText& gui = AddGUIText(gameObject, &font, "abcd");
    const Rectf camera(0.0f, 0.0f, 800.0f, 600.0f);
    // The rectangle's y is its lower edge, with y growing upward. Anchor 0 hangs the 20 x 12 block
    // below the point, so y is 300 - 12 = 288. Anchor 4 takes off half of each size, giving (390,
    // 294), and anchor 8 puts the block left of and above the point, at (380, 300). The pixel
    // offset is added last: (403, 286).
    const struct
    {
        int16_t anchor;
        Vector2f offset;
        Rectf rect;
    } cases[] = {
        {0, {0.0f, 0.0f}, Rectf(400.0f, 288.0f, 20.0f, 12.0f)},
        {4, {0.0f, 0.0f}, Rectf(390.0f, 294.0f, 20.0f, 12.0f)},
        {8, {0.0f, 0.0f}, Rectf(380.0f, 300.0f, 20.0f, 12.0f)},
        {0, {3.0f, -2.0f}, Rectf(403.0f, 286.0f, 20.0f, 12.0f)},
    };
    for (const auto& c : cases)
    {
        gui.m_Anchor = c.anchor;
        gui.m_PixelOffset = c.offset;
        EXPECT_EQ(gui.GetScreenRect(camera), c.rect) << c.anchor;
    }
    // Scaled in viewport space: one layout unit is 0.05 x the font's pixel scale, doubled by the scale.
    gui.m_PixelCorrect = false;
    // Only the size is checked from here on, so the pixel offset left by the last case does not
    // matter.
    gui.m_Anchor = 0;
    font.m_PixelScale = 1.0f;
    QueryTransform(gameObject)->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    const Rectf scaled = gui.GetScreenRect(camera);
    // One layout unit is 0.05 x 1 x 2 = 0.1 of the viewport, so 20 units across 800 pixels make
    // 1600. The height is 12 x 0.1 x 600 = 720.
    EXPECT_NEAR(scaled.width, 800.0f * 20.0f * 0.1f, 1e-3f);
    EXPECT_NEAR(scaled.height, 600.0f * 12.0f * 0.1f, 1e-3f);
    EXPECT_GT(scaled.height, 0.0f);

    // An empty text gives a rectangle of zeros, not an empty one at the text's position.
    gui.SetText("");
    EXPECT_EQ(gui.GetScreenRect(camera), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(TextComponentTest, AGUITextWithoutFontOrMaterialFallsBackOrReportsTheMissingDefault)
{
    TextRendering::Font& font = MakeStaticFont();
    auto* fontMaterial = Material::NewForShader(nullptr, 0);
    font.m_DefaultMaterial = PPtr<Material>(fontMaterial->GetInstanceID());
    GUIText& gui = AddGUIText(MakeObject("Gui"), &font, "x");
    TextRendering::Font* usedFont = nullptr;
    Material* usedMaterial = nullptr;
    EXPECT_TRUE(gui.GetFontAndMaterial(usedFont, usedMaterial));
    EXPECT_EQ(usedFont, &font);
    EXPECT_EQ(usedMaterial, fontMaterial) << "a font without a material of the text's own draws with its default";

    GUIText& bare = AddGUIText(MakeObject("Bare"), nullptr, "x");
    // Opened only now, so the counts below cover the calls on the bare text alone.
    LogCapture log;
    // usedFont still holds the font from the successful call above, so the null check that follows
    // shows that a failing call clears it.
    EXPECT_FALSE(bare.GetFontAndMaterial(usedFont, usedMaterial));
    EXPECT_EQ(usedFont, nullptr);
    EXPECT_EQ(log.Count("Couldn't load default font!"), 1u);
    EXPECT_FALSE(bare.GetFontAndMaterial(usedFont, usedMaterial));
    EXPECT_EQ(log.Count("Couldn't load default font!"), 2u) << "looked up and reported again on every call";
    // Emptied just before drawing, so that whatever the log holds afterwards comes from
    // RenderGUIElement.
    device->ClearCallLog();
    bare.RenderGUIElement(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    EXPECT_TRUE(device->GetCallLog().empty()) << "nothing to draw with draws nothing";
}

TEST_F(TextComponentTest, APixelCorrectGUITextDrawsInScreenPixelsAtItsRoundedPosition)
{
    TextRendering::Font& font = MakeStaticFont();
    auto* material = Material::NewForShader(nullptr, 0);
    font.m_DefaultMaterial = PPtr<Material>(material->GetInstanceID());
    GameObject& gameObject = MakeObject("Score");
    QueryTransform(gameObject)->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    GUIText& gui = AddGUIText(gameObject, &font, "abcd");
    // Anchor 4 with centred lines puts the block's centre at x = 0 in layout units, which the
    // points transformed below assume.
    gui.m_Anchor = 4;
    gui.m_Alignment = 1;
    // A known matrix to return to. The device records this call as well, so the list is emptied
    // next; entry 0 is then the matrix set for the draw.
    device->SetViewMatrix(Matrix4x4f::identity);
    device->viewMatrices.clear();
    // Half of 640 x 480 is (320, 240), already whole pixels, so the rounding of the position does
    // not move the expected values.
    gui.RenderGUIElement(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
    ASSERT_GE(device->viewMatrices.size(), 2u) << "set for the draw, then put back";
    // The block's centre (0, 6 in layout units, y down) lands on pixel (320, 240), y up.
    const Vector3f centre = device->viewMatrices[0].MultiplyPoint3(Vector3f(0.0f, 6.0f, 0.0f));
    EXPECT_FLOAT_EQ(centre.x, 320.0f);
    EXPECT_FLOAT_EQ(centre.y, 240.0f);
    // Layout y runs down and screen y up, so the block's top, 6 units before its centre, lands 6
    // pixels above it: 240 + 6 = 246.
    const Vector3f top = device->viewMatrices[0].MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(top.y, 246.0f);
    // The draw's matrix takes x = 0 to 320, so a view matrix left in place would not have 0 here.
    EXPECT_EQ(device->GetViewMatrix().GetPosition().x, 0.0f) << "the matrices are put back afterwards";
}
