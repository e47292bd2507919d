// Base64 as script code sees it: the RFC 4648 test vectors both ways, blanks skipped on decoding,
// and the format exception for text that is not Base64.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Base64.h"
#include "Platform/ScriptRuntime/Exception.h"

TEST(Base64, VectorsBothWaysAndBadText)
{
    const struct
    {
        const char* plain;
        const char* encoded;
    } vectors[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors)
    {
        const std::string plain = v.plain;
        EXPECT_EQ(scripting::EncodeBase64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), v.encoded);
        const std::vector<uint8_t> decoded = scripting::DecodeBase64(v.encoded);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
    }
    const std::vector<uint8_t> all = {0x00, 0xFF, 0xFB, 0xEF, 0x3E};
    EXPECT_EQ(scripting::DecodeBase64(scripting::EncodeBase64(all.data(), all.size())), all);
    EXPECT_EQ(scripting::DecodeBase64(" Zm9v\r\nYmFy "), std::vector<uint8_t>({'f', 'o', 'o', 'b', 'a', 'r'}));
    for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "Zg==Zg==", "Zm=v", "=Zm9"})
        EXPECT_THROW(scripting::DecodeBase64(bad), System::FormatException) << bad;
}
