/*
 * Demo behaviours that drive Vitrane bars and their renderers from GUI controls, a UI slider,
 * frame updates and coroutines. They work independently and find their targets through fields,
 * their own game object or a scene search. The sliders and toggles are given the current value and
 * their result is written back in the same pass. Components cached in Start are used later by
 * Update or a coroutine, so Start has to run first. Two small entry classes carry data for the
 * selector and the slider list, and the registrations at the end bind the callbacks by name.
 */
#include "Scripts/Kits/Vitrane/Examples/VitraneDemos.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Glidra/GlidraEasing.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneBarSpawner.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererRepeated.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"
#include "Scripts/UI/Slider.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::GUI;
using QuarnEngine::GUILayout;
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Vector3;
using scripting::Ref;

// Pi divided by 180, so 180 degrees become about 3.1415926 radians.
constexpr float kVitraneDemoDegreesToRadians = 0.017453292f;
} // namespace

// ---- Animation buttons ----

VitraneDemoAnimationButtons::VitraneDemoAnimationButtons() = default;
VitraneDemoAnimationButtons::~VitraneDemoAnimationButtons() = default;

// The second button sits 50 units below the first, which leaves a gap of 10 under its height of
// 40. The Animation component is looked up only when a button is clicked, not on each pass.
void VitraneDemoAnimationButtons::OnGUI()
{
    const float x = static_cast<float>(buttonX);
    const float y = static_cast<float>(buttonY);
    if (GUI::Button(Rect(x, y, 150.0f, 40.0f), "Play animation"))
        VitranePresent(GetComponent<QuarnEngine::Animation>()).Play();
    if (GUI::Button(Rect(x, y + 50.0f, 150.0f, 40.0f), "Stop animation"))
        VitranePresent(GetComponent<QuarnEngine::Animation>()).Stop();
}

// ---- Control panel ----

VitraneDemoControlPanel::VitraneDemoControlPanel() = default;
VitraneDemoControlPanel::~VitraneDemoControlPanel() = default;

// The bar and renderer hold all the settings shown here: each control starts from their present
// value, so changes made elsewhere appear in the panel on its next pass.
void VitraneDemoControlPanel::OnGUI()
{
    // The skin is shared GUI state. It is saved even when the panel has none of its own, so the
    // restore at the end needs no condition.
    const Ref<QuarnEngine::GUISkin> before = GUI::get_skin();
    if (Object::OperatorBool(skin))
        GUI::set_skin(skin);
    QuarnEngine::GameObject& object = VitranePresent(target);
    VitraneBar& bar = VitranePresent(object.GetComponent<VitraneBar>());
    VitraneGuiRendererFilled& renderer = VitranePresent(object.GetComponent<VitraneGuiRendererFilled>());
    GUILayout::BeginArea(area);
    GUILayout::Label("Bar value", nullptr);
    const float value = GUILayout::HorizontalSlider(static_cast<float>(bar.currentValue), static_cast<float>(bar.minValue),
                                                    static_cast<float>(bar.maxValue), nullptr);
    // The bar counts in whole units, so the slider's fraction is cut off toward zero: 7.9 gives 7
    // and -7.9 gives -7. With a maximum of 100 the bar is full only when the slider stands at its
    // very end.
    bar.currentValue = static_cast<int32_t>(std::trunc(value));
    if (showBurnToggle)
        renderer.burnEffect = GUILayout::Toggle(renderer.burnEffect, "Burn effect", nullptr);
    renderer.smoothEffect = GUILayout::Toggle(renderer.smoothEffect, "Smooth effect", nullptr);
    renderer.blinkEnabled = GUILayout::Toggle(renderer.blinkEnabled, "Blink when low", nullptr);
    if (showColorControls)
    {
        // The two toggles act as a pair of radio buttons. Only a result of true sets a mode, so
        // switching off the active one changes nothing and one mode stays chosen.
        if (GUILayout::Toggle(renderer.barColorMode == VitraneBarColorMode::SingleColor, "Single colour", nullptr))
            renderer.barColorMode = VitraneBarColorMode::SingleColor;
        // The mode is read again here, after the first toggle may have changed it. A click on the
        // first toggle in gradient mode therefore passes false to this one, which then does not
        // switch the mode back.
        if (GUILayout::Toggle(renderer.barColorMode == VitraneBarColorMode::Gradient, "Gradient", nullptr))
            renderer.barColorMode = VitraneBarColorMode::Gradient;
        const bool wasEnabled = GUI::get_enabled();
        // The colour sliders are still drawn in gradient mode, only disabled, so the controls
        // below them keep their places. The earlier enabled flag is put back afterwards for the
        // rest of the GUI.
        GUI::set_enabled(renderer.barColorMode == VitraneBarColorMode::SingleColor);
        renderer.barColor.r = GUILayout::HorizontalSlider(renderer.barColor.r, 0.0f, 1.0f, nullptr);
        renderer.barColor.g = GUILayout::HorizontalSlider(renderer.barColor.g, 0.0f, 1.0f, nullptr);
        renderer.barColor.b = GUILayout::HorizontalSlider(renderer.barColor.b, 0.0f, 1.0f, nullptr);
        GUI::set_enabled(wasEnabled);
    }
    // Runs after the sliders so that the burn colour follows a change made in this same pass. It
    // is rewritten on each pass with a fixed alpha of 0.5, which replaces a burn colour set
    // elsewhere.
    if (burnFollowsBarColor)
        renderer.burnColor = Color(renderer.barColor.r, renderer.barColor.g, renderer.barColor.b, 0.5f);
    if (showDirectionControls)
    {
        GUILayout::Label("Fill direction", nullptr);
        const struct
        {
            const char* caption;
            VitraneFillDirection direction;
        } choices[] = {{"Left to right", VitraneFillDirection::LeftToRight},
                       {"Top to bottom", VitraneFillDirection::TopToBottom},
                       {"Right to left", VitraneFillDirection::RightToLeft},
                       {"Bottom to top", VitraneFillDirection::BottomToTop}};
        // Works like the colour mode toggles: turning off the active direction has no effect, and
        // a click on another one replaces it. Toggles later in the list already compare with the
        // new direction.
        for (const auto& choice : choices)
            if (GUILayout::Toggle(renderer.fillDirection == choice.direction, choice.caption, nullptr))
                renderer.fillDirection = choice.direction;
    }
    // The panel edits the format only for a renderer whose label is on. It passes the text on as
    // typed, and the token line is just a caption.
    if (renderer.labelEnabled)
    {
        GUILayout::Label("Label format", nullptr);
        renderer.labelFormat = GUILayout::TextField(renderer.labelFormat, nullptr);
        GUILayout::Label("Tokens: {value}, {min}, {max}, {percent}, {percent.2}", nullptr);
    }
    GUILayout::EndArea();
    GUI::set_skin(before);
}

// ---- Group slider ----

VitraneDemoGroupSlider::VitraneDemoGroupSlider() = default;
VitraneDemoGroupSlider::~VitraneDemoGroupSlider() = default;

// The value is applied on each pass, moved or not, so a bar changed by other code is brought back
// to the group value.
void VitraneDemoGroupSlider::OnGUI()
{
    GUILayout::BeginArea(area);
    GUILayout::Label("All bars", nullptr);
    value = GUILayout::HorizontalSlider(value, 0.0f, 1.0f, nullptr);
    GUILayout::EndArea();
    ApplyValue();
}

// Sets one fraction on all bars, so bars with different minimum and maximum values share a
// proportion and not a number. No array means nothing to do, but each element in the array is
// expected to be an object with a VitraneBar.
void VitraneDemoGroupSlider::ApplyValue()
{
    if (!objects)
        return;
    for (int32_t i = 0; i < objects->Length(); ++i)
        VitranePresent(VitranePresent((*objects)[i]).GetComponent<VitraneBar>()).set_Fraction(value);
}

// ---- Selector ----

VitraneDemoToggleEntry::VitraneDemoToggleEntry() = default;
VitraneDemoToggleEntry::~VitraneDemoToggleEntry() = default;
// Show and Hide only switch the target's active flag; which entry counts as shown is recorded by
// ShowEntry.
void VitraneDemoToggleEntry::Show() { VitranePresent(target).SetActive(true); }
void VitraneDemoToggleEntry::Hide() { VitranePresent(target).SetActive(false); }

VitraneDemoSelector::VitraneDemoSelector() = default;
VitraneDemoSelector::~VitraneDemoSelector() = default;

// Looked up on each call and not cached, so a change of barObject takes effect at the next use.
Ref<VitraneBar> VitraneDemoSelector::Bar() { return VitranePresent(barObject).GetComponent<VitraneBar>(); }

// Gives the bar one unit per entry, so that four entries make a maximum of 4 and the value can be
// the entry's number. All entries are hidden here; the first Update then shows the starting one.
void VitraneDemoSelector::Start()
{
    VitraneBar& bar = VitranePresent(Bar());
    const VitraneDemoToggleEntryList& list = VitranePresent(entries);
    bar.maxValue = list.Count();
    for (int32_t i = 0; i < list.Count(); ++i)
        VitranePresent(list[i]).Hide();
}

void VitraneDemoSelector::Update()
{
    if (!entries || entries->Count() == 0)
        return;
    // No entry is recorded as shown until the first ShowEntry call, so this runs once to bring up
    // the starting entry after Start has hidden them all.
    if (!m_Shown)
        ShowEntry(index);
    // Entry numbers run from 1, so with four entries a value of 7 becomes 4 before it goes to the
    // bar. The empty list was ruled out above, because the upper limit must not fall below 1.
    index = std::clamp(index, 1, entries->Count());
    VitranePresent(Bar()).currentValue = index;
}

// Switches to entry i, counted from 1, so entry 3 is list[2]. The range test comes before any
// change: a bad number throws and leaves both the shown entry and index as they were.
void VitraneDemoSelector::ShowEntry(int32_t i)
{
    const VitraneDemoToggleEntryList& list = VitranePresent(entries);
    if (i < 1 || i > list.Count())
        throw System::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    // The old entry is hidden before the new one is shown. In the other order, choosing the entry
    // already on screen would leave it hidden.
    if (m_Shown)
        m_Shown->Hide();
    m_Shown = list[i - 1];
    VitranePresent(m_Shown).Show();
    index = i;
}

void VitraneDemoSelector::OnGUI()
{
    if (!entries || entries->Count() == 0)
        return;
    // The test comes before the button call, so a button that is not on offer is not drawn at all.
    // Next is tested after a click on Previous has already changed the index.
    if (OffersPrevious() && GUI::Button(Rect(10.0f, 10.0f, 100.0f, 40.0f), "Previous"))
        ShowEntry(index - 1);
    if (OffersNext() && GUI::Button(Rect(120.0f, 10.0f, 100.0f, 40.0f), "Next"))
        ShowEntry(index + 1);
}

// ---- Colour toggle ----

VitraneDemoColorToggle::VitraneDemoColorToggle() = default;
VitraneDemoColorToggle::~VitraneDemoColorToggle() = default;

void VitraneDemoColorToggle::OnGUI()
{
    state = GUI::Toggle(toggleRect, state, "Colours");
    ApplyState();
}

// Pairs renderer i with colour i of both arrays. With the toggle off, or with either array absent
// or too short, the renderer gets white twice: given three renderers, two bar colours and three
// foreground colours, the third renderer is white even when the toggle is on.
void VitraneDemoColorToggle::ApplyState()
{
    if (!renderers)
        return;
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < renderers->Length(); ++i)
    {
        const Ref<VitraneGuiRendererFilled> renderer = (*renderers)[i];
        // A missing renderer is skipped without shifting the others, which keep their own colour
        // index.
        if (!Object::OperatorBool(renderer))
            continue;
        const bool paired = state && barColors && foregroundColors && i < barColors->Length() && i < foregroundColors->Length();
        renderer->barColor = paired ? (*barColors)[i] : white;
        renderer->legacyForegroundColor = paired ? (*foregroundColors)[i] : white;
    }
}

// ---- Slider binding ----

VitraneDemoSliderBinding::VitraneDemoSliderBinding() = default;
VitraneDemoSliderBinding::~VitraneDemoSliderBinding() = default;

// The search runs once, so bars created after Start are not driven by this slider. Update tests
// each bar before use because some may be gone by then.
void VitraneDemoSliderBinding::Start() { m_Bars = Object::FindObjectsOfType<VitraneBar>(); }

void VitraneDemoSliderBinding::Update()
{
    const Ref<QuarnEngine::UI::Slider> slider = GetComponent<QuarnEngine::UI::Slider>();
    if (!m_Bars || !Object::OperatorBool(slider))
        return;
    // A slider whose minimum and maximum coincide has no position to turn into a fraction, so the
    // bars get 0.
    const float fraction = QuarnEngine::Mathf::NearlyEqual(slider->GetMinValue(), slider->GetMaxValue()) ? 0.0f : slider->GetNormalizedValue();
    for (int32_t i = 0; i < m_Bars->Length(); ++i)
        if (Object::OperatorBool((*m_Bars)[i]))
            (*m_Bars)[i]->set_Fraction(fraction);
}

// ---- Circle mover ----

VitraneDemoCircleMover::VitraneDemoCircleMover() = default;
VitraneDemoCircleMover::~VitraneDemoCircleMover() = default;

void VitraneDemoCircleMover::Start() { m_Start = get_transform()->get_position(); }

// The position is worked out from the start point and not from the previous frame, so rounding
// errors in the position do not add up. The start point is the circle's centre: with a radius of
// 2, angle 0 gives an offset of (2, 0, 0) and 90 degrees gives (0, 0, 2). The height stays as it
// was.
void VitraneDemoCircleMover::Update()
{
    const float a = angle * kVitraneDemoDegreesToRadians;
    get_transform()->set_position(m_Start + Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
    // Advanced after the placement, so the first frame uses the configured angle. The speed is in
    // degrees per second: 90 over 0.02 s adds 1.8.
    angle += speed * QuarnEngine::Time::get_deltaTime();
}

// ---- Spawn buttons ----

VitraneDemoSpawnButtons::VitraneDemoSpawnButtons() = default;
VitraneDemoSpawnButtons::~VitraneDemoSpawnButtons() = default;

// Outside play mode only a hint is drawn, and the early return keeps both buttons from creating or
// destroying objects. Remove appears only while the list holds something.
void VitraneDemoSpawnButtons::OnGUI()
{
    if (!QuarnEngine::Application::get_isPlaying())
    {
        GUI::Label(Rect(10.0f, 10.0f, 300.0f, 40.0f), "Start playing to spawn bars");
        return;
    }
    if (GUI::Button(Rect(10.0f, 10.0f, 150.0f, 40.0f), "Spawn"))
        SpawnOne();
    if (spawned && spawned->Count() > 0 && GUI::Button(Rect(10.0f, 60.0f, 150.0f, 40.0f), "Remove"))
        RemoveOne();
}

void VitraneDemoSpawnButtons::SpawnOne()
{
    VitranePresent(prefab);
    const Vector3 low = bounds.get_min();
    const Vector3 high = bounds.get_max();
    // Each axis is drawn separately between the corners of the box, so a box that is flat on one
    // axis keeps all copies at the same coordinate there.
    const Vector3 at(QuarnEngine::Random::Range(low.x, high.x), QuarnEngine::Random::Range(low.y, high.y), QuarnEngine::Random::Range(low.z, high.z));
    const Ref<Object> copy = Object::Instantiate(Ref<Object>(prefab), at, QuarnEngine::Quaternion::get_identity());
    auto* spawner = dynamic_cast<VitraneBarSpawner*>(copy.Get());
    if (spawner == nullptr)
        throw System::InvalidCastException("Specified cast is not valid.");
    // The list keeps the game object and not the spawner component, so that RemoveOne destroys the
    // whole copy.
    VitranePresent(spawned).Add(spawner->get_gameObject());
}

void VitraneDemoSpawnButtons::RemoveOne()
{
    VitraneDemoObjectList& list = VitranePresent(spawned);
    if (list.Count() == 0)
        return;
    // The pick is used directly as a list index, which relies on the integer Range leaving out its
    // upper bound: three objects give 0, 1 or 2.
    const int32_t pick = QuarnEngine::Random::Range(0, list.Count());
    // Destroy comes before RemoveAt because the object is read from the list slot that RemoveAt
    // takes away.
    Object::Destroy(Ref<Object>(list[pick]));
    list.RemoveAt(pick);
}

// ---- Spinner ----

VitraneDemoSpinner::VitraneDemoSpinner() = default;
VitraneDemoSpinner::~VitraneDemoSpinner() = default;
void VitraneDemoSpinner::Start() { m_Renderer = GetComponent<VitraneMeshRendererFilled>(); }
// Scaling by the frame time keeps the turning rate the same at any frame rate; the offset keeps
// growing and is not wrapped here.
void VitraneDemoSpinner::Update() { VitranePresent(m_Renderer).radialOffset += speed * QuarnEngine::Time::get_deltaTime(); }
// Reports the renderer cached by Start to the reference visitor; the registration below hooks it
// up through TraceReferences.
void VitraneDemoSpinner::TraceRenderer(const scripting::RefVisitor& visitor) const { visitor(m_Renderer.Get()); }

// ---- Slider list ----

VitraneDemoSliderEntry::VitraneDemoSliderEntry() = default;
VitraneDemoSliderEntry::~VitraneDemoSliderEntry() = default;

VitraneDemoSliderList::VitraneDemoSliderList() = default;
VitraneDemoSliderList::~VitraneDemoSliderList() = default;

void VitraneDemoSliderList::OnGUI()
{
    if (!entries)
        return;
    GUILayout::BeginArea(area);
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        VitraneDemoSliderEntry& entry = VitranePresent((*entries)[i]);
        GUILayout::Label(entry.label, nullptr);
        const bool hasBar = Object::OperatorBool(entry.bar);
        // An entry without a bar still gets its row, with the slider at 0, so the layout does not
        // depend on which bars exist.
        const float shown = GUILayout::HorizontalSlider(hasBar ? entry.bar->get_Fraction() : 0.0f, 0.0f, 1.0f, nullptr);
        // Outside play mode the slider only displays the fraction; dragging it then leaves the bar
        // as it is.
        if (QuarnEngine::Application::get_isPlaying() && hasBar)
            entry.bar->set_Fraction(shown);
    }
    GUILayout::EndArea();
}

// ---- Random value ----

VitraneDemoRandomValue::VitraneDemoRandomValue() = default;
VitraneDemoRandomValue::~VitraneDemoRandomValue() = default;

void VitraneDemoRandomValue::Start()
{
    // The spawner is cached before the coroutine starts because the coroutine reads it in its very
    // first step.
    m_Spawner = GetComponent<VitraneBarSpawner>();
    StartCoroutine(Randomize());
}

// Runs without an end of its own, setting a new random fraction and then waiting. The spawned bar
// is fetched again in each round, so a replaced bar is picked up, and a changed interval applies
// from the next wait.
Ref<scripting::IEnumerator> VitraneDemoRandomValue::Randomize()
{
    for (;;)
    {
        const Ref<QuarnEngine::Component> spawned = VitranePresent(m_Spawner).get_spawnedBar();
        VitranePresent(VitranePresent(spawned).GetComponent<VitraneBar>()).set_Fraction(QuarnEngine::Random::Range(0.0f, 1.0f));
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(interval);
    }
}

void VitraneDemoRandomValue::TraceSpawner(const scripting::RefVisitor& visitor) const { visitor(m_Spawner.Get()); }

// ---- Icon pop ----

VitraneDemoIconPop::VitraneDemoIconPop() = default;
VitraneDemoIconPop::~VitraneDemoIconPop() = default;

void VitraneDemoIconPop::Start()
{
    m_Renderer = GetComponent<VitraneCanvasRendererRepeated>();
    StartCoroutine(Pop());
}

// Repeats a pop effect on the last visible icon: a copy is made, scaled and faded over the
// duration, then destroyed. Working on a copy leaves the icon's own scale and colour alone. The
// enabled state is tested only between pops.
Ref<scripting::IEnumerator> VitraneDemoIconPop::Pop()
{
    while (get_isActiveAndEnabled())
    {
        const int32_t lit = VitranePresent(m_Renderer).VisibleIconCount();
        if (lit <= 0)
        {
            // With no icon visible there is nothing to animate. The wait is needed before trying
            // again, since looping without a yield would never hand control back.
            co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(duration);
            continue;
        }
        // Icons are counted from 0, so with three visible the last one has index 2.
        const Ref<VitraneSpriteGraphic> icon = m_Renderer->GetIconImage(lit - 1);
        QuarnEngine::Transform& iconTransform = *VitranePresent(icon).get_transform();
        const Ref<QuarnEngine::GameObject> clone = Object::Instantiate(icon->get_gameObject());
        clone->set_name(kCloneName);
        // The copy joins the icon's parent first, since the local position and sibling index set
        // next are relative to that parent.
        clone->get_transform()->SetParent(iconTransform.get_parent(), false);
        clone->get_transform()->set_localPosition(iconTransform.get_localPosition());
        clone->get_transform()->SetSiblingIndex(iconTransform.GetSiblingIndex());
        const Ref<VitraneSpriteGraphic> graphic = clone->GetComponent<VitraneSpriteGraphic>();
        const float start = QuarnEngine::Time::get_time();
        const float end = start + duration;
        // The copy is tested again in each round because it may have been destroyed while the
        // coroutine was suspended, for example along with its parent.
        while (QuarnEngine::Time::get_time() < end && Object::OperatorBool(clone))
        {
            // The share of the duration that has passed: 0.2 s into a duration of 0.5 s gives 0.4.
            // The loop ends once the time reaches the end, so the ending scale and alpha are
            // approached but need not be drawn exactly.
            const float t = duration > 0.0f ? (QuarnEngine::Time::get_time() - start) / duration : 1.0f;
            const float s = GlidraKit::GlidraEase(easing, startScale, endScale, t);
            clone->get_transform()->set_localScale(Vector3(s, s, s));
            if (Object::OperatorBool(graphic))
            {
                // The colour is read back in each step so that only the alpha changes.
                const Color c = graphic->GetColor();
                graphic->SetColor(Color(c.r, c.g, c.b, GlidraKit::GlidraEase(easing, startAlpha, endAlpha, t)));
            }
            co_yield nullptr;
        }
        if (Object::OperatorBool(clone))
            Object::Destroy(Ref<Object>(clone));
    }
}

void VitraneDemoIconPop::TraceRenderer(const scripting::RefVisitor& visitor) const { visitor(m_Renderer.Get()); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoAnimationButtons, VitraneToolkit::kVitraneLibrary, "VitraneDemoAnimationButtons",
                               VITRANE_DEMO_ANIMATION_BUTTONS_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneToolkit::VitraneDemoAnimationButtons::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoControlPanel, VitraneToolkit::kVitraneLibrary, "VitraneDemoControlPanel",
                               VITRANE_DEMO_CONTROL_PANEL_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneToolkit::VitraneDemoControlPanel::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoGroupSlider, VitraneToolkit::kVitraneLibrary, "VitraneDemoGroupSlider",
                               VITRANE_DEMO_GROUP_SLIDER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneToolkit::VitraneDemoGroupSlider::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoToggleEntry, VitraneToolkit::kVitraneLibrary, "VitraneDemoToggleEntry",
                               VITRANE_DEMO_TOGGLE_ENTRY_FIELDS)
{
    // An entry has no behaviour base here; the flag marks it as serializable data for the selector
    // that holds it.
    c.Flags(scripting::kClassSerializable);
    c.Method<&VitraneToolkit::VitraneDemoToggleEntry::Show>("Show");
    c.Method<&VitraneToolkit::VitraneDemoToggleEntry::Hide>("Hide");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoSelector, VitraneToolkit::kVitraneLibrary, "VitraneDemoSelector", VITRANE_DEMO_SELECTOR_FIELDS)
{
    using VitraneToolkit::VitraneDemoSelector;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&VitraneDemoSelector::TraceShown>();
    c.Method<&VitraneDemoSelector::Start>("Start");
    c.Method<&VitraneDemoSelector::Update>("Update");
    c.Method<&VitraneDemoSelector::OnGUI>("OnGUI");
    // Registered beside the callbacks so that an entry can also be chosen through the script
    // runtime by name.
    c.Method<&VitraneDemoSelector::ShowEntry>("ShowEntry");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoColorToggle, VitraneToolkit::kVitraneLibrary, "VitraneDemoColorToggle",
                               VITRANE_DEMO_COLOR_TOGGLE_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneToolkit::VitraneDemoColorToggle::OnGUI>("OnGUI");
}

// This class registers without a field list, unlike the others here, so the assembly and namespace
// are passed separately. Its bar array is filled at run time and reported by TraceBars.
SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneDemoSliderBinding, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneDemoSliderBinding")
{
    using VitraneToolkit::VitraneDemoSliderBinding;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&VitraneDemoSliderBinding::TraceBars>();
    c.Method<&VitraneDemoSliderBinding::Start>("Start");
    c.Method<&VitraneDemoSliderBinding::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoCircleMover, VitraneToolkit::kVitraneLibrary, "VitraneDemoCircleMover",
                               VITRANE_DEMO_CIRCLE_MOVER_FIELDS)
{
    using VitraneToolkit::VitraneDemoCircleMover;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneDemoCircleMover::Start>("Start");
    c.Method<&VitraneDemoCircleMover::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoSpawnButtons, VitraneToolkit::kVitraneLibrary, "VitraneDemoSpawnButtons",
                               VITRANE_DEMO_SPAWN_BUTTONS_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneToolkit::VitraneDemoSpawnButtons::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoSpinner, VitraneToolkit::kVitraneLibrary, "VitraneDemoSpinner", VITRANE_DEMO_SPINNER_FIELDS)
{
    using VitraneToolkit::VitraneDemoSpinner;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&VitraneDemoSpinner::TraceRenderer>();
    c.Method<&VitraneDemoSpinner::Start>("Start");
    c.Method<&VitraneDemoSpinner::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoSliderEntry, VitraneToolkit::kVitraneLibrary, "VitraneDemoSliderEntry",
                               VITRANE_DEMO_SLIDER_ENTRY_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoSliderList, VitraneToolkit::kVitraneLibrary, "VitraneDemoSliderList",
                               VITRANE_DEMO_SLIDER_LIST_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneToolkit::VitraneDemoSliderList::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoRandomValue, VitraneToolkit::kVitraneLibrary, "VitraneDemoRandomValue",
                               VITRANE_DEMO_RANDOM_VALUE_FIELDS)
{
    using VitraneToolkit::VitraneDemoRandomValue;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&VitraneDemoRandomValue::TraceSpawner>();
    // Only Start is bound by name; it launches the Randomize coroutine directly, so that needs no
    // entry.
    c.Method<&VitraneDemoRandomValue::Start>("Start");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneDemoIconPop, VitraneToolkit::kVitraneLibrary, "VitraneDemoIconPop", VITRANE_DEMO_ICON_POP_FIELDS)
{
    using VitraneToolkit::VitraneDemoIconPop;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&VitraneDemoIconPop::TraceRenderer>();
    c.Method<&VitraneDemoIconPop::Start>("Start");
    // Exposed as a property, so script access goes through the getter and setter.
    c.Property<&VitraneDemoIconPop::get_Easing, &VitraneDemoIconPop::set_Easing>("Easing");
}
