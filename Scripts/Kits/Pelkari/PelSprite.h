#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"

namespace PelLevelManager
{
class PelAtlas;
class PelPanel;
class PelSprite;

// Where a sprite's origin lies within its rectangle.
enum class PelSpritePivot : int32_t
{
    LeftBottom = 0,
    LeftTop = 1,
    RightTop = 2,
    RightBottom = 3,
    Left = 4,
    Top = 5,
    Right = 6,
    Bottom = 7,
    Center = 8,
    Custom = 9, // at customPivot, fractions of the size from the left-bottom corner
};

// Where a sprite's image comes from.
enum class PelSpriteInputType : int32_t
{
    Texture = 0,
    Atlas = 1,
};

// How a sprite is partly drawn.
enum class PelFillType : int32_t
{
    None = 0,
    LeftToRight = 1,
    RightToLeft = 2,
    BottomToTop = 3,
    TopToBottom = 4,
    ExpandHorizontal = 5,
    ExpandVertical = 6,
    RadialClockwise = 7,
    RadialCounterClockwise = 8,
};

// The bits of PelSprite::inputFlags: which handler slots are live.
namespace PelSpriteInputFlags
{
inline constexpr int32_t kHover = 1;
inline constexpr int32_t kClick = 2;
inline constexpr int32_t kTouch = 4;
inline constexpr int32_t kFocus = 8;
inline constexpr int32_t kAll = 15;
} // namespace PelSpriteInputFlags

using PelSpriteEventHandler = scripting::Delegate<void(scripting::Ref<PelSprite>)>;
using PelMaterialSetup = scripting::Delegate<void(scripting::Ref<QuarnEngine::Material>)>;

// The buffers a sprite appends its geometry to: positions in the panel's space, one colour and one
// texture coordinate per vertex, and index triples into the shared vertex buffer.
struct PelGeometryBuffers
{
    PelBuffer<QuarnEngine::Vector3>& vertices;
    PelBuffer<QuarnEngine::Color32>& colors;
    PelBuffer<QuarnEngine::Vector2>& uvs;
    PelBuffer<int32_t>& indices;
};

// Whether a plain quad keeps to the image's opaque area: a setting of the level screens' copy only (the
// bar kit's copy always draws the whole rectangle and fills within the opaque area).
#if PEL_BAR_KIT_INSTANCE
#define PEL_SPRITE_OPAQUE_ONLY_FIELD(FIELD)
#else
#define PEL_SPRITE_OPAQUE_ONLY_FIELD(FIELD) FIELD(public, bool, fillOpaqueAreaOnly, false)
#endif

#define PEL_SPRITE_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<PelPanel>, panel, )                                               \
    FIELD(private, scripting::Ref<PelPanel>, registeredPanel, )                                    \
    FIELD(public, bool, visible, true)                                                             \
    FIELD(public, bool, auxiliaryFlag, true)                                                       \
    FIELD(public, PelSpritePivot, pivot, PelSpritePivot::Center)                                   \
    FIELD(public, QuarnEngine::Vector2, customPivot, )                                             \
    FIELD(public, QuarnEngine::Color, tint, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))          \
    FIELD(public, PelSpriteInputType, inputType, PelSpriteInputType::Texture)                      \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, texture, )                               \
    FIELD(private, scripting::Ref<QuarnEngine::Texture2D>, lastTexture, )                          \
    FIELD(public, scripting::Ref<PelAtlas>, atlas, )                                               \
    FIELD(public, std::string, atlasItemGuid, )                                                    \
    FIELD(private, std::string, lastAtlasItemGuid, )                                               \
    FIELD(public, QuarnEngine::Vector2, textureOffset, )                                           \
    FIELD(public, QuarnEngine::Vector2, textureRepeat, (QuarnEngine::Vector2(1.0f, 1.0f)))         \
    FIELD(public, bool, alternateShader, false)                                                    \
    FIELD(public, int32_t, depth, 0)                                                               \
    FIELD(public, int32_t, inputFlags, PelSpriteInputFlags::kAll)                                  \
    FIELD(private, float, leftFactor, 0.0f)                                                        \
    FIELD(private, float, topFactor, 0.0f)                                                         \
    FIELD(private, float, rightFactor, 0.0f)                                                       \
    FIELD(private, float, bottomFactor, 0.0f)                                                      \
    FIELD(public, float, opaqueLeft, 0.0f)                                                         \
    FIELD(public, float, opaqueBottom, 0.0f)                                                       \
    FIELD(public, float, opaqueRight, 1.0f)                                                        \
    FIELD(public, float, opaqueTop, 1.0f)                                                          \
    FIELD(public, bool, opaqueAreaReady, false)                                                    \
    PEL_SPRITE_OPAQUE_ONLY_FIELD(FIELD)                                                            \
    FIELD(public, bool, opaqueAreaTried, false)                                                    \
    FIELD(public, PelFillType, fillType, PelFillType::None)                                        \
    FIELD(public, float, fillValue, 1.0f)                                                          \
    FIELD(public, float, radialStart, 0.0f)                                                        \
    FIELD(public, float, radialLength, 1.0f)                                                       \
    FIELD(private, bool, colliderReady, false)                                                     \
    FIELD(public, std::string, customShader, )                                                     \
    FIELD(private, scripting::Ref<PelMaterialSetup>, materialSetup, )                              \
    FIELD(public, int32_t, materialVariant, 0)                                                     \
    FIELD(public, QuarnEngine::Vector2, size, )                                                    \
    FIELD(private, bool, hasFocus, false)

// The drawable element of the sprite GUI: an image (a texture or an atlas item) of a size in GUI units
// around a pivot, tinted, ordered by depth and optionally partly filled. It registers with its panel,
// which asks it for its geometry every frame (retained mode: it draws nothing itself) and raises its
// nine handler slots from the input passes. A slot whose input bit is clear reads as a handler that
// does nothing. Writing a slot first sizes the box collider that the panel's hit test meets.
class PelSprite : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelSprite, PEL_SPRITE_FIELDS);
    // The built-in shaders of the sprites' materials: the default family and the alternate one, each
    // for SubMeshes panels and for MeshPerBatch panels.
    static constexpr const char* kTexturedShader = "SpriteGui/Textured";
    static constexpr const char* kTexturedDepthShader = "SpriteGui/Textured Depth";
    static constexpr const char* kTintedShader = "SpriteGui/Tinted";
    static constexpr const char* kTintedDepthShader = "SpriteGui/Tinted Depth";
    // The method the tint tween calls with each step's colour.
    static constexpr const char* kTintStepMethod = "ApplyTintStep";

    PelSprite();
    ~PelSprite() override;

    // Image and size.
    scripting::Ref<QuarnEngine::Texture2D> CurrentTexture();
    int32_t TextureWidth();
    int32_t TextureHeight();
    void ResizeToTexture();
    // A (0, 0) size takes the image's pixel size first; without an image it logs and stays (0, 0).
    QuarnEngine::Vector2 get_size();
    void set_size(QuarnEngine::Vector2 value) { size = value; }
    QuarnEngine::Vector2 get_ShownSize();
    void SetShownSize(float width, float height);

    // Rectangles in GUI units.
    void UpdatePivotFactors();
    virtual QuarnEngine::Rect GetRect();
    QuarnEngine::Rect GetOpaqueRect();
    QuarnEngine::Rect GetRectInParent();
    float OpaqueX(float t) const { return opaqueLeft + (opaqueRight - opaqueLeft) * t; }
    float OpaqueY(float t) const { return opaqueBottom + (opaqueTop - opaqueBottom) * t; }
    // The rectangle's corners (xMin, yMax), (xMax, yMax), (xMax, yMin), (xMin, yMin) in world space.
    void GetWorldCorners(QuarnEngine::Vector3 (&corners)[4]);
    static bool IsOpaque(QuarnEngine::Color32 color) { return color.a != 0; }
    float LeftFactor() const { return leftFactor; }
    float BottomFactor() const { return bottomFactor; }

    // Panel membership.
    void Register();
    void Unregister(const scripting::Ref<PelPanel>& from);
    void CheckPanelChange();
    virtual void Start();
    virtual void Update();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    const scripting::Ref<PelPanel>& get_registeredPanel() const { return registeredPanel; }

    // Depth and order.
    void ApplyDepth();
    void GetDepthRange(int32_t& min, int32_t& max);

    // Opaque area, collider, material, geometry.
    void CheckImageChange();
    // Forgets the atlas item the image was last taken from, so the next check sees the image as new.
    void ForgetLastAtlasItem() { lastAtlasItemGuid.clear(); }
    bool NeedsOpaqueArea();
    void MeasureOpaqueArea();
    void UpdateCollider();
    bool IsColliderReady() const { return colliderReady; }
    virtual bool CanDraw();
    void SetCustomShader(const std::string& shaderName, const scripting::Ref<PelMaterialSetup>& setup);
    virtual scripting::Ref<QuarnEngine::Material> GetMaterial();
    virtual void DrawOn(PelGeometryBuffers& buffers, scripting::Ref<QuarnEngine::Material>& material);
    // The matrix from the sprite's space to its panel's (identity without a panel).
    QuarnEngine::Matrix4x4 PanelSpaceMatrix();

    // Handler slots.
#define PEL_SPRITE_SLOT(slot)                                                    \
    scripting::Ref<PelSpriteEventHandler> get_##slot();                          \
    void set_##slot(const scripting::Ref<PelSpriteEventHandler>& handler);       \
    void add_##slot(const scripting::Ref<PelSpriteEventHandler>& handler)        \
    {                                                                            \
        set_##slot(PelSpriteEventHandler::Combine(get_##slot(), handler));       \
    }                                                                            \
    /* The stored handler itself, without the gating (listener components write it directly). */ \
    scripting::Ref<PelSpriteEventHandler>& Stored_##slot() { return m_##slot; }
    PEL_SPRITE_SLOT(onHoverEnter)
    PEL_SPRITE_SLOT(onHoverExit)
    PEL_SPRITE_SLOT(onTouchEnter)
    PEL_SPRITE_SLOT(onTouchExit)
    PEL_SPRITE_SLOT(onMouseDown)
    PEL_SPRITE_SLOT(onMouseUp)
    PEL_SPRITE_SLOT(onTap)
    PEL_SPRITE_SLOT(onFocus)
    PEL_SPRITE_SLOT(onFocusLost)
#undef PEL_SPRITE_SLOT

    // Focus (the panel keeps who has it).
    bool get_hasFocus() const { return hasFocus; }
    void SetFocus(bool focused);
    void Focus();

    // Animations through the tweening library, on the sprite's own object.
    void AnimateLocalPosition(int32_t ease, QuarnEngine::Vector3 target, float duration);
    void AnimateLocalRotation(int32_t ease, QuarnEngine::Vector3 targetEulerAngles, float duration);
    void AnimateLocalScale(int32_t ease, QuarnEngine::Vector3 target, float duration);
    void AnimateTint(int32_t ease, QuarnEngine::Color target, float duration);
    void AnimateScaleFrom(int32_t ease, QuarnEngine::Vector3 from, QuarnEngine::Vector3 to, float duration);
    void AnimateScaleFrom2(int32_t ease, QuarnEngine::Vector3 from, QuarnEngine::Vector3 to, float duration);
    void AnimateLocalPositionFrom(int32_t ease, QuarnEngine::Vector3 from, QuarnEngine::Vector3 to, float duration);
    void AnimateTintFrom(int32_t ease, QuarnEngine::Color from, QuarnEngine::Color to, float duration);
    void ApplyTintStep(QuarnEngine::Color color) { tint = color; }

    // Raises the handler when there is one.
    static void Raise(const scripting::Ref<PelSpriteEventHandler>& handler, const scripting::Ref<PelSprite>& sprite);
    void TraceHandlers(const scripting::RefVisitor& visitor) const;

protected:
    void DoNothing(scripting::Ref<PelSprite>) {}
    scripting::Ref<PelSpriteEventHandler> Gated(const scripting::Ref<PelSpriteEventHandler>& stored, int32_t bit);
    // The plain quad with its linear fills, and the radial fills.
    void AppendQuad(PelGeometryBuffers& buffers, const QuarnEngine::Matrix4x4& toPanel);
    void AppendRadial(PelGeometryBuffers& buffers, const QuarnEngine::Matrix4x4& toPanel);
    // Appends one vertex through the pipeline: pivot, panel space, tint, atlas mapping.
    void AppendVertex(PelGeometryBuffers& buffers, const QuarnEngine::Matrix4x4& toPanel, const QuarnEngine::Rect& rect, float x, float y, float u, float v,
                      const QuarnEngine::Color32& color, const QuarnEngine::Rect* region);
    const QuarnEngine::Rect* AtlasRegion(QuarnEngine::Rect& storage);

    scripting::Ref<PelSpriteEventHandler> m_onHoverEnter;
    scripting::Ref<PelSpriteEventHandler> m_onHoverExit;
    scripting::Ref<PelSpriteEventHandler> m_onTouchEnter;
    scripting::Ref<PelSpriteEventHandler> m_onTouchExit;
    scripting::Ref<PelSpriteEventHandler> m_onMouseDown;
    scripting::Ref<PelSpriteEventHandler> m_onMouseUp;
    scripting::Ref<PelSpriteEventHandler> m_onTap;
    scripting::Ref<PelSpriteEventHandler> m_onFocus;
    scripting::Ref<PelSpriteEventHandler> m_onFocusLost;
    // Set when the engine could not give the sprite a box collider, so the addition is not retried.
    bool m_ColliderMissing = false;
};
} // namespace PelLevelManager
