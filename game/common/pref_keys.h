#pragma once
// Every key of the preference store, and the marker values written under them.
// The names are fixed: saved games depend on them, odd as some look.
#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view LevelAkvar = "LevelAkvar";          // string: first-start marker
inline constexpr std::string_view Level = "Level";                    // int: level to play, from 1
inline constexpr std::string_view CharacterLevel = "CharacterLevel";  // int: character look 1..30
inline constexpr std::string_view FillLevelUi = "FillLevelUi";        // float: level bar 0..1 (may exceed 1)
inline constexpr std::string_view Coin = "Coin";                      // float: coin balance
inline constexpr std::string_view CoinMilli = "CoinMilli";            // string: exact balance in 1/1000 coins
inline constexpr std::string_view Sound = "Soundoikopkopopl";         // int: 1 on, else off
inline constexpr std::string_view Music = "Musicjgfjfjjk";            // int: 1 on, else off
inline constexpr std::string_view Vibration = "Vibrationlkdsdkl";     // int: 1 on, else off
inline constexpr std::string_view WinFirstCount = "WinFirstCount";    // float: next win-percentage target
inline constexpr std::string_view WinFirstNow = "WinFirstNow";        // float: win percentage 0..100
inline constexpr std::string_view Handfinger = "handfinger";          // string: tap hint dismissed
inline constexpr std::string_view AdsRty = "adsRty";                  // int: retries ever pressed
inline constexpr std::string_view TimerDouble = "TimerDouble";        // float: double-score seconds left
inline constexpr std::string_view BackgroundNo = "BackgroundNo";      // string: chosen background name
inline constexpr std::string_view OnFirstBg = "OnFirstBg";            // string: a background was ever bought
inline constexpr std::string_view BuyValue = "BuyValue";              // int: price of the last buy press
inline constexpr std::string_view TempBg = "TempBg";                  // string: item of the last watch-ad press

// Marker values.
inline constexpr std::string_view FirstStartDone = "Abcd";   // under LevelAkvar
inline constexpr std::string_view HandDismissed = "handxyz"; // under handfinger
inline constexpr std::string_view Owned = "isa";             // under an ownership key
inline constexpr std::string_view BackgroundSet = "setBg";   // under OnFirstBg
inline constexpr std::string_view BackgroundPrefix = "Theme-";

// Level key of level n: n as decimal text ("1", "2", ..., "10").
// 0 (absent) locked, 1 current, 2 reached earlier.
std::string levelKey(int level);
inline constexpr int LevelLocked = 0;
inline constexpr int LevelCurrent = 1;
inline constexpr int LevelReached = 2;

// Background name of background n ("Theme-0"); also its ownership key.
std::string backgroundName(int number);
// The background number of a name: the text after its first six characters,
// read as a whole number. Nothing when that text is not a whole number.
bool backgroundNumber(std::string_view name, int& number);

}  // namespace game::keys
