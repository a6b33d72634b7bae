#pragma once
// Component types by the names the content files use. The engine registers
// its own (Image, Text, Button, Animator, AudioSource); the game registers
// its behaviours at start-up.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace eng {

class FieldReport;

class ComponentRegistry {
 public:
  // Sets a built-in component's properties from its JSON; reports problems.
  using Configure = std::function<void(Component&, const nlohmann::json&, FieldReport&)>;

  ComponentRegistry();  // with the engine's own types

  template <class T>
  void add(std::string name) {
    addFactory(std::move(name), [] { return std::make_unique<T>(); }, nullptr);
  }
  void addFactory(std::string name, std::function<std::unique_ptr<Component>()> make, Configure configure);

  bool contains(std::string_view name) const { return types_.count(std::string(name)) != 0; }
  std::unique_ptr<Component> create(std::string_view name) const;
  // Null for behaviours: their fields are bound through declareFields().
  const Configure* configure(std::string_view name) const;

 private:
  struct Type {
    std::function<std::unique_ptr<Component>()> make;
    Configure configure;
  };
  std::map<std::string, Type, std::less<>> types_;
};

// Where a content problem is and what it is: "file: object path: Type.field: why".
class FieldReport {
 public:
  virtual ~FieldReport() = default;
  virtual void problem(std::string_view field, std::string_view why) = 0;
};

}  // namespace eng
