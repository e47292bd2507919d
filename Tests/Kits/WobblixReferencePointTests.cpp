// Contact forwarding from a soft body's points to the body's object: the message names and records,
// the switch and the dead body object, reuse of one record per kind, and a real contact end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "WobblixTestSupport.h"

namespace wobblixtest
{
namespace
{
using scripting::Ref;
using QuarnEngine::Vector3;
using Wobblix::WobblixReferencePoint;

// Fixture for a single point wired by hand to a body object that carries a ContactNotes script.
// The tests call the point's engine messages directly and then read what arrived in notes. Only
// the landing test builds a whole soft body and lets the physics make the contacts.
class WobblixReferencePointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // references that were not filled.
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        bodyObject = QuarnEngine::GameObject::New("Body");
        notes = bodyObject->AddComponent<ContactNotes>();
        Ref<QuarnEngine::GameObject> pointObject = QuarnEngine::GameObject::New("Point");
        point = pointObject->AddComponent<WobblixReferencePoint>();
        point->bodyObject = bodyObject;
        // 4 differs from the -1 that ContactNotes::Keep writes for a record without a reference
        // point, so a lost index shows.
        point->index = 4;
        Ref<QuarnEngine::GameObject> other = QuarnEngine::GameObject::New("Other");
        otherCollider = other->AddComponent<QuarnEngine::BoxCollider2D>();
    }
    // Stops the harness while the fixture's references are still held, since members are destroyed
    // only after TearDown.
    void TearDown() override { harness.Stop(); }
    // Each call makes a new object around the same collider, so two collisions can be told apart
    // by address alone.
    Ref<QuarnEngine::Collision2D> MakeCollision()
    {
        Ref<QuarnEngine::Collision2D> collision = scripting::MakeRef<QuarnEngine::Collision2D>();
        collision->collider = otherCollider;
        return collision;
    }

    // Declared first and therefore destroyed last, after the references below it have been
    // released.
    SceneHarness harness;
    Ref<QuarnEngine::GameObject> bodyObject;
    Ref<ContactNotes> notes;
    Ref<WobblixReferencePoint> point;
    Ref<QuarnEngine::Collider2D> otherCollider;
};

TEST_F(WobblixReferencePointTest, EachEngineMessageIsForwardedUnderItsOwnNameWithTheRecordOfItsKind)
{
    const Ref<QuarnEngine::Collision2D> collision = MakeCollision();
    point->OnCollisionEnter2D(collision);
    point->OnCollisionStay2D(collision);
    point->OnCollisionExit2D(collision);
    point->OnTriggerEnter2D(otherCollider);
    point->OnTriggerStay2D(otherCollider);
    point->OnTriggerExit2D(otherCollider);
    // The two 3D messages are sent without a contact, so notes 6 and 7 are checked for name, index
    // and record but not for contact.
    point->OnTriggerEnter(nullptr);
    point->OnCollisionEnter(nullptr);
    ASSERT_EQ(notes->notes.size(), 8u);
    // Message numbers count from 1 while the name table counts from 0, hence the - 1 below: the
    // first call must arrive as number 2, which is entry 1. Even numbers are the 2D messages and
    // odd ones the 3D messages.
    const int expected[] = {2, 4, 6, 8, 10, 12, 7, 1};
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(notes->notes[i].message, FsmStoredNames::kSoftBodyContactMessages[expected[i] - 1]) << i;
        EXPECT_EQ(notes->notes[i].pointIndex, 4) << "the record names the reporting point";
    }
    // Identity is compared, not content: the note must hold the very record object that the point
    // hands out for that kind.
    EXPECT_EQ(notes->notes[0].record, point->GetCollision2DRecord().Get());
    EXPECT_EQ(notes->notes[0].contact, collision.Get());
    EXPECT_EQ(notes->notes[3].record, point->GetTrigger2DRecord().Get());
    EXPECT_EQ(notes->notes[3].contact, otherCollider.Get());
    EXPECT_EQ(notes->notes[6].record, point->GetTriggerRecord().Get());
    EXPECT_EQ(notes->notes[7].record, point->GetCollisionRecord().Get());
}

TEST_F(WobblixReferencePointTest, TheTwelveMessageNamesAreDistinct)
{
    for (int i = 0; i < FsmStoredNames::kSoftBodyContactMessageCount; ++i)
    {
        // The std::string on the left makes this a comparison of characters; two plain char
        // pointers would be compared by address.
        EXPECT_NE(std::string(FsmStoredNames::kSoftBodyContactMessages[i]), FsmStoredNames::kSoftBodyFilteredTriggerEvent);
        for (int j = i + 1; j < FsmStoredNames::kSoftBodyContactMessageCount; ++j)
            EXPECT_NE(std::string(FsmStoredNames::kSoftBodyContactMessages[i]), FsmStoredNames::kSoftBodyContactMessages[j]);
    }
}

TEST_F(WobblixReferencePointTest, TwoContactsOfOneKindReuseOneRecordWithTheCurrentContact)
{
    // Both collisions stay referenced until the end, so their addresses must differ and the
    // contact checks cannot match by chance.
    const Ref<QuarnEngine::Collision2D> first = MakeCollision();
    const Ref<QuarnEngine::Collision2D> second = MakeCollision();
    point->OnCollisionEnter2D(first);
    point->OnCollisionEnter2D(second);
    ASSERT_EQ(notes->notes.size(), 2u);
    EXPECT_EQ(notes->notes[0].record, notes->notes[1].record);
    EXPECT_EQ(notes->notes[0].contact, first.Get());
    EXPECT_EQ(notes->notes[1].contact, second.Get());
}

TEST_F(WobblixReferencePointTest, NothingIsForwardedWhenSwitchedOffOrWithoutALiveBodyObject)
{
    point->sendMessages = false;
    point->OnTriggerEnter2D(otherCollider);
    EXPECT_TRUE(notes->notes.empty());
    EXPECT_FALSE(point->GetTrigger2DRecord()->collider) << "the record is not touched either";

    // Switched on again so that from here on only the body object can be the reason for silence.
    point->sendMessages = true;
    point->bodyObject = nullptr;
    point->OnTriggerEnter2D(otherCollider);

    point->bodyObject = bodyObject;
    // The references stay set after this call, but the object behind them is destroyed: a test for
    // an empty reference alone would not stop the forwarding. The fixture's own reference keeps
    // notes readable afterwards.
    QuarnEngine::Object::DestroyImmediate(bodyObject);
    point->OnTriggerEnter2D(otherCollider);
    EXPECT_TRUE(notes->notes.empty());
}

TEST_F(WobblixReferencePointTest, ABodyObjectWithoutAReceiverGetsNoError)
{
    point->bodyObject = QuarnEngine::GameObject::New("Silent");
    point->OnCollisionEnter2D(MakeCollision());
    point->OnTriggerExit2D(otherCollider);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(WobblixReferencePointTest, ABodyLandingOnTheGroundForwardsItsPointsContacts)
{
    Ref<QuarnEngine::GameObject> ground = QuarnEngine::GameObject::New("Ground");
    // The slab is 1 high, so its top lies at -1.5 + 0.5 = -1, level with the lower edge of the
    // body's 2 by 2 source around the origin.
    ground->get_transform()->set_position(Vector3(0.0f, -1.5f, 0.0f));
    Ref<QuarnEngine::BoxCollider2D> groundBox = ground->AddComponent<QuarnEngine::BoxCollider2D>();
    groundBox->set_size(QuarnEngine::Vector2(20.0f, 1.0f));
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    Ref<ContactNotes> blobNotes = blob->AddComponent<ContactNotes>();
    Ref<BoxWobblix> body = blob->AddComponent<BoxWobblix>();
    body->use2DPhysics = true;
    harness.StepFrames(60);
    // The points touch one another too, from the first step on, and the messages of one step come in
    // the order of the contact table, which hangs on where the colliders lie in memory: only the ground's
    // contacts say which points landed.
    std::vector<ContactNotes::Note> onGround;
    for (const ContactNotes::Note& note : blobNotes->notes)
    {
        EXPECT_NE(note.message, FsmStoredNames::kSoftBodyContactMessages[0]) << "no 3D message from 2D points";
        if (note.otherCollider == groundBox.Get())
            onGround.push_back(note);
    }
    // Must be a fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(onGround.empty()) << "the body lands on the ground";
    EXPECT_EQ(onGround.front().message, FsmStoredNames::kSoftBodyContactMessages[1]) << "the first contact with the ground enters";
    for (const ContactNotes::Note& note : onGround)
    {
        EXPECT_GE(note.pointIndex, 1) << "only ring points touch the ground, the central one stays inside the ring";
        EXPECT_LE(note.pointIndex, 8);
    }
}
// Its contact records are fields, so they may be empty when the point goes: destroying the point then
// throws nothing out of its destructor (which would end the program).
TEST_F(WobblixReferencePointTest, APointWhoseRecordsAreEmptyIsDestroyed)
{
    const scripting::ScriptClass* type = point->GetClass();
    // The records are reached by field name through the script class, so renaming one of these
    // fields breaks the test at the null check below.
    for (const char* name : {"collisionRecord", "collision2DRecord", "triggerRecord", "trigger2DRecord"})
    {
        const scripting::ScriptField* field = type->GetField(name, scripting::kBindingInstance | scripting::kBindingNonPublic);
        ASSERT_NE(field, nullptr) << name;
        scripting::Value target(point.Get());
        // A default Value stands for null and leaves the field without a record.
        field->SetValue(target, scripting::Value());
    }
    // Fetched before point is cleared, as the object is reached through it. Clearing point then
    // drops the fixture's reference, so that the fixture does not keep the component alive past
    // the destruction.
    const Ref<QuarnEngine::GameObject> pointObject = point->get_gameObject();
    point = nullptr;
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(pointObject));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(pointObject)));
}
} // namespace
} // namespace wobblixtest
