#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

using CloudHeaderMap = std::map<std::string, std::string>;

// One web request at a time, used from one thread (a cloud service's web-request thread).
class ICloudWebRequest
{
public:
    virtual ~ICloudWebRequest() = default;
    // Forgets the last request (a running one is cancelled).
    virtual void Reset() = 0;
    // Starts a request: a POST of the body, or a GET when the body is null. Non-zero when it started.
    virtual int Send(const std::string& url, const CloudHeaderMap& headers, const uint8_t* body, size_t length) = 0;
    // Advances the request; true once it has ended, answered or not.
    virtual bool IsDone() = 0;
    // The response body of the ended request (null with length 0 when there is none).
    virtual const uint8_t* GetResponseBody(int32_t* length) = 0;
    // The response's header fields and HTTP status (0 when nothing was answered); true when the
    // request was answered with success (a 2xx status, or 304: the stored copy is current).
    virtual bool GetResponse(CloudHeaderMap& headers, int32_t& statusCode) = 0;
};

// The request over the engine's URL loading, its connection in a connection group of its own that
// the thread using the request pumps from IsDone. IsDone pumps for up to pumpSeconds, waiting for
// network activity meanwhile, so that a quick answer is seen on the first poll.
std::unique_ptr<ICloudWebRequest> CreateCloudWebRequest(double pumpSeconds = 0.05);

// The value of a header field: the name as given first, then the name with a to z upper-cased, then
// any field of that name in another case.
const std::string* FindHeaderValue(const CloudHeaderMap& headers, const std::string& name);
