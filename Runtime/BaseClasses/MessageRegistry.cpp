#include "Runtime/BaseClasses/MessageRegistry.h"

#include <atomic>

#include <algorithm>
#include <cstdio>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

std::atomic<uint64_t> g_MessageTablesVersion{1};

namespace
{
MessageRegistry* g_MessageRegistry = nullptr;

void NoteMessageTablesChanged() { g_MessageTablesVersion.fetch_add(1, std::memory_order_acq_rel); }

void ReportError(const std::string& message)
{
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
}
}

bool ClassMessageHandlers::HasHandler(int32_t messageID) const
{
    return messageID >= 0 && static_cast<size_t>(messageID) < handlers.size() && handlers[static_cast<size_t>(messageID)] != nullptr;
}

void ClassMessageHandlers::CallHandler(Object* receiver, int32_t messageID, MessagePayload& data) const
{
    MessageHandler handler = HasHandler(messageID) ? handlers[static_cast<size_t>(messageID)] : defaultHandler;
    if (handler != nullptr)
        handler(receiver, messageID, data);
}

bool ClassMessageHandlers::CoversMessage(const MessageDefinition& message) const
{
    return HasHandler(message.messageID) || (defaultHandler != nullptr && (message.options & kMessageSendToScripts) != 0);
}

bool ClassMessageHandlers::ReceiverAcceptsMessage(Object* receiver, const MessageDefinition& message) const
{
    if (HasHandler(message.messageID))
        return true;
    if (defaultHandler == nullptr || (message.options & kMessageSendToScripts) == 0)
        return false;
    if (canHandle == nullptr)
        return true;
    MessagePayload empty;
    return canHandle(receiver, message.messageID, empty);
}

std::map<std::string, MessageDefinition*> MessageRegistry::BuildMessageNameMap(std::span<MessageDefinition* const> definitions,
                                                                               int32_t group)
{
    std::map<std::string, MessageDefinition*> map;
    for (MessageDefinition* definition : definitions)
    {
        if ((definition->options & kMessageNotRegistered) != group)
            continue;
        auto [it, inserted] = map.emplace(definition->name, definition);
        if (inserted)
            continue;
        const MessageDefinition& first = *it->second;
        const char* firstType = first.scriptParameterTypeName != nullptr ? first.scriptParameterTypeName : "";
        const char* laterType = definition->scriptParameterTypeName != nullptr ? definition->scriptParameterTypeName : "";
        const std::string conflict = std::string("There are conflicting definitions of the message: ") + definition->name +
                                     ". The parameter of one message has to be the same across all definitions of that message.";
        if (first.parameterClassID != definition->parameterClassID)
            ReportError(conflict);
        if (std::string(firstType) != laterType)
            ReportError(conflict);
        if (first.options != definition->options)
            ReportError(std::string("There are conflicting options of the message: ") + definition->name);
    }
    return map;
}

void MessageRegistry::AssignMessageIDs(std::span<MessageDefinition* const> definitions)
{
    NoteMessageTablesChanged();
    std::map<std::string, MessageDefinition*> map = BuildMessageNameMap(definitions, 0);
    m_Messages.clear();
    m_NameIndex.clear();
    m_Messages.reserve(map.size());
    int32_t id = 0;
    for (const auto& [name, definition] : map)
    {
        MessageDefinition copy = *definition;
        copy.messageID = id;
        m_Messages.push_back(copy);
        m_NameIndex.emplace(name, id);
        ++id;
    }
    for (MessageDefinition* definition : definitions)
    {
        auto it = m_NameIndex.find(definition->name);
        definition->messageID = it != m_NameIndex.end() ? it->second : -1;
    }
    m_MessageCount = static_cast<int32_t>(m_Messages.size());
}

ClassMessageHandlers& MessageRegistry::PendingTable(int32_t classID)
{
    const size_t wanted = static_cast<size_t>(std::max(classID, GetHighestComponentClassID())) + 1;
    if (m_Pending.size() < wanted)
        m_Pending.resize(wanted);
    return m_Pending[static_cast<size_t>(classID)];
}

void MessageRegistry::RegisterClassMessageHandler(int32_t classID, const MessageDefinition& message, MessageHandler handler,
                                                  int32_t parameterClassID)
{
    // Messages left out of the registry have no ID and take no handlers.
    if (classID < 0 || message.messageID < 0)
        return;
    ClassMessageHandlers& table = PendingTable(classID);
    const size_t index = static_cast<size_t>(message.messageID);
    if (table.handlers.size() <= index)
    {
        table.handlers.resize(index + 1, nullptr);
        table.parameterClassIDs.resize(index + 1, 0);
    }
    table.handlers[index] = handler;
    table.parameterClassIDs[index] = parameterClassID;
}

void MessageRegistry::RegisterClassDefaultMessageHandler(int32_t classID, MessageHandler handler, MessageCanHandleQuery canHandle)
{
    if (classID < 0)
        return;
    ClassMessageHandlers& table = PendingTable(classID);
    table.defaultHandler = handler;
    table.canHandle = canHandle;
}

void MessageRegistry::BuildMessageHandlerTables()
{
    NoteMessageTablesChanged();
    const int32_t highest = std::max(GetHighestRegisteredClassID(), static_cast<int32_t>(m_Pending.size()) - 1);
    m_Pending.resize(static_cast<size_t>(std::max(highest, -1) + 1));

    for (int32_t classID = 0; classID < static_cast<int32_t>(m_Pending.size()); ++classID)
    {
        if (LookupClassRTTI(classID) == nullptr)
            continue;
        ClassMessageHandlers& table = m_Pending[static_cast<size_t>(classID)];
        // Nearest base first, so a class keeps its own handler, else takes its nearest base's.
        for (int32_t base = GetBaseClassID(classID); base != ClassIDs::Object; base = GetBaseClassID(base))
        {
            if (base < 0 || static_cast<size_t>(base) >= m_Pending.size())
                break;
            const ClassMessageHandlers& baseTable = m_Pending[static_cast<size_t>(base)];
            if (table.handlers.size() < baseTable.handlers.size())
            {
                table.handlers.resize(baseTable.handlers.size(), nullptr);
                table.parameterClassIDs.resize(baseTable.handlers.size(), 0);
            }
            for (size_t i = 0; i < baseTable.handlers.size(); ++i)
            {
                if (table.handlers[i] == nullptr && baseTable.handlers[i] != nullptr)
                {
                    table.handlers[i] = baseTable.handlers[i];
                    table.parameterClassIDs[i] = baseTable.parameterClassIDs[i];
                }
            }
            if (table.defaultHandler == nullptr)
            {
                table.defaultHandler = baseTable.defaultHandler;
                table.canHandle = baseTable.canHandle;
            }
        }
    }

    m_ClassTables = m_Pending;
    m_ClassCount = static_cast<int32_t>(m_ClassTables.size());
    m_MessageCount = static_cast<int32_t>(m_Messages.size());
    const size_t bitCount = static_cast<size_t>(m_ClassCount) * static_cast<size_t>(m_MessageCount);
    m_HandledBits.assign((bitCount + 63) / 64, 0);

    for (int32_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& table = m_ClassTables[static_cast<size_t>(classID)];
        for (int32_t messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageDefinition& message = m_Messages[static_cast<size_t>(messageID)];
            bool handled = table.CoversMessage(message);
            if (handled && static_cast<size_t>(messageID) < table.parameterClassIDs.size())
            {
                const int32_t declared = table.parameterClassIDs[static_cast<size_t>(messageID)];
                if (declared != 0 && declared != message.parameterClassID)
                {
                    char buffer[4096];
                    std::snprintf(buffer, sizeof(buffer),
                                  "The message: %s in the class with classID: %d uses a parameter type that is different from the message's parameter type: %d != %d.",
                                  message.name, classID, declared, message.parameterClassID);
                    ReportMessage(buffer, 0, "", __LINE__, kLogModeError, 0);
                    handled = false;
                }
            }
            SetClassHandlesMessage(classID, messageID, handled);
        }
    }
    m_Pending.clear();
    NoteMessageHandlingChanged();
}

std::atomic<uint64_t> g_MessageHandlingGeneration{1};

void NoteMessageHandlingChanged() { g_MessageHandlingGeneration.fetch_add(1, std::memory_order_relaxed); }

bool MessageRegistry::HandlesMessage(int32_t classID, int32_t messageID) const
{
    if (classID < 0 || messageID < 0 || classID >= m_ClassCount || messageID >= m_MessageCount)
        return false;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * static_cast<size_t>(messageID);
    return (m_HandledBits[bit / 64] >> (bit % 64)) & 1u;
}

void MessageRegistry::SetClassHandlesMessage(int32_t classID, int32_t messageID, bool handles)
{
    if (classID < 0 || messageID < 0 || classID >= m_ClassCount || messageID >= m_MessageCount)
        return;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(m_ClassCount) * static_cast<size_t>(messageID);
    const bool handled = ((m_HandledBits[bit / 64] >> (bit % 64)) & 1u) != 0;
    if (handled != handles)
        NoteMessageTablesChanged();
    if (handled != handles && messageID != EngineMessages::OnTransformChanged.messageID)
        NoteMessageHandlingChanged();
    if (handles)
        m_HandledBits[bit / 64] |= uint64_t{1} << (bit % 64);
    else
        m_HandledBits[bit / 64] &= ~(uint64_t{1} << (bit % 64));
}

bool MessageRegistry::ClassHandlesMessage(Object* receiver, int32_t classID, int32_t messageID) const
{
    const ClassMessageHandlers* table = GetClassHandlers(classID);
    if (table == nullptr || messageID < 0 || messageID >= m_MessageCount)
        return false;
    return table->ReceiverAcceptsMessage(receiver, m_Messages[static_cast<size_t>(messageID)]);
}

bool MessageRegistry::ClassAnswersForEveryReceiver(int32_t classID, int32_t messageID) const
{
    // ReceiverAcceptsMessage asks the receiver only through a default handler's query.
    const ClassMessageHandlers* table = GetClassHandlers(classID);
    if (table == nullptr || messageID < 0 || messageID >= m_MessageCount || table->HasHandler(messageID))
        return true;
    const MessageDefinition& message = m_Messages[static_cast<size_t>(messageID)];
    return table->defaultHandler == nullptr || (message.options & kMessageSendToScripts) == 0 || table->canHandle == nullptr;
}

const ClassMessageHandlers* MessageRegistry::GetClassHandlers(int32_t classID) const
{
    if (classID < 0 || classID >= m_ClassCount)
        return nullptr;
    return &m_ClassTables[static_cast<size_t>(classID)];
}

int32_t MessageRegistry::GetMessageID(const char* name) const
{
    auto it = m_NameIndex.find(name != nullptr ? name : "");
    return it != m_NameIndex.end() ? it->second : -1;
}

const char* MessageRegistry::GetMessageName(int32_t messageID) const
{
    if (messageID < 0 || messageID >= static_cast<int32_t>(m_Messages.size()))
        return "";
    return m_Messages[static_cast<size_t>(messageID)].name;
}

int32_t MessageRegistry::GetMessageParameterClassID(int32_t messageID) const
{
    if (messageID < 0 || messageID >= static_cast<int32_t>(m_Messages.size()))
        return 0;
    return m_Messages[static_cast<size_t>(messageID)].parameterClassID;
}

MessageDefinition MessageRegistry::GetMessageDefinition(int32_t messageID) const
{
    if (messageID < 0 || messageID >= static_cast<int32_t>(m_Messages.size()))
        return MessageDefinition{"", nullptr, -1, 0, 0};
    return m_Messages[static_cast<size_t>(messageID)];
}

void CreateMessageRegistry()
{
    if (g_MessageRegistry == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(MessageRegistry), kMemNewDelete, alignof(MessageRegistry), "", __LINE__);
        g_MessageRegistry = new (memory) MessageRegistry();
    }
    AssignMessageIDs();
}

void DestroyMessageRegistry()
{
    if (g_MessageRegistry == nullptr)
        return;
    g_MessageRegistry->~MessageRegistry();
    FreeWithLabel(g_MessageRegistry, kMemNewDelete);
    g_MessageRegistry = nullptr;
    NoteMessageTablesChanged();
}

MessageRegistry& GetMessageHandlerTable()
{
    if (g_MessageRegistry == nullptr)
        CreateMessageRegistry();
    return *g_MessageRegistry;
}

void AssignMessageIDs() { GetMessageHandlerTable().AssignMessageIDs(GetMessageRegistrationList()); }

void RegisterClassMessageHandler(int32_t classID, const MessageDefinition& message, MessageHandler handler,
                                 int32_t parameterClassID)
{
    GetMessageHandlerTable().RegisterClassMessageHandler(classID, message, handler, parameterClassID);
}

void RegisterClassDefaultMessageHandler(int32_t classID, MessageHandler handler, MessageCanHandleQuery canHandle)
{
    GetMessageHandlerTable().RegisterClassDefaultMessageHandler(classID, handler, canHandle);
}

void BuildMessageHandlerTables() { GetMessageHandlerTable().BuildMessageHandlerTables(); }

void SetClassHandlesMessage(MessageRegistry& registry, int32_t classID, int32_t messageID, bool handles)
{
    registry.SetClassHandlesMessage(classID, messageID, handles);
}

void SetClassHandlesTransformChanged(int32_t classID, bool handles)
{
    const int32_t messageID = EngineMessages::OnTransformChanged.messageID;
    if (messageID < 0)
        return;
    MessageRegistry& registry = GetMessageHandlerTable();
    // A class without a handler never had the bit.
    if (handles)
    {
        const ClassMessageHandlers* handlers = registry.GetClassHandlers(classID);
        if (handlers == nullptr || !handlers->HasHandler(messageID))
            return;
    }
    SetClassHandlesMessage(registry, classID, messageID, handles);
}

int32_t GetHighestComponentClassID()
{
    int32_t highest = -1;
    std::vector<int32_t> components;
    FindDerivedClassIDs(ClassIDs::Component, components, false);
    if (!components.empty())
        highest = components.back();
    return highest;
}
