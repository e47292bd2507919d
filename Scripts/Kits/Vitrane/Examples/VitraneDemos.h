#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneBarSpawner.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererFilled.h"

// The bar kit's demonstration components: bars driven from immediate-mode GUI controls, a UI slider,
// coroutines and simple movement. Nothing in the program calls them; demonstration scenes hold them.
namespace VitraneToolkit
{
// Held at run time only (no stored field), so that this header does not bring in the sprite-GUI copy.
class VitraneCanvasRendererRepeated;
class VitraneMeshRendererFilled;

#define VITRANE_DEMO_ANIMATION_BUTTONS_FIELDS(FIELD) \
    FIELD(public, int32_t, buttonX, 100)              \
    FIELD(public, int32_t, buttonY, 100)

// Two buttons that play and stop the object's legacy animation.
class VitraneDemoAnimationButtons final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoAnimationButtons, VITRANE_DEMO_ANIMATION_BUTTONS_FIELDS);
    VitraneDemoAnimationButtons();
    ~VitraneDemoAnimationButtons() override;
    void OnGUI();
};

#define VITRANE_DEMO_CONTROL_PANEL_FIELDS(FIELD)                                                      \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )                                 \
    FIELD(public, QuarnEngine::Rect, area, (QuarnEngine::Rect(10.0f, 100.0f, 200.0f, 100.0f)))       \
    FIELD(public, scripting::Ref<QuarnEngine::GUISkin>, skin, )                                      \
    FIELD(public, bool, showBurnToggle, true)                                                        \
    FIELD(public, bool, showColorControls, false)                                                    \
    FIELD(public, bool, burnFollowsBarColor, true)                                                   \
    FIELD(public, bool, showDirectionControls, false)

// An immediate-mode panel for one bar drawn by the immediate-mode filled renderer: its value, its
// effects, its colour and its fill direction.
class VitraneDemoControlPanel final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoControlPanel, VITRANE_DEMO_CONTROL_PANEL_FIELDS);
    VitraneDemoControlPanel();
    ~VitraneDemoControlPanel() override;
    void OnGUI();
};

using VitraneDemoObjectArray = scripting::Array<scripting::Ref<QuarnEngine::GameObject>>;

#define VITRANE_DEMO_GROUP_SLIDER_FIELDS(FIELD)                                                       \
    FIELD(public, QuarnEngine::Rect, area, (QuarnEngine::Rect(10.0f, 100.0f, 200.0f, 100.0f)))       \
    FIELD(public, scripting::Ref<VitraneDemoObjectArray>, objects, VitraneDemoObjectArray::New(0))   \
    FIELD(public, float, value, 0.25f)

// One slider that sets the fraction of every listed object's bar.
class VitraneDemoGroupSlider final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoGroupSlider, VITRANE_DEMO_GROUP_SLIDER_FIELDS);
    VitraneDemoGroupSlider();
    ~VitraneDemoGroupSlider() override;
    void OnGUI();
    // Gives every listed object's bar the slider's value.
    void ApplyValue();
};

#define VITRANE_DEMO_TOGGLE_ENTRY_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )

// One entry of a selector: an object shown or hidden.
class VitraneDemoToggleEntry final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoToggleEntry, VITRANE_DEMO_TOGGLE_ENTRY_FIELDS);
    VitraneDemoToggleEntry();
    ~VitraneDemoToggleEntry() override;
    void Show();
    void Hide();
};

using VitraneDemoToggleEntryList = scripting::List<scripting::Ref<VitraneDemoToggleEntry>>;

#define VITRANE_DEMO_SELECTOR_FIELDS(FIELD)                                                                   \
    FIELD(public, int32_t, index, 1)                                                                         \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, barObject, )                                      \
    FIELD(public, scripting::Ref<VitraneDemoToggleEntryList>, entries, VitraneDemoToggleEntryList::New())

// Shows one entry at a time, numbered from 1, with previous and next buttons; the bar shows the number.
class VitraneDemoSelector final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoSelector, VITRANE_DEMO_SELECTOR_FIELDS);
    VitraneDemoSelector();
    ~VitraneDemoSelector() override;
    void Start();
    void Update();
    void OnGUI();
    // Hides the shown entry and shows entry i (1..count); ArgumentOutOfRangeException outside.
    void ShowEntry(int32_t i);
    bool OffersPrevious() const { return index != 1; }
    bool OffersNext() const { return entries && index != entries->Count(); }
    const scripting::Ref<VitraneDemoToggleEntry>& get_shown() const { return m_Shown; }
    void TraceShown(const scripting::RefVisitor& visitor) const { visitor(m_Shown.Get()); }

private:
    scripting::Ref<VitraneBar> Bar();
    scripting::Ref<VitraneDemoToggleEntry> m_Shown;
};

using VitraneDemoGuiFilledArray = scripting::Array<scripting::Ref<VitraneGuiRendererFilled>>;
using VitraneDemoColorArray = scripting::Array<QuarnEngine::Color>;

#define VITRANE_DEMO_COLOR_TOGGLE_FIELDS(FIELD)                                                             \
    FIELD(public, QuarnEngine::Rect, toggleRect, (QuarnEngine::Rect(10.0f, 10.0f, 150.0f, 30.0f)))         \
    FIELD(public, scripting::Ref<VitraneDemoGuiFilledArray>, renderers, VitraneDemoGuiFilledArray::New(6)) \
    FIELD(public, bool, state, false)                                                                      \
    FIELD(public, scripting::Ref<VitraneDemoColorArray>, barColors, VitraneDemoColorArray::New(6))         \
    FIELD(public, scripting::Ref<VitraneDemoColorArray>, foregroundColors, VitraneDemoColorArray::New(6))

// A toggle that gives six immediate-mode bars their pair of colours while on and white while off.
class VitraneDemoColorToggle final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoColorToggle, VITRANE_DEMO_COLOR_TOGGLE_FIELDS);
    VitraneDemoColorToggle();
    ~VitraneDemoColorToggle() override;
    void OnGUI();
    void ApplyState();
};

// Every bar of the scene follows the UI slider on this object.
class VitraneDemoSliderBinding final : public QuarnEngine::ScriptBehaviour
{
public:
    VitraneDemoSliderBinding();
    ~VitraneDemoSliderBinding() override;
    void Start();
    void Update();
    void TraceBars(const scripting::RefVisitor& visitor) const { visitor(m_Bars.Get()); }

private:
    scripting::Ref<scripting::Array<scripting::Ref<VitraneBar>>> m_Bars;
};

#define VITRANE_DEMO_CIRCLE_MOVER_FIELDS(FIELD) \
    FIELD(public, float, radius, 3.0f)           \
    FIELD(public, float, speed, 100.0f)          \
    FIELD(private, float, angle, 0.0f)

// Moves its object round a horizontal circle about where it started, speed in degrees per second.
class VitraneDemoCircleMover final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoCircleMover, VITRANE_DEMO_CIRCLE_MOVER_FIELDS);
    VitraneDemoCircleMover();
    ~VitraneDemoCircleMover() override;
    void Start();
    void Update();
    float get_angle() const { return angle; }

private:
    QuarnEngine::Vector3 m_Start;
};

using VitraneDemoObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;

#define VITRANE_DEMO_SPAWN_BUTTONS_FIELDS(FIELD)                                                     \
    FIELD(public, scripting::Ref<VitraneBarSpawner>, prefab, )                                      \
    FIELD(public, QuarnEngine::Bounds, bounds, )                                                    \
    FIELD(public, scripting::Ref<VitraneDemoObjectList>, spawned, VitraneDemoObjectList::New())

// Buttons that place a copy of a spawner at a random point of the bounds and remove a random one.
class VitraneDemoSpawnButtons final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoSpawnButtons, VITRANE_DEMO_SPAWN_BUTTONS_FIELDS);
    VitraneDemoSpawnButtons();
    ~VitraneDemoSpawnButtons() override;
    void OnGUI();
    void SpawnOne();
    void RemoveOne();
};

#define VITRANE_DEMO_SPINNER_FIELDS(FIELD) FIELD(public, float, speed, 1.0f)

// Turns the start of its sprite-GUI filled bar's radial fill.
class VitraneDemoSpinner final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoSpinner, VITRANE_DEMO_SPINNER_FIELDS);
    VitraneDemoSpinner();
    ~VitraneDemoSpinner() override;
    void Start();
    void Update();
    void TraceRenderer(const scripting::RefVisitor& visitor) const;

private:
    scripting::Ref<VitraneMeshRendererFilled> m_Renderer;
};

#define VITRANE_DEMO_SLIDER_ENTRY_FIELDS(FIELD)             \
    FIELD(public, scripting::Ref<VitraneBar>, bar, )         \
    FIELD(public, std::string, label, VitraneDemoSliderEntry::kDefaultLabel)

// One row of a slider list.
class VitraneDemoSliderEntry final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoSliderEntry, VITRANE_DEMO_SLIDER_ENTRY_FIELDS);
    static constexpr const char* kDefaultLabel = "Bar";
    VitraneDemoSliderEntry();
    ~VitraneDemoSliderEntry() override;
};

using VitraneDemoSliderEntryList = scripting::List<scripting::Ref<VitraneDemoSliderEntry>>;

#define VITRANE_DEMO_SLIDER_LIST_FIELDS(FIELD)                                                           \
    FIELD(public, scripting::Ref<VitraneDemoSliderEntryList>, entries, VitraneDemoSliderEntryList::New()) \
    FIELD(public, QuarnEngine::Rect, area, (QuarnEngine::Rect(10.0f, 10.0f, 140.0f, 400.0f)))

// A labelled slider per listed bar.
class VitraneDemoSliderList final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoSliderList, VITRANE_DEMO_SLIDER_LIST_FIELDS);
    VitraneDemoSliderList();
    ~VitraneDemoSliderList() override;
    void OnGUI();
};

#define VITRANE_DEMO_RANDOM_VALUE_FIELDS(FIELD) FIELD(public, float, interval, 2.0f)

// Gives the bar of its spawner a random fraction every interval.
class VitraneDemoRandomValue final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoRandomValue, VITRANE_DEMO_RANDOM_VALUE_FIELDS);
    VitraneDemoRandomValue();
    ~VitraneDemoRandomValue() override;
    void Start();
    scripting::Ref<scripting::IEnumerator> Randomize();
    void TraceSpawner(const scripting::RefVisitor& visitor) const;

private:
    scripting::Ref<VitraneBarSpawner> m_Spawner;
};

#define VITRANE_DEMO_ICON_POP_FIELDS(FIELD)   \
    FIELD(public, float, duration, 2.0f)       \
    FIELD(public, float, startScale, 1.0f)     \
    FIELD(public, float, endScale, 2.0f)       \
    FIELD(public, float, startAlpha, 1.0f)     \
    FIELD(public, float, endAlpha, 0.0f)       \
    FIELD(private, int32_t, easing, 4)

// Over and over, a copy of the last lit icon of the canvas row grows and fades away on top of it.
class VitraneDemoIconPop final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneDemoIconPop, VITRANE_DEMO_ICON_POP_FIELDS);
    static constexpr const char* kCloneName = "Icon Pop";
    VitraneDemoIconPop();
    ~VitraneDemoIconPop() override;
    void Start();
    scripting::Ref<scripting::IEnumerator> Pop();
    int32_t get_Easing() const { return easing; }
    void set_Easing(int32_t value) { easing = value; }
    void TraceRenderer(const scripting::RefVisitor& visitor) const;

private:
    scripting::Ref<VitraneCanvasRendererRepeated> m_Renderer;
};
} // namespace VitraneToolkit
