#pragma once
// Controller constants built in code from a short description, in the allocator a test gives: the
// fixture of the skeletal runtime's tests and of the Animator's. Names become identifiers by CRC-32; a
// state's name, path and full path are its name, "<machine>.<name>" and the same. Every field of the
// specs after the first has a default, so a case lists only the leading fields it sets.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/SkeletalAnimation/ControllerConstant.h"

namespace skarvel::memory
{
class Allocator;
}

namespace skeletaltest
{
uint32_t Hash(const std::string& text);

struct ParameterSpec
{
    std::string name;
    uint32_t type = kValueTypeFloat;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct ConditionSpec
{
    uint32_t mode = 1;
    std::string parameter;
    float threshold = 0.0f;
};

struct TransitionSpec
{
    // A state index, or kSelectorStateEncoding + a selector index.
    uint32_t destination = 0;
    std::vector<ConditionSpec> conditions;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitTime = 0.9f;
    bool hasExitTime = false;
    bool fixedDuration = false;
    int32_t interruptionSource = 0;
    bool orderedInterruption = true;
    bool canTransitionToSelf = false;
    std::string name{};
};

// One node of a blend tree: a leaf (clip set, the index of its clip in the controller's list) or an
// inner node over child nodes.
struct BlendNodeSpec
{
    int32_t clip = -1;
    uint32_t type = kBlendTree1D;
    std::string parameter;
    std::string parameterY;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<std::pair<float, float>> positions;
    std::vector<std::string> directParameters;
    bool normalizedBlendValues = false;
    float duration = 1.0f;
    float cycleOffset = 0.0f;
    bool mirror = false;
};

struct StateSpec
{
    std::string name;
    // A single clip (the usual state), or a blend tree's nodes (node 0 the root); neither: no motion.
    int32_t clip = -1;
    std::vector<BlendNodeSpec> tree{};
    float speed = 1.0f;
    std::string speedParameter{};
    float cycleOffset = 0.0f;
    bool loop = false;
    bool writeDefaultValues = true;
    bool mirror = false;
    bool ikOnFeet = false;
    std::string tag{};
    std::vector<TransitionSpec> transitions{};
};

struct SelectorSpec
{
    std::string name;
    bool entry = true;
    // (destination, conditions) in priority order.
    std::vector<std::pair<uint32_t, std::vector<ConditionSpec>>> transitions;
};

struct StateMachineSpec
{
    std::string name = "Base Layer";
    std::vector<StateSpec> states{};
    std::vector<TransitionSpec> anyStateTransitions{};
    std::vector<SelectorSpec> selectors{};
    uint32_t defaultState = 0;
    uint32_t motionSetCount = 1;
};

struct LayerSpec
{
    std::string name = "Base Layer";
    uint32_t stateMachine = 0;
    uint32_t motionSet = 0;
    int32_t blendingMode = 0;
    float defaultWeight = 1.0f;
    bool ikPass = false;
    bool syncedLayerAffectsTiming = false;
    HumanPoseMask bodyMask = HumanPoseMask::Full();
    // (transform path, weight); none: the layer has an empty skeleton mask.
    std::vector<std::pair<std::string, float>> skeletonMask;
};

struct ControllerSpec
{
    std::vector<ParameterSpec> parameters;
    std::vector<LayerSpec> layers{LayerSpec()};
    std::vector<StateMachineSpec> stateMachines;
};

// Every record from the allocator; leaves of a state take consecutive clip slots starting at the slot
// of its first leaf, so each state's leaves name consecutive clips of the controller's list.
ControllerConstant* BuildControllerConstant(const ControllerSpec& spec, skarvel::memory::Allocator& allocator);

// The full path identifier the builder gives a state.
uint32_t StateFullPath(const std::string& machine, const std::string& state);
} // namespace skeletaltest
