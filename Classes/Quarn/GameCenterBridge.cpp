/*
 * Passes script requests for players, achievements and leaderboards to a GameServicesProvider and
 * carries the answers back to script methods. ShellGameCenterBridge takes the request and hands it
 * to the wrapper or leaderboard code, whose data-bearing answers are posted to
 * GameCenterCallbackQueue and run inside Deliver. That work gives its data to the scripts by
 * direct calls and then queues a closing notice, of which Deliver sends one per call. The requests
 * share a lazily made GameCenterState, an achievement cache and two view wrappers, which
 * ResetGameCenterBridge drops. InstallGameCenterBridge connects both ends: the script-facing
 * bridge and the player loop hook that calls Deliver.
 */
#include "Classes/Quarn/GameCenterBridge.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
const char* const kGameCenterNamespace = "QuarnEngine.SocialPlatforms.GameCenter";

// Not owned. While it is set, the registry is not consulted.
const GameCenterScriptClasses* g_GameCenterClassesOverride = nullptr;

// State that outlives a single request. It is reached through BridgeGlobals, which builds it on
// first use, and emptied by ResetGameCenterBridge.
struct GameCenterBridgeGlobals
{
    std::unique_ptr<GameCenterState> state;
    // No value means that the achievements have not been loaded or reported yet, which differs
    // from a loaded but empty map; reportProgress tells the two apart.
    std::optional<std::map<std::string, GameServicesAchievement>> achievementCache;
    bool showCompletionBanner = false;
    // Set while a view counts as shown. The view's own DidFinish method resets the pointer and so
    // destroys the wrapper.
    std::unique_ptr<AchievementWrapper> achievementWrapper;
    std::unique_ptr<LeaderboardWrapper> leaderboardWrapper;
};
GameCenterBridgeGlobals& BridgeGlobals()
{
    static GameCenterBridgeGlobals globals;
    return globals;
}

ShellGameCenterBridge g_ShellGameCenterBridge;

// Goes through GetGameCenterState, so it makes the state if need be. The result can be null, and
// it can also be set while the state is not available, because of the version test there.
GameServicesProvider* Provider() { return GetGameCenterState().provider; }

// A provider answer, brought to the main thread.
template<class F>
auto OnMainThread(F work)
{
    // The returned callable copies the answer's arguments into a tuple, so nothing in the posted
    // work refers to the provider's own data. It moves the work out on its first call and
    // therefore serves one answer. The posted closure is stored in a std::function, which demands
    // that it be copyable; captures in the work must be copyable too, such as a shared_ptr for a
    // counter.
    return [work = std::move(work)](auto&&... answer) mutable {
        GetGameCenterCallbackQueue().Post(
            [work = std::move(work), answer = std::make_tuple(std::decay_t<decltype(answer)>(answer)...)]() mutable { std::apply(work, answer); });
    };
}

// An invocation without a method is dropped quietly. This lets callers push arguments and invoke
// without first checking whether the platform class or the method was found.
void InvokeGameCenter(ScriptingInvocation& invocation)
{
    if (invocation.method == nullptr)
        return;
    invocation.InvokeChecked();
}

ScriptingInvocation PlatformInvocation(const char* method)
{
    // Without the platform class an empty invocation comes back, which InvokeGameCenter ignores.
    const scripting::ScriptClass* platform = GetGameCenterScriptClasses().platform;
    return platform != nullptr ? ScriptingInvocation(platform, method) : ScriptingInvocation();
}

// Fills a record of the class field by field, in declaration order.
scripting::Value NewRecord(const scripting::ScriptClass* recordClass, std::initializer_list<scripting::Value> values)
{
    // With no class the result is a null value, which CallGameCenterCallbackWithRecord takes as a
    // sign to skip the call.
    if (recordClass == nullptr)
        return scripting::Value();
    scripting::Value record = recordClass->CreateInstance();
    auto value = values.begin();
    // Values are matched to fields by position, so the lists in the Gc...Record functions must
    // keep the order in which the script class declares its fields. Static fields use up no value,
    // and fields beyond the end of the list keep their defaults.
    for (const scripting::ScriptField* field : recordClass->GetDeclaredFields())
    {
        if (field->IsStatic() || value == values.end())
            continue;
        // A null value leaves its field at the default but still counts as a position. In an
        // achievement description the third value is null, so the third field is skipped and
        // achievedDescription goes to the fourth.
        if (!value->IsNull())
            field->SetValue(record, *value);
        ++value;
    }
    return record;
}

// Calls a method on a leaderboard's script object. With a recordClass the argument goes as a
// pointer to struct data; otherwise its kind decides between string and object, and a null value
// goes as a null object.
void CallLeaderboardMethod(scripting::ScriptObject* object, const char* method, const scripting::Value& argument, bool onlyWhenMatching,
                           const scripting::ScriptClass* recordClass)
{
    ScriptingInvocation invocation(object, method);
    if (invocation.method == nullptr)
        return;
    // The struct pointer needs mutable storage, and the storage must last until the invocation has
    // run; this local copy gives both.
    scripting::Value copy = argument;
    if (recordClass != nullptr)
        invocation.Arguments().PushValuePointer(recordClass, copy.GetMutableStructData());
    else if (copy.GetKind() == scripting::ValueKind::String)
        invocation.Arguments().PushString(copy.GetString());
    else if (copy.GetKind() == scripting::ValueKind::Object || copy.IsNull())
        invocation.Arguments().PushObject(copy.IsNull() ? nullptr : copy.GetObject());
    if (onlyWhenMatching)
        invocation.InvokeIfArgumentsMatch();
    else
        invocation.InvokeChecked();
}

// Reads numbers separated by dots and stops at the first thing that is not one: "4.3.5" gives 4,
// 3, 5, "5.0b2" gives 5, 0, and text that starts with a letter gives an empty list.
std::vector<int> ParseVersionNumbers(const std::string& text)
{
    std::vector<int> numbers;
    const char* at = text.c_str();
    while (*at != '\0')
    {
        char* end = nullptr;
        const long number = std::strtol(at, &end, 10);
        if (end == at)
            break;
        numbers.push_back(static_cast<int>(number));
        // Steps over the dot. After a trailing dot, as in "5.", this reaches the end of the string
        // and the loop ends with just the 5.
        at = *end == '.' ? end + 1 : end;
        if (*end != '.')
            break;
    }
    return numbers;
}

// Shared by the leaderboard objects and the plain category query. With flag set, the answer goes
// to the setters of the record's script object and then to a notice; without it, the scores go as
// one array to the platform class.
void LoadLeaderboardScores(const GameServicesLeaderboardQuery& query, GameCenterLeaderboard* record, bool flag)
{
    GameServicesProvider* provider = Provider();
    if (provider == nullptr)
        return;
    // The record can be disposed of while the request is under way. The weak pointer expires along
    // with the record's own alive pointer, so the answer can tell without touching freed memory.
    std::weak_ptr<bool> alive = record != nullptr ? std::weak_ptr<bool>(record->alive) : std::weak_ptr<bool>();
    if (record != nullptr)
        record->loading = true;
    // The raw record pointer is captured only to be used after alive has been checked.
    provider->LoadScores(query, OnMainThread([record, alive, flag](std::string error, GameServicesLeaderboard board) {
        GameCenterLeaderboard* live = (record != nullptr && !alive.expired()) ? record : nullptr;
        // Cleared before the script calls below, so a setter that asks LeaderboardLoading already
        // gets false.
        if (live != nullptr)
            live->loading = false;
        const GameCenterScriptClasses& classes = GetGameCenterScriptClasses();
        std::vector<scripting::Value> records;
        if (!error.empty())
        {
            // The providers answer an error with no scores, so the array handed on is empty.
            LogPrintf("Failed to load scores %s\n", error.c_str());
            if (flag)
                GetGameCenterCallbackQueue().Queue("LeaderboardCallbackWrapper", 0);
        }
        else
        {
            for (size_t i = 0; i < board.scores.size(); ++i)
            {
                const GameServicesScore& score = board.scores[i];
                LogPrintf("Nr %d: %s - %s - %" PRId64 "\n", static_cast<int>(i), score.playerID.c_str(), score.formattedValue.c_str(),
                          score.date);
                records.push_back(GcScoreRecord(score));
            }
        }
        // Made on failure too: with the class present and no records this is an array of length 0,
        // not null.
        scripting::Ref<scripting::ScriptObject> array = GcRecordArray(classes.scoreData, records);
        if (error.empty() && flag)
        {
            // A request whose script object went hears nothing more.
            if (live != nullptr && live->scriptObject != nullptr)
            {
                // Read once, because a setter may dispose of the leaderboard and free the record
                // behind live. The tests of alive before the later calls stop the sequence when
                // that happens.
                scripting::ScriptObject* owner = live->scriptObject;
                CallLeaderboardMethod(owner, "SetScores", scripting::Value(array), true, nullptr);
                if (board.hasLocalPlayerScore && !alive.expired())
                    CallLeaderboardMethod(owner, "SetLocalScore", GcScoreRecord(board.localPlayerScore), false, classes.scoreData);
                if (!alive.expired())
                {
                    // A boxed System.UInt32.
                    const scripting::ScriptMethod* setMaxRange = owner->GetClass()->FindMethod("SetMaxRange", 1);
                    scripting::Value maxRange(board.maxRange);
                    std::exception_ptr exception;
                    if (setMaxRange != nullptr)
                        setMaxRange->TryInvoke(owner, &maxRange, 1, exception);
                    if (exception)
                        ReportDroppedResultException(exception, 0);
                }
                if (!alive.expired())
                    CallLeaderboardMethod(owner, "SetTitle", scripting::Value(board.title), false, nullptr);
            }
            // Queued and not called, so the script hears of completion after the setters have run.
            // It is queued even when the record has gone.
            GetGameCenterCallbackQueue().Queue("LeaderboardCallbackWrapper", 1);
        }
        if (!flag)
        {
            ScriptingInvocation invocation = PlatformInvocation("ScoreLoaderCallbackWrapper");
            invocation.Arguments().PushArray(array.Get());
            InvokeGameCenter(invocation);
        }
    }));
}

// Attaches a new request record to the script object through its handle pointer, which owns it
// until LeaderboardDispose. Returns null if the object is not a handle object, and the callers
// then drop the request.
GameCenterLeaderboard* NewLeaderboardRecord(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        return nullptr;
    // A second load releases the first record; its answer, if still to come, finds it gone.
    g_ShellGameCenterBridge.LeaderboardDispose(self);
    auto* record = new GameCenterLeaderboard();
    record->scriptObject = self;
    handle->handlePtr = record;
    return record;
}
} // namespace

const GameCenterScriptClasses& GetGameCenterScriptClasses()
{
    if (g_GameCenterClassesOverride != nullptr)
        return *g_GameCenterClassesOverride;
    static GameCenterScriptClasses found;
    // A class that was not found is looked up again on the next call, so asking before the script
    // assembly is loaded does no lasting harm.
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    if (found.platform == nullptr)
        found.platform = registry.FindClass("QuarnEngine.dll", kGameCenterNamespace, "GameCenterPlatform");
    // scoreData stands for the group of four: it is assigned last, and while it is null the four
    // are looked up again together.
    if (found.scoreData == nullptr)
    {
        found.userProfileData = registry.FindClass("QuarnEngine.dll", kGameCenterNamespace, "GcUserProfileData");
        found.achievementDescriptionData = registry.FindClass("QuarnEngine.dll", kGameCenterNamespace, "GcAchievementDescriptionData");
        found.achievementData = registry.FindClass("QuarnEngine.dll", kGameCenterNamespace, "GcAchievementData");
        found.scoreData = registry.FindClass("QuarnEngine.dll", kGameCenterNamespace, "GcScoreData");
    }
    return found;
}

// Keeps the pointer and not a copy, so the object must live until another call replaces it. Null
// goes back to the registry lookup.
void SetGameCenterScriptClasses(const GameCenterScriptClasses* classes) { g_GameCenterClassesOverride = classes; }

// The method name is stored as a pointer, so it must stay valid until delivery; the callers here
// pass string literals. The lock allows calls from a provider's own thread.
void GameCenterCallbackQueue::Queue(const char* method, int32_t argument)
{
    Mutex::AutoLock lock(m_Lock);
    m_Notices.push_back(Entry{method, argument});
}

void GameCenterCallbackQueue::Post(std::function<void()> work)
{
    Mutex::AutoLock lock(m_Lock);
    m_Work.push_back(std::move(work));
}

// Runs the posted work until none is left, then sends at most one notice. Three queued notices
// therefore need three calls, which spreads their script methods over successive calls.
void GameCenterCallbackQueue::Deliver()
{
    RunPostedWork();
    // The lock stays held while the notice's script method runs; it is recursive, so the method may
    // queue notices of its own.
    Mutex::AutoLock lock(m_Lock);
    if (m_Notices.empty())
        return;
    // Copied and removed before the call, because the method may queue more notices or clear the
    // queue and so invalidate a reference into it.
    const Entry entry = m_Notices.front();
    m_Notices.pop_front();
    if (entry.method == nullptr)
        return;
    // kNoArgument marks a notice whose script method takes no parameter; other values, 0 included,
    // are passed on.
    if (entry.argument == kNoArgument)
        CallGameCenterCallback(entry.method);
    else
        CallGameCenterCallback(entry.method, entry.argument);
}

void GameCenterCallbackQueue::RunPostedWork()
{
    // The answers first, in the order they came, so that their data reaches the scripts before the
    // notices they queue; work posted meanwhile runs too.
    for (;;)
    {
        // Declared outside the locked block so that the work runs, and is destroyed, with the lock
        // free. Other threads can post meanwhile, and the work itself may use the queue.
        std::function<void()> work;
        {
            Mutex::AutoLock lock(m_Lock);
            if (m_Work.empty())
                break;
            work = std::move(m_Work.front());
            m_Work.pop_front();
        }
        work();
    }
}

size_t GameCenterCallbackQueue::PendingNotices() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Notices.size();
}

std::vector<std::string> GameCenterCallbackQueue::PendingNoticeNames() const
{
    Mutex::AutoLock lock(m_Lock);
    std::vector<std::string> names;
    for (const Entry& entry : m_Notices)
        names.push_back(entry.method != nullptr ? entry.method : "");
    return names;
}

size_t GameCenterCallbackQueue::PendingWork() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Work.size();
}

void GameCenterCallbackQueue::Clear()
{
    // The pending work is swapped out and destroyed after the lock is released, since destroying
    // captured values may run code of their own.
    std::deque<std::function<void()>> work;
    {
        Mutex::AutoLock lock(m_Lock);
        m_Notices.clear();
        work.swap(m_Work);
    }
}

GameCenterCallbackQueue& GetGameCenterCallbackQueue()
{
    static GameCenterCallbackQueue queue;
    return queue;
}

void DeliverGameCenterCallback() { GetGameCenterCallbackQueue().Deliver(); }

void CallGameCenterCallback(const char* method)
{
    ScriptingInvocation invocation = PlatformInvocation(method);
    InvokeGameCenter(invocation);
}

void CallGameCenterCallback(const char* method, int32_t value)
{
    ScriptingInvocation invocation = PlatformInvocation(method);
    invocation.Arguments().PushInt(value);
    InvokeGameCenter(invocation);
}

// The object may be null and is passed on as such.
void CallGameCenterCallback(const char* method, scripting::ScriptObject* object)
{
    ScriptingInvocation invocation = PlatformInvocation(method);
    invocation.Arguments().PushObject(object);
    InvokeGameCenter(invocation);
}

void CallGameCenterCallback(const char* method, scripting::ScriptObject* object, int32_t index)
{
    ScriptingInvocation invocation = PlatformInvocation(method);
    invocation.Arguments().PushObject(object);
    invocation.Arguments().PushInt(index);
    InvokeGameCenter(invocation);
}

// Passes a pointer into the record's own struct data, so the record is taken by reference and must
// stay alive until the call returns. A null record, which results from a missing class, skips the
// call.
void CallGameCenterCallbackWithRecord(const char* method, scripting::Value& record)
{
    ScriptingInvocation invocation = PlatformInvocation(method);
    if (record.IsNull())
        return;
    invocation.Arguments().PushValuePointer(record.GetClass(), record.GetMutableStructData());
    InvokeGameCenter(invocation);
}

void CallGameCenterCallbackWithRecord(const char* method, scripting::Value& record, int32_t index)
{
    ScriptingInvocation invocation = PlatformInvocation(method);
    if (record.IsNull())
        return;
    invocation.Arguments().PushValuePointer(record.GetClass(), record.GetMutableStructData());
    invocation.Arguments().PushInt(index);
    InvokeGameCenter(invocation);
}

// Compares number by number and counts missing parts as 0, so "4.1" equals "4.1.0" and passes. A
// plain text comparison would put "10.0" before "5.0"; here 10 against 5 decides at the first
// number.
bool SystemVersionAtLeast(const char* version)
{
    const std::vector<int> system = ParseVersionNumbers(GetDeviceIdentity().systemVersion);
    const std::vector<int> wanted = ParseVersionNumbers(version);
    for (size_t i = 0; i < std::max(system.size(), wanted.size()); ++i)
    {
        const int have = i < system.size() ? system[i] : 0;
        const int want = i < wanted.size() ? wanted[i] : 0;
        if (have != want)
            return have > want;
    }
    return true;
}

// Flags go into the records as 0 or 1 in 32-bit integers, here and in the achievement records.
scripting::Value GcUserProfileRecord(const GameServicesPlayer& player, scripting::ScriptObject* image)
{
    return NewRecord(GetGameCenterScriptClasses().userProfileData,
                     {scripting::Value(player.alias), scripting::Value(player.playerID), scripting::Value(int32_t(player.isFriend ? 1 : 0)),
                      scripting::Value(image)});
}

// The null third value holds the place of a field that is left at its default; the picture follows
// separately through SetAchievementDescriptionImage.
scripting::Value GcAchievementDescriptionRecord(const GameServicesAchievementDescription& description)
{
    return NewRecord(GetGameCenterScriptClasses().achievementDescriptionData,
                     {scripting::Value(description.identifier), scripting::Value(description.title), scripting::Value(),
                      scripting::Value(description.achievedDescription), scripting::Value(description.unachievedDescription),
                      scripting::Value(int32_t(description.hidden ? 1 : 0)), scripting::Value(description.maximumPoints)});
}

scripting::Value GcAchievementRecord(const GameServicesAchievement& achievement)
{
    return NewRecord(GetGameCenterScriptClasses().achievementData,
                     {scripting::Value(achievement.identifier), scripting::Value(achievement.percentComplete),
                      scripting::Value(int32_t(achievement.completed ? 1 : 0)), scripting::Value(int32_t(achievement.hidden ? 1 : 0)),
                      scripting::Value(static_cast<int32_t>(achievement.lastReportedDate))});
}

scripting::Value GcScoreRecord(const GameServicesScore& score)
{
    // The 64-bit score is split into a low and a high 32-bit half. A score of 5000000000 gives low
    // 705032704 and high 1, as 1 * 4294967296 + 705032704 is the score. Going through an unsigned
    // type keeps the bits of negative scores, so -1 gives -1 in both halves.
    const uint64_t bits = static_cast<uint64_t>(score.value);
    return NewRecord(GetGameCenterScriptClasses().scoreData,
                     {scripting::Value(score.category), scripting::Value(static_cast<int32_t>(static_cast<uint32_t>(bits))),
                      scripting::Value(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))),
                      scripting::Value(static_cast<int32_t>(score.date)), scripting::Value(score.formattedValue),
                      scripting::Value(score.playerID), scripting::Value(score.rank)});
}

// Builds a script array of the record class. Null means that the class or its array support is
// missing, while an empty list gives an empty array.
scripting::Ref<scripting::ScriptObject> GcRecordArray(const scripting::ScriptClass* recordClass, const std::vector<scripting::Value>& records)
{
    if (recordClass == nullptr)
        return nullptr;
    const scripting::ScriptClass* arrayClass = recordClass->GetArrayClass();
    const scripting::CollectionOps* ops = arrayClass != nullptr ? arrayClass->GetCollectionOps() : nullptr;
    if (ops == nullptr || ops->createArray == nullptr)
        return nullptr;
    scripting::Ref<scripting::ScriptObject> array = ops->createArray(static_cast<int32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        ops->set(array.Get(), static_cast<int32_t>(i), records[i]);
    return array;
}

// A 76x76 texture that stands in where no picture can be had. Its size is set here, but its pixels
// are not filled.
scripting::Ref<scripting::ScriptObject> NewPlaceholderImage()
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->ResetSizeAndFormat(76, 76, kTexFormatARGB32, 0, 1);
    return scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(texture));
}

// The result depends on the texture being made, not on the decoding: data that fails to decode
// still yields a texture object.
scripting::Ref<scripting::ScriptObject> TextureFromUIImage(const std::vector<uint8_t>& png)
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    // An image comes as its encoded bytes, whose size only the decoder knows; the loader sizes the
    // texture to what it decodes.
    if (texture->ResetSizeAndFormat(0, 0, kTexFormatARGB32, 0, 1))
        LoadImageIntoTexture(*texture, png.data(), png.size(), 0, false);
    return scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(texture));
}

scripting::Ref<scripting::ScriptObject> TextureFromPhotoResult(const std::string& error, const GameServicesPhoto& photo)
{
    // Picture bytes win over an error: the placeholder is used only when there is an error and no
    // bytes came with it.
    if (!error.empty() && photo.png.empty())
        return NewPlaceholderImage();
    return TextureFromUIImage(photo.png);
}

// Made on first use and kept until ResetGameCenterBridge, so a provider that is registered later
// is not noticed before a reset.
GameCenterState& GetGameCenterState()
{
    GameCenterBridgeGlobals& globals = BridgeGlobals();
    if (!globals.state)
    {
        globals.state = std::make_unique<GameCenterState>();
        globals.state->provider = GetGameServicesProvider();
        // A true value implies that provider is not null, and the bridge methods rely on this when
        // they test available and then use provider without a check.
        globals.state->available = globals.state->provider != nullptr && SystemVersionAtLeast("4.1");
    }
    return *globals.state;
}

// The pointer goes stale when the cache is reset, so callers should not keep it across requests.
std::map<std::string, GameServicesAchievement>* GetAchievementCache()
{
    auto& cache = BridgeGlobals().achievementCache;
    return cache ? &*cache : nullptr;
}

AchievementWrapper* GetShownAchievementWrapper() { return BridgeGlobals().achievementWrapper.get(); }
LeaderboardWrapper* GetShownLeaderboardWrapper() { return BridgeGlobals().leaderboardWrapper.get(); }

// Announces the number of players, sends one record per player and then arranges the closing
// notice. condition chooses the friends methods over the users methods. From version 5.0 on,
// photos are requested and the last one to finish queues the notice; before that, records carry a
// placeholder and the notice is queued at once.
void PlayerWrapper::processUsers(const std::vector<GameServicesPlayer>& players, bool condition)
{
    const int32_t count = static_cast<int32_t>(players.size());
    CallGameCenterCallback(condition ? "ClearFriends" : "ClearUsers", count);
    const bool photos = SystemVersionAtLeast("5.0");
    // This request's own count of finished photos. One counter shared by every request would let
    // overlapping requests of different sizes run past each other's counts, so that neither request's
    // notice would ever be queued.
    auto finished = std::make_shared<int32_t>(0);
    for (int32_t i = 0; i < count; ++i)
    {
        const GameServicesPlayer& player = players[static_cast<size_t>(i)];
        scripting::Ref<scripting::ScriptObject> image = photos ? nullptr : NewPlaceholderImage();
        scripting::Value record = GcUserProfileRecord(player, image.Get());
        CallGameCenterCallbackWithRecord(condition ? "SetFriends" : "SetUser", record, i);
        if (photos && Provider() != nullptr)
            Provider()->LoadPlayerPhoto(player.playerID,
                                        OnMainThread([i, count, condition, finished](std::string error, GameServicesPhoto photo) {
                                            // A failed photo still yields a placeholder and still
                                            // counts, so one failure does not hold back the
                                            // notice. The index i puts the picture in the right
                                            // slot in whatever order the photos arrive.
                                            scripting::Ref<scripting::ScriptObject> texture = TextureFromPhotoResult(error, photo);
                                            CallGameCenterCallback(condition ? "SetFriendImage" : "SetUserImage", texture.Get(), i);
                                            // With three players the count goes 1, 2, 3 and the
                                            // third answer queues the notice. The counter needs no
                                            // lock, because this code runs as posted work and not
                                            // on the provider's thread.
                                            if (++*finished == count)
                                            {
                                                *finished = 0;
                                                triggerCallback(condition);
                                            }
                                        }));
    }
    // No photo answer will come in these cases, so the notice cannot wait for one.
    if (count == 0 || !photos)
        triggerCallback(condition);
}

void PlayerWrapper::loadFriends()
{
    GameServicesProvider* provider = Provider();
    if (provider == nullptr)
        return;
    // The error is not looked at: an empty id list makes loadUsers queue the friends notice
    // straight away.
    provider->LoadFriends(OnMainThread([](std::string, std::vector<std::string> ids) { loadUsers(ids, true); }));
}

void PlayerWrapper::loadUsers(const std::vector<std::string>& ids, bool condition)
{
    if (ids.empty())
        return triggerCallback(condition);
    // Without a provider the request goes nowhere and nothing answers it.
    GameServicesProvider* provider = Provider();
    if (provider == nullptr)
        return;
    provider->LoadPlayers(ids, OnMainThread([condition](std::string error, std::vector<GameServicesPlayer> players) {
        // The notice is sent without a ClearFriends or ClearUsers call, so the request ends but no
        // new list is announced.
        if (!error.empty() || players.empty())
            triggerCallback(condition);
        else
            processUsers(players, condition);
    }));
}

// The friends notice carries the argument 1, while the users notice has none; the script methods
// differ in their parameters.
void PlayerWrapper::triggerCallback(bool condition)
{
    if (condition)
        GetGameCenterCallbackQueue().Queue("TriggerFriendsCallbackWrapper", 1);
    else
        GetGameCenterCallbackQueue().Queue("TriggerUsersCallbackWrapper");
}

void AchievementWrapper::loadAchievementDescriptions()
{
    GameServicesProvider* provider = Provider();
    if (provider == nullptr)
        return;
    provider->LoadAchievementDescriptions(OnMainThread([](std::string error, std::vector<GameServicesAchievementDescription> descriptions) {
        GameCenterCallbackQueue& queue = GetGameCenterCallbackQueue();
        if (!error.empty())
        {
            LogPrintf("Failed to load achievement descriptions %s\n", error.c_str());
            // On an error both steps are notices, so they reach the scripts in this order in two
            // separate deliveries. On success the clear is a direct call, since the records that
            // follow need it done first.
            queue.Queue("ClearAchievementDescriptions", 0);
            queue.Queue("TriggerAchievementDescriptionCallback");
            return;
        }
        const int32_t count = static_cast<int32_t>(descriptions.size());
        CallGameCenterCallback("ClearAchievementDescriptions", count);
        if (count == 0)
        {
            queue.Queue("TriggerAchievementDescriptionCallback");
            return;
        }
        // The request's own count, as for player photos.
        auto finished = std::make_shared<int32_t>(0);
        for (int32_t i = 0; i < count; ++i)
        {
            const GameServicesAchievementDescription& description = descriptions[static_cast<size_t>(i)];
            scripting::Value record = GcAchievementDescriptionRecord(description);
            // The record goes out before its picture is requested, so the script has an entry at
            // index i when the picture arrives.
            CallGameCenterCallbackWithRecord("SetAchievementDescription", record, i);
            if (Provider() == nullptr)
                continue;
            Provider()->LoadAchievementDescriptionImage(
                description.identifier, OnMainThread([i, count, finished](std::string imageError, GameServicesPhoto image) {
                    // An image that failed to load is not handed on.
                    scripting::Ref<scripting::ScriptObject> texture = imageError.empty() ? TextureFromUIImage(image.png) : nullptr;
                    if (texture != nullptr)
                        CallGameCenterCallback("SetAchievementDescriptionImage", texture.Get(), i);
                    // Counted outside the test for a texture, so pictures that failed also bring
                    // the closing notice nearer.
                    if (++*finished == count)
                    {
                        *finished = 0;
                        GetGameCenterCallbackQueue().Queue("TriggerAchievementDescriptionCallback");
                    }
                }));
        }
    }));
}

// Hands the achievements to the scripts as one array and renews the cache. On an error the old
// cache stays and the scripts receive an empty array.
void AchievementWrapper::loadAchievements()
{
    GameServicesProvider* provider = Provider();
    if (provider == nullptr)
        return;
    provider->LoadAchievements(OnMainThread([](std::string error, std::vector<GameServicesAchievement> achievements) {
        std::vector<scripting::Value> records;
        if (!error.empty())
            LogPrintf("Failed to load achievements %s\n", error.c_str());
        else
        {
            std::map<std::string, GameServicesAchievement> cache;
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const GameServicesAchievement& achievement = achievements[i];
                LogPrintf("Nr %d: %s - %d - %" PRId64 "\n", static_cast<int>(i), achievement.identifier.c_str(),
                          achievement.completed ? 1 : 0, achievement.lastReportedDate);
                // If an identifier occurs twice, the later entry wins in the cache, while the
                // array for the scripts keeps both.
                cache[achievement.identifier] = achievement;
                records.push_back(GcAchievementRecord(achievement));
            }
            BridgeGlobals().achievementCache = std::move(cache);
        }
        scripting::Ref<scripting::ScriptObject> array = GcRecordArray(GetGameCenterScriptClasses().achievementData, records);
        ScriptingInvocation invocation = PlatformInvocation("AchievementCallbackWrapper");
        invocation.Arguments().PushArray(array.Get());
        InvokeGameCenter(invocation);
    }));
}

void AchievementWrapper::reportProgress(double progress, const std::string& identifier)
{
    GameServicesProvider* provider = Provider();
    if (provider == nullptr)
        return;
    if (GetAchievementCache() != nullptr)
        reportProgressWithCache(progress, identifier);
    provider->LoadAchievements(OnMainThread([progress, identifier](std::string error, std::vector<GameServicesAchievement> achievements) {
        if (!error.empty())
            return;
        auto& cache = BridgeGlobals().achievementCache;
        // Checked again because a load or report that finished meanwhile may have made the cache,
        // and its entries can hold newer progress than this answer.
        if (!cache)
        {
            cache.emplace();
            for (const GameServicesAchievement& achievement : achievements)
                (*cache)[achievement.identifier] = achievement;
        }
        reportProgressWithCache(progress, identifier);
    }));
}

// Reports progress only when it rises. With 40 in the cache, 60 is stored and sent, while 30 sends
// nothing and queues the notice with 0; an achievement at 100 is not sent again. Creates the cache
// if there is none.
void AchievementWrapper::reportProgressWithCache(double progress, const std::string& identifier)
{
    auto& cache = BridgeGlobals().achievementCache;
    if (!cache)
        cache.emplace();
    std::optional<GameServicesAchievement> toReport;
    auto found = cache->find(identifier);
    if (found != cache->end())
    {
        if (!(found->second.percentComplete >= 100.0 || found->second.percentComplete >= progress))
        {
            found->second.percentComplete = progress;
            // A copy, so what is sent does not depend on the cache entry staying in place.
            toReport = found->second;
        }
    }
    else
    {
        LogPrintf("Looking for %s, cache count is %zu\n", identifier.c_str(), cache->size());
        GameServicesAchievement created;
        created.identifier = identifier;
        created.percentComplete = progress;
        // Decided when the entry is first made; an achievement that is already cached keeps the
        // setting it came with.
        created.showsCompletionBanner = SystemVersionAtLeast("5.0") && BridgeGlobals().showCompletionBanner;
        (*cache)[identifier] = created;
        toReport = created;
    }
    GameServicesProvider* provider = Provider();
    if (!toReport || provider == nullptr)
    {
        GetGameCenterCallbackQueue().Queue("ProgressCallbackWrapper", 0);
        return;
    }
    // Not wrapped in OnMainThread: it touches no script object and only queues a notice, which the
    // queue's lock covers on whatever thread the answer comes.
    provider->ReportAchievement(*toReport, [](const std::string& error) {
        GetGameCenterCallbackQueue().Queue("ProgressCallbackWrapper", error.empty() ? 1 : 0);
    });
}

void AchievementWrapper::showAchievementsUI()
{
    m_AchievementsView = true;
    // Nothing is drawn here: the shell closes the view on the next frame.
    GetGameCenterCallbackQueue().Post([] {
        // Looks the wrapper up again and does not capture this, because the wrapper may be gone by
        // then. After two show calls in a row, the first posted close destroys it and the second
        // finds null.
        if (AchievementWrapper* shown = GetShownAchievementWrapper())
            shown->achievementViewControllerDidFinish();
    });
}

// Destroys the object it is called on, so neither this method nor its caller may touch the wrapper
// afterwards.
void AchievementWrapper::achievementViewControllerDidFinish() { BridgeGlobals().achievementWrapper.reset(); }

void LeaderboardWrapper::showLeaderboardUI(const std::string* category, int64_t timeScope)
{
    m_LeaderboardController = true;
    // The time scope is applied only together with a category.
    if (category != nullptr)
    {
        m_Category = *category;
        m_TimeScope = timeScope;
    }
    GetGameCenterCallbackQueue().Post([] {
        if (LeaderboardWrapper* shown = GetShownLeaderboardWrapper())
            shown->leaderboardViewControllerDidFinish();
    });
}

// Ends the wrapper's own life, as its achievement counterpart does; members must not be used after
// the reset.
void LeaderboardWrapper::leaderboardViewControllerDidFinish() { BridgeGlobals().leaderboardWrapper.reset(); }

// Answers at once by a direct call when Game Center is unavailable (0) or the player is already
// signed in (1). Otherwise the provider is asked and the result arrives as a queued notice.
void ShellGameCenterBridge::Authenticate()
{
    GameCenterState& state = GetGameCenterState();
    if (!state.available)
        return CallGameCenterCallback("AuthenticateCallbackWrapper", 0);
    if (state.provider->IsAuthenticated())
        return CallGameCenterCallback("AuthenticateCallbackWrapper", 1);
    GameServicesProvider* provider = state.provider;
    provider->Authenticate(OnMainThread([provider](bool authenticated) {
        GameCenterCallbackQueue& queue = GetGameCenterCallbackQueue();
        if (!authenticated)
            return queue.Queue("AuthenticateCallbackWrapper", 0);
        if (!SystemVersionAtLeast("5.0"))
        {
            GetGameCenterState().userImage = NewPlaceholderImage();
            return queue.Queue("AuthenticateCallbackWrapper", 1);
        }
        // The success notice waits for the photo, so that LocalPlayerImage has it when the script
        // hears of the sign-in. A failed photo does not turn the sign-in into a failure; a
        // placeholder is stored.
        provider->LoadPlayerPhoto(provider->LocalPlayer().playerID, OnMainThread([](std::string error, GameServicesPhoto photo) {
            GetGameCenterState().userImage = TextureFromPhotoResult(error, photo);
            GetGameCenterCallbackQueue().Queue("AuthenticateCallbackWrapper", 1);
        }));
    }));
}

bool ShellGameCenterBridge::IsAuthenticated()
{
    const GameCenterState& state = GetGameCenterState();
    return state.available && state.provider->IsAuthenticated();
}

std::string ShellGameCenterBridge::LocalPlayerAlias()
{
    const GameCenterState& state = GetGameCenterState();
    return state.available ? state.provider->LocalPlayer().alias : std::string();
}

std::string ShellGameCenterBridge::LocalPlayerID()
{
    const GameCenterState& state = GetGameCenterState();
    return state.available ? state.provider->LocalPlayer().playerID : std::string();
}

bool ShellGameCenterBridge::LocalPlayerIsUnderage()
{
    const GameCenterState& state = GetGameCenterState();
    return state.available && state.provider->LocalPlayer().underage;
}

// Returns the stored picture only to a signed-in player. Otherwise a new placeholder replaces it,
// so a picture left from before is not shown after a sign-out.
scripting::Ref<scripting::ScriptObject> ShellGameCenterBridge::LocalPlayerImage()
{
    GameCenterState& state = GetGameCenterState();
    if (IsAuthenticated() && state.userImage != nullptr)
        return state.userImage;
    state.userImage = NewPlaceholderImage();
    return state.userImage;
}

// A player who is not signed in gets the refusal by a direct call, before this method returns.
void ShellGameCenterBridge::LoadFriends()
{
    if (IsAuthenticated())
        PlayerWrapper::loadFriends();
    else
        CallGameCenterCallback("FriendsCallbackWrapper", 0);
}

void ShellGameCenterBridge::LoadUsers(std::vector<std::string> ids)
{
    GetGameCenterState();
    PlayerWrapper::loadUsers(ids, false);
}

void ShellGameCenterBridge::LoadAchievementDescriptions()
{
    GetGameCenterState();
    AchievementWrapper::loadAchievementDescriptions();
}

void ShellGameCenterBridge::LoadAchievements()
{
    GetGameCenterState();
    AchievementWrapper::loadAchievements();
}

void ShellGameCenterBridge::ReportProgress(const std::string& identifier, double progress)
{
    GetGameCenterState();
    // The two arguments change places here: the wrapper takes the progress first.
    AchievementWrapper::reportProgress(progress, identifier);
}

void ShellGameCenterBridge::ReportScore(int64_t value, const std::string& category)
{
    GameServicesProvider* provider = GetGameCenterState().provider;
    if (provider == nullptr)
        return;
    // As with achievement reports, the answer is just a queued notice with 1 for success and 0 for
    // an error.
    provider->ReportScore(category, value, [](const std::string& error) {
        GetGameCenterCallbackQueue().Queue("ScoreCallbackWrapper", error.empty() ? 1 : 0);
    });
}

// Asks for a single score, the range of length 1 that starts at 1. There is no script object to
// fill, so the null record and false flag send the answer to ScoreLoaderCallbackWrapper as an
// array.
void ShellGameCenterBridge::LoadScores(const std::string& category)
{
    GetGameCenterState();
    GameServicesLeaderboardQuery query;
    query.category = category;
    query.timeScope = 2;
    query.rangeStart = 1;
    query.rangeLength = 1;
    LoadLeaderboardScores(query, nullptr, false);
}

void ShellGameCenterBridge::ShowAchievementsUI()
{
    GetGameCenterState();
    GameCenterBridgeGlobals& globals = BridgeGlobals();
    // A wrapper that is still waiting to be closed is used again, so there is at most one per kind
    // of view.
    if (!globals.achievementWrapper)
        globals.achievementWrapper = std::make_unique<AchievementWrapper>();
    globals.achievementWrapper->showAchievementsUI();
}

void ShellGameCenterBridge::ShowLeaderboardUI(const std::string* category, int64_t timeScope)
{
    GetGameCenterState();
    GameCenterBridgeGlobals& globals = BridgeGlobals();
    if (!globals.leaderboardWrapper)
        globals.leaderboardWrapper = std::make_unique<LeaderboardWrapper>();
    globals.leaderboardWrapper->showLeaderboardUI(category, timeScope);
}

void ShellGameCenterBridge::ResetAllAchievements()
{
    GameServicesProvider* provider = GetGameCenterState().provider;
    if (provider == nullptr)
        return;
    provider->ResetAchievements([](const std::string& error) {
        GetGameCenterCallbackQueue().Queue("TriggerResetAchievementCallback", error.empty() ? 1 : 0);
    });
}

void ShellGameCenterBridge::SetShowDefaultAchievementBanner(bool show) { BridgeGlobals().showCompletionBanner = show; }

// Starts a load for a script leaderboard object. The query is kept in the record, which replaces
// the one from an earlier load of the same object.
void ShellGameCenterBridge::LeaderboardLoadScores(scripting::ScriptObject* self, const std::string& category, int32_t from, int32_t count,
                                                  int32_t playerScope, int32_t timeScope)
{
    GetGameCenterState();
    GameCenterLeaderboard* record = NewLeaderboardRecord(self);
    if (record == nullptr)
        return;
    record->leaderboard.category = category;
    record->leaderboard.timeScope = timeScope;
    record->leaderboard.playerScope = playerScope;
    record->leaderboard.rangeStart = from;
    record->leaderboard.rangeLength = count;
    LoadLeaderboardScores(record->leaderboard, record, true);
}

// The same path for a given list of players. The range is fixed: it starts at 1 and has length 10,
// whatever the number of ids.
void ShellGameCenterBridge::LeaderboardLoadScoresWithUsers(scripting::ScriptObject* self, const std::string& category, int32_t timeScope,
                                                           std::vector<std::string> ids)
{
    GetGameCenterState();
    GameCenterLeaderboard* record = NewLeaderboardRecord(self);
    if (record == nullptr)
        return;
    record->leaderboard.playerIDs = std::move(ids);
    record->leaderboard.category = category;
    record->leaderboard.timeScope = timeScope;
    record->leaderboard.playerScope = 0;
    record->leaderboard.rangeStart = 1;
    record->leaderboard.rangeLength = 10;
    LoadLeaderboardScores(record->leaderboard, record, true);
}

// False for a null object, for one that is not a handle object and for one without a record, so it
// may be asked before the first load.
bool ShellGameCenterBridge::LeaderboardLoading(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    const auto* record = handle != nullptr ? static_cast<const GameCenterLeaderboard*>(handle->handlePtr) : nullptr;
    return record != nullptr && record->loading;
}

void ShellGameCenterBridge::LeaderboardDispose(scripting::ScriptObject* self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        return;
    // The unique_ptr frees the record on return, after the handle has been cleared. Calling this
    // twice, or before a load, finds a null pointer and does nothing. Freeing the record also
    // makes answers still under way see it as gone.
    std::unique_ptr<GameCenterLeaderboard> record(static_cast<GameCenterLeaderboard*>(handle->handlePtr));
    handle->handlePtr = nullptr;
}

// Both lines are needed: the first lets script calls reach this bridge, and without the second
// posted answers and notices would pile up undelivered.
void InstallGameCenterBridge()
{
    SetGameCenterBridge(&g_ShellGameCenterBridge);
    GetPlayerLoopHooks().deliverGameCenterCallback = &DeliverGameCenterCallback;
}

void ResetGameCenterBridge()
{
    // The queue goes first, so work posted for the old state cannot run against the new one. The
    // installed bridge, the player loop hook and the script class override stay in place.
    GetGameCenterCallbackQueue().Clear();
    GameCenterBridgeGlobals& globals = BridgeGlobals();
    globals.state.reset();
    globals.achievementCache.reset();
    globals.showCompletionBanner = false;
    globals.achievementWrapper.reset();
    globals.leaderboardWrapper.reset();
}
