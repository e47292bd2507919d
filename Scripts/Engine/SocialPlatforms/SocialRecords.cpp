/*
 * Implements the plain records of the social API and makes them visible to scripts. Native results
 * arrive as Gc... data records, whose To... methods build the profile, achievement, description
 * and score objects that scripts work with, turning integer flags into bools and seconds since
 * 1970 into DateTime ticks. The ToString methods give one-line dumps of those objects. The
 * registration blocks at the end bind fields, properties and methods under the names scripts look
 * up, and their choice of getter, setter or method decides what a script may change.
 */
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

#include <ctime>

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine::SocialPlatforms
{
namespace
{
// Spelled with a capital, as .NET prints a Boolean, so the dumps read like managed ones.
std::string SocialFlag(bool value) { return value ? "True" : "False"; }
std::string SocialDate(System::DateTime date)
{
    // Whole seconds since 1970; dates before it count back.
    return std::to_string((date.ticks - kTicksAt1970) / System::DateTime::kTicksPerSecond);
}
} // namespace

// The result stays in UTC because no zone offset is added, whereas LocalNow adds one. An input of
// 0 gives exactly kTicksAt1970, and negative input gives earlier dates.
System::DateTime DateFromSecondsSince1970(int32_t seconds)
{
    System::DateTime date;
    // Widening before the multiplication keeps the product in 64 bits. A .NET second has
    // 10,000,000 ticks, so 300 seconds already make 3,000,000,000, more than an int32_t can hold.
    date.ticks = kTicksAt1970 + int64_t(seconds) * System::DateTime::kTicksPerSecond;
    return date;
}

// Returns the wall-clock time of the machine's zone, to the whole second, since std::time supplies
// nothing finer.
System::DateTime LocalNow()
{
    const std::time_t now = std::time(nullptr);
    // Zeroed first, so if localtime_r fails without writing to it the offset is 0 and the result
    // is simply UTC.
    std::tm local{};
    // Fills the caller's own buffer, so calls on other threads cannot overwrite it as they could
    // the shared one behind localtime.
    localtime_r(&now, &local);
    System::DateTime date;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving, so it must be added before
    // scaling to ticks. In a zone two hours ahead it adds 7200 seconds.
    date.ticks = kTicksAt1970 + (int64_t(now) + local.tm_gmtoff) * System::DateTime::kTicksPerSecond;
    return date;
}

// Each profile made this way gets a new 32 by 32 texture of its own, so drawing into one does not
// alter another.
UserProfile::UserProfile() : m_Image(Texture2D::New(32, 32, TextureFormat::ARGB32, true)) {}

// Keeps the given image as it is, null included; the placeholder texture of the default
// constructor is not made here.
UserProfile::UserProfile(std::string name, std::string id, bool isFriend, int32_t state, scripting::Ref<Texture2D> image)
    : m_UserName(std::move(name)), m_ID(std::move(id)), m_IsFriend(isFriend), m_State(state), m_Image(std::move(image))
{
}

// The unnamed parameter only selects this overload. It leaves every member at its default and so
// spares the cost of the placeholder texture.
UserProfile::UserProfile(NoImage) {}

// The id comes before the name: id "G1", name "Ace", a friend with state 3, prints "G1 - Ace -
// True - 3".
std::string UserProfile::ToString() const
{
    return m_ID + " - " + m_UserName + " - " + SocialFlag(m_IsFriend) + " - " + std::to_string(m_State);
}

std::string Achievement::ToString() const
{
    // std::to_string writes a floating-point number with six decimals, so a percentage of 50
    // appears as "50.000000". The date appears as seconds since 1970.
    return m_ID + " - " + std::to_string(m_PercentCompleted) + " - " + SocialFlag(m_Completed) + " - " + SocialFlag(m_Hidden) + " - " +
           SocialDate(m_LastReportedDate);
}

std::string AchievementDescription::ToString() const
{
    // The image is left out; the rest follows in a fixed order with no quoting, so a title
    // containing " - " cannot be told from a separator.
    return m_ID + " - " + m_Title + " - " + m_AchievedDescription + " - " + m_UnachievedDescription + " - " + std::to_string(m_Points) +
           " - " + SocialFlag(m_Hidden);
}

// Used for a score that did not come from a native record: it is stamped with the local time of
// construction and a default user id. Rank and formatted text keep their defaults.
Score::Score(std::string leaderboardID, int64_t value)
    : m_Date(LocalNow()), m_UserID(kDefaultSocialID), m_LeaderboardID(std::move(leaderboardID)), m_Value(value)
{
}

std::string Score::ToString() const
{
    // Prints the raw number, not the formatted text, and shows the leaderboard id under the label
    // Category.
    return "Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" + m_LeaderboardID +
           "' PlayerID: '" + m_UserID + "' Date: '" + SocialDate(m_Date) + "'";
}

// Scores and user filter start as empty arrays and the local score as a real Score of 0, so a new
// board can be read before any load has run.
Leaderboard::Leaderboard()
    : m_LocalUserScore(scripting::MakeRef<Score>(kDefaultSocialName, 0)), m_Scores(ScoreArray::New(0)), m_Title(kDefaultSocialName),
      m_UserFilter(TextArray::New(0)), m_ID(kDefaultSocialName)
{
}

std::string Leaderboard::ToString() const
{
    // Shows the lengths of the arrays, not their contents, and counts a null array as 0. A range
    // with from 1 and count 10 prints as [1,10], so the second number is a count and not the last
    // rank.
    return "ID: '" + m_ID + "' Title: '" + m_Title + "' Loading: '" + SocialFlag(m_Loading) + "' Range: [" + std::to_string(m_Range.from) +
           "," + std::to_string(m_Range.count) + "] MaxRange: '" + std::to_string(m_MaxRange) + "' Scores: '" +
           std::to_string(m_Scores != nullptr ? m_Scores->Length() : 0) + "' UserScope: '" + std::to_string(m_UserScope) +
           "' TimeScope: '" + std::to_string(m_TimeScope) + "' UserFilter: '" +
           std::to_string(m_UserFilter != nullptr ? m_UserFilter->Length() : 0) + "'";
}
} // namespace QuarnEngine::SocialPlatforms

namespace QuarnEngine::SocialPlatforms::GameCenter
{
scripting::Ref<UserProfile> GcUserProfileData::ToUserProfile() const
{
    // Only the exact value 1 makes a friend, unlike the other records' flags, where any non-zero
    // value is true. The state is the fixed value 3, whatever the record holds.
    return scripting::MakeRef<UserProfile>(userName, userID, isFriend == 1, 3, image);
}

scripting::Ref<AchievementDescription> GcAchievementDescriptionData::ToAchievementDescription() const
{
    // The arguments follow the constructor's order, in which hidden comes before points. Both
    // start out as numbers, so check that order when changing either side.
    return scripting::MakeRef<AchievementDescription>(identifier, title, image, achievedDescription, unachievedDescription, hidden != 0, points);
}

scripting::Ref<Achievement> GcAchievementData::ToAchievement() const
{
    // Both flags count any non-zero value as true, and the date goes from 32-bit seconds to ticks:
    // 60 becomes one minute past the start of 1970.
    return scripting::MakeRef<Achievement>(identifier, percentCompleted, completed != 0, hidden != 0, DateFromSecondsSince1970(lastReportedDate));
}

scripting::Ref<Score> GcScoreData::ToScore() const
{
    // Goes through the longer constructor, so the player, date, text and rank come from the record
    // and not from the defaults of a locally made Score. The number is read through Value(), since
    // the record has separate low and high fields.
    return scripting::MakeRef<Score>(category, Value(), playerID, DateFromSecondsSince1970(date), formattedValue, rank);
}
} // namespace QuarnEngine::SocialPlatforms::GameCenter

// Registration stands outside the namespaces, hence the full type name and the using line. The
// strings are the assembly, namespace and class that scripts see, so renaming the C++ type alone
// does not change them.
SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::Range, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms", "Range")
{
    using QuarnEngine::SocialPlatforms::Range;
    c.Field("from", &Range::from).Field("count", &Range::count);
    // The one class here registered with a constructor, which lets a script build a Range from two
    // integers.
    c.Constructor<int32_t, int32_t>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::UserProfile, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms", "UserProfile")
{
    using QuarnEngine::SocialPlatforms::UserProfile;
    // A property given only a getter is read-only to scripts. Name, id and image change through
    // the Set methods below, while isFriend and state have no registered way to be changed.
    c.Property<&UserProfile::get_userName>("userName");
    c.Property<&UserProfile::get_id>("id");
    c.Property<&UserProfile::get_isFriend>("isFriend");
    c.Property<&UserProfile::get_state>("state");
    c.Property<&UserProfile::get_image>("image");
    c.Method<&UserProfile::SetUserName>("SetUserName");
    c.Method<&UserProfile::SetUserID>("SetUserID");
    c.Method<&UserProfile::SetImage>("SetImage");
    c.Method<&UserProfile::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::Achievement, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms", "Achievement")
{
    using QuarnEngine::SocialPlatforms::Achievement;
    // The second template argument is the setter. Scripts can write the id and the percentage, the
    // two values a progress report needs; completed, hidden and the date are read-only.
    c.Property<&Achievement::get_id, &Achievement::set_id>("id");
    c.Property<&Achievement::get_percentCompleted, &Achievement::set_percentCompleted>("percentCompleted");
    c.Property<&Achievement::get_completed>("completed");
    c.Property<&Achievement::get_hidden>("hidden");
    c.Property<&Achievement::get_lastReportedDate>("lastReportedDate");
    c.Method<&Achievement::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::AchievementDescription, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms",
                      "AchievementDescription")
{
    using QuarnEngine::SocialPlatforms::AchievementDescription;
    c.Property<&AchievementDescription::get_id, &AchievementDescription::set_id>("id");
    c.Property<&AchievementDescription::get_title>("title");
    c.Property<&AchievementDescription::get_image>("image");
    c.Property<&AchievementDescription::get_achievedDescription>("achievedDescription");
    c.Property<&AchievementDescription::get_unachievedDescription>("unachievedDescription");
    c.Property<&AchievementDescription::get_hidden>("hidden");
    c.Property<&AchievementDescription::get_points>("points");
    // Replaces the picture after the description exists, which suits images that are delivered
    // apart from the text.
    c.Method<&AchievementDescription::SetImage>("SetImage");
    c.Method<&AchievementDescription::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::Score, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms", "Score")
{
    using QuarnEngine::SocialPlatforms::Score;
    // Board and value are writable, as they are what a script submits. Date, text, user and rank
    // can only be read.
    c.Property<&Score::get_leaderboardID, &Score::set_leaderboardID>("leaderboardID");
    c.Property<&Score::get_value, &Score::set_value>("value");
    c.Property<&Score::get_date>("date");
    c.Property<&Score::get_formattedValue>("formattedValue");
    c.Property<&Score::get_userID>("userID");
    c.Property<&Score::get_rank>("rank");
    c.Method<&Score::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::Leaderboard, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms", "Leaderboard")
{
    using QuarnEngine::SocialPlatforms::Leaderboard;
    // The writable properties are the ones that describe a request: id, scopes and range. Results
    // such as scores, title and maxRange are read-only properties, filled through the Set methods.
    c.Property<&Leaderboard::get_id, &Leaderboard::set_id>("id");
    c.Property<&Leaderboard::get_userScope, &Leaderboard::set_userScope>("userScope");
    c.Property<&Leaderboard::get_range, &Leaderboard::set_range>("range");
    c.Property<&Leaderboard::get_timeScope, &Leaderboard::set_timeScope>("timeScope");
    c.Property<&Leaderboard::get_loading>("loading");
    c.Property<&Leaderboard::get_localUserScore>("localUserScore");
    c.Property<&Leaderboard::get_maxRange>("maxRange");
    c.Property<&Leaderboard::get_scores>("scores");
    c.Property<&Leaderboard::get_title>("title");
    c.Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore");
    c.Method<&Leaderboard::SetMaxRange>("SetMaxRange");
    c.Method<&Leaderboard::SetScores>("SetScores");
    c.Method<&Leaderboard::SetTitle>("SetTitle");
    // The filter is reached through a pair of methods and not a property, so scripts must call
    // them.
    c.Method<&Leaderboard::GetUserFilter>("GetUserFilter");
    c.Method<&Leaderboard::SetUserFilter>("SetUserFilter");
    c.Method<&Leaderboard::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::GameCenter::GcUserProfileData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter",
                      "GcUserProfileData")
{
    using QuarnEngine::SocialPlatforms::GameCenter::GcUserProfileData;
    // Raw records expose their fields directly, and ToUserProfile is not registered, so the
    // conversion stays on the C++ side.
    c.Field("userName", &GcUserProfileData::userName).Field("userID", &GcUserProfileData::userID);
    c.Field("isFriend", &GcUserProfileData::isFriend).Field("image", &GcUserProfileData::image);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData, "QuarnEngine.dll",
                      "QuarnEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData")
{
    using QuarnEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
    c.Field("identifier", &GcAchievementDescriptionData::identifier).Field("title", &GcAchievementDescriptionData::title);
    c.Field("image", &GcAchievementDescriptionData::image);
    c.Field("achievedDescription", &GcAchievementDescriptionData::achievedDescription);
    c.Field("unachievedDescription", &GcAchievementDescriptionData::unachievedDescription);
    // hidden stays a number at this level and becomes a bool only in ToAchievementDescription.
    c.Field("hidden", &GcAchievementDescriptionData::hidden).Field("points", &GcAchievementDescriptionData::points);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::GameCenter::GcAchievementData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter",
                      "GcAchievementData")
{
    using QuarnEngine::SocialPlatforms::GameCenter::GcAchievementData;
    c.Field("identifier", &GcAchievementData::identifier).Field("percentCompleted", &GcAchievementData::percentCompleted);
    c.Field("completed", &GcAchievementData::completed).Field("hidden", &GcAchievementData::hidden);
    // Holds seconds since 1970, not ticks; ToAchievement does the conversion.
    c.Field("lastReportedDate", &GcAchievementData::lastReportedDate);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SocialPlatforms::GameCenter::GcScoreData, "QuarnEngine.dll", "QuarnEngine.SocialPlatforms.GameCenter",
                      "GcScoreData")
{
    using QuarnEngine::SocialPlatforms::GameCenter::GcScoreData;
    // The two value fields are bound separately, so a reader of the raw record sees the parts and
    // not the single number that ToScore passes on.
    c.Field("category", &GcScoreData::category).Field("valueLow", &GcScoreData::valueLow).Field("valueHigh", &GcScoreData::valueHigh);
    c.Field("date", &GcScoreData::date).Field("formattedValue", &GcScoreData::formattedValue).Field("playerID", &GcScoreData::playerID);
    c.Field("rank", &GcScoreData::rank);
}
