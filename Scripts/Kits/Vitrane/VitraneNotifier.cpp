/*
 * Tells listeners about an event of a renderer in two ways: first as a named message to the
 * receiver's game object, then through the registered handlers. Either way works without the
 * other, and both pass the renderer as the argument.
 */
#include "Scripts/Kits/Vitrane/VitraneNotifier.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
VitraneNotifier::VitraneNotifier() = default;
VitraneNotifier::~VitraneNotifier() = default;

// Combining gives the handler list that replaces the stored one, so the result must be assigned
// back. Removing works the same way.
void VitraneNotifier::AddHandler(const scripting::Ref<VitraneNotifierHandler>& handler) { m_Handlers = VitraneNotifierHandler::Combine(m_Handlers, handler); }

void VitraneNotifier::RemoveHandler(const scripting::Ref<VitraneNotifierHandler>& handler) { m_Handlers = VitraneNotifierHandler::Remove(m_Handlers, handler); }

void VitraneNotifier::Raise(const scripting::Ref<VitraneRendererBase>& renderer)
{
    // The message is skipped without a receiver or a message name; the handlers below still run.
    if (QuarnEngine::Object::OperatorBool(receiver) && !messageName.empty())
        receiver->get_gameObject()->SendMessage(messageName, scripting::Value(renderer), QuarnEngine::SendMessageOptions::RequireReceiver);
    // The handlers of this moment: one that adds or removes handlers changes only later events.
    if (const scripting::Ref<VitraneNotifierHandler> current = m_Handlers)
        current->Invoke(renderer);
}

// Hands the handler list to the visitor so that the references it holds are seen.
void VitraneNotifier::TraceHandlers(const scripting::RefVisitor& visitor) const { visitor(m_Handlers.Get()); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneNotifier, VitraneToolkit::kVitraneLibrary, "VitraneNotifier", VITRANE_NOTIFIER_FIELDS)
{
    using VitraneToolkit::VitraneNotifier;
    c.Flags(scripting::kClassSerializable);
    c.TraceReferences<&VitraneNotifier::TraceHandlers>();
    c.Method<&VitraneNotifier::AddHandler>("AddHandler");
    c.Method<&VitraneNotifier::RemoveHandler>("RemoveHandler");
    c.Method<&VitraneNotifier::Raise>("Raise");
}
