#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Web/WWW.h"

class QuarnWWWConnectionDelegate;

// The platform's web request: a WWW carried by the shell's HTTP transport. It keeps what the
// transport reports (header text, error text, expected length, completion); the bytes stay in the
// transport's delegate. Main thread only, so the partial-data lock does nothing.
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* body, int64_t bodyLength, const WWWHeaders& headers, bool cached,
              uint64_t hashLow, uint64_t hashHigh, uint32_t expectedCrc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    int64_t GetSize() override;
    int64_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Stops a running transfer at its next arrival of data; no callback comes after that and the
    // request stays not done. Nothing on a finished request.
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    std::string GetUrl() override;
    std::string GetResponseHeaders() override;
    bool IsDataComplete() override { return m_Done; }
    void WaitForStream() override;
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return m_Done; }

    virtual void OnBytesReceived(bool finished);
    // The announced body length; without one, a web stream's complete size once its header is parsed.
    virtual uint64_t GetExpectedSize();

    QuarnWWWConnectionDelegate* GetConnectionDelegate() const { return m_Delegate; }

    // The transport's reports (see the engine callbacks below).
    void DidReceiveResponse(int status, uint64_t expectedLength, const char* headerText);
    void DidReceiveHTTPError(int status, const char* reason);
    void DidReceiveData(int64_t received, uint64_t expectedLength);
    void DidSendData(int64_t written, int64_t expected);
    void DidFinish();
    void DidFail(const char* error);

protected:
    ~iPhoneWWW() override;

private:
    QuarnWWWConnectionDelegate* m_Delegate = nullptr;
    std::string m_ResponseHeader;
    std::string m_Error;
    double m_StartTime = 0.0;
    double m_ETA = 0.0;
    double m_UploadProgress = 0.0;
    uint64_t m_ExpectedLength = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;
};

// The engine callbacks the transport calls, each with the request it was started for.
void WWWDelegateResponse(void* udata, int status, uint64_t expectedLength, const char* headerText);
void WWWDelegateHTTPError(void* udata, int status, const char* reason);
void WWWDelegateReceivedData(void* udata, int64_t received, uint64_t expectedLength);
void WWWDelegateSentData(void* udata, int64_t written, int64_t expected);
void WWWDelegateFinished(void* udata);
void WWWDelegateFailed(void* udata, const char* error);
