#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Renderers/IAnimationBinding.h"
#include "Runtime/Serialize/PPtr.h"

class AnimationClip;
class Object;

// What the binding code reads of an animator controller's constant (the skeletal runtime owns the full
// record): its layers' body masks and the ids of its parameters.
struct BodyMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct ControllerLayerConstant
{
    // Empty: the layer has no body mask.
    std::vector<BodyMaskElement> m_BodyMask;
};

struct ControllerConstant
{
    std::vector<ControllerLayerConstant> m_Layers;
    // The controller's parameters, by id (the CRC-32 of the parameter's name).
    std::vector<uint32_t> m_ValueIDs;
};

// Value types of the merged bindings.
enum ControllerValueType : int32_t
{
    kControllerValueFloat = 1,
    kControllerValueObjectReference = 3,
    kControllerValuePosition = 6,
    kControllerValueRotation = 7,
    kControllerValueScale = 8,
    kControllerValueNone = 10,
};

// One clip of the controller as the evaluation sees it: its compiled clip, and per value type the map
// from value index to the clip's first curve of that value (-1: the clip lacks it).
struct ControllerClipRecord
{
    enum Map
    {
        kMapPosition,
        kMapRotation,
        kMapScale,
        kMapFloat,
        kMapObjectReference,
        kMapCount,
    };
    const ClipMuscleConstant* clipConstant = nullptr;
    int32_t clipIndex = -1;
    int32_t neededCurveCount = 0;
    std::vector<int16_t> maps[kMapCount];
    const std::vector<PPtr<Object>>* pptrCurveMapping = nullptr;
};

// Which values a layer drives, per value type.
struct ControllerLayerValueMask
{
    std::vector<uint8_t> floats;
    std::vector<uint8_t> objectReferences;
    std::vector<uint8_t> positions;
    std::vector<uint8_t> rotations;
    std::vector<uint8_t> scales;
};

// The skeletal runtime's per-controller evaluation set, as far as the binding set fills it.
struct ControllerAnimationSet
{
    std::vector<ControllerClipRecord> clips;
    bool rootMotion = false;
    // {id, -, type, index} per value: floats, then object references, then transforms.
    std::vector<ValueConstant> values;
    std::vector<ControllerLayerValueMask> layerMasks;
    // Controller parameter index -> float value index, -1 when no clip animates it.
    std::vector<int32_t> parameterMap;
    int32_t gravityWeightIndex = -1;
};

struct TransformBindingKey
{
    uint32_t path = 0;
    uint32_t attribute = 0; // 1 position, 2 rotation, 3 scale
};

// The bindings of all of a controller's clips merged into one value per distinct property: float and
// object-reference bindings in value order, transform bindings with the varying ones first and the
// constant ones (the same value in every clip that has them) after, with those constants.
struct ControllerBindingSet
{
    std::vector<GenericBinding> floatBindings;
    std::vector<GenericBinding> objectReferenceBindings;
    int32_t varyingTransformCount = 0;
    std::vector<TransformBindingKey> transformBindings;
    // 3, 4 or 3 floats per constant transform binding (position, rotation, scale), in order.
    std::vector<float> defaultValues;
    ControllerAnimationSet animationSet;

    // Null without a controller constant. Clips that do not resolve or have no compiled clip add nothing.
    static std::unique_ptr<ControllerBindingSet> Build(const ControllerConstant* controller, const std::vector<PPtr<AnimationClip>>& clips);
};
