// The audio kit's clip loading. Internet clips over a scripted platform request class (nothing leaves
// the machine): one download shared by every source registered for the address, a second request while
// it runs answered by nothing, failures reported to the failure callback, a forgotten download let go.
// Resource clips: the localised folder from the manager's language choice, and a missing clip.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Web/WWW.h"
#include "Scripts/Engine/SystemLanguage.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::AudioResourceLoader;
using Sonvane::SonvaneCallback;

// What the scripted request class answers for one address.
struct SonvaneDownloadAnswer
{
    std::vector<uint8_t> bytes;
    std::string error;
    bool done = false;
};

std::map<std::string, std::shared_ptr<SonvaneDownloadAnswer>>& SonvaneDownloadAnswers()
{
    static std::map<std::string, std::shared_ptr<SonvaneDownloadAnswer>> answers;
    return answers;
}

class SonvaneScriptedDownload final : public WWW
{
public:
    SonvaneScriptedDownload(std::string url, std::shared_ptr<SonvaneDownloadAnswer> answer)
        : WWW(false, 0, 0, 0), m_Url(std::move(url)), m_Answer(std::move(answer))
    {
    }
    const uint8_t* GetData() override { return m_Answer->bytes.data(); }
    const uint8_t* GetPartialData() override { return m_Answer->bytes.data(); }
    int64_t GetSize() override { return m_Answer->done ? static_cast<int64_t>(m_Answer->bytes.size()) : 0; }
    int64_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return m_Answer->done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetError() override { return m_Answer->done && !m_Answer->error.empty() ? m_Answer->error.c_str() : nullptr; }
    std::string GetUrl() override { return m_Url; }
    bool IsDataComplete() override { return m_Answer->done; }
    void WaitForStream() override {}
    int GetRequestKind() override { return 1; }
    bool IsTransferDone() override { return m_Answer->done; }

private:
    std::string m_Url;
    std::shared_ptr<SonvaneDownloadAnswer> m_Answer;
};

WWW* SonvaneMakeDownload(const char* url, const void*, int64_t, const WWWHeaders&, bool, uint64_t, uint64_t, uint32_t)
{
    std::shared_ptr<SonvaneDownloadAnswer>& answer = SonvaneDownloadAnswers()[url];
    if (!answer)
        answer = std::make_shared<SonvaneDownloadAnswer>();
    return new SonvaneScriptedDownload(url, answer);
}

class SonvaneDownloads : public SonvaneSceneTest
{
protected:
    void SetUp() override
    {
        SonvaneSceneTest::SetUp();
        m_Previous = GetWWWFactory();
        SetWWWFactory(&SonvaneMakeDownload);
        SonvaneDownloadAnswers().clear();
        ManagerWith({{"Radio", {VariationSpec("Remote", 0.0f)}}});
        Frames(1);
        variation = VariationNamed("Radio", "Remote");
        ASSERT_TRUE(variation);
        onSuccess = SonvaneCallback::FromFunction([this] { ++successes; });
        onFailure = SonvaneCallback::FromFunction([this] { ++failures; });
    }
    void TearDown() override
    {
        SetWWWFactory(m_Previous);
        SonvaneDownloadAnswers().clear();
        SonvaneSceneTest::TearDown();
    }

    static std::shared_ptr<SonvaneDownloadAnswer> Answer(const std::string& url)
    {
        std::shared_ptr<SonvaneDownloadAnswer>& answer = SonvaneDownloadAnswers()[url];
        if (!answer)
            answer = std::make_shared<SonvaneDownloadAnswer>();
        return answer;
    }
    static SourceRef LooseSource(const std::string& name)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        SourceRef source = object->AddComponent<QuarnEngine::AudioSource>();
        source->set_playOnAwake(false);
        return source;
    }
    Ref<scripting::IEnumerator> Download(const std::string& url)
    {
        return AudioResourceLoader::DownloadClipIntoSources(url, variation, onSuccess, onFailure);
    }
    // Steps the coroutine once a frame until it ends; the number of steps it took.
    int RunToEnd(const Ref<scripting::IEnumerator>& routine)
    {
        int steps = 0;
        while (routine->MoveNext() && steps < 50)
        {
            ++steps;
            Frames(1);
        }
        return steps;
    }

    Ref<Sonvane::SoundGroupVariation> variation;
    Ref<SonvaneCallback> onSuccess, onFailure;
    int successes = 0, failures = 0;

private:
    WWWFactory m_Previous = nullptr;
};

// Two sources registered for one address share one download; a request while it runs gets nothing,
// one after it gets the loaded clip at once; a source registered later is handed the clip.
TEST_F(SonvaneDownloads, OneDownloadFillsEverySourceOfTheAddress)
{
    const std::string url = "http://sounds.test/step.wav";
    SourceRef first = LooseSource("First");
    SourceRef second = LooseSource("Second");
    AudioResourceLoader::AddClipTarget(url, first);
    AudioResourceLoader::AddClipTarget(url, second);
    Answer(url)->bytes = WaveFile16(std::vector<float>(ScriptedAudio::kRate / 10, 0.25f), 1, ScriptedAudio::kRate);

    Ref<scripting::IEnumerator> running = Download(url);
    ASSERT_TRUE(running->MoveNext()) << "waits for the transfer";
    Frames(2);
    EXPECT_TRUE(running->MoveNext());
    EXPECT_FALSE(Download(url)->MoveNext()) << "a second request while downloading ends at once";
    EXPECT_EQ(successes + failures, 0);

    Answer(url)->done = true;
    RunToEnd(running);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(first->get_clip());
    EXPECT_EQ(second->get_clip().Get(), first->get_clip().Get());
    EXPECT_NEAR(first->get_clip()->get_length(), 0.1f, 1e-3f);
    EXPECT_TRUE(AudioResourceLoader::IsLoaded(url));

    EXPECT_FALSE(Download(url)->MoveNext());
    EXPECT_EQ(successes, 2) << "a loaded address succeeds at once";
    SourceRef late = LooseSource("Late");
    AudioResourceLoader::AddClipTarget(url, late);
    EXPECT_EQ(late->get_clip().Get(), first->get_clip().Get());
    EXPECT_EQ(AudioResourceLoader::TargetCount(url), 3);

    // Forgetting the download clears every source and the registration.
    AudioResourceLoader::ForgetDownloadedClip(url);
    Frames(1);
    EXPECT_FALSE(AudioResourceLoader::IsLoaded(url));
    EXPECT_EQ(AudioResourceLoader::TargetCount(url), 0);
    EXPECT_FALSE(first->get_clip());
    EXPECT_FALSE(late->get_clip());
}

// A transfer error and a download for an address nobody registered: each is reported, the
// failure callback runs and no source gets a clip; a failed address is not tried again.
TEST_F(SonvaneDownloads, FailedDownloadsReportAndCallTheFailureCallback)
{
    struct Case
    {
        const char* name;
        std::string url;
        std::string error;
        bool registered;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"transfer error", "http://sounds.test/missing.wav", "404 Not Found", true, "404 Not Found"},
        {"nobody registered", "http://sounds.test/lonely.wav", "", false, "lonely.wav"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        successes = failures = 0;
        SourceRef source = LooseSource(std::string("Source ") + c.name);
        if (c.registered)
            AudioResourceLoader::AddClipTarget(c.url, source);
        std::shared_ptr<SonvaneDownloadAnswer> answer = Answer(c.url);
        answer->error = c.error;
        if (c.error.empty())
            answer->bytes = WaveFile16(std::vector<float>(ScriptedAudio::kRate / 20, 0.25f), 1, ScriptedAudio::kRate);
        answer->done = true;
        const size_t before = harness.Log().CountContaining(c.logged);
        RunToEnd(Download(c.url));
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(source->get_clip());
        EXPECT_FALSE(AudioResourceLoader::IsLoaded(c.url));
        EXPECT_GT(harness.Log().CountContaining(c.logged), before);
        EXPECT_FALSE(Download(c.url)->MoveNext());
        EXPECT_EQ(failures, 1) << "a failed address stays started: no retry, no report";
    }
    harness.Log().ExpectError("No audio source is registered for the internet file \"http://sounds.test/lonely.wav\"");
    EXPECT_TRUE(harness.Log().CheckErrors());
}
// Localised resource paths: the language folder from the manager's choice (fixed, saved by the player
// or the device's), used only when supported, else the fallback; a language change is seen at once.
TEST_F(SonvaneDownloads, LocalizedPathsFollowTheManagersLanguageChoice)
{
    using QuarnEngine::SystemLanguage;
    const Ref<Sonvane::SonvaneManager> manager = Sonvane::SonvaneManager::InstanceOrNull();
    ASSERT_TRUE(manager);
    manager->fallbackLanguage = int32_t(SystemLanguage::English);
    struct Case
    {
        const char* name;
        int32_t choice;
        SystemLanguage fixed;
        std::vector<SystemLanguage> supported;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"fixed and supported", 1, SystemLanguage::German, {SystemLanguage::German}, "German/Voice/hello"},
        {"fixed, not supported", 1, SystemLanguage::German, {SystemLanguage::French}, "English/Voice/hello"},
        {"saved by the player", 2, SystemLanguage::German, {SystemLanguage::French, SystemLanguage::German}, "French/Voice/hello"},
        {"device language, none supported", 0, SystemLanguage::German, {}, "English/Voice/hello"},
    };
    Sonvane::SavedAudioSettings::SetRuntimeLanguage(int32_t(SystemLanguage::French));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager->languageChoice = c.choice;
        manager->fixedLanguage = int32_t(c.fixed);
        manager->supportedLanguages->Clear();
        for (SystemLanguage language : c.supported)
            manager->supportedLanguages->Add(int32_t(language));
        AudioResourceLoader::ClearLanguageFolder();
        EXPECT_EQ(AudioResourceLoader::LocalizedResourcePath(true, "Voice/hello"), c.path);
        EXPECT_EQ(AudioResourceLoader::LocalizedResourcePath(false, "Voice/hello"), "Voice/hello");
    }
    // The player's choice changes: the folder is worked out again.
    manager->languageChoice = 2;
    manager->supportedLanguages->Add(int32_t(SystemLanguage::French));
    manager->supportedLanguages->Add(int32_t(SystemLanguage::German));
    AudioResourceLoader::ClearLanguageFolder();
    EXPECT_EQ(AudioResourceLoader::LanguageFolder(), "French");
    Sonvane::SavedAudioSettings::SetRuntimeLanguage(int32_t(SystemLanguage::German));
    EXPECT_EQ(AudioResourceLoader::LanguageFolder(), "German");
}

// A resource clip that does not exist: reported, nothing loaded, and the sources keep no clip.
TEST_F(SonvaneDownloads, AMissingResourceClipIsReportedAndLoadsNothing)
{
    SourceRef source = LooseSource("Speaker");
    AudioResourceLoader::AddClipTarget("Sounds/missing", source);
    EXPECT_FALSE(AudioResourceLoader::LoadResourceClipIntoSources("Sounds/missing", *variation));
    EXPECT_FALSE(AudioResourceLoader::IsLoaded("Sounds/missing"));
    EXPECT_FALSE(source->get_clip());
    EXPECT_GT(harness.Log().CountContaining("Sounds/missing"), 0u);
    // Removing a source from a path nobody registered is reported too.
    AudioResourceLoader::RemoveClipTarget("Sounds/never", source);
    EXPECT_GT(harness.Log().CountContaining("Sounds/never"), 0u);
    AudioResourceLoader::RemoveClipTarget("Sounds/missing", source);
    EXPECT_EQ(AudioResourceLoader::TargetCount("Sounds/missing"), 0);
    harness.Log().ExpectError("Sounds/missing");
    harness.Log().ExpectError("Sounds/never");
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace sonvanetest
