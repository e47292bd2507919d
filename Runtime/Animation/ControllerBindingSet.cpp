#include "Runtime/Animation/ControllerBindingSet.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Crc32.h"

namespace
{
constexpr int kSetStateNew = 0;
constexpr int kSetStateConstant = 2;
constexpr int kSetStateVaries = 3;

bool SetIsTransform(const GenericBinding& binding) { return binding.classID == ClassIDs::Transform; }

int SetSizeOf(const GenericBinding& binding)
{
    if (!SetIsTransform(binding))
        return 1;
    return binding.attribute == 2 ? 4 : 3;
}

// Transform keys first, by channel then path; the others by class, reference flag, custom type, path,
// script and attribute.
struct SetKeyOrder
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        const bool ta = SetIsTransform(a);
        const bool tb = SetIsTransform(b);
        if (ta != tb)
            return ta;
        if (ta)
            return std::tie(a.attribute, a.path) < std::tie(b.attribute, b.path);
        return std::make_tuple(int32_t(a.classID), a.isPPtrCurve, a.customType, a.path, uint32_t(a.script), a.attribute) <
               std::make_tuple(int32_t(b.classID), b.isPPtrCurve, b.customType, b.path, uint32_t(b.script), b.attribute);
    }
};

struct SetEntry
{
    int32_t type = kControllerValueNone;
    int32_t index = -1;
    int size = 1;
    int state = kSetStateNew;
    float defaults[4] = {};
};

int32_t SetTypeOf(const GenericBinding& binding)
{
    if (binding.isPPtrCurve != 0)
        return kControllerValueObjectReference;
    if (binding.classID == ClassIDs::Animator && binding.customType == 8)
        return kControllerValueNone;
    if (!SetIsTransform(binding))
        return kControllerValueFloat;
    switch (binding.attribute)
    {
        case 1: return kControllerValuePosition;
        case 2: return kControllerValueRotation;
        case 3: return kControllerValueScale;
        default: return kControllerValueNone;
    }
}

int SetMapOf(int32_t type)
{
    switch (type)
    {
        case kControllerValuePosition: return ControllerClipRecord::kMapPosition;
        case kControllerValueRotation: return ControllerClipRecord::kMapRotation;
        case kControllerValueScale: return ControllerClipRecord::kMapScale;
        case kControllerValueFloat: return ControllerClipRecord::kMapFloat;
        case kControllerValueObjectReference: return ControllerClipRecord::kMapObjectReference;
        default: return -1;
    }
}

uint32_t SetAnimatedCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip != nullptr ? clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount : 0;
}

// The constant value of curve index c (counted over all of the clip's curves).
float SetConstantValue(const ClipMuscleConstant& constant, uint32_t curve)
{
    const Clip* clip = constant.m_Clip.Get();
    const uint32_t animated = SetAnimatedCurveCount(constant);
    if (clip == nullptr || curve < animated || curve - animated >= clip->m_ConstantClip.data.count)
        return 0.0f;
    return clip->m_ConstantClip.data[curve - animated];
}
} // namespace

std::unique_ptr<ControllerBindingSet> ControllerBindingSet::Build(const ControllerConstant* controller, const std::vector<PPtr<AnimationClip>>& clipList)
{
    if (controller == nullptr)
        return nullptr;
    auto set = std::make_unique<ControllerBindingSet>();
    ControllerAnimationSet& animationSet = set->animationSet;
    animationSet.clips.resize(clipList.size());

    std::vector<AnimationClip*> clips(clipList.size(), nullptr);
    for (size_t i = 0; i < clipList.size(); ++i)
    {
        clips[i] = dynamic_cast<AnimationClip*>(ResolvePPtr(clipList[i].GetInstanceID()));
        ControllerClipRecord& record = animationSet.clips[i];
        record.clipIndex = int32_t(i);
        if (clips[i] == nullptr)
            continue;
        record.clipConstant = clips[i]->GetCompiledClip();
        record.pptrCurveMapping = &clips[i]->GetBindingConstant().pptrCurveMapping;
        if (record.clipConstant != nullptr)
            for (int k = 0; k < 7; ++k)
                animationSet.rootMotion = animationSet.rootMotion || record.clipConstant->m_IndexArray[k] != -1;
    }

    // Merge every clip's bindings, noting which transform channels stay at one value in every clip.
    std::map<GenericBinding, SetEntry, SetKeyOrder> merged;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const ClipMuscleConstant* constant = animationSet.clips[i].clipConstant;
        if (constant == nullptr)
            continue;
        const uint32_t animated = SetAnimatedCurveCount(*constant);
        uint32_t curve = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            const int n = SetSizeOf(binding);
            SetEntry& entry = merged[binding];
            entry.size = n;
            if (curve < animated || !SetIsTransform(binding))
                entry.state = kSetStateVaries;
            else
            {
                float values[4] = {};
                for (int k = 0; k < n; ++k)
                    values[k] = SetConstantValue(*constant, curve + uint32_t(k));
                if (entry.state == kSetStateNew)
                {
                    entry.state = kSetStateConstant;
                    std::memcpy(entry.defaults, values, sizeof(float) * size_t(n));
                }
                else if (entry.state == kSetStateConstant && std::memcmp(entry.defaults, values, sizeof(float) * size_t(n)) != 0)
                    entry.state = kSetStateVaries;
            }
            curve += uint32_t(n);
        }
    }

    // Varying values first, then the constant ones; types and indices in that order.
    std::vector<std::pair<const GenericBinding*, SetEntry*>> ordered;
    for (int wanted : {kSetStateVaries, kSetStateConstant})
        for (auto& [key, entry] : merged)
            if (entry.state == wanted)
                ordered.emplace_back(&key, &entry);
    int32_t counters[11] = {};
    for (auto& [key, entry] : ordered)
    {
        entry->type = SetTypeOf(*key);
        entry->index = entry->type == kControllerValueNone ? -1 : counters[entry->type]++;
        if (entry->type == kControllerValueFloat)
            set->floatBindings.push_back(*key);
        else if (entry->type == kControllerValueObjectReference)
            set->objectReferenceBindings.push_back(*key);
        if (SetIsTransform(*key) && key->isPPtrCurve == 0)
        {
            set->transformBindings.push_back(TransformBindingKey{key->path, key->attribute});
            if (entry->state == kSetStateVaries)
                ++set->varyingTransformCount;
            else
                set->defaultValues.insert(set->defaultValues.end(), entry->defaults, entry->defaults + entry->size);
        }
    }
    const int32_t typeCounts[ControllerClipRecord::kMapCount] = {counters[kControllerValuePosition], counters[kControllerValueRotation],
                                                                 counters[kControllerValueScale], counters[kControllerValueFloat],
                                                                 counters[kControllerValueObjectReference]};

    // Per clip: where each value's curves start.
    for (size_t i = 0; i < clips.size(); ++i)
    {
        ControllerClipRecord& record = animationSet.clips[i];
        if (record.clipConstant == nullptr)
            continue;
        for (int m = 0; m < ControllerClipRecord::kMapCount; ++m)
            record.maps[m].assign(size_t(typeCounts[m]), int16_t(-1));
        uint32_t curve = 0;
        uint32_t afterLastVarying = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            const SetEntry& entry = merged[binding];
            const int map = SetMapOf(entry.type);
            if (map >= 0 && entry.index >= 0)
                record.maps[map][size_t(entry.index)] = int16_t(curve);
            curve += uint32_t(entry.size);
            if (entry.state == kSetStateVaries)
                afterLastVarying = curve;
        }
        int32_t largestIndex = -1;
        for (int32_t index : record.clipConstant->m_IndexArray)
            largestIndex = std::max(largestIndex, index);
        record.neededCurveCount = std::max(int32_t(afterLastVarying), 1 + largestIndex);
    }

    // The merged value constant: floats, object references, then transforms by channel.
    for (size_t j = 0; j < set->floatBindings.size(); ++j)
        animationSet.values.push_back(ValueConstant{set->floatBindings[j].attribute, 0, kControllerValueFloat, uint32_t(j)});
    for (size_t j = 0; j < set->objectReferenceBindings.size(); ++j)
        animationSet.values.push_back(ValueConstant{set->objectReferenceBindings[j].attribute, 0, kControllerValueObjectReference, uint32_t(j)});
    uint32_t channelIndex[3] = {};
    for (const TransformBindingKey& key : set->transformBindings)
    {
        if (key.attribute < 1 || key.attribute > 3)
            continue;
        animationSet.values.push_back(ValueConstant{key.path, 0, uint32_t(kControllerValuePosition + int32_t(key.attribute) - 1),
                                                    channelIndex[key.attribute - 1]++});
    }

    // Per layer: the values its body mask lets it drive.
    for (const ControllerLayerConstant& layer : controller->m_Layers)
    {
        ControllerLayerValueMask mask;
        const bool masked = !layer.m_BodyMask.empty();
        auto on = [&](uint32_t id) {
            if (!masked)
                return true;
            for (const BodyMaskElement& element : layer.m_BodyMask)
                if (element.m_Weight > 0.0f && (id == 0 || element.m_PathHash == id))
                    return true;
            return false;
        };
        for (const ValueConstant& value : animationSet.values)
        {
            switch (int32_t(value.m_Type))
            {
                case kControllerValueFloat: mask.floats.push_back(1); break;
                case kControllerValueObjectReference: mask.objectReferences.push_back(on(value.m_ID) ? 1 : 0); break;
                case kControllerValuePosition: mask.positions.push_back(on(value.m_ID) ? 1 : 0); break;
                case kControllerValueRotation: mask.rotations.push_back(on(value.m_ID) ? 1 : 0); break;
                case kControllerValueScale: mask.scales.push_back(on(value.m_ID) ? 1 : 0); break;
                default: break;
            }
        }
        animationSet.layerMasks.push_back(std::move(mask));
    }

    // Controller parameters that clips animate.
    animationSet.parameterMap.assign(controller->m_ValueIDs.size(), -1);
    for (size_t j = 0; j < set->floatBindings.size(); ++j)
    {
        if (set->floatBindings[j].classID != ClassIDs::Animator)
            continue;
        const auto found = std::find(controller->m_ValueIDs.begin(), controller->m_ValueIDs.end(), set->floatBindings[j].attribute);
        if (found != controller->m_ValueIDs.end())
            animationSet.parameterMap[size_t(found - controller->m_ValueIDs.begin())] = int32_t(j);
    }
    const uint32_t gravityWeight = ComputeCrc32("GravityWeight", 13);
    for (const ValueConstant& value : animationSet.values)
        if (value.m_ID == gravityWeight && value.m_Type == kControllerValueFloat)
        {
            animationSet.gravityWeightIndex = int32_t(value.m_Index);
            break;
        }
    return set;
}
