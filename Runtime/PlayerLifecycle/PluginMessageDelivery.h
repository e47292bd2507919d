#pragma once
#include "Platform/ScriptRuntime/Value.h"

struct PluginMessage;
struct PluginMessageValue;

// The engine's side of the plugin message queue (Platform/Shell/PluginMessageQueue.h). Main thread.

// The script value of a plugin argument: a boxed Int32, a boxed Single, a string (its bytes as UTF-8,
// "" for an absent text), or an object array of the converted elements; null for any other kind, and
// for a value nested more than 10 deep (an element too deep is stored as null).
scripting::Value PluginMessageValueToScriptObject(const PluginMessageValue& value);
// Finds the game object by name or path and calls the method on its script components; prints the
// not-found and no-receiver texts through the console print.
void DeliverPluginMessage(const PluginMessage& message);
// The queue's receiver and the player loop's delivery step; done when the engine starts.
void InstallPluginMessageDelivery();
