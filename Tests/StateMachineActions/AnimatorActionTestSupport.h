#pragma once
// The animator actions' tests: characters with an Animator over a controller built in code (Idle and
// Run, one second each and looping, a float, an int, a bool and a trigger parameter, and the two
// parameters a follower drives), their move and IK proxies, and the add-on actions' machines.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Animator.h"

class AnimationClip;
class AnimatorController;

namespace actiontest
{
class AnimatorActionTest : public AddOnActionTest
{
protected:
    // A new object with an Animator over the test controller (layers: "Base Layer" and, with
    // extraLayers, "Layer 1", "Layer 2"...). The animator has run its first frame.
    // `prepare` runs before the animator takes the controller and runs its first frame: it may put
    // state behaviours on the controller and components on the object.
    using CharacterPreparation = std::function<void(AnimatorController&, const GameObjectRef&)>;
    Ref<QuarnEngine::Animator> MakeCharacter(const std::string& name, int extraLayers = 0, const CharacterPreparation& prepare = nullptr);
    // Puts the behaviour object (an instance ID) on the named states of the base layer.
    static void AttachToStates(AnimatorController& controller, int32_t behaviour, const std::vector<std::string>& states);
    // The Animator's object with a move (or IK) proxy added.
    template<class Proxy>
    Ref<Proxy> AddProxy(const Ref<QuarnEngine::Animator>& animator)
    {
        return animator->get_gameObject()->template AddComponent<Proxy>();
    }

private:
    AnimatorController* Controller(int extraLayers);
    std::vector<AnimationClip*> m_Clips;
};
} // namespace actiontest
