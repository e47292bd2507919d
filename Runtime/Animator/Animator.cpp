/*
 * Manages the life of an Animator's runtime data and its links to managers, renderers and assets.
 * BindRuntimeData builds the data from the avatar and controller, and ReleaseRuntimeData takes it
 * down. Setters and asset-change messages mostly just release, leaving the rebuild to PostLoad or
 * the next EnsureInitialized. Manager membership follows the controller, the enabled state and the
 * update mode. Events from the renderers below the Animator set its visibility, and becoming
 * visible again makes the manager catch up.
 */
#include "Runtime/Animator/Animator.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/Animation/HumanTraitNames.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiate.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Animator, kConcreteClass, .initialize = &Animator::InitializeClass, .cleanup = &Animator::CleanupClass);

namespace
{
constexpr uint32_t kAnimatorSettingMetaFlags = 0x800000;
constexpr int32_t kAnimatedRendererBindingKind = 22;
// Hide flags of a state-machine behaviour the Animator made for itself.
constexpr uint32_t kAnimatorCloneHideFlags = 61;

using namespace skarvel::math;

float4 AnimatorF4(const Vector3f& v, float w = 0.0f) { return F4(v.x, v.y, v.z, w); }
float4 AnimatorF4(const Quaternionf& q) { return F4(q.x, q.y, q.z, q.w); }

void AnimatorTransformChanged(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(data.intValue);
}

// Serves the controller, motion and avatar messages alike. It releases without rebinding, so
// several changes in a row cost one rebuild when the data is next needed.
void AnimatorModified(Object* receiver, int32_t, MessagePayload&) { static_cast<Animator*>(receiver)->ReleaseRuntimeData(); }

void AnimatorComponentAdded(Object* receiver, int32_t, MessagePayload& data)
{
    auto* component = static_cast<Object*>(data.pointer);
    // A new renderer may affect visibility, so the whole culling list is collected again; other
    // components are ignored.
    if (component != nullptr && IsDerivedFrom(component->GetClassID(), ClassIDs::Renderer))
        static_cast<Animator*>(receiver)->CollectCullingRenderers();
}

// The first component of the object that derives from Renderer.
Renderer* AnimatorFirstRenderer(GameObject& gameObject)
{
    return static_cast<Renderer*>(gameObject.FindComponentOfClass(ClassIDs::Renderer));
}

// Walks depth first and takes at most one renderer from each game object, the parent's before
// those of its children.
void AnimatorCollectRenderers(Transform& transform, std::vector<Renderer*>& out)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        if (Renderer* renderer = AnimatorFirstRenderer(*gameObject))
            out.push_back(renderer);
    for (Transform* child : transform.GetChildren())
        if (child != nullptr)
            AnimatorCollectRenderers(*child, out);
}
} // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Allocator(kMemAnimation), m_ControllerListener(this), m_AvatarListener(this), m_AvatarPlayback(kMemAnimation)
{
}

// Objects are deleted on the batch-delete thread once ReleaseBeforeDestroy has released everything on the
// main thread; only an Animator that never got that far still holds runtime data or renderers here.
Animator::~Animator()
{
    if (m_AnimatorMemory != nullptr || m_AnimatorScratch != nullptr || m_AnimatorStepInput != nullptr || m_AnimatorStepOutput != nullptr ||
        !m_StateMachineBehaviours.empty())
        ReleaseRuntimeData();
    if (!m_CullingRenderers.empty())
        RemoveCullingRenderers();
}

void Animator::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::Animator, EngineMessages::OnTransformChanged, &AnimatorTransformChanged, kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Animator, EngineMessages::OnDidModifyAnimatorController, &AnimatorModified, kMessageParameterNone);
    RegisterClassMessageHandler(ClassIDs::Animator, EngineMessages::OnDidModifyMotion, &AnimatorModified, kMessageParameterNone);
    RegisterClassMessageHandler(ClassIDs::Animator, EngineMessages::OnDidModifyAvatar, &AnimatorModified, kMessageParameterNone);
    RegisterClassMessageHandler(ClassIDs::Animator, EngineMessages::OnDidAddComponent, &AnimatorComponentAdded, ClassIDs::Component);
    AnimatorManager::Create();
    InitGenericCurveNames();
    HumanTraitNames::Create();
}

void Animator::CleanupClass()
{
    AnimatorManager::Destroy();
    HumanTraitNames::Release();
}

// ---- storage ----

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // The order of these calls defines the stored layout, so a new field needs a deliberate place
    // and, where old data differs, a version check.
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorSettingMetaFlags);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorSettingMetaFlags);
    transfer.Align();
    // Only the type-tree reader handles data of older versions; the other passes compile this
    // branch out.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Versions up to 2 had a flag for the physics step instead of the update mode.
        if (transfer.VersionAtMost(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            // The old flag replaces whatever the m_UpdateMode transfer above left in the member.
            m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
        }
    }
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorSettingMetaFlags);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Animator)

// ---- the object model ----

void Animator::ReleaseBeforeDestroy()
{
    // Runtime data goes first, because releasing it raises the unbind event and destroys the
    // cloned behaviours; the base class's release comes last.
    ReleaseRuntimeData();
    m_ControllerListener.Clear();
    m_AvatarListener.Clear();
    RemoveCullingRenderers();
    Super::ReleaseBeforeDestroy();
}

// The fields are set directly, without the setters' side effects. PostLoad is what brings manager
// membership and culling into line with them.
void Animator::ResetToDefaults()
{
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    // Loading can change the update mode without passing through SetUpdateMode. An Animator left
    // in the list of the other mode must leave it here, since UpdateManagerRegistration only asks
    // whether it is in either list and would not move it.
    if ((physics && m_ManagerIndex != -1) || (!physics && m_PhysicsManagerIndex != -1))
        LeaveManagers();
    BindRuntimeData();
    CollectCullingRenderers();
    UpdateManagerRegistration();
}

void Animator::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    // ReleaseRuntimeData does not touch the animated renderers, so their property blocks are
    // cleared separately here.
    ReleaseAnimatedRenderers();
    ReleaseRuntimeData();
    RemoveCullingRenderers();
}

void Animator::JoinManagers()
{
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->Register(*this);
}

void Animator::LeaveManagers()
{
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->Unregister(*this);
}

// Joins or leaves only when the wanted state differs from the present one, so it may be called at
// any time. An index of -1 means not in that list. A member of the wrong list is not moved;
// callers that change the mode leave first.
void Animator::UpdateManagerRegistration()
{
    const bool wanted = !m_Controller.IsNull() && IsActiveAndEnabled();
    const bool member = m_ManagerIndex != -1 || m_PhysicsManagerIndex != -1;
    if (wanted && !member)
        JoinManagers();
    else if (!wanted && member)
        LeaveManagers();
}

const StateMachineBehaviourVectorDescription* Animator::GetDescription()
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    return controller != nullptr ? &controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

// ---- settings ----

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return dynamic_cast<RuntimeAnimatorController*>(ResolvePPtr(m_Controller.GetInstanceID()));
}

// Releases even when the same controller is set again, so the state machine's progress is lost.
// Registration is updated because membership requires a controller.
void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    m_Controller.SetInstanceID(controller != nullptr ? controller->GetInstanceID() : 0);
    ReleaseRuntimeData();
    UpdateManagerRegistration();
}

Avatar* Animator::GetAvatar() const { return dynamic_cast<Avatar*>(ResolvePPtr(m_Avatar.GetInstanceID())); }

void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar.SetInstanceID(avatar != nullptr ? avatar->GetInstanceID() : 0);
    // Manager membership does not depend on the avatar, so no registration update follows.
    ReleaseRuntimeData();
}

void Animator::SetCullingMode(int32_t mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    CollectCullingRenderers();
}

void Animator::SetUpdateMode(int32_t mode)
{
    if (mode == m_UpdateMode)
        return;
    // Membership has to end before the mode changes: UpdateManagerRegistration would see a
    // registered Animator as settled and leave it in the old list.
    LeaveManagers();
    m_UpdateMode = mode;
    UpdateManagerRegistration();
}

// In kRecorderNormal a speed of -1 is stored as 0; in the other recorder modes it stays -1.
void Animator::SetSpeed(float speed)
{
    // Only recording and playback run backwards.
    m_Speed = m_RecorderMode == kRecorderNormal && speed <= 0.0f ? 0.0f : speed;
}

// ---- runtime data ----

bool Animator::IsInitialized() const { return m_AnimatorMemory != nullptr && !m_AnimatorMemory->m_ControllerMemory.IsNull(); }

// Initialized means that controller memory exists, not just the Animator's own memory. Without a
// controller the binding stops halfway, so this returns false and each further call runs the
// binding again.
bool Animator::EnsureInitialized()
{
    if (!IsInitialized())
        BindRuntimeData();
    return IsInitialized();
}

Transform* Animator::RootTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

// Builds in stages, and a missing part ends it early with the earlier stages kept. The avatar
// stage alone is enough for bone lookup and the root pose; the controller stage is needed for
// IsInitialized. The members filled so far are left for ReleaseRuntimeData to take down.
void Animator::BindRuntimeData()
{
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive object returns before the release below, so this call neither builds nor drops
    // data for it.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // Starting from released data resets the members that the early returns below may leave unset,
    // and drops the links to the previous avatar and controller.
    ReleaseRuntimeData();
    Transform* transform = RootTransform();
    if (transform == nullptr)
        return;
    if (Avatar* avatar = GetAvatar())
    {
        // This constant is borrowed from the avatar. m_OwnsAvatarConstant is false after the
        // release above, so it will not be destroyed with the runtime data.
        m_AvatarConstant = const_cast<AvatarConstant*>(avatar->GetConstant());
        avatar->GetUsers().AddUser(m_AvatarListener);
    }
    // Without an avatar, or with one that has no constant, an empty constant is made and owned
    // here, so the later stages can rely on a non-null one.
    if (m_AvatarConstant == nullptr)
    {
        m_AvatarConstant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), m_Allocator);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
        if (m_AvatarConstant == nullptr)
            return;
    }
    m_AnimatorStepInput = CreateAnimatorStepInput(m_Allocator);
    m_AnimatorStepOutput = CreateAnimatorStepOutput(*m_AvatarConstant, m_HasTransformHierarchy, m_Allocator);
    m_AnimatorMemory = CreateAnimatorMemory(m_Allocator);
    m_AnimatorScratch = CreateAnimatorScratch(*m_AvatarConstant, m_Allocator);
    m_MemoryBlockSize = 0;
    // Checked only after all four attempts; those that succeeded stay in their members for the
    // next release.
    if (m_AnimatorStepInput == nullptr || m_AnimatorStepOutput == nullptr || m_AnimatorMemory == nullptr || m_AnimatorScratch == nullptr)
        return;
    // The Animator's own transform serves as the avatar root unless the skeleton has nodes and a
    // matching root is found in the hierarchy.
    Transform* avatarRoot = transform;
    if (const Skeleton* skeleton = m_AvatarConstant->m_AvatarSkeleton.Get(); skeleton != nullptr && skeleton->m_Node.count > 0)
        if (Transform* found = FindAvatarRoot(*skeleton, m_AvatarConstant->m_SkeletonNameIDArray, *transform, m_HasTransformHierarchy))
            avatarRoot = found;
    // With a hierarchy the table is indexed by skeleton node; without one it lists just the
    // exposed transforms. GetBoneTransform depends on this difference.
    m_AvatarBindings = m_HasTransformHierarchy ? BuildAvatarTransformTable(*avatarRoot, m_AvatarConstant)
                                               : BuildExposedTransformTable(*avatarRoot, m_AvatarConstant);
    // The root pose starts from the world transform, and OnTransformChanged keeps it current from
    // then on.
    m_AnimatorMemory->m_AvatarX.t = AnimatorF4(transform->GetPosition());
    m_AnimatorMemory->m_AvatarX.q = AnimatorF4(transform->GetRotation());
    m_AnimatorMemory->m_AvatarX.s = AnimatorF4(transform->GetLossyWorldScale(), 1.0f);

    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    // The avatar data stays usable without a controller, but IsInitialized remains false.
    if (controller == nullptr)
        return;
    controller->GetControllerUsers().AddUser(m_ControllerListener);
    m_ControllerConstant = controller->GetControllerConstant();
    m_ControllerClipSetBindings = controller->GetControllerClipSetBindings();
    if (m_ControllerClipSetBindings == nullptr || m_ControllerClipSetBindings->clipSet == nullptr || m_ControllerConstant == nullptr)
        return;
    const ControllerClipSet& clipSet = *m_ControllerClipSetBindings->clipSet;
    const bool trim = m_AllowConstantClipSamplingOptimization;
    // The optimized bindings need the exposed-transform table, so a missing table falls back to
    // the ordinary ones even without a hierarchy.
    m_GenericBindings = m_HasTransformHierarchy || m_AvatarBindings == nullptr
                            ? BuildAnimatorBindings(*m_ControllerClipSetBindings, *transform, m_AvatarConstant, m_ControllerConstant, trim, m_Allocator)
                            : BuildOptimizedAnimatorBindings(*m_ControllerClipSetBindings, *transform, m_AvatarConstant, m_ControllerConstant,
                                                             *m_AvatarBindings, trim, m_Allocator);
    if (m_GenericBindings == nullptr || m_GenericBindings->memory.values == nullptr || m_GenericBindings->memory.defaults == nullptr)
        return;
    // One answer is used for the controller memory, the scratch and the motion state, so that the
    // three agree on whether root motion exists.
    const bool rootMotion = AvatarHasRootMotion(m_AvatarConstant, &clipSet);
    ControllerMemory* controllerMemory =
        CreateControllerMemory(*m_ControllerConstant, *m_AvatarConstant, clipSet, clipSet.valueArrayConstant, rootMotion, m_Allocator);
    m_ClipKeyCaches = CreateClipKeyCaches(clipSet, true, m_Allocator);
    m_AnimatorScratch->controllerScratch =
        CreateControllerScratch(*m_ControllerConstant, *m_AvatarConstant, clipSet, clipSet.valueArrayConstant, rootMotion, m_Allocator);
    if (rootMotion)
        m_AnimatorStepOutput->motion = CreateMotionState(m_Allocator);
    // The step output only borrows this array, which belongs to the bindings; ReleaseRuntimeData
    // clears the pointer before it destroys the output.
    m_AnimatorStepOutput->values = m_GenericBindings->memory.values;
    const uint32_t layers = m_ControllerConstant->m_LayerArray.count;
    if (layers > 0)
    {
        // The allocator returns raw memory, so each request is constructed in place. layerCount is
        // set only after that, and a failed allocation leaves it as it was.
        if (void* requests = m_Allocator.Allocate(sizeof(GotoStateRequest) * layers, 8))
        {
            m_AnimatorStepInput->gotoStateRequests = static_cast<GotoStateRequest*>(requests);
            for (uint32_t i = 0; i < layers; ++i)
                new (m_AnimatorStepInput->gotoStateRequests + i) GotoStateRequest();
            m_AnimatorStepInput->layerCount = layers;
        }
    }
    // Each layer's blending values start from the bound defaults, so the first blend does not read
    // unset values.
    if (controllerMemory != nullptr && controllerMemory->m_BlendingStateArray.Get() != nullptr)
        for (uint32_t i = 0; i < controllerMemory->m_LayerCount; ++i)
            if (ValueArray* values = controllerMemory->m_BlendingStateArray.Get()[i].m_DynamicValuesBlending.Get())
                ValueArray::Copy(*m_GenericBindings->memory.defaults, *values);
    // Setting a non-null controller memory is what makes IsInitialized true, so it waits until the
    // buffers are in place. The renderer, behaviour and clip lists are filled after it.
    m_AnimatorMemory->m_ControllerMemory.Set(controllerMemory);
    CollectAnimatedRenderers();
    InstantiateStateMachineBehaviours(*controller);
    CollectClips();
}

// Takes everything down in dependency order and resets the members to their unbound state, so
// BindRuntimeData can follow at once.
void Animator::ReleaseRuntimeData()
{
    m_Clips.clear();
    // Listeners are told while the bindings and memory still exist, so that they can let go of
    // them.
    InvokeObjectEventCallbacks(this, kObjectEventAnimatorUnbind);
    // A running job may still use the buffers, so it must finish before the first of them is
    // freed.
    CompleteJobFence(m_JobFence);
    DestroyClipKeyCaches(m_ClipKeyCaches, m_Allocator);
    ReleaseAnimatorBindings(m_GenericBindings);
    ReleaseAvatarTransformTable(m_AvatarBindings);
    if (m_AnimatorScratch != nullptr)
        DestroyControllerScratch(m_AnimatorScratch->controllerScratch, m_Allocator);
    // The values were released with the bindings above, so the pointer is cleared to keep the
    // output's destruction from touching them.
    if (m_AnimatorStepOutput != nullptr)
        m_AnimatorStepOutput->values = nullptr;
    DestroyAnimatorStepOutput(m_AnimatorStepOutput, m_Allocator);
    DestroyAnimatorStepInput(m_AnimatorStepInput, m_Allocator);
    // A non-zero block size means that CompactMemory has put the controller memory in one block
    // with the Animator memory. Freeing it on its own would then free part of a block, so only the
    // record below is destroyed.
    if (m_AnimatorMemory != nullptr && m_MemoryBlockSize == 0)
        DestroyControllerMemory(m_AnimatorMemory->m_ControllerMemory.Get(), m_Allocator);
    DestroyRecord(m_AnimatorMemory, m_Allocator);
    DestroyAnimatorScratch(m_AnimatorScratch, m_Allocator);
    // Only a constant made by BindRuntimeData is destroyed; an avatar's own constant is left to
    // the avatar.
    if (m_OwnsAvatarConstant)
        DestroyAvatarConstant(m_AvatarConstant, m_Allocator);
    m_OwnsAvatarConstant = false;
    m_ClipKeyCaches = nullptr;
    m_GenericBindings = nullptr;
    m_AvatarBindings = nullptr;
    m_AnimatorScratch = nullptr;
    m_AnimatorStepOutput = nullptr;
    m_AnimatorStepInput = nullptr;
    m_AnimatorMemory = nullptr;
    m_AvatarConstant = nullptr;
    m_ControllerConstant = nullptr;
    m_ControllerClipSetBindings = nullptr;
    m_MemoryBlockSize = 0;
    m_ControllerListener.Clear();
    m_AvatarListener.Clear();
    DestroyStateMachineBehaviours();
}

// Replaces the separately allocated Animator and controller memory with one cloned block and
// records its size, which also tells ReleaseRuntimeData how to free it. Memory already in one
// block is left alone.
void Animator::CompactMemory()
{
    if (m_AnimatorMemory == nullptr || m_MemoryBlockSize != 0)
        return;
    size_t size = 0;
    // The clone is made before anything is freed, so a failed allocation leaves the old memory in
    // use.
    AnimatorMemory* block = CloneAnimatorMemory(*m_AnimatorMemory, m_Allocator, size);
    if (block == nullptr)
        return;
    DestroyControllerMemory(m_AnimatorMemory->m_ControllerMemory.Get(), m_Allocator);
    DestroyRecord(m_AnimatorMemory, m_Allocator);
    m_AnimatorMemory = block;
    m_MemoryBlockSize = size;
}

// Copies only the flagged parts of the world transform: bit 1 for position, 2 for rotation, 8 for
// scale. Flags of 3 update position and rotation and leave the scale. Before binding there is
// nothing to update, as BindRuntimeData reads the full pose itself.
void Animator::OnTransformChanged(int32_t flags)
{
    Transform* transform = RootTransform();
    if (m_AnimatorMemory == nullptr || transform == nullptr)
        return;
    if ((flags & 1) != 0)
        m_AnimatorMemory->m_AvatarX.t = AnimatorF4(transform->GetPosition());
    if ((flags & 2) != 0)
        m_AnimatorMemory->m_AvatarX.q = AnimatorF4(transform->GetRotation());
    if ((flags & 8) != 0)
        m_AnimatorMemory->m_AvatarX.s = AnimatorF4(transform->GetLossyWorldScale(), 1.0f);
}

// Gathers the renderers whose properties are animated through the custom binding of this kind, so
// that Deactivate can clear their property blocks.
void Animator::CollectAnimatedRenderers()
{
    m_AnimatedRenderers.clear();
    if (m_GenericBindings == nullptr)
        return;
    for (const BoundProperty& binding : m_GenericBindings->floats)
    {
        auto* renderer = binding.kind == kAnimatedRendererBindingKind ? dynamic_cast<Renderer*>(binding.target) : nullptr;
        // Only neighbouring duplicates are dropped: targets A, A, B, A give A, B, A.
        if (renderer != nullptr && (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != renderer))
            m_AnimatedRenderers.push_back(renderer);
    }
}

void Animator::ReleaseAnimatedRenderers()
{
    for (Renderer* renderer : m_AnimatedRenderers)
        renderer->ClearPropertyBlock();
    m_AnimatedRenderers.clear();
}

// Keeps one entry for each behaviour reference of the controller, in the same order, so an index
// into the controller's list also fits this one. Each entry is the identifier of a private clone,
// of the shared original, or of nothing usable.
void Animator::InstantiateStateMachineBehaviours(RuntimeAnimatorController& controller)
{
    m_MultiThreadedStateMachine = controller.GetMultiThreadedStateMachine();
    m_StateMachineBehaviours.clear();
    const ScriptingManager* scripting = GetScriptingManager();
    const scripting::ScriptClass* shared = scripting != nullptr ? scripting->GetCommonClasses().sharedBetweenAnimatorsAttribute : nullptr;
    for (const PPtr<ScriptBehaviour>& reference : controller.GetStateMachineBehaviours())
    {
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(ResolvePPtr(reference.GetInstanceID()));
        if (behaviour == nullptr)
        {
            // An unresolved reference keeps its own identifier as a placeholder, so later entries
            // do not shift.
            m_StateMachineBehaviours.push_back(reference.GetInstanceID());
            continue;
        }
        const scripting::ScriptClass* scriptClass = behaviour->GetScriptClass();
        // A behaviour class with the shared attribute is used directly, so all Animators with this
        // controller work on the same object.
        if (scriptClass != nullptr && shared != nullptr && scriptClass->HasAttribute(shared))
        {
            m_StateMachineBehaviours.push_back(behaviour->GetInstanceID());
            continue;
        }
        Object* clone = CopyObject(*behaviour);
        if (clone == nullptr || clone->GetClassID() != ClassIDs::ScriptBehaviour)
        {
            // A failed clone still takes a place in the list, with 0 for no object.
            m_StateMachineBehaviours.push_back(0);
            continue;
        }
        clone->SetHideFlags(kAnimatorCloneHideFlags);
        m_StateMachineBehaviours.push_back(clone->GetInstanceID());
    }
}

void Animator::DestroyStateMachineBehaviours()
{
    if (m_StateMachineBehaviours.empty())
        return;
    const ScriptingManager* scripting = GetScriptingManager();
    const scripting::ScriptClass* shared = scripting != nullptr ? scripting->GetCommonClasses().sharedBetweenAnimatorsAttribute : nullptr;
    std::vector<int32_t> behaviours;
    // The list is emptied before any object is destroyed, so a nested call finds nothing left to
    // do and the loop runs over a list that cannot change.
    behaviours.swap(m_StateMachineBehaviours);
    for (int32_t id : behaviours)
    {
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(ResolvePPtr(id));
        if (behaviour == nullptr)
            continue;
        const scripting::ScriptClass* scriptClass = behaviour->GetScriptClass();
        // This mirrors the test in InstantiateStateMachineBehaviours: a shared behaviour is the
        // controller's original, which this Animator did not make and must not destroy.
        if (scriptClass != nullptr && shared != nullptr && scriptClass->HasAttribute(shared))
            continue;
        DestroyObjectChecked(behaviour, false);
    }
}

// A clip that does not resolve is kept as null, so positions match the controller's clip list and
// readers must expect null entries.
void Animator::CollectClips()
{
    m_Clips.clear();
    if (RuntimeAnimatorController* controller = GetRuntimeAnimatorController())
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClipList())
            m_Clips.push_back(dynamic_cast<AnimationClip*>(ResolvePPtr(clip.GetInstanceID())));
}

// ---- culling ----

void Animator::RemoveCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        RemoveObjectEventCallback(renderer, &Animator::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

// Rebuilds the list and its event callbacks from the present hierarchy. An inactive game object
// returns early and keeps its old list.
void Animator::CollectCullingRenderers()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The old callbacks must go first, or a renderer still in the hierarchy would be registered
    // twice.
    RemoveCullingRenderers();
    // In this mode visibility is fixed at true and no renderer is watched.
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    if (Transform* transform = RootTransform())
        AnimatorCollectRenderers(*transform, m_CullingRenderers);
    for (Renderer* renderer : m_CullingRenderers)
        AddObjectEventCallback(renderer, &Animator::OnRendererEvent, this);
    // With no renderer there is no event to report visibility, so the Animator counts as
    // invisible. Otherwise the previous value stands until an event arrives.
    if (m_CullingRenderers.empty())
        m_Visible = false;
}

void Animator::OnRendererEvent(void* userData, Object* renderer, int32_t eventCode)
{
    auto* animator = static_cast<Animator*>(userData);
    switch (eventCode)
    {
        case kObjectEventBecameVisible: animator->SetVisible(true); break;
        case kObjectEventBecameInvisible:
        {
            // One hidden renderer does not hide the Animator, so the rest are checked. Those with
            // a scene handle of -1 do not count.
            bool visible = false;
            for (Renderer* r : animator->m_CullingRenderers)
                visible = visible || (r->GetSceneHandle() != -1 && r->IsVisible());
            animator->SetVisible(visible);
            break;
        }
        case kObjectEventWillDestroy:
        {
            std::vector<Renderer*>& renderers = animator->m_CullingRenderers;
            const auto found = std::find(renderers.begin(), renderers.end(), renderer);
            // The last entry fills the gap, which avoids shifting the others; the order of this
            // list carries no meaning.
            if (found != renderers.end())
            {
                *found = renderers.back();
                renderers.pop_back();
            }
            break;
        }
        default: break;
    }
}

// Only a change from invisible to visible, in play mode and with the Animator in a manager's list,
// triggers the catch-up. The new state is stored first, so CatchUp already sees the Animator as
// visible.
void Animator::SetVisible(bool visible)
{
    const bool was = m_Visible;
    m_Visible = visible;
    if (was || !visible || !IsInPlayMode())
        return;
    if (m_ManagerIndex == -1 && m_PhysicsManagerIndex == -1)
        return;
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->CatchUp(*this);
}

// ---- avatar and body ----

bool Animator::IsHuman() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

// Asks the bound constant, whereas IsHuman asks the avatar asset, so the two can differ while no
// runtime data is bound.
bool Animator::IsHumanAvatar() const { return AvatarIsHuman(m_AvatarConstant); }

float Animator::GetHumanScale() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

float Animator::GetFeetBottomHeight(bool left) const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetFeetBottomHeight(left) : 0.0f;
}

// May bind the runtime data as a side effect. The result is null when binding was not possible,
// and the pointer does not outlast the next ReleaseRuntimeData if the Animator owns the constant.
const AvatarConstant* Animator::GetAvatarConstant()
{
    if (m_AnimatorMemory == nullptr)
        BindRuntimeData();
    return m_AvatarConstant;
}

// Goes from human bone to human skeleton node, then to avatar skeleton node, then to transform,
// and returns null if a step has no match. It does not bind by itself, so it also returns null
// before binding.
Transform* Animator::GetBoneTransform(int32_t humanBone)
{
    const Avatar* avatar = GetAvatar();
    if (m_AnimatorMemory == nullptr || avatar == nullptr || !avatar->IsHuman() || m_AvatarConstant == nullptr)
        return nullptr;
    const int32_t humanNode = avatar->GetBoneIndex(humanBone);
    if (humanNode < 0 || uint32_t(humanNode) >= m_AvatarConstant->m_HumanSkeletonIndexArray.count)
        return nullptr;
    const int32_t node = m_AvatarConstant->m_HumanSkeletonIndexArray[uint32_t(humanNode)];
    if (node < 0 || m_AvatarBindings == nullptr)
        return nullptr;
    // With a hierarchy, node 7 is simply nodes[7]. Without one, the exposed list is searched for
    // the entry whose skeletonIndex is 7, and a bone that is not exposed gives null.
    if (m_HasTransformHierarchy)
        return size_t(node) < m_AvatarBindings->nodes.size() ? m_AvatarBindings->nodes[size_t(node)] : nullptr;
    for (const AvatarTransformTable::Exposed& exposed : m_AvatarBindings->exposed)
        if (exposed.skeletonIndex == node)
            return exposed.transform;
    return nullptr;
}

bool Animator::GetStabilizeFeet() const { return m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr && m_AnimatorStepInput->stabilizeFeet; }
// This setting and the two after it live in the step input. A value set before binding is dropped,
// and a rebind creates a new input without carrying the old value over.
void Animator::SetStabilizeFeet(bool value)
{
    if (m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr)
        m_AnimatorStepInput->stabilizeFeet = value;
}
float Animator::GetFeetPivotActive() const
{
    return m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr ? m_AnimatorStepInput->feetPivotActive : 0.0f;
}
void Animator::SetFeetPivotActive(float value)
{
    if (m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr)
        m_AnimatorStepInput->feetPivotActive = value;
}
bool Animator::GetLayersAffectMassCenter() const
{
    return m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr && m_AnimatorStepInput->layersAffectMassCenter;
}
void Animator::SetLayersAffectMassCenter(bool value)
{
    if (m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr)
        m_AnimatorStepInput->layersAffectMassCenter = value;
}

Vector3f Animator::GetRootPosition() const
{
    if (m_AnimatorMemory == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float4& t = m_AnimatorMemory->m_AvatarX.t;
    return Vector3f(t.x, t.y, t.z);
}

Quaternionf Animator::GetRootRotation() const
{
    if (m_AnimatorMemory == nullptr)
        return Quaternionf::identity;
    // Normalized on reading, so callers get a unit rotation even if the stored one has drifted.
    const float4 q = QuatNormalize(m_AnimatorMemory->m_AvatarX.q);
    return Quaternionf(q.x, q.y, q.z, q.w);
}

float Animator::GetPivotWeight() const { return m_AnimatorMemory != nullptr ? m_AnimatorMemory->m_PivotWeight : 0.0f; }

float Animator::GetGravityWeight() const
{
    // The motion state is created only for root motion, so without it the weight reads as 0.
    return m_AnimatorStepOutput != nullptr && m_AnimatorStepOutput->motion != nullptr ? m_AnimatorStepOutput->motion->m_GravityWeight : 0.0f;
}
