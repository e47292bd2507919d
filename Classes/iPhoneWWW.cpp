#include "Classes/iPhoneWWW.h"

#include <cstdio>

#include "Classes/QuarnWWWConnection.h"
#include "Runtime/Time/ElapsedTime.h"
#include "Runtime/Web/WebStreamFormat.h"
#include "Runtime/Web/WebStreamJob.h"

namespace
{
WWW* CreateShellWWW(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool cached,
                    uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
{
    return new iPhoneWWW(url, body, bodyLength, headers, cached, hashLow, hashHigh, expectedCrc);
}

iPhoneWWW* RequestOf(void* udata) { return static_cast<iPhoneWWW*>(udata); }

// The shell's request class is the engine's from the start of every program that links the shell.
struct ShellWWWInstaller
{
    ShellWWWInstaller() { SetWWWFactory(&CreateShellWWW); }
};
ShellWWWInstaller g_ShellWWWInstaller;
} // namespace

// Named by the link options of the shell library, so that the installer above is always linked.
extern "C" int g_QuarnShellWWWAnchor;
int g_QuarnShellWWWAnchor = 0;

iPhoneWWW::iPhoneWWW(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool cached,
                     uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc)
    : WWW(cached, hashLow, hashHigh, expectedCrc)
{
    m_StartTime = ElapsedTimeSeconds();
    QuarnHeaderDictionary dictionary(headers.begin(), headers.end());
    if (body != nullptr && bodyLength > 0)
        m_Delegate = StartWWWConnectionPost(this, dictionary, url, body, bodyLength);
    else
        m_Delegate = StartWWWConnectionGet(this, dictionary, url);
    if (m_Delegate == nullptr)
    {
        // The shell's transport classes are misconfigured (already reported): no callback would ever
        // come, so the request ends at once with an error rather than leave its waiters hanging.
        m_Error = "The web request could not be started.";
        m_Done = true;
    }
}

iPhoneWWW::~iPhoneWWW() { DestroyWWWConnection(m_Delegate); }

const uint8_t* iPhoneWWW::GetData() { return WWWConnectionDataBytes(m_Delegate); }
const uint8_t* iPhoneWWW::GetPartialData() { return WWWConnectionDataBytes(m_Delegate); }
int64_t iPhoneWWW::GetSize() { return WWWConnectionDataLength(m_Delegate); }
int64_t iPhoneWWW::GetPartialSize() { return WWWConnectionDataLength(m_Delegate); }
double iPhoneWWW::GetETA() { return m_Done ? 0.0 : m_ETA; }

void iPhoneWWW::Cancel()
{
    if (m_Done)
        return;
    // The transfer stops at its next arrival of data; the request is left not done.
    CancelWWWConnection(m_Delegate);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    // The length is not cut to 32 bits, as the expected length is not: above 2 GiB it would turn negative.
    return static_cast<float>(WWWConnectionDataLength(m_Delegate)) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress() { return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress); }

const char* iPhoneWWW::GetError()
{
    // Without a transport error the base's is told: a web stream that failed in its job would otherwise
    // read as a request that went well.
    if (!m_Error.empty())
        return m_Error.c_str();
    return WWW::GetError();
}

std::string iPhoneWWW::GetUrl() { return WWWConnectionURL(m_Delegate); }
std::string iPhoneWWW::GetResponseHeaders() { return m_ResponseHeader; }

void iPhoneWWW::WaitForStream()
{
    if (WebStreamJob* job = GetStreamJob())
        job->WaitAndIntegrate();
}

void iPhoneWWW::OnBytesReceived(bool finished) { FeedStream(finished); }

uint64_t iPhoneWWW::GetExpectedSize()
{
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    if (WebStreamJob* job = GetStreamJob())
        if (const WebStreamHeader* header = job->GetParsedHeader())
            return header->completeSize;
    return 0;
}

void iPhoneWWW::DidReceiveResponse(int, uint64_t expectedLength, const char* headerText)
{
    m_ResponseReceived = true;
    // Kept whole: cut to 32 bits, a download above 4 GiB would report a wrong progress and size.
    m_ExpectedLength = expectedLength;
    if (headerText != nullptr)
        m_ResponseHeader = headerText;
}

void iPhoneWWW::DidReceiveHTTPError(int status, const char* reason)
{
    char prefix[9];
    std::snprintf(prefix, sizeof prefix, "%d: ", status);
    m_Error = std::string(prefix) + (reason != nullptr ? reason : "");
    m_Done = true;
}

void iPhoneWWW::DidReceiveData(int64_t received, uint64_t expectedLength)
{
    double elapsed = ElapsedTimeSeconds() - m_StartTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    const double rate = static_cast<double>(received) / elapsed;
    double remaining = static_cast<double>(expectedLength) - static_cast<double>(received);
    if (remaining < 0.0)
        remaining = 0.0;
    // Before the first byte the rate is 0 and the quotient would be infinite (or not a number).
    m_ETA = rate > 0.0 ? remaining / rate : 0.0;
    OnBytesReceived(false);
}

void iPhoneWWW::DidSendData(int64_t written, int64_t expected)
{
    // A report with nothing to send would divide by zero and make the progress not a number.
    if (expected > 0)
        m_UploadProgress = static_cast<float>(written) / static_cast<float>(expected);
}

void iPhoneWWW::DidFinish()
{
    m_Done = true;
    OnBytesReceived(true);
}

void iPhoneWWW::DidFail(const char* error)
{
    m_Error = error != nullptr ? error : "";
    DidFinish();
}

void WWWDelegateResponse(void* udata, int status, uint64_t expectedLength, const char* headerText)
{
    RequestOf(udata)->DidReceiveResponse(status, expectedLength, headerText);
}
void WWWDelegateHTTPError(void* udata, int status, const char* reason) { RequestOf(udata)->DidReceiveHTTPError(status, reason); }
void WWWDelegateReceivedData(void* udata, int64_t received, uint64_t expectedLength)
{
    RequestOf(udata)->DidReceiveData(received, expectedLength);
}
void WWWDelegateSentData(void* udata, int64_t written, int64_t expected) { RequestOf(udata)->DidSendData(written, expected); }
void WWWDelegateFinished(void* udata) { RequestOf(udata)->DidFinish(); }
void WWWDelegateFailed(void* udata, const char* error) { RequestOf(udata)->DidFail(error); }
