#pragma once
// The two number helpers every screen uses.
#include <string>
#include <string_view>

namespace game {

// Nearest whole number; an exact half goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfEven(float value);

// A number as the platform prints it: a whole float without a decimal
// point ("7", "100000"), any other float as its shortest round-trip
// decimal text ("0.1"); an exponent only for magnitudes from 1e15 on.
std::string NumberText(float value);
std::string NumberText(double value);
std::string NumberText(int value);

// Reads `text` as a whole number in decimal digits, with an optional leading
// minus sign and nothing else around it. False (and `value` untouched) for
// anything else, or for a number beyond the 32-bit range.
bool ParseWholeNumber(std::string_view text, int& value);

}  // namespace game
