/*
 * Loads scenes and resources from JSON and turns them into live object trees. Parsing limits the
 * nesting depth; scenes are kept as compact text by index and parsed again when built, while
 * resources and controllers are kept parsed, by name. Building takes two passes: build creates
 * objects and components and queues behaviours and buttons with pointers into the JSON, then bind
 * fills fields and connects handlers. The JSON must therefore outlive bind. Content problems are
 * reported with their place and passed over where possible, so one bad entry does not hide the
 * next.
 */
#include "engine/scene_loading/content_library.h"


#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/scene_loading/json_values.h"
#include "engine/core/behaviour.h"
#include "engine/core/file_access.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace eng {

using nlohmann::json;

namespace {

// Adds a component's place to each field problem: with where "a.json: Menu/Play: Image" and field
// "color", the sink gets "a.json: Menu/Play: Image.color".
class ReportAt final : public FieldReport {
 public:
  ReportAt(std::function<void(const std::string&, std::string_view)> sink, std::string where)
      : sink_(std::move(sink)), where_(std::move(where)) {}
  void problem(std::string_view field, std::string_view why) override {
    sink_(where_ + "." + std::string(field), why);
  }
  const std::string& where() const { return where_; }

 private:
  std::function<void(const std::string&, std::string_view)> sink_;
  std::string where_;
};

}  // namespace

// Builds one tree (a scene's roots or a resource copy), then binds fields and
// button handlers once every object exists, so paths may point anywhere.
class TreeBuilder {
 public:
  TreeBuilder(ContentLibrary& library, World& world, std::string file, bool isResource)
      : lib_(library), world_(world), file_(std::move(file)), isResource_(isResource) {}

  GameObject* build(const json& j, GameObject* parent, const std::string& parentPath) {
    // After a stop every further call returns null at once, so the remaining siblings and children
    // unwind quickly. The caller has to ask stopped() to tell this from a malformed object.
    if (stopped()) return nullptr;
    if (!j.is_object()) {
      lib_.report({file_ + ": " + parentPath, "an object must be a JSON object"});
      return nullptr;
    }
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // The path is made of the names in the JSON, joined by slashes: "Play" under "Canvas" gives
    // "Canvas/Play", and a root is just its name. It serves the reports; a nameless object is
    // reported but still created.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (name.empty()) lib_.report({file_ + ": " + path, "object has no \"name\""});
    // Only the literal false makes the object start inactive; a missing key leaves it active.
    const bool active = !j.contains("active") || j["active"] != false;
    GameObject* o = world_.createObject(name, parent, active);
    setTransform(*o, j, path);
    if (auto c = j.find("components"); c != j.end()) {
      // Components of this object come before its children, so the queues that bind walks hold a
      // parent's behaviours ahead of those of its descendants.
      if (!c->is_array())
        lib_.report({file_ + ": " + path, "\"components\" must be an array"});
      else
        for (const json& cj : *c) addComponent(*o, cj, path);
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array())
        lib_.report({file_ + ": " + path, "\"children\" must be an array"});
      else
        for (const json& cj : *ch) build(cj, o, path);
    }
    return o;
  }

  void bind(GameObject* localRoot);

  // The library's stop request, looked at every few thousand objects.
  bool stopped() {
    // The counter moves once per call, so the stop function is first asked at call 4096, then at
    // 8192. An empty stop function is never called. Once set, stopped_ stays set, and the && chain
    // no longer counts or asks.
    if (!stopped_ && ++built_ % 4096 == 0 && lib_.stop_) stopped_ = lib_.stop_();
    return stopped_;
  }

 private:
  // A behaviour waiting for bind. It holds a Ref because the object may be gone by then, and a
  // bare pointer to its component JSON, which the owner of the document has to keep in place until
  // bind is done.
  struct PendingBehaviour {
    Ref<Behaviour> behaviour;
    const json* j;
    std::string where;
  };
  struct PendingButton {
    Ref<Button> button;
    const json* onClick;
    std::string where;
  };

  void setTransform(GameObject& o, const json& j, const std::string& path) {
    // Built once and shared by all calls. A new object property has to be added here as well as
    // read below, or it will be reported as unknown.
    static const std::set<std::string> known{"name",  "active", "position",     "scale",      "angle",
                                             "size",  "sortingOrder", "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known.count(it.key())) lib_.report({file_ + ": " + path + "." + it.key(), "unknown object property"});
    // A mistyped value is reported and the setter is not called, so the object keeps the value it
    // was created with.
    auto bad = [&](const char* key) { lib_.report({file_ + ": " + path + "." + key, "mistyped value"}); };
    if (j.contains("position")) {
      if (auto v = json_values::vec3(j["position"])) o.setLocalPosition(*v); else bad("position");
    }
    if (j.contains("scale")) {
      if (auto v = json_values::vec3(j["scale"], true)) o.setLocalScale(*v); else bad("scale");
    }
    if (j.contains("angle")) {
      if (auto v = json_values::number(j["angle"])) o.setLocalAngle(*v); else bad("angle");
    }
    if (j.contains("size")) {
      // The size becomes pixels of the layers the renderer keeps: bounded, so
      // no typo asks the platform for an image of exabytes.
      if (auto v = json_values::vec2(j["size"])) {
        // Both limits are inclusive, and the size is applied whole or not at all: a width of 200
        // with a height of -1 changes neither side. A value that is no pair at all is reported as
        // mistyped instead.
        if (v->x >= 0 && v->y >= 0 && v->x <= ContentLibrary::kMaxObjectSize && v->y <= ContentLibrary::kMaxObjectSize)
          o.setSize(*v);
        else
          lib_.report({file_ + ": " + path + ".size", "out of range: each side from 0 to " +
                                                         std::to_string(static_cast<int>(ContentLibrary::kMaxObjectSize))});
      } else {
        bad("size");
      }
    }
    if (j.contains("sortingOrder")) {
      if (auto v = json_values::wholeNumber(j["sortingOrder"])) o.setSortingOrder(*v); else bad("sortingOrder");
    }
  }

  void addComponent(GameObject& o, const json& cj, const std::string& path) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      lib_.report({file_ + ": " + path, "a component needs a \"type\""});
      return;
    }
    const std::string type = cj["type"].get<std::string>();
    const std::string where = file_ + ": " + path + ": " + type;
    std::unique_ptr<Component> made = lib_.registry_.create(type);
    if (!made) {
      lib_.report({where, "unknown component type"});
      return;
    }
    // The object takes ownership here; c stays as a plain pointer for the steps below. Attaching
    // comes before configuring, so the configure function works on a component that already has
    // its object.
    Component* c = o.addComponentOwned(std::move(made));
    // Behaviours added by the game have no configure function. Their JSON is left alone until
    // bind, because their fields may name objects that are not built yet.
    if (const auto* configure = lib_.registry_.configure(type)) {
      ReportAt report([this](const std::string& w, std::string_view why) { lib_.report({w, std::string(why)}); }, where);
      (*configure)(*c, cj, report);
    }
    // A mistyped name was reported by the type's configure step.
    if (auto* animator = dynamic_cast<Animator*>(c); animator && cj.contains("controller") && cj["controller"].is_string())
      animator->controller = lib_.controller(cj["controller"].get<std::string>());
    // Clips and controllers come from the library, not from the tree, so they can be looked up
    // now. Buttons and behaviours need paths and are queued instead.
    if (auto* source = dynamic_cast<AudioSource*>(c); source && cj.contains("clip") && cj["clip"].is_string())
      source->clip = lib_.clip(cj["clip"].get<std::string>());
    if (auto* button = dynamic_cast<Button*>(c); button && cj.contains("onClick") && cj["onClick"].is_object())
      buttons_.push_back({button, &cj["onClick"], where + ".onClick"});
    if (auto* b = dynamic_cast<Behaviour*>(c)) behaviours_.push_back({b, &cj, where});
  }

  GameObject* resolve(GameObject* localRoot, std::string_view path) const {
    // Paths in a resource start at the copy's own root, with an empty path meaning the root
    // itself, so two copies of one resource each bind to their own objects. Scene paths are looked
    // up in the whole world.
    if (isResource_) return path.empty() ? localRoot : localRoot->find(path);
    return world_.find(path);
  }

  friend class JsonFields;
  ContentLibrary& lib_;
  World& world_;
  std::string file_;
  bool isResource_;
  std::vector<PendingBehaviour> behaviours_;
  std::vector<PendingButton> buttons_;
  std::size_t built_ = 0;
  bool stopped_ = false;
};

// Binds one behaviour's declared fields from its component JSON.
class JsonFields final : public Fields {
 public:
  // Keeps references to the builder and the JSON, so it is meant to live only for one behaviour's
  // turn in bind.
  JsonFields(TreeBuilder& tb, GameObject* localRoot, const json& j, std::string where)
      : tb_(tb), root_(localRoot), j_(j), where_(std::move(where)) {}

  void field(std::string_view name, float& v, FieldNeed need) override {
    // The overloads follow one pattern: take records the name and finds the value, then the type
    // is checked, and v is written only if the type fits. A missing or mistyped value leaves the
    // behaviour's own default.
    if (const json* x = take(name, need)) {
      if (const auto n = json_values::number(*x)) v = *n; else mistyped(name, "a number a float holds");
    }
  }
  void field(std::string_view name, int& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (const auto n = json_values::wholeNumber(*x)) v = *n; else mistyped(name, "a 32-bit whole number");
    }
  }
  void field(std::string_view name, bool& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (x->is_boolean()) v = x->get<bool>(); else mistyped(name, "true or false");
    }
  }
  void field(std::string_view name, std::string& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (x->is_string()) v = x->get<std::string>(); else mistyped(name, "a text");
    }
  }
  void field(std::string_view name, std::vector<std::string>& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      // The whole list is checked before v is cleared, so a list with one wrong entry leaves the
      // default list untouched. An empty array passes the check and empties v.
      if (!isArrayOf(*x, &json::is_string)) return mistyped(name, "a list of texts");
      v.clear();
      for (const auto& e : *x) v.push_back(e.get<std::string>());
    }
  }
  void field(std::string_view name, Ref<GameObject>& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (!x->is_string()) return mistyped(name, "an object path");
      v = object(name, x->get<std::string>());
    }
  }
  void field(std::string_view name, std::vector<Ref<GameObject>>& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (!isArrayOf(*x, &json::is_string)) return mistyped(name, "a list of object paths");
      v.clear();
      // An entry is added even when its path is not found, so the list keeps the length and order
      // of the JSON: for ["A", "Gone", "B"] the third entry still belongs to "B".
      for (const auto& e : *x) v.push_back(object(name, e.get<std::string>()));
    }
  }
  void field(std::string_view name, AudioClipPtr& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (!x->is_string()) return mistyped(name, "a clip name");
      v = clipNamed(name, x->get<std::string>());
    }
  }
  void field(std::string_view name, std::vector<AudioClipPtr>& v, FieldNeed need) override {
    if (const json* x = take(name, need)) {
      if (!isArrayOf(*x, &json::is_string)) return mistyped(name, "a list of clip names");
      v.clear();
      for (const auto& e : *x) v.push_back(clipNamed(name, e.get<std::string>()));
    }
  }
  // Handlers are not read from the component's JSON, so nothing is marked as used and a key with a
  // handler's name is reported by reportUnused.
  void handler(std::string_view, std::function<void()>) override {}
  void outOfRange(std::string_view name, std::string_view allowed) override {
    // The behaviour raises this one about a value it has been given, and it goes to the fault log,
    // whereas wrong or missing JSON goes through report.
    tb_.lib_.reportFault({where_ + "." + std::string(name), "out of range: expected " + std::string(allowed)});
  }

  // Has to run after declareFields, which fills used_; run earlier, it would report every field.
  // "type" chose the component and "enabled" is read by bind, so neither counts as a stray key.
  void reportUnused() {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && !used_.count(it.key()))
        problem(it.key(), "not a field of this behaviour");
  }

 protected:
  void componentField(std::string_view name, const std::function<bool(Component*)>& accept,
                      FieldNeed need) override {
    const json* x = take(name, need);
    if (x == nullptr) return;
    if (!x->is_string()) return mistyped(name, "an object path");
    GameObject* o = object(name, x->get<std::string>());
    // No second report is needed: object() has already reported the missing path.
    if (o == nullptr) return;
    // Offers the components in order and stops at the first one accept takes, so with two fitting
    // components on an object the earlier one wins.
    for (const auto& c : o->components())
      if (accept(c.get())) return;
    problem(name, "the object at \"" + x->get<std::string>() + "\" has no component of the needed type");
  }

 private:
  static bool isArrayOf(const json& x, bool (json::*is)() const noexcept) {
    if (!x.is_array()) return false;
    for (const auto& e : x)
      if (!(e.*is)()) return false;
    return true;
  }
  const json* take(std::string_view name, FieldNeed need) {
    // Recorded before the lookup and before any type check, so a mistyped field gets one report
    // and is not listed again as unused.
    used_.emplace(name);
    auto it = j_.find(std::string(name));
    if (it == j_.end()) {
      // An optional field that is absent is silent; null then tells the caller to keep the
      // default.
      if (need == FieldNeed::Required) problem(name, "missing");
      return nullptr;
    }
    return &*it;
  }
  GameObject* object(std::string_view field, const std::string& path) {
    GameObject* o = tb_.resolve(root_, path);
    if (o == nullptr) problem(field, "no object at path \"" + path + "\"");
    return o;
  }
  AudioClipPtr clipNamed(std::string_view field, const std::string& name) {
    // Asks the clip source directly instead of calling the library's clip(), so that a missing
    // name is reported with the field that asked for it and is counted as a content problem.
    AudioClipPtr c = tb_.lib_.clips_ ? tb_.lib_.clips_(name) : nullptr;
    if (!c) problem(field, "no clip named \"" + name + "\"");
    return c;
  }
  void mistyped(std::string_view name, std::string_view expected) {
    problem(name, "mistyped: expected " + std::string(expected));
  }
  void problem(std::string_view field, std::string_view why) {
    tb_.lib_.report({where_ + "." + std::string(field), std::string(why)});
  }

  TreeBuilder& tb_;
  GameObject* root_;
  const json& j_;
  std::string where_;
  std::set<std::string, std::less<>> used_;
};

// Finds a handler by name among a behaviour's declared ones.
class HandlerFinder final : public Fields {
 public:
  // Keeps only a view of the wanted name, so the string behind it must outlive the finder. The
  // field overloads do nothing, which lets declareFields run again without changing values already
  // bound.
  explicit HandlerFinder(std::string_view wanted) : wanted_(wanted) {}
  std::function<void()> found;

  void field(std::string_view, float&, FieldNeed) override {}
  void field(std::string_view, int&, FieldNeed) override {}
  void field(std::string_view, bool&, FieldNeed) override {}
  void field(std::string_view, std::string&, FieldNeed) override {}
  void field(std::string_view, std::vector<std::string>&, FieldNeed) override {}
  void field(std::string_view, Ref<GameObject>&, FieldNeed) override {}
  void field(std::string_view, std::vector<Ref<GameObject>>&, FieldNeed) override {}
  void field(std::string_view, AudioClipPtr&, FieldNeed) override {}
  void field(std::string_view, std::vector<AudioClipPtr>&, FieldNeed) override {}
  void handler(std::string_view name, std::function<void()> call) override {
    // The first declaration of a name wins; a later one with the same name is ignored.
    if (name == wanted_ && !found) found = std::move(call);
  }

 protected:
  void componentField(std::string_view, const std::function<bool(Component*)>&, FieldNeed) override {}

 private:
  std::string_view wanted_;
};

void TreeBuilder::bind(GameObject* localRoot) {
  // Every behaviour gets its fields before any button is connected. Entries whose component is
  // gone are skipped.
  for (PendingBehaviour& p : behaviours_) {
    Behaviour* b = p.behaviour.get();
    if (b == nullptr) continue;
    JsonFields fields(*this, localRoot, *p.j, p.where);
    b->declareFields(fields);
    fields.reportUnused();
    // Applied after the fields, so setEnabled acts on a behaviour that already has its values.
    if (auto e = p.j->find("enabled"); e != p.j->end()) {
      if (e->is_boolean()) b->setEnabled(e->get<bool>());
      else lib_.report({p.where + ".enabled", "mistyped: expected true or false"});
    }
  }
  for (PendingButton& p : buttons_) {
    Button* button = p.button.get();
    if (button == nullptr) continue;
    const json& on = *p.onClick;
    if (!on.contains("target") || !on["target"].is_string() || !on.contains("handler") || !on["handler"].is_string()) {
      lib_.report({p.where, "expected {\"target\": object path, \"handler\": name}"});
      continue;
    }
    const std::string target = on["target"].get<std::string>();
    const std::string name = on["handler"].get<std::string>();
    GameObject* t = resolve(localRoot, target);
    if (t == nullptr) {
      lib_.report({p.where, "no object at path \"" + target + "\""});
      continue;
    }
    for (const auto& c : t->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b == nullptr) continue;
      // A fresh finder for each behaviour. The object's components are searched in order, and the
      // first behaviour that declares the handler gets the button.
      HandlerFinder finder(name);
      b->declareFields(finder);
      if (finder.found) {
        // The handler belongs to the behaviour, which may go before the button does.
        button->onClick = [owner = Ref<Behaviour>(b), call = std::move(finder.found)] {
          if (owner && !owner->isDestroying()) call();
        };
        // For target "Menu" and handler "play" this is "Menu:play".
        button->handlerName = target + ":" + name;
        break;
      }
    }
    // Reached with onClick still empty when no behaviour on the target declares the name,
    // including a target that has no behaviours.
    if (!button->onClick) lib_.report({p.where, "no behaviour at \"" + target + "\" has a handler \"" + name + "\""});
  }
}

// --- the library ---------------------------------------------------------------

ContentLibrary::ContentLibrary(Log& log, const ComponentRegistry& registry, ClipSource clips)
    : log_(log), registry_(registry), clips_(std::move(clips)) {}

Error ContentLibrary::report(Error problem) {
  // Counts every call, even for a line that was reported before. Returning the error lets callers
  // report and fail in one statement.
  ++problems_;
  const std::string line = "Content: " + problem.text();
  log_.errorOnce(line, line);
  return problem;
}

void ContentLibrary::reportFault(Error problem) {
  ++problems_;
  const std::string line = "Content: " + problem.text();
  log_.faultOnce(line, line);
}

Status ContentLibrary::loadDirectory(const std::filesystem::path& dir) {
  Status result;
  // Keeps the first failure as the result while the loop goes on, so a single run reports the
  // problems of all the files.
  auto keepFirst = [&result](Status s) {
    if (result.ok() && !s.ok()) result = std::move(s);
  };
  for (const char* sub : {"scenes", "resources"}) {
    std::error_code ec;
    const auto folder = dir / sub;
    std::vector<std::filesystem::path> files;
    // The error_code forms do not throw. An error on opening or on any step ends the loop, and the
    // check below then skips the folder, along with the names gathered so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
      keepFirst(report({folder.string(), "cannot read the folder: " + ec.message()}));
      continue;
    }
    // Directory order is unspecified. Sorting fixes the load order, which decides the order of
    // files in a scene and which of two resources with the same name remains, namely the later
    // one.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      const Result<std::string> text = readBoundedFile(f, kMaxFileBytes);
      if (!text) {
        keepFirst(report(text.error()));
        continue;
      }
      // The string_view makes this a comparison of text; == on the bare pointers would compare
      // addresses.
      keepFirst(std::string_view(sub) == "scenes" ? addSceneText(f.string(), *text)
                                                  : addResourceText(f.string(), *text));
    }
  }
  return result;
}

namespace {

// Builds the file's document as the library's parser reads it, one value
// at a time, and stops at the first value nested too deep (none deeper is
// ever built, so the tree builder's recursion stays bounded) or when the
// game is asked to quit. Its cost is linear in the file: the parser's own
// filtering mode rescans a whole array at the end of each of its objects.
class BoundedDocument {
 public:
  // The false turns off exceptions in the parser that builds the document. The stop function is
  // held by reference and must outlive this object.
  BoundedDocument(json& root, const std::function<bool()>& stop) : dom_(root, false), stop_(stop) {}

  bool null() { return tick() && dom_.null(); }
  bool boolean(bool v) { return tick() && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return tick() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return tick() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return tick() && dom_.number_float(v, s); }
  bool string(json::string_t& v) { return tick() && dom_.string(v); }
  bool binary(json::binary_t& v) { return tick() && dom_.binary(v); }
  bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
  // Keys are not counted: the value that follows is.
  bool key(json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    // Undoes the increment made by deeper() at the matching start, so depth_ counts open levels
    // and siblings do not add up.
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ...", or a
    // number no double holds ("[json.exception.out_of_range.406] number overflow parsing '1e999'").
    std::string why = e.what();
    // Cuts the bracketed exception id at the first "] "; a message without that mark is kept
    // whole.
    if (const auto at = why.find("] "); at != std::string::npos) why = why.substr(at + 2);
    failure_ = "not valid JSON: " + why;
    return false;
  }

  // Why the document was not built, or nothing.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  bool deeper() {
    // The check comes before the level is passed on: level kMaxNesting is still built, and the one
    // below it ends the parse.
    if (++depth_ > ContentLibrary::kMaxNesting) {
      failure_ = "nested deeper than " + std::to_string(ContentLibrary::kMaxNesting) + " levels";
      return false;
    }
    return tick();
  }
  // A look at the quit request every few thousand values: cheap, and soon enough.
  bool tick() {
    // The test order keeps this cheap: the stop function is asked only at every 4096th value, so a
    // document with fewer values is never interrupted. Returning false makes the parser give up,
    // and failure_ says why.
    if (++values_ % 4096 != 0 || !stop_ || !stop_()) return true;
    failure_ = "not read: the game was asked to quit";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  const std::function<bool()>& stop_;
  int depth_ = 0;
  std::size_t values_ = 0;
  std::optional<std::string> failure_;
};

// The file's JSON, or why not: the parser's line and column for a syntax
// error, the depth for one nested too deep.
Result<json> parseContent(std::string_view text, const std::function<bool()>& stop) {
  json j;
  BoundedDocument document(j, stop);
  const bool read = json::sax_parse(text.begin(), text.end(), &document);
  // The file field is left empty because the name is not known here; callers take only the reason
  // and add the file themselves. The fallback text covers a parse that ended without a recorded
  // reason.
  if (!read || document.failure()) return Error{"", document.failure().value_or("not valid JSON")};
  return j;
}

}  // namespace

Status ContentLibrary::addSceneText(std::string fileName, std::string_view text) {
  Result<json> parsed = parseContent(text, stop_);
  if (!parsed) return report({fileName, parsed.error().why});
  json& j = *parsed;
  // The type test refuses 1.0 as well as "1", since the parser stores 1.0 as a floating-point
  // number. buildScene later reads "objects" without checking again and depends on this test.
  if (!j.is_object() || !j.contains("index") || !j["index"].is_number_integer() || !j.contains("objects") ||
      !j["objects"].is_array())
    return report({fileName, "a scene needs \"index\" (a whole number) and \"objects\" (an array)"});
  const auto index = json_values::wholeNumber(j["index"]);
  if (!index || *index < 0 || *index > kMaxSceneIndex)
    return report({fileName + ": index", "out of range: expected a scene index from 0 to " +
                                             std::to_string(kMaxSceneIndex)});
  // Several files may share an index; they are appended in load order and built together. Dumping
  // with -1 gives text without line breaks or indentation, and the replace handler substitutes
  // invalid UTF-8 instead of throwing.
  scenes_[*index].push_back(SceneFile{std::move(fileName), j.dump(-1, ' ', false, json::error_handler_t::replace)});
  return Status::success();
}

Status ContentLibrary::addResourceText(std::string fileName, std::string_view text) {
  Result<json> parsed = parseContent(text, stop_);
  if (!parsed) return report({fileName, parsed.error().why});
  json& j = *parsed;
  if (!j.is_object()) return report({fileName, "not valid JSON content: expected an object at the top"});
  // Every bad entry is reported; the first one is what the call fails with.
  Status result;
  auto keepFirst = [&result](Error e) {
    if (result.ok()) result = std::move(e);
  };
  if (auto r = j.find("resources"); r != j.end()) {
    if (!r->is_array()) {
      keepFirst(report({fileName, "\"resources\" must be an array"}));
    } else {
      for (const json& e : *r) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("object")) {
          keepFirst(report({fileName, "a resource needs \"name\" and \"object\""}));
          // Only this entry is dropped. Good entries before and after it are still registered, so
          // a failed status does not mean that nothing was loaded.
          continue;
        }
        // A name that is already present is overwritten, even when it came from another file. The
        // file name is kept for the reports made when the resource is spawned.
        prefabs_[e["name"].get<std::string>()] = Document{fileName, e["object"]};
      }
    }
  }
  if (auto c = j.find("controllers"); c != j.end()) {
    if (!c->is_array()) {
      keepFirst(report({fileName, "\"controllers\" must be an array"}));
    } else {
      for (const json& e : *c) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
          keepFirst(report({fileName, "a controller needs a \"name\""}));
          continue;
        }
        auto ctl = std::make_shared<AnimatorController>();
        ctl->name = e["name"].get<std::string>();
        if (e.contains("motion") && e["motion"].is_string()) ctl->motion = e["motion"].get<std::string>();
        // The optional values replace the controller's defaults only when they convert.
        if (e.contains("amplitude"))
          if (auto amplitude = json_values::number(e["amplitude"])) ctl->amplitude = *amplitude;
        if (e.contains("accent"))
          if (auto col = json_values::color(e["accent"])) ctl->accent = *col;
        controllers_[ctl->name] = std::move(ctl);
      }
    }
  }
  return result;
}

// The highest index plus one, not the number of scenes held: with scenes 0 and 3 the result is 4,
// and building 1 or 2 fails.
int ContentLibrary::sceneCount() const { return scenes_.empty() ? 0 : scenes_.rbegin()->first + 1; }

Status ContentLibrary::buildScene(int index, World& world) {
  auto it = scenes_.find(index);
  if (it == scenes_.end()) return report({"scene " + std::to_string(index), "there is no such scene"});
  // Build every file's objects first, so paths may cross files; then bind.
  // The builders keep pointers into the documents until they bind.
  std::vector<json> docs;
  // The reserve covers every file, so push_back never moves a document that queued entries already
  // point into. Declaring docs before builders also makes it outlive them.
  docs.reserve(it->second.size());
  std::vector<std::unique_ptr<TreeBuilder>> builders;
  for (const SceneFile& scene : it->second) {
    // Read once already, at load, and written back by the same library: it
    // fails here only when the game is asked to quit meanwhile.
    Result<json> doc = parseContent(scene.compactJson, stop_);
    // Returned without report(), so a request to quit is not counted as a content problem.
    if (!doc) return Error{scene.file, "not built: " + doc.error().why};
    docs.push_back(std::move(*doc));
    builders.push_back(std::make_unique<TreeBuilder>(*this, world, scene.file, false));
    // The empty parent path makes these objects roots.
    for (const json& o : docs.back()["objects"]) builders.back()->build(o, nullptr, "");
    if (builders.back()->stopped()) return Error{scene.file, "not built: the game was asked to quit"};
  }
  for (auto& b : builders) b->bind(nullptr);
  return Status::success();
}

GameObject* ContentLibrary::spawn(std::string_view name, GameObject* parent) {
  if (world_ == nullptr) {
    log_.faultOnce("Resources: no world", "Resources: cannot spawn \"" + std::string(name) + "\": no world attached");
    return nullptr;
  }
  auto it = prefabs_.find(name);
  if (it == prefabs_.end()) {
    // The set remembers names already reported, so a spawn repeated every frame logs a missing
    // resource once. The "resource:" prefix keeps it apart from a clip or controller of the same
    // name.
    if (missingReported_.emplace("resource:" + std::string(name)).second)
      log_.fault("Resources: no resource named \"" + std::string(name) + "\"");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    World::BuildScope scope(*world_);
    TreeBuilder builder(*this, *world_, it->second.file, true);
    // Starting from the parent's path makes reports show where in the world the copy was being
    // built.
    root = builder.build(it->second.object, parent, parent ? parent->path() : "");
    if (root == nullptr) return nullptr;
    // Renamed only after building, so the places stored for reports still carry the name from the
    // file.
    root->setName(std::string(name) + "(Clone)");
    builder.bind(root);
  }
  // Activation waits until the fields and handlers are bound and the build scope has closed, so no
  // behaviour is activated half set up.
  world_->activateTree(*root);
  return root;
}

bool ContentLibrary::hasPrefab(std::string_view name) const { return prefabs_.count(name) != 0; }

ControllerPtr ContentLibrary::controller(std::string_view name) {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second;
  if (missingReported_.emplace("controller:" + std::string(name)).second)
    log_.fault("Resources: no animation controller named \"" + std::string(name) + "\"");
  return nullptr;
}

AudioClipPtr ContentLibrary::clip(std::string_view name) {
  // An empty clip source counts as having no clips: the result is null and the name is reported
  // once.
  AudioClipPtr c = clips_ ? clips_(name) : nullptr;
  if (!c && missingReported_.emplace("clip:" + std::string(name)).second)
    log_.fault("Resources: no clip named \"" + std::string(name) + "\"");
  return c;
}

}  // namespace eng
