#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Component.h"

namespace VitraneToolkit
{
class VitraneRendererBase;

// A callback of a finished event: the renderer that raised it.
using VitraneNotifierHandler = scripting::Delegate<void(scripting::Ref<VitraneRendererBase>)>;

#define VITRANE_NOTIFIER_FIELDS(FIELD)                                         \
    FIELD(public, scripting::Ref<QuarnEngine::Component>, receiver, )          \
    FIELD(public, std::string, messageName, )

// One finished event of a renderer: an engine message to the receiver's object (when both are set) and
// the registered handlers, in registration order. A handler added twice is called twice; removing
// takes out one occurrence. Subscribers remove their handlers when they go, so a notifier never calls
// into an object that was destroyed.
class VitraneNotifier final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneNotifier, VITRANE_NOTIFIER_FIELDS);
    VitraneNotifier();
    ~VitraneNotifier() override;

    void AddHandler(const scripting::Ref<VitraneNotifierHandler>& handler);
    void RemoveHandler(const scripting::Ref<VitraneNotifierHandler>& handler);
    void Raise(const scripting::Ref<VitraneRendererBase>& renderer);
    // The handlers, kept only while the program runs (never stored).
    const scripting::Ref<VitraneNotifierHandler>& get_handlers() const { return m_Handlers; }
    void TraceHandlers(const scripting::RefVisitor& visitor) const;

private:
    scripting::Ref<VitraneNotifierHandler> m_Handlers;
};
} // namespace VitraneToolkit
