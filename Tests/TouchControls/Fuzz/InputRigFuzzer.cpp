// libFuzzer target over stored rig data: loads its input as the first scene of a player data folder
// (a scene holding an input rig, with the managers), starts the headless player on it and runs three
// rig frames. With QUARN_FUZZ_SEEDS naming a folder, the Tools scene writer first writes valid scenes
// there: rigs with custom axes, switches, key sticks, key bindings, the sources and composite bindings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/KeyBindingConfig.h"
#include "Scripts/Kits/TouchControls/Internal/KeyStick.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SceneWriter/SceneWriter.h"

using namespace Ruskel2::Internal;
namespace Texts = Ruskel2::Texts;

namespace
{
std::unique_ptr<TemporaryFolder> g_Template;

using RigFields = std::function<void(SceneWriter&, Component&)>;

void SetRigField(SceneWriter& scene, Component& rig, const char* field, const scripting::Value& value)
{
    if (!scene.SetScriptField(rig, field, value))
        fprintf(stderr, "seed field %s: %s\n", field, scene.GetError().c_str());
}

// The seeds: a default rig, and rigs with every kind of stored element.
std::vector<RigFields> SeedRigs()
{
    std::vector<RigFields> seeds;
    seeds.push_back([](SceneWriter&, Component&) {});
    seeds.push_back([](SceneWriter& scene, Component& rig) {
        auto axes = scripting::MakeRef<RigAxisCollection>();
        axes->Append(RigAxis::CreateAnalog(Texts::kAxisHorizontal, 100, 97));
        axes->Append(RigAxis::CreateScroll("Zoom", 280, 281));
        axes->Append(RigAxis::CreateDelta("Look", 0, 0));
        axes->Append(RigAxis::CreateDigital("Fire", 32));
        auto switches = scripting::MakeRef<RigSwitchCollection>();
        switches->Add("Menu")->defaultState = true;
        auto sticks = scripting::MakeRef<KeyStickCollection>();
        auto stick = sticks->Add("Pad");
        stick->binding->Enable();
        stick->binding->horizontalAxis->AddTarget()->SetSingleAxis(Texts::kAxisHorizontal, false);
        stick->binding->direction->up->AddKey(273);
        stick->binding->direction->mode = DirectionBindingMode::OnRelease;
        auto bindings = scripting::MakeRef<KeyBindingConfigCollection>();
        auto run = bindings->Add("Run");
        run->binding->AddKey(304);
        run->binding->AddAxisTarget()->Set("Fire", true);
        run->binding->Enable();
        auto condition = scripting::MakeRef<KeyCondition>();
        condition->key = 306;
        run->keyConditions->Add(condition);
        auto axisCondition = scripting::MakeRef<AxisCondition>();
        axisCondition->axisName = "Look";
        run->axisConditions->Add(axisCondition);
        run->disablingConditions->switchConditions->Add(scripting::MakeRef<RigSwitchCondition>("Menu"));
        SetRigField(scene, rig, "axes", axes.Get());
        SetRigField(scene, rig, "switches", switches.Get());
        SetRigField(scene, rig, "virtualJoysticks", sticks.Get());
        SetRigField(scene, rig, "keyBindings", bindings.Get());
    });
    seeds.push_back([](SceneWriter& scene, Component& rig) {
        auto tilt = scripting::MakeRef<TiltSource>();
        tilt->horizontalAxis->Enable();
        tilt->tiltLeft->AddKey(276);
        tilt->tiltLeft->Enable();
        auto mouse = scripting::MakeRef<MouseSource>();
        mouse->horizontalDelta->GetTarget(0)->SetSeparateAxis("Mouse X", true, true);
        auto scroll = scripting::MakeRef<ScrollSource>();
        scroll->vertical->positiveStep->AddKey(280);
        scroll->vertical->positiveStep->Enable();
        auto pad = scripting::MakeRef<GamepadBindingConfig>();
        pad->enabled = true;
        (*pad->digitalBindings)[0]->AddKey(32);
        (*pad->digitalBindings)[0]->Enable();
        (*pad->stickBindings)[2]->direction->separateDiagonals = false;
        auto slots = scripting::Array<scripting::Ref<GamepadBindingConfig>>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*slots)[i] = scripting::MakeRef<GamepadBindingConfig>();
        (*slots)[1]->enabled = true;
        SetRigField(scene, rig, "tilt", tilt.Get());
        SetRigField(scene, rig, "mouse", mouse.Get());
        SetRigField(scene, rig, "scroll", scroll.Get());
        SetRigField(scene, rig, "anyGamepadBindings", pad.Get());
        SetRigField(scene, rig, "gamepadBindings", slots.Get());
    });
    return seeds;
}

// Writes a player data folder with one scene holding a rig, and copies it to the destination.
bool WriteRigFolder(const RigFields& fields, const std::filesystem::path& destination)
{
    SceneHarness harness;
    if (!harness.Start([&](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            Component* rig = scene.AddScript(scene.AddGameObject("Rig"), "Ruskel2.dll", "Ruskel2", "InputRig");
            if (rig != nullptr)
                fields(scene, *rig);
        }))
    {
        fprintf(stderr, "the rig scene could not be started: %s\n", harness.GetError().c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::copy(harness.GetDataFolder(), destination,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    harness.Stop();
    Ruskel2::RuskelInput::SetActiveRig(nullptr);
    return !error;
}

void Silent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int Quiet(int, const char*, va_list) { return 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // As every test program: a home of its own (so no preferences of the user's are read or
    // written), then the engine core started as the player starts it.
    static IsolatedHome home;
    StartEngineCore(*argc, *argv);
    g_Template = std::make_unique<TemporaryFolder>("rigfuzz");
    const std::vector<RigFields> seeds = SeedRigs();
    if (!WriteRigFolder(seeds[0], g_Template->Path("Data")))
    {
        fprintf(stderr, "the template data folder could not be written\n");
        std::abort();
    }
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
    {
        for (size_t i = 0; i < seeds.size(); ++i)
        {
            TemporaryFolder scratch("rigseed");
            if (WriteRigFolder(seeds[i], scratch.Path("Data")))
                std::filesystem::copy_file(scratch.Path("Data/mainData"), std::string(folder) + "/seed-rig-" + std::to_string(i),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    // Damaged input makes the loader and the rig report on nearly every run.
    SetLogMessageHook(&Silent);
    SetPrintHook(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = g_Template->Path("Data");
    {
        std::ofstream scene(folder + "/mainData", std::ios::binary | std::ios::trunc);
        scene.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SceneHarness harness;
    if (harness.StartFromDataFolder(folder))
    {
        // The stored time settings come from the input too. A tiny fixed step under a large time
        // scale only makes a frame run a hundred thousand physics steps: the rig is what is fuzzed.
        if (TimeManager* time = GetTimeManager())
        {
            time->SetFixedDeltaTime(0.02f);
            time->SetMaximumTimestep(0.3333333f);
            time->SetTimeScale(1.0f);
        }
        harness.SetFrameTime(0.125);
        harness.StepFrames(3);
    }
    harness.Stop();
    // Damaged data is expected to be reported: the harness's check for unexpected errors has nothing to say.
    harness.Log().Clear();
    Ruskel2::RuskelInput::SetActiveRig(nullptr);
    return 0;
}
