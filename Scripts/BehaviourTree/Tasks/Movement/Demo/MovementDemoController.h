#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"

namespace scripting
{
class IEnumerator;
}
namespace QuarnEngine
{
class GUISkin;
}


// The two scene scripts that present the movement tasks one demonstration at a time: each demonstration
// is one behaviour tree of the scene, selected by its group number, and an on-screen selector steps
// through them. Choosing one stops the previous tree, puts the scene back, places the demo characters for
// the new one and starts its tree half a second later.
namespace Quarn::BehaviourTree::Tasks::Movement
{
// How one demonstration sets the scene.
struct MovementDemoRow
{
    enum class Target : int32_t
    {
        Hidden,
        Shown,
        // Moved to the position but left hidden.
        MovedHidden,
    };
    Target target = Target::Hidden;
    QuarnEngine::Vector3 targetPosition;
    // The target's animation clip, 1 to 4; 0 plays none.
    int32_t animation = 0;
    bool agentShown = false;
    QuarnEngine::Vector3 agentPosition;
    // The agent's Euler y angle (its other angles are 0).
    float agentYaw = 0.0f;
    bool showListA = false;
    bool hideListA = false;
    bool showListB = false;
    // 1 to 3: the children of that group are shown; 0: none.
    int32_t showGroup = 0;
    bool moveCamera = false;
    QuarnEngine::Vector3 cameraPosition;
};

// What sets one controller apart from the other: its demonstrations and a few rules of its scene.
struct MovementDemoSet
{
    const char* const* names;
    const char* const* descriptions;
    const MovementDemoRow* rows;
    int32_t count;
    // The demonstration whose tree runs with a companion tree, and that tree's group number.
    int32_t companionIndex;
    int32_t companionTree;
    // The 2D scene shows list A at every reset; the navigation-mesh scene hides it and moves the main
    // camera back to its place.
    bool navigationMeshScene;
};

using GameObjectArray = scripting::Array<scripting::Ref<QuarnEngine::GameObject>>;
using Vector3Array = scripting::Array<QuarnEngine::Vector3>;
using QuaternionArray = scripting::Array<QuarnEngine::Quaternion>;
using TreesByGroup = scripting::Dictionary<int32_t, scripting::Ref<TreeOwnerBehavior>>;

#define MOVEMENT_DEMO_CONTROLLER_FIELDS(FIELD)                                              \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, targetObject, )                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, agentObject, )                   \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, firstGroup, )                    \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, secondGroup, )                   \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, thirdGroup, )                    \
    FIELD(public, scripting::Ref<GameObjectArray>, listA, )                                 \
    FIELD(public, scripting::Ref<GameObjectArray>, listB, )                                 \
    FIELD(public, scripting::Ref<QuarnEngine::GUISkin>, descriptionSkin, )                  \
    FIELD(private, scripting::Ref<Vector3Array>, firstPositions, )                          \
    FIELD(private, scripting::Ref<Vector3Array>, secondPositions, )                         \
    FIELD(private, scripting::Ref<Vector3Array>, thirdPositions, )                          \
    FIELD(private, scripting::Ref<QuaternionArray>, firstRotations, )                       \
    FIELD(private, scripting::Ref<QuaternionArray>, secondRotations, )                      \
    FIELD(private, scripting::Ref<QuaternionArray>, thirdRotations, )                       \
    FIELD(private, scripting::Ref<TreesByGroup>, trees, TreesByGroup::New())                \
    FIELD(private, int32_t, selected, 0)                                                    \
    FIELD(private, int32_t, previous, 0)

class MovementDemoController : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(MovementDemoController, MOVEMENT_DEMO_CONTROLLER_FIELDS);
    static constexpr const char* kBackLabel = "<-";
    static constexpr const char* kForwardLabel = "->";
    static constexpr const char* kStartRoutineName = "StartSelectedTree";
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kSelectorWidth = 300.0f;
    static constexpr float kTitleWidth = 220.0f;
    // The target's four clips, animations 1 to 4 of the demonstration rows.
    static constexpr const char* kClipNames[4] = {"Straight", "Circle", "ZigZag", "FigureEight"};
    // The navigation-mesh scene's button that plays the target's sound, offered in one demonstration.
    static constexpr const char* kSoundLabel = "Make a noise";
    static constexpr int32_t kSoundDemonstration = 12;

    ~MovementDemoController() override;

    void Start();
    void OnGUI();
    scripting::Ref<scripting::IEnumerator> StartSelectedTree();

    // The title of a demonstration: its name with its words spaced and the first letter in upper case.
    std::string Title(int32_t index) const;
    int32_t GetSelected() const { return selected; }
    const scripting::Ref<TreesByGroup>& GetTrees() const { return trees; }

    virtual const MovementDemoSet& Demos() const = 0;

protected:
    MovementDemoController() = default;

private:
    void Select(int32_t index);
    void Reset();
    void ShowSelected();
    // Plays the target's clip from its start at normal speed (nothing without an animation or clip).
    void PlayFromTheStart(const char* clipName);
    TreeOwnerBehavior& Tree(int32_t group) const;
};

#define MOVEMENT_DEMO_CONTROLLER_SUBCLASS_FIELDS(FIELD)

// The 2D scene's eleven demonstrations of the movement tasks over the 2D agent.
class TirrowDemoController final : public MovementDemoController
{
    SCRIPT_DECLARE_FIELDS(TirrowDemoController, MOVEMENT_DEMO_CONTROLLER_SUBCLASS_FIELDS);
    TirrowDemoController() = default;
    ~TirrowDemoController() override;
    const MovementDemoSet& Demos() const override;
};

// The navigation-mesh scene's sixteen demonstrations.
class NavMeshDemoController final : public MovementDemoController
{
    SCRIPT_DECLARE_FIELDS(NavMeshDemoController, MOVEMENT_DEMO_CONTROLLER_SUBCLASS_FIELDS);
    NavMeshDemoController() = default;
    ~NavMeshDemoController() override;
    const MovementDemoSet& Demos() const override;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
