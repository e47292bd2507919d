/*
 * Merges the bindings of all of a controller's clips into one numbered set of values and records
 * how each clip, layer and parameter maps onto it. Build first fills one record per clip, then
 * collects the bindings in a sorted map that notes which transform values are constant. Only after
 * the whole merge are types and indices assigned, varying values first. The per-clip curve maps,
 * the value constant, the layer masks and the parameter links all rely on those indices, so the
 * stages must keep their order.
 */
#include "Runtime/Animation/ControllerBindingSet.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/NamedIdentifiers.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
// An entry moves from new to constant to varying, or straight to varying, and never back.
constexpr int kSetStateNew = 0;
constexpr int kSetStateConstant = 2;
constexpr int kSetStateVaries = 3;

bool SetIsTransform(const GenericBinding& binding) { return binding.classID == ClassIDs::Transform; }

int SetSizeOf(const GenericBinding& binding)
{
    // The number of curves a binding takes up in its clip: four for rotation, three for other
    // transform channels, one for anything else. Running curve positions are sums of these sizes,
    // so a wrong size would shift every later binding of the clip.
    if (!SetIsTransform(binding))
        return 1;
    return binding.attribute == 2 ? 4 : 3;
}

// Transform keys first, by channel then path; the others by class, reference flag, custom type, path,
// script and attribute.
struct SetKeyOrder
{
    // Bindings that compare equal share one merged entry, so this order also decides which curves
    // of different clips drive the same value.
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        const bool ta = SetIsTransform(a);
        const bool tb = SetIsTransform(b);
        if (ta != tb)
            return ta;
        // Channel and path alone identify a transform value; bindings that differ only in other
        // fields fall together.
        if (ta)
            return std::tie(a.attribute, a.path) < std::tie(b.attribute, b.path);
        return std::make_tuple(int32_t(a.classID), a.isPPtrCurve, a.customType, a.path, uint32_t(a.script), a.attribute) <
               std::make_tuple(int32_t(b.classID), b.isPPtrCurve, b.customType, b.path, uint32_t(b.script), b.attribute);
    }
};

// Value types of the merged bindings (the skeletal runtime's type codes; object references are ints).
constexpr int32_t kControllerValueFloat = kValueTypeFloat;
constexpr int32_t kControllerValueObjectReference = kValueTypeInt;
constexpr int32_t kControllerValuePosition = kValueTypePosition;
constexpr int32_t kControllerValueRotation = kValueTypeQuaternion;
constexpr int32_t kControllerValueScale = kValueTypeScale;
constexpr int32_t kControllerValueNone = kValueTypeUnset;

// The clip binding's maps, in the order CreateClipBindingMaps takes them.
enum SetMap
{
    // The typeCounts and maps arrays in Build are laid out in this order and must change along
    // with it.
    kSetMapPosition,
    kSetMapRotation,
    kSetMapScale,
    kSetMapFloat,
    kSetMapInt,
    kSetMapCount,
};

// One merged value, shared by each clip that binds it. The defaults mean something only in the
// constant state, and only their first size elements.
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
    // Tested first, so an object reference keeps its integer type whatever its class.
    if (binding.isPPtrCurve != 0)
        return kControllerValueObjectReference;
    // Gets no type and hence no index, yet still takes up one curve in the clip.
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
        case kControllerValuePosition: return kSetMapPosition;
        case kControllerValueRotation: return kSetMapRotation;
        case kControllerValueScale: return kSetMapScale;
        case kControllerValueFloat: return kSetMapFloat;
        case kControllerValueObjectReference: return kSetMapInt;
        default: return -1;
    }
}

uint32_t SetAnimatedCurveCount(const ClipMuscleConstant& constant)
{
    // A clip's curves are numbered streamed first, then dense, then constant, so an index below
    // this sum belongs to a curve that is sampled over time.
    const Clip* clip = constant.m_Clip.Get();
    return clip != nullptr ? clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount : 0;
}

// The constant value of curve index c (counted over all of the clip's curves).
float SetConstantValue(const ClipMuscleConstant& constant, uint32_t curve)
{
    const Clip* clip = constant.m_Clip.Get();
    const uint32_t animated = SetAnimatedCurveCount(constant);
    // With 10 streamed and 5 dense curves, curve 17 reads constant entry 17 - 15 = 2. A missing
    // clip, an animated curve or an index past the data gives 0.
    if (clip == nullptr || curve < animated || curve - animated >= clip->m_ConstantClip.data.count)
        return 0.0f;
    return clip->m_ConstantClip.data[curve - animated];
}
} // namespace

ControllerBindingSet::~ControllerBindingSet()
{
    // The set keeps only a pointer to the allocator, which must therefore outlive it.
    if (allocator != nullptr)
        DestroyControllerClipSet(clipSet, *allocator);
}

std::unique_ptr<ControllerBindingSet> ControllerBindingSet::Build(const ControllerConstant* controller, const std::vector<PPtr<AnimationClip>>& clipList,
                                                                  skarvel::memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    auto set = std::make_unique<ControllerBindingSet>();
    set->allocator = &allocator;
    ControllerClipSet* clipSet = CreateControllerClipSet(controller, uint32_t(clipList.size()), allocator);
    // A failed clip set still returns a set, whereas a null controller returns null, so callers
    // have two cases to tell apart.
    if (clipSet == nullptr)
        return set;
    set->clipSet = clipSet;
    clipSet->intStride = 4;

    std::vector<AnimationClip*> clips(clipSet->clipCount, nullptr);
    for (uint32_t i = 0; i < clipSet->clipCount; ++i)
    {
        // An entry that does not resolve to a clip keeps its slot, so clip indices stay aligned
        // with clipList. Later passes test the record's clipConstant before using clips[i].
        clips[i] = dynamic_cast<AnimationClip*>(ResolvePPtr(clipList[i].GetInstanceID()));
        ClipBinding& record = clipSet->clipBindings[i];
        record.clipID = int32_t(i);
        if (clips[i] == nullptr)
            continue;
        record.clipConstant = clips[i]->GetCompiledClip();
        const std::vector<PPtr<Object>>& references = clips[i]->GetBindingConstant().pptrCurveMapping;
        // Points into the vector's own storage without copying, so it holds only as long as that
        // vector is neither resized nor destroyed.
        record.intTable = references.empty() ? nullptr : references.data();
        record.intTableCount = uint32_t(references.size());
        // One used entry in one clip is enough to set the flag for the whole set.
        if (record.clipConstant != nullptr)
            for (int k = 0; k < 7; ++k)
                clipSet->hasRootCurves = clipSet->hasRootCurves || record.clipConstant->m_IndexArray[k] != -1;
    }

    // Merge every clip's bindings, noting which transform channels stay at one value in every clip.
    std::map<GenericBinding, SetEntry, SetKeyOrder> merged;
    for (uint32_t i = 0; i < clips.size(); ++i)
    {
        const ClipMuscleConstant* constant = clipSet->clipBindings[i].clipConstant;
        if (constant == nullptr)
            continue;
        const uint32_t animated = SetAnimatedCurveCount(*constant);
        uint32_t curve = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            const int n = SetSizeOf(binding);
            SetEntry& entry = merged[binding];
            entry.size = n;
            // Only transform values can count as constant; any other binding is varying even if
            // its curve never changes. With 7 animated curves, a position at 0 and a rotation at 3
            // vary, while a scale starting at 7 is read as constant.
            if (curve < animated || !SetIsTransform(binding))
                entry.state = kSetStateVaries;
            else
            {
                float values[4] = {};
                for (int k = 0; k < n; ++k)
                    values[k] = SetConstantValue(*constant, curve + uint32_t(k));
                if (entry.state == kSetStateNew)
                {
                    // The first clip with a constant value sets the default. Later clips are
                    // compared with it bit by bit, so even 0.0 against -0.0 makes the value
                    // varying. A clip that does not bind the value has no say.
                    entry.state = kSetStateConstant;
                    std::memcpy(entry.defaults, values, sizeof(float) * size_t(n));
                }
                else if (entry.state == kSetStateConstant && std::memcmp(entry.defaults, values, sizeof(float) * size_t(n)) != 0)
                    entry.state = kSetStateVaries;
            }
            // Advances for each binding, including untyped ones, to stay in step with the clip's
            // curve layout.
            curve += uint32_t(n);
        }
    }

    // Varying values first, then the constant ones; types and indices in that order.
    std::vector<std::pair<const GenericBinding*, SetEntry*>> ordered;
    // Each pass keeps the map's key order. The collected pointers stay valid because std::map does
    // not move its elements, and the later lookups find only keys that already exist.
    for (int wanted : {kSetStateVaries, kSetStateConstant})
        for (auto& [key, entry] : merged)
            if (entry.state == wanted)
                ordered.emplace_back(&key, &entry);
    // Indexed by type code, so each code that gets an index must lie between 0 and 10. Two varying
    // positions and a constant one are numbered 0, 1 and 2.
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
            // Since varying entries come first, the first varyingTransformCount bindings vary and
            // the rest are constant. defaultValues holds the values of that rest in the same
            // order, three or four floats each.
            set->transformBindings.push_back(TransformBindingKey{key->path, key->attribute});
            if (entry->state == kSetStateVaries)
                ++set->varyingTransformCount;
            else
                set->defaultValues.insert(set->defaultValues.end(), entry->defaults, entry->defaults + entry->size);
        }
    }
    const uint32_t typeCounts[kSetMapCount] = {uint32_t(counters[kControllerValuePosition]), uint32_t(counters[kControllerValueRotation]),
                                               uint32_t(counters[kControllerValueScale]), uint32_t(counters[kControllerValueFloat]),
                                               uint32_t(counters[kControllerValueObjectReference])};

    // Per clip: where each value's curves start.
    for (uint32_t i = 0; i < clips.size(); ++i)
    {
        ClipBinding& record = clipSet->clipBindings[i];
        if (record.clipConstant == nullptr)
            continue;
        CreateClipBindingMaps(record, typeCounts, allocator);
        // Read only after CreateClipBindingMaps, which sets up these arrays; a map that is still
        // null is skipped below.
        int16_t* maps[kSetMapCount] = {record.positionIndex, record.rotationIndex, record.scaleIndex, record.floatIndex, record.intIndex};
        uint32_t curve = 0;
        uint32_t afterLastVarying = 0;
        for (const GenericBinding& binding : clips[i]->GetBindingConstant().genericBindings)
        {
            const SetEntry& entry = merged[binding];
            const int map = SetMapOf(entry.type);
            // Stores the first curve of the value; a position starting at curve 4 also covers 5
            // and 6.
            if (map >= 0 && entry.index >= 0 && maps[map] != nullptr)
                maps[map][entry.index] = int16_t(curve);
            curve += uint32_t(entry.size);
            if (entry.state == kSetStateVaries)
                afterLastVarying = curve;
        }
        int32_t largestIndex = -1;
        for (int32_t index : record.clipConstant->m_IndexArray)
            largestIndex = std::max(largestIndex, index);
        // Constant curves at the tail need no sampling: a varying position followed by a constant
        // rotation needs 3 curves, not 7. The clip's own index array may reach further, so a
        // largest index of 9 raises the count to 10.
        record.curveCount = uint32_t(std::max(int32_t(afterLastVarying), 1 + largestIndex));
    }

    // The merged value constant: floats, object references, then transforms by channel.
    std::vector<ValueConstant> values;
    // floatBindings was filled in numbering order, so j equals the index its merged entry
    // received. Floats and object references are identified by attribute, transforms by path.
    for (size_t j = 0; j < set->floatBindings.size(); ++j)
        values.push_back(ValueConstant{set->floatBindings[j].attribute, 0, uint32_t(kControllerValueFloat), uint32_t(j)});
    for (size_t j = 0; j < set->objectReferenceBindings.size(); ++j)
        values.push_back(ValueConstant{set->objectReferenceBindings[j].attribute, 0, uint32_t(kControllerValueObjectReference), uint32_t(j)});
    uint32_t channelIndex[3] = {};
    for (const TransformBindingKey& key : set->transformBindings)
    {
        // Transform bindings with another attribute stay in transformBindings but have no value
        // type, so they get no value and use up no channel index.
        if (key.attribute < 1 || key.attribute > 3)
            continue;
        // Counting each channel in the order of transformBindings yields the same indices as the
        // merge, which the clip maps already use.
        const uint32_t type = key.attribute == 1 ? kControllerValuePosition : key.attribute == 2 ? kControllerValueRotation : kControllerValueScale;
        values.push_back(ValueConstant{key.path, 0, type, channelIndex[key.attribute - 1]++});
    }
    clipSet->valueArrayConstant = ValueArrayConstant::Create(kValueTypeUnset, uint32_t(values.size()), allocator);
    if (clipSet->valueArrayConstant != nullptr)
        for (uint32_t j = 0; j < clipSet->valueArrayConstant->m_ValueArray.count; ++j)
            clipSet->valueArrayConstant->m_ValueArray[j] = values[j];

    // Per layer: the values its skeleton mask lets it drive.
    for (uint32_t l = 0; l < clipSet->layerCount; ++l)
    {
        // The mask is created from the merged value constant, so that must be in place first.
        ValueMask* mask = ValueMask::Create(clipSet->valueArrayConstant, allocator);
        clipSet->layerMasks[l] = mask;
        if (mask == nullptr)
            continue;
        const LayerConstant* layer = controller->m_LayerArray[l].Get();
        const SkeletonMask* skeletonMask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        // A layer without a skeleton mask, or with an empty one, lets everything through.
        const bool masked = skeletonMask != nullptr && skeletonMask->m_Data.count > 0;
        auto on = [&](uint32_t id) {
            if (!masked)
                return true;
            // Only elements with a weight above 0 count: a path listed with weight 0 is off, just
            // like one that is not listed. An id of 0 passes as soon as one element has weight,
            // whatever its hash.
            for (const SkeletonMaskElement& element : skeletonMask->m_Data)
                if (element.m_Weight > 0.0f && (id == 0 || element.m_PathHash == id))
                    return true;
            return false;
        };
        for (const ValueConstant& value : values)
        {
            OffsetArray<uint8_t>* flags = nullptr;
            switch (int32_t(value.m_Type))
            {
                case kControllerValueFloat: flags = &mask->m_FloatValues; break;
                case kControllerValueObjectReference: flags = &mask->m_IntValues; break;
                case kControllerValuePosition: flags = &mask->m_PositionValues; break;
                case kControllerValueRotation: flags = &mask->m_QuaternionValues; break;
                case kControllerValueScale: flags = &mask->m_ScaleValues; break;
                default: break;
            }
            // Floats are switched on whatever the skeleton mask says; the conditional applies to
            // the whole "or" expression.
            if (flags != nullptr && value.m_Index < flags->count)
                (*flags)[value.m_Index] = value.m_Type == uint32_t(kControllerValueFloat) || on(value.m_ID) ? 1 : 0;
        }
    }

    // Controller parameters that clips animate.
    const ValueArrayConstant* parameters = controller->m_Values.Get();
    // Links a parameter to the float binding that animates it, matching the binding's attribute
    // against the parameter IDs. Only bindings on the Animator itself qualify; if two of them
    // match one parameter, the later one wins.
    for (size_t j = 0; j < set->floatBindings.size() && parameters != nullptr; ++j)
    {
        if (set->floatBindings[j].classID != ClassIDs::Animator)
            continue;
        const int32_t found = FindValueIndex(parameters, set->floatBindings[j].attribute);
        if (found >= 0 && uint32_t(found) < clipSet->parameterCount)
            clipSet->parameterBindingIndices[found] = int32_t(j);
    }
    // The first float with this identifier supplies the index; without one, gravityWeightIndex
    // keeps the value it had from creation.
    const uint32_t gravityWeight = GetNamedIdentifier(kNamedIdentifierGravityWeight);
    for (const ValueConstant& value : values)
        if (value.m_ID == gravityWeight && value.m_Type == uint32_t(kControllerValueFloat))
        {
            clipSet->gravityWeightIndex = int32_t(value.m_Index);
            break;
        }
    return set;
}
