/*
 * Connects two scene components to a dungeon generator through its handler lists. One answers the
 * generator's call for extra tiles with a single request; the other starts generations and turns
 * the statistics of a completed one into panel text. Control runs from Start or a key press in
 * Update to Generate, back through OnStatusChanged, which rebuilds the text, and on to OnGUI,
 * which draws whatever text is stored. Both components keep the handler they added, because
 * OnDestroy needs that same handler to take it off the generator again.
 */
#include "Scripts/Kits/Tessik/Demo/DemoGeneration.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Tessik/Demo/DemoTexts.h"
#include "Scripts/Kits/Tessik/Internal/KitText.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"

namespace Tessik
{
namespace
{
// Throws when the dungeon or its generator is null, so callers can use the result without a test
// of their own. OnDestroy makes its own checks instead, since a missing generator is no error
// there.
DungeonGenerator& GeneratorOf(const scripting::Ref<RuntimeDungeon>& dungeon)
{
    if (!dungeon || !dungeon->Generator)
        throw System::NullReferenceException();
    return *dungeon->Generator;
}

// Takes the input query as a function pointer, so that the pressed, released and held tests share
// one cast from the integer key constants.
bool KeyOf(bool (*query)(QuarnEngine::KeyCode), int32_t key) { return query(static_cast<QuarnEngine::KeyCode>(key)); }
} // namespace

DemoTileInjector::~DemoTileInjector() = default;

void DemoTileInjector::Start()
{
    // Bound once and kept in the field: OnDestroy must hand back this handler, not a newly bound
    // one.
    injector = TileInjectionHandler::Bind<&DemoTileInjector::InjectTiles>(this);
    GeneratorOf(Dungeon).add_TileInjectors(injector);
}

void DemoTileInjector::OnDestroy()
{
    // The generator's handler list holds this component: let go of each other.
    if (injector && Dungeon && Dungeon->Generator)
        Dungeon->Generator->remove_TileInjectors(injector);
    injector = nullptr;
    Dungeon = nullptr;
}

void DemoTileInjector::InjectTiles(scripting::Ref<System::Random>, scripting::Ref<TileInjectionRequestList>& requests)
{
    if (!requests)
        throw System::NullReferenceException();
    // A new request is built from the current field values at each call, so a changed depth or
    // tile set counts from the next call on. The closing false makes the tile optional.
    requests->Add(scripting::MakeRef<TileInjectionRequest>(TileSet, OnMainPath, PathDepth, BranchDepth, false));
}

DemoGenerationInfo::~DemoGenerationInfo() = default;

const scripting::Ref<RuntimeDungeon>& DemoGenerationInfo::GetDungeon()
{
    // The engine's own truth test decides whether the cached dungeon still counts, so the lookup
    // runs again when it fails. The result may still be null; GeneratorOf turns that into an
    // exception.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(dungeon.Get())))
        dungeon = scripting::RefCast<RuntimeDungeon>(get_gameObject()->GetComponentInDescendants(scripting::ClassOf<RuntimeDungeon>()));
    return dungeon;
}

void DemoGenerationInfo::Start()
{
    // The listener goes on before the first Generate, so that a generation completing inside that
    // call already fills the panel.
    listener = GenerationStatusHandler::Bind<&DemoGenerationInfo::OnStatusChanged>(this);
    GeneratorOf(GetDungeon()).add_StatusChanged(listener);
    Generate();
}

void DemoGenerationInfo::OnDestroy()
{
    // Reads the cached field rather than GetDungeon(), so that tearing down does not begin a new
    // search through the object's descendants.
    if (listener && dungeon && dungeon->Generator)
        dungeon->Generator->remove_StatusChanged(listener);
    listener = nullptr;
    dungeon = nullptr;
}

void DemoGenerationInfo::Generate() { GeneratorOf(GetDungeon()).Generate(); }

void DemoGenerationInfo::OnStatusChanged(scripting::Ref<DungeonGenerator> generator, int32_t status)
{
    // Statuses other than Complete leave the previous text standing, so the panel keeps the last
    // completed generation's figures while a new one runs.
    if (status != static_cast<int32_t>(GenerationStatus::Complete) || !generator)
        return;
    const GenerationStatistics& stats = *generator->get_Statistics();
    // The generic parameter lets one helper format the seed, the times and the counts, whatever
    // their number types.
    const auto line = [](const char* format, auto value) { return FormatText(format, value) + "\n"; };
    text = line(DemoTexts::kSeedLine, generator->get_ChosenSeed());
    text += "\n";
    text += line(DemoTexts::kPreProcessLine, stats.PreProcessTime);
    text += line(DemoTexts::kMainPathLine, stats.MainPathTime);
    text += line(DemoTexts::kBranchPathsLine, stats.BranchPathTime);
    text += line(DemoTexts::kPostProcessLine, stats.PostProcessTime);
    text += std::string(DemoTexts::kSeparatorLine) + "\n";
    text += line(DemoTexts::kTotalTimeLine, stats.TotalTime);
    text += "\n";
    text += line(DemoTexts::kMainPathTilesLine, stats.MainPathTileCount);
    text += line(DemoTexts::kBranchPathTilesLine, stats.BranchPathTileCount);
    text += std::string(DemoTexts::kSeparatorLine) + "\n";
    text += line(DemoTexts::kTotalTilesLine, stats.TotalTileCount);
    text += "\n";
    text += line(DemoTexts::kRetriesLine, stats.TotalRetries);
    text += "\n";
    for (const char* help : DemoTexts::kHelpLines)
        text += std::string(help) + "\n";
}

void DemoGenerationInfo::Update()
{
    // The timer runs on every frame, key held or not; a key press sets it back to zero so that the
    // wait is measured from the press.
    timer += QuarnEngine::Time::get_deltaTime();
    bool generated = false;
    if (KeyOf(&QuarnEngine::Input::GetKeyDown, kGenerateKey))
    {
        timer = 0.0f;
        keyHeld = true;
        Generate();
        generated = true;
    }
    if (KeyOf(&QuarnEngine::Input::GetKeyUp, kGenerateKey))
    {
        repeating = false;
        keyHeld = false;
    }
    else
    {
        // The first full delay only switches repeating on and restarts the timer; the next one
        // brings the first repeat. With RepeatDelay 0.1 and frames of 0.04 seconds, each wait ends
        // at 0.12, on the third frame, and the 0.02 left over is dropped by the reset.
        if (!repeating && keyHeld && timer >= RepeatDelay)
        {
            repeating = true;
            timer = 0.0f;
        }
        // At most one generation a frame, so that a delay of 0 or less cannot hold the frame forever.
        if (!generated && repeating && KeyOf(&QuarnEngine::Input::GetKey, kGenerateKey) && timer >= RepeatDelay)
        {
            Generate();
            timer = 0.0f;
        }
    }
    if (KeyOf(&QuarnEngine::Input::GetKeyDown, kToggleKey))
        ShowInfo = !ShowInfo;
}

void DemoGenerationInfo::OnGUI()
{
    if (ShowInfo)
        QuarnEngine::GUILayout::Label(text, nullptr);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoTileInjector, Tessik::kTessikLibrary, "DemoTileInjector", TESSIK_DEMO_TILE_INJECTOR_FIELDS)
{
    using Tessik::DemoTileInjector;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoTileInjector::Start>("Start");
    c.Method<&DemoTileInjector::OnDestroy>("OnDestroy");
}

// OnStatusChanged is not registered by name: the generator reaches it through the handler bound in
// Start.
SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoGenerationInfo, Tessik::kTessikLibrary, "DemoGenerationInfo", TESSIK_DEMO_GENERATION_INFO_FIELDS)
{
    using Tessik::DemoGenerationInfo;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoGenerationInfo::Start>("Start");
    c.Method<&DemoGenerationInfo::Update>("Update");
    c.Method<&DemoGenerationInfo::OnGUI>("OnGUI");
    c.Method<&DemoGenerationInfo::OnDestroy>("OnDestroy");
}
