#pragma once
// Counts and numbers from the save, taken one step further or shown, without
// a step that is undefined for a value at the edge of its type. A save can
// hold any value (edited by hand, a script's set-pref): a count already at
// the largest int stays there, said once in the log, rather than wrapping.
#include <string_view>

namespace eng {
class Log;
}

namespace game {

// `value` + 1, or `value` when it is the largest int: then logged once as
// "Save: <key>: already at 2147483647; it stays there".
int NextCount(int value, eng::Log& log, std::string_view key);

// The whole part of `value` (towards zero), held to the int range; NaN is 0.
int WholePart(double value);

}  // namespace game
