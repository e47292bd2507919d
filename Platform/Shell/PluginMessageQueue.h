#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Runtime/Threads/Mutex.h"

// A text a plugin handed over: an owned copy of its bytes (whatever they are), or absent. An absent
// text reads as the empty text wherever it is read.
class PluginString
{
public:
    PluginString() = default;
    // Null gives an absent text.
    explicit PluginString(const char* text);
    PluginString(const char* bytes, int32_t length);

    bool IsAbsent() const { return !m_Present; }
    int32_t GetLength() const { return static_cast<int32_t>(m_Bytes.size()); }
    // NUL-terminated; "" for an absent text.
    const char* GetText() const { return m_Bytes.c_str(); }
    std::string_view GetView() const { return m_Bytes; }

private:
    std::string m_Bytes;
    bool m_Present = false;
};

enum PluginMessageValueKind : int32_t
{
    kPluginValueInteger = 2,
    kPluginValueFloat = 3,
    kPluginValueText = 4,
    kPluginValueList = 5,
};

// A plugin message's argument: a tagged value that can nest. Any kind other than the four above
// converts to no argument.
struct PluginMessageValue
{
    int32_t kind = 0;
    int32_t integer = -1;
    float real = -1.0f;
    PluginString text;
    std::vector<PluginMessageValue> list;

    static PluginMessageValue Text(PluginString text);
};

// One message: which game object, which method of its script components, and the argument.
struct PluginMessage
{
    PluginString objectName;
    PluginString methodName;
    PluginMessageValue argument;
};

// What delivers one message on the main thread; the engine installs it when it starts.
using PluginMessageReceiver = void (*)(const PluginMessage& message);

// The messages plugins send to script objects, from any thread, delivered once per frame on the main
// thread. A post only copies the message under the lock. Delivery takes the pending messages out under
// the lock and delivers them with the lock released, so a receiver may wait on a thread that posts:
// what the delivering thread posts during the pass (a receiver calling a plugin that answers at once)
// is delivered in the same pass after the messages already taken out; what other threads post waits
// for the next pass. Every message is delivered at most once.
class PluginMessageQueue
{
public:
    PluginMessageQueue() = default;
    PluginMessageQueue(const PluginMessageQueue&) = delete;
    PluginMessageQueue& operator=(const PluginMessageQueue&) = delete;

    // Appends copies of the messages, in their order.
    void Post(int32_t count, const PluginMessage* messages);
    // Delivers and discards every pending message. Main thread.
    void DeliverAll();
    // How many messages wait for the next pass.
    size_t PendingCount();

    // Without a receiver, messages stay queued (and one error says so).
    static void SetReceiver(PluginMessageReceiver receiver);
    static PluginMessageReceiver GetReceiver();

private:
    Mutex m_Mutex;
    std::vector<PluginMessage> m_Pending;
    // During a pass: the messages taken out, and the thread delivering them.
    std::vector<PluginMessage>* m_Delivering = nullptr;
    std::thread::id m_DeliveringThread;
};

// The process's queue, made on first use by whichever thread comes first.
PluginMessageQueue& GetPluginMessageQueue();

// The entry plugins answer through: queues the text for the method of the named game object's script
// components. Any thread; the texts may be freed as soon as it returns. Null names are absent texts;
// a null text is taken as the empty text.
extern "C" void SendMessageToScriptObject(const char* objectName, const char* methodName, const char* text);
