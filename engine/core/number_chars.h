#pragma once
// Floating-point numbers to and from text, the way std::to_chars and
// std::from_chars do it: locale-independent, and the shortest text that reads
// back as the very same number. Where the standard library lacks the
// floating-point overloads (the browser build's does), a fallback with the
// same results stands in; it is compiled everywhere so it is tested natively.
#include <charconv>
#include <system_error>

namespace eng {

// The shortest round-trip text of `value`; `fixed` lays it out without an
// exponent (as std::chars_format::fixed), otherwise the shorter of the two
// layouts is used (as std::to_chars with no format).
std::to_chars_result floatToChars(char* first, char* last, float value, bool fixed = false);
std::to_chars_result floatToChars(char* first, char* last, double value, bool fixed = false);

// Reads a number in std::chars_format::general form ("-1.5", "2e10", "inf",
// "nan"; no leading '+' or spaces) from the start of [first, last). `value`
// is left alone on an error; out of range is errc::result_out_of_range.
std::from_chars_result floatFromChars(const char* first, const char* last, double& value);
std::from_chars_result floatFromChars(const char* first, const char* last, float& value);

namespace number_chars_fallback {
std::to_chars_result toChars(char* first, char* last, float value, bool fixed);
std::to_chars_result toChars(char* first, char* last, double value, bool fixed);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
}  // namespace number_chars_fallback

}  // namespace eng
