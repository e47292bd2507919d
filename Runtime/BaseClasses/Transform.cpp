#include "Runtime/BaseClasses/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectPointerTransfer.h"
#include "Runtime/BaseClasses/ObjectSlotPool.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr size_t kSmallChildListBytes = ChildListStorage::kSmallEntries * sizeof(Transform*);
constexpr size_t kPooledChildListBytes = ChildListStorage::kPooledEntries * sizeof(Transform*);

// The pool of a children list's storage, or null for a list too long for either. Never destroyed:
// transforms may be freed by static destructors at exit.
ObjectSlotPool* ChildListPool(size_t bytes)
{
    alignas(ObjectSlotPool) static unsigned char small[sizeof(ObjectSlotPool)];
    alignas(ObjectSlotPool) static unsigned char large[sizeof(ObjectSlotPool)];
    static ObjectSlotPool* const smallPool = ::new (small) ObjectSlotPool(kSmallChildListBytes, alignof(Transform*), kMemBaseObject);
    static ObjectSlotPool* const largePool = ::new (large) ObjectSlotPool(kPooledChildListBytes, alignof(Transform*), kMemBaseObject);
    if (bytes > kPooledChildListBytes)
        return nullptr;
    return bytes <= kSmallChildListBytes ? smallPool : largePool;
}
}

void* ChildListStorage::Allocate(size_t bytes) { return AllocateListStorage(ChildListPool(bytes), bytes); }

void ChildListStorage::Free(void* storage, size_t bytes) { FreeListStorage(ChildListPool(bytes), storage, bytes); }

uint32_t TransformChildList::CheckedCapacity(size_t count)
{
    if (count > max_size())
        throw std::length_error("TransformChildList: too many children");
    return static_cast<uint32_t>(count);
}

uint32_t TransformChildList::GrownCapacity(size_t more) const
{
    if (more > max_size() - m_Size)
        throw std::length_error("TransformChildList: too many children");
    const size_t grown = size_t(m_Size) + std::max(size_t(m_Size), more);
    return static_cast<uint32_t>(std::min<size_t>(grown, max_size()));
}

void TransformChildList::Reallocate(uint32_t capacity)
{
    // The new room is taken before anything changes, so that a failure leaves the list as it was.
    Transform** const data = capacity != 0 ? static_cast<Transform**>(ChildListStorage::Allocate(size_t(capacity) * sizeof(Transform*))) : nullptr;
    if (m_Size != 0)
        std::memcpy(data, m_Data, size_t(m_Size) * sizeof(Transform*));
    if (m_Data != nullptr)
        ChildListStorage::Free(m_Data, size_t(m_Capacity) * sizeof(Transform*));
    m_Data = data;
    m_Capacity = capacity;
}

TransformChildList::iterator TransformChildList::insert(const_iterator place, Transform* child)
{
    const size_t index = static_cast<size_t>(place - m_Data);
    if (m_Size == m_Capacity)
        Reallocate(GrownCapacity(1));
    Transform** const at = m_Data + index;
    std::memmove(at + 1, at, (m_Size - index) * sizeof(Transform*));
    *at = child;
    ++m_Size;
    return at;
}

TransformChildList::iterator TransformChildList::erase(const_iterator first, const_iterator last) noexcept
{
    Transform** const from = m_Data + (first - m_Data);
    const size_t removed = static_cast<size_t>(last - first);
    if (removed != 0)
    {
        std::memmove(from, from + removed, static_cast<size_t>(end() - (from + removed)) * sizeof(Transform*));
        m_Size -= static_cast<uint32_t>(removed);
    }
    return from;
}

void TransformChildList::assign(Transform* const* first, Transform* const* last)
{
    const size_t count = static_cast<size_t>(last - first);
    if (count > m_Capacity)
    {
        // New room for exactly these: the old entries need not move.
        const uint32_t capacity = CheckedCapacity(count);
        Transform** const data = static_cast<Transform**>(ChildListStorage::Allocate(size_t(capacity) * sizeof(Transform*)));
        if (m_Data != nullptr)
            ChildListStorage::Free(m_Data, size_t(m_Capacity) * sizeof(Transform*));
        m_Data = data;
        m_Capacity = capacity;
    }
    // A range within the list's own room may overlap its start.
    if (count != 0)
        std::memmove(m_Data, first, count * sizeof(Transform*));
    m_Size = static_cast<uint32_t>(count);
}

void TransformChildList::resize(size_t count)
{
    if (count > m_Capacity)
        Reallocate(GrownCapacity(count - m_Size));
    for (size_t i = m_Size; i < count; ++i)
        m_Data[i] = nullptr;
    m_Size = static_cast<uint32_t>(count);
}

// Transforms lie side by side in slabs of their own: a frame that moves a scene and reads its world
// positions then walks memory in order instead of across the heap. Derived classes (RectTransform)
// are larger and take ordinary storage.
template<>
void* AllocateObjectStorage<Transform>(MemoryLabel label)
{
    return AllocatePooledObjectStorage<Transform>(label);
}

template<>
size_t AllocateObjectStorageRun<Transform>(MemoryLabel label, void** out, size_t count)
{
    return AllocatePooledObjectStorageRun<Transform>(label, out, count);
}

template<>
void ConstructObjectRun<Transform>(void* const* memory, size_t count, MemoryLabel label, ObjectCreationMode mode,
                                   Object** out)
{
    Transform::ConstructRun(memory, count, label, mode, out);
}

QUARN_IMPLEMENT_OBJECT_CLASS(Transform, kConcreteClass);

namespace
{
constexpr int kLineHierarchyWhileActivating = 594;
constexpr int kLineChildNotLoaded = 1750;
constexpr int kLineChildOtherParent = 1774;
constexpr int kLineChildLinkedTwice = 1793;

constexpr float kScaleTolerance = 1e-4f;
constexpr float kDeferredEpsilon = 1e-5f;
constexpr int kFindNestingLimit = 2000;
constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kRadiansToDegrees = 57.295776f;

// Transform::Find calls in progress, process-wide.
int g_FindNesting = 0;

void SendToGameObject(Transform& transform, const MessageDefinition& message)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessagePayload data;
        gameObject->SendMessageToComponents(message, data);
    }
}

bool IsActivating(const Transform* transform)
{
    return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObject().IsActivating();
}

bool IsDestroying(const Transform* transform)
{
    return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObject().IsDestroying();
}

// The length of the first segment of a path (up to the first "/" or the end).
size_t SegmentLength(const char* path)
{
    const char* slash = std::strchr(path, '/');
    return slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
}
}

uint8_t ClassifyScale(const Vector3f& s)
{
    const bool pairwiseEqual = std::fabs(s.x - s.y) <= kScaleTolerance && std::fabs(s.y - s.z) <= kScaleTolerance;
    if (pairwiseEqual)
    {
        if (std::fabs(s.x - 1.0f) <= kScaleTolerance)
            return kNoScale;
        // A uniform negative scale mirrors an odd number of axes and counts as non-uniform.
        return s.x >= 0.0f ? kUniformScale : kNonUniformScale | kOddNegativeScale;
    }
    return s.x * s.y * s.z >= 0.0f ? kNonUniformScale : kNonUniformScale | kOddNegativeScale;
}

void ClassifyLocalScale(Transform& transform)
{
    transform.m_ScaleClass = ClassifyScale(transform.m_LocalScale);
}

uint8_t CombineTransformKind(uint8_t bits, const Transform& transform)
{
    if (bits & kOddNegativeScale)
    {
        bits &= static_cast<uint8_t>(~kOddNegativeScale);
        for (const Transform* node = &transform; node != nullptr; node = node->GetParent())
        {
            const uint8_t c = node->GetScaleClass();
            bits = static_cast<uint8_t>(((bits | c) & ~kOddNegativeScale) | ((bits ^ c) & kOddNegativeScale));
        }
    }
    if (bits & kNonUniformScale)
        bits &= static_cast<uint8_t>(~kUniformScale);
    return bits;
}

std::atomic<uint64_t> Transform::s_LocalChangeCounter{0};
std::atomic<uint64_t> Transform::s_QuietEpoch{1};

Transform::Transform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode, uint64_t(0))
{
    MarkLocalChange();
}

Transform::Transform(MemoryLabel label, ObjectCreationMode mode, uint64_t localChangeStamp)
    : Component(label, mode),
      m_Father(nullptr),
      m_WorldMatrixValid(false),
      m_PendingChangeMask(kChangeTRS),
      m_WantsTransformChanged(false),
      m_ScaleClass(0),
      m_CachedTransformKind(0)
{
    m_LocalChangeStamp = localChangeStamp;
}

void Transform::ConstructRun(void* const* memory, size_t count, MemoryLabel label, ObjectCreationMode mode, Object** out)
{
    if (count == 0)
        return;
    // The stamps count marks in a row would take: the run's transforms are nobody else's until it
    // ends, so no mark of another thread can fall between them. One locked add instead of one per
    // transform, each of which would wait for the stores of the transforms made before it.
    const uint64_t first = s_LocalChangeCounter.fetch_add(count) + 1;
    // The constructor writes the lines up to the parent step's stamp and none after it; the rest of
    // the storage is left alone. Those lines are not in the cache, and only a few can be on their way
    // into the first-level cache at once: asked for there one transform ahead, or eight, the run waits
    // on its prefetches. They are asked for twice: far ahead into the second-level cache, which takes
    // many requests at once, and a few transforms ahead from there into the first (hints; nothing is
    // read).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t kConstructedBytes = offsetof(Transform, m_ParentStepStamp) + sizeof(m_ParentStepStamp);
#pragma GCC diagnostic pop
    constexpr size_t kAhead = 3;
    constexpr size_t kFar = 16;
    const auto fetch = [memory](size_t i) {
        for (size_t offset = 0; offset < kConstructedBytes; offset += 64)
            __builtin_prefetch(static_cast<const char*>(memory[i]) + offset, 1);
    };
    const auto fetchFar = [memory](size_t i) {
        for (size_t offset = 0; offset < kConstructedBytes; offset += 64)
            __builtin_prefetch(static_cast<const char*>(memory[i]) + offset, 1, 1);
    };
    for (size_t i = 1; i < count && i < kFar; ++i)
        fetchFar(i);
    for (size_t i = 1; i < count && i < kAhead; ++i)
        fetch(i);
    for (size_t i = 0; i < count; ++i)
    {
        if (i + kFar < count)
            fetchFar(i + kFar);
        if (i + kAhead < count)
            fetch(i + kAhead);
        out[i] = ::new (memory[i]) Transform(label, mode, first + i);
    }
}

Transform::~Transform() = default;

namespace
{
// Marks a transform changed when a transfer pass over it ends, however it ends: a pass may write the
// local values and the hierarchy links. A null mark marks nothing.
class TransformTransferMark
{
public:
    explicit TransformTransferMark(void (*mark)(Transform&), Transform& transform) : m_Mark(mark), m_Transform(transform) {}
    ~TransformTransferMark()
    {
        if (m_Mark != nullptr)
            m_Mark(m_Transform);
    }
    TransformTransferMark(const TransformTransferMark&) = delete;
    TransformTransferMark& operator=(const TransformTransferMark&) = delete;

private:
    void (*m_Mark)(Transform&);
    Transform& m_Transform;
};
}

namespace
{
// Children of a transform read where they lie: the instance IDs of this many are held on the stack.
constexpr int32_t kChildrenReadInPlace = 32;
}

// The stored fields, when all of them lie in the reader's current block: the component's owner
// reference, the rotation, position and scale (ten floats), the children's count and references and
// the parent's reference. Everything is checked to lie there before anything is written, so that any
// other data is read field by field from its start, with the reports and results of that read. The
// children's references are all read before the first is resolved, and the parent's after them, as
// the field-by-field read does.
template<class TransferFunction>
[[gnu::always_inline]] inline bool Transform::ReadStoredFieldsInPlace(TransferFunction& transfer, bool produced)
{
    constexpr bool swap = TransferFunction::kSwapsBytes;
    constexpr size_t kReference = 12;
    constexpr size_t kValues = 10 * sizeof(float);
    constexpr size_t kChildrenAt = kReference + kValues;
    BlockCursorReader& cursor = transfer.GetCursor();
    // A cursor that has failed has nothing left in its block, and goes field by field below.
    if (cursor.InResourceImageMode() || transfer.HasFlag(kTransferLiveCopy))
        return false;
    const uint8_t* const begin = cursor.CurrentInBlock();
    const std::ptrdiff_t left = cursor.BlockEnd() - begin;
    if (left < std::ptrdiff_t(kChildrenAt + 4 + kReference))
        return false;
    const int32_t count = LoadStoredValue<int32_t, swap>(begin + kChildrenAt);
    if (count < 0 || count > kChildrenReadInPlace ||
        size_t(count) * kReference > size_t(left) - (kChildrenAt + 4 + kReference))
        return false;

    // Stored children replace the list below. The list lies in the transform's last cache line, which
    // the read of a transform the load made would otherwise touch only to find it empty: most
    // transforms have no children.
    if (count == 0 && !produced)
        m_Children.clear();
    const LoadingReferences references = LoadingReferencesOf(transfer);
    SetGameObjectInternal(ResolveLoadingReference<GameObject>(references, InstanceIDStoredAt(transfer, begin)));
    const uint8_t* const values = begin + kReference;
    if constexpr (swap)
    {
        float swapped[10];
        for (int i = 0; i < 10; ++i)
            swapped[i] = LoadStoredValue<float, true>(values + sizeof(float) * size_t(i));
        std::memcpy(&m_LocalRotation, swapped, sizeof(m_LocalRotation));
        std::memcpy(&m_LocalPosition, swapped + 4, sizeof(m_LocalPosition));
        std::memcpy(&m_LocalScale, swapped + 7, sizeof(m_LocalScale));
    }
    else
    {
        std::memcpy(&m_LocalRotation, values, sizeof(m_LocalRotation));
        std::memcpy(&m_LocalPosition, values + sizeof(m_LocalRotation), sizeof(m_LocalPosition));
        std::memcpy(&m_LocalScale, values + sizeof(m_LocalRotation) + sizeof(m_LocalPosition), sizeof(m_LocalScale));
    }
    m_ScaleClass = ClassifyScale(m_LocalScale); // ClassifyLocalScale

    const uint8_t* const children = begin + kChildrenAt + 4;
    if (count != 0)
    {
        int32_t instanceIDs[kChildrenReadInPlace];
        for (int32_t i = 0; i < count; ++i)
            instanceIDs[i] = InstanceIDStoredAt(transfer, children + kReference * size_t(i));
        Transform* resolved[kChildrenReadInPlace];
        for (int32_t i = 0; i < count; ++i)
            resolved[i] = ResolveLoadingReference<Transform>(references, instanceIDs[i]);
        m_Children.assign(resolved, resolved + count);
    }
    const uint8_t* const father = children + kReference * size_t(count);
    m_Father = ResolveLoadingReference<Transform>(references, InstanceIDStoredAt(transfer, father));
    cursor.SkipPeeked(size_t(father + kReference - begin));
    return true;
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    // A load's read into a transform it produced and never registered takes no new stamp or epoch. Only
    // the load holds such a transform until it is integrated (no reference outside the load's batch
    // resolves to it), and no read or loading-thread step computes a world position, a parent step or
    // a quiet record: nothing can have been made from its values before this read, and its
    // construction stamp is older than anything made after it. It enters a live parent's list only
    // through a change of that list, which starts a new epoch itself. Every other transfer (a reread
    // of a live transform among them) marks the change.
    const bool produced = transfer.IsReading() && transfer.HasFlag(kTransferOnLoadingThread) && NeverRegistered();
    TransformTransferMark mark(produced ? nullptr
                                        : +[](Transform& transform) {
                                              transform.MarkLocalChange();
                                              MarkQuietLapse();
                                          },
                               *this);
    if constexpr (ReadsStoredFieldsInPlace<TransferFunction>)
    {
        if (ReadStoredFieldsInPlace(transfer, produced))
            return;
    }
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 0x800);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 0x800);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 0x800);
    if (transfer.IsReading())
        ClassifyLocalScale(*this);
    // A copy between live objects keeps the copy's own place in the hierarchy.
    if (transfer.HasFlag(kTransferLiveCopy))
        return;
    TransferObjectPointerArray(transfer, m_Children, "m_Children", 0x10041);
    TransferObjectPointer(transfer, m_Father, "m_Father", 0x10001);
}
IMPLEMENT_TRANSFER_PASSES(Transform)
INSTANTIATE_TRANSFER_ROUTINE(Transform)

// Local state.

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    MarkLocalChange();
    NotifyTransformChanged(kChangePosition);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    StoreLocalRotation(NormalizeSafe(rotation));
}

void Transform::StoreLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    MarkLocalChange();
    NotifyTransformChanged(kChangeRotation);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    const Vector3f radians(degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians, degrees.z * kDegreesToRadians);
    SetLocalRotation(EulerToQuaternion(radians));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    const Vector3f radians = QuaternionToEuler(NormalizeSafe(m_LocalRotation));
    return Vector3f(radians.x * kRadiansToDegrees, radians.y * kRadiansToDegrees, radians.z * kRadiansToDegrees);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    MarkLocalChange();
    ClassifyLocalScale(*this);
    NotifyTransformChanged(kChangeTRS);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeSafe(rotation);
    if (normalized == m_LocalRotation && position == m_LocalPosition && scale == m_LocalScale)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    MarkLocalChange();
    if (scale == m_LocalScale)
    {
        ClassifyLocalScale(*this);
        NotifyTransformChanged(kChangePositionRotation);
        return;
    }
    m_LocalScale = scale;
    MarkLocalChange();
    ClassifyLocalScale(*this);
    NotifyTransformChanged(kChangeTRS);
}

void Transform::StoreLocalPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = position;
    MarkLocalChange();
    MarkQuietLapse();
}

void Transform::StoreLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    MarkLocalChange();
    MarkQuietLapse();
}

void Transform::StoreLocalScaleWithoutNotification(const Vector3f& scale)
{
    m_LocalScale = scale;
    MarkLocalChange();
    MarkQuietLapse();
}

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) > kDeferredEpsilon * kDeferredEpsilon)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kChangePosition;
        MarkLocalChange();
        MarkQuietLapse();
    }
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    // q and -q are the same rotation.
    const float bound = kDeferredEpsilon * kDeferredEpsilon;
    if (SqrMagnitude(rotation - m_LocalRotation) > bound && SqrMagnitude(rotation + m_LocalRotation) > bound)
    {
        m_LocalRotation = rotation;
        m_PendingChangeMask |= kChangeRotation;
        MarkLocalChange();
        MarkQuietLapse();
    }
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) > kDeferredEpsilon * kDeferredEpsilon)
    {
        m_LocalScale = scale;
        ClassifyLocalScale(*this);
        m_PendingChangeMask |= kChangeScale;
        MarkLocalChange();
        MarkQuietLapse();
    }
}

void Transform::FlushPendingChanges()
{
    if (m_PendingChangeMask != 0)
    {
        NotifyTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] != nullptr)
            m_Children[i]->FlushPendingChanges();
}

void Transform::CopyLocalTransform(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    m_ScaleClass = source.m_ScaleClass;
    MarkLocalChange();
}

// Lifecycle.

void Transform::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    MarkLocalChange();
    ClassifyLocalScale(*this);
    m_WorldMatrixValid = false;
    if (GetGameObjectPtr() != nullptr)
        NotifyTransformChanged(kChangeTRS);
}

// A post-load of the bases would be work PostLoadHasWork does not know of.
static_assert(std::is_same_v<decltype(&Transform::Super::PostLoad), void (Object::*)(int32_t)>,
              "PostLoadHasWork answers for Object's empty PostLoad only");

void Transform::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (!PostLoadHasWork(loadMode))
        return;
    InvalidateWorldMatrixCache();
    ClassifyLocalScale(*this);
    NotifyTransformChanged(kChangeTRSAfterLoad);
}

uint32_t Transform::ComputeMessageMask()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->AnyComponentHandlesMessage(EngineMessages::OnTransformChanged) ? 8u : 0u;
}

bool Transform::MessageMaskFollowsClasses() const
{
    // The mask asks every listed class whether it handles the message: the answer follows from the
    // classes unless some class lets each receiver answer for itself.
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return true;
    const int32_t messageID = EngineMessages::OnTransformChanged.messageID;
    const MessageRegistry& registry = GetMessageHandlerTable();
    for (const ComponentPair& entry : gameObject->GetComponentList())
        if (registry.HandlesMessage(entry.classID, messageID) && !registry.ClassAnswersForEveryReceiver(entry.classID, messageID))
            return false;
    return true;
}

void Transform::ApplyMessageMask(uint32_t mask)
{
    m_WantsTransformChanged = (mask & 8u) != 0;
    MarkQuietLapse();
}

void Transform::SetWantsTransformChanged(bool wants)
{
    m_WantsTransformChanged = wants;
    MarkQuietLapse();
}

void Transform::SetParentInternal(Transform* parent)
{
    m_Father = parent;
    MarkLocalChange();
    MarkQuietLapse();
}

TransformChildList& Transform::GetChildrenInternal()
{
    // The caller may change the list in any way.
    MarkQuietLapse();
    return m_Children;
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    MarkLocalChange();
    MarkQuietLapse();

    // Infinite and NaN values become 0.
    float* values[10] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                         &m_LocalScale.x,    &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
        if (!std::isfinite(*value))
            *value = 0.0f;
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    if (m_Father != nullptr && m_Father->FindChild(this) == m_Father->GetChildCount())
        m_Father->m_Children.push_back(this);

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ReportMessage("CheckConsistency: Transform child can't be loaded", 0, "", kLineChildNotLoaded, kLogModeError,
                          GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            ReportMessage("CheckConsistency: Transform child has another parent", 0, "", kLineChildOtherParent, kLogModeError,
                          child->GetInstanceID());
            continue;
        }
        const auto later = std::remove(m_Children.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_Children.end(), child);
        if (later != m_Children.end())
        {
            m_Children.erase(later, m_Children.end());
            ReportMessage("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                          0, "", kLineChildLinkedTwice, kLogModeError, child->GetInstanceID());
        }
        ++i;
    }
}

// Hierarchy.

int32_t Transform::FindChild(const Transform* child) const
{
    const auto it = std::find(m_Children.begin(), m_Children.end(), child);
    return static_cast<int32_t>(it - m_Children.begin());
}

void Transform::RemoveChild(const Transform* child)
{
    const auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it != m_Children.end())
        m_Children.erase(it);
    MarkQuietLapse();
}

bool Transform::SetParent(Transform* newParent, int32_t options)
{
    if (newParent == m_Father)
        return true;
    if (IsDestroying(this) || IsDestroying(newParent))
        return false;
    if (IsActivating(m_Father) || IsActivating(newParent))
    {
        ReportMessage("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, "",
                      kLineHierarchyWhileActivating, kLogModeError, GetInstanceID());
        return false;
    }
    for (const Transform* ancestor = newParent; ancestor != nullptr; ancestor = ancestor->m_Father)
        if (ancestor == this)
            return false;

    MessagePayload none;
    SendMessageToHierarchy(EngineMessages::OnBeforeTransformParentChanged, none);

    const bool keepWorld = options == kWorldPositionStays;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorld)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    RectTransform* rectTransform = AsRectTransform(this);
    Vector3f rectWorldPosition;
    Rectf rect;
    if (rectTransform != nullptr)
        rectTransform->SaveRectBeforeReparent(rectWorldPosition, rect);

    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->RemoveChild(this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;
    MarkLocalChange();
    MarkQuietLapse();

    if (keepWorld)
    {
        SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
        SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
        if (rectTransform != nullptr)
            rectTransform->RestoreRectAfterReparent(rectWorldPosition, rect);
        NotifyTransformChanged(kChangeParent);
    }
    else
    {
        NotifyTransformChanged(kChangeTRSAndParent);
    }

    if (oldParent != nullptr)
        SendToGameObject(*oldParent, EngineMessages::OnTransformChildrenChanged);
    if (newParent != nullptr)
        SendToGameObject(*newParent, EngineMessages::OnTransformChildrenChanged);
    InvalidateWorldMatrixCache();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    const bool announce = notify && GetGameObjectPtr() != nullptr;
    if (announce)
    {
        MessagePayload none;
        SendMessageToHierarchy(EngineMessages::OnBeforeTransformParentChanged, none);
    }
    // The parent link stays: the destroy paths that call this still read it.
    parent->RemoveChild(this);
    if (announce)
    {
        NotifyTransformChanged(kChangeParent);
        SendToGameObject(*parent, EngineMessages::OnTransformChildrenChanged);
    }
}

void Transform::SetSiblingIndex(int32_t index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformChildList& siblings = m_Father->m_Children;
    const auto current = std::find(siblings.begin(), siblings.end(), this);
    if (current == siblings.end())
        return;
    const size_t count = siblings.size();
    const uint32_t wanted = static_cast<uint32_t>(index);
    if (wanted < count && siblings[wanted] == this)
        return;
    // A negative index or one past the end means the last place.
    const size_t target = wanted <= count - 1 ? wanted : count - 1;
    siblings.erase(current);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(target), this);
    MarkQuietLapse();
    if (notify)
        NotifyTransformChanged(kChangeSiblingOrder);
}

int32_t Transform::GetSiblingIndex() const
{
    return m_Father != nullptr ? m_Father->FindChild(this) : 0;
}

bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
        if (node == other)
            return true;
    return false;
}

Transform* Transform::GetRoot()
{
    Transform* node = this;
    while (node->m_Father != nullptr)
        node = node->m_Father;
    return node;
}

int32_t Transform::GetDepth() const
{
    int32_t depth = 0;
    for (const Transform* node = m_Father; node != nullptr; node = node->m_Father)
        ++depth;
    return depth;
}

Transform* Transform::Find(const char* path, bool activeOnly)
{
    if (path == nullptr || g_FindNesting + 1 > kFindNestingLimit)
        return nullptr;
    struct NestingScope
    {
        NestingScope() { ++g_FindNesting; }
        ~NestingScope() { --g_FindNesting; }
    } scope;

    if (path[0] == '\0')
        return this;
    if (path[0] == '.' && path[1] == '.' && (path[2] == '\0' || path[2] == '/'))
    {
        if (path[2] == '\0' || m_Father == nullptr)
            return m_Father;
        return m_Father->Find(path + 3, false);
    }
    if (path[0] == '/')
        return FindGameObjectByPath(path);

    const size_t length = SegmentLength(path);
    const bool last = path[length] == '\0';
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
            continue;
        if (activeOnly && (child->GetGameObjectPtr() == nullptr || !child->GetGameObject().IsActiveInHierarchy()))
            continue;
        const char* name = child->GetName();
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (last)
            return child;
        // Siblings may share a name: the search goes on when this one lacks the rest.
        if (Transform* found = child->Find(path + length + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const bool rootOnly = path[0] == '/';
    if (rootOnly)
        ++path;
    if (path[0] == '\0')
        return nullptr;

    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    for (ActiveGameObjectNode& head : lists.heads)
    {
        // Oldest member first, as the find-by-tag walk meets them.
        for (ActiveGameObjectNode* node = head.previous; node != &head; node = node->previous)
        {
            GameObject* candidate = node->owner;
            const char* name = candidate->GetName();
            const size_t length = std::strlen(name);
            // A prefix test only: a root "Cam" takes the path "Camera" and searches its children for
            // "era"; a candidate with an empty name takes every path.
            if (std::strncmp(path, name, length) != 0)
                continue;
            const char* rest = path + length + (path[length] == '/' ? 1 : 0);
            Transform* transform = QueryTransform(*candidate);
            if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
                continue;
            if (rest[0] == '\0')
                return transform;
            if (Transform* found = transform->Find(rest, true))
                return found;
        }
    }
    return nullptr;
}

std::string BuildTransformPath(const Transform* transform, const Transform* stopAt)
{
    if (transform == nullptr || transform == stopAt)
        return std::string();
    std::string path = transform->GetName();
    for (const Transform* node = transform->GetParent(); node != nullptr && node != stopAt; node = node->GetParent())
        path = std::string(node->GetName()) + "/" + path;
    return path;
}

void MergeTransformInto(Transform& surplus, Transform& kept, bool copyValues)
{
    kept.m_WantsTransformChanged = surplus.m_WantsTransformChanged;
    Transform::MarkQuietLapse();
    surplus.MarkLocalChange();
    kept.MarkLocalChange();

    if (Transform* parent = surplus.m_Father)
    {
        surplus.m_Father = nullptr;
        TransformChildList& siblings = parent->m_Children;
        const auto place = std::find(siblings.begin(), siblings.end(), &surplus);
        if (kept.m_Father != nullptr)
        {
            if (place != siblings.end())
                siblings.erase(place);
        }
        else if (place != siblings.end())
        {
            *place = &kept;
            kept.m_Father = parent;
        }
    }

    for (Transform* child : surplus.m_Children)
    {
        if (child == nullptr || kept.FindChild(child) != kept.GetChildCount())
            continue;
        kept.m_Children.push_back(child);
        child->m_Father = &kept;
        child->MarkLocalChange();
    }
    surplus.m_Children.clear();

    if (copyValues)
    {
        kept.m_LocalPosition = surplus.m_LocalPosition;
        kept.m_LocalRotation = surplus.m_LocalRotation;
        kept.m_LocalScale = surplus.m_LocalScale;
        kept.m_PendingChangeMask |= kChangeTRS;
        kept.MarkLocalChange();
        ClassifyLocalScale(kept);
        if (RectTransform* rect = AsRectTransform(&kept))
            rect->SetAnchoredPosition(Vector2f(kept.m_LocalPosition.x, kept.m_LocalPosition.y));
    }
}

// Notification.

void Transform::NotifyTransformChanged(uint8_t mask)
{
    // The walk's own outcome for a transform that tells no one, with a subtree it found quiet in this
    // epoch and no change to the hierarchy: the flags cleared, nothing else.
    if (!m_WantsTransformChanged && ((m_PendingChangeMask | mask) & (kChangeParent | kChangeSiblingOrder)) == 0 &&
        m_QuietBelowEpoch == s_QuietEpoch)
    {
        m_PendingChangeMask = 0;
        m_WorldMatrixValid = false;
        return;
    }
    NotifyHierarchy(mask);
}

bool Transform::NotifyHierarchy(uint8_t mask)
{
    // What the walk does below a transform whose subtree it found quiet, in an epoch that has not
    // ended since, would change nothing and tell no one; so the walk stops there unless the hierarchy
    // itself changed, which every descendant is told.
    const uint64_t epoch = s_QuietEpoch;
    const uint8_t changes = m_PendingChangeMask | mask;
    m_PendingChangeMask = 0;
    m_WorldMatrixValid = false;

    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (m_WantsTransformChanged || (changes & kChangeParent)))
    {
        if (m_WantsTransformChanged)
        {
            MessagePayload data;
            data.type = kMessageParameterInt;
            data.intValue = changes;
            gameObject->SendMessageToComponents(EngineMessages::OnTransformChanged, data);
        }
        if (changes & (kChangeParent | kChangeSiblingOrder))
        {
            gameObject->TransformParentChanged();
            MessagePayload none;
            gameObject->SendMessageToComponents(EngineMessages::OnTransformParentChanged, none);
        }
    }

    const bool quiet = !m_WantsTransformChanged;
    if ((changes & (kChangeParent | kChangeSiblingOrder)) == 0 && m_QuietBelowEpoch == epoch && s_QuietEpoch == epoch)
        return quiet;

    // Every descendant moves with its parent.
    bool quietBelow = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] != nullptr && !m_Children[i]->NotifyHierarchy(static_cast<uint8_t>(changes | kChangePosition)))
            quietBelow = false;
    // A listener told on the way may have changed anything; then the epoch has moved on.
    if (quietBelow && s_QuietEpoch == epoch)
        m_QuietBelowEpoch = epoch;
    return quiet && quietBelow;
}

void Transform::SendMessageToHierarchy(const MessageDefinition& message, MessagePayload& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageToComponents(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] != nullptr)
            m_Children[i]->SendMessageToHierarchy(message, data);
}

void Transform::InvalidateWorldMatrixCache()
{
    m_WorldMatrixValid = false;
    for (Transform* child : m_Children)
        if (child != nullptr)
            child->InvalidateWorldMatrixCache();
}
