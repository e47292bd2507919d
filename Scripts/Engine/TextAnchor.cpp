/*
 * Registers the text anchor and text alignment enumerations with the script runtime, one named
 * item per value.
 */
#include "Scripts/Engine/TextAnchor.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

SCRIPT_REGISTER_CLASS(QuarnEngine::TextAnchor, "QuarnEngine.dll", "QuarnEngine", "TextAnchor")
{
    using QuarnEngine::TextAnchor;
    // Each name is written out by hand, so an enumerator added to the header also needs an Item
    // here before scripts can see it.
    c.Item("UpperLeft", TextAnchor::UpperLeft).Item("UpperCenter", TextAnchor::UpperCenter).Item("UpperRight", TextAnchor::UpperRight);
    c.Item("MiddleLeft", TextAnchor::MiddleLeft).Item("MiddleCenter", TextAnchor::MiddleCenter).Item("MiddleRight", TextAnchor::MiddleRight);
    c.Item("LowerLeft", TextAnchor::LowerLeft).Item("LowerCenter", TextAnchor::LowerCenter).Item("LowerRight", TextAnchor::LowerRight);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::TextAlignment, "QuarnEngine.dll", "QuarnEngine", "TextAlignment")
{
    using QuarnEngine::TextAlignment;
    c.Item("Left", TextAlignment::Left).Item("Center", TextAlignment::Center).Item("Right", TextAlignment::Right);
}
