#include "Runtime/Networking/Cloud/CloudWebRequest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>

#include "Platform/Net/URLConnection.h"

namespace
{
class CurlCloudWebRequest final : public ICloudWebRequest, private URLConnectionDelegate
{
public:
    explicit CurlCloudWebRequest(double pumpSeconds) : m_PumpSeconds(pumpSeconds) {}
    ~CurlCloudWebRequest() override { m_Connection.reset(); }

    void Reset() override
    {
        m_Connection.reset();
        m_Done = false;
        m_Failed = false;
        m_HaveResponse = false;
        m_Response = URLResponse();
        m_Body.clear();
    }

    int Send(const std::string& url, const CloudHeaderMap& headers, const uint8_t* body, size_t length) override
    {
        Reset();
        URLParts parts;
        if (!ParseURL(url, parts))
            return 0;
        URLRequest request;
        request.url = url;
        request.method = body != nullptr ? "POST" : "GET";
        for (const auto& field : headers)
            request.headers.emplace_back(field.first, field.second);
        if (body != nullptr)
            request.body.assign(body, body + length);
        m_Connection = URLConnection::Start(request, this, &m_Group);
        return m_Connection != nullptr ? 1 : 0;
    }

    bool IsDone() override
    {
        if (m_Connection == nullptr)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(m_PumpSeconds);
        while (!m_Done)
        {
            m_Group.Pump(0.01);
            if (m_Done || std::chrono::steady_clock::now() >= deadline)
                break;
        }
        return m_Done;
    }

    const uint8_t* GetResponseBody(int32_t* length) override
    {
        const size_t size = std::min<size_t>(m_Body.size(), static_cast<size_t>(std::numeric_limits<int32_t>::max()));
        if (length != nullptr)
            *length = static_cast<int32_t>(size);
        return size != 0 ? reinterpret_cast<const uint8_t*>(m_Body.data()) : nullptr;
    }

    bool GetResponse(CloudHeaderMap& headers, int32_t& statusCode) override
    {
        headers.clear();
        statusCode = m_HaveResponse ? m_Response.status : 0;
        if (!m_HaveResponse)
            return false;
        for (const auto& field : m_Response.headers)
            headers[field.first] = field.second;
        const int status = m_Response.status;
        return !m_Failed && m_Done && ((status >= 200 && status < 300) || status == 304);
    }

private:
    void ConnectionDidReceiveResponse(URLConnection&, const URLResponse& response) override
    {
        m_Response = response;
        m_HaveResponse = true;
        m_Body.clear();
    }
    void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override
    {
        m_Body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void ConnectionDidFinishLoading(URLConnection&) override { m_Done = true; }
    void ConnectionDidFailWithError(URLConnection&, const std::string&) override
    {
        m_Failed = true;
        m_Done = true;
    }

    double m_PumpSeconds;
    URLConnectionGroup m_Group;
    std::unique_ptr<URLConnection> m_Connection;
    URLResponse m_Response;
    std::string m_Body;
    bool m_Done = false;
    bool m_Failed = false;
    bool m_HaveResponse = false;
};
} // namespace

std::unique_ptr<ICloudWebRequest> CreateCloudWebRequest(double pumpSeconds) { return std::make_unique<CurlCloudWebRequest>(pumpSeconds); }

const std::string* FindHeaderValue(const CloudHeaderMap& headers, const std::string& name)
{
    auto found = headers.find(name);
    if (found != headers.end())
        return &found->second;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    found = headers.find(upper);
    if (found != headers.end())
        return &found->second;
    // Field names are case-insensitive, and some servers send them in lower case.
    for (const auto& field : headers)
    {
        if (field.first.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(field.first[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same)
            return &field.second;
    }
    return nullptr;
}
