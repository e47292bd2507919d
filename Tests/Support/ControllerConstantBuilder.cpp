/*
 * Builds a ControllerConstant from a ControllerSpec, the way a baked asset would hold it.
 * BuildControllerConstant walks layers, state machines and parameters, and a Builder turns each
 * nested spec into a record in the caller's allocator. Child records are made first, gathered in
 * ordinary vectors, and then linked into their parent through Fill for values or References for
 * pointers. Names go through Hash throughout, so tests find a record again by hashing the same
 * text.
 */
#include "Tests/Support/ControllerConstantBuilder.h"

#include <new>
#include <stdexcept>

#include "Runtime/Core/Crc32.h"
#include "Runtime/SkeletalAnimation/Allocator.h"

namespace skeletaltest
{
namespace
{
// Makes the individual records. It holds a reference to the allocator, which must outlive it, and
// frees nothing itself: records stay in the allocator even when building stops with an exception.
class Builder
{
public:
    explicit Builder(skarvel::memory::Allocator& allocator) : m_Allocator(allocator) {}

    // Allocates one record and value-initializes it, so fields without a constructor of their own
    // start at zero and callers need to set only what the spec gives.
    template<class T>
    T* New()
    {
        // Alignment is raised to at least 8 even for records made of smaller fields.
        void* memory = m_Allocator.Allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return new (memory) T();
    }
    // Copies plain values into allocator memory and points the array at them. An empty vector
    // allocates nothing and gives count 0 with a null pointer; three thresholds give count 3 and
    // three consecutive floats.
    template<class T>
    void Fill(OffsetArray<T>& array, const std::vector<T>& values)
    {
        array.count = uint32_t(values.size());
        if (values.empty())
        {
            array.data.Set(nullptr);
            return;
        }
        T* elements = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * values.size(), alignof(T)));
        for (size_t i = 0; i < values.size(); ++i)
            new (elements + i) T(values[i]);
        array.data.Set(elements);
    }
    // Like Fill, but the array holds pointers to records that already exist, so children have to
    // be built before this call. The records themselves are not copied.
    template<class T>
    void References(OffsetArray<OffsetPtr<T>>& array, const std::vector<T*>& records)
    {
        array.count = uint32_t(records.size());
        if (records.empty())
        {
            array.data.Set(nullptr);
            return;
        }
        auto* elements = static_cast<OffsetPtr<T>*>(m_Allocator.Allocate(sizeof(OffsetPtr<T>) * records.size(), 8));
        for (size_t i = 0; i < records.size(); ++i)
        {
            // The memory is raw, so the pointer object is constructed in its final place before
            // Set is called on it.
            new (elements + i) OffsetPtr<T>();
            elements[i].Set(records[i]);
        }
        array.data.Set(elements);
    }

    // Keeps the order of the specs. A condition without a parameter name gets event ID 0, because
    // Hash gives 0 for empty text.
    std::vector<ConditionConstant*> Conditions(const std::vector<ConditionSpec>& specs)
    {
        std::vector<ConditionConstant*> out;
        for (const ConditionSpec& spec : specs)
        {
            ConditionConstant* c = New<ConditionConstant>();
            c->m_ConditionMode = spec.mode;
            c->m_EventID = Hash(spec.parameter);
            c->m_EventThreshold = spec.threshold;
            out.push_back(c);
        }
        return out;
    }

    // One name yields three identifiers by adding a suffix: "Go" hashes "Go", "Go#id" and
    // "Go#user". Unnamed transitions all share the same three values, so a test that tells them
    // apart by identifier has to name them.
    TransitionConstant* Transition(const TransitionSpec& spec)
    {
        TransitionConstant* t = New<TransitionConstant>();
        References(t->m_ConditionConstantArray, Conditions(spec.conditions));
        t->m_DestinationState = spec.destination;
        t->m_FullPathID = Hash(spec.name);
        t->m_ID = Hash(spec.name + "#id");
        t->m_UserID = Hash(spec.name + "#user");
        t->m_TransitionDuration = spec.duration;
        t->m_TransitionOffset = spec.offset;
        t->m_ExitTime = spec.exitTime;
        t->m_HasExitTime = spec.hasExitTime;
        t->m_HasFixedDuration = spec.fixedDuration;
        t->m_InterruptionSource = spec.interruptionSource;
        t->m_OrderedInterruption = spec.orderedInterruption;
        t->m_CanTransitionToSelf = spec.canTransitionToSelf;
        return t;
    }

    // Builds the state's one tree; answers the clip slots of its leaves in leaf order.
    BlendTreeConstant* Tree(const std::vector<BlendNodeSpec>& specs, std::vector<uint32_t>& leafIds, std::vector<int32_t>& leafClips)
    {
        BlendTreeConstant* tree = New<BlendTreeConstant>();
        std::vector<BlendTreeNodeConstant*> nodes;
        for (const BlendNodeSpec& spec : specs)
        {
            BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
            node->m_BlendType = spec.type;
            // An unset blend parameter is stored as 0xFFFFFFFF, not as the 0 that Hash would give
            // for empty text. The direct blend parameters below follow the same rule.
            node->m_BlendEventID = spec.parameter.empty() ? 0xFFFFFFFFu : Hash(spec.parameter);
            node->m_BlendEventYID = spec.parameterY.empty() ? 0xFFFFFFFFu : Hash(spec.parameterY);
            Fill(node->m_ChildIndices, spec.children);
            node->m_Duration = spec.duration;
            node->m_CycleOffset = spec.cycleOffset;
            node->m_Mirror = spec.mirror;
            if (spec.clip >= 0)
            {
                // Leaf IDs count up from 1000 in leaf order, so a tree with three leaves has 1000,
                // 1001 and 1002. They are unique within one tree only; the next state starts at
                // 1000 again.
                node->m_ClipID = 1000u + uint32_t(leafIds.size());
                leafIds.push_back(node->m_ClipID);
                leafClips.push_back(spec.clip);
            }
            // All three blend data records are attached to every node, whatever its type, so none
            // of the pointers is null and unused ones have empty arrays.
            Blend1dDataConstant* d1 = New<Blend1dDataConstant>();
            Fill(d1->m_ChildThresholdArray, spec.thresholds);
            node->m_Blend1dData.Set(d1);
            Blend2dDataConstant* d2 = New<Blend2dDataConstant>();
            std::vector<Vector2fConstant> positions;
            for (auto [x, y] : spec.positions)
                positions.push_back(Vector2fConstant{x, y});
            Fill(d2->m_ChildPositionArray, positions);
            node->m_Blend2dData.Set(d2);
            BlendDirectDataConstant* direct = New<BlendDirectDataConstant>();
            std::vector<uint32_t> ids;
            for (const std::string& name : spec.directParameters)
                ids.push_back(name.empty() ? 0xFFFFFFFFu : Hash(name));
            Fill(direct->m_ChildBlendEventIDArray, ids);
            direct->m_NormalizedBlendValues = spec.normalizedBlendValues;
            node->m_BlendDirectData.Set(direct);
            nodes.push_back(node);
        }
        References(tree->m_NodeArray, nodes);
        return tree;
    }

    // Builds the state with its transitions, its motion and one leaf info per motion set. The
    // motion goes to motion set 0 alone.
    StateConstant* State(const StateMachineSpec& machine, const StateSpec& spec, uint32_t motionSets)
    {
        StateConstant* s = New<StateConstant>();
        std::vector<TransitionConstant*> transitions;
        for (const TransitionSpec& t : spec.transitions)
            transitions.push_back(Transition(t));
        References(s->m_TransitionConstantArray, transitions);
        // -1 marks a motion set without a tree. With three motion sets and a motion the array ends
        // up as 0, -1, -1.
        std::vector<int32_t> indices(motionSets, -1);
        std::vector<BlendTreeConstant*> trees;
        std::vector<LeafInfoConstant> infos(motionSets);
        std::vector<BlendNodeSpec> nodes = spec.tree;
        // A single clip is treated as a tree of one leaf, so both forms take the same path below.
        // If a tree is given, the state's own clip is ignored.
        if (nodes.empty() && spec.clip >= 0)
        {
            BlendNodeSpec leaf;
            leaf.clip = spec.clip;
            nodes.push_back(leaf);
        }
        if (!nodes.empty() && motionSets > 0)
        {
            std::vector<uint32_t> ids;
            std::vector<int32_t> clips;
            trees.push_back(Tree(nodes, ids, clips));
            indices[0] = 0;
            Fill(infos[0].m_IDArray, ids);
            infos[0].m_IndexOffset = clips.empty() ? 0 : uint32_t(clips.front());
            // Only the first clip is stored, as the index offset, so leaf i has to use clip offset
            // + i. Clips 4, 5, 6 pass with offset 4; clips 4, 6 throw at i = 1, where 5 is
            // expected.
            for (size_t i = 0; i < clips.size(); ++i)
                if (clips[i] != clips.front() + int32_t(i))
                    throw std::invalid_argument("a state's leaves must name consecutive clips");
        }
        Fill(s->m_BlendTreeConstantIndexArray, indices);
        if (motionSets > 0)
        {
            // infos is scratch data that goes away on return, so the final records are constructed
            // in allocator memory and get ID arrays of their own.
            auto* leafInfos = static_cast<LeafInfoConstant*>(m_Allocator.Allocate(sizeof(LeafInfoConstant) * motionSets, 8));
            for (uint32_t m = 0; m < motionSets; ++m)
            {
                new (leafInfos + m) LeafInfoConstant();
                leafInfos[m].m_IndexOffset = infos[m].m_IndexOffset;
                Fill(leafInfos[m].m_IDArray, std::vector<uint32_t>(infos[m].m_IDArray.begin(), infos[m].m_IDArray.end()));
            }
            s->m_LeafInfoArray.Set(leafInfos);
        }
        References(s->m_BlendTreeConstantArray, trees);
        s->m_NameID = Hash(spec.name);
        // The machine name is part of the path, so "Idle" in "Base Layer" hashes "Base
        // Layer.Idle", and equal state names in two machines stay apart.
        s->m_PathID = StateFullPath(machine.name, spec.name);
        s->m_FullPathID = s->m_PathID;
        // An empty tag or speed parameter is stored as 0.
        s->m_TagID = spec.tag.empty() ? 0 : Hash(spec.tag);
        s->m_SpeedParamID = spec.speedParameter.empty() ? 0 : Hash(spec.speedParameter);
        s->m_Speed = spec.speed;
        s->m_CycleOffset = spec.cycleOffset;
        s->m_IKOnFeet = spec.ikOnFeet;
        s->m_WriteDefaultValues = spec.writeDefaultValues;
        s->m_Loop = spec.loop;
        s->m_Mirror = spec.mirror;
        return s;
    }

private:
    skarvel::memory::Allocator& m_Allocator;
};
} // namespace

// Empty text is mapped to 0 without running the CRC, which lets 0 mean "no name" in the records.
uint32_t Hash(const std::string& text) { return text.empty() ? 0 : ComputeCrc32(text.data(), text.size()); }

uint32_t StateFullPath(const std::string& machine, const std::string& state) { return Hash(machine + "." + state); }

ControllerConstant* BuildControllerConstant(const ControllerSpec& spec, skarvel::memory::Allocator& allocator)
{
    Builder b(allocator);
    ControllerConstant* controller = b.New<ControllerConstant>();
    std::vector<LayerConstant*> layers;
    for (const LayerSpec& l : spec.layers)
    {
        LayerConstant* layer = b.New<LayerConstant>();
        layer->m_StateMachineIndex = l.stateMachine;
        layer->m_StateMachineMotionSetIndex = l.motionSet;
        layer->m_BodyMask = l.bodyMask;
        SkeletonMask* mask = b.New<SkeletonMask>();
        std::vector<SkeletonMaskElement> elements;
        // The empty path is stored as 0, and the weight is kept beside its hash.
        for (const auto& [path, weight] : l.skeletonMask)
            elements.push_back(SkeletonMaskElement{path.empty() ? 0u : Hash(path), weight});
        b.Fill(mask->m_Data, elements);
        // The mask is attached even when it has no elements, so the layer's pointer is set in
        // either case.
        layer->m_SkeletonMask.Set(mask);
        layer->m_Binding = Hash(l.name);
        layer->m_LayerBlendingMode = l.blendingMode;
        layer->m_DefaultWeight = l.defaultWeight;
        layer->m_IKPass = l.ikPass;
        layer->m_SyncedLayerAffectsTiming = l.syncedLayerAffectsTiming;
        layers.push_back(layer);
    }
    b.References(controller->m_LayerArray, layers);
    std::vector<StateMachineConstant*> machines;
    for (const StateMachineSpec& m : spec.stateMachines)
    {
        StateMachineConstant* machine = b.New<StateMachineConstant>();
        std::vector<StateConstant*> states;
        for (const StateSpec& s : m.states)
            states.push_back(b.State(m, s, m.motionSetCount));
        b.References(machine->m_StateConstantArray, states);
        std::vector<TransitionConstant*> any;
        for (const TransitionSpec& t : m.anyStateTransitions)
            any.push_back(b.Transition(t));
        b.References(machine->m_AnyStateTransitionConstantArray, any);
        std::vector<SelectorStateConstant*> selectors;
        for (const SelectorSpec& s : m.selectors)
        {
            SelectorStateConstant* selector = b.New<SelectorStateConstant>();
            std::vector<SelectorTransitionConstant*> transitions;
            // Transitions keep the order of the spec, which is their priority order.
            for (const auto& [destination, conditions] : s.transitions)
            {
                SelectorTransitionConstant* t = b.New<SelectorTransitionConstant>();
                t->m_Destination = destination;
                b.References(t->m_ConditionConstantArray, b.Conditions(conditions));
                transitions.push_back(t);
            }
            b.References(selector->m_TransitionConstantArray, transitions);
            selector->m_FullPathID = Hash(s.name);
            selector->m_IsEntry = s.entry;
            selectors.push_back(selector);
        }
        b.References(machine->m_SelectorStateConstantArray, selectors);
        machine->m_DefaultState = m.defaultState;
        machine->m_MotionSetCount = m.motionSetCount;
        machines.push_back(machine);
    }
    b.References(controller->m_StateMachineArray, machines);

    ValueArrayConstant* values = b.New<ValueArrayConstant>();
    std::vector<ValueConstant> entries;
    // One counter per value type, used as the index into that type's default array. The type
    // indexes this array directly, so it has to be below 11.
    uint32_t counts[11] = {};
    for (const ParameterSpec& p : spec.parameters)
    {
        // Triggers share the bool counter because their defaults are stored with the bools, but
        // the entry keeps its own type. Float, trigger, float, bool get the indices 0, 0, 1, 1.
        const uint32_t kind = p.type == kValueTypeTrigger ? kValueTypeBool : p.type;
        entries.push_back(ValueConstant{Hash(p.name), 0, p.type, counts[kind]++});
    }
    b.Fill(values->m_ValueArray, entries);
    controller->m_Values.Set(values);
    // Create takes the filled value list, so this has to come after the entries are in place.
    ValueArray* defaults = ValueArray::Create(values, allocator);
    for (size_t i = 0; i < spec.parameters.size(); ++i)
    {
        const ParameterSpec& p = spec.parameters[i];
        // The index from the entry is reused, so a default lands in the slot that its parameter
        // refers to. A parameter of another type has no default written here.
        const uint32_t index = entries[i].m_Index;
        if (p.type == kValueTypeFloat)
            defaults->m_FloatValues[index] = p.defaultFloat;
        else if (p.type == kValueTypeInt)
            defaults->m_IntValues[index] = p.defaultInt;
        else if (p.type == kValueTypeBool || p.type == kValueTypeTrigger)
            defaults->m_BoolValues[index] = p.defaultBool;
    }
    controller->m_DefaultValues.Set(defaults);
    return controller;
}
} // namespace skeletaltest
