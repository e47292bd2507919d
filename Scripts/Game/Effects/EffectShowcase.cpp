/*
 * Runs an interactive viewer that steps through a list of effects and spawns the current one by
 * mouse click or on a repeating timer. Two behaviour classes share all their logic through
 * function templates, and a compile-time flag selects the differences in placement, ground choice
 * and layout. Input and GUI buttons change currentIndex through ShowcaseStep, and both ways of
 * spawning go through ShowcaseSpawn, which leaves the effect's height in its position for the
 * caller to offset. The effects list must not be empty, as the index is used without a check.
 */
#include "Scripts/Game/Effects/EffectShowcase.h"

#include <charconv>
#include <regex>
#include <system_error>
#include <type_traits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using QuarnEngine::GameObject;
using QuarnEngine::GUILayout;
using QuarnEngine::Object;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Paired by index with Texts::kSpawnHeightPrefixes, so the two tables must be changed together and
// keep the same order.
constexpr float kSpawnHeightValues[24] = {0.15f, 1.0f, 1.0f, 2.0f, 1.5f, 2.5f, 1.0f, 1.0f, 1.0f, 0.05f, 0.05f, 2.0f,
                                          1.5f,  1.0f, 2.0f, 1.0f, 0.05f, 0.05f, 0.05f, 2.0f, 1.0f, 1.0f, 2.4f, 0.05f};

// The sizes and choices of one variant.
template<class Showcase>
constexpr bool kShowcaseWithHeights = std::is_same_v<Showcase, EffectShowcaseWithHeights>;

bool ShowcaseContains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A decimal number filling the whole text.
bool ShowcaseParseSeconds(const std::string& text, float& seconds)
{
    // Both checks are needed: from_chars stops at the first character it can't use and still
    // reports success. For 1.2.3 it reads 1.2 and leaves .3, which the end test rejects. Empty
    // text, leading spaces and a plus sign fail outright.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds);
    return result.ec == std::errc() && result.ptr == end;
}

GUILayout::Options ShowcaseWidth(float width)
{
    // Zero stands for no fixed width; the GUI passes it where a variant leaves an element's size
    // to the layout.
    if (width <= 0.0f)
        return nullptr;
    GUILayout::Options options = QuarnEngine::GUILayoutOptions::New(1);
    (*options)[0] = GUILayout::FixedWidthOption(width);
    return options;
}

// Makes a copy of the current effect, activates it and places it at x = 0, z = 0 with its spawn
// height in y. Callers rely on this: they read or add that position to shift the effect to its
// final place.
template<class Showcase>
Ref<GameObject> ShowcaseSpawn(Showcase& showcase)
{
    const Ref<Object> clone = Object::Instantiate(Ref<Object>((*showcase.effects)[showcase.currentIndex]));
    const Ref<GameObject> copy(dynamic_cast<GameObject*>(clone.Get()));
    const Ref<Transform> place = copy->get_transform();
    // Reaches the copy and its direct children; deeper descendants keep their own active flag.
    const auto activate = [&copy, &place]() {
        copy->SetActive(true);
        for (int32_t i = 0; i < place->get_childCount(); ++i)
            place->GetChild(i)->get_gameObject()->SetActive(true);
    };
    if constexpr (!kShowcaseWithHeights<Showcase>)
    {
        // This variant keeps the height stored in the prefab and clears only x and z.
        place->set_position(Vector3(0.0f, place->get_position().y, 0.0f));
        activate();
    }
    else
    {
        activate();
        const std::string name = copy->get_name();
        float height = 0.0f;
        bool found = false;
        // Compares the start of the name only, so anything after the prefix is ignored. ForEach
        // runs through the whole table, and the found flag keeps the first match from being
        // overwritten by later ones.
        showcase.spawnHeights->ForEach([&](const std::string& prefix, float value) {
            if (!found && name.compare(0, prefix.size(), prefix) == 0)
            {
                height = value;
                found = true;
            }
        });
        // A name that matches no prefix is placed at height 0.
        place->set_position(Vector3(0.0f, height, 0.0f));
    }
    return copy;
}

template<class Showcase>
void ShowcaseChooseGround(Showcase& showcase)
{
    const std::string name = (*showcase.effects)[showcase.currentIndex]->get_name();
    bool alternate = false;
    // The plain variant looks for either of two name parts. The other looks for one part or two
    // exact names taken from the height table by position, so reordering that table also changes
    // which effects get the alternate ground.
    if constexpr (!kShowcaseWithHeights<Showcase>)
        alternate = ShowcaseContains(name, Texts::kShowcaseAlternateA) || ShowcaseContains(name, Texts::kShowcaseAlternateB);
    else
        alternate = ShowcaseContains(name, Texts::kShowcaseAlternateA) || name == Texts::kSpawnHeightPrefixes[18] ||
                    name == Texts::kSpawnHeightPrefixes[17];
    // The renderer belongs to the showcase's own object, which therefore serves as the ground.
    showcase.template GetComponent<QuarnEngine::Renderer>()->set_material(alternate ? showcase.alternateGroundMaterial
                                                                                     : showcase.defaultGroundMaterial);
}

template<class Showcase>
void ShowcaseStep(Showcase& showcase, bool forward)
{
    // Wraps at both ends: with 5 effects, forward from 4 gives 0 and back from 0 gives 4. The
    // ground is chosen afterwards because it depends on the new index.
    const int32_t count = showcase.effects->Length();
    if (forward)
        showcase.currentIndex = showcase.currentIndex + 1 >= count ? 0 : showcase.currentIndex + 1;
    else
        showcase.currentIndex = showcase.currentIndex == 0 ? count - 1 : showcase.currentIndex - 1;
    ShowcaseChooseGround(showcase);
}

template<class Showcase>
void ShowcaseMouseDown(Showcase& showcase)
{
    const Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    const Ref<QuarnEngine::Collider> ground = showcase.template GetComponent<QuarnEngine::Collider>();
    QuarnEngine::RaycastHit hit;
    // Tests the ray against this object's collider alone; a miss spawns nothing.
    if (!ground->Raycast(camera->ScreenPointToRay(QuarnEngine::Input::get_mousePosition()), hit, 9999.0f))
        return;
    const Ref<Transform> place = showcase.SpawnCurrent()->get_transform();
    // The spawned position holds only a height, so the sum lifts the effect above the hit: (3, 0,
    // 4) plus (0, 1.5, 0) gives (3, 1.5, 4).
    place->set_position(hit.get_point() + place->get_position());
}

template<class Showcase>
void ShowcaseUpdate(Showcase& showcase)
{
    // If both keys go down in the same frame, only the step back is taken.
    if (QuarnEngine::Input::GetKeyDownInt(276))
        showcase.ShowPrevious();
    else if (QuarnEngine::Input::GetKeyDownInt(275))
        showcase.ShowNext();
}

// Body of the repeat coroutine. The coroutine frame keeps only a reference to the showcase, so the
// showcase must outlive it. Each round spawns first and waits afterwards.
template<class Showcase>
Ref<scripting::IEnumerator> ShowcaseRepeat(Showcase& showcase)
{
    for (;;)
    {
        const Ref<Transform> place = showcase.SpawnCurrent()->get_transform();
        // Read before the position is overwritten, since the spawn height is stored nowhere else.
        const float h = place->get_position().y;
        const Vector3 origin = showcase.get_transform()->get_position();
        if (showcase.sequentialPlacement)
        {
            // Sweeps along x from the positive edge to the negative one, then jumps back. With
            // range 2, step 1.5 and offset 2, effects land at 2, 0.5 and -1; the next value, -2.5,
            // is past -2 and becomes 2. The offset lives in the showcase, so a restarted routine
            // carries on from it.
            place->set_position(origin + Vector3(showcase.sweepOffset, h, 0.0f));
            showcase.sweepOffset -= showcase.sweepStep;
            if (showcase.sweepOffset < -showcase.placementRange)
                showcase.sweepOffset = showcase.placementRange;
        }
        else
        {
            const float x = QuarnEngine::Random::Range(-showcase.placementRange, showcase.placementRange);
            const float z = QuarnEngine::Random::Range(-showcase.placementRange, showcase.placementRange);
            place->set_position(origin + Vector3(x, 0.0f, z) + Vector3(0.0f, h, 0.0f));
        }
        // A text that reads as no number ends the loop with the parse failure, which the engine logs;
        // repeat mode stays on, so the next press of its button only switches it off.
        float seconds = 0.0f;
        // The text is read anew each round, so an edited interval applies from the next spawn. As
        // the effect is already placed by now, one still appears when the text can't be parsed.
        if (!ShowcaseParseSeconds(showcase.repeatIntervalText, seconds))
            throw System::FormatException("Input string was not in a correct format.");
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(seconds);
    }
}

template<class Showcase>
void ShowcaseGui(Showcase& showcase)
{
    constexpr bool heights = kShowcaseWithHeights<Showcase>;
    // Starting at 5 and 10 narrower than the screen, the area leaves a margin of 5 on each side: a
    // width of 1920 gives 1910.
    GUILayout::BeginArea(QuarnEngine::Rect(5.0f, 20.0f, static_cast<float>(QuarnEngine::Screen::get_width()) - 10.0f, heights ? 30.0f : 60.0f));
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::Label(Texts::kShowcaseTitle, ShowcaseWidth(heights ? 50.0f : 0.0f));
    if (GUILayout::Button(Texts::kShowcasePrevious, ShowcaseWidth(heights ? 20.0f : 0.0f)))
        showcase.ShowPrevious();
    // Evaluated after the button before it, so a press there already shows the new effect's name
    // in this pass.
    GUILayout::Label((*showcase.effects)[showcase.currentIndex]->get_name(), ShowcaseWidth(heights ? 190.0f : 210.0f));
    if (GUILayout::Button(Texts::kShowcaseNext, ShowcaseWidth(heights ? 20.0f : 0.0f)))
        showcase.ShowNext();
    GUILayout::Label(Texts::kShowcaseHint, ShowcaseWidth(heights ? 0.0f : 150.0f));
    if (GUILayout::Button(TargetOrbiter::orbitingEnabled ? Texts::kShowcaseOrbitOn : Texts::kShowcaseOrbitOff, ShowcaseWidth(heights ? 140.0f : 0.0f)))
        TargetOrbiter::orbitingEnabled = !TargetOrbiter::orbitingEnabled;
    if (GUILayout::Button(showcase.repeating ? Texts::kShowcaseRepeatOn : Texts::kShowcaseRepeatOff, ShowcaseWidth(140.0f)))
    {
        // The old state is saved because the flag is flipped before the routine is started or
        // stopped. Both calls use the name under which RepeatSpawn is registered below, and these
        // must stay the same.
        const bool wasOn = showcase.repeating;
        showcase.repeating = !showcase.repeating;
        if (wasOn)
            showcase.StopCoroutine(Texts::kRepeatSpawnRoutine);
        else
            showcase.StartCoroutine(Texts::kRepeatSpawnRoutine);
    }
    showcase.repeatIntervalText = GUILayout::TextField(showcase.repeatIntervalText, 10, ShowcaseWidth(42.0f));
    // Static, so the pattern is compiled once per variant and not on every GUI pass. Matches are
    // removed right after editing, before the coroutine can read the text; an empty field still
    // gets through and fails in the parser.
    static const std::regex kPattern(Texts::kShowcaseIntervalPattern);
    showcase.repeatIntervalText = std::regex_replace(showcase.repeatIntervalText, kPattern, "");
    // Only the renderer is switched. Clicks are tested against the collider, which this leaves
    // alone.
    const Ref<QuarnEngine::Renderer> ground = showcase.template GetComponent<QuarnEngine::Renderer>();
    if (GUILayout::Button(ground->get_enabled() ? Texts::kShowcaseGroundShown : Texts::kShowcaseGroundHidden, ShowcaseWidth(90.0f)))
        ground->set_enabled(!ground->get_enabled());
    if (GUILayout::Button(showcase.slowMotion ? Texts::kShowcaseSlowOn : Texts::kShowcaseSlowOff, ShowcaseWidth(100.0f)))
    {
        showcase.slowMotion = !showcase.slowMotion;
        // The time scale is global, so it slows the effect motions too: an orbiter at 30 degrees
        // per second covers about 9.9 per real second.
        QuarnEngine::Time::set_timeScale(showcase.slowMotion ? 0.33f : 1.0f);
    }
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
}
} // namespace

Ref<SpawnHeightTable> MakeSpawnHeights()
{
    Ref<SpawnHeightTable> table = SpawnHeightTable::New();
    // The bound must equal the length of both tables, since each index reads one entry from each.
    for (int i = 0; i < 24; ++i)
        table->Add(Texts::kSpawnHeightPrefixes[i], kSpawnHeightValues[i]);
    return table;
}

EffectShowcase::~EffectShowcase() = default;
EffectShowcaseWithHeights::~EffectShowcaseWithHeights() = default;


// The members of both classes only forward to the shared templates. These use the same member
// names on either type, so a field or method they touch must exist in both classes.
void EffectShowcase::OnMouseDown() { ShowcaseMouseDown(*this); }
void EffectShowcase::Update() { ShowcaseUpdate(*this); }
void EffectShowcase::OnGUI() { ShowcaseGui(*this); }
Ref<scripting::IEnumerator> EffectShowcase::RepeatSpawn() { return ShowcaseRepeat(*this); }
Ref<GameObject> EffectShowcase::SpawnCurrent() { return ShowcaseSpawn(*this); }
void EffectShowcase::ShowPrevious() { ShowcaseStep(*this, false); }
void EffectShowcase::ShowNext() { ShowcaseStep(*this, true); }

void EffectShowcaseWithHeights::OnMouseDown() { ShowcaseMouseDown(*this); }
void EffectShowcaseWithHeights::Update() { ShowcaseUpdate(*this); }
void EffectShowcaseWithHeights::OnGUI() { ShowcaseGui(*this); }
Ref<scripting::IEnumerator> EffectShowcaseWithHeights::RepeatSpawn() { return ShowcaseRepeat(*this); }
Ref<GameObject> EffectShowcaseWithHeights::SpawnCurrent() { return ShowcaseSpawn(*this); }
void EffectShowcaseWithHeights::ShowPrevious() { ShowcaseStep(*this, false); }
void EffectShowcaseWithHeights::ShowNext() { ShowcaseStep(*this, true); }
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::EffectShowcase, FsmStoredNames::kGameScriptsLibrary, "EffectShowcase", EFFECT_SHOWCASE_FIELDS)
{
    using Quarn::Game::EffectShowcase;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&EffectShowcase::OnMouseDown>("OnMouseDown");
    c.Method<&EffectShowcase::Update>("Update");
    c.Method<&EffectShowcase::OnGUI>("OnGUI");
    // Registered under the constant that the GUI passes to StartCoroutine and StopCoroutine,
    // rather than a separate literal that could drift apart from it.
    c.Method<&EffectShowcase::RepeatSpawn>(Quarn::Game::Texts::kRepeatSpawnRoutine, scripting::kMethodPrivate);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::EffectShowcaseWithHeights, FsmStoredNames::kGameScriptsLibrary, "EffectShowcaseWithHeights",
                               EFFECT_SHOWCASE_WITH_HEIGHTS_FIELDS)
{
    using Quarn::Game::EffectShowcaseWithHeights;
    // Both variants derive directly from ScriptBehaviour, not from each other, so each has to
    // register its full set of methods.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&EffectShowcaseWithHeights::OnMouseDown>("OnMouseDown");
    c.Method<&EffectShowcaseWithHeights::Update>("Update");
    c.Method<&EffectShowcaseWithHeights::OnGUI>("OnGUI");
    c.Method<&EffectShowcaseWithHeights::RepeatSpawn>(Quarn::Game::Texts::kRepeatSpawnRoutine, scripting::kMethodPrivate);
}
