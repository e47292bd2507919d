#pragma once
#include <string>

#include "Platform/ScriptRuntime/Random.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Conditions without a category that answer from something that happened: a tree event arrived,
// or a random draw came out below a probability.
namespace Quarn::BehaviourTree::Tasks
{
#define HAS_RECEIVED_EVENT_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<SharedString>, eventName, SharedString::FromString(""), .Attr<TooltipNote>("The name of the event to receive")) \
    FIELD(public, scripting::Ref<SharedVariable>, storedValue1, ,                                                                          \
          .Attr<TooltipNote>("Optionally store the first sent argument").Attr<OptionalVariableNote>())                                     \
    FIELD(public, scripting::Ref<SharedVariable>, storedValue2, ,                                                                          \
          .Attr<TooltipNote>("Optionally store the second sent argument").Attr<OptionalVariableNote>())                                    \
    FIELD(public, scripting::Ref<SharedVariable>, storedValue3, ,                                                                          \
          .Attr<TooltipNote>("Optionally store the third sent argument").Attr<OptionalVariableNote>())

// Succeeds once an event of its name has reached its tree since the task last concluded. The
// handlers (one per argument count) are registered with the tree component when the tree is
// activated and removed when it stops; a changed eventName counts from the next activation.
class HasReceivedEvent : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(HasReceivedEvent, HAS_RECEIVED_EVENT_FIELDS);
    HasReceivedEvent();
    ~HasReceivedEvent() override;
    void Awaken() override;
    TaskStatus Step() override;
    void Conclude() override;
    void TreeCompleted() override;
    void RestoreDefaults() override;

private:
    void ReceivedEvent();
    void ReceivedEvent1(scripting::Value first);
    void ReceivedEvent2(scripting::Value first, scripting::Value second);
    void ReceivedEvent3(scripting::Value first, scripting::Value second, scripting::Value third);
    void UnregisterHandlers();

    bool eventReceived = false;
    // Where the handlers are registered: the component and the name at the time.
    TreeOwnerBehavior* m_RegisteredOwner = nullptr;
    std::string m_RegisteredName;
};

#define RANDOM_PROBABILITY_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, successProbability, SharedFloat::FromFloat(0.5f),                                  \
          .Attr<TooltipNote>("The chance that the task will return success"))                                                     \
    FIELD(public, scripting::Ref<SharedInt>, seed, SharedInt::FromInt(0),                                                         \
          .Attr<TooltipNote>("Seed the random number generator to make things easier to debug"))                                 \
    FIELD(public, scripting::Ref<SharedBool>, useSeed, SharedBool::FromBool(false), .Attr<TooltipNote>("Do we want to use the seed?"))

// Succeeds when a draw from its own generator, made anew at every activation of the tree (seeded
// from the clock unless useSeed), falls below successProbability.
class RandomProbability : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(RandomProbability, RANDOM_PROBABILITY_FIELDS);
    ~RandomProbability() override;
    void Awaken() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    scripting::Ref<System::Random> random;
};
} // namespace Quarn::BehaviourTree::Tasks
