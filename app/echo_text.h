#pragma once
// User input quoted back in an error line: a line of a script, an option's
// value. What reaches the terminal is capped, so a 5 MB line does not flood
// it, and escaped, so raw control bytes in a file never drive the terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::size_t kEchoLimit = 80;  // bytes of the input shown

// `text` between double quotes, at most kEchoLimit of its bytes, "..." after
// the quote when cut; a control byte or a byte of 0x7f and above is shown as
// \xNN and a backslash as two.
std::string echoed(std::string_view text);

// The same escaping without the quotes, for a whole message that may carry
// input (a library's parse error), cut after `limit` bytes.
std::string escaped(std::string_view text, std::size_t limit);

}  // namespace app
