#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/Gui/PelAtlas.h"
#include "Scripts/Kits/Vitrane/Gui/PelBitmapFont.h"
#include "Scripts/Kits/Vitrane/Gui/PelSprite.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneTextureLayer.h"

namespace VitraneToolkit
{
class PelAnchor;
class PelPanel;
class PelText;
class VitraneMeshRendererBase;

// The nine pivot points of the sprite-GUI renderers.
enum class VitraneMeshPivot : int32_t
{
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    TopLeft = 4,
    TopRight = 5,
    BottomRight = 6,
    BottomLeft = 7,
    Center = 8,
};

#define VITRANE_MESH_ATLAS_LAYER_FIELDS(FIELD)                                                 \
    FIELD(public, QuarnEngine::Color, tint, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))      \
    FIELD(public, std::string, atlasItem, )

// A background or foreground image of a sprite-GUI renderer in atlas mode: an item of the renderer's
// atlas by its GUID, with a tint.
class VitraneMeshAtlasLayer final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneMeshAtlasLayer, VITRANE_MESH_ATLAS_LAYER_FIELDS);
    VitraneMeshAtlasLayer();
    ~VitraneMeshAtlasLayer() override;

    // Whether it names an item at all (the atlas is not asked).
    bool HasItem() const { return !atlasItem.empty(); }
    // The GUID, then the four tint channels.
    int32_t GetHashCode() const;
};

using VitraneTextureLayerArray = scripting::Array<scripting::Ref<VitraneTextureLayer>>;
using VitraneMeshAtlasLayerArray = scripting::Array<scripting::Ref<VitraneMeshAtlasLayer>>;
using VitraneMeshSpriteList = scripting::List<scripting::Ref<PelSprite>>;

#define VITRANE_MESH_RENDERER_BASE_FIELDS(FIELD)                                                                \
    FIELD(public, bool, alternateShader, false)                                                                 \
    FIELD(public, int32_t, drawDepth, 1)                                                                        \
    FIELD(public, TextureMode, textureMode, TextureMode::Textures)                                              \
    FIELD(public, scripting::Ref<VitraneTextureLayerArray>, backgroundLayers, VitraneTextureLayerArray::New(0)) \
    FIELD(public, scripting::Ref<VitraneTextureLayerArray>, foregroundLayers, VitraneTextureLayerArray::New(0)) \
    FIELD(public, scripting::Ref<PelAtlas>, atlas, )                                                            \
    FIELD(public, scripting::Ref<VitraneMeshAtlasLayerArray>, atlasBackgroundLayers, VitraneMeshAtlasLayerArray::New(0)) \
    FIELD(public, scripting::Ref<VitraneMeshAtlasLayerArray>, atlasForegroundLayers, VitraneMeshAtlasLayerArray::New(0)) \
    FIELD(public, LookAtMode, lookAt, LookAtMode::None)                                                         \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, lookAtTarget, )                                      \
    FIELD(public, scripting::Ref<PelBitmapFont>, labelFont, )                                                   \
    FIELD(public, float, labelSize, 32.0f)                                                                      \
    FIELD(public, VitraneMeshPivot, labelPivot, VitraneMeshPivot::Center)                                       \
    FIELD(public, bool, insidePanel, true)                                                                      \
    FIELD(public, VitraneMeshPivot, pivot, VitraneMeshPivot::Center)

// The base of the renderers that show a bar with sprites of the bar kit's sprite GUI, batched by a
// panel. A renderer draws nothing itself: it makes sprite objects under a hidden root container that
// follows its transform, and every frame writes their tint, visibility, fill, pivot, texture region or
// transform from the displayed value. The base adds the background and foreground layer sprites (from
// textures or atlas items), a label, the panel lookup with its scale compensation, turning towards the
// main camera or an object, hiding while the object the parent's anchor follows is behind the camera,
// the nine-point pivot, the depth numbering of made sprites and the change detection that rebuilds
// them. A value from data outside its table is reported each frame it is met.
class VitraneMeshRendererBase : public VitraneRendererBase
{
public:
    // Whether images are textures or atlas items; any value but Atlas acts as Textures.
    enum class TextureMode : int32_t
    {
        Textures = 0,
        Atlas = 1,
    };
    // What the renderer turns away from.
    enum class LookAtMode : int32_t
    {
        None = 0,
        Object = 1,
        MainCamera = 2,
    };

    SCRIPT_DECLARE_FIELDS(VitraneMeshRendererBase, VITRANE_MESH_RENDERER_BASE_FIELDS);

    static constexpr int32_t kDepthBlock = 32;
    // Every made object's hide flags: hidden, never saved, not editable.
    static constexpr int32_t kCreatedHideFlags = 61;
    static constexpr const char* kContainerName = "Bar Sprites";
    static constexpr const char* kLabelName = "Bar Label";
    static constexpr const char* kLayerPrefix = "Bar Layer ";
    static constexpr const char* kBackgroundListName = "Background ";
    static constexpr const char* kForegroundListName = "Foreground ";
    static constexpr const char* kPivotMessage = "Bar renderer pivot out of range: ";
    static constexpr const char* kNoPanelMessage = "The bar renderer finds no sprite GUI panel to draw its sprites";
    static constexpr const char* kLeftoverMessage = "The bar renderer removes ";
    static constexpr const char* kLeftoverMessageEnd = " sprites left under its own object";
    static constexpr const char* kLookAtMessage = "Bar renderer look-at mode out of range: ";
    static constexpr const char* kNoMainCameraMessage = "The bar renderer should turn towards the main camera, but there is none";

    VitraneMeshRendererBase();
    ~VitraneMeshRendererBase() override;

    virtual void OnEnable();
    void Start() override;
    void OnDisable();
    void OnDestroy();
    bool IsVisible() override;

    virtual VitraneMeshPivot get_pivot() { return pivot; }
    virtual void set_pivot(VitraneMeshPivot value) { pivot = value; }
    // Removes everything the renderer made; each renderer then makes its own sprites.
    virtual void Rebuild();

    bool UsesAtlas() const { return textureMode == TextureMode::Atlas; }
    void UpdateCommon();
    void FindPanel(bool warn);
    // A new child (under the container, or the parent) with a T; made inactive, given the panel,
    // activated, hidden and recorded.
    template<class T>
    scripting::Ref<T> CreateChild(const std::string& name, const scripting::Ref<QuarnEngine::Transform>& parent = nullptr)
    {
        return scripting::RefCast<T>(CreateChildWith(name, parent, scripting::ClassOf<T>()));
    }
    scripting::Ref<QuarnEngine::Component> CreateChildWith(const std::string& name, const scripting::Ref<QuarnEngine::Transform>& parent,
                                                          const scripting::ScriptClass* type);
    int32_t CreateLayerSprites(const scripting::Ref<VitraneTextureLayerArray>& records, const std::string& listName, int32_t firstDepth,
                               const scripting::Ref<VitraneMeshSpriteList>& target);
    int32_t CreateLayerSprites(const scripting::Ref<VitraneMeshAtlasLayerArray>& records, const std::string& listName, int32_t firstDepth,
                               const scripting::Ref<VitraneMeshSpriteList>& target);
    int32_t CreateBackground(int32_t firstDepth);
    int32_t CreateForeground(int32_t firstDepth);
    int32_t CreateLabel(int32_t depth);
    bool IsImageValid(const scripting::Ref<QuarnEngine::Texture2D>& texture, const std::string& guid);
    bool AtlasHasItem(const std::string& guid);
    void AssignImage(const scripting::Ref<PelSprite>& sprite, const scripting::Ref<QuarnEngine::Texture2D>& texture, const std::string& guid);
    PelSpritePivot ToSpritePivot(VitraneMeshPivot value);
    QuarnEngine::Vector2 PivotFactors(VitraneMeshPivot value);
    QuarnEngine::Rect LayerAreaRectangle();
    static void DestroyObject(const scripting::Ref<QuarnEngine::Object>& object, bool immediate);
    void SyncContainer();
    void UpdateLabel();
    void UpdateAnchor();
    void UpdateLayerTints();
    void UpdateLayerPivots();
    void UpdateLookAt();
    void ShowChildren();
    void HideChildren();
    void DestroyChildren(bool immediate);
    // Whether the per-frame tint step writes the list's sprites this frame: it does while the list has
    // one sprite per record (and at least one).
    bool TintsLayerList(bool background);

    // The settings hash of the concrete renderers: true (and the hash kept) when it changed, or while
    // the first build is due; never without a panel.
    bool SettingsChanged(int32_t hash);

    const scripting::Ref<PelPanel>& get_panel() const { return panel; }
    const scripting::Ref<QuarnEngine::Transform>& get_container() const { return container; }
    const scripting::Ref<VitraneMeshSpriteList>& get_backgroundSprites() const { return backgroundSprites; }
    const scripting::Ref<VitraneMeshSpriteList>& get_foregroundSprites() const { return foregroundSprites; }
    const scripting::Ref<scripting::List<scripting::Ref<QuarnEngine::GameObject>>>& get_ownedObjects() const { return ownedObjects; }
    const scripting::Ref<PelText>& get_labelSprite() const { return labelSprite; }
    const scripting::Ref<QuarnEngine::GameObject>& get_anchorObject() const { return anchorObject; }
    const scripting::Ref<QuarnEngine::Camera>& get_anchorCamera() const { return anchorCamera; }
    int32_t get_settingsHash() const { return settingsHash; }
    bool get_settingsDirty() const { return settingsDirty; }
    void TraceMembers(const scripting::RefVisitor& visitor) const;

    // The change-hash steps of the layer arrays: each record by its own hash (0 for a null element), a
    // null array one empty step.
    static int32_t HashRecords(int32_t hash, const scripting::Ref<VitraneTextureLayerArray>& records);
    static int32_t HashRecords(int32_t hash, const scripting::Ref<VitraneMeshAtlasLayerArray>& records);

protected:
    // The depth of the first made sprite: drawDepth blocks of 32, saturating at the int32 limits.
    int32_t FirstDepth() const;
    // The concrete renderer's own Update body.
    virtual void UpdateRenderer() = 0;
    // Logs a message about a value outside its table, with the renderer as context, each time it is met.
    enum class ReportLevel
    {
        Info,
        Warning,
        Error,
    };
    void Report(ReportLevel level, const std::string& text);

public:
    void Update() override;

protected:
    scripting::Ref<PelPanel> panel;
    scripting::Ref<QuarnEngine::GameObject> anchorObject;
    scripting::Ref<QuarnEngine::Camera> anchorCamera;
    scripting::Ref<QuarnEngine::Transform> cachedParent;
    scripting::Ref<PelAnchor> cachedAnchor;
    scripting::Ref<PelText> labelSprite;
    scripting::Ref<VitraneMeshSpriteList> backgroundSprites;
    scripting::Ref<VitraneMeshSpriteList> foregroundSprites;
    scripting::Ref<scripting::List<scripting::Ref<QuarnEngine::GameObject>>> ownedObjects;
    scripting::Ref<QuarnEngine::Transform> container;
    int32_t settingsHash = 0;
    bool settingsDirty = true;
};

// Added by the renderer to each layer sprite it makes: on every update, while layer is set (a texture
// record), copies the record's tint into the sprite unfiltered. The renderer's own per-frame tint step
// writes the same sprites in the same update pass, so which of the two is drawn follows the engine's
// order of component updates.
#define VITRANE_TINT_LINK_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<VitraneTextureLayer>, layer, )                          \
    FIELD(public, scripting::Ref<PelSprite>, sprite, )

class VitraneTintLink final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneTintLink, VITRANE_TINT_LINK_FIELDS);
    VitraneTintLink();
    ~VitraneTintLink() override;

    void Start();
    void Update();
};
} // namespace VitraneToolkit
