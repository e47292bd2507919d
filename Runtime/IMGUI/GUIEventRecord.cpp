/*
 * Gives the event record deep-copy semantics: each record holds its own heap copy of the command
 * name, made by CopyText and released by FreeText.
 */
#include "Runtime/IMGUI/GUIEventRecord.h"

#include <cstring>

#include "Runtime/Memory/Allocation.h"

namespace
{
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // One extra byte for the terminator: "Copy" takes 5.
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(AllocateWithLabel(size, kMemDefault, 16, "", __LINE__));
    std::memcpy(copy, text, size);
    return copy;
}

void FreeText(char*& text)
{
    if (text != nullptr)
        FreeWithLabel(text, kMemDefault);
    text = nullptr;
}
}

// The member initialisers have already made commandName null here, so the assignment's FreeText
// frees nothing.
GUIEventRecord::GUIEventRecord(const GUIEventRecord& other)
{
    *this = other;
}

GUIEventRecord& GUIEventRecord::operator=(const GUIEventRecord& other)
{
    // Without this exit, self-assignment would free the text that CopyText reads below.
    if (this == &other)
        return *this;
    FreeText(commandName);
    type = other.type;
    value = other.value;
    mousePosition[0] = other.mousePosition[0];
    mousePosition[1] = other.mousePosition[1];
    delta[0] = other.delta[0];
    delta[1] = other.delta[1];
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    commandName = CopyText(other.commandName);
    return *this;
}

GUIEventRecord::~GUIEventRecord() { FreeText(commandName); }

void GUIEventRecord::SetCommandName(const char* text)
{
    // Copying before freeing lets the argument point into the current commandName.
    char* copy = CopyText(text);
    FreeText(commandName);
    commandName = copy;
}

void ReleaseGUIEventRecord(GUIEventRecord* record)
{
    delete record;
}
