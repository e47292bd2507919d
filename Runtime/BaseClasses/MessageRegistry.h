#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EngineMessages.h"

class Object;

using MessageHandler = void (*)(Object* receiver, int32_t messageID, MessagePayload& data);
using MessageCanHandleQuery = bool (*)(Object* receiver, int32_t messageID, MessagePayload& data);

// The message handlers of one class, indexed by message ID.
struct ClassMessageHandlers
{
    std::vector<MessageHandler> handlers;
    std::vector<int32_t> parameterClassIDs; // 0 when the handler declares none
    MessageHandler defaultHandler = nullptr; // every message without a handler of its own (script components)
    MessageCanHandleQuery canHandle = nullptr; // whether the default handler would act for a receiver

    bool HasHandler(int32_t messageID) const;
    // The class's handler for the message, else its default handler.
    void CallHandler(Object* receiver, int32_t messageID, MessagePayload& data) const;
    bool CoversMessage(const MessageDefinition& message) const;
    bool ReceiverAcceptsMessage(Object* receiver, const MessageDefinition& message) const;
};

// Message IDs, the handler tables of every class after inheritance, and the handled bits: bit
// (ClassID + class count * message ID) is set when the class handles the message.
//
// Start-up fills it in three steps on the main thread: AssignMessageIDs, then the classes' handler
// registrations, then BuildMessageHandlerTables. Read-only afterwards.
class MessageRegistry
{
public:
    // The name map of the definitions whose option bit 2 equals the group, first definition winning;
    // conflicting later definitions are reported.
    static std::map<std::string, MessageDefinition*> BuildMessageNameMap(std::span<MessageDefinition* const> definitions,
                                                                         int32_t group);
    // IDs are the positions of the names in byte-wise order; the definitions' message-ID fields are set.
    void AssignMessageIDs(std::span<MessageDefinition* const> definitions);
    void RegisterClassMessageHandler(int32_t classID, const MessageDefinition& message, MessageHandler handler,
                                     int32_t parameterClassID);
    void RegisterClassDefaultMessageHandler(int32_t classID, MessageHandler handler, MessageCanHandleQuery canHandle);
    void BuildMessageHandlerTables();

    // The handled bit.
    bool HandlesMessage(int32_t classID, int32_t messageID) const;
    void SetClassHandlesMessage(int32_t classID, int32_t messageID, bool handles);
    bool ClassHandlesMessage(Object* receiver, int32_t classID, int32_t messageID) const;
    // Whether ClassHandlesMessage answers the same for every receiver of the class.
    bool ClassAnswersForEveryReceiver(int32_t classID, int32_t messageID) const;
    const ClassMessageHandlers* GetClassHandlers(int32_t classID) const;

    int32_t GetMessageCount() const { return m_MessageCount; }
    int32_t GetClassCount() const { return m_ClassCount; }
    // -1 for names that are not registered.
    int32_t GetMessageID(const char* name) const;
    const char* GetMessageName(int32_t messageID) const;
    int32_t GetMessageParameterClassID(int32_t messageID) const;
    MessageDefinition GetMessageDefinition(int32_t messageID) const;

private:
    ClassMessageHandlers& PendingTable(int32_t classID);

    std::vector<uint64_t> m_HandledBits;
    std::vector<ClassMessageHandlers> m_ClassTables;
    int32_t m_MessageCount = 0;
    int32_t m_ClassCount = 0;
    std::vector<MessageDefinition> m_Messages;
    std::map<std::string, int32_t> m_NameIndex;
    // Registrations collected until the tables are built.
    std::vector<ClassMessageHandlers> m_Pending;
};

// The process's registry, over the engine's message definitions.
void CreateMessageRegistry();
void DestroyMessageRegistry();
MessageRegistry& GetMessageHandlerTable();
void AssignMessageIDs();
void RegisterClassMessageHandler(int32_t classID, const MessageDefinition& message, MessageHandler handler,
                                 int32_t parameterClassID);
void RegisterClassDefaultMessageHandler(int32_t classID, MessageHandler handler, MessageCanHandleQuery canHandle);
void BuildMessageHandlerTables();
void SetClassHandlesMessage(MessageRegistry& registry, int32_t classID, int32_t messageID, bool handles);
// Switches the class's handling of "OnTransformChanged" off or back on, as the physics managers do while
// they write poses into transforms; only a class with a handler of its own gets the bit back.
void SetClassHandlesTransformChanged(int32_t classID, bool handles);
// A count that moves whenever what some game object's components handle may have changed: a
// component added to or removed from a game object, its message mask updated (a script's methods
// bound), a class's handling of a message switched (that of "OnTransformChanged" excepted, which
// the physics managers switch around every pose write), the tables built. A cache of whether a game
// object's components handle some messages stays right while the count stays the same. Any thread.
extern std::atomic<uint64_t> g_MessageHandlingGeneration;
// A count that moves whenever an answer of the message tables may change: message IDs assigned, the
// tables built, a class's handled bit switched (that of "OnTransformChanged" included), a registry
// made or destroyed. What is worked out from the tables alone stays right while it stays the same.
extern std::atomic<uint64_t> g_MessageTablesVersion;
inline uint64_t GetMessageTablesVersion() { return g_MessageTablesVersion.load(std::memory_order_acquire); }
inline uint64_t GetMessageHandlingGeneration() { return g_MessageHandlingGeneration.load(std::memory_order_relaxed); }
void NoteMessageHandlingChanged();
// The highest registered ClassID derived from Component (-1 when none).
int32_t GetHighestComponentClassID();
