/*
 * Builds two lines of screen text on demand and empties each with a coroutine that polls the time
 * of its last write. Log makes the overlay when none is initialised, while ShowMessage uses the
 * one already there. Both reach it through the static instance, store the current time and start a
 * clearing routine unless that line's flag says one is running. The holder must be set before Init
 * makes a line, because MakeLine parents the line to it.
 */
#include "Scripts/Kits/Fingrel/DebugTextOverlay.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureMath.h"

namespace Fingrel
{
using QuarnEngine::GUIText;
using scripting::Ref;

namespace
{
// The lines stand this many pixels in from the right edge.
constexpr float kRightInset = 10.0f;
} // namespace

Ref<DebugTextOverlay> DebugTextOverlay::instance;
bool DebugTextOverlay::initialised = false;

DebugTextOverlay::~DebugTextOverlay() = default;

Ref<DebugTextOverlay> DebugTextOverlay::MakeOverlay()
{
    const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(kHolderName);
    const Ref<DebugTextOverlay> overlay = object->AddComponent<DebugTextOverlay>();
    instance = overlay;
    overlay->holder = object;
    return overlay;
}

void DebugTextOverlay::Log(const std::string& text)
{
    if (!initialised)
    {
        // A new holder is made even if instance still refers to an earlier overlay, since
        // OnDestroy resets only the flag.
        MakeOverlay();
        Init();
    }
    DebugTextOverlay& overlay = *instance;
    overlay.logTime = Internal::Now();
    overlay.logText->set_text(overlay.logText->get_text() + text + kLogSeparator);
    // One routine serves a whole burst: with texts at 10 s and 12 s, the second only moves
    // logTime, and the line empties in the first pass at or after 15 s.
    if (!overlay.logClearing)
    {
        overlay.logClearing = true;
        overlay.StartCoroutine_Auto(overlay.ClearLogRoutine());
    }
}

void DebugTextOverlay::ShowMessage(const std::string& text)
{
    DebugTextOverlay& overlay = *instance;
    overlay.messageTime = Internal::Now();
    overlay.messageText->set_text(text);
    if (!overlay.messageClearing)
    {
        overlay.messageClearing = true;
        overlay.StartCoroutine_Auto(overlay.ClearMessageRoutine());
    }
}

void DebugTextOverlay::Init()
{
    if (!QuarnEngine::Object::OperatorBool(instance))
        MakeOverlay();
    initialised = true;
    DebugTextOverlay& overlay = *instance;
    // An existing line is kept, so running Init again, as from Awake and then from Log, makes no
    // second pair.
    if (!QuarnEngine::Object::OperatorBool(overlay.logText))
        overlay.logText = overlay.MakeLine(kLogLineName, 0.0f, QuarnEngine::TextAnchor::LowerRight);
    if (!QuarnEngine::Object::OperatorBool(overlay.messageText))
        overlay.messageText = overlay.MakeLine(kMessageLineName, 1.0f, QuarnEngine::TextAnchor::UpperRight);
}

// At a screen width of 1000 pixels, x is 1 - 10 / 1000 = 0.99. The anchor is the corner of the
// text that sits on the point, so the log at y 0 grows upwards and the message at y 1 downwards.
Ref<GUIText> DebugTextOverlay::MakeLine(const char* name, float y, QuarnEngine::TextAnchor anchor)
{
    const Ref<QuarnEngine::GameObject> line = QuarnEngine::GameObject::New(name);
    line->get_transform()->set_parent(holder->get_transform());
    // Screen-text coordinates: fractions of the screen from the lower left, z the drawing order.
    const float x = 1.0f - kRightInset / static_cast<float>(QuarnEngine::Screen::get_width());
    line->get_transform()->set_position(QuarnEngine::Vector3(x, y, 1.0f));
    const Ref<GUIText> text = line->AddComponent<GUIText>();
    text->set_alignment(QuarnEngine::TextAlignment::Right);
    text->set_anchor(anchor);
    return text;
}

void DebugTextOverlay::Awake()
{
    instance = this;
    holder = get_gameObject();
    Init();
}

void DebugTextOverlay::OnDestroy() { initialised = false; }

Ref<scripting::IEnumerator> DebugTextOverlay::ClearLogRoutine()
{
    while (Internal::Now() - logTime < kLogQuietTime)
        co_yield nullptr;
    // No yield separates the flag from the emptying, so a later Log finds both done and starts a
    // new routine.
    logClearing = false;
    logText->set_text("");
}

Ref<scripting::IEnumerator> DebugTextOverlay::ClearMessageRoutine()
{
    while (Internal::Now() - messageTime < kMessageQuietTime)
        co_yield nullptr;
    messageClearing = false;
    messageText->set_text("");
}
} // namespace Fingrel

SCRIPT_REGISTER_DECLARED_CLASS(Fingrel::DebugTextOverlay, Fingrel::kGesturesLibrary, "DebugTextOverlay", FINGREL_DEBUG_TEXT_OVERLAY_FIELDS)
{
    using Fingrel::DebugTextOverlay;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The statics are not in the field list, so they are registered by name here.
    c.StaticField("instance", &DebugTextOverlay::instance);
    c.StaticField("initialised", &DebugTextOverlay::initialised);
    c.Method<&DebugTextOverlay::Log>("Log");
    c.Method<&DebugTextOverlay::ShowMessage>("ShowMessage");
    c.Method<&DebugTextOverlay::Init>("Init");
    c.Method<&DebugTextOverlay::Awake>("Awake");
    c.Method<&DebugTextOverlay::OnDestroy>("OnDestroy");
}
