#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// Bits of a transform change mask.
enum TransformChangeMask : uint8_t
{
    kChangePosition = 0x01,
    kChangeRotation = 0x02,
    kChangeScale = 0x08,
    kChangeParent = 0x20,
    kChangeFromRectLayout = 0x40,
    kChangeSiblingOrder = 0x80,
    kChangePositionRotation = kChangePosition | kChangeRotation,                 // 3
    kChangeTRS = kChangePosition | kChangeRotation | kChangeScale,               // 11
    kChangeTRSAndParent = kChangeTRS | kChangeParent,                            // 0x2b
    kChangeTRSAfterLoad = kChangeTRS | kChangeFromRectLayout,                    // 0x4b
};

// Classes of a local scale; bits 1 uniform, 2 non-uniform, 4 odd number of mirroring axes.
enum TransformScaleClass : uint8_t
{
    kNoScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
    kOddNegativeScale = 4,
};

// Options of Transform::SetParent.
enum : int32_t
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
};

class Transform;

// Storage of children lists. Most parents have a few children: a list of up to kPooledEntries entries
// takes a slot of one of two pools of its own (up to kSmallEntries entries, or more), so that a level
// load's lists cost no heap block each and lie side by side; longer lists take the global new.
struct ChildListStorage
{
    static constexpr size_t kSmallEntries = 4;
    static constexpr size_t kPooledEntries = 16;
    static void* Allocate(size_t bytes);
    static void Free(void* storage, size_t bytes);
};

// The ordered children of a transform: where the entries lie, how many there are and how many fit, in
// 16 bytes, so that the list shares its transform's first cache line with the object header that
// every walk over the hierarchy reads anyway. Its storage comes from ChildListStorage, which finds the
// pool from the room's size. A list that runs out of room doubles it (1, 2, 4, 8 ...); one given its
// entries at once (assign, a copy, reserve, shrink_to_fit) takes room for exactly those. When storage
// cannot be had, std::bad_alloc leaves the list as it was. Iterators are pointers, and every change
// that takes new room moves the entries, as a standard vector's would.
class TransformChildList
{
public:
    using value_type = Transform*;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Transform*&;
    using const_reference = Transform* const&;
    using pointer = Transform**;
    using const_pointer = Transform* const*;
    using iterator = Transform**;
    using const_iterator = Transform* const*;

    TransformChildList() noexcept = default;
    TransformChildList(std::initializer_list<Transform*> entries) { assign(entries.begin(), entries.end()); }
    TransformChildList(const TransformChildList& other) { assign(other.begin(), other.end()); }
    TransformChildList(TransformChildList&& other) noexcept : m_Data(other.m_Data), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    TransformChildList& operator=(const TransformChildList& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    TransformChildList& operator=(TransformChildList&& other) noexcept
    {
        TransformChildList taken(static_cast<TransformChildList&&>(other));
        swap(taken);
        return *this;
    }
    TransformChildList& operator=(std::initializer_list<Transform*> entries)
    {
        assign(entries.begin(), entries.end());
        return *this;
    }
    ~TransformChildList()
    {
        if (m_Data != nullptr)
            ChildListStorage::Free(m_Data, size_t(m_Capacity) * sizeof(Transform*));
    }

    iterator begin() noexcept { return m_Data; }
    iterator end() noexcept { return m_Data + m_Size; }
    const_iterator begin() const noexcept { return m_Data; }
    const_iterator end() const noexcept { return m_Data + m_Size; }
    const_iterator cbegin() const noexcept { return m_Data; }
    const_iterator cend() const noexcept { return m_Data + m_Size; }
    Transform** data() noexcept { return m_Data; }
    Transform* const* data() const noexcept { return m_Data; }
    size_t size() const noexcept { return m_Size; }
    size_t capacity() const noexcept { return m_Capacity; }
    static constexpr size_t max_size() noexcept { return UINT32_MAX; }
    bool empty() const noexcept { return m_Size == 0; }
    Transform*& operator[](size_t index) noexcept { return m_Data[index]; }
    Transform* const& operator[](size_t index) const noexcept { return m_Data[index]; }
    Transform*& front() noexcept { return m_Data[0]; }
    Transform* const& front() const noexcept { return m_Data[0]; }
    Transform*& back() noexcept { return m_Data[m_Size - 1]; }
    Transform* const& back() const noexcept { return m_Data[m_Size - 1]; }

    void push_back(Transform* child)
    {
        if (m_Size == m_Capacity)
            Reallocate(GrownCapacity(1));
        m_Data[m_Size++] = child;
    }
    void pop_back() noexcept { --m_Size; }
    iterator insert(const_iterator place, Transform* child);
    iterator erase(const_iterator place) noexcept { return erase(place, place + 1); }
    iterator erase(const_iterator first, const_iterator last) noexcept;
    void clear() noexcept { m_Size = 0; }
    // The entries of [first, last); a range of the list's own entries is taken as they were.
    void assign(Transform* const* first, Transform* const* last);
    void reserve(size_t count)
    {
        if (count > m_Capacity)
            Reallocate(CheckedCapacity(count));
    }
    // Extra entries are null.
    void resize(size_t count);
    void shrink_to_fit()
    {
        if (m_Capacity > m_Size)
            Reallocate(m_Size);
    }
    void swap(TransformChildList& other) noexcept
    {
        Transform** const data = m_Data;
        const uint32_t size = m_Size;
        const uint32_t capacity = m_Capacity;
        m_Data = other.m_Data;
        m_Size = other.m_Size;
        m_Capacity = other.m_Capacity;
        other.m_Data = data;
        other.m_Size = size;
        other.m_Capacity = capacity;
    }

    friend bool operator==(const TransformChildList& a, const TransformChildList& b) noexcept
    {
        if (a.m_Size != b.m_Size)
            return false;
        for (uint32_t i = 0; i < a.m_Size; ++i)
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        return true;
    }

private:
    // Room for count entries; std::length_error past max_size.
    static uint32_t CheckedCapacity(size_t count);
    // The room a list short of room by more entries takes: twice its room, or what it needs when that
    // is more.
    uint32_t GrownCapacity(size_t more) const;
    // Moves the entries into new room of capacity entries (at least m_Size), or gives the storage
    // back for 0.
    void Reallocate(uint32_t capacity);

    Transform** m_Data = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

// The component that places a game object: local position, rotation and scale relative to its parent,
// the parent link and the ordered children, a cached local-to-world matrix, a cached world position,
// and change notification. Main thread only: even reads of world values write the caches.
class Transform : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Transform, Component)
    DECLARE_TRANSFER_PASSES(override)
    // A refresh of the world matrix keeps this many transforms on its stack.
    static constexpr int kWorldMatrixStackSize = 31;

    explicit Transform(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Transform() override;
    // Constructs count transforms in the storage given, as count constructions in a row would, with
    // one take of the shared change counter for all of them (see ConstructObjectRun).
    static void ConstructRun(void* const* memory, size_t count, MemoryLabel label, ObjectCreationMode mode, Object** out);

    void PostLoad(int32_t loadMode) override;
    // Whether a plain transform's PostLoad does anything in the load mode: only a default load's does
    // (its bases have none), and the awake queue leaves the call out for the other modes.
    static constexpr bool PostLoadHasWork(int32_t loadMode) { return loadMode == kPostLoadDefault; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    uint32_t ComputeMessageMask() override;
    bool MessageMaskFollowsClasses() const override;
    void ApplyMessageMask(uint32_t mask) override;

    // Local state.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void StoreLocalRotation(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Animation writers: compare with a tolerance, collect the change in the pending mask, send nothing.
    // Stores the value as it is, without notification, and marks the world caches stale; the writer
    // sends the change afterwards (NotifyTransformChanged on the topmost transform it wrote). The scale's
    // class is left for the writer to recompute (ClassifyLocalScale).
    void StoreLocalPositionWithoutNotification(const Vector3f& position);
    void StoreLocalRotationWithoutNotification(const Quaternionf& rotation);
    void StoreLocalScaleWithoutNotification(const Vector3f& scale);
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    void FlushPendingChanges();
    void CopyLocalTransform(const Transform& source);
    uint8_t GetScaleClass() const { return m_ScaleClass; }
    uint8_t GetPendingChangeMask() const { return m_PendingChangeMask; }
    // Marks changes that the next FlushPendingChanges (or notification) sends.
    void AddPendingChanges(uint8_t mask) { m_PendingChangeMask |= mask; }
    bool WantsTransformChanged() const { return m_WantsTransformChanged; }
    void SetWantsTransformChanged(bool wants);

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    int32_t GetChildCount() const { return static_cast<int32_t>(m_Children.size()); }
    Transform* GetChild(int32_t index) const { return m_Children[static_cast<size_t>(index)]; }
    const TransformChildList& GetChildren() const { return m_Children; }
    bool SetParent(Transform* newParent, int32_t options = kWorldPositionStays);
    void RemoveFromParent(bool notify);
    void SetSiblingIndex(int32_t index, bool notify = true);
    int32_t GetSiblingIndex() const;
    bool IsChildOf(const Transform* other) const;
    Transform* GetRoot();
    int32_t GetDepth() const;
    Transform* Find(const char* path, bool activeOnly = false);
    // Position of the child in m_Children (GetChildCount() when absent).
    int32_t FindChild(const Transform* child) const;
    // Erases the child from the list by pointer; the child's parent link is left as it is.
    void RemoveChild(const Transform* child);
    // Load-repair and merge helpers: link maintenance without any notification.
    void SetParentInternal(Transform* parent);
    TransformChildList& GetChildrenInternal();
    // A hint for walks over many transforms: fetch the memory the parent link and the child list
    // lie in. Changes nothing.
    void PrefetchHierarchyLinks() const
    {
        __builtin_prefetch(&m_Father);
        __builtin_prefetch(&m_Children);
    }

    // Notification.
    void NotifyTransformChanged(uint8_t mask);
    void SendMessageToHierarchy(const MessageDefinition& message, MessagePayload& data);
    void InvalidateWorldMatrixCache();
    bool IsWorldMatrixCacheValid() const { return m_WorldMatrixValid; }

    // World space.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetLossyWorldScale() const;
    // The cached local-to-world matrix; answers the transform kind.
    uint8_t ComputeLocalToWorldMatrix(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    uint8_t GetWorldScaleMatrix(Matrix4x4f& out);

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale);
    void RotateAround(const Vector3f& worldAxis, float angle);
    void MoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint);

    // The local matrix T × R × S (scale left out for scale class 0); answers the scale class.
    static uint8_t GetLocalMatrix(const Transform& transform, Matrix4x4f& out);

private:
    friend class RectTransform;
    // A transform whose first local-change stamp was taken for it already.
    Transform(MemoryLabel label, ObjectCreationMode mode, uint64_t localChangeStamp);
    friend void ClassifyLocalScale(Transform& transform);
    friend void MergeTransformInto(Transform& surplus, Transform& kept, bool copyValues);
    // Transfer's fields, its component's included, for a reader that can take them where they lie;
    // false, with nothing read or changed, when they do not all lie in the current block. produced:
    // the transform was made by the load reading it and never registered (see Transfer), so that its
    // children list is still the empty one it was made with.
    template<class TransferFunction>
    bool ReadStoredFieldsInPlace(TransferFunction& transfer, bool produced);
    uint8_t ComputeLocalToWorldMatrixDeep(Matrix4x4f& out);
    // The notification walk; NotifyTransformChanged skips it for a transform that tells no one and whose
    // subtree a walk found quiet in this epoch. Answers whether this transform and everything below it
    // are quiet: no listener to changes, no pending change, no valid world matrix.
    bool NotifyHierarchy(uint8_t mask);
    // Every write of the local values or the parent link takes a new stamp (see GetPosition).
    void MarkLocalChange() { m_LocalChangeStamp = ++s_LocalChangeCounter; }
    // A change that can end a subtree's quiet: its shape, who listens, pending changes, a world
    // matrix computed. Starts a new epoch, so every record of a quiet subtree lapses.
    static void MarkQuietLapse() { ++s_QuietEpoch; }
    // Remakes m_ParentStep from the local values (see there).
    void RefreshParentStep() const;
    // x, y, z and an unused fourth lane, computed together.
    typedef float Lanes __attribute__((vector_size(16)));
    // One step from this transform's space into its parent's.
    Vector3f ToParentSpace(const Vector3f& point) const;
    Lanes StepToParentSpace(Lanes point) const;

    // Shared by every transform, and moved by transfers on the loading thread too.
    static std::atomic<uint64_t> s_LocalChangeCounter;
    static std::atomic<uint64_t> s_QuietEpoch;
    Vector3f ParentInverseTransformPoint(const Vector3f& point) const;
    Quaternionf LocalRotationForWorld(const Quaternionf& rotation) const;

    // In the first cache line, beside the object header: a walk over the hierarchy (the load's check of
    // its links, a notification, a search by path) reads both, and a transform's construction and its
    // load's read write both.
    TransformChildList m_Children;
    // Everything a world-position read touches on the transform read, and everything a change of the
    // local position touches, in one cache line of its own (the class is 64-byte aligned, so this line
    // is the object's second one).
    alignas(64) Transform* m_Father;
    uint64_t m_LocalChangeStamp = 0;
    // The world position as of stamp m_WorldPositionStamp (0: none).
    mutable uint64_t m_WorldPositionStamp = 0;
    // The epoch in which everything below this transform was last found quiet by a walk.
    uint64_t m_QuietBelowEpoch = 0;
    Vector3f m_LocalPosition;
    // The flags a change notification reads and writes.
    bool m_WorldMatrixValid;
    uint8_t m_PendingChangeMask;
    bool m_WantsTransformChanged;
    uint8_t m_ScaleClass;
    // x, y, z and an unused fourth lane, so that a read loads it in one piece.
    alignas(16) mutable float m_WorldPosition[4] = {};
    // The rest of the local values and, for the reads below this transform, its step into the parent's
    // space: the three columns of the local rotation's matrix, the local scale and the local position,
    // each padded to four floats. Made at local-change stamp m_ParentStepStamp; any other stamp means
    // remake it.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalScale;
    // Kind bits of the cached world matrix (see m_CachedWorldMatrix).
    uint8_t m_CachedTransformKind;
    mutable uint64_t m_ParentStepStamp = 0;
    alignas(16) mutable float m_ParentStep[5][4];
    Matrix4x4f m_CachedWorldMatrix;
};

// Recomputes the scale class of the transform's local scale.
void ClassifyLocalScale(Transform& transform);
uint8_t ClassifyScale(const Vector3f& scale);
// Combines accumulated kind bits with the scale classes of the transform and its ancestors.
uint8_t CombineTransformKind(uint8_t bits, const Transform& transform);
// Moves the surplus transform's place in the hierarchy, its children and (with copyValues) its local
// values onto the kept one, without notification. Used when a game object has more than one.
void MergeTransformInto(Transform& surplus, Transform& kept, bool copyValues);
// Search among the active game objects; only roots when the path begins with "/".
Transform* FindGameObjectByPath(const char* path);
// The names from below stopAt down to the transform, joined by "/".
std::string BuildTransformPath(const Transform* transform, const Transform* stopAt);
