#pragma once
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"

namespace System
{
// On a class or member: it still works but should no longer be used; the message says what to use.
class ObsoleteAttribute : public Attribute
{
public:
    ObsoleteAttribute() = default;
    explicit ObsoleteAttribute(std::string text) : message(std::move(text)) {}
    ~ObsoleteAttribute() override;
    const std::string& GetMessage() const { return message; }

private:
    std::string message;
};
} // namespace System
