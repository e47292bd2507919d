/*
 * Keeps users, achievements, scores and leaderboards as script objects whose setters store what
 * they are given without checking it. Native data first lands in the flat GameCenter structs at
 * the end, and each of those has one conversion method that returns the matching script object.
 * Leaderboards have no flat counterpart and are filled through their setters. Records built
 * without an ID start from the shared default texts, so an ID of "0" marks one that has not been
 * filled.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Texture2D.h"

// The plain social records the player-service platform builds for script code.
namespace QuarnEngine::SocialPlatforms
{
// The ID text of a record that names no one yet; the local user is filled while its ID is still this.
inline constexpr const char* kDefaultSocialID = "0";
inline constexpr const char* kDefaultSocialName = "Uninitialized";

// 1 January 1970 in ticks since 1 January of year 1.
inline constexpr int64_t kTicksAt1970 = 621355968000000000;
// The count is a signed 32-bit number, so the latest moment it can express is in January 2038, and
// a negative one lies before 1970. A tick is 100 nanoseconds: 86400 seconds are 864000000000
// ticks, the distance from kTicksAt1970 to 2 January 1970.
System::DateTime DateFromSecondsSince1970(int32_t seconds);
// The current local time.
System::DateTime LocalNow();

// A start and a length, not a start and an end: from 11 with count 10 covers 11 to 20. Neither
// number is checked, and a default Range covers nothing.
struct Range
{
    int32_t from = 0;
    int32_t count = 0;
    Range() = default;
    Range(int32_t from_, int32_t count_) : from(from_), count(count_) {}
};

// The friend flag and the state have no public setter; after construction only a derived class can
// change them, through the protected fields.
class UserProfile : public scripting::ScriptObject
{
public:
    // The default texts, not a friend, state 3, a new 32 x 32 image.
    UserProfile();
    UserProfile(std::string name, std::string id, bool isFriend, int32_t state, scripting::Ref<Texture2D> image);

    // A reference into the object, not a copy: SetUserName changes what the caller sees through
    // it, and it must not outlive the profile.
    const std::string& get_userName() const { return m_UserName; }
    const std::string& get_id() const { return m_ID; }
    bool get_isFriend() const { return m_IsFriend; }
    int32_t get_state() const { return m_State; }
    const scripting::Ref<Texture2D>& get_image() const { return m_Image; }
    void SetUserName(std::string name) { m_UserName = std::move(name); }
    void SetUserID(std::string id) { m_ID = std::move(id); }
    void SetImage(scripting::Ref<Texture2D> image) { m_Image = std::move(image); }
    std::string ToString() const;

protected:
    // For LocalUser: the fields alone, the image left to the caller.
    struct NoImage
    {
    };
    // The empty tag type selects this constructor over the public default one, which would make a
    // 32 x 32 image. A derived class that uses it has to set m_Image itself.
    explicit UserProfile(NoImage);

    std::string m_UserName = kDefaultSocialName;
    std::string m_ID = kDefaultSocialID;
    bool m_IsFriend = false;
    int32_t m_State = 3;
    scripting::Ref<Texture2D> m_Image;
};

class Achievement : public scripting::ScriptObject
{
public:
    Achievement() : Achievement(kDefaultSocialID, 0.0) {}
    // Completed and hidden stay false and the date keeps its default whatever the percentage, so
    // an achievement built here with 100.0 still answers false to get_completed(). Those three can
    // be set only through the five-argument constructor.
    Achievement(std::string id, double percent) : m_ID(std::move(id)), m_PercentCompleted(percent) {}
    Achievement(std::string id, double percent, bool completed, bool hidden, System::DateTime lastReportedDate)
        : m_Completed(completed), m_Hidden(hidden), m_LastReportedDate(lastReportedDate), m_ID(std::move(id)), m_PercentCompleted(percent)
    {
    }
    bool get_completed() const { return m_Completed; }
    bool get_hidden() const { return m_Hidden; }
    System::DateTime get_lastReportedDate() const { return m_LastReportedDate; }
    const std::string& get_id() const { return m_ID; }
    double get_percentCompleted() const { return m_PercentCompleted; }
    void set_id(std::string id) { m_ID = std::move(id); }
    void set_percentCompleted(double percent) { m_PercentCompleted = percent; }
    std::string ToString() const;

private:
    bool m_Completed = false;
    bool m_Hidden = false;
    System::DateTime m_LastReportedDate; // the runtime's minimum date
    std::string m_ID;
    double m_PercentCompleted = 0.0;
};

class AchievementDescription : public scripting::ScriptObject
{
public:
    // Four of the arguments are strings and would compile in any order: the ID, the title, then
    // the achieved text before the unachieved one. Later only the ID and the image can be
    // replaced.
    AchievementDescription(std::string id, std::string title, scripting::Ref<Texture2D> image, std::string achievedDescription,
                           std::string unachievedDescription, bool hidden, int32_t points)
        : m_Title(std::move(title)), m_Image(std::move(image)), m_AchievedDescription(std::move(achievedDescription)),
          m_UnachievedDescription(std::move(unachievedDescription)), m_Hidden(hidden), m_Points(points), m_ID(std::move(id))
    {
    }
    const std::string& get_id() const { return m_ID; }
    const std::string& get_title() const { return m_Title; }
    const scripting::Ref<Texture2D>& get_image() const { return m_Image; }
    const std::string& get_achievedDescription() const { return m_AchievedDescription; }
    const std::string& get_unachievedDescription() const { return m_UnachievedDescription; }
    bool get_hidden() const { return m_Hidden; }
    int32_t get_points() const { return m_Points; }
    void set_id(std::string id) { m_ID = std::move(id); }
    void SetImage(scripting::Ref<Texture2D> image) { m_Image = std::move(image); }
    std::string ToString() const;

private:
    std::string m_Title;
    scripting::Ref<Texture2D> m_Image;
    std::string m_AchievedDescription;
    std::string m_UnachievedDescription;
    bool m_Hidden = false;
    int32_t m_Points = 0;
    std::string m_ID;
};

class Score : public scripting::ScriptObject
{
public:
    Score() : Score(kDefaultSocialID, 0) {}
    // The default user ID, now, no formatted value, rank -1.
    Score(std::string leaderboardID, int64_t value);
    // User, date, formatted value and rank have no setters, so they must be right here; afterwards
    // only the leaderboard ID and the value can change.
    Score(std::string leaderboardID, int64_t value, std::string userID, System::DateTime date, std::string formattedValue, int32_t rank)
        : m_Date(date), m_FormattedValue(std::move(formattedValue)), m_UserID(std::move(userID)), m_Rank(rank),
          m_LeaderboardID(std::move(leaderboardID)), m_Value(value)
    {
    }
    const std::string& get_leaderboardID() const { return m_LeaderboardID; }
    int64_t get_value() const { return m_Value; }
    void set_leaderboardID(std::string id) { m_LeaderboardID = std::move(id); }
    void set_value(int64_t value) { m_Value = value; }
    System::DateTime get_date() const { return m_Date; }
    const std::string& get_formattedValue() const { return m_FormattedValue; }
    const std::string& get_userID() const { return m_UserID; }
    int32_t get_rank() const { return m_Rank; }
    std::string ToString() const;

private:
    System::DateTime m_Date;
    std::string m_FormattedValue;
    std::string m_UserID;
    // Differs from the 0 that an untouched GcScoreData holds as its rank.
    int32_t m_Rank = -1;
    std::string m_LeaderboardID;
    int64_t m_Value = 0;
};

// Holds both the settings of a query (scopes, range, user filter) and its results. The setters
// only store, so changing the range or a scope leaves the old scores in place until SetScores
// replaces them.
class Leaderboard : public scripting::ScriptObject
{
public:
    using ScoreArray = scripting::Array<scripting::Ref<Score>>;
    using TextArray = scripting::Array<std::string>;

    Leaderboard();
    const std::string& get_id() const { return m_ID; }
    void set_id(std::string id) { m_ID = std::move(id); }
    int32_t get_userScope() const { return m_UserScope; }
    void set_userScope(int32_t scope) { m_UserScope = scope; }
    // Returned by value: editing the result does not change the board, so hand the edited range
    // back to set_range.
    Range get_range() const { return m_Range; }
    void set_range(Range range) { m_Range = range; }
    int32_t get_timeScope() const { return m_TimeScope; }
    void set_timeScope(int32_t scope) { m_TimeScope = scope; }
    bool get_loading() const { return m_Loading; }
    const scripting::Ref<Score>& get_localUserScore() const { return m_LocalUserScore; }
    uint32_t get_maxRange() const { return m_MaxRange; }
    const scripting::Ref<ScoreArray>& get_scores() const { return m_Scores; }
    const std::string& get_title() const { return m_Title; }
    void SetLocalUserScore(scripting::Ref<Score> score) { m_LocalUserScore = std::move(score); }
    void SetMaxRange(uint32_t range) { m_MaxRange = range; }
    void SetScores(scripting::Ref<ScoreArray> scores) { m_Scores = std::move(scores); }
    void SetTitle(std::string title) { m_Title = std::move(title); }
    const scripting::Ref<TextArray>& GetUserFilter() const { return m_UserFilter; }
    void SetUserFilter(scripting::Ref<TextArray> filter) { m_UserFilter = std::move(filter); }
    std::string ToString() const;

private:
    bool m_Loading = false;
    scripting::Ref<Score> m_LocalUserScore;
    uint32_t m_MaxRange = 0;
    scripting::Ref<ScoreArray> m_Scores;
    std::string m_Title;
    scripting::Ref<TextArray> m_UserFilter;
    std::string m_ID;
    int32_t m_UserScope = 0;
    Range m_Range{1, 10};
    int32_t m_TimeScope = 2;
};
} // namespace QuarnEngine::SocialPlatforms

namespace QuarnEngine::SocialPlatforms::GameCenter
{
// The flat records the native side fills, field for field in this order.
struct GcUserProfileData
{
    std::string userName;
    std::string userID;
    // An integer where UserProfile has a bool. The struct carries no state either, so
    // ToUserProfile has to supply that value itself.
    int32_t isFriend = 0;
    scripting::Ref<Texture2D> image;
    scripting::Ref<UserProfile> ToUserProfile() const;
};

struct GcAchievementDescriptionData
{
    std::string identifier;
    std::string title;
    scripting::Ref<Texture2D> image;
    std::string achievedDescription;
    std::string unachievedDescription;
    int32_t hidden = 0;
    int32_t points = 0;
    scripting::Ref<AchievementDescription> ToAchievementDescription() const;
};

struct GcAchievementData
{
    std::string identifier;
    double percentCompleted = 0.0;
    // The widths matter as much as the order: with bools for the two flags, lastReportedDate would
    // start 4 bytes after the percentage instead of 8.
    int32_t completed = 0;
    int32_t hidden = 0;
    int32_t lastReportedDate = 0;
    scripting::Ref<Achievement> ToAchievement() const;
};

struct GcScoreData
{
    std::string category;
    // Value() joins the two halves. High 1 and low -1 give 4294967296 + 4294967295 = 8589934591;
    // without the unsigned cast the -1 would be sign-extended and fill the high word with ones.
    // High -1 and low -2 give -2.
    int32_t valueLow = 0;
    int32_t valueHigh = 0;
    int32_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
    // high x 2^32 + low, the low word taken as unsigned.
    int64_t Value() const { return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(valueHigh)) << 32) | static_cast<uint32_t>(valueLow)); }
    scripting::Ref<Score> ToScore() const;
};
} // namespace QuarnEngine::SocialPlatforms::GameCenter
