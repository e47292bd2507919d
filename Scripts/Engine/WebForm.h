#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
template<class T>
class Array;
template<class K, class V>
class Dictionary;
} // namespace scripting
namespace System::Text
{
class Encoding;
}

namespace QuarnEngine
{
// A form of named text fields, posted as "application/x-www-form-urlencoded". It only grows; its
// body and headers are made anew on every read.
class WebForm : public scripting::ScriptObject
{
public:
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";
    static constexpr int kBoundaryLength = 40;

    // Makes the boundary token, which advances the engine's random sequence by 40 draws.
    WebForm();

    void AddTextField(const std::string& fieldName, const std::string& value);
    // A null encoding raises System.NullReferenceException and leaves the form as it was.
    void AddTextField(const std::string& fieldName, const std::string& value, const scripting::Ref<System::Text::Encoding>& encoding);
    // The decimal text of the number, in UTF-8.
    void AddTextField(const std::string& fieldName, int32_t value);

    // A new dictionary holding only the content type.
    scripting::Ref<scripting::Dictionary<std::string, std::string>> get_requestHeaders() const;
    // name=value pairs joined by '&', names and values escaped.
    scripting::Ref<scripting::Array<uint8_t>> get_encodedBody() const;

    int32_t FieldCount() const { return static_cast<int32_t>(m_FieldNames.size()); }
    // Digits and letters; no output of the form uses it.
    const std::vector<uint8_t>& GetBoundary() const { return m_Boundary; }

private:
    std::vector<std::string> m_FieldNames;
    std::vector<std::vector<uint8_t>> m_FieldValues; // in step with the names
    std::vector<uint8_t> m_Boundary;
};
} // namespace QuarnEngine
