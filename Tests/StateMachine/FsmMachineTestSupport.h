#pragma once
// Machines built in code and run on the headless player: owners are machine components on game
// objects made while the harness runs, frames come from the harness clock, log lines from its capture.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "Tests/Harness/SceneHarness.h"

namespace fsmtest
{
using scripting::Ref;
using namespace Quarn::StateMachine;

// An action whose operations do what the test says and note each call in a shared journal as
// "<label>.<operation>" (fixed-step and late calls only when the test gave them something to do).
class ScriptedAction : public FsmAction
{
public:
    explicit ScriptedAction(std::string actionLabel, std::vector<std::string>* actionJournal = nullptr)
        : label(std::move(actionLabel)), journal(actionJournal)
    {
    }

    std::string label;
    std::vector<std::string>* journal;
    std::function<void(ScriptedAction&)> onEnter, onTick, onFixedTick, onLateTick, onLeave;
    std::function<void(ScriptedAction&, FsmNamedEvent*)> onEvent;
    std::function<void(ScriptedAction&)> onCollision;
    // Called from the destructor, so that a test sees when the last reference to the action went.
    std::function<void()> onDestroy;
    int controllerHits = 0;

    ~ScriptedAction() override
    {
        if (onDestroy)
            onDestroy();
    }

    void Enter() override { Run("Enter", onEnter); }
    void Tick() override { Run("Tick", onTick); }
    void FixedTick() override
    {
        if (onFixedTick)
            Run("FixedTick", onFixedTick);
    }
    void LateTick() override
    {
        if (onLateTick)
            Run("LateTick", onLateTick);
    }
    void Leave() override { Run("Leave", onLeave); }
    bool ReceiveEvent(FsmNamedEvent* event) override;
    void CollisionEnter(QuarnEngine::Collision*) override { Run("CollisionEnter", onCollision); }
    void ControllerHit(QuarnEngine::ControllerColliderHit*) override { ++controllerHits; }

private:
    void Run(const char* operation, const std::function<void(ScriptedAction&)>& call);
};

// Makes an action that finishes at once when entered.
Ref<ScriptedAction> FinishingAction(const std::string& label, std::vector<std::string>* journal = nullptr);


// What a player stopped with machines leaves in the runtime's class-wide state, put back as a new
// process has it: the quitting flag the application's quit set, and the clock (not started until the
// next machine update).
void ResetMachineRuntime();

// The player, started on an empty scene, with helpers to put machines on game objects. Class-wide
// switches of the runtime go back to their start values after each test.
class FsmSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new game object (under the parent, when given) with a machine component hosting the
    // machine, initialised and made current in its start state; the next frame starts it.
    Ref<PlovanFSM> AddMachine(const std::string& objectName, const Ref<FsmInstance>& machine,
                              const Ref<QuarnEngine::GameObject>& parent = nullptr);
    // The same, started at once.
    Ref<PlovanFSM> StartMachine(const std::string& objectName, const Ref<FsmInstance>& machine,
                                const Ref<QuarnEngine::GameObject>& parent = nullptr);
    // Skips the two fixed-step frames after the load, so that the next frames last the frame time.
    void SettleClock();

    SceneHarness harness;
    std::vector<std::string> journal;
};
} // namespace fsmtest
