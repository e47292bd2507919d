// libFuzzer target over the JSON reader: reads the input as JSON text and, when it reads, writes the
// value back, reads that text and writes it again. What was read must always write, and the written
// text must read back to a value that writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/EngineCore.h"
#include "Scripts/Engine/Json/JsonCodec.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scripting::Value value;
    try
    {
        if (!QuarnEngine::JsonCodec::TryParse(std::string_view(reinterpret_cast<const char*>(data), size), value))
            return 0;
    }
    catch (const System::ArgumentOutOfRangeException&)
    {
        return 0; // the reader's one error: a low surrogate escaped alone
    }
    const std::optional<std::string> written = QuarnEngine::JsonCodec::Serialize(value);
    if (!written)
        std::abort(); // everything the reader makes can be written
    scripting::Value again;
    if (!QuarnEngine::JsonCodec::TryParse(*written, again))
        std::abort();
    const std::optional<std::string> rewritten = QuarnEngine::JsonCodec::Serialize(again);
    if (!rewritten || *rewritten != *written)
        std::abort();
    return 0;
}
