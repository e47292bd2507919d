/*
 * Keeps the list of enabled panels and carries a panel's lifecycle, pixel alignment, camera choice
 * and focus state. Enabling adds a panel to the list and disabling, destroying or destructing
 * removes it; the static finders read that list and, apart from AllPanels, can fall back to an
 * engine search. Each update aligns the panel first and then runs the input passes, whose hit test
 * asks FindRenderCamera for its camera. Focus changes arrive through SetFocusedSprite, whose
 * counter the mouse pass compares around a click. The registration at the end tells the script
 * runtime about the fields, methods and extra references.
 */
#include "Scripts/Kits/Pelkari/PelPanel.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"
#include "Scripts/Kits/Pelkari/PelMeshBatcher.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

// The live panels, in the order they were enabled. Plain pointers: a panel leaves when disabled.
std::vector<PelPanel*>& PelLivePanels()
{
    // Built on first use, so no other static object has to exist before it. The entries hold no
    // reference, which is why every exit path of a panel has to erase its pointer.
    static std::vector<PelPanel*> s_Panels;
    return s_Panels;
}

// Asks the engine's own truth test and not just whether the reference is null; whatever that test
// rejects is handled as missing.
bool PelPanelLive(const Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

bool PelSpriteSet::Add(const Ref<PelSprite>& sprite)
{
    // Compares by object identity in a linear scan, which keeps the joining order that a hashed
    // set would lose.
    if (Contains(sprite.Get()))
        return false;
    m_Items.push_back(sprite);
    return true;
}

bool PelSpriteSet::Remove(const PelSprite* sprite)
{
    auto found = std::find_if(m_Items.begin(), m_Items.end(), [sprite](const Ref<PelSprite>& s) { return s.Get() == sprite; });
    if (found == m_Items.end())
        return false;
    // Erasing shifts the later sprites down, so their order stays, and drops this set's reference
    // to the sprite.
    m_Items.erase(found);
    return true;
}

bool PelSpriteSet::Contains(const PelSprite* sprite) const
{
    return std::any_of(m_Items.begin(), m_Items.end(), [sprite](const Ref<PelSprite>& s) { return s.Get() == sprite; });
}

PelPanel::PelPanel() = default;

PelPanel::~PelPanel()
{
    auto& panels = PelLivePanels();
    // Covers a panel that goes away without OnDisable; when the pointer is already gone this
    // erases nothing.
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

void PelPanel::OnEnable()
{
    auto& panels = PelLivePanels();
    // The search keeps a repeated enable from listing the panel twice, which would make
    // FindOnlyPanel count two panels where there is one.
    if (std::find(panels.begin(), panels.end(), this) == panels.end())
        panels.push_back(this);
    // Fetched anew on each enable; if the object has none, GetMaterialCache adds one on demand.
    materialCache = GetComponent<PelMaterialCache>();
    // The panel's own object never draws.
    if (Ref<QuarnEngine::MeshRenderer> renderer = GetComponent<QuarnEngine::MeshRenderer>(); PelPanelLive(Ref<Object>(renderer)))
        PelObjectUtil::DestroyObject(Ref<Object>(renderer));
    if (Ref<QuarnEngine::MeshFilter> filter = GetComponent<QuarnEngine::MeshFilter>(); PelPanelLive(Ref<Object>(filter)))
        PelObjectUtil::DestroyObject(Ref<Object>(filter));
}

// Can run twice for one panel, since OnDestroy calls it as well; the second run finds nothing to
// erase.
void PelPanel::OnDisable()
{
    auto& panels = PelLivePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
}

#if !PEL_BAR_KIT_INSTANCE
// Looks up the UI module ahead of the first input pass; IsPointerOverUi repeats the lookup if it
// found nothing here.
void PelPanel::Start() { PrepareUiProbe(); }
#endif

void PelPanel::Update()
{
    if (halfPixelOffset)
        AlignToPixels();
    ProcessInput();
}

void PelPanel::OnDestroy()
{
    // Leaves the live list first, so the finders no longer get this panel from it while its sets
    // are emptied.
    OnDisable();
    // The sets hold sprites that hold this panel: let go of each other.
    m_Sprites.Clear();
    m_Hovered.Clear();
    m_Pressed.Clear();
    m_MousePressed.Clear();
    // Written directly and not through SetFocusedSprite, so no focus event is raised and the
    // counter stays as it is.
    focusedSprite = nullptr;
    m_FocusChanged = nullptr;
}

void PelPanel::AlignToPixels()
{
    // With halfPixelOffset on, the panel needs a root above it: without one this throws, and
    // Update does not get to ProcessInput.
    Ref<PelGuiRoot> root = PelObjectUtil::FindParentComponent<PelGuiRoot>(get_transform());
    if (!PelPanelLive(Ref<Object>(root)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Both heights become float before the division, so the fraction survives: a screen 900 high
    // with a manualHeight of 600 gives 1.5, not 1.
    const float unit = root->scaleMode == PelScaleMode::FixedHeight
                           ? static_cast<float>(QuarnEngine::Screen::get_height()) / static_cast<float>(root->manualHeight)
                           : 0.5f;
    // Each axis is decided alone: with a unit of 0.5, a 1280 by 721 screen puts the panel at (0.5,
    // 0, 0).
    const bool evenWidth = QuarnEngine::Screen::get_width() % 2 == 0;
    const bool evenHeight = QuarnEngine::Screen::get_height() % 2 == 0;
    PelObjectUtil::SetLocalPositionIfChanged(get_transform(), QuarnEngine::Vector3(evenWidth ? unit : 0.0f, evenHeight ? unit : 0.0f, 0.0f));
}

void PelPanel::SetMaterialCache(const Ref<PelMaterialCache>& cache) { materialCache = cache; }

// Replaces a missing cache by adding the component to the panel's own object, and remembers it for
// later calls.
Ref<PelMaterialCache> PelPanel::GetMaterialCache()
{
    if (PelPanelLive(Ref<Object>(materialCache)))
        return materialCache;
    materialCache = get_gameObject()->AddComponent<PelMaterialCache>();
    return materialCache;
}

Ref<QuarnEngine::Camera> PelPanel::FindRenderCamera()
{
    // The culling mask has one bit per layer: layer 8 gives 1 << 8 = 256. The & 31 keeps the shift
    // within the 32 bits.
    const int32_t bit = 1 << (get_gameObject()->get_layer() & 31);
    if (PelPanelLive(Ref<Object>(renderCamera)) && (renderCamera->get_cullingMask() & bit) != 0)
        return renderCamera;
    // The kept camera no longer serves the layer. Clearing it lets the loop take the first match,
    // and leaves null when there is none, so the next call searches again.
    renderCamera = nullptr;
    const auto cameras = Object::FindObjectsOfType<QuarnEngine::Camera>();
    for (int32_t i = 0; cameras && i < cameras->Length(); ++i)
    {
        const Ref<QuarnEngine::Camera>& camera = (*cameras)[i];
        if (!PelPanelLive(Ref<Object>(camera)) || (camera->get_cullingMask() & bit) == 0)
            continue;
        // The loop goes on after the first match so that each further camera gets logged.
        if (!renderCamera)
            renderCamera = camera;
        else
            PelLog::Write(0, PelTexts::kSeveralCamerasBefore + QuarnEngine::LayerMask::LayerToName(get_gameObject()->get_layer()) + PelTexts::kSeveralCamerasAfter,
                          Ref<Object>(this));
    }
    return renderCamera;
}

QuarnEngine::Vector3 PelPanel::WorldToGui(const Ref<QuarnEngine::Camera>& camera, const QuarnEngine::Vector3& worldPoint)
{
    if (!PelPanelLive(Ref<Object>(camera)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Screen pixels are the common ground of the two cameras: the given camera projects the point
    // onto the screen, and the panel's own camera takes it back into its world.
    const QuarnEngine::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    const Ref<QuarnEngine::Camera> own = FindRenderCamera();
    if (!PelPanelLive(Ref<Object>(own)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const QuarnEngine::Vector3 world = own->ScreenToWorldPoint(screen);
    return QuarnEngine::Vector3(world.x, world.y, 0.0f);
}

void PelPanel::SetFocusedSprite(const Ref<PelSprite>& sprite)
{
    // Stored and counted before the event, so a handler that reads the panel sees the new focus.
    // The count rises even when the same sprite is set again.
    focusedSprite = sprite;
    ++focusChangeCount;
    if (m_FocusChanged)
        m_FocusChanged->Invoke(sprite);
}

void PelPanel::add_focusChanged(const Ref<PelCallback<PelSprite>>& handler) { m_FocusChanged = PelCallback<PelSprite>::Combine(m_FocusChanged, handler); }

void PelPanel::remove_focusChanged(const Ref<PelCallback<PelSprite>>& handler) { m_FocusChanged = PelCallback<PelSprite>::Remove(m_FocusChanged, handler); }

// Tries the transform's parents, then the panel enabled earliest, then any panel the engine finds.
// A null transform goes straight to the fallbacks, and the result can still be null.
Ref<PelPanel> PelPanel::FindPanelFor(const Ref<QuarnEngine::Transform>& transform)
{
    if (PelPanelLive(Ref<Object>(transform)))
        if (Ref<PelPanel> nearest = PelObjectUtil::FindParentComponent<PelPanel>(transform); PelPanelLive(Ref<Object>(nearest)))
            return nearest;
    const auto& panels = PelLivePanels();
    if (panels.empty())
        return Object::FindObjectOfType<PelPanel>();
    return Ref<PelPanel>(panels.front());
}

Ref<PelPanel> PelPanel::FindOnlyPanel()
{
    const auto& panels = PelLivePanels();
    if (panels.size() == 1)
        return Ref<PelPanel>(panels.front());
    // Reached with no live panel as well as with several; the engine's search then decides, and
    // anything but exactly one result gives null.
    const auto found = Object::FindObjectsOfType<PelPanel>();
    return found && found->Length() == 1 ? (*found)[0] : nullptr;
}

Ref<scripting::Array<Ref<PelPanel>>> PelPanel::AllPanels()
{
    const auto& panels = PelLivePanels();
    // A fresh array, so a caller may enable or disable panels while walking it without disturbing
    // the walk.
    auto copy = scripting::Array<Ref<PelPanel>>::New(static_cast<int32_t>(panels.size()));
    for (size_t i = 0; i < panels.size(); ++i)
        (*copy)[static_cast<int32_t>(i)] = Ref<PelPanel>(panels[i]);
    return copy;
}

// The sprite sets and the focus handler are plain members outside PEL_PANEL_FIELDS, so the runtime
// learns of their references only here. A new member of that kind has to be visited too.
void PelPanel::TraceSets(const scripting::RefVisitor& visitor) const
{
    for (const PelSpriteSet* set : {&m_Sprites, &m_Hovered, &m_Pressed, &m_MousePressed})
        for (const Ref<PelSprite>& sprite : set->Items())
            visitor(sprite.Get());
    visitor(m_FocusChanged.Get());
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelPanelRenderMode, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelPanelRenderMode")
{
    using M = PelLevelManager::PelPanelRenderMode;
    c.Item("SubMeshes", M::SubMeshes).Item("MeshPerBatch", M::MeshPerBatch);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPanel, PelLevelManager::kPelLibrary, "PelPanel", PEL_PANEL_FIELDS)
{
    using PelLevelManager::PelPanel;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Names the two components that have to sit on a panel's object beside it.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<PelLevelManager::PelMaterialCache>(),
                                                          scripting::ClassOf<PelLevelManager::PelMeshBatcher>());
    c.TraceReferences<&PelPanel::TraceSets>();
    c.Method<&PelPanel::OnEnable>("OnEnable");
    c.Method<&PelPanel::OnDisable>("OnDisable");
#if !PEL_BAR_KIT_INSTANCE
    c.Method<&PelPanel::Start>("Start");
#endif
    c.Method<&PelPanel::Update>("Update");
    c.Method<&PelPanel::OnDestroy>("OnDestroy");
    c.Method<&PelPanel::FindRenderCamera>("FindRenderCamera");
    c.Method<&PelPanel::WorldToGui>("WorldToGui");
    c.Method<&PelPanel::FindPanelFor>("FindPanelFor");
    c.Method<&PelPanel::FindOnlyPanel>("FindOnlyPanel");
    c.Method<&PelPanel::AllPanels>("AllPanels");
}
