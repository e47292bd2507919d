#pragma once
// The fixed texts the level flow's example components share: the menu level they go back to, the
// star and rank properties they store per level (changing one loses what earlier runs stored), the
// tag of the result panel, the labels they show and the messages they log.
namespace PelLevelManager::PelExampleTexts
{
// ---- Stored and looked-up names ----
inline constexpr const char* kMenuLevelName = "Menu";
inline constexpr const char* kStarNames[3] = {"star1", "star2", "star3"};
// Followed by a 1-based star number.
inline constexpr const char* kStarPrefix = "star";
inline constexpr const char* kRankProperty = "rank";
inline constexpr const char* kRankTexts[3] = {"Bronze", "Silver", "Gold"};
inline constexpr const char* kScoreProperty = "score";
inline constexpr const char* kPanelTag = "LevelInfoPanel";
// The method the result tween reports each colour to: the sprite's own tint step.
inline constexpr const char* kColorReportMethod = "ApplyTintStep";

// ---- Labels ----
inline constexpr const char* kLevelNamePrefix = "Level: ";
inline constexpr const char* kLevelNameSuffix = "";
inline constexpr const char* kArgumentsPrefix = "Arguments: ";
inline constexpr const char* kBackToMenuLabel = "Back to the menu";
inline constexpr const char* kCompleteLabel = "Complete with score ";
inline constexpr const char* kStatsLabels[4] = {"Levels: ", "\nUnlocked: ", "\nStars: ", "\nEarned: "};

// ---- Messages ----
inline constexpr const char* kLoadMenuClicked = "Clicked: back to the menu level";
inline constexpr const char* kCompleteClicked = "Clicked: the level is completed";
inline constexpr const char* kNoMenuLevel = "There is neither a menu level nor a level of type 0 in the current group to go back to";
inline constexpr const char* kNoMainCamera = "The example component needs a main camera; it does nothing";
inline constexpr const char* kNoLayout = "The icon pointer finds no level layout; it does nothing";
inline constexpr const char* kNoPanel = "The score screen finds no level info panel by its tag; it does nothing";
inline constexpr const char* kNoSprite = "The example component's object has no sprite; it does nothing";
inline constexpr const char* kNoText = "The example component's object has no text sprite; it does nothing";
} // namespace PelLevelManager::PelExampleTexts
