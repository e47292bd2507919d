#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the ad views get their ads. Nothing here reaches the network: the only source serves the
// images of a local folder. Main thread.

enum class AdKind : int32_t
{
    Banner = 0,          // a standard banner
    MediumRectangle = 1, // a medium rectangle
    Interstitial = 2,
};

// One served ad: its image as the file holds it (PNG), decoded by whoever shows it.
struct AdCreative
{
    std::string name;
    std::vector<uint8_t> image;
};

// The answer to one request: the ad, or null with a description of why there is none.
using AdAnswer = std::function<void(const AdCreative* creative, const std::string& error)>;

class AdSource
{
public:
    virtual ~AdSource() = default;
    // Asks for an ad of the kind. The answer comes from a later Pump, never from inside this call, so
    // a view that asks again from its answer hears on a later frame. The ticket cancels it.
    virtual uint64_t Request(AdKind kind, AdAnswer answer) = 0;
    virtual void Cancel(uint64_t ticket) = 0;
    // Answers the requests made before this call.
    virtual void Pump() = 0;
};

// Serves banner.png, rectangle.png and interstitial.png of its folder; without a folder every
// request fails with "no ad source is configured". Files are read when answered, up to 16 MB.
class FolderAdSource : public AdSource
{
public:
    static constexpr uint64_t kMaxAdImageBytes = uint64_t(16) << 20;

    explicit FolderAdSource(std::string folder) : m_Folder(std::move(folder)) {}
    uint64_t Request(AdKind kind, AdAnswer answer) override;
    void Cancel(uint64_t ticket) override;
    void Pump() override;

    // The file name served for the kind.
    static const char* ImageName(AdKind kind);

private:
    struct Pending
    {
        uint64_t ticket;
        AdKind kind;
        AdAnswer answer;
    };
    std::string m_Folder;
    std::vector<Pending> m_Pending;
    // The requests a pump is answering, which its answers may cancel.
    std::vector<Pending>* m_Due = nullptr;
    uint64_t m_NextTicket = 1;
};

// The source the ad views use: the one installed, else a folder source over QUARN_ADS_FOLDER (made on
// first use; none configured when the variable is unset or unusable).
AdSource& GetAdSource();
// Not owned; null goes back to the environment's.
void SetAdSource(AdSource* source);
// The frame's step: the source's Pump.
void PumpAds();
