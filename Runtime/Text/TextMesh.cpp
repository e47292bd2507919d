/*
 * Shows a string as geometry in the scene by filling a mesh of its own and handing it to the
 * MeshRenderer on the same game object. SetupRenderer connects mesh, renderer and a fallback
 * material; ApplyToMesh fetches the laid-out text from the text mesh cache and copies it, scaled
 * and anchored, into the own mesh. Loading an active object runs both in that order, adding a
 * component runs the first, and SetText runs the second. The own mesh is held by instance ID,
 * looked up at each use and destroyed with the component.
 */
#include "Runtime/Text/TextMesh.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/TextMeshCache.h"

QUARN_IMPLEMENT_NAMESPACED_OBJECT_CLASS(TextRenderingPrivate, TextMesh, kConcreteClass,
                                        .initialize = &TextRenderingPrivate::TextMesh::InitializeClass);

namespace TextRenderingPrivate
{
namespace
{
constexpr uint32_t kTextMeshOwnMeshHideFlags = 61;

// Ignores which component was added and simply runs the setup again, so a renderer added after the
// text mesh still gets its mesh and material.
void TextMeshDidAddComponentHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<TextMesh*>(receiver)->SetupRenderer(); }

// Null without a game object or without a MeshRenderer of exactly that class; callers treat both
// as nothing to update.
MeshRenderer* TextMeshRendererOf(const TextMesh& textMesh)
{
    GameObject* gameObject = textMesh.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->FindComponentExactClass(ClassIDs::MeshRenderer)) : nullptr;
}
} // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

TextMesh::~TextMesh() = default;

void TextMesh::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::TextMesh, EngineMessages::OnDidAddComponent, &TextMeshDidAddComponentHandler, ClassIDs::Component);
}

void TextMesh::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(3);
    // The remapping pass deals only in object references, and the font is the only one this class
    // transfers itself.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        transfer.Transfer(m_Font, "m_Font");
        return;
    }
    else
    {
        // The order of these calls is the order of the data, so moving one changes the stored
        // layout. The Align calls pad after the string and the bool, whose sizes can leave the
        // next field off its boundary.
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        transfer.Transfer(m_OffsetZ, "m_OffsetZ");
        transfer.Transfer(m_CharacterSize, "m_CharacterSize");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Color, "m_Color");
    }
}
IMPLEMENT_TRANSFER_PASSES(TextMesh)

void TextMesh::ReleaseBeforeDestroy()
{
    // The lookup gives null if the mesh is already gone, so it is not destroyed twice.
    if (auto* mesh = dynamic_cast<Mesh*>(InstanceIDMapFind(m_MeshID)))
        DestroyObjectNow(mesh);
    m_MeshID = 0;
    Super::ReleaseBeforeDestroy();
}

void TextMesh::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    GameObject* gameObject = GetGameObjectPtr();
    // Objects that are inactive when loaded get neither renderer setup nor geometry here.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        SetupRenderer();
        ApplyToMesh();
    }
}

Mesh* TextMesh::GetOrCreateMesh()
{
    // An ID whose mesh was destroyed elsewhere finds nothing, and a new mesh replaces it. If
    // creation fails the ID stays 0 and the next call tries again.
    if (auto* mesh = dynamic_cast<Mesh*>(InstanceIDMapFind(m_MeshID)))
        return mesh;
    Mesh* mesh = CreateMeshObject();
    m_MeshID = 0;
    if (mesh != nullptr)
    {
        mesh->SetHideFlags(kTextMeshOwnMeshHideFlags);
        m_MeshID = mesh->GetInstanceID();
    }
    return mesh;
}

TextRendering::Font* TextMesh::GetFont() const
{
    if (auto* font = dynamic_cast<TextRendering::Font*>(ResolvePPtr(m_Font.GetInstanceID())))
        return font;
    // The text mesh alone would look the default font up once; the text generator's default-font rule,
    // which every text user shares (this mesh among them), keeps it only once found. The shared lookup
    // follows the generator, so a text mesh asked for its font before the built-in font is there still
    // finds it later instead of staying fontless for the rest of the run.
    return TextRendering::GetBuiltinDefaultFont();
}

void TextMesh::SetupRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    MeshRenderer* renderer = TextMeshRendererOf(*this);
    if (renderer == nullptr)
        return;
    Mesh* mesh = GetOrCreateMesh();
    if (mesh != nullptr)
        renderer->SetMesh(mesh->GetInstanceID());
    // Fills slot 0 only if the slot exists and its material does not resolve, so an assigned
    // material is kept and a renderer with no slots gains none.
    if (renderer->GetMaterialCount() >= 1 && dynamic_cast<Material*>(ResolvePPtr(renderer->GetMaterial(0))) == nullptr)
    {
        if (TextRendering::Font* font = GetFont())
            renderer->SetMaterial(0, font->m_DefaultMaterial.GetInstanceID());
    }
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetOrCreateMesh();
    TextRendering::Font* font = GetFont();
    if (mesh == nullptr || font == nullptr)
        return;
    TextMeshCacheEntry* entry = GetTextMeshGenerator(scripting::Utf8ToUtf16(m_Text), font, m_Anchor, m_Alignment, m_RichText, false, m_Color, m_FontSize,
                                                     0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
    // Without a layout the own mesh keeps its previous geometry.
    if (entry == nullptr || entry->mesh == nullptr)
        return;
    const float w = entry->textRect.width;
    const float h = entry->textRect.height;
    const Vector2f offset = entry->GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Brings layout units to the object's local units; the anchor offset below needs the same
    // factor as the vertices.
    const float s = m_CharacterSize * font->m_PixelScale;
    // The lines lie around x = 0 by the alignment the layout used, which for alignment 3 is the
    // anchor's column: shifting by the stored 3 instead would leave a centred or right-aligned block
    // off its anchor by half or all of its width.
    float dx = offset.x;
    // With w = 80, alignment 1 adds 40 and alignment 2 adds 80, before scaling by s.
    if (entry->alignment == 1)
        dx += w * 0.5f;
    else if (entry->alignment == 2)
        dx += w;
    Matrix4x4f matrix;
    // The translation is multiplied by s by hand, while m_OffsetZ goes in as it is, so the
    // character size does not change the depth offset. The negative y scale turns the y-down
    // layout upright.
    matrix.SetTranslation(Vector3f(dx * s, offset.y * s, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));

    // The entry's mesh belongs to the cache, so it is copied and not altered. The bounds must go
    // through the same matrix to match the copied vertices.
    mesh->CopyTransformed(*entry->mesh, matrix);
    AABB bounds;
    TransformAABB(entry->mesh->GetBounds(), matrix, bounds);
    mesh->SetBounds(bounds);
    // GetOrCreateMesh may have made a new mesh above, in which case the renderer still holds the
    // old ID.
    if (MeshRenderer* renderer = TextMeshRendererOf(*this))
        renderer->SetMesh(mesh->GetInstanceID());
}

void TextMesh::SetText(const std::string& text)
{
    // Setting the same text again costs one comparison and no layout.
    if (text.size() == m_Text.size() && text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}
} // namespace TextRenderingPrivate
