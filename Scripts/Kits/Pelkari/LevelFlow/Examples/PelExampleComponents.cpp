/*
 * Small scene components that turn clicks, taps and GUI events into calls on the static level and
 * profile classes. Components that finish or complete a level follow one order: read the current
 * level's name, write to the profile under that name, then load the menu level. Those that need
 * the main camera get it through shared helpers, which take a per-component flag by reference so
 * that the warning is not repeated each frame. The registrations at the end bind the script names
 * to the C++ methods.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelExampleComponents.h"

#include <initializer_list>
#include <limits>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelExampleTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace PelLevelManager
{
namespace ExampleTexts = PelExampleTexts;
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Asks the engine's own bool operator instead of testing the reference for null, so the engine
// decides whether the object still counts.
bool PelExampleAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// The main camera, or null after one warning (per component) that there is none.
Ref<QuarnEngine::Camera> PelExampleCamera(QuarnEngine::Component& component, bool& reported)
{
    // Looked up on each call and not kept, so a main camera that appears later is picked up
    // without a restart of the component.
    const Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (PelExampleAlive(Ref<Object>(camera)))
        return camera;
    // The flag belongs to the caller and is not cleared again: a component that loses its camera a
    // second time stays silent.
    if (!reported)
        PelLog::Write(1, ExampleTexts::kNoMainCamera, Ref<Object>(&component));
    reported = true;
    return nullptr;
}

// The label rectangle below the object's screen point, in the immediate-mode GUI's coordinates.
bool PelExampleLabelRect(QuarnEngine::Component& component, bool& reported, QuarnEngine::Rect& rect)
{
    // A plain null test is enough here, because the helper already turns a camera that is not
    // alive into null.
    const Ref<QuarnEngine::Camera> camera = PelExampleCamera(component, reported);
    if (!camera)
        return false;
    const Vector3 p = camera->WorldToScreenPoint(component.get_transform()->get_position());
    // The rectangle is 100 wide and centred on the point: with p.x at 400 it spans 350 to 450.
    rect = QuarnEngine::Rect(p.x - 50.0f, p.y + 100.0f, 100.0f, 50.0f);
    return true;
}

// Copies the names, in list order, into the script array type that the level query takes.
Ref<PelTextArray> PelExampleNames(std::initializer_list<std::string> names)
{
    Ref<PelTextArray> array = PelTextArray::New(static_cast<int32_t>(names.size()));
    int32_t i = 0;
    for (const std::string& name : names)
        (*array)[i++] = name;
    return array;
}
} // namespace

// ---- PelLevelFinishTrigger ----

PelLevelFinishTrigger::PelLevelFinishTrigger() = default;
PelLevelFinishTrigger::~PelLevelFinishTrigger() = default;

void PelLevelFinishTrigger::Update()
{
    if (QuarnEngine::Input::GetMouseButton(0))
    {
        // The mouse position is a Vector3; its z is dropped, as the test needs a screen point
        // alone.
        const Vector3 mouse = QuarnEngine::Input::get_mousePosition();
        TestScreenPoint(QuarnEngine::Vector2(mouse.x, mouse.y));
    }
    if (QuarnEngine::Input::get_touchCount() >= 1)
    {
        // The first touch alone is looked at, and just in the frame it begins, so a resting or
        // dragged finger does not test again.
        const QuarnEngine::Touch touch = QuarnEngine::Input::GetTouch(0);
        if (touch.get_phase() == QuarnEngine::TouchPhase::Began)
            TestScreenPoint(touch.get_position());
    }
}

// Turns a screen point into a ray from the main camera and finishes the level if the first
// collider it meets is on this very object.
void PelLevelFinishTrigger::TestScreenPoint(QuarnEngine::Vector2 point)
{
    const Ref<QuarnEngine::Camera> camera = PelExampleCamera(*this, m_NoCameraReported);
    if (!camera)
        return;
    Vector3 screen(point.x, point.y, 0.0f);
    const QuarnEngine::Ray ray = QuarnEngine::Camera::INTERNAL_CALL_ScreenPointToRay(camera, screen);
    QuarnEngine::RaycastHit hit;
    // The ray has no length limit but keeps to the default raycast layers: an object outside them
    // can't be tapped, and another collider in front of this one takes the hit.
    if (!QuarnEngine::Physics::Raycast(ray.get_origin(), ray.get_direction(), hit, std::numeric_limits<float>::infinity(),
                                       QuarnEngine::Physics::DefaultRaycastLayers))
        return;
    const Ref<QuarnEngine::Collider>& collider = hit.get_collider();
    // Compares the game objects by identity, so a collider on a child object does not count as
    // this one.
    if (PelExampleAlive(Ref<Object>(collider)) && collider->get_gameObject().Get() == get_gameObject().Get())
        Finish();
}

// Also registered as a script method, so it can run without a tap; it therefore relies on nothing
// that the ray test found.
void PelLevelFinishTrigger::Finish()
{
    const std::string level = PelLevel::get_currentLevelName();
    // Star numbers start at 1: a starCount of 2 stores "star1" and "star2", and 0 stores none.
    // Nothing is set to false, so stars from an earlier, better run are not taken away here.
    for (int32_t n = 1; n <= starCount; ++n)
        PelLevelProfile::SetLevelBoolean(level, ExampleTexts::kStarPrefix + std::to_string(n), true);
    // Without the option the completion is left as it was, not cleared.
    if (markCompleted)
        PelLevelProfile::SetCompleted(level, true);
    // Comes last, so that the stars and the completion are written under the finished level's name
    // before the level changes.
    PelLevel::LoadLevelByName(ExampleTexts::kMenuLevelName);
}

// ---- PelTextBox ----

PelTextBox::PelTextBox() = default;
PelTextBox::~PelTextBox() = default;
// The text is read anew on each GUI event, so a change to the field shows the next time the box is
// drawn.
void PelTextBox::OnGUI() { QuarnEngine::GUILayout::Box(text, nullptr); }

// ---- PelLoadLevelOnClick ----

PelLoadLevelOnClick::PelLoadLevelOnClick() = default;
PelLoadLevelOnClick::~PelLoadLevelOnClick() = default;

// Asks for the menu level by its fixed name without looking it up first, unlike
// PelLevelInfoPanel::BackToMenu, which has a fallback.
void PelLoadLevelOnClick::OnMouseUpAsButton()
{
    PelLog::Write(0, ExampleTexts::kLoadMenuClicked, Ref<Object>(this));
    PelLevel::LoadLevelByName(ExampleTexts::kMenuLevelName);
}

void PelLoadLevelOnClick::OnGUI()
{
    QuarnEngine::Rect rect;
    // The rectangle is filled in just when the helper returns true. Without a camera the label is
    // left out, while the click handler still works.
    if (PelExampleLabelRect(*this, m_NoCameraReported, rect))
        QuarnEngine::GUI::Label(rect, ExampleTexts::kBackToMenuLabel);
}

// ---- PelGroupStatsText ----

PelGroupStatsText::PelGroupStatsText() = default;
PelGroupStatsText::~PelGroupStatsText() = default;

// Fills the text a single time; unlocks or stars gained while the scene runs do not change it.
void PelGroupStatsText::Start()
{
    const Ref<PelText> label = GetComponent<PelText>();
    if (!PelExampleAlive(Ref<Object>(label)))
    {
        PelLog::Write(1, ExampleTexts::kNoText, Ref<Object>(this));
        return;
    }
    const std::string group = PelLevel::get_currentGroupName();
    // Makes a fresh query per call. The filters are set on the query object itself, so sharing one
    // would let the star filter below leak into the level counts.
    const auto query = [&group]() {
        Ref<PelLevelQuery> made = scripting::MakeRef<PelLevelQuery>();
        made->ForGroups(PelExampleNames({group})).OfType(1);
        return made;
    };
    const auto stars = [&query]() {
        Ref<PelLevelQuery> made = query();
        // These names must match what PelLevelFinishTrigger::Finish builds from prefix and number,
        // or stars stored there would not be counted.
        made->WithProperties(PelExampleNames({ExampleTexts::kStarNames[0], ExampleTexts::kStarNames[1], ExampleTexts::kStarNames[2]}));
        return made;
    };
    const int32_t levels = query()->CountLevels();
    const int32_t unlocked = query()->CountUnlocked();
    const int32_t slots = stars()->CountProperties();
    const int32_t earned = stars()->CountEnabledProperties();
    // Counts of 10, 4, 30 and 7 give four lines: "Levels: 10", "Unlocked: 4", "Stars: 30" and
    // "Earned: 7". The line breaks are part of the labels.
    label->text = ExampleTexts::kStatsLabels[0] + std::to_string(levels) + ExampleTexts::kStatsLabels[1] + std::to_string(unlocked) + ExampleTexts::kStatsLabels[2] +
                  std::to_string(slots) + ExampleTexts::kStatsLabels[3] + std::to_string(earned);
}

// ---- PelResetProfileButton ----

PelResetProfileButton::PelResetProfileButton() = default;
PelResetProfileButton::~PelResetProfileButton() = default;

// Hooks the handlers to the sprite on the same object. Without one no handler is bound, but the
// key test in Update does not depend on it.
void PelResetProfileButton::Start()
{
    const Ref<PelSprite> sprite = GetComponent<PelSprite>();
    if (!PelExampleAlive(Ref<Object>(sprite)))
        return;
    sprite->add_onHoverEnter(PelSpriteEventHandler::Bind<&PelResetProfileButton::OnEnter>(this));
    sprite->add_onHoverExit(PelSpriteEventHandler::Bind<&PelResetProfileButton::OnExit>(this));
    sprite->add_onMouseDown(PelSpriteEventHandler::Bind<&PelResetProfileButton::OnPressed>(this));
}

void PelResetProfileButton::OnEnter(Ref<PelSprite> sprite) { sprite->AnimateLocalScale(30, Vector3(1.5f, 1.5f, 1.5f), 1.0f); }
// Goes back to a scale of exactly 1, not to the one the sprite had before, so the button should be
// set up at scale 1 in its scene.
void PelResetProfileButton::OnExit(Ref<PelSprite> sprite) { sprite->AnimateLocalScale(30, Vector3(1.0f, 1.0f, 1.0f), 1.0f); }
void PelResetProfileButton::OnPressed(Ref<PelSprite>) { ResetProfile(); }

void PelResetProfileButton::Update()
{
    // While the key is held: every frame of it resets and reloads again.
    if (resetKeyEnabled && QuarnEngine::Input::GetKeyInt(kResetKey))
        ResetProfile();
}

// The reset has to come before the reload, so that the level starts again on the emptied profile.
// It is static and uses no state of the button.
void PelResetProfileButton::ResetProfile()
{
    PelLevelProfile::Reset();
    PelLevel::ReloadCurrentLevel();
}

// ---- PelCompleteLevelOnClick ----

PelCompleteLevelOnClick::PelCompleteLevelOnClick() = default;
PelCompleteLevelOnClick::~PelCompleteLevelOnClick() = default;

void PelCompleteLevelOnClick::OnMouseUpAsButton()
{
    PelLog::Write(0, ExampleTexts::kCompleteClicked, Ref<Object>(this));
    // Read once, so that the completion and the score are stored under the same level.
    const std::string level = PelLevel::get_currentLevelName();
    PelLevelProfile::SetCompleted(level, true);
    // The score is written as it stands, with no comparison against one stored earlier.
    PelLevelProfile::SetLevelInteger(level, ExampleTexts::kScoreProperty, score);
    PelLevel::LoadLevelByName(ExampleTexts::kMenuLevelName);
}

void PelCompleteLevelOnClick::OnGUI()
{
    QuarnEngine::Rect rect;
    // With the default score of 100 the label reads "Complete with score 100".
    if (PelExampleLabelRect(*this, m_NoCameraReported, rect))
        QuarnEngine::GUI::Label(rect, ExampleTexts::kCompleteLabel + std::to_string(score));
}
} // namespace PelLevelManager

// The field list comes from the header's macro, so a new field is added there and not here.
// TestScreenPoint is left out, as just Update calls it.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelFinishTrigger, PelLevelManager::kPelLevelFlowLibrary, "PelLevelFinishTrigger",
                               PEL_LEVEL_FINISH_TRIGGER_FIELDS)
{
    using C = PelLevelManager::PelLevelFinishTrigger;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&C::Update>("Update").Method<&C::Finish>("Finish");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelTextBox, PelLevelManager::kPelLevelFlowLibrary, "PelTextBox", PEL_TEXT_BOX_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelLevelManager::PelTextBox::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLoadLevelOnClick, PelLevelManager::kPelLevelFlowLibrary, "PelLoadLevelOnClick",
                               PEL_LOAD_LEVEL_ON_CLICK_FIELDS)
{
    using C = PelLevelManager::PelLoadLevelOnClick;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&C::OnMouseUpAsButton>("OnMouseUpAsButton").Method<&C::OnGUI>("OnGUI");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelGroupStatsText, PelLevelManager::kPelLevelFlowLibrary, "PelGroupStatsText",
                               PEL_GROUP_STATS_TEXT_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelLevelManager::PelGroupStatsText::Start>("Start");
}

// The three sprite handlers are not listed: Start binds them by member pointer, so they need no
// script name.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelResetProfileButton, PelLevelManager::kPelLevelFlowLibrary, "PelResetProfileButton",
                               PEL_RESET_PROFILE_BUTTON_FIELDS)
{
    using C = PelLevelManager::PelResetProfileButton;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&C::Start>("Start").Method<&C::Update>("Update").Method<&C::ResetProfile>("ResetProfile");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelCompleteLevelOnClick, PelLevelManager::kPelLevelFlowLibrary, "PelCompleteLevelOnClick",
                               PEL_COMPLETE_LEVEL_ON_CLICK_FIELDS)
{
    using C = PelLevelManager::PelCompleteLevelOnClick;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&C::OnMouseUpAsButton>("OnMouseUpAsButton").Method<&C::OnGUI>("OnGUI");
}
