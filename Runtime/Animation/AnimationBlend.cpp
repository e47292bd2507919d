// Sampling an Animation component: keeping its bindings current, ordering its states, weighting them
// by layer and blending their curves into the bound properties.
#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// Serves as the cut-off for a state's own weight, for the layer total before it is divided by, and
// for a state's final share in BlendGeneric. The tests are strict, so a weight of exactly this
// value counts as none.
constexpr float kBlendWeightThreshold = 0.0001f;
constexpr float kBlendMinimumLength = 0.00001f;
constexpr uint8_t kBlendPhysicsChangeBit = 0x10;

// A sample's per-state scratch array: on the stack while it needs at most 1999 bytes, else a temporary
// allocation released with it, so that a sample of a usual component allocates nothing.
template<class T>
class BlendScratch
{
    // Elements are filled by assignment into raw bytes and dropped without destructor calls, which
    // is valid only for trivial types.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    BlendScratch(size_t count, T initial) : m_Data(reinterpret_cast<T*>(m_Stack))
    {
        // With 4-byte floats, 499 elements take 1996 bytes and stay on the stack, while 500 take
        // 2000 and go to the heap. A count of 0 allocates nothing and fills nothing.
        if (count * sizeof(T) > sizeof(m_Stack))
        {
            m_Heap = static_cast<T*>(AllocateWithLabel(count * sizeof(T), kMemTempAlloc, alignof(T), "", __LINE__));
            m_Data = m_Heap;
        }
        std::fill(m_Data, m_Data + count, initial);
    }
    ~BlendScratch()
    {
        if (m_Heap != nullptr)
            FreeWithLabel(m_Heap, kMemTempAlloc);
    }
    // m_Data may point into the object's own m_Stack and m_Heap is freed by the destructor, so a
    // copy would alias the source's storage or free it twice.
    BlendScratch(const BlendScratch&) = delete;
    BlendScratch& operator=(const BlendScratch&) = delete;

    T* Data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    alignas(T) unsigned char m_Stack[1999];
    T* m_Heap = nullptr;
    T* m_Data;
};

// CollectActiveStates and BlendGeneric both select with this test, so the two paths agree on which
// states take part. Additive states fail it and are left to BlendAdditive.
bool BlendContributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kBlendWeightThreshold &&
           state.GetBlendMode() == kAnimationBlendModeBlend;
}

// Gives an empty slot for a row past the end of the state's curve table, so callers can test for
// null instead of checking the table's size first.
AnimationState::CurveSlot BlendSlot(const AnimationState& state, size_t row)
{
    if (row < size_t(state.GetCurveCount()))
        return state.GetCurves()[row];
    AnimationState::CurveSlot none;
    none.any = nullptr;
    return none;
}

// The layer weights of the walked states: higher layers take weight first, a layer whose weights add up
// to less than 1 passes the rest on, and the result is normalised to sum to 1 (or is all 0).
void BlendLayerWeights(AnimationState* const* states, size_t count, const uint8_t* takesPart, float* weights)
{
    std::fill(weights, weights + count, 0.0f);
    // At most one group per state.
    BlendScratch<int32_t> groupOf(count, 0);
    BlendScratch<float> sums(count, 0.0f);
    BlendScratch<float> scales(count, 0.0f);
    size_t groups = 0;
    int32_t group = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!takesPart[i])
            continue;
        if (i > 0 && states[i]->GetLayer() != states[i - 1]->GetLayer())
            ++group;
        groupOf[i] = group;
        groups = std::max(groups, size_t(group) + 1);
        sums[size_t(group)] += states[i]->GetWeight();
    }
    float remaining = 1.0f;
    for (size_t g = 0; g < groups; ++g)
    {
        // A sum above 1 is scaled down to fill what remains, while a sum below 1 keeps its weights
        // as they are: the divisor is 2 for a sum of 2, but 1 for a sum of 0.5.
        const float divisor = std::max(sums[g], 1.0f);
        scales[g] = remaining / divisor;
        // The clamp matters when a sum exceeds 1: with 1 remaining and a sum of 2 the difference
        // is -1, which would give the layers below negative weights.
        remaining = std::max(remaining - remaining * sums[g], 0.0f);
    }
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        if (!takesPart[i])
            continue;
        weights[i] = scales[size_t(groupOf[i])] * states[i]->GetWeight();
        total += weights[i];
    }
    // Fills the gap when the layers together stay below 1: shares of 0.25 and 0.375 total 0.625
    // and become 0.4 and 0.6. A total at or below the threshold yields zeros, which avoids
    // dividing by almost nothing.
    const float scale = total > kBlendWeightThreshold ? 1.0f / total : 0.0f;
    for (size_t i = 0; i < count; ++i)
        weights[i] *= scale;
}

// Rotations that cancel out in a weighted sum leave a length near 0 and no usable direction, so
// the identity stands in for a division by that length.
Quaternionf BlendNormalizeOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kBlendMinimumLength)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return q / length;
}

// The sum starts as all zeros, whose dot product is 0, so the first rotation is added unflipped.
// After (0,0,0,0.5), adding (0,0,0,-1) with weight 0.5 flips the weight to -0.5 and gives
// (0,0,0,1) instead of cancelling to zero.
void BlendAccumulateRotation(Quaternionf& sum, const Quaternionf& q, float weight)
{
    // q and -q are the same orientation: each one joins the hemisphere of the running sum.
    const float w = Dot(sum, q) < 0.0f ? -weight : weight;
    sum = sum + q * w;
}

// Calls PostLoad (mode 0) on an object whose fields the blend wrote, once per run of its rows.
class BlendFieldNotifier
{
public:
    void Wrote(Object* target)
    {
        if (target != m_Pending && m_Pending != nullptr)
            m_Pending->PostLoad(0);
        m_Pending = target;
    }
    void Finish()
    {
        if (m_Pending != nullptr)
            m_Pending->PostLoad(0);
        m_Pending = nullptr;
    }

private:
    Object* m_Pending = nullptr;
};

// A blended local position, or a local scale (which may change the transform's scale class).
void BlendStoreVectorRow(uint32_t kind, Transform& transform, const Vector3f& value)
{
    if (kind == kBoundLocalPosition)
        transform.StoreLocalPositionWithoutNotification(value);
    else
    {
        transform.StoreLocalScaleWithoutNotification(value);
        ClassifyLocalScale(transform);
    }
}

// Only float and bool rows that WriteFloat reports as written lead to a PostLoad; the other kinds
// that reach this function are written without one.
void BlendWriteFloatRow(const BoundTarget& row, float value, BlendFieldNotifier& notifier)
{
    if (CurveBinder::WriteFloat(row, value) && (row.kind == kBoundFloat || row.kind == kBoundBool))
        notifier.Wrote(row.target);
}
} // namespace

void Animation::SampleAndBlend()
{
    // A write may run scripts (a game object switched off calls OnDisable) that call back: no second
    // sample while one runs, and no object destroyed under the blend's pointers.
    if (m_Sampling)
        return;
    m_Sampling = true;
    // The earlier setting is saved and put back at the end, so a caller that had already blocked
    // immediate destruction still has it blocked afterwards.
    const bool wasBlocked = IsImmediateDestroyBlocked();
    SetImmediateDestroyBlocked(true);
    // Must come before the dirty test, because a target that no longer matches sets kDirtyBindings
    // and the rebuild then happens within this same sample.
    ValidateBindings();
    if (m_DirtyFlags & kDirtyBindings)
        RebuildBindings();
    if (m_DirtyFlags & kDirtyOrder)
    {
        SortStates();
        m_DirtyFlags &= ~kDirtyOrder;
        // Bit k of a row's stateMask refers to the k-th active state, so a new order makes the
        // masks meaningless. A count of 0 makes CollectActiveStates rebuild them as soon as one
        // state contributes.
        m_ActiveStateCount = 0;
    }
    if (!m_BoundTargets.empty())
    {
        m_UsedGenericBlend = !CollectActiveStates();
        if (m_UsedGenericBlend)
            BlendGeneric();
        else if (m_ActiveStateCount > 0)
            BlendOptimized();
        // Runs after the normal blend because it reads each transform's current value and adds to
        // it; in the other order the blend would overwrite the additive offsets.
        BlendAdditive();
        NotifyBoundTransforms();
    }
    SetImmediateDestroyBlocked(wasBlocked);
    m_Sampling = false;
    // A release requested while the rows were being walked is carried out only here, once no loop
    // refers to them. The dirty flag makes the next sample bind again.
    if (m_ReleaseBoundTargetsAfterSample)
    {
        m_ReleaseBoundTargetsAfterSample = false;
        ReleaseBoundTargets();
        m_DirtyFlags |= kDirtyBindings;
    }
    // Inside an update the retired states must outlive this sample, so flushing them is left to
    // the update.
    if (m_UpdateDepth == 0)
        FlushRetiredStates();
}

void Animation::ValidateBindings()
{
    for (const BoundTarget& row : m_BoundTargets)
    {
        // Compares only the stored pointer with what the instance ID now resolves to, and never
        // dereferences it, so the test works even when the target has been destroyed. One mismatch
        // drops the whole set, and the loop returns at once because its rows have been released.
        if (InstanceIDMapFind(row.targetInstanceID) != row.target)
        {
            ReleaseBoundTargets();
            m_DirtyFlags |= kDirtyBindings;
            return;
        }
    }
}

namespace
{
// Adds the clip's curves to the set, in the order rotation, position, scale, float; calls visit(key,
// curve slot) for each.
template<class Visit>
void BlendVisitClipCurves(AnimationClip& clip, Visit visit)
{
    for (QuaternionCurve& record : clip.GetRotationCurves())
    {
        CurveTargetKey key{record.path.c_str(), ClassIDs::Transform, "m_LocalRotation", nullptr, record.hash, -1};
        AnimationState::CurveSlot slot;
        slot.rotation = &record.curve;
        visit(key, record.hash, record.curve.GetKeyCount(), slot);
    }
    for (Vector3Curve& record : clip.GetPositionCurves())
    {
        CurveTargetKey key{record.path.c_str(), ClassIDs::Transform, "m_LocalPosition", nullptr, record.hash, -1};
        AnimationState::CurveSlot slot;
        slot.vector3 = &record.curve;
        visit(key, record.hash, record.curve.GetKeyCount(), slot);
    }
    for (Vector3Curve& record : clip.GetScaleCurves())
    {
        CurveTargetKey key{record.path.c_str(), ClassIDs::Transform, "m_LocalScale", nullptr, record.hash, -1};
        AnimationState::CurveSlot slot;
        slot.vector3 = &record.curve;
        visit(key, record.hash, record.curve.GetKeyCount(), slot);
    }
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        CurveTargetKey key{record.path.c_str(), record.classID, record.attribute.c_str(), ResolvePPtr(record.script.GetInstanceID()),
                           record.hash, -1};
        AnimationState::CurveSlot slot;
        slot.scalar = &record.curve;
        visit(key, record.hash, record.curve.GetKeyCount(), slot);
    }
}
} // namespace

// Works in two passes over the clips. The first gathers the keys of all states into one set, which
// BindAll turns into rows; the second points each state's slots at its own curves. Row and slot
// share the key's index in the set, so a property animated by two clips is one row with a slot in
// each state.
void Animation::RebuildBindings()
{
    CurveTargetSet set;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    if (root != nullptr)
    {
        // The key hash is computed once and cached in the curve record.
        auto keyOf = [](CurveTargetKey& key, uint32_t& cachedHash) {
            if (cachedHash == 0)
            {
                key.ComputeHash();
                cachedHash = key.hash;
            }
            key.hash = cachedHash;
        };
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                BlendVisitClipCurves(*clip, [&](CurveTargetKey& key, uint32_t& hash, int, AnimationState::CurveSlot) {
                    keyOf(key, hash);
                    set.Add(key);
                });
        CurveBinder::BindAll(CurveBinder::GetTypeTreeCache(), set, *root, m_BoundTargets, m_BoundTransforms, m_ChannelMask);
        for (AnimationState* state : m_States)
        {
            state->ReleaseCurves();
            // Each state gets a slot for every row, including states without a clip, so row
            // numbers mean the same in all tables.
            state->AllocateCurves(set.GetCount());
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            BlendVisitClipCurves(*clip, [&](CurveTargetKey& key, uint32_t& hash, int keyCount, AnimationState::CurveSlot slot) {
                // The slot of a curve without keys stays unfilled, so the state does not take part
                // in that row and cannot pull the property toward an empty curve's result.
                if (keyCount == 0)
                    return;
                keyOf(key, hash);
                const int32_t index = set.Find(key);
                if (index < 0)
                    return;
                const BoundTarget& row = m_BoundTargets[size_t(index)];
                // Mixing transforms limit only the transform channels.
                if ((row.kind == kBoundLocalPosition || row.kind == kBoundLocalRotation || row.kind == kBoundLocalScale) &&
                    !state->IncludesTransform(static_cast<const Transform*>(row.target)))
                    return;
                state->GetCurves()[index] = slot;
            });
        }
    }
    // The states may be the same as before while their slots are new; resetting the count keeps
    // CollectActiveStates from taking its unchanged shortcut with masks of the old rows.
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~kDirtyBindings;
}

// Sorts by descending layer, then descending name: "walk" comes before "idle" within a layer.
// BlendLayerWeights relies on the layer order. States equal in both have no guaranteed relative
// order, as std::sort is not stable.
void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return a->GetName() > b->GetName();
    });
}

// Returns false at the 33rd contributing state, since a row's mask has only 32 bits; the caller
// then uses BlendGeneric.
bool Animation::CollectActiveStates()
{
    int32_t count = 0;
    bool changed = false;
    for (AnimationState* state : m_States)
    {
        if (!BlendContributes(*state))
            continue;
        if (count == kMaxActiveStates)
            return false;
        if (m_ActiveStates[count] != state)
            changed = true;
        m_ActiveStates[count++] = state;
    }
    // The pointer comparison alone misses a state dropped from the end: going from A, B to A
    // changes no entry, only the count. Changes of weight or time need no new masks, as a mask
    // records only which states have a curve for the row.
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t j = 0; j < m_BoundTargets.size(); ++j)
    {
        int32_t mask = 0;
        for (int32_t k = 0; k < count; ++k)
            if (BlendSlot(*m_ActiveStates[k], j).any != nullptr)
                mask |= int32_t(1u << k);
        m_BoundTargets[j].stateMask = mask;
    }
    return true;
}

void Animation::BlendOptimized()
{
    const size_t count = size_t(m_ActiveStateCount);
    BlendScratch<float> weights(count, 0.0f);
    BlendScratch<uint8_t> takesPart(count, 0);
    // The weights of the previous row's mask; none yet.
    bool haveWeights = false;
    int32_t previousMask = 0;
    BlendFieldNotifier notifier;
    for (size_t j = 0; j < m_BoundTargets.size(); ++j)
    {
        const BoundTarget& row = m_BoundTargets[j];
        const int32_t mask = row.stateMask;
        // Layer weights depend on which states have a curve for the row, so neighbouring rows with
        // equal masks reuse them: masks 3, 3, 1 cost two computations instead of three.
        if (!haveWeights || mask != previousMask)
        {
            for (size_t k = 0; k < count; ++k)
                takesPart[k] = uint8_t((uint32_t(mask) >> k) & 1u);
            BlendLayerWeights(m_ActiveStates, count, takesPart.Data(), weights.Data());
            previousMask = mask;
            haveWeights = true;
        }
        // A row no active state animates keeps its present value. The loops below dereference
        // slots without a null test, relying on a set mask bit to mean a filled slot.
        if (mask == 0 || row.kind == kBoundUnbound)
            continue;
        switch (row.kind)
        {
            case kBoundLocalPosition:
            case kBoundLocalScale:
            {
                Vector3f sum(0.0f, 0.0f, 0.0f);
                for (size_t k = 0; k < count; ++k)
                    if (takesPart[k])
                        sum = sum + BlendSlot(*m_ActiveStates[k], j).vector3->Evaluate(m_ActiveStates[k]->GetWrappedTime()) * weights[k];
                BlendStoreVectorRow(row.kind, *static_cast<Transform*>(row.target), sum);
                break;
            }
            case kBoundLocalRotation:
            {
                Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
                for (size_t k = 0; k < count; ++k)
                    if (takesPart[k])
                        BlendAccumulateRotation(sum, BlendSlot(*m_ActiveStates[k], j).rotation->Evaluate(m_ActiveStates[k]->GetWrappedTime()),
                                                weights[k]);
                static_cast<Transform*>(row.target)->StoreLocalRotationWithoutNotification(BlendNormalizeOrIdentity(sum));
                break;
            }
            default:
            {
                float sum = 0.0f;
                for (size_t k = 0; k < count; ++k)
                    if (takesPart[k])
                        sum += weights[k] * BlendSlot(*m_ActiveStates[k], j).scalar->Evaluate(m_ActiveStates[k]->GetWrappedTime());
                BlendWriteFloatRow(row, sum, notifier);
                break;
            }
        }
    }
    notifier.Finish();
}

// Does the work of BlendOptimized without masks: it tests every state against every row and
// recomputes the layer weights each time, so its cost grows with states times rows.
void Animation::BlendGeneric()
{
    const size_t count = m_States.size();
    BlendScratch<float> weights(count, 0.0f);
    BlendScratch<uint8_t> takesPart(count, 0);
    BlendFieldNotifier notifier;
    for (size_t j = 0; j < m_BoundTargets.size(); ++j)
    {
        const BoundTarget& row = m_BoundTargets[j];
        for (size_t k = 0; k < count; ++k)
            takesPart[k] = BlendContributes(*m_States[k]) && BlendSlot(*m_States[k], j).any != nullptr ? 1 : 0;
        BlendLayerWeights(m_States.data(), count, takesPart.Data(), weights.Data());
        bool contributed = false;
        // A state whose share was used up by higher layers is not evaluated at all. If no state
        // passes, the row is not written, so the property keeps its value rather than becoming
        // zero.
        auto contributes = [&](size_t k) { return takesPart[k] && weights[k] > kBlendWeightThreshold; };
        switch (row.kind)
        {
            case kBoundUnbound: break;
            case kBoundLocalPosition:
            case kBoundLocalScale:
            {
                Vector3f sum(0.0f, 0.0f, 0.0f);
                for (size_t k = 0; k < count; ++k)
                    if (contributes(k))
                    {
                        sum = sum + BlendSlot(*m_States[k], j).vector3->Evaluate(m_States[k]->GetWrappedTime()) * weights[k];
                        contributed = true;
                    }
                if (!contributed)
                    break;
                BlendStoreVectorRow(row.kind, *static_cast<Transform*>(row.target), sum);
                break;
            }
            case kBoundLocalRotation:
            {
                Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
                for (size_t k = 0; k < count; ++k)
                    if (contributes(k))
                    {
                        BlendAccumulateRotation(sum, BlendSlot(*m_States[k], j).rotation->Evaluate(m_States[k]->GetWrappedTime()), weights[k]);
                        contributed = true;
                    }
                if (contributed)
                    static_cast<Transform*>(row.target)->StoreLocalRotationWithoutNotification(BlendNormalizeOrIdentity(sum));
                break;
            }
            default:
            {
                float sum = 0.0f;
                for (size_t k = 0; k < count; ++k)
                    if (contributes(k))
                    {
                        sum += weights[k] * BlendSlot(*m_States[k], j).scalar->Evaluate(m_States[k]->GetWrappedTime());
                        contributed = true;
                    }
                if (contributed)
                    BlendWriteFloatRow(row, sum, notifier);
                break;
            }
        }
    }
    notifier.Finish();
}

// Layers and normalisation play no part here: each additive state applies its own weight, limited
// to 0 to 1, to its curve's change since the first key. Only transform rows are handled; float
// rows are skipped.
void Animation::BlendAdditive()
{
    BlendScratch<AnimationState*> additive(m_States.size(), nullptr);
    size_t additiveCount = 0;
    // The states are gathered in sorted order, which matters for rotations because their products
    // depend on the order of multiplication.
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == kAnimationBlendModeAdditive && state->GetClip() != nullptr && state->IsEnabled() &&
            state->GetWeight() > kBlendWeightThreshold)
            additive[additiveCount++] = state;
    if (additiveCount == 0)
        return;
    for (size_t j = 0; j < m_BoundTargets.size(); ++j)
    {
        const BoundTarget& row = m_BoundTargets[j];
        if (row.kind != kBoundLocalPosition && row.kind != kBoundLocalScale && row.kind != kBoundLocalRotation)
            continue;
        auto& transform = *static_cast<Transform*>(row.target);
        bool contributed = false;
        if (row.kind == kBoundLocalRotation)
        {
            Quaternionf r = transform.GetLocalRotation();
            for (AnimationState* state : std::span<AnimationState*>(additive.Data(), additiveCount))
            {
                QuaternionAnimationCurve* curve = BlendSlot(*state, j).rotation;
                if (curve == nullptr || curve->GetKeyCount() == 0)
                    continue;
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                const Quaternionf q0 = curve->GetKey(0).value;
                // The rotation that leads from the first key to the current value, so that q0 * d
                // equals the current value for unit quaternions. At the first key it is the
                // identity and changes nothing.
                const Quaternionf d = Conjugate(q0) * curve->Evaluate(state->GetWrappedTime());
                // Negating d keeps the same orientation but puts it in the identity's hemisphere,
                // so the blend below takes the shorter way round.
                const Quaternionf signedD = d.w < 0.0f ? -d : d;
                const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
                // A normalised linear blend from identity to the full change: weight 0 leaves r as
                // it is, weight 1 applies all of d. Multiplying on the right applies the change in
                // the frame r has reached so far.
                r = r * BlendNormalizeOrIdentity(identity * (1.0f - w) + signedD * w);
                contributed = true;
            }
            if (contributed)
                transform.StoreLocalRotationWithoutNotification(BlendNormalizeOrIdentity(r));
            continue;
        }
        Vector3f v = row.kind == kBoundLocalPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
        for (AnimationState* state : std::span<AnimationState*>(additive.Data(), additiveCount))
        {
            Vector3AnimationCurve* curve = BlendSlot(*state, j).vector3;
            if (curve == nullptr || curve->GetKeyCount() == 0)
                continue;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            // With a first key of 2, a current value of 5 and a weight of 0.5, this adds 1.5.
            // Scale is offset the same way, by a difference and not by a factor.
            v = v + (curve->Evaluate(state->GetWrappedTime()) - curve->GetKey(0).value) * w;
            contributed = true;
        }
        if (!contributed)
            continue;
        BlendStoreVectorRow(row.kind, transform, v);
    }
}

// Makes up for the stores without notification, in one pass after all rows, so listeners see the
// finished pose. The mask is the component's combined one, so each transform gets the same bits
// whichever of its own channels were written.
void Animation::NotifyBoundTransforms()
{
    const uint8_t mask = uint8_t(m_ChannelMask | (m_AnimatePhysics ? kBlendPhysicsChangeBit : 0));
    for (Transform* transform : m_BoundTransforms)
        transform->NotifyTransformChanged(mask);
}
