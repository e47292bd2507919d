/*
 * Turns text into an enumeration's raw integer, ignoring case, and converts script and standard
 * exceptions alike into one logged error and a zero.
 */
#include "Scripts/Engine/ParseEnum.h"

#include <exception>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/Log.h"

namespace QuarnEngine
{
int64_t detail::ParseEnumValueOrZero(const scripting::ScriptClass* enumClass, const std::string& text)
{
    std::string why;
    try
    {
        // Thrown inside the try block so that a wrong class takes the same logging path.
        if (enumClass == nullptr || !enumClass->IsEnum())
            throw System::ArgumentException("Type provided must be an Enum.");
        return enumClass->ParseEnum(text, true).GetRawInteger();
    }
    catch (const System::Exception& e)
    {
        why = e.GetMessage();
    }
    catch (const std::exception& e)
    {
        why = e.what();
    }
    ErrorString("Could not parse enumeration value: " + why);
    return 0;
}
} // namespace QuarnEngine
