// The coins and the score they raise: a trigger circle each, with the coin image, an audio source with
// the coin clip and a particle system for the burst; a machine that hides the coin, plays the clip,
// bursts the particles and broadcasts the pick-up once a tagged body enters; and the score text on the
// controls' canvas, whose machine counts the pick-ups.
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelLevelActions.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelProfileActions.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/StateMachine/Actions/Audio/AudioActions.h"
#include "Scripts/StateMachine/Actions/Convert/ConvertActions.h"
#include "Scripts/StateMachine/Actions/Material/MaterialActions.h"
#include "Scripts/StateMachine/Actions/Math/MathActions.h"
#include "Scripts/StateMachine/Actions/Particles/ParticleSystemActions.h"
#include "Scripts/StateMachine/Actions/Physics2D/Contact2dActions.h"
#include "Scripts/StateMachine/Actions/StateMachine/BroadcastEvent.h"
#include "Scripts/StateMachine/Actions/UI/UiWidgetActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/UI/Text.h"
#include "Scripts/UI/UILibrary.h"
#include "Tools/DemoLevel/DemoLevel.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Tools/DemoLevel/DemoLevelMachine.h"
#include "Tools/DemoLevel/DemoLevelParts.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

using Layout = DemoLevelLayout;
using scripting::MakeRef;
using scripting::Ref;
namespace fsm = Quarn::StateMachine;
namespace fsma = Quarn::StateMachine::Actions;

namespace
{
// Replaces whatever error held and returns false, so a caller can report and leave in one return
// statement.
bool DemoCoinsFail(std::string& error, const std::string& what)
{
    error = "the demo level's coins cannot be made: " + what;
    return false;
}

// The coin clip: the WAV file the art step wrote, played from its place in the data folder.
AudioClip* DemoCoinClip(DataFolderWriter& data)
{
    // Null here is what DemoLevelAddCoins reports as an unregistered class.
    auto* clip = dynamic_cast<AudioClip*>(ProduceObject(ClassIDs::AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    // The defaults go in first, because the setters below would otherwise be overwritten by them.
    clip->ResetToDefaults();
    // The clip's bytes are made again only to learn their number; the clip object gets a file
    // name, an offset and a size, not the sound itself. MakeDemoCoinClip must therefore give the
    // same length here as when the file was written.
    const std::vector<uint8_t> bytes = MakeDemoCoinClip();
    StreamedResource resource;
    resource.m_Source = kDemoCoinClipFile;
    // The range covers the whole WAV file, header included, so it starts at 0 and runs for the
    // full byte count.
    resource.m_Offset = 0;
    resource.m_Size = bytes.size();
    clip->SetResource(resource);
    // One channel of 16-bit samples, matching what MakeDemoCoinClip produces: 22050 samples a
    // second for 0.18 seconds is about 3969 samples, or 7938 bytes of sound data. A change to the
    // clip's format has to be repeated here.
    clip->SetFormat(kDemoCoinClipRate, 1, 16, kDemoCoinClipSeconds);
    clip->SetLoadType(kAudioClipDecompressOnLoad);
    clip->SetPreloadAudioData(true);
    clip->SetLegacy3D(false);
    clip->SetName(Layout::kCoinClipName);
    data.AddSharedAsset(0, clip);
    return clip;
}

// A short burst of small gold sparks around the coin, played once by the coin's machine.
bool DemoCoinParticles(SceneWriter& scene, GameObject& coin)
{
    // The three objects the burst needs are fetched first and checked together, so no setting is
    // touched unless all of them exist. False is turned into a message by DemoLevelAddCoins.
    auto* system = dynamic_cast<ParticleSystem*>(scene.AddComponent(coin, "ParticleSystem"));
    // The system brings its renderer along.
    auto* renderer = dynamic_cast<ParticleSystemRenderer*>(coin.FindComponentOfClass(ClassIDs::ParticleSystemRenderer));
    Material* material = DemoLevelSpriteMaterial();
    if (system == nullptr || renderer == nullptr || material == nullptr)
        return false;
    ParticleSystemSettings& settings = system->GetSettings();
    // Neither looping nor started on load, the system stays idle until the coin's machine plays it
    // in the collected state.
    settings.looping = false;
    settings.playOnAwake = false;
    // The system runs for as long as one spark lives, and all sparks are born at time 0, so the
    // run and the sparks end together.
    settings.lengthInSec = Layout::kCoinBurstLifetime;
    settings.moveWithTransform = false;
    EmissionSettings& emission = system->GetEmissionModule().settings;
    // With no steady emission, every spark comes from the single burst at time 0.
    emission.rate.SetScalar(0.0f);
    emission.m_BurstCount = 1;
    emission.burstTimes[0] = 0.0f;
    // The burst count is stored in 16 bits, so the layout's value must not exceed 65535.
    emission.burstCounts[0] = static_cast<uint16_t>(Layout::kCoinBurstCount);
    InitialModule& initial = system->GetInitialModule();
    initial.startLifetime.SetScalar(Layout::kCoinBurstLifetime);
    initial.startSpeed.SetScalar(3.0f);
    initial.startSize.SetScalar(0.12f);
    // Both ends of the colour range are the same, so the sparks do not vary in colour.
    initial.startColor.minColor = initial.startColor.maxColor = Layout::kCoinColor;
    ShapeModule& shape = system->GetShapeModule();
    // Sparks start anywhere inside a sphere of the coin's radius, so the burst seems to come from
    // the whole coin and not from its centre.
    shape.type = kShapeSphereVolume;
    shape.radius = Layout::kCoinRadius;
    // The slot has to exist before a material can be put in it. The renderer takes the material by
    // its instance ID, not by pointer.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    return true;
}

// The first coin also completes the level (the level flow's profile actions mark the current level
// completed) and, after a pause, goes back to the level-selection screen.
Ref<fsm::FsmInstance> DemoCoinMachine(bool completesLevel)
{
    Ref<fsma::Physics2dDetectTrigger> detect = MakeRef<fsma::Physics2dDetectTrigger>();
    // Each action is reset before its fields are filled in; a reset afterwards would wipe them.
    detect->RestoreDefaults();
    detect->triggerKind = fsma::Trigger2DKind::OnTriggerEnter2D;
    detect->tagFilter = fsm::FsmString::FromString(Layout::kPlayerTag);
    // The same constant names the event in the waiting state's transition below; the two must
    // agree or the coin would never leave that state.
    detect->sendEvent = fsm::FsmNamedEvent::GetOrCreate(Layout::kCoinCollectedEvent);
    // Hidden for good: the sprite renderer (the coin's first renderer) goes off and stays off.
    Ref<fsma::SetVisibility> hide = MakeRef<fsma::SetVisibility>();
    hide->RestoreDefaults();
    hide->visible = fsm::FsmBool::FromBool(false);
    // This matters for the first coin, whose machine leaves the collected state after the pause: a
    // reset on exit would bring the coin back into view just before the menu loads.
    hide->resetOnExit = false;
    Ref<fsma::PlayAudio> chime = MakeRef<fsma::PlayAudio>();
    // No clip is named here; the sound is the one DemoLevelAddCoins puts on the coin's audio
    // source.
    chime->RestoreDefaults();
    Ref<fsma::ParticleSystemPlay> burst = MakeRef<fsma::ParticleSystemPlay>();
    burst->RestoreDefaults();
    Ref<fsma::BroadcastEvent> tell = MakeRef<fsma::BroadcastEvent>();
    tell->RestoreDefaults();
    // This event is the only link between a coin and the score: the score machine's showing state
    // waits for the same name, so the coins need no reference to the text.
    tell->sendEvent = fsm::FsmString::FromString(Layout::kCoinPickedEvent);
    tell->excludeSelf = fsm::FsmBool::FromBool(true);
    // An ordinary coin has two states, and the collected one has no way out. Since only the
    // waiting state detects the trigger, a coin counts once however often the player crosses it.
    if (!completesLevel)
        return DemoLevelMachine(Layout::kCoinMachine, {{Layout::kCoinWaitingState, {detect}, {{Layout::kCoinCollectedEvent, Layout::kCoinCollectedState}}},
                                                       {Layout::kCoinCollectedState, {hide, chime, burst, tell}, {}}});
    Ref<fsma::PelGetCurrentLevelName> current = MakeRef<fsma::PelGetCurrentLevelName>();
    current->RestoreDefaults();
    // The level's name passes between two actions through a machine variable: this one writes it,
    // and the completing action below reads it by the same name.
    current->result = MakeRef<fsm::FsmString>(fsm::FsmNameArg(Layout::kLevelNameVariable));
    Ref<fsma::PelSetLevelCompleted> complete = MakeRef<fsma::PelSetLevelCompleted>();
    complete->RestoreDefaults();
    complete->levelName = MakeRef<fsm::FsmString>(fsm::FsmNameArg(Layout::kLevelNameVariable));
    complete->value = fsm::FsmBool::FromBool(true);
    Ref<fsma::Wait> pause = MakeRef<fsma::Wait>();
    pause->RestoreDefaults();
    // The pause holds the machine in the collected state, leaving time for the chime and the burst
    // before its finish event leads to the state that loads the menu.
    pause->time = fsm::FsmFloat::FromFloat(DemoSelectLayout::kBackToMenuSeconds);
    pause->finishEvent = fsm::FsmNamedEvent::GetOrCreate(Layout::kBackToMenuEvent);
    Ref<fsma::PelLoadLevelByName> back = MakeRef<fsma::PelLoadLevelByName>();
    back->RestoreDefaults();
    back->levelName = fsm::FsmString::FromString(DemoSelectLayout::kMenuLevelName);
    // The order in the collected state matters: the current level's name must be fetched before
    // the level is marked completed, or the mark would be made under a name not yet filled in.
    Ref<fsm::FsmInstance> machine = DemoLevelMachine(
        Layout::kCoinMachine,
        {{Layout::kCoinWaitingState, {detect}, {{Layout::kCoinCollectedEvent, Layout::kCoinCollectedState}}},
         {Layout::kCoinCollectedState, {hide, chime, burst, tell, current, complete, pause}, {{Layout::kBackToMenuEvent, Layout::kBackToMenuState}}},
         {Layout::kBackToMenuState, {back}, {}}});
    // The actions above hold variables by name only; this declares the variable of that name in
    // the machine's own set, giving both of them one shared value.
    Ref<fsm::FsmArray<fsm::FsmString>> strings = fsm::FsmArray<fsm::FsmString>::New(1);
    (*strings)[0] = MakeRef<fsm::FsmString>(fsm::FsmNameArg(Layout::kLevelNameVariable));
    machine->GetVariableSet()->SetStringArray(strings);
    return machine;
}
} // namespace

// Puts the score text under the canvas and gives it a machine that counts. The built-in font must
// already be loaded, since it is looked up here and not created.
bool DemoLevelAddScore(SceneWriter& scene, GameObject& canvas, std::string& error)
{
    GameObject& holder = scene.AddGameObject(Layout::kScoreName, &canvas);
    auto* rect = dynamic_cast<RectTransform*>(scene.AddComponent(holder, "RectTransform"));
    if (rect == nullptr || scene.AddComponent(holder, "CanvasRenderer") == nullptr)
        return DemoCoinsFail(error, scene.GetError());
    // Both anchors sit on the same point, so the box does not stretch with the canvas and the size
    // delta below is its actual size.
    rect->SetAnchorMin(Vector2f(Layout::kScoreAnchor[0], Layout::kScoreAnchor[1]));
    rect->SetAnchorMax(Vector2f(Layout::kScoreAnchor[0], Layout::kScoreAnchor[1]));
    rect->SetAnchoredPosition(Vector2f(Layout::kScorePosition[0], Layout::kScorePosition[1]));
    rect->SetSizeDelta(Vector2f(Layout::kScoreSize[0], Layout::kScoreSize[1]));
    const scripting::ScriptLibrary& ui = QuarnEngine::UI::kUILibrary;
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(scene.AddScript(holder, ui.assembly, ui.nameSpace, "Text"));
    auto* text = behaviour != nullptr ? dynamic_cast<QuarnEngine::UI::Text*>(behaviour->GetInstance()) : nullptr;
    if (text == nullptr)
        return DemoCoinsFail(error, "the score text cannot be added: " + scene.GetError());
    // The font is found by name among all loaded fonts. The loop does not stop at a match, so with
    // several of that name the last one stays; with none, the check below fails the build of the
    // score.
    std::vector<Object*> fonts;
    FindObjectsOfClass(ClassIDs::Font, &fonts, true);
    for (Object* font : fonts)
        if (std::string(font->GetName()) == "Arial")
            text->SetFont(Ref<QuarnEngine::Font>(dynamic_cast<QuarnEngine::Font*>(GetOrCreateScriptingWrapper(font))));
    if (!text->GetFont())
        return DemoCoinsFail(error, "the built-in font was not added first");
    text->SetFontSize(Layout::kScoreFontSize);
    text->SetAlignment(QuarnEngine::TextAnchor::MiddleRight);
    text->SetColor(QuarnEngine::Color(1.0f, 0.9f, 0.3f, 1.0f));
    // The showing state has no actions, so nothing writes the text before the first pick-up; the
    // starting zero has to be set here.
    text->SetText("0");

    // Every pick-up adds one and shows the sum; the counting state finishes at once and goes back.
    Ref<fsma::AddToInteger> add = MakeRef<fsma::AddToInteger>();
    add->RestoreDefaults();
    add->intVariable = MakeRef<fsm::FsmInteger>(fsm::FsmNameArg(Layout::kScoreVariable));
    add->add = fsm::FsmInteger::FromInt(1);
    Ref<fsma::ConvertIntegerToString> convert = MakeRef<fsma::ConvertIntegerToString>();
    convert->RestoreDefaults();
    convert->intVariable = MakeRef<fsm::FsmInteger>(fsm::FsmNameArg(Layout::kScoreVariable));
    convert->stringVariable = MakeRef<fsm::FsmString>(fsm::FsmNameArg(Layout::kScoreTextVariable));
    Ref<fsma::UiTextSetText> show = MakeRef<fsma::UiTextSetText>();
    show->RestoreDefaults();
    show->text = MakeRef<fsm::FsmString>(fsm::FsmNameArg(Layout::kScoreTextVariable));
    // Each counting action uses the result of the one before: with the score at 4, add makes it 5,
    // convert writes "5" into the text variable, and show puts that on screen. Converting before
    // adding would leave the display one behind. The way back is taken from the built-in event
    // table by index, so it depends on that table's order.
    Ref<fsm::FsmInstance> machine = DemoLevelMachine(
        Layout::kScoreMachine, {{Layout::kScoreShowingState, {}, {{Layout::kCoinPickedEvent, Layout::kScoreCountingState}}},
                                {Layout::kScoreCountingState, {add, convert, show}, {{FsmStoredNames::kBuiltInEventNames[6], Layout::kScoreShowingState}}}});
    // The score and its text are declared in the machine's variable set, as the three actions
    // refer to them only by name. The integer keeps the running sum between pick-ups.
    Ref<fsm::FsmArray<fsm::FsmInteger>> ints = fsm::FsmArray<fsm::FsmInteger>::New(1);
    (*ints)[0] = MakeRef<fsm::FsmInteger>(fsm::FsmNameArg(Layout::kScoreVariable));
    machine->GetVariableSet()->SetIntegerArray(ints);
    Ref<fsm::FsmArray<fsm::FsmString>> strings = fsm::FsmArray<fsm::FsmString>::New(1);
    (*strings)[0] = MakeRef<fsm::FsmString>(fsm::FsmNameArg(Layout::kScoreTextVariable));
    machine->GetVariableSet()->SetStringArray(strings);
    if (AddStateMachine(scene, holder, machine) == nullptr)
        return DemoCoinsFail(error, scene.GetError());
    return true;
}

// Builds every coin of the layout's table around one shared clip, each with a machine of its own.
// The first failure ends the work with false, and coins already added stay in the scene.
bool DemoLevelAddCoins(DataFolderWriter& data, SceneWriter& scene, std::string& error)
{
    AudioClip* clip = DemoCoinClip(data);
    if (clip == nullptr)
        return DemoCoinsFail(error, "the AudioClip class is not registered");
    // The picture is as wide as the trigger circle: a radius of 0.25 would give a side of 0.5.
    const float side = 2.0f * Layout::kCoinRadius;
    for (const Layout::Coin& placed : Layout::kCoins)
    {
        // The first coin is recognised by its address, which works only because the loop variable
        // is a reference; a copy would never match. Reordering the table changes which coin
        // completes the level.
        const bool first = &placed == &Layout::kCoins[0];
        GameObject& coin = scene.AddGameObject(placed.name);
        SceneWriter::TransformOf(coin).SetLocalPosition(Layout::At(placed.center));
        auto* collider = dynamic_cast<CircleCollider2D*>(scene.AddComponent(coin, "CircleCollider2D"));
        if (collider == nullptr)
            return DemoCoinsFail(error, scene.GetError());
        collider->SetRadius(Layout::kCoinRadius);
        // As a trigger the circle does not block the player, and it raises the enter message the
        // waiting state listens for.
        collider->SetIsTrigger(true);
        // The sprite renderer first: the machine hides the coin's first renderer.
        if (DemoLevelAddImageRenderer(data, scene, coin, DemoImage::Coin, side, side, Layout::kCoinColor, error) == nullptr)
            return false;
        auto* source = dynamic_cast<AudioSource*>(scene.AddComponent(coin, "AudioSource"));
        // The particle system brings a renderer too, so it must be added after the sprite's;
        // otherwise the machine would hide the sparks' renderer and leave the coin visible.
        if (source == nullptr || !DemoCoinParticles(scene, coin))
            return DemoCoinsFail(error, "the audio source or the particle system cannot be added: " + scene.GetError());
        source->SetAudioClip(clip);
        // Silent on load; the chime is started by the machine alone.
        source->SetPlayOnAwake(false);
        if (AddStateMachine(scene, coin, DemoCoinMachine(first)) == nullptr)
            return DemoCoinsFail(error, scene.GetError());
    }
    return true;
}
