#include "Platform/Shell/PluginMessageQueue.h"

#include <atomic>
#include <utility>

#include "Runtime/Core/Log.h"

namespace
{
std::atomic<PluginMessageReceiver> g_PluginMessageReceiver{nullptr};
std::atomic<bool> g_PluginReceiverMissingReported{false};
} // namespace

PluginString::PluginString(const char* text)
{
    if (text == nullptr)
        return;
    m_Bytes = text;
    m_Present = true;
}

PluginString::PluginString(const char* bytes, int32_t length)
{
    if (bytes == nullptr || length < 0)
        return;
    m_Bytes.assign(bytes, static_cast<size_t>(length));
    m_Present = true;
}

PluginMessageValue PluginMessageValue::Text(PluginString text)
{
    PluginMessageValue value;
    value.kind = kPluginValueText;
    value.text = std::move(text);
    return value;
}

void PluginMessageQueue::Post(int32_t count, const PluginMessage* messages)
{
    if (count <= 0 || messages == nullptr)
        return;
    // The copies are made before the lock is taken; under it they are only moved in.
    std::vector<PluginMessage> copies(messages, messages + count);
    Mutex::AutoLock lock(m_Mutex);
    const bool delivering = m_Delivering != nullptr && m_DeliveringThread == std::this_thread::get_id();
    std::vector<PluginMessage>& target = delivering ? *m_Delivering : m_Pending;
    for (PluginMessage& message : copies)
        target.push_back(std::move(message));
}

size_t PluginMessageQueue::PendingCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Pending.size();
}

void PluginMessageQueue::DeliverAll()
{
    const PluginMessageReceiver receiver = GetReceiver();
    if (receiver == nullptr)
    {
        if (PendingCount() != 0 && !g_PluginReceiverMissingReported.exchange(true))
            ErrorString("Plugin messages cannot be delivered: the engine installed no receiver for them");
        return;
    }
    std::vector<PluginMessage> batch;
    {
        Mutex::AutoLock lock(m_Mutex);
        // A receiver that runs the frame again must not start a second pass over the same messages.
        if (m_Delivering != nullptr)
            return;
        batch.swap(m_Pending);
        m_Delivering = &batch;
        m_DeliveringThread = std::this_thread::get_id();
    }
    struct PassEnd
    {
        PluginMessageQueue& queue;
        std::vector<PluginMessage>& batch;
        ~PassEnd()
        {
            Mutex::AutoLock lock(queue.m_Mutex);
            queue.m_Delivering = nullptr;
            queue.m_DeliveringThread = std::thread::id();
            batch.clear();
            // Keep the storage for the next frame's posts when nothing arrived meanwhile.
            if (queue.m_Pending.empty())
                queue.m_Pending.swap(batch);
        }
    } passEnd{*this, batch};
    for (size_t index = 0;; ++index)
    {
        PluginMessage message;
        {
            // The batch grows under the lock when a receiver posts; read its length again each step.
            Mutex::AutoLock lock(m_Mutex);
            if (index >= batch.size())
                break;
            message = std::move(batch[index]);
        }
        receiver(message);
    }
}

void PluginMessageQueue::SetReceiver(PluginMessageReceiver receiver) { g_PluginMessageReceiver.store(receiver); }
PluginMessageReceiver PluginMessageQueue::GetReceiver() { return g_PluginMessageReceiver.load(); }

PluginMessageQueue& GetPluginMessageQueue()
{
    // A function-local static: made exactly once whichever thread asks first.
    static PluginMessageQueue s_Queue;
    return s_Queue;
}

extern "C" void SendMessageToScriptObject(const char* objectName, const char* methodName, const char* text)
{
    PluginMessage message;
    message.objectName = PluginString(objectName);
    message.methodName = PluginString(methodName);
    message.argument = PluginMessageValue::Text(PluginString(text != nullptr ? text : ""));
    GetPluginMessageQueue().Post(1, &message);
}
