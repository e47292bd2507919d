#pragma once
#include <cstdint>

namespace skarvel::memory
{
class Allocator;
}
struct ClipMuscleConstant;
struct ControllerConstant;
struct ValueArrayConstant;
struct ValueMask;

// One clip of a controller as the evaluation reads it: its compiled clip, its identifier (its position
// in the controller's clip list), the curves it needs sampled, and per value kind the map from value
// index to the clip's first sample of that value (-1: the clip lacks it).
struct ClipBinding
{
    const ClipMuscleConstant* clipConstant = nullptr;
    int32_t clipID = -1;
    uint32_t curveCount = 0;
    int16_t* positionIndex = nullptr;
    int16_t* rotationIndex = nullptr;
    int16_t* scaleIndex = nullptr;
    int16_t* floatIndex = nullptr;
    int16_t* intIndex = nullptr;
    // Object-reference curves sample an index into this table of instance IDs, intStride bytes apart.
    const void* intTable = nullptr;
    uint32_t intTableCount = 0;
};

// The per-controller set of clip bindings and bound values that the evaluation of every Animator of the
// controller reads. Created here with the controller's allocator and filled by the binding code.
struct ControllerClipSet
{
    // Capacity of the leaf slots: twice the largest leaf count of any blend tree of the controller, 2
    // when that is 0.
    uint32_t maxLeafCount = 2;
    uint32_t layerCount = 0;
    uint32_t clipCount = 0;
    ClipBinding* clipBindings = nullptr;
    uint32_t parameterCount = 0;
    // Per controller parameter, the output value (of the same type) that curves drive, -1 none.
    int32_t* parameterBindingIndices = nullptr;
    // The bound output values, and per layer the mask of the values the layer may drive.
    ValueArrayConstant* valueArrayConstant = nullptr;
    ValueMask** layerMasks = nullptr;
    // The output float bound to the "GravityWeight" curve, -1 none.
    int32_t gravityWeightIndex = -1;
    int32_t intStride = -1;
    bool hasRootCurves = false;
};

ControllerClipSet* CreateControllerClipSet(const ControllerConstant* controllerConstant, uint32_t clipCount, skarvel::memory::Allocator& allocator);
// The value index maps of a clip binding, count entries each (filled with -1).
bool CreateClipBindingMaps(ClipBinding& binding, const uint32_t counts[5], skarvel::memory::Allocator& allocator);
// The set, its clip bindings and their maps, its value constant and masks.
void DestroyControllerClipSet(ControllerClipSet* set, skarvel::memory::Allocator& allocator);
