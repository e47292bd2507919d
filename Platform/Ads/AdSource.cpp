#include "Platform/Ads/AdSource.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/WholeFile.h"

namespace
{
AdSource* g_InstalledAdSource = nullptr;

// The whole file, or an error text.
bool ReadAdImage(const std::string& path, const char* name, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string reason;
    int failure = 0;
    const int fd = OpenFileDescriptor(path, O_RDONLY, false, reason, &failure);
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr)
    {
        if (fd >= 0)
            close(fd);
        // A pipe or a device named like an image is never opened: it could block or feed the read
        // without end.
        error = fd < 0 && failure == 0 ? std::string("the ad image ") + name + " " + reason : std::string("the ad folder has no ") + name;
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    bool tooLarge = false;
    for (;;)
    {
        const size_t got = std::fread(buffer, 1, sizeof(buffer), file);
        if (got == 0)
            break;
        if (bytes.size() + got > FolderAdSource::kMaxAdImageBytes)
        {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge)
        error = std::string("the ad image ") + name + " is larger than 16 MB";
    else if (failed)
        error = std::string("the ad image ") + name + " cannot be read";
    return error.empty();
}
} // namespace

const char* FolderAdSource::ImageName(AdKind kind)
{
    switch (kind)
    {
        case AdKind::MediumRectangle: return "rectangle.png";
        case AdKind::Interstitial: return "interstitial.png";
        case AdKind::Banner:
        default: return "banner.png";
    }
}

uint64_t FolderAdSource::Request(AdKind kind, AdAnswer answer)
{
    const uint64_t ticket = m_NextTicket++;
    m_Pending.push_back(Pending{ticket, kind, std::move(answer)});
    return ticket;
}

void FolderAdSource::Cancel(uint64_t ticket)
{
    if (m_Due != nullptr)
        for (Pending& due : *m_Due)
            if (due.ticket == ticket)
                due.ticket = 0;
    m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(), [ticket](const Pending& p) { return p.ticket == ticket; }),
                    m_Pending.end());
}

void FolderAdSource::Pump()
{
    // Requests made by the answers wait for the next pump.
    std::vector<Pending> due;
    due.swap(m_Pending);
    m_Due = &due;
    struct DueEnd
    {
        std::vector<Pending>*& due;
        ~DueEnd() { due = nullptr; }
    } dueEnd{m_Due};
    for (size_t i = 0; i < due.size(); ++i)
    {
        // Copied: the answer may cancel it (and so change the list's entry).
        const Pending request = due[i];
        // An answer may cancel a request still due in this pump.
        if (request.ticket == 0)
            continue;
        if (m_Folder.empty())
        {
            request.answer(nullptr, "no ad source is configured");
            continue;
        }
        AdCreative creative;
        creative.name = ImageName(request.kind);
        std::string error;
        if (ReadAdImage(m_Folder + "/" + creative.name, creative.name.c_str(), creative.image, error))
            request.answer(&creative, std::string());
        else
            request.answer(nullptr, error);
    }
}

AdSource& GetAdSource()
{
    if (g_InstalledAdSource != nullptr)
        return *g_InstalledAdSource;
    static std::unique_ptr<FolderAdSource> s_Environment = [] {
        std::string folder;
        if (!PathSettingFromEnvironment("QUARN_ADS_FOLDER", "no ad source", folder))
            folder.clear();
        return std::make_unique<FolderAdSource>(folder);
    }();
    return *s_Environment;
}

void SetAdSource(AdSource* source) { g_InstalledAdSource = source; }

void PumpAds() { GetAdSource().Pump(); }
