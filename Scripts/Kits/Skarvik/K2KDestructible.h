#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Skarvik/K2KAlphaHit.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/Kits/Skarvik/K2KPoint.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"

namespace QuarnEngine
{
class Mesh;
class MeshFilter;
class MeshRenderer;
class Sprite;
} // namespace QuarnEngine

namespace Skarvik
{
class K2KSplitGroup;
using K2KSplitGroupList = scripting::List<scripting::Ref<K2KSplitGroup>>;

// When a destructible splits into separate objects: never, after searching the whole image, or only
// around the pixels an edit changed.
enum class K2KSplitMode : int32_t
{
    None = 0,
    Whole = 1,
    Local = 2,
};

// A saved copy of a destructible's alpha image and where it lay.
class K2KSnapshot final : public scripting::ScriptObject
{
public:
    QuarnEngine::Rect AlphaRect;
    scripting::Ref<K2KByteArray> AlphaData;
    int32_t AlphaWidth = 0;
    int32_t AlphaHeight = 0;
};

#define K2K_DESTRUCTIBLE_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<K2KEvent>, OnAlphaDataReplaced, )                                                               \
    FIELD(public, scripting::Ref<K2KRectEvent>, OnAlphaDataModified, )                                                           \
    FIELD(public, scripting::Ref<K2KRectEvent>, OnAlphaDataSubset, )                                                             \
    FIELD(public, scripting::Ref<K2KDamageEvent>, OnDamageChanged, )                                                             \
    FIELD(public, scripting::Ref<K2KEvent>, OnStartSplit, )                                                                      \
    FIELD(public, scripting::Ref<K2KDestructibleListEvent>, OnEndSplit, )                                                        \
    FIELD(public, bool, IsSplitting, false, .Attr<System::NonSerializedAttribute>())                                            \
    FIELD(public, bool, IsOnStartSplit, false, .Attr<System::NonSerializedAttribute>())                                         \
    FIELD(public, scripting::Ref<QuarnEngine::Texture>, MainTex, ,                                                               \
          .Attr<QuarnEngine::FieldHintAttribute>("The main texture applied to the Destructible"))                                 \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, HardnessTex, ,                                                         \
          .Attr<QuarnEngine::FieldHintAttribute>("If you set this then it will be harder to damage the Destructible"))            \
    FIELD(public, bool, Indestructible, false,                                                                                   \
          .Attr<QuarnEngine::FieldHintAttribute>("If you enable this then this Destructible will be unable to take damage"))      \
    FIELD(public, bool, AutoOriginalAlphaCount, true,                                                                            \
          .Attr<QuarnEngine::FieldHintAttribute>(                                                                                \
              "If you enable this then the OriginalAlphaCount variable will automatically be calculated"))                      \
    FIELD(public, bool, AutoSharpness, true,                                                                                     \
          .Attr<QuarnEngine::FieldHintAttribute>("If you enable this then the sharpness will automatically get modified by how " \
                                                 "detailed the Alpha Tex is relative to the Main Tex"))                          \
    FIELD(public, K2KSplitMode, SplitMode, K2KSplitMode::None,                                                                   \
          .Attr<QuarnEngine::FieldHintAttribute>("Should this Destructible split into smaller parts when there are gaps between " \
                                                 "areas?"))                                                                      \
    FIELD(public, int32_t, SplitMinPixels, 5,                                                                                    \
          .Attr<QuarnEngine::FieldHintAttribute>("The minimum amount of pixels required in an island for it to be split"))       \
    FIELD(public, int32_t, LocalSplitRange, 20,                                                                                  \
          .Attr<QuarnEngine::FieldHintAttribute>("The amount of pixels around a stamp that will be checked for local splits"))    \
    FIELD(public, bool, SplitBorder, true,                                                                                       \
          .Attr<QuarnEngine::FieldHintAttribute>("Should the split islands get an extra border of pixels added to keep any "      \
                                                 "original antialiasing?"))                                                      \
    FIELD(public, float, Sharpness, 1.0f, .Attr<QuarnEngine::FieldValueRangeAttribute>(1.0f, 5.0f)                               \
          .Attr<QuarnEngine::FieldHintAttribute>("Allows you to set how sharp the edges of the Destructible image are"))          \
    FIELD(private, QuarnEngine::Color, color, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)), .Attr<QuarnEngine::SerializeField>()                     \
          .Attr<QuarnEngine::FieldHintAttribute>("The color of the Destructible mesh"))                                          \
    FIELD(private, QuarnEngine::Rect, mainUvRect, , .Attr<QuarnEngine::SerializeField>())                                         \
    FIELD(private, QuarnEngine::Rect, mainRect, , .Attr<QuarnEngine::SerializeField>())                                           \
    FIELD(private, float, damage, 0.0f, .Attr<QuarnEngine::SerializeField>())                                                     \
    FIELD(private, QuarnEngine::Rect, alphaRect, , .Attr<QuarnEngine::SerializeField>())                                          \
    FIELD(private, int32_t, alphaWidth, 0, .Attr<QuarnEngine::SerializeField>())                                                  \
    FIELD(private, int32_t, alphaHeight, 0, .Attr<QuarnEngine::SerializeField>())                                                 \
    FIELD(private, int32_t, alphaCount, -1, .Attr<QuarnEngine::SerializeField>())                                                 \
    FIELD(private, int32_t, originalAlphaCount, -1, .Attr<QuarnEngine::SerializeField>())                                         \
    FIELD(private, scripting::Ref<K2KByteArray>, alphaData, , .Attr<QuarnEngine::SerializeField>())                               \
    FIELD(private, scripting::Ref<QuarnEngine::Texture2D>, alphaTex, )                                                           \
    FIELD(private, K2KRect, textureDirtyRect, )                                                                                  \
    FIELD(private, K2KRect, modifiedRect, )                                                                                      \
    FIELD(private, float, alphaScaleX, 0.0f)                                                                                     \
    FIELD(private, float, alphaScaleY, 0.0f)                                                                                     \
    FIELD(private, float, alphaOffsetX, 0.0f)                                                                                    \
    FIELD(private, float, alphaOffsetY, 0.0f)                                                                                    \
    FIELD(private, float, sharpnessFactor, 0.0f)                                                                                 \
    FIELD(private, scripting::Ref<QuarnEngine::Mesh>, mesh, )                                                                    \
    FIELD(private, scripting::Ref<QuarnEngine::MeshRenderer>, meshRenderer, )                                                    \
    FIELD(private, scripting::Ref<QuarnEngine::MeshFilter>, meshFilter, )

// A sprite or texture turned into a quad whose visible shape is an editable alpha image, one byte per
// pixel (0 transparent, 255 solid; solid from 128), row 0 along the bottom of AlphaRect. Stamps and
// slices cut it, raycasts walk it, the image operations trim, blur and halve it, the split driver
// cuts it into objects of their own, and the kit's colliders, mass, fracturers and healing listen to
// its events. Menu: "Shardel/K2K Destructible".
//
// Every writer of pixels follows one protocol: BeginAlphaModifications, WriteAlpha (or the stamp
// loop), EndAlphaModifications, which marks the texture for upload, forgets the solid-pixel count,
// tries a split when the split mode asks for one and raises OnAlphaDataModified. Main thread only.
class K2KDestructible final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KDestructible, K2K_DESTRUCTIBLE_FIELDS);

    K2KDestructible();
    ~K2KDestructible() override;

    // ---- properties ----
    QuarnEngine::Color get_Color() const { return color; }
    // A colour that differs from the stored one is stored and rewritten into the mesh's vertices.
    void set_Color(QuarnEngine::Color value);
    float get_Damage() const { return damage; }
    // Ignored while Indestructible or when equal; otherwise stored and OnDamageChanged(old, new) raised.
    void set_Damage(float value);
    // Brought in line with the alpha image first.
    scripting::Ref<QuarnEngine::Texture2D> get_AlphaTex();
    int32_t get_AlphaWidth() const { return alphaWidth; }
    int32_t get_AlphaHeight() const { return alphaHeight; }
    // Pixels of 128 or more among the image's width × height bytes, counted on first read after a change.
    int32_t get_AlphaCount();
    // The count of the undamaged image; -1 stored means "take the count of the moment it is first read".
    int32_t get_OriginalAlphaCount();
    void set_OriginalAlphaCount(int32_t value) { originalAlphaCount = value; }
    // AlphaCount ÷ OriginalAlphaCount, 0 when the original count is 0.
    float get_AlphaRatio();
    const scripting::Ref<K2KByteArray>& get_AlphaData() const { return alphaData; }
    bool get_AlphaIsValid() const { return K2KHelper::AlphaIsValid(alphaData, alphaWidth, alphaHeight); }
    QuarnEngine::Rect get_AlphaRect() const { return alphaRect; }
    QuarnEngine::Rect get_MainUvRect() const { return mainUvRect; }
    QuarnEngine::Rect get_MainRect() const { return mainRect; }
    // Alpha UV to world, and back (projective point transforms).
    QuarnEngine::Matrix4x4 get_AlphaToWorldMatrix();
    QuarnEngine::Matrix4x4 get_WorldToAlphaMatrix();
    // What the last refresh computed for the material, and the rectangles the protocol keeps.
    QuarnEngine::Vector2 GetAlphaScale() const { return QuarnEngine::Vector2(alphaScaleX, alphaScaleY); }
    QuarnEngine::Vector2 GetAlphaOffset() const { return QuarnEngine::Vector2(alphaOffsetX, alphaOffsetY); }
    const K2KRect& GetModifiedRect() const { return modifiedRect; }
    const K2KRect& GetTextureDirtyRect() const { return textureDirtyRect; }
    // The sharpness the last refresh handed the material.
    float GetAppliedSharpness() const { return appliedSharpness; }
    const scripting::Ref<QuarnEngine::Mesh>& GetMesh() const { return mesh; }

    // The enabled destructibles, in the order they were enabled.
    static const scripting::Ref<K2KDestructibleList>& AllDestructibles();
    // What the running split produced or kept; valid only while OnEndSplit is raised.
    static const scripting::Ref<K2KDestructibleList>& SplitResults();

    // ---- the alpha image ----
    // No image, no counted pixels, no alpha texture.
    void Clear();
    // The alpha under a world point, 0 outside the image.
    float GetAlpha(QuarnEngine::Vector3 worldPoint);
    // The alpha of a pixel, 0 outside the image.
    float GetAlpha(int32_t x, int32_t y);
    float GetAlpha(int32_t index);
    // Writes Clamp01(value) × 255 truncated, leaving the modified rectangle alone.
    void SetAlpha(int32_t index, float value);
    void BeginAlphaModifications();
    // Outside the image nothing happens; otherwise the modified rectangle grows over the pixel.
    void WriteAlpha(int32_t x, int32_t y, uint8_t value);
    void EndAlphaModifications();

    void ReplaceWith(const scripting::Ref<QuarnEngine::Sprite>& sprite);
    void ReplaceWith(const scripting::Ref<QuarnEngine::Texture2D>& texture);
    void ReplaceMainTexWith(const scripting::Ref<QuarnEngine::Sprite>& sprite);
    void ReplaceMainTexWith(const scripting::Ref<QuarnEngine::Texture>& texture);
    void ReplaceAlphaWith(const scripting::Ref<QuarnEngine::Sprite>& sprite);
    void ReplaceAlphaWith(const scripting::Ref<QuarnEngine::Texture2D>& texture);
    void ReplaceAlphaWith(const scripting::Ref<QuarnEngine::Texture2D>& texture, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t alphaCount);
    // Unusable input (no data, a size of 0 or less, too few bytes) changes nothing.
    void ReplaceAlphaWith(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t alphaCount);
    void ReplaceAlphaWith(const scripting::Ref<K2KSnapshot>& snapshot);
    // The image becomes the block, which lies at rect in the current image's pixel grid (and may
    // reach beyond it); AlphaRect follows. Unusable input raises System.ArgumentException.
    void SubsetAlphaWith(const scripting::Ref<K2KByteArray>& data, K2KRect rect, int32_t alphaCount);
    // Writes the overlap of the block at rect into the image; unusable input is logged and changes nothing.
    void PasteAlpha(const scripting::Ref<K2KByteArray>& data, K2KRect rect);
    // A copy of the image into the snapshot (a new one when none is given); none without valid alpha.
    scripting::Ref<K2KSnapshot> GetSnapshot(const scripting::Ref<K2KSnapshot>& snapshot);

    // ---- stamping and slicing ----
    // A matrix taking a shape's UV square into the world: centred on position, size.x wide along the
    // x axis turned by angle degrees, size.y high.
    static QuarnEngine::Matrix4x4 CalculateStampMatrix(QuarnEngine::Vector2 position, QuarnEngine::Vector2 size, float angle);
    // The shape's height runs from start to end; its width is the thickness.
    static QuarnEngine::Matrix4x4 CalculateSliceMatrix(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, float thickness);
    // Every enabled destructible that is not indestructible and whose layer is in the mask, walked from
    // the last enabled down, each through the whole modification protocol.
    static void StampAll(QuarnEngine::Matrix4x4 matrix, const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness, int32_t layerMask);
    static void StampAll(QuarnEngine::Vector2 position, QuarnEngine::Vector2 size, float angle,
                         const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness, int32_t layerMask);
    static void SliceAll(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, float thickness,
                         const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness, int32_t layerMask);
    // The alpha of the texel at (u × width, v × height) truncated; no filtering.
    static float SampleAlpha(const scripting::Ref<QuarnEngine::Texture2D>& texture, float u, float v);
    // Subtracts the shape's alpha times the hardness (less what HardnessTex withstands) and grows the
    // modified rectangle by the footprint; the caller brackets it with the modification protocol.
    // Without valid alpha raises System.InvalidOperationException.
    void Stamp(QuarnEngine::Matrix4x4 matrix, const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness);
    void Stamp(QuarnEngine::Vector2 position, QuarnEngine::Vector2 size, float angle, const scripting::Ref<QuarnEngine::Texture2D>& shape,
               float hardness);
    void Slice(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, float thickness, const scripting::Ref<QuarnEngine::Texture2D>& shape,
               float hardness);
    float SampleHardness(float u, float v);

    // ---- alpha raycasts ----
    // The first pixel of alpha 0.5 or more on the segment (Bresenham over the part inside the image).
    scripting::Ref<K2KAlphaHit> Raycast(K2KPoint start, K2KPoint end);
    scripting::Ref<K2KAlphaHit> Raycast(QuarnEngine::Vector3 start, QuarnEngine::Vector3 end);
    // The nearest hit over every enabled destructible, by each one's own pixel distance.
    static scripting::Ref<K2KAlphaHit> RaycastAll(QuarnEngine::Vector3 start, QuarnEngine::Vector3 end);

    // ---- image operations (also context-menu commands) ----
    void OptimizeAlpha();
    void HalveAlpha() { HalveAlpha(true); }
    void HalveAlpha(bool reapply);
    void BlurAlpha() { BlurAlpha(true); }
    void BlurAlpha(bool reapply);
    // Cuts the image to its non-transparent pixels and a one-pixel margin.
    void TrimAlpha();
    // Reloads the alpha of the region of MainTex the sprite uses.
    void ResetAlpha();

    // ---- mesh and rendering ----
    void UpdateMesh();
    void UpdateRenderer();
    void UpdateAlphaTex();
    // Rewrites only the mesh's vertex colours.
    void UpdateMeshColors();

    // ---- splitting ----
    bool TrySplit();
    bool TrySplitLocal(K2KRect rect);
    // Each part becomes a destructible: the largest stays in this object when there is no remainder;
    // the remainder, when given, is pasted back into this object.
    void Split(const scripting::Ref<K2KSplitGroup>& remainder, const scripting::Ref<K2KSplitGroupList>& parts);

    // ---- engine messages ----
    void Awake();
    void OnEnable();
    void OnDisable();
    void LateUpdate();

private:
    void RefreshRenderer();
    // Drops what every destructible's refresh shares, once none is left to use it.
    static void ReleaseSharedRendererState();
    void WriteGeometry(const QuarnEngine::Rect& uv);
    void WriteAlphaMapping(const QuarnEngine::Rect& uv);
    QuarnEngine::Rect CorrectedUvRect();
    void CopyAlpha(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t count);
    void UploadAlphaTexels(const K2KRect& rect);
    scripting::Ref<QuarnEngine::MeshFilter> EnsureMeshFilter();
    scripting::Ref<QuarnEngine::MeshRenderer> EnsureMeshRenderer();

    // Not a field of the image: what RefreshRenderer last sent, for those who check it.
    float appliedSharpness = 0.0f;
};
} // namespace Skarvik
