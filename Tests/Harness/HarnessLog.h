#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the engine logs while the capture is installed: each entry of ReportMessage and each
// script log line, with its text, mode bits, context object (its instance ID and name, resolved when
// the entry is made) and the harness frame it came in. Console output is kept off the console. One
// capture listens at a time; entries raised on other threads are recorded too, so every reader takes
// the capture's lock and answers with copies, never with references into it.
//
// Errors (entries of the error, assert and exception log types) fail the running test when it is
// checked, unless an expectation covers them: ExpectError before the frames that raise it.
class HarnessLog
{
public:
    struct Entry
    {
        std::string text;
        int32_t mode = 0;
        int instanceID = 0;
        std::string contextName; // empty without a context object
        int frame = 0;           // the harness frame during which it was raised; 0 before the first
        bool tolerated = false;  // an error the guard lets pass (see Tolerate)
    };

    HarnessLog();
    ~HarnessLog();
    HarnessLog(const HarnessLog&) = delete;
    HarnessLog& operator=(const HarnessLog&) = delete;

    std::vector<Entry> Entries() const;
    // How many entries there are: the index the next one gets (for Tolerate).
    size_t EntryCount() const;
    // Console lines printed while installed (the ones entries print included).
    std::string Printed() const;
    void Clear();

    // Entries whose text is exactly this, and those whose text contains it.
    size_t Count(const std::string& text) const;
    size_t CountContaining(const std::string& fragment) const;
    // Fails the running test unless exactly one entry has this text; true when one has.
    bool ExpectOnce(const std::string& text) const;
    // The first entry with this text, if any.
    std::optional<Entry> Find(const std::string& text) const;

    // Errors whose text contains the fragment are expected from here on; each expectation must be met
    // by at least one error before CheckErrors.
    void ExpectError(const std::string& fragment);
    // Fails the running test for every error no expectation covers and every expectation no error
    // met; then forgets both, so each error is reported once. Returns whether all was as expected.
    bool CheckErrors();

    // The capture as lines "<frame> <log type> <text> [<context name>]": no instance IDs, addresses
    // or times, so two runs of one test compare equal.
    std::vector<std::string> Transcript() const;

    // Errors logged from entry index `from` on whose text starts with one of the prefixes pass the
    // guard; they stay in the capture.
    void Tolerate(size_t from, const std::vector<std::string>& prefixes);

    // The harness tells the frame being stepped.
    void SetFrame(int frame);

    static bool IsError(int32_t mode);

private:
    friend struct HarnessLogAccess;
    std::vector<Entry> m_Entries;
    std::string m_Printed;
    std::vector<std::string> m_ExpectedErrors;
    std::vector<bool> m_ExpectedErrorsMet;
    size_t m_CheckedEntries = 0;
    int m_Frame = 0;
};
