#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Serialize/PPtr.h"

class AnimationState;
class Component;
class Object;

// One event of a clip: at its time, the method named by functionName is called on the script components
// of the animated game object, with no argument or one taken from the event (SendAnimationEventToScripts).
struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    // The string parameter (the script side calls it stringParameter).
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    // Also the parameter of a method that takes an enum.
    int32_t intParameter = 0;
    // Stored and passed on; the call does not use it.
    int32_t messageOptions = 0;

    // Set only while the event is being sent: by a legacy state, or by an Animator with its state
    // information (28 bytes) and clip information. Not stored.
    AnimationState* stateSender = nullptr;
    const void* animatorStateInfo = nullptr;
    const void* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Who sends an event, as the script-side event record reports it.
enum AnimationEventSource : int32_t
{
    kAnimationEventSourceNone = 0,
    kAnimationEventSourceLegacy = 1,
    kAnimationEventSourceAnimator = 2,
};

// Calls the event's method on every script component of the component's game object that has one (in
// component order). False when the game object is not active in the hierarchy (nothing is sent), true
// otherwise, also when no script has the method. Destruction is deferred while a method runs; a script
// exception is logged against the component it came from and the next component still gets the event.
bool SendAnimationEventToScripts(AnimationEvent& event, Component& owner, AnimationState* sourceState, const void* animatorStateInfo,
                                 const void* animatorClipInfo);
