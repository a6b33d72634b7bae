/*
 * Makes input printable as plain ASCII. The limit counts input bytes, not output: 80 control bytes
 * come out as 320 characters.
 */
#include "app/echo_text.h"

namespace app {

std::string escaped(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string_view shown = text.substr(0, limit);
  std::string out;
  for (const char ch : shown) {
    // Where char is signed, 0xe9 would be negative and spoil the digit lookups.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x7f) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    } else {
      if (ch == '\\') out += '\\';
      out += ch;
    }
  }
  if (shown.size() < text.size()) out += "...";
  return out;
}

std::string echoed(std::string_view text) {
  std::string out(1, '"');
  out += escaped(text, kEchoLimit);
  out += '"';
  if (text.size() > kEchoLimit) out += " (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace app
