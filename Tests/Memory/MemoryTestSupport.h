#pragma once
#include <string>
#include <vector>

// Collects what the log reports (from any thread) while an instance lives.
class CapturedLog
{
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> Messages() const;
    bool Contains(const std::string& text) const;
    size_t Count() const { return Messages().size(); }
};
