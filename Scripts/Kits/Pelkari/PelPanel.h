#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#if !PEL_BAR_KIT_INSTANCE
#include "Scripts/UI/RaycastResultInfo.h"

namespace scripting
{
class ScriptMethod;
}
#endif

namespace PelLevelManager
{
class PelMaterialCache;

// How a panel's batches become meshes.
enum class PelPanelRenderMode : int32_t
{
    SubMeshes = 0,    // one mesh, one sub-mesh and material per batch, sprites ordered by depth
    MeshPerBatch = 1, // one mesh per batch, sprites ordered by their world z (set from their depth)
};

// Sprites in the order they joined, each once. Passes walk a copy, so a handler that changes the set
// changes only later passes.
class PelSpriteSet
{
public:
    // False when the sprite is in the set already.
    bool Add(const scripting::Ref<PelSprite>& sprite);
    bool Remove(const PelSprite* sprite);
    bool Contains(const PelSprite* sprite) const;
    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
    void Clear() { m_Items.clear(); }
    const std::vector<scripting::Ref<PelSprite>>& Items() const { return m_Items; }
    std::vector<scripting::Ref<PelSprite>> Snapshot() const { return m_Items; }

private:
    std::vector<scripting::Ref<PelSprite>> m_Items;
};

// A one-argument handler; handlers combine into one value and run earliest-added first.
template<class T>
using PelCallback = scripting::Delegate<void(scripting::Ref<T>)>;
using PelGameObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;

// The UI blocking test's members: the level screens' copy only (the bar kit's copy has no such test).
#if PEL_BAR_KIT_INSTANCE
#define PEL_PANEL_PASS_THROUGH_FIELD(FIELD)
#define PEL_PANEL_UI_PROBE_FIELDS(FIELD)
#else
#define PEL_PANEL_PASS_THROUGH_FIELD(FIELD) FIELD(public, scripting::Ref<PelGameObjectList>, uiPassThrough, PelGameObjectList::New())
#define PEL_PANEL_UI_PROBE_FIELDS(FIELD)                                                                \
    FIELD(private, scripting::Ref<QuarnEngine::Component>, inputModule, )                              \
    FIELD(private, scripting::Ref<QuarnEngine::UI::RaycastResultList>, uiHits, )
#endif

#define PEL_PANEL_FIELDS(FIELD)                                                                        \
    FIELD(public, PelPanelRenderMode, renderMode, PelPanelRenderMode::SubMeshes)                       \
    FIELD(public, bool, halfPixelOffset, true)                                                         \
    FIELD(public, bool, cullOffscreenSprites, false)                                                   \
    FIELD(public, bool, ignoreInput, false)                                                            \
    PEL_PANEL_PASS_THROUGH_FIELD(FIELD)                                                                \
    FIELD(private, scripting::Ref<PelMaterialCache>, materialCache, )                                  \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, renderCamera, )                                \
    FIELD(private, bool, touchedThisFrame, false)                                                      \
    FIELD(private, scripting::Ref<PelSprite>, focusedSprite, )                                         \
    FIELD(private, int32_t, focusChangeCount, 0)                                                       \
    PEL_PANEL_UI_PROBE_FIELDS(FIELD)

// The root of one sprite GUI drawing: every sprite belongs to one panel, which its mesh batcher draws
// and whose input passes raise the sprites' events once per frame (the touch pass, and inside the
// editor the mouse pass; the bar kit's copy runs only the mouse pass, in every build, and touches reach
// its sprites through the engine's mouse simulation). It owns the focus among its sprites, finds the camera that renders its
// layer, and aligns itself to the pixel grid. Its object also carries a material cache and a mesh
// batcher, added with it. Main thread only.
class PelPanel final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelPanel, PEL_PANEL_FIELDS);
    // The ray cast of the hit test: as far as this, on every layer but "Ignore Raycast".
    static constexpr float kHitTestDistance = 4000.0f;
    static constexpr int32_t kHitTestLayers = -5;
#if !PEL_BAR_KIT_INSTANCE
    // The non-public method of the event system's pointer input module that answers a pointer's last
    // pointer data.
    static constexpr const char* kPointerDataMethodName = "GetLastPointerRecord";
#endif

    PelPanel();
    ~PelPanel() override;

    // Lifecycle: joins the live panels (and destroys any mesh renderer and filter of its own object,
    // which never draws itself) when enabled, leaves them when disabled; the frame update aligns to
    // the pixel grid, then runs the input passes.
    void OnEnable();
    void OnDisable();
#if !PEL_BAR_KIT_INSTANCE
    void Start();
#endif
    void Update();
    void OnDestroy();

    scripting::Ref<PelMaterialCache> GetMaterialCache();
    void SetMaterialCache(const scripting::Ref<PelMaterialCache>& cache);
    // The camera whose culling mask holds the panel's layer; the first one found when several do (each
    // further one logged), null when none does. Kept while it still renders the layer.
    scripting::Ref<QuarnEngine::Camera> FindRenderCamera();
    // A world point seen by another camera, as the point of the GUI at the same place on screen (z 0).
    QuarnEngine::Vector3 WorldToGui(const scripting::Ref<QuarnEngine::Camera>& camera, const QuarnEngine::Vector3& worldPoint);

    // Input.
    void ProcessInput();
#if !PEL_BAR_KIT_INSTANCE
    void ProcessTouches();
#endif
    void ProcessMouse();
#if !PEL_BAR_KIT_INSTANCE
    void IsPointerOverUi(bool& over);
    void PrepareUiProbe();
#endif
    // Every sprite of this panel the ray through the screen point hits, in the order the 3D physics
    // reports them; empty when no camera renders the panel.
    std::vector<scripting::Ref<PelSprite>> SpritesAt(const QuarnEngine::Vector2& screenPoint);
    const scripting::Ref<PelSprite>& get_focusedSprite() const { return focusedSprite; }
    // Only PelSprite::SetFocus calls it.
    void SetFocusedSprite(const scripting::Ref<PelSprite>& sprite);
    void add_focusChanged(const scripting::Ref<PelCallback<PelSprite>>& handler);
    void remove_focusChanged(const scripting::Ref<PelCallback<PelSprite>>& handler);
    int32_t get_focusChangeCount() const { return focusChangeCount; }

    // The sets of the passes, and the registered sprites.
    PelSpriteSet& Sprites() { return m_Sprites; }
    const PelSpriteSet& HoveredSprites() const { return m_Hovered; }
    const PelSpriteSet& PressedSprites() const { return m_Pressed; }
    bool get_touchedThisFrame() const { return touchedThisFrame; }

    static bool IsInsideDraggingLayout(const scripting::Ref<PelSprite>& sprite);
    static scripting::Ref<PelPanel> FindPanelFor(const scripting::Ref<QuarnEngine::Transform>& transform);
    static scripting::Ref<PelPanel> FindOnlyPanel();
    static scripting::Ref<scripting::Array<scripting::Ref<PelPanel>>> AllPanels();

    void TraceSets(const scripting::RefVisitor& visitor) const;

private:
    void AlignToPixels();

    PelSpriteSet m_Sprites;
    PelSpriteSet m_Hovered;
    PelSpriteSet m_Pressed;
    // The pressed sprites the left mouse button pressed: a frame without touches does not release
    // them, the button going up does.
    PelSpriteSet m_MousePressed;
    scripting::Ref<PelCallback<PelSprite>> m_FocusChanged;
#if !PEL_BAR_KIT_INSTANCE
    const scripting::ScriptMethod* m_PointerDataMethod = nullptr;
#endif
};
} // namespace PelLevelManager
