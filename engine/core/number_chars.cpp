#include "engine/core/number_chars.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace eng {
namespace number_chars_fallback {
namespace {

// A finite, non-zero number as decimal digits d1 d2 ... dn meaning
// d1.d2...dn x 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Streams in the classic locale: the C library's conversions underneath are
// correctly rounded, and the "C" locale keeps '.' whatever the user's is.
template <class T>
bool parseClassic(const std::string& text, T& out) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T value{};
  in >> value;
  if (in.fail()) return false;
  out = value;
  return true;
}

// `value` with `precision` significant digits, correctly rounded.
template <class T>
Decimal scientific(T value, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::scientific, std::ios::floatfield);
  out.precision(precision - 1);
  out << static_cast<double>(std::fabs(value));
  const std::string text = out.str();  // d.ddde+XX
  Decimal d;
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  d.exponent = std::stoi(text.substr(e + 1));
  return d;
}

std::string fixedText(const Decimal& d) {
  std::string s;
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    s.append("0.").append(static_cast<std::size_t>(-d.exponent - 1), '0').append(d.digits);
  } else if (d.exponent + 1 >= n) {
    s = d.digits;
    s.append(static_cast<std::size_t>(d.exponent + 1 - n), '0');
  } else {
    const auto whole = static_cast<std::size_t>(d.exponent + 1);
    s.append(d.digits, 0, whole).append(".").append(d.digits, whole);
  }
  return s;
}

// A whole number with more places than digits, 1e20 say: the plain layout
// then shows its exact value rather than zeros, as std::to_chars does.
bool needsPadding(const Decimal& d) { return d.exponent + 1 > static_cast<int>(d.digits.size()); }

template <class T>
std::string exactWholeNumber(T value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed, std::ios::floatfield);
  out.precision(0);
  out << static_cast<double>(std::fabs(value));  // exact: the C library prints every digit
  return out.str();
}

std::string scientificText(const Decimal& d) {
  std::string s = d.digits.substr(0, 1);
  if (d.digits.size() > 1) s.append(".").append(d.digits, 1);
  s += d.exponent < 0 ? "e-" : "e+";
  const int e = std::abs(d.exponent);
  if (e < 10) s += '0';
  s += std::to_string(e);
  return s;
}

// The fewest digits that read back as `value`, found by trying each count.
// The last count tried (max_digits10) always reads back.
template <class T>
Decimal shortest(T value) {
  Decimal d;
  for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
    d = scientific(value, precision);
    T back{};
    if (parseClassic(scientificText(d), back) && back == std::fabs(value)) break;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

template <class T>
std::to_chars_result write(char* first, char* last, T value, bool fixed) {
  std::string s;
  if (std::isnan(value)) {
    s = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    s = value < 0 ? "-inf" : "inf";
  } else {
    if (std::signbit(value)) s = "-";
    if (value == 0) {
      s += "0";
    } else {
      const Decimal d = shortest(value);
      const std::string f = needsPadding(d) ? exactWholeNumber(value) : fixedText(d);
      if (fixed) {
        s += f;
      } else {
        const std::string e = scientificText(d);
        s += f.size() <= e.size() ? f : e;  // ties go to the plain layout
      }
    }
  }
  if (static_cast<std::size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, s.data(), s.size());
  return {first + s.size(), std::errc()};
}

bool startsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

template <class T>
std::from_chars_result read(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  // inf, infinity, nan, nan(chars), as strtod reads them.
  if (startsWithNoCase(p, last, "inf")) {
    p += startsWithNoCase(p, last, "infinity") ? 8 : 3;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (startsWithNoCase(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {p, std::errc()};
  }
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const char* digitsStart = p;
  while (p != last && isDigit(*p)) ++p;
  bool anyDigit = p != digitsStart;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && isDigit(*p)) ++p;
    anyDigit = anyDigit || p != fraction;
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  // An exponent counts only when digits follow it: "1e" reads as 1.
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }
  T parsed{};
  // The stream reports a number too large or too small for T as a failure.
  if (!parseClassic(std::string(first, p), parsed)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, float value, bool fixed) {
  return write(first, last, value, fixed);
}
std::to_chars_result toChars(char* first, char* last, double value, bool fixed) {
  return write(first, last, value, fixed);
}
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return read(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
  return read(first, last, value);
}

}  // namespace number_chars_fallback

#if defined(__cpp_lib_to_chars)
std::to_chars_result floatToChars(char* first, char* last, float value, bool fixed) {
  return fixed ? std::to_chars(first, last, value, std::chars_format::fixed) : std::to_chars(first, last, value);
}
std::to_chars_result floatToChars(char* first, char* last, double value, bool fixed) {
  return fixed ? std::to_chars(first, last, value, std::chars_format::fixed) : std::to_chars(first, last, value);
}
std::from_chars_result floatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result floatToChars(char* first, char* last, float value, bool fixed) {
  return number_chars_fallback::toChars(first, last, value, fixed);
}
std::to_chars_result floatToChars(char* first, char* last, double value, bool fixed) {
  return number_chars_fallback::toChars(first, last, value, fixed);
}
std::from_chars_result floatFromChars(const char* first, const char* last, double& value) {
  return number_chars_fallback::fromChars(first, last, value);
}
std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
  return number_chars_fallback::fromChars(first, last, value);
}
#endif

}  // namespace eng
