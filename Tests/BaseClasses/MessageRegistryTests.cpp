/*
 * Checks how message names become numeric IDs and how a class ends up with a handler for a
 * message. The order is fixed: AssignMessageIDs numbers the definitions, handlers are registered
 * per class, BuildMessageHandlerTables resolves inheritance and defaults, and only then is the
 * registry queried or called. The handlers are plain functions without state of their own, so they
 * report through globals that the tests read.
 */
#include <gtest/gtest.h>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"

namespace
{
using namespace EngineMessages;

// Names of the handlers that ran, in order. Both SetUp and Call empty it, so it never carries over
// from an earlier call.
std::vector<std::string> g_Called;
void HandlerA(Object*, int32_t, MessagePayload&) { g_Called.push_back("A"); }
void HandlerB(Object*, int32_t, MessagePayload&) { g_Called.push_back("B"); }
void HandlerC(Object*, int32_t, MessagePayload&) { g_Called.push_back("C"); }
void DefaultHandler(Object*, int32_t, MessagePayload&) { g_Called.push_back("default"); }

// SetUp does not reset the payload or the answer, so a test that depends on them sets them first.
MessagePayload g_QueriedPayload;
bool g_QueryAnswer = false;
bool CanHandleQuery(Object*, int32_t, MessagePayload& data)
{
    // Keeps a copy, so that the test can inspect what the registry passed after the query has
    // returned.
    g_QueriedPayload = data;
    return g_QueryAnswer;
}

class MessageRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTestClassesRegistered();
        g_Called.clear();
        // Writes the IDs into the shared definitions themselves, which is why tests can use
        // OnBecameVisible.messageID and the like directly.
        registry.AssignMessageIDs(GetMessageRegistrationList());
    }

    // Runs the class's handler and returns the name it recorded, or an empty string if none ran.
    // The null receiver works because the handlers here ignore it.
    std::string Call(int32_t classID, const MessageDefinition& message)
    {
        g_Called.clear();
        MessagePayload payload;
        registry.GetClassHandlers(classID)->CallHandler(nullptr, message.messageID, payload);
        return g_Called.empty() ? "" : g_Called.back();
    }

    MessageRegistry registry;
};

TEST_F(MessageRegistryTest, IDsFollowTheByteOrderOfTheNames)
{
    struct Case
    {
        const MessageDefinition& message;
        int32_t id;
    };
    // A name that is a prefix of another sorts first, so OnCollisionEnter is 17 and
    // OnCollisionEnter2D is 18. OnDestroyedComponent is in the list but gets no ID and stays at
    // -1.
    const Case cases[] = {
        {ForceRecreateCollider, 0},   {OnAnimatorIK, 1},       {OnCollisionEnter, 17}, {OnCollisionEnter2D, 18},
        {OnTransformChanged, 55},     {OnWillRenderObject, 64}, {OnDestroyedComponent, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message.messageID, c.id) << c.message.name;
        EXPECT_EQ(registry.GetMessageID(c.message.name), c.id) << c.message.name;
    }
    // 66 definitions are listed and one of them has no ID, which leaves 65 messages numbered 0 to
    // 64; OnWillRenderObject above holds the last number.
    EXPECT_EQ(GetMessageRegistrationList().size(), 66u);
    EXPECT_EQ(registry.GetMessageCount(), 65);
    EXPECT_STREQ(registry.GetMessageName(17), "OnCollisionEnter");
    EXPECT_EQ(registry.GetMessageParameterClassID(OnTriggerEnter2D.messageID), ClassIDs::Collider2D);
    EXPECT_STREQ(registry.GetMessageDefinition(OnPlayerConnected.messageID).scriptParameterTypeName, "NetworkPlayer");
}

TEST_F(MessageRegistryTest, ClassesInheritTheNearestBaseHandler)
{
    // Three handlers for one message at different depths of the class tree, so that each class
    // below can show which one it received.
    registry.RegisterClassMessageHandler(ClassIDs::Behaviour, OnBecameVisible, &HandlerA, 0);
    registry.RegisterClassMessageHandler(ClassIDs::ScriptBehaviour, OnBecameVisible, &HandlerB, 0);
    registry.RegisterClassMessageHandler(ClassIDs::AnchoredJoint2D, OnBecameVisible, &HandlerC, 0);
    registry.BuildMessageHandlerTables();

    const int32_t id = OnBecameVisible.messageID;
    EXPECT_EQ(Call(ClassIDs::Camera, OnBecameVisible), "A");          // from its base
    EXPECT_EQ(Call(ClassIDs::ScriptBehaviour, OnBecameVisible), "B"); // its own
    EXPECT_EQ(Call(ClassIDs::SpringJoint2D, OnBecameVisible), "C");   // the direct base's, not the grandbase's
    for (int32_t classID : {8, 20, 114, 229, 231, 232, 302})
        EXPECT_TRUE(registry.HandlesMessage(classID, id)) << classID;
    for (int32_t classID : {2, 4, 18, 78})
        EXPECT_FALSE(registry.HandlesMessage(classID, id)) << classID;
    // Handling is decided per message: the inherited OnBecameVisible handler says nothing about
    // OnBecameInvisible.
    EXPECT_FALSE(registry.HandlesMessage(ClassIDs::Camera, OnBecameInvisible.messageID));
}

TEST_F(MessageRegistryTest, DefaultHandlerCoversExactlyTheScriptMessages)
{
    // The first function handles script messages that have no handler of their own; the second is
    // asked whether a given receiver wants such a message.
    registry.RegisterClassDefaultMessageHandler(ClassIDs::ScriptBehaviour, &DefaultHandler, &CanHandleQuery);
    registry.RegisterClassMessageHandler(ClassIDs::ScriptBehaviour, OnBecameVisible, &HandlerA, 0);
    registry.BuildMessageHandlerTables();

    for (MessageDefinition* message : GetMessageRegistrationList())
    {
        // Without an ID there is no table entry to look up.
        if (message->messageID < 0)
            continue;
        // The list holds pointers to the shared definitions, so comparing addresses identifies the
        // message. OnBecameVisible is expected whatever its options, because it has an explicit
        // handler.
        const bool expected = (message->options & kMessageSendToScripts) != 0 || message == &OnBecameVisible;
        EXPECT_EQ(registry.HandlesMessage(ClassIDs::ScriptBehaviour, message->messageID), expected) << message->name;
    }
    EXPECT_FALSE(registry.HandlesMessage(ClassIDs::ScriptBehaviour, OnTransformChanged.messageID));
    EXPECT_EQ(Call(ClassIDs::ScriptBehaviour, OnCollisionEnter), "default");
    // An explicit handler takes precedence over the default one.
    EXPECT_EQ(Call(ClassIDs::ScriptBehaviour, OnBecameVisible), "A");

    // The query decides for script messages without a handler of their own, with an empty payload.
    g_QueriedPayload.type = 99;
    g_QueryAnswer = true;
    EXPECT_TRUE(registry.ClassHandlesMessage(nullptr, ClassIDs::ScriptBehaviour, OnApplicationQuit.messageID));
    // The type was set to 99 before the call, so 0 proves both that the query ran and that it was
    // given a fresh payload.
    EXPECT_EQ(g_QueriedPayload.type, 0);
    EXPECT_EQ(g_QueriedPayload.bits, 0u);
    EXPECT_EQ(g_QueriedPayload.scriptObject, nullptr);
    g_QueryAnswer = false;
    // Same class and message as before; only the query's answer has changed.
    EXPECT_FALSE(registry.ClassHandlesMessage(nullptr, ClassIDs::ScriptBehaviour, OnApplicationQuit.messageID));
    // The query would still answer false, but a message with its own handler does not depend on
    // it.
    EXPECT_TRUE(registry.ClassHandlesMessage(nullptr, ClassIDs::ScriptBehaviour, OnBecameVisible.messageID));
    EXPECT_FALSE(registry.ClassHandlesMessage(nullptr, ClassIDs::ScriptBehaviour, OnTransformChanged.messageID));

    // Only the query makes the answer depend on the receiver: for a script message without a handler
    // of its own; a class without a default handler answers alike for all.
    EXPECT_FALSE(registry.ClassAnswersForEveryReceiver(ClassIDs::ScriptBehaviour, OnApplicationQuit.messageID));
    EXPECT_TRUE(registry.ClassAnswersForEveryReceiver(ClassIDs::ScriptBehaviour, OnBecameVisible.messageID));
    // "For every receiver" also holds when the answer is no: nothing handles OnTransformChanged in
    // this class, whichever object is asked.
    EXPECT_TRUE(registry.ClassAnswersForEveryReceiver(ClassIDs::ScriptBehaviour, OnTransformChanged.messageID));
    EXPECT_TRUE(registry.ClassAnswersForEveryReceiver(ClassIDs::Camera, OnApplicationQuit.messageID));
}

TEST_F(MessageRegistryTest, HandlerWithAnotherParameterTypeIsReportedAndNotHandled)
{
    LogCapture log;
    // The last argument is the parameter type the handler expects. OnTransformChanged carries
    // kMessageParameterInt, so Camera's registration fits and Transform's 1 does not.
    registry.RegisterClassMessageHandler(ClassIDs::Transform, OnTransformChanged, &HandlerA, 1);
    registry.RegisterClassMessageHandler(ClassIDs::Camera, OnTransformChanged, &HandlerB, kMessageParameterInt);
    registry.BuildMessageHandlerTables();

    EXPECT_FALSE(registry.HandlesMessage(ClassIDs::Transform, OnTransformChanged.messageID));
    EXPECT_TRUE(registry.HandlesMessage(ClassIDs::Camera, OnTransformChanged.messageID));
    // Class 4 is Transform, 1 is the type its handler was registered with and 100000 is the type
    // of the message.
    const std::string expected = "The message: OnTransformChanged in the class with classID: 4 uses a parameter type "
                                 "that is different from the message's parameter type: 1 != 100000.";
    EXPECT_GE(log.Count(expected), 1u);
    // RectTransform inherits the mismatched handler and is reported as well.
    EXPECT_FALSE(registry.HandlesMessage(ClassIDs::RectTransform, OnTransformChanged.messageID));

    // The built table can be switched per class and message afterwards. Switching off does not
    // need a new registration to undo: the free function turns the entry on again.
    registry.SetClassHandlesMessage(ClassIDs::Camera, OnTransformChanged.messageID, false);
    EXPECT_FALSE(registry.HandlesMessage(ClassIDs::Camera, OnTransformChanged.messageID));
    SetClassHandlesMessage(registry, ClassIDs::Camera, OnTransformChanged.messageID, true);
    EXPECT_TRUE(registry.HandlesMessage(ClassIDs::Camera, OnTransformChanged.messageID));
}

TEST_F(MessageRegistryTest, ConflictingDefinitionsAreReportedAndTheFirstWins)
{
    // Each later variant differs from this one in a single field: the options, the parameter type
    // or the script type name.
    MessageDefinition first{"OnThing", nullptr, -1, 0, 1};
    MessageDefinition otherOptions{"OnThing", nullptr, -1, 0, 5};
    MessageDefinition otherParameter{"OnThing", nullptr, -1, kMessageParameterInt, 1};
    MessageDefinition otherScriptType{"OnThing", "NetworkPlayer", -1, 0, 1};
    MessageDefinition leftOut{"OnLeftOut", nullptr, -1, 0, kMessageNotRegistered};
    // otherOptions is listed twice on purpose, as each occurrence is compared and reported.
    MessageDefinition* list[] = {&first, &otherOptions, &otherParameter, &otherScriptType, &otherOptions, &leftOut};

    LogCapture log;
    // A registry of its own, so the invented names do not mix with the messages numbered in SetUp.
    // It is declared after the definitions and so is destroyed before them.
    MessageRegistry local;
    local.AssignMessageIDs(list);
    // Two reports for options, from the two entries of otherOptions (5 against 1), and two for
    // definitions, from otherParameter and otherScriptType.
    EXPECT_EQ(log.Count("There are conflicting options of the message: OnThing"), 2u);
    EXPECT_EQ(log.Count("There are conflicting definitions of the message: OnThing. The parameter of one message has to be "
                        "the same across all definitions of that message."),
              2u);
    // All definitions of OnThing share one ID, and leftOut is not counted because of
    // kMessageNotRegistered.
    EXPECT_EQ(local.GetMessageCount(), 1);
    EXPECT_EQ(local.GetMessageDefinition(0).options, 1);
    EXPECT_EQ(first.messageID, 0);
    // A conflicting definition still receives the shared ID, so code that uses it reaches the same
    // message as the first.
    EXPECT_EQ(otherOptions.messageID, 0);
    EXPECT_EQ(leftOut.messageID, -1);
}
}
