#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Renderers/IAnimationBinding.h"
#include "Runtime/Serialize/PPtr.h"

class AnimationClip;
struct ControllerClipSet;
struct ControllerConstant;
namespace skarvel::memory
{
class Allocator;
}

struct TransformBindingKey
{
    uint32_t path = 0;
    uint32_t attribute = 0; // 1 position, 2 rotation, 3 scale
};

// The bindings of all of a controller's clips merged into one value per distinct property: float and
// object-reference bindings in value order, transform bindings with the varying ones first and the
// constant ones (the same value in every clip that has them) after, with those constants; and the
// skeletal runtime's clip set the evaluation of every Animator of the controller reads.
struct ControllerBindingSet
{
    ControllerBindingSet() = default;
    ~ControllerBindingSet();
    ControllerBindingSet(const ControllerBindingSet&) = delete;
    ControllerBindingSet& operator=(const ControllerBindingSet&) = delete;

    std::vector<GenericBinding> floatBindings;
    std::vector<GenericBinding> objectReferenceBindings;
    int32_t varyingTransformCount = 0;
    std::vector<TransformBindingKey> transformBindings;
    // 3, 4 or 3 floats per constant transform binding (position, rotation, scale), in order.
    std::vector<float> defaultValues;
    // From the allocator Build was given, released with the set.
    ControllerClipSet* clipSet = nullptr;
    skarvel::memory::Allocator* allocator = nullptr;

    // Null without a controller constant. Clips that do not resolve or have no compiled clip add nothing.
    static std::unique_ptr<ControllerBindingSet> Build(const ControllerConstant* controller, const std::vector<PPtr<AnimationClip>>& clips,
                                                       skarvel::memory::Allocator& allocator);
};
