/*
 * Loads, stores and serves an animator controller, whose constant is a tree of records placed in
 * the controller's own chained allocator. Transfer handles reading, writing, layout description
 * and reference remapping through one template, and a constant that fails its check is dropped at
 * the end of a read. PostLoad then builds the clip bindings from the constant and the clip list. A
 * clip change notifies the users and discards the bindings, and the next
 * GetControllerClipSetBindings call builds them again. A null constant is a normal state here: no
 * bindings are built, and writing stores an empty record.
 */
#include "Runtime/Animator/AnimatorController.h"

#include <string>
#include <type_traits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AnimatorController, kConcreteClass, .initialize = &AnimatorController::InitializeClass);

namespace
{
// True for the three passes that fill the object from stored data. It gates the steps that must
// not run while writing, describing or remapping: allocating the constant, rebuilding the name
// table and checking the result.
template<class TransferFunction>
constexpr bool kControllerIsReader = std::is_same_v<TransferFunction, SerializedReader> || std::is_same_v<TransferFunction, SerializedSwapReader> ||
                                     std::is_same_v<TransferFunction, TypeTreeReader>;

// The cast relies on InitializeClass registering this handler under the AnimatorController class
// id, so the receiver has that type.
void ControllerDidModifyMotion(Object* receiver, int32_t, MessagePayload&) { static_cast<AnimatorController*>(receiver)->OnClipsModified(); }

// A vector of pairs stored as a "map" (an array of "pair" of "first" and "second"), read in file order.
template<class TransferFunction, class K, class V>
void ControllerTransferPairs(TransferFunction& transfer, std::vector<std::pair<K, V>>& pairs, const char* name)
{
    // Remapping skips the pairs altogether, so this helper must not be used for a pair type that
    // holds object references.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField(name, "map", &pairs, 0);
        transfer.BeginArrayField("Array", "Array", nullptr, 0);
        // One default element describes the layout, so the description is the same for an empty
        // vector as for a full one.
        std::pair<K, V> element{};
        transfer.Transfer(element, "data");
        transfer.EndArrayField();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, SerializedWriter>)
    {
        // The count goes first as a signed 32-bit value, which is what the reader without a type
        // tree expects at the start of its branch.
        transfer.WritePrimitive(int32_t(pairs.size()));
        for (auto& pair : pairs)
            transfer.Transfer(pair, "data");
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        TypeConverter converter = nullptr;
        const int result = transfer.BeginField(name, "map", &converter, false);
        // Zero returns before EndField and leaves the pairs as they were. Any other result has to
        // reach EndField below, including a negative one, which reads no elements.
        if (result == 0)
            return;
        int32_t count = 0;
        if (result > 0 && transfer.BeginArrayField("Array", "Array", count))
        {
            // Clearing comes before the count check, so a rejected count leaves an empty vector
            // and not the pairs of an earlier read.
            pairs.clear();
            if (transfer.CheckElementCount(count))
            {
                pairs.resize(size_t(count));
                for (auto& pair : pairs)
                    transfer.Transfer(pair, "data");
            }
            transfer.EndArrayField();
        }
        transfer.EndField();
    }
    else
    {
        const int32_t count = transfer.template ReadPrimitive<int32_t>();
        pairs.clear();
        // The count comes from stored data and is checked before it sizes the vector. On failure
        // the pairs stay empty.
        if (!transfer.GetCursor().CheckCount(count, 8))
            return;
        pairs.resize(size_t(count));
        for (auto& pair : pairs)
            transfer.Transfer(pair, "data");
    }
}

// The stored constant: its byte size, then the tree. A reader without a tree reserves that size in the
// allocator first so that the tree lands in one block.
template<class TransferFunction>
void ControllerTransferConstant(TransferFunction& transfer, skarvel::memory::ChainedAllocator& allocator, ControllerConstant*& constant,
                                uint32_t& size)
{
    // The size must come before the tree, because a reader uses it to reserve memory before the
    // first record is read.
    transfer.Transfer(size, "m_ControllerSize");
    void* previous = transfer.GetUserData();
    // User data is an untyped pointer, so the address stored must be that of the Allocator base.
    // Without the cast, a different base offset would go unnoticed when the pointer is read back.
    transfer.SetUserData(static_cast<skarvel::memory::Allocator*>(&allocator));
    if constexpr (kControllerIsReader<TransferFunction>)
    {
        // An existing constant is read over in place, with no new reservation. If the allocation
        // fails, the constant stays null and the tree is read into the empty record below, so the
        // fields after it still line up.
        if (constant == nullptr)
        {
            allocator.ReserveStored(size);
            if (void* memory = allocator.Allocate(sizeof(ControllerConstant), 16))
                constant = new (memory) ControllerConstant();
        }
    }
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        // The tree is described from a default record, whatever the controller holds.
        ControllerConstant described;
        transfer.Transfer(described, "m_Controller");
    }
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_Controller");
        else
        {
            // A controller without a constant still stores an empty one.
            skarvel::memory::ChainedAllocator scratch;
            // Anything allocated for the empty record comes from the scratch allocator and ends
            // with this block. The controller's own allocator is not touched.
            transfer.SetUserData(static_cast<skarvel::memory::Allocator*>(&scratch));
            ControllerConstant empty;
            transfer.Transfer(empty, "m_Controller");
        }
    }
    // Restoring the earlier value also removes the pointer to the scratch allocator, which no
    // longer exists at this point.
    transfer.SetUserData(previous);
}
} // namespace

AnimatorController::AnimatorController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

// The destructor body runs before any member is destroyed, so the bindings go while the allocator
// they were built with is still alive.
AnimatorController::~AnimatorController() { ReleaseBindings(); }

void AnimatorController::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::AnimatorController, EngineMessages::OnDidModifyMotion, &ControllerDidModifyMotion, kMessageParameterNone);
    RegisterControllerConstantRenamedFields();
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Align();
    ControllerTransferConstant(transfer, m_Allocator, m_Controller, m_ControllerSize);
    if constexpr (kControllerIsReader<TransferFunction>)
    {
        // A repeated identifier keeps the first name it was stored with.
        std::vector<std::pair<uint32_t, std::string>> names;
        ControllerTransferPairs(transfer, names, "m_TOS");
        m_TOS.clear();
        // emplace ignores an identifier already present: stored pairs (7, "Run") and (7, "Walk")
        // leave 7 as "Run". Clearing the table first keeps names of an earlier read from winning
        // in the same way.
        for (auto& [id, name] : names)
            m_TOS.emplace(id, std::move(name));
    }
    else
        transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    // The two passes that work with a type tree need the enclosing field opened and closed around
    // the members. The plain reader and writer handle the same two members in the same order with
    // no wrapper, so a change to one branch must be made in all of them.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.BeginField("m_StateMachineBehaviourVectorDescription", "StateMachineBehaviourVectorDescription", &m_Description, 0);
        ControllerTransferPairs(transfer, m_Description.m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_Description.m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        TypeConverter converter = nullptr;
        const int result = transfer.BeginField("m_StateMachineBehaviourVectorDescription", "StateMachineBehaviourVectorDescription", &converter, false);
        if (result != 0)
        {
            if (result > 0)
            {
                ControllerTransferPairs(transfer, m_Description.m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
                transfer.Transfer(m_Description.m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
            }
            transfer.EndField();
        }
    }
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        ControllerTransferPairs(transfer, m_Description.m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_Description.m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", 1);
    transfer.Align();
    if constexpr (kControllerIsReader<TransferFunction>)
    {
        // A damaged constant would send evaluation outside its records: the controller then plays nothing.
        std::string problem;
        // The check waits until the remaining fields have been read, so dropping the constant does
        // not disturb the stream. PostLoad then finds a null constant and builds no bindings.
        if (m_Controller != nullptr && !CheckControllerConstant(*m_Controller, problem))
        {
            ErrorStringObject(FormatToString("The Animator Controller (%s) cannot be played: %s.", EscapeStoredText(GetName()).c_str(), problem.c_str()), GetInstanceID());
            m_Controller = nullptr;
        }
    }
}
IMPLEMENT_TRANSFER_PASSES(AnimatorController)

void AnimatorController::ReleaseBeforeDestroy()
{
    Clear();
    Super::ReleaseBeforeDestroy();
}

void AnimatorController::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    BuildBindings();
}

void AnimatorController::BuildBindings()
{
    // Repeated calls cost only this test, which lets both PostLoad and the getter call the method
    // freely. Existing bindings are never refreshed here: they must be released first.
    if (m_ControllerClipSetBindings != nullptr || m_Controller == nullptr)
        return;
    RegisterClipDependencies();
    m_ControllerClipSetBindings = ControllerBindingSet::Build(m_Controller, GetAnimationClipList(), m_BindingAllocator);
}

// The controller keeps ownership. Callers must fetch the pointer again after a clip change or
// Clear, and must accept null when there is no constant.
const ControllerBindingSet* AnimatorController::GetControllerClipSetBindings()
{
    BuildBindings();
    return m_ControllerClipSetBindings.get();
}

// An unknown identifier gives an empty string, which cannot be told apart from a stored empty
// name.
std::string AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : std::string();
}

// If the identifier is already in the table, its first name stays, as it does when loading.
void AnimatorController::AddName(const std::string& name) { m_TOS.emplace(ComputeCrc32(name.data(), name.size()), name); }

void AnimatorController::ReleaseBindings() { m_ControllerClipSetBindings.reset(); }

void AnimatorController::OnClipsModified()
{
    // The bindings point into the clips' compiled data, which a modified clip may have freed: kept,
    // they would have evaluation read freed memory. The Animators let go of them first, and the next
    // bind builds them again.
    m_ControllerUsers.SendMessage(EngineMessages::OnDidModifyAnimatorController);
    ReleaseBindings();
}

// The order matters: the bindings were built from the constant, and the constant lives in
// m_Allocator, so they are dropped in that sequence before the allocator is reset. Swapping with a
// temporary vector releases the capacity too, which clear() would keep.
void AnimatorController::Clear()
{
    ReleaseBindings();
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    std::vector<PPtr<AnimationClip>>().swap(m_AnimationClips);
    std::vector<PPtr<ScriptBehaviour>>().swap(m_StateMachineBehaviours);
    m_Description.m_StateMachineBehaviourRanges.clear();
    m_Description.m_StateMachineBehaviourIndices.clear();
    m_MultiThreadedStateMachine = true;
}
