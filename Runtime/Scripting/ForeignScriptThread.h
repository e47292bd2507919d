#pragma once

namespace scripting
{
class Domain;
}

// Attachment of threads the engine does not run itself (platform callbacks) to the script runtime. At
// most four such threads are attached at once; each slot counts nested attachments of its thread.

// Attaches the calling thread (or counts one more attachment of it); false when four other threads
// hold every slot, and the thread then runs unattached.
bool AttachForeignScriptThread(scripting::Domain* domain);
// Counts one attachment down and detaches the thread at 0; false when the thread holds no slot.
bool DetachForeignScriptThread();

// Attaches on entry and detaches on exit when the attachment succeeded; on the main thread nothing.
class ForeignThreadScope
{
public:
    ForeignThreadScope();
    ~ForeignThreadScope();
    ForeignThreadScope(const ForeignThreadScope&) = delete;
    ForeignThreadScope& operator=(const ForeignThreadScope&) = delete;
    bool IsAttached() const { return m_Attached; }

private:
    bool m_Attached = false;
};
