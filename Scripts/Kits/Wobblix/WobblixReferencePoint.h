#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Wobblix
{
class WobblixReferencePoint;

// What a reference point forwards with each contact: the contact and the point that reported it. Each
// point owns one record per kind and overwrites it for every message, so a receiver reads it during the
// call; one kept beyond it sees later contacts. The point is a back-pointer, cleared when the point goes.
#define WOBBLIX_CONTACT_RECORD_DECLARE(Record, ContactType, contactName)                                  \
    class Record final : public scripting::ScriptObject                                                     \
    {                                                                                                       \
    public:                                                                                                 \
        scripting::Ref<ContactType> get_##contactName() const { return contactName; }                       \
        void set_##contactName(scripting::Ref<ContactType> value) { contactName = std::move(value); }       \
        scripting::Ref<WobblixReferencePoint> get_referencePoint() const;                                   \
        void set_referencePoint(scripting::Ref<WobblixReferencePoint> value) { referencePoint = value.Get(); } \
                                                                                                            \
        scripting::Ref<ContactType> contactName;                                                            \
        WobblixReferencePoint* referencePoint = nullptr;                                                    \
    }

WOBBLIX_CONTACT_RECORD_DECLARE(WobblixCollision, QuarnEngine::Collision, collision);
WOBBLIX_CONTACT_RECORD_DECLARE(WobblixCollision2D, QuarnEngine::Collision2D, collision);
WOBBLIX_CONTACT_RECORD_DECLARE(WobblixTrigger, QuarnEngine::Collider, collider);
WOBBLIX_CONTACT_RECORD_DECLARE(WobblixTrigger2D, QuarnEngine::Collider2D, collider);
#undef WOBBLIX_CONTACT_RECORD_DECLARE

#define WOBBLIX_REFERENCE_POINT_FIELDS(FIELD)                                                          \
    FIELD(protected, scripting::Ref<WobblixCollision>, collisionRecord, scripting::MakeRef<WobblixCollision>())       \
    FIELD(protected, scripting::Ref<WobblixCollision2D>, collision2DRecord, scripting::MakeRef<WobblixCollision2D>()) \
    FIELD(protected, scripting::Ref<WobblixTrigger>, triggerRecord, scripting::MakeRef<WobblixTrigger>())             \
    FIELD(protected, scripting::Ref<WobblixTrigger2D>, trigger2DRecord, scripting::MakeRef<WobblixTrigger2D>())       \
    FIELD(public, bool, sendMessages, true)                                                            \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, bodyObject, )                               \
    FIELD(public, int32_t, index, 0)

// Sits on every point object of a soft body. The physics engines report contacts to the point's own
// object; this component sends each of the twelve contact messages on to the body's object under the
// kit's own name (FsmStoredNames::kSoftBodyContactMessages) with the record of its kind, and asks for no
// receiver: a body object without a handler gets no error.
class WobblixReferencePoint final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(WobblixReferencePoint, WOBBLIX_REFERENCE_POINT_FIELDS);
    WobblixReferencePoint();
    ~WobblixReferencePoint() override;

    bool get_sendMessages() const { return sendMessages; }
    void set_sendMessages(bool value) { sendMessages = value; }
    scripting::Ref<QuarnEngine::GameObject> get_bodyObject() const;
    void set_bodyObject(scripting::Ref<QuarnEngine::GameObject> value);
    int32_t get_index() const { return index; }
    void set_index(int32_t value) { index = value; }

    // The records a receiver is handed; the same objects for the component's whole life.
    const scripting::Ref<WobblixCollision>& GetCollisionRecord() const { return collisionRecord; }
    const scripting::Ref<WobblixCollision2D>& GetCollision2DRecord() const { return collision2DRecord; }
    const scripting::Ref<WobblixTrigger>& GetTriggerRecord() const { return triggerRecord; }
    const scripting::Ref<WobblixTrigger2D>& GetTrigger2DRecord() const { return trigger2DRecord; }

    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision);
    void OnCollisionStay(scripting::Ref<QuarnEngine::Collision> collision);
    void OnCollisionExit(scripting::Ref<QuarnEngine::Collision> collision);
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerStay(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other);

private:
    bool CanForward();
    // Message numbers 1 to 12 as in FsmStoredNames::kSoftBodyContactMessages.
    void Forward(int messageNumber, scripting::ScriptObject* record);
    void ForwardCollision(int messageNumber, scripting::Ref<QuarnEngine::Collision> collision);
    void ForwardCollision2D(int messageNumber, scripting::Ref<QuarnEngine::Collision2D> collision);
    void ForwardTrigger(int messageNumber, scripting::Ref<QuarnEngine::Collider> other);
    void ForwardTrigger2D(int messageNumber, scripting::Ref<QuarnEngine::Collider2D> other);
};
} // namespace Wobblix
