// The script side of web requests: the response-header parse, the body's text encoding, URL escaping
// and the form, then whole transfers against a loopback server through the player's own transport.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Net/URLConnection.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextEncoding.h"
#include "Runtime/Web/WWW.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/WebEscaper.h"
#include "Scripts/Engine/WebForm.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
using QuarnEngine::WebEscaper;
using QuarnEngine::WebForm;
using ScriptWWW = QuarnEngine::WWW;
using System::Text::Encoding;

// A null array and an empty one both give empty text, so a test that must tell them apart has to
// look at the array itself. The length is passed along, so zero bytes inside the data are kept.
std::string WebApiText(const scripting::Ref<scripting::Array<uint8_t>>& bytes)
{
    return bytes && bytes->Length() > 0 ? std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length())) : "";
}

// Empty text gives an array of length 0, not null; a request treats that as an empty body. The
// copy is skipped in that case.
scripting::Ref<scripting::Array<uint8_t>> WebApiBytes(const std::string& text)
{
    auto bytes = scripting::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    if (!text.empty())
        std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// Keeps the order in which the dictionary yields its entries, so comparing the result also checks
// that order.
std::vector<std::pair<std::string, std::string>> WebApiEntries(const scripting::Ref<QuarnEngine::WWWHeaderDictionary>& headers)
{
    std::vector<std::pair<std::string, std::string>> entries;
    headers->ForEach([&](const std::string& name, const std::string& value) { entries.emplace_back(name, value); });
    return entries;
}

// The web name of the encoding the headers choose, and the log lines the choice wrote.
std::pair<std::string, size_t> WebApiChosenEncoding(const std::string& contentType)
{
    auto headers = QuarnEngine::WWWHeaderDictionary::New();
    // An empty argument stands for a response without the header, not for a header with an empty
    // value.
    if (!contentType.empty())
        headers->Set("CONTENT-TYPE", contentType);
    // Capturing starts just before the choice, so only lines logged by GetTextEncoding, or while
    // its result is read, are counted.
    LogCapture log;
    const std::string name = ScriptWWW::GetTextEncoding(headers)->get_WebName();
    return {name, log.messages.size()};
}
} // namespace

// The separator is a colon followed by a blank, so "B:c" is dropped and "C: d: e:f" splits once,
// after C. Just that one blank is taken away: "A:  x " keeps a blank on each side of x. Names that
// differ only in case are one entry, and the last value wins.
TEST(WebResponseHeaders, LinesSplitAtTheFirstSeparatorIntoUpperCasedNamesAndUntrimmedValues)
{
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        const char* text;
        Entries entries;
    };
    const Case cases[] = {
        {"Status: HTTP/1.1 200 OK\ncontent-type: text/html; charset=ISO-8859-1\n",
         {{"STATUS", "HTTP/1.1 200 OK"}, {"CONTENT-TYPE", "text/html; charset=ISO-8859-1"}}},
        // A raw status line first is kept whole; the same text later has no separator.
        {"HTTP/1.1 404 Not Found\r\nA: 1\r\nHTTP/1.1 200 OK\r\n", {{"STATUS", "HTTP/1.1 404 Not Found"}, {"A", "1"}}},
        {"A:  x \n", {{"A", " x "}}},
        {"a: 1\nA: 2\n", {{"A", "2"}}},
        {"NoSeparator\n\nB:c\nC: d: e:f\n", {{"C", "d: e:f"}}},
        // Lines end at LF, CR or CRLF, and the end of the text ends the last one.
        {"A: 1\rB: 2\r\nC: 3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebApiEntries(ScriptWWW::ParseResponseHeaders(c.text)), c.entries) << c.text;
}

TEST(WebResponseHeaders, TheCharsetOfTheContentTypeChoosesTheEncodingAndAnUnknownOneLogsOnce)
{
    struct Case
    {
        const char* contentType;
        const char* webName;
        size_t logLines;
    };
    // The word charset is matched in any case, with blanks around the equals sign and quotes of
    // either kind removed. Without an equals sign there is no charset and nothing is logged, but
    // an empty name after the sign counts as unknown and logs one line.
    const Case cases[] = {
        {"", "utf-8", 0},
        {"text/html", "utf-8", 0},
        {"text/html; charset=ISO-8859-1", "iso-8859-1", 0},
        {"text/html; CharSet = \"iso-8859-1\" ", "iso-8859-1", 0},
        {"text/html; charset='windows-1252'", "windows-1252", 0},
        {"text/plain; charset=us-ascii", "us-ascii", 0},
        // The quotes are trimmed before the cut at ';': the closing one stays and the name is unknown.
        {"text/html; charset=\"iso-8859-1\"; q=1", "utf-8", 1},
        {"text/html; charset=no-such-set", "utf-8", 1},
        {"text/html; charset=", "utf-8", 1},
        {"text/html; charset", "utf-8", 0},
        // A name that would carry conversion options to the converter is no name.
        {"text/html; charset=utf-8//TRANSLIT", "utf-8", 1},
    };
    for (const Case& c : cases)
    {
        const auto [name, lines] = WebApiChosenEncoding(c.contentType);
        EXPECT_EQ(name, c.webName) << c.contentType;
        EXPECT_EQ(lines, c.logLines) << c.contentType;
    }
    // Code page 20127 is US-ASCII.
    EXPECT_EQ(ScriptWWW::MarkerEncoding()->get_CodePage(), 20127);
    // Null headers are accepted and give the default, like a missing content type.
    EXPECT_EQ(ScriptWWW::GetTextEncoding(nullptr)->get_WebName(), "utf-8");
}

// The same four bytes go through three decoders. In ISO-8859-1 0xE9 is a letter, in UTF-8 it is a
// lead byte whose continuation is missing, and in ASCII it is out of range. The decoded text is
// UTF-8, so the letter comes out as two bytes and the replacement character as three.
TEST(WebTextEncodings, DecodingReplacesInvalidBytesAndEncodingMarksWhatTheSetCannotHold)
{
    const uint8_t latin[] = {'c', 'a', 'f', 0xE9};
    EXPECT_EQ(Encoding::GetEncoding("ISO-8859-1")->Decode(latin, sizeof latin), "caf\xC3\xA9");
    EXPECT_EQ(Encoding::get_UTF8()->Decode(latin, sizeof latin), "caf\xEF\xBF\xBD");
    EXPECT_EQ(Encoding::get_ASCII()->Decode(latin, sizeof latin), "caf?");
    // Shift_JIS: a lead byte with no trail byte after it.
    const uint8_t cut[] = {'a', 0x82};
    EXPECT_EQ(Encoding::GetEncoding("shift_jis")->Decode(cut, sizeof cut), "a\xEF\xBF\xBD");
    // The input is two characters: the first exists in ISO-8859-1 and becomes the byte E9, the
    // euro sign does not and becomes a question mark.
    EXPECT_EQ(WebApiText(Encoding::GetEncoding("iso-8859-1")->GetBytes("\xC3\xA9\xE2\x82\xAC")), "\xE9?");
    // One mark stands for one character, not for each of its two UTF-8 bytes.
    EXPECT_EQ(WebApiText(Encoding::get_ASCII()->GetBytes("\xC3\xA9")), "?");
    EXPECT_EQ(Encoding::GetEncoding(28591)->get_WebName(), "iso-8859-1");
    // An empty name, an overlong name and an unknown code page number raise the same exception
    // type; there is no silent fallback to a default as in the header choice.
    EXPECT_THROW(Encoding::GetEncoding(""), System::ArgumentException);
    EXPECT_THROW(Encoding::GetEncoding(std::string(100, 'a')), System::ArgumentException);
    EXPECT_THROW(Encoding::GetEncoding(12345), System::ArgumentException);
    EXPECT_THROW(Encoding::get_UTF8()->GetString(nullptr), System::ArgumentNullException);
}

TEST(WebEscaping, BlanksBecomePlusAndControlHighAndForbiddenBytesBecomeLowerCaseHex)
{
    EXPECT_EQ(ScriptWWW::EscapeForURL(""), "");
    EXPECT_EQ(ScriptWWW::EscapeForURL("\xC3\xA9"), "%c3%a9");
    EXPECT_EQ(ScriptWWW::EscapeForURL("a b&c=d/e"), "a+b%26c%3dd%2fe");
    // The encoding turns the text into bytes before escaping, so the same letter gives one escape
    // here and two under the default.
    EXPECT_EQ(ScriptWWW::EscapeForURL("\xC3\xA9", Encoding::GetEncoding("iso-8859-1")), "%e9");
    // A missing encoding gives empty text here, whereas EscapeText further down raises for it.
    EXPECT_EQ(ScriptWWW::EscapeForURL("x", nullptr), "");
    // The length 5 is given explicitly. 7F and 1F are escaped, 7E passes as a tilde, the blank
    // becomes a plus and 41 stays the letter A.
    EXPECT_EQ(WebApiText(WebEscaper::EscapeBytes(WebApiBytes(std::string("\x7F\x7E\x1F\x20\x41", 5)))), "%7f~%1f+A");
    // Without the explicit length the string would end at its zero byte and the input would be
    // empty.
    EXPECT_EQ(WebApiText(WebEscaper::EscapeBytes(WebApiBytes(std::string("\0", 1)))), "%00");
    // Every byte of the forbidden set is escaped, and no letter or digit is.
    for (const char* c = WebEscaper::kForbiddenCharacters; *c != '\0'; ++c)
        EXPECT_EQ(WebApiText(WebEscaper::EscapeBytes(WebApiBytes(std::string(1, *c)))).size(), 3u) << *c;
    EXPECT_EQ(WebApiText(WebEscaper::EscapeBytes(WebApiBytes("Az09-_.*"))), "Az09-_.*");
    EXPECT_THROW(WebEscaper::EscapeBytes(nullptr), System::NullReferenceException);
    EXPECT_THROW(WebEscaper::EscapeText("x", nullptr), System::NullReferenceException);
}

// The steps build on one form, so each expected body contains the fields added before it.
TEST(WebForms, FieldsEncodeAsEscapedPairsWithTheFormContentType)
{
    auto form = scripting::MakeRef<WebForm>();
    EXPECT_EQ(form->get_encodedBody()->Length(), 0);
    form->AddTextField("name", "a b");
    form->AddTextField("n", "x&y");
    EXPECT_EQ(WebApiText(form->get_encodedBody()), "name=a+b&n=x%26y");
    // The body is made anew on every read.
    form->AddTextField("i", -5);
    EXPECT_EQ(WebApiText(form->get_encodedBody()), "name=a+b&n=x%26y&i=-5");
    // The encoding applies to the value alone: the name is still escaped from its two UTF-8 bytes,
    // the value from the single byte E9.
    form->AddTextField("\xC3\xA9", "\xC3\xA9", Encoding::GetEncoding("iso-8859-1"));
    EXPECT_EQ(WebApiText(form->get_encodedBody()), "name=a+b&n=x%26y&i=-5&%c3%a9=%e9");
    EXPECT_THROW(form->AddTextField("x", "y", nullptr), System::NullReferenceException);
    // The field with the null encoding was not added: name, n, i and the accented one make four.
    EXPECT_EQ(form->FieldCount(), 4);

    auto headers = form->get_requestHeaders();
    EXPECT_EQ(WebApiEntries(headers), (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/x-www-form-urlencoded"}}));

    // The boundary holds only digits and letters.
    ASSERT_EQ(form->GetBoundary().size(), 40u);
    // Reading the characters as unsigned bytes and printing them as numbers keeps a failure
    // message readable even for an unprintable byte.
    for (uint8_t c : form->GetBoundary())
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << int(c);
}

namespace
{
using WebApiReply = LoopbackHttpServer::Reply;
using WebApiRequest = LoopbackHttpServer::Request;

// Drives the transfer by pumping connections until the request is done, for at most 15 seconds. It
// returns false on timeout rather than hanging, so callers assert on it before reading results.
// Done does not mean successful; the error text has to be checked separately.
bool WebApiPumpUntilDone(const scripting::Ref<ScriptWWW>& request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!request->get_isDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        PumpURLConnections(0.05);
    }
    return true;
}

// Pumps until no connection is active, so a transfer left running by one test does not reach into
// the next. The 15-second limit keeps a stuck connection from blocking the whole run.
class WebTransfers : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (GetActiveURLConnectionCount() != 0 && std::chrono::steady_clock::now() < deadline)
            PumpURLConnections(0.05);
        PumpURLConnections();
    }
};
} // namespace

TEST_F(WebTransfers, TheShellsTransportIsInstalled)
{
    // Nothing in this program installs it by hand: the shell's request class comes with the link.
    EXPECT_NE(GetWWWFactory(), nullptr);
}

TEST_F(WebTransfers, TheBodyDecodesByTheResponseCharsetAndTheHeadersParseFromTheNativeText)
{
    LoopbackHttpServer server([](const WebApiRequest&) {
        // The body holds the single byte E9, which is a letter only under the charset named in the
        // header. Decoding it as UTF-8 would give a replacement character instead.
        return WebApiReply{{LoopbackHttpServer::Response(200, "OK", "caf\xE9", {"Content-Type: text/html; charset=ISO-8859-1"})}, false};
    });
    auto request = ScriptWWW::New(server.Url("/latin"));
    // Nothing has been pumped yet, so the request is not done, and reading its text or headers
    // raises instead of returning something partial.
    EXPECT_THROW(request->get_text(), QuarnEngine::QuarnException);
    EXPECT_THROW(request->get_responseHeaders(), QuarnEngine::QuarnException);
    ASSERT_TRUE(WebApiPumpUntilDone(request));
    EXPECT_EQ(request->get_error(), "");
    EXPECT_EQ(request->get_text(), "caf\xC3\xA9");
    // The bytes stay as they were received; only the text is converted to UTF-8.
    EXPECT_EQ(WebApiText(request->get_bytes()), "caf\xE9");
    auto headers = request->get_responseHeaders();
    EXPECT_EQ(headers->Get("STATUS"), "HTTP/1.1 200 OK");
    EXPECT_EQ(headers->Get("CONTENT-TYPE"), "text/html; charset=ISO-8859-1");
    // After Dispose even the query for completion raises, while a second Dispose is accepted and
    // does nothing harmful to the caller.
    request->Dispose();
    EXPECT_THROW(request->get_isDone(), System::NullReferenceException);
    request->Dispose();
}

// The three requests run one after another, each finished before the next begins, so the server's
// list has a fixed order and can be read by index.
TEST_F(WebTransfers, AFormIsPostedWithItsHeadersAndAnEmptyBodyIsAGet)
{
    LoopbackHttpServer server([](const WebApiRequest&) { return WebApiReply{{LoopbackHttpServer::Response(200, "OK", "ok")}, false}; });
    auto form = scripting::MakeRef<WebForm>();
    form->AddTextField("name", "a b");
    form->AddTextField("n", "x&y");
    auto posted = ScriptWWW::New(server.Url("/form"), form);
    ASSERT_TRUE(WebApiPumpUntilDone(posted));

    // The body array exists but has length 0; the method follows from the length, so this goes out
    // as a GET.
    auto empty = ScriptWWW::New(server.Url("/empty"), scripting::Array<uint8_t>::New(0));
    ASSERT_TRUE(WebApiPumpUntilDone(empty));

    auto headers = QuarnEngine::WWWHeaderDictionary::New();
    headers->Set("X-Test", "1");
    auto withHeaders = ScriptWWW::New(server.Url("/bytes"), WebApiBytes("raw"), headers);
    ASSERT_TRUE(WebApiPumpUntilDone(withHeaders));

    const std::vector<WebApiRequest> seen = server.Requests();
    // Stops the test here if a request is missing, because the lines below index up to 2.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "name=a+b&n=x%26y");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, "/empty");
    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].body, "raw");
    EXPECT_EQ(seen[2].Header("X-Test"), "1");
}

TEST_F(WebTransfers, AMissingFormRaisesBeforeAnyRequestExists)
{
    LoopbackHttpServer server([](const WebApiRequest&) { return WebApiReply{{LoopbackHttpServer::Response(200, "OK", "ok")}, false}; });
    // The null reference is typed so that the overload taking a form is chosen.
    EXPECT_THROW(ScriptWWW::New(server.Url("/none"), scripting::Ref<WebForm>()), System::NullReferenceException);
    // Gives a request that had been started by mistake several chances to show up before the
    // counts are checked.
    for (int i = 0; i < 5; ++i)
        PumpURLConnections(0.02);
    EXPECT_EQ(GetActiveURLConnectionCount(), 0u);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebTransfers, AfterAFailedTransferTheTextIsWhatArrivedAndTheErrorTheTransportsText)
{
    // Half the promised body, then the connection closes.
    LoopbackHttpServer server([](const WebApiRequest&) {
        // The header promises 10 bytes but only the 4 of "half" follow, so the transfer ends short
        // and has to be reported as an error.
        return WebApiReply{{"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\nConnection: close\r\n\r\nhalf"}, false};
    });
    auto cut = ScriptWWW::New(server.Url("/cut"));
    ASSERT_TRUE(WebApiPumpUntilDone(cut));
    EXPECT_NE(cut->get_error(), "");
    // After a failure the text can be read without an exception and matches the received bytes.
    EXPECT_EQ(cut->get_text(), WebApiText(cut->get_bytes()));
    // Whether the 4 bytes are handed over before the failure is left open, so both outcomes pass.
    EXPECT_TRUE(cut->get_text() == "half" || cut->get_text().empty()) << cut->get_text();

    // A port nothing listens on: nothing arrives.
    int closedPort = 0;
    {
        // The server exists only to obtain a port number. It has to be gone before the request
        // starts, so the port is read inside the block and used after it.
        LoopbackHttpServer gone([](const WebApiRequest&) { return WebApiReply{}; });
        closedPort = gone.Port();
    }
    auto refused = ScriptWWW::New("http://127.0.0.1:" + std::to_string(closedPort) + "/x");
    ASSERT_TRUE(WebApiPumpUntilDone(refused));
    EXPECT_NE(refused->get_error(), "");
    EXPECT_EQ(refused->get_text(), "");
}
