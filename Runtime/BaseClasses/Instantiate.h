#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Utilities/dynamic_array.h"

class GameObject;
class Object;
class Transform;

// Pairs (source instance ID, copy instance ID) of one copy operation: appended as the copies are
// made, then sorted by source ID and searched by bisection.
class TempRemapTable
{
public:
    using Pair = std::pair<int32_t, int32_t>;

    TempRemapTable();
    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Append(int32_t source, int32_t copy) { m_Pairs.push_back(Pair(source, copy)); }
    void Sort();
    // The copy's ID for a source ID, or 0 when the source was not copied.
    int32_t Find(int32_t source) const;

    size_t size() const { return m_Pairs.size(); }
    const Pair* begin() const { return m_Pairs.begin(); }
    const Pair* end() const { return m_Pairs.end(); }

private:
    dynamic_array<Pair> m_Pairs;
};

// Replaces references to copied objects by references to their copies; others stay as they are.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags) override;

private:
    const TempRemapTable* m_Table;
};

// Copies an object: a game object with its components and descendants, a component with its whole
// game object, any other object alone. The copy is named "<name>(Clone)", has no parent, carries
// remapped references and is awakened. Returns the copy of the source. Main thread.
Object* CopyObject(Object& source);
// CopyObject that also places the copy's root transform at the world position and rotation.
Object* InstantiateWithPose(Object& source, const Vector3f& position, const Quaternionf& rotation);
// InstantiateWithPose without the wake-up: the caller awakens with AwakeClones(table) afterwards.
// Null when the copy cannot be found.
Object* CopyObjectsUnwoken(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
// Produces the copies, copies their data and remaps their references; returns the copy of the source.
Object* CopyObjects(Object& source, TempRemapTable& table);
// Empty copies of everything to copy, paired in the table, which is then sorted.
void ProduceCopies(Object& source, TempRemapTable& table);
// One game object and its descendants; returns the copy's transform (null without a source transform).
Transform* ProduceGameObjectCopy(GameObject& source, Transform* sourceTransform, TempRemapTable& table);
Object* ProduceSingleCopy(Object& source, TempRemapTable& table);
// A new registered object of the source's class; the caller holds the object lock.
Object* ProduceEmptyCopy(Object& source);
// Clears the copies' hide flags and post-loads them (load mode 4) in class-kind order.
void AwakeClones(const TempRemapTable& table);
