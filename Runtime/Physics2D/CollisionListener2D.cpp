#include "Runtime/Physics2D/CollisionListener2D.h"

#include <cstring>
#include <sparsehash/dense_hash_map>
#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
Collider2D* ListenerColliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

ColliderPair ListenerEmptyKey() { return ColliderPair{nullptr, nullptr, 0, 0}; }

ColliderPair ListenerDeletedKey()
{
    Collider2D* allOnes = reinterpret_cast<Collider2D*>(~uintptr_t(0));
    return ColliderPair{allOnes, allOnes, -1, -1};
}

// The effectors' contact hooks run first in each callback; the effectors keep their own contact lists
// through them.
void ListenerEffectorsBegin(b2Contact* contact) { Effector2D::OnContactBegin(contact); }
// Whether an effector's pre-solve hook acts for the collider.
bool ListenerEffectorUses(const Collider2D* collider) { return collider->GetUsedByEffector() && collider->GetEffector() != nullptr; }

void ListenerEffectorsPreSolve(b2Contact* contact, const Collider2D* colliderA, const Collider2D* colliderB)
{
    if (ListenerEffectorUses(colliderA) || ListenerEffectorUses(colliderB))
        Effector2D::OnPreSolve(contact);
}
void ListenerEffectorsEnd(b2Contact* contact) { Effector2D::OnContactEnd(contact); }

void ListenerWake(Rigidbody2D* rigidbody)
{
    if (b2Body* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr)
        body->SetAwake(true);
}

// Whether the record's messages reach anyone: its rigid bodies' and colliders' game objects, any of
// which may hear them. The contact details (points, normal, relative velocity, the enabled flag) are
// only ever seen there.
bool ListenerRecordHeard(const ContactRecord2D& record)
{
    return (record.rigidbodyA != nullptr && record.rigidbodyA->ContactMessagesReachGameObject()) ||
           record.colliderA->ContactMessagesReachGameObject() ||
           (record.rigidbodyB != nullptr && record.rigidbodyB->ContactMessagesReachGameObject()) ||
           record.colliderB->ContactMessagesReachGameObject();
}

// Whether one side of a touching contact is heard: its collider's game object or that of the rigid
// body holding its fixture (the record's rigid body on that side, as a fixture stays on its body).
bool ListenerSideHeard(b2Fixture& fixture, const Collider2D& collider)
{
    b2Body* body = fixture.GetBody();
    const Rigidbody2D* rigidbody =
        body->GetType() != b2_staticBody ? reinterpret_cast<const Rigidbody2D*>(body->GetUserData().pointer) : nullptr;
    // Kept for the rigid body (a live one: one that goes away takes a component with it, which
    // moves the generation) as long as the message handling stays the same.
    ContactSideCache2D& cache = collider.GetContactSideCache();
    const uint64_t generation = GetMessageHandlingGeneration();
    if (cache.generation == generation && cache.rigidbody == rigidbody)
        return cache.heard;
    cache.heard = collider.ContactMessagesReachGameObject() || (rigidbody != nullptr && rigidbody->ContactMessagesReachGameObject());
    cache.generation = generation;
    cache.rigidbody = rigidbody;
    return cache.heard;
}

// ListenerRecordHeard kept in the record for as long as the message handling stays as it is.
bool ListenerRecordHeardNow(ContactRecord2D& record)
{
    const uint64_t generation = GetMessageHandlingGeneration();
    if (record.heardGeneration != generation)
    {
        record.heard = ListenerRecordHeard(record) ? 1 : 0;
        record.heardGeneration = generation;
    }
    return record.heard != 0;
}

// A send that reaches no component is left out.
template<class Target>
void ListenerSend(Target* target, const MessageDefinition& message, MessagePayload& data)
{
    if (target->ContactMessagesReachGameObject())
        target->SendMessageToGameObject(message, data);
}

bool ListenerBodyAsleep(const Rigidbody2D* rigidbody)
{
    const b2Body* body = rigidbody->GetBody();
    return body != nullptr && !body->IsAwake();
}

bool ListenerColliderLive(Collider2D* collider)
{
    GameObject* gameObject = collider->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && collider->GetEnabled();
}

void ListenerInitialise(ContactRecord2D& record, b2Contact* contact, Collider2D* colliderA, Collider2D* colliderB, int32_t state,
                        bool keepReported)
{
    record.rigidbodyA = colliderA->GetAttachedRigidbody();
    record.rigidbodyB = colliderB->GetAttachedRigidbody();
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    if (!keepReported)
        record.reported = 0;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    record.touchingCount = 1;
    record.viewFromA = 0;
    record.state = state;
    record.isTrigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor() ? 1 : 0;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
    record.heardGeneration = 0;
}

// The velocity of the side's body at the world point: the rigid body's body, or the ground body.
b2Vec2 ListenerVelocityAt(const Rigidbody2D* rigidbody, const b2Vec2& point)
{
    const b2Body* body = rigidbody != nullptr ? rigidbody->GetBody() : nullptr;
    if (body == nullptr)
    {
        Physics2DWorld* world = GetPhysics2DWorld();
        body = world != nullptr ? world->GetGroundBody() : nullptr;
    }
    if (body == nullptr)
        return b2Vec2(0.0f, 0.0f);
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const b2Vec2 c = body->GetWorldCenter();
    return b2Vec2(v.x - w * (point.y - c.y), v.y + w * (point.x - c.x));
}

// The script objects of the two kinds, by the field order the script side declares.
std::vector<const scripting::ScriptField*> ListenerInstanceFields(const scripting::ScriptClass* scriptClass)
{
    std::vector<const scripting::ScriptField*> fields;
    for (const scripting::ScriptField* field : scriptClass->GetDeclaredFields())
        if (!field->IsStatic())
            fields.push_back(field);
    return fields;
}

scripting::Value ListenerWrapperValue(Object* object)
{
    return scripting::Value(object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr);
}
}

bool ContactMessagesReachWorkedOut(const GameObject* gameObject, ContactMessageCache2D& cache)
{
    const uint64_t generation = GetMessageHandlingGeneration();
    bool reached = false;
    if (gameObject != nullptr)
    {
        const MessageDefinition* const messages[] = {&EngineMessages::OnCollisionEnter2D, &EngineMessages::OnCollisionStay2D,
                                                     &EngineMessages::OnCollisionExit2D,  &EngineMessages::OnTriggerEnter2D,
                                                     &EngineMessages::OnTriggerStay2D,    &EngineMessages::OnTriggerExit2D};
        const MessageRegistry& registry = GetMessageHandlerTable();
        // As the send tests them: any listed component whose class handles the message.
        for (const ComponentPair& entry : gameObject->GetComponentList())
            for (const MessageDefinition* message : messages)
                reached = reached || (entry.component != nullptr && registry.HandlesMessage(entry.classID, message->messageID));
    }
    cache.generation = generation;
    cache.reached = reached;
    return reached;
}

size_t ColliderPairHash::operator()(const ColliderPair& pair) const
{
    const uint32_t a = static_cast<uint32_t>(pair.firstID);
    const uint32_t b = static_cast<uint32_t>(pair.secondID);
    uint32_t h = a * 4097u + 0x7ED55D16u;
    h = h ^ b ^ (h >> 19);
    h = h ^ 0xC761C23Cu;
    h = h * 33u;
    const uint32_t t = h + 0x165667B1u;
    h = (t + 0xD3A2646Cu) ^ (t << 9);
    return h;
}

struct ContactRecordTable
{
    // 32 buckets to start with, the map's own growth and shrink rules; iteration is bucket order.
    google::dense_hash_map<ColliderPair, ContactRecord2D, ColliderPairHash> map;

    ContactRecordTable()
    {
        map.set_empty_key(ListenerEmptyKey());
        map.set_deleted_key(ListenerDeletedKey());
    }
};

CollisionListener2D::CollisionListener2D() : m_Table(nullptr), m_Queue(kMemDynamicArray)
{
    void* memory = AllocateWithLabel(sizeof(ContactRecordTable), kMemSTL, alignof(ContactRecordTable), "", __LINE__);
    m_Table = new (memory) ContactRecordTable();
}

CollisionListener2D::~CollisionListener2D()
{
    m_Table->~ContactRecordTable();
    FreeWithLabel(m_Table, kMemSTL);
}

void CollisionListener2D::OnContactBegin(b2Contact* contact)
{
    ListenerEffectorsBegin(contact);
    Collider2D* colliderA = ListenerColliderOf(contact->GetFixtureA());
    Collider2D* colliderB = ListenerColliderOf(contact->GetFixtureB());
    // Fixtures made outside the colliders take no part in reporting.
    if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB)
        return;
    const ColliderPair key = MakeColliderPair(colliderA, colliderB);
    auto found = m_Table->map.find(key);
    if (found == m_Table->map.end())
    {
        ContactRecord2D& record = m_Table->map[key];
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        ListenerInitialise(record, contact, colliderA, colliderB, kContactEntered, false);
        return;
    }
    ContactRecord2D& record = found->second;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    switch (record.state)
    {
    case kContactEntered:
    case kContactStaying:
        ++record.touchingCount;
        break;
    case kContactShapesRebuilt:
        // Touching again after a rebuild: no new enter.
        ListenerInitialise(record, contact, colliderA, colliderB, kContactStaying, true);
        break;
    default:
        // Dropped, or exited and touching again within one step: reported as entering again.
        ListenerInitialise(record, contact, colliderA, colliderB, kContactEntered, false);
        break;
    }
}

void CollisionListener2D::BeforeSolve(b2Contact* contact, const b2Manifold*)
{
    Collider2D* colliderA = ListenerColliderOf(contact->GetFixtureA());
    Collider2D* colliderB = ListenerColliderOf(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB)
        return;
    // A pair that no effector uses and whose messages reach no one has nothing to learn here; its
    // record is not even looked up. The record's rigid bodies are those holding the two fixtures.
    if (!ListenerEffectorUses(colliderA) && !ListenerEffectorUses(colliderB) && !ListenerSideHeard(*contact->GetFixtureA(), *colliderA) &&
        !ListenerSideHeard(*contact->GetFixtureB(), *colliderB))
        return;
    auto found = m_Table->map.find(MakeColliderPair(colliderA, colliderB));
    if (found == m_Table->map.end())
        return;
    ListenerEffectorsPreSolve(contact, colliderA, colliderB);
    ContactRecord2D& record = found->second;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    if (record.state != kContactEntered && record.state != kContactStaying && record.state != kContactShapesRebuilt)
        return;
    // Nobody would see the points or the velocity: the work of taking them is saved.
    if (!ListenerRecordHeard(record))
        return;
    record.pointCount = contact->GetManifold()->pointCount;
    contact->GetWorldManifold(&record.worldManifold);
    const b2Vec2& point = record.worldManifold.points[0];
    const b2Vec2 velocity = ListenerVelocityAt(record.rigidbodyB, point) - ListenerVelocityAt(record.rigidbodyA, point);
    record.relativeVelocity = Vector2f(velocity.x, velocity.y);
}

void CollisionListener2D::OnContactEnd(b2Contact* contact)
{
    ListenerEffectorsEnd(contact);
    contact->SetEnabled(true);
    Collider2D* colliderA = ListenerColliderOf(contact->GetFixtureA());
    Collider2D* colliderB = ListenerColliderOf(contact->GetFixtureB());
    if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB)
        return;
    auto found = m_Table->map.find(MakeColliderPair(colliderA, colliderB));
    if (found == m_Table->map.end())
        return;
    ContactRecord2D& record = found->second;
    if (--record.touchingCount > 0)
        return;
    // A dropped record stays dropped whatever its colliders' state; they are not looked at, as a
    // collider being destroyed may have lost its game object already.
    if (record.state == kContactDropped)
        return;
    if (!ListenerColliderLive(colliderA) || !ListenerColliderLive(colliderB))
    {
        record.state = kContactDropped;
        return;
    }
    if (record.state == kContactShapesRebuilt)
        return;
    if (record.reported != 0)
        record.state = kContactExited;
    else
        m_Table->map.erase(found); // began and ended before any report: never reported at all
}

void CollisionListener2D::SetColliderContactsState(Collider2D* collider, int32_t state)
{
    for (auto& entry : m_Table->map)
    {
        ContactRecord2D& record = entry.second;
        if ((record.colliderA == collider || record.colliderB == collider) && record.state != kContactDropped)
        {
            record.state = state;
            // A rebuilt pair learns whether it still touches only when the library evaluates the new
            // fixtures' contacts, which it skips while no body of the pair is awake: it would report an
            // exit for shapes that still overlap. Waking the pair's bodies has the next step decide.
            if (state == kContactShapesRebuilt)
            {
                ListenerWake(record.rigidbodyA);
                ListenerWake(record.rigidbodyB);
            }
        }
    }
    for (ContactRecord2D& copy : m_Queue)
        if (copy.colliderA == collider || copy.colliderB == collider)
            copy.state = kContactDropped;
}

namespace
{
// Erases the table's records that involve the object and cancels its queued report copies, marking
// them freed when the object is being destroyed; the map keeps its iterators valid across an erase.
template<class Involves>
void CollisionListenerForgetContacts(ContactRecordTable& table, dynamic_array<ContactRecord2D>& queue, bool freeing, Involves involves)
{
    for (auto it = table.map.begin(); it != table.map.end(); ++it)
        if (involves(it->second))
            table.map.erase(it);
    for (ContactRecord2D& copy : queue)
        if (involves(copy))
        {
            copy.state = kContactDropped;
            copy.freed |= freeing ? 1 : 0;
        }
}
} // namespace

void CollisionListener2D::RemoveColliderContacts(Collider2D* collider, bool freeing)
{
    CollisionListenerForgetContacts(*m_Table, m_Queue, freeing, [collider](const ContactRecord2D& record) {
        return record.colliderA == collider || record.colliderB == collider;
    });
}

void CollisionListener2D::RemoveRigidbodyContacts(Rigidbody2D* body, bool freeing)
{
    CollisionListenerForgetContacts(*m_Table, m_Queue, freeing, [body](const ContactRecord2D& record) {
        return record.rigidbodyA == body || record.rigidbodyB == body;
    });
}

void CollisionListener2D::Clear()
{
    m_Table->map.clear();
    dynamic_array<ContactRecord2D>(kMemDynamicArray).swap(m_Queue);
}

size_t CollisionListener2D::GetRecordCount() const { return m_Table->map.size(); }

const ContactRecord2D* CollisionListener2D::FindRecord(Collider2D* a, Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return nullptr;
    auto found = m_Table->map.find(MakeColliderPair(a, b));
    return found != m_Table->map.end() ? &found->second : nullptr;
}

void CollisionListener2D::ReportContacts()
{
    // At most one copy per record: the queue grows once per pass, and keeps its storage for the next.
    m_Queue.resize_uninitialized(0);
    m_Queue.reserve(m_Table->map.size());
    // Erasing marks a bucket deleted and moves nothing, so the walk goes on over the same buckets.
    for (auto it = m_Table->map.begin(); it != m_Table->map.end(); ++it)
    {
        ContactRecord2D& record = it->second;
        switch (record.state)
        {
        case kContactDropped:
            m_Table->map.erase(it);
            break;
        case kContactShapesRebuilt:
            // The pair did not touch again after the rebuild.
            record.state = kContactExited;
            m_Queue.push_back(record);
            m_Table->map.erase(it);
            break;
        case kContactExited:
            m_Queue.push_back(record);
            m_Table->map.erase(it);
            break;
        default:
        {
            // Worked out here, before any script runs, for the sends below.
            ListenerRecordHeardNow(record);
            record.reported = 1;
            const bool bothAsleep = record.state == kContactStaying && record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                    ListenerBodyAsleep(record.rigidbodyA) && ListenerBodyAsleep(record.rigidbodyB);
            if (!bothAsleep)
                m_Queue.push_back(record);
            record.state = kContactStaying;
            break;
        }
        }
    }

    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    // Scripts may change the states of queued copies while this runs, never the queue's length.
    for (size_t i = 0; i < m_Queue.size(); ++i)
    {
        ContactRecord2D& copy = m_Queue[i];
        // A copy cancelled before its turn (a callback disabled, deactivated or rebuilt one of its
        // colliders, or took a rigid body out of the world) still goes to rigidbodyA's game object, as
        // a stay, and to its other targets unless changes stop callbacks. A copy whose collider or
        // rigid body is being destroyed sends nothing, not even that stay: its pointers would reach
        // freed objects (a use after free).
        if (copy.freed != 0)
            continue;
        // A pair nobody heard when its copy was made, with nothing changed since in what any game
        // object hears, would send nothing: its targets are not even looked at.
        if (copy.heardGeneration == GetMessageHandlingGeneration() && copy.heard == 0)
            continue;
        const auto stopped = [&copy, changeStops] {
            return changeStops && (copy.state == kContactDropped || copy.state == kContactShapesRebuilt);
        };
        Rigidbody2D* rigidbodyA = copy.rigidbodyA;
        Rigidbody2D* rigidbodyB = copy.rigidbodyB;
        Collider2D* colliderA = rigidbodyA != nullptr && rigidbodyA->GetGameObjectPtr() == copy.colliderA->GetGameObjectPtr() ? nullptr
                                                                                                                              : copy.colliderA;
        Collider2D* colliderB = rigidbodyB != nullptr && rigidbodyB->GetGameObjectPtr() == copy.colliderB->GetGameObjectPtr() ? nullptr
                                                                                                                              : copy.colliderB;
        const MessageDefinition* message;
        if (copy.isTrigger != 0)
            message = copy.state == kContactEntered  ? &EngineMessages::OnTriggerEnter2D
                      : copy.state == kContactExited ? &EngineMessages::OnTriggerExit2D
                                                     : &EngineMessages::OnTriggerStay2D;
        else
            message = copy.state == kContactEntered  ? &EngineMessages::OnCollisionEnter2D
                      : copy.state == kContactExited ? &EngineMessages::OnCollisionExit2D
                                                     : &EngineMessages::OnCollisionStay2D;

        // A send whose game object has no component hearing these messages would do nothing: it is
        // left out. Whether one hears is asked at each send, as a script may have added a component.
        MessagePayload data;
        if (copy.isTrigger != 0)
        {
            data.type = ClassIDs::Collider2D;
            data.pointer = copy.colliderB;
            if (rigidbodyA != nullptr)
                ListenerSend(rigidbodyA, *message, data);
            if (colliderA != nullptr && !stopped())
                ListenerSend(colliderA, *message, data);
            data.pointer = copy.colliderA;
            if (rigidbodyB != nullptr && !stopped())
                ListenerSend(rigidbodyB, *message, data);
            if (colliderB != nullptr && !stopped())
                ListenerSend(colliderB, *message, data);
            continue;
        }
        data.type = kMessageParameterCollision2D;
        data.pointer = &copy;
        copy.viewFromA = 1;
        if (rigidbodyA != nullptr)
            ListenerSend(rigidbodyA, *message, data);
        if (colliderA != nullptr && !stopped())
            ListenerSend(colliderA, *message, data);
        if (stopped())
            continue;
        copy.viewFromA = 0;
        if (rigidbodyB != nullptr)
            ListenerSend(rigidbodyB, *message, data);
        if (colliderB != nullptr && !stopped())
            ListenerSend(colliderB, *message, data);
    }
    m_Queue.resize_uninitialized(0);
}

scripting::Ref<scripting::ScriptObject> ContactRecord2D::ToCollision2D() const
{
    const ScriptingManager* scripting = GetScriptingManager();
    if (scripting == nullptr)
        return nullptr;
    const CommonScriptingClasses& common = scripting->GetCommonClasses();
    const scripting::ScriptClass* collisionClass = common.collision2D;
    const scripting::ScriptClass* contactClass = common.contactPoint2D;
    const scripting::ScriptClass* vectorClass = common.vector2;
    const scripting::ScriptClass* arrayClass = contactClass != nullptr ? contactClass->GetArrayClass() : nullptr;
    if (collisionClass == nullptr || vectorClass == nullptr || arrayClass == nullptr || arrayClass->GetCollectionOps() == nullptr)
        return nullptr;
    const std::vector<const scripting::ScriptField*> collisionFields = ListenerInstanceFields(collisionClass);
    const std::vector<const scripting::ScriptField*> contactFields = ListenerInstanceFields(contactClass);
    if (collisionFields.size() < 5 || contactFields.size() < 4)
        return nullptr;

    const bool fromA = viewFromA != 0;
    Rigidbody2D* rigidbody = fromA ? rigidbodyB : rigidbodyA;
    Collider2D* collider = fromA ? colliderB : colliderA;
    Collider2D* other = fromA ? colliderA : colliderB;
    const Vector2f velocity = fromA ? -relativeVelocity : relativeVelocity;
    const Vector2f normal = fromA ? Vector2f(-worldManifold.normal.x, -worldManifold.normal.y)
                                  : Vector2f(worldManifold.normal.x, worldManifold.normal.y);
    const scripting::Value colliderValue = ListenerWrapperValue(collider);
    const scripting::Value otherValue = ListenerWrapperValue(other);
    const scripting::Value normalValue = scripting::Value::FromStruct(vectorClass, &normal);

    const int32_t count = pointCount < 0 ? 0 : (pointCount > 2 ? 2 : pointCount);
    scripting::Ref<scripting::ScriptObject> contacts = arrayClass->GetCollectionOps()->createArray(count);
    for (int32_t i = 0; i < count; ++i)
    {
        scripting::Value element = contactClass->CreateInstance();
        void* data = element.GetMutableStructData();
        const Vector2f point(worldManifold.points[i].x, worldManifold.points[i].y);
        contactFields[0]->SetValue(data, scripting::Value::FromStruct(vectorClass, &point));
        contactFields[1]->SetValue(data, normalValue);
        contactFields[2]->SetValue(data, colliderValue);
        contactFields[3]->SetValue(data, otherValue);
        arrayClass->GetCollectionOps()->set(contacts.Get(), i, element);
    }

    scripting::Ref<scripting::ScriptObject> collision = collisionClass->CreateObject();
    collisionFields[0]->SetValue(collision.Get(), ListenerWrapperValue(rigidbody));
    collisionFields[1]->SetValue(collision.Get(), colliderValue);
    collisionFields[2]->SetValue(collision.Get(), scripting::Value(contacts));
    collisionFields[3]->SetValue(collision.Get(), scripting::Value::FromStruct(vectorClass, &velocity));
    collisionFields[4]->SetValue(collision.Get(), scripting::Value(enabled != 0));
    return collision;
}
