#pragma once
// How the engine says that something failed.
//
// One idiom everywhere: an operation that can fail returns a Result<T> (or a
// Status when there is nothing to hand back). A failure is an Error: where it
// happened (a file and line, an object path and field, a subsystem) and why,
// in words a player or a maintainer can act on. Nothing in the engine throws
// across its interface; code that owns a log reports an Error there once, with
// Error::text(), and goes on with a sound default.
//
// Log lines have one shape: "Subsystem: where: why", the subsystem a
// maintainer knows ("Content", "Resources", "Renderer", "Audio", "Save"),
// then the Error's text: "Content: scenes/home.json: Canvas/Play.onClick: no
// object at path "Canvas/Nope"".
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace eng {

struct Error {
  std::string where;  // "content/scenes/home.json: HomeCanvas/Play", "save", "line 3"
  std::string why;    // "expected a number", "database disk image is malformed"

  // "where: why", or just why when there is no place to name.
  std::string text() const { return where.empty() ? why : where + ": " + why; }
};

// A value, or the Error that kept it from being made.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // Only when !ok().
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success, or the Error that stopped the operation.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}
  static Status success() { return {}; }

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Only when !ok().
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace eng
