/*
 * Collects text fields and turns them into a URL-encoded request body. Values become bytes when a
 * field is added, in the encoding chosen for that field, while names stay text and are encoded as
 * UTF-8 when the body is read. Two lists share one index, so a name and its value must be added
 * together. Reading the body or the headers changes nothing in the form.
 */
#include "Scripts/Engine/WebForm.h"

#include <cstring>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextEncoding.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/WebEscaper.h"

namespace QuarnEngine
{
namespace
{
constexpr size_t kWebFormBodyCapacity = 1024;
}

WebForm::WebForm()
{
    m_Boundary.reserve(kBoundaryLength);
    for (int i = 0; i < kBoundaryLength; ++i)
    {
        // 62 equally likely values: the digits, then (past ':' and the six after it) the upper-case
        // letters, then (past the six after 'Z') the lower-case ones.
        int32_t value = Random::RandomRangeInt(48, 110);
        // The upper bound 110 is exclusive. Traced: 57 stays '9', 58 becomes 65 'A', 83 becomes 90
        // 'Z', 84 becomes 91 and then 97 'a', and 109 becomes 122 'z'. The second test must see
        // the value already shifted by the first.
        if (value >= 58)
            value += 7;
        if (value > 90)
            value += 6;
        m_Boundary.push_back(static_cast<uint8_t>(value));
    }
}

void WebForm::AddTextField(const std::string& fieldName, const std::string& value)
{
    AddTextField(fieldName, value, System::Text::Encoding::get_UTF8());
}

void WebForm::AddTextField(const std::string& fieldName, const std::string& value, const scripting::Ref<System::Text::Encoding>& encoding)
{
    if (!encoding)
        throw System::NullReferenceException("The text encoding of the form field is null.");
    // Encoding comes before both appends, so an exception from it cannot leave a name without its
    // value.
    std::vector<uint8_t> bytes = encoding->Encode(value);
    m_FieldNames.push_back(fieldName);
    m_FieldValues.push_back(std::move(bytes));
}

void WebForm::AddTextField(const std::string& fieldName, int32_t value) { AddTextField(fieldName, std::to_string(value)); }

scripting::Ref<scripting::Dictionary<std::string, std::string>> WebForm::get_requestHeaders() const
{
    auto headers = scripting::Dictionary<std::string, std::string>::New();
    headers->Set("Content-Type", kContentType);
    return headers;
}

scripting::Ref<scripting::Array<uint8_t>> WebForm::get_encodedBody() const
{
    const scripting::Ref<System::Text::Encoding> marker = System::Text::Encoding::get_ASCII();
    const std::vector<uint8_t> ampersand = marker->Encode("&");
    const std::vector<uint8_t> equals = marker->Encode("=");
    const scripting::Ref<System::Text::Encoding> utf8 = System::Text::Encoding::get_UTF8();
    std::vector<uint8_t> body;
    body.reserve(kWebFormBodyCapacity);
    // Fields keep the order they were added in, and a repeated name gives a repeated pair. "a b"
    // with "1&2", then "n" with 7, gives a+b=1%262&n=7: only the separators added here stay
    // unescaped, which keeps the pairs apart.
    for (size_t i = 0; i < m_FieldNames.size(); ++i)
    {
        if (i > 0)
            body.insert(body.end(), ampersand.begin(), ampersand.end());
        const std::vector<uint8_t> name = utf8->Encode(m_FieldNames[i]);
        WebEscaper::AppendEscaped(name.data(), name.size(), body);
        body.insert(body.end(), equals.begin(), equals.end());
        WebEscaper::AppendEscaped(m_FieldValues[i].data(), m_FieldValues[i].size(), body);
    }
    auto result = scripting::Array<uint8_t>::New(static_cast<int32_t>(body.size()));
    if (!body.empty())
        std::memcpy(result->Data(), body.data(), body.size());
    return result;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::WebForm, "QuarnEngine.dll", "QuarnEngine", "WebForm")
{
    using QuarnEngine::WebForm;
    // The overloads share one script name, so each cast picks the C++ function by its parameter
    // list.
    c.Method<static_cast<void (WebForm::*)(const std::string&, const std::string&)>(&WebForm::AddTextField)>("AddTextField");
    c.Method<static_cast<void (WebForm::*)(const std::string&, const std::string&, const scripting::Ref<System::Text::Encoding>&)>(
        &WebForm::AddTextField)>("AddTextField");
    c.Method<static_cast<void (WebForm::*)(const std::string&, int32_t)>(&WebForm::AddTextField)>("AddTextField");
    c.Property<&WebForm::get_requestHeaders>("requestHeaders");
    c.Property<&WebForm::get_encodedBody>("encodedBody");
}
