/*
 * Clones live objects in stages that share one table of instance ID pairs. Empty copies of the
 * whole tree are produced first and paired with their sources, and the table is then sorted
 * because lookups bisect it. Next each copy is filled by streaming its source's serialized state
 * into it, and its references are redirected through the table. Waking comes last, after the root
 * copy has been named and placed, so that it meets finished objects.
 */
#include "Runtime/BaseClasses/Instantiate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"

namespace
{
constexpr size_t kReservedPairs = 64;
constexpr uint32_t kCopyWriteFlags = kTransferLiveCopy;
constexpr uint32_t kCopyReadFlags = kTransferLiveCopy | kTransferCloneRead;

bool IsScriptComponentToCopy(int32_t classID) { return IsDerivedFrom(classID, ClassIDs::ScriptBehaviour); }

void AppendCloneSuffix(Object& copy)
{
    // The new name is built in a string of its own before SetName replaces the old one. "Crate"
    // becomes "Crate(Clone)", and a copy of that copy "Crate(Clone)(Clone)".
    const std::string name = std::string(copy.GetName()) + "(Clone)";
    copy.SetName(name.c_str());
}

// Runs the source's write pass into the stream and the copy's read pass from it.
void CopySerializedState(Object& source, Object& copy, BlockMemoryCacheWriter& stream)
{
    SerializedWriter writer(kCopyWriteFlags);
    writer.GetCursor().BeginWriting(stream);
    source.TransferWrite(writer);
    writer.GetCursor().EndWriting();

    // The blocks and the length are taken only after EndWriting, so the read is bounded by what
    // the write pass left. CopyObjects passes the same stream for pair after pair; each copy is
    // read before the next source is written.
    MemoryCacherReadBlocks blocks(stream.GetBlocks(), stream.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    SerializedReader reader(kCopyReadFlags, copy.GetMemoryLabel());
    reader.GetCursor().Init(blocks, 0, stream.GetFileLength());
    copy.TransferRead(reader);
    reader.GetCursor().EndReading();
}
}

TempRemapTable::TempRemapTable() : m_Pairs(kMemTempAlloc) {}

void TempRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
}

int32_t TempRemapTable::Find(int32_t source) const
{
    // Needs Sort to have run after the last Append. With pairs (10, -4) and (20, -6), a search for
    // 20 gives -6, while 15 also stops at the pair of 20, fails the equality test and gives 0.
    const Pair* found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                                         [](const Pair& pair, int32_t key) { return pair.first < key; });
    return found != m_Pairs.end() && found->first == source ? found->second : 0;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t oldInstanceID, uint32_t)
{
    // Zero stands for "not copied", so a reference leading out of the copied tree keeps its ID and
    // goes on naming the original object.
    const int32_t copy = m_Table->Find(oldInstanceID);
    return copy != 0 ? copy : oldInstanceID;
}

Object* ProduceEmptyCopy(Object& source)
{
    Object* copy = ProduceObject(source.GetClassID(), 0, kMemBaseObject, kCreateObjectNoLock);
    // The script hook runs on the still empty copy, before CopyObjects reads any serialized state
    // into it.
    if (copy != nullptr && IsScriptComponentToCopy(source.GetClassID()))
        if (ScriptComponentHooks* hooks = GetScriptComponentHooks())
            hooks->CopyScript(static_cast<Component&>(source), static_cast<Component&>(*copy));
    return copy;
}

Object* ProduceSingleCopy(Object& source, TempRemapTable& table)
{
    Object* copy = ProduceEmptyCopy(source);
    if (copy != nullptr)
        table.Append(source.GetInstanceID(), copy->GetInstanceID());
    return copy;
}

Transform* ProduceGameObjectCopy(GameObject& source, Transform* sourceTransform, TempRemapTable& table)
{
    auto* copy = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectNoLock));
    table.Append(source.GetInstanceID(), copy->GetInstanceID());
    CopyGameObjectFields(source, *copy);

    for (int32_t i = 0; i < source.GetComponentCount(); ++i)
    {
        Component* component = source.GetComponentAt(i);
        if (component == nullptr)
            continue;
        // A component that yields no copy gets no pair either, so references to it will keep
        // naming the source's component.
        auto* componentCopy = static_cast<Component*>(ProduceEmptyCopy(*component));
        if (componentCopy == nullptr)
            continue;
        copy->AttachComponentQuietly(componentCopy);
        table.Append(component->GetInstanceID(), componentCopy->GetInstanceID());
    }
    if (sourceTransform == nullptr)
        return nullptr;

    // The transform is itself one of the components attached by the loop above, so it can be
    // queried only now.
    Transform* transform = QueryTransform(*copy);
    if (transform == nullptr)
        return nullptr;
    transform->CopyLocalTransform(*sourceTransform);
    TransformChildList& children = transform->GetChildrenInternal();
    children.reserve(size_t(sourceTransform->GetChildCount()));
    for (Transform* child : sourceTransform->GetChildren())
    {
        if (child == nullptr || child->GetGameObjectPtr() == nullptr)
            continue;
        if (Transform* childCopy = ProduceGameObjectCopy(*child->GetGameObjectPtr(), child, table))
        {
            // The link is made on both sides, and children keep the source's order. Only this
            // recursive step sets a parent, which leaves the topmost copy without one.
            childCopy->SetParentInternal(transform);
            children.push_back(childCopy);
        }
    }
    return transform;
}

void ProduceCopies(Object& source, TempRemapTable& table)
{
    table.Reserve(kReservedPairs);
    // Stays null for a component without a game object, which is then copied alone like any other
    // object.
    GameObject* gameObject = nullptr;
    const int32_t classID = source.GetClassID();
    if (IsDerivedFrom(classID, ClassIDs::GameObject))
        gameObject = static_cast<GameObject*>(&source);
    else if (IsDerivedFrom(classID, ClassIDs::Component))
        gameObject = static_cast<Component&>(source).GetGameObjectPtr();

    {
        // Taken once around the whole recursion, because the objects are created with
        // kCreateObjectNoLock. The scope ends before the sort, which touches only the table.
        ObjectTableLock lock;
        if (gameObject != nullptr)
            ProduceGameObjectCopy(*gameObject, QueryTransform(*gameObject), table);
        else
            ProduceSingleCopy(source, table);
    }
    table.Sort();
}

Object* CopyObjects(Object& source, TempRemapTable& table)
{
    ProduceCopies(source, table);

    BlockMemoryCacheWriter stream(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapper remapper(functor, kTransferLiveCopy, true);
    // Every pair exists before the first remap, so a component can refer to one that comes later
    // in the table.
    for (const TempRemapTable::Pair& pair : table)
    {
        Object* original = InstanceIDMapFind(pair.first);
        Object* copy = InstanceIDMapFind(pair.second);
        if (original == nullptr || copy == nullptr)
            continue;
        // Game objects and transforms got their state and links when they were produced.
        const int32_t classID = original->GetClassID();
        // The comparison is exact: a RectTransform has a class ID of its own and does go through
        // the serialized copy.
        if (classID == ClassIDs::GameObject || classID == ClassIDs::Transform)
            continue;
        CopySerializedState(*original, *copy, stream);
        // Must follow the read, which brings in the source's references. If 20 was copied to -6, a
        // reference to 20 becomes -6, while one to an uncopied 99 stays 99.
        copy->TransferRemapReferences(remapper);
    }
    return InstanceIDMapFind(table.Find(source.GetInstanceID()));
}

void AwakeClones(const TempRemapTable& table)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (const TempRemapTable::Pair& pair : table)
    {
        // Copies are looked up again by ID, and one that is gone is skipped. All are queued before
        // the first is post-loaded.
        if (Object* copy = InstanceIDMapFind(pair.second))
        {
            copy->SetHideFlags(0);
            queue.Add(*copy);
        }
    }
    queue.PostLoadInScriptOrder(kPostLoadCreated, false);
}

Object* CopyObject(Object& source)
{
    TempRemapTable table;
    Object* copy = CopyObjects(source, table);
    if (copy != nullptr)
        AppendCloneSuffix(*copy);
    // Runs even when the source's own copy was not found, so that other copies in the table are
    // still awakened.
    AwakeClones(table);
    return copy;
}

Object* CopyObjectsUnwoken(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* copy = CopyObjects(source, table);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = nullptr;
    const int32_t classID = copy->GetClassID();
    if (IsDerivedFrom(classID, ClassIDs::GameObject))
        transform = QueryTransform(*static_cast<GameObject*>(copy));
    else if (IsDerivedFrom(classID, ClassIDs::Component))
        if (GameObject* gameObject = static_cast<Component*>(copy)->GetGameObjectPtr())
            transform = QueryTransform(*gameObject);
    AppendCloneSuffix(*copy);
    if (transform != nullptr)
    {
        // A RectTransform is post-loaded before the pose is set, so the pose lands on its
        // post-loaded state. It remains in the table, so AwakeClones queues it again.
        if (transform->GetClassID() == ClassIDs::RectTransform)
            transform->PostLoad(kPostLoadDefault);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return copy;
}

Object* InstantiateWithPose(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* copy = CopyObjectsUnwoken(source, position, rotation, table);
    AwakeClones(table);
    return copy;
}
