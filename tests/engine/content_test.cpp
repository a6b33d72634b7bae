// The content loader: fields bound by name, and every kind of content fault
// reported as one line with file, object path and field, never a crash.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;

// Test component with a field for each shape the loader binds: numbers, flag, text, lists, object
// and component references, clips and a ranged number. The scenes below name it as "Settings", and
// its defaults are what the tests expect to find when a value was refused.
class Settings final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Settings"; }
  void declareFields(Fields& f) override {
    // The one field declared without FieldNeed::Optional: a scene that leaves it out gets a
    // "missing" line. That is why scenes testing some other field still give "Speed": 1, as a
    // second fault would break the checks for exactly one line.
    f.field("Speed", speed);
    f.field("Count", count, FieldNeed::Optional);
    f.field("Flag", flag, FieldNeed::Optional);
    f.field("Title", title, FieldNeed::Optional);
    f.field("Names", names, FieldNeed::Optional);
    f.field("Target", target, FieldNeed::Optional);
    f.field("Targets", targets, FieldNeed::Optional);
    f.field("Label", label, FieldNeed::Optional);
    f.field("Click", click, FieldNeed::Optional);
    f.field("Voices", voices, FieldNeed::Optional);
    // The bounds are part of the expected message "0.5 to 10", and the upper one is inclusive: 10
    // itself must bind.
    f.field("Pace", pace, 0.5f, 10, FieldNeed::Optional);
  }
  // The tests compare against 7 here and 3 for count to see that a faulty value left the field
  // alone, so changing either default means changing those tests too.
  float speed = 7;
  int count = 3;
  bool flag = false;
  std::string title = "default";
  std::vector<std::string> names;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> targets;
  // The JSON gives an object's path, and the reference resolves to the Text component on that
  // object. A path to an object that exists but carries no Text is a fault of its own, reported
  // with "no component".
  Ref<Text> label;
  AudioClipPtr click;
  std::vector<AudioClipPtr> voices;
  // Lies inside the range 0.5 to 10 and differs from both bounds, so a refused value that was
  // clamped to a bound instead would show.
  float pace = 1;
};

class ContentTest : public ::testing::Test {
 protected:
  // The type and the clips must be known before a scene naming them is loaded. They belong to this
  // fixture's registry and clip table, so tests that make their own EngineFixture register
  // Settings again.
  ContentTest() {
    fx.registry.add<Settings>("Settings");
    fx.addClip("Click");
    fx.addClip("Voice1");
  }
  // GoogleTest builds a new ContentTest for each test, so error counts start afresh and no scene
  // is carried over from another test.
  EngineFixture fx;
};

TEST_F(ContentTest, EveryKindOfFieldIsBoundByName) {
  // Values that have a default in Settings differ from it here, so a field the loader skipped
  // cannot pass by luck. "enabled" is accepted beside the declared fields although declareFields
  // does not list it.
  ASSERT_TRUE(fx.addScene(0, R"([
    {"name": "Ui", "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}, {"name": "B"}]},
    {"name": "Root", "children": [{"name": "Child", "components": [{"type": "Settings",
      "Speed": 2.5, "Count": 9, "Flag": true, "Title": "Level", "Names": ["a", "b"],
      "Target": "Ui/B", "Targets": ["Ui", "Ui/Label"], "Label": "Ui/Label",
      "Click": "Click", "Voices": ["Voice1", "Click"], "enabled": false}]}]}
  ])", "home.json"));
  fx.world.loadScene(0);
  // The streamed part is evaluated only when the check fails, which is when there is a first line
  // to show; on success front() is not called on an empty list.
  ASSERT_EQ(fx.errorCount(), 0u) << fx.errorLines().front();
  auto* s = fx.world.find("Root/Child")->getComponent<Settings>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->count, 9);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->title, "Level");
  EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s->target.get(), fx.world.find("Ui/B"));
  ASSERT_EQ(s->targets.size(), 2u);
  // The second entry is a nested path, which shows both that list entries keep the order of the
  // file and that each one is resolved as a full path.
  EXPECT_EQ(s->targets[1].get(), fx.world.find("Ui/Label"));
  ASSERT_TRUE(s->label);
  EXPECT_EQ(s->label->text, "hi");
  EXPECT_EQ(s->click, fx.clips["Click"]);
  ASSERT_EQ(s->voices.size(), 2u);
  // The scene lists Voice1 before Click, so entry 0 also proves that the clips were not sorted or
  // reversed.
  EXPECT_EQ(s->voices[0], fx.clips["Voice1"]);
  EXPECT_FALSE(s->enabled());
}

// One row of the fault tables. The objects text is the bare JSON array, which expectOneFaultLine
// hands to the fixture as scene 0.
struct FaultCase {
  // Mostly a label for the failure trace, but the out-of-range test also searches it for "float
  // field" to choose the speed it expects, so rewording a row there can change the result.
  const char* what;
  const char* objects;             // the scene's objects
  // Each part is searched for on its own, so their order in the line is not checked.
  std::vector<const char*> parts;  // all found in the one error line
};

// Loads the objects as scene 0 of "bad.json": exactly one error line, holding every part.
void expectOneFaultLine(EngineFixture& local, const FaultCase& c) {
  // Needs a fixture that has logged nothing and has no Settings registered yet, hence the new one
  // callers make for each row.
  local.registry.add<Settings>("Settings");
  // The text must be accepted even though an object in it is faulty: such a fault costs only its
  // own value or component and does not refuse the file. The lines are counted after loadScene has
  // built the objects.
  ASSERT_TRUE(local.addScene(0, c.objects, "bad.json"));
  local.world.loadScene(0);
  const auto lines = local.errorLines();
  // A failed ASSERT leaves only this helper, and the caller carries on with its loop. The size
  // check also has to come before lines[0] is read below.
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines[0] + " | " + lines.back());
  for (const char* part : c.parts) EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
  // The loader keeps its own count of problems, which must agree with the single line in the log.
  EXPECT_EQ(local.content.problemCount(), 1);
}

TEST_F(ContentTest, EachFaultIsOneLineWithFileObjectPathAndField) {
  // Each row breaks one thing in an otherwise valid scene. The "R/C: Nope" row nests its fault in
  // a child to show that the line carries the whole object path and not just the last name.
  const FaultCase cases[] = {
      {"missing field", R"([{"name": "R", "components": [{"type": "Settings"}]}])",
       {"bad.json: R: Settings.Speed", "missing"}},
      {"mistyped number", R"([{"name": "R", "components": [{"type": "Settings", "Speed": "fast"}]}])",
       {"bad.json: R: Settings.Speed", "mistyped"}},
      {"whole number given a fraction",
       R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Count": 2.5}]}])",
       {"bad.json: R: Settings.Count", "mistyped"}},
      {"mistyped list", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Names": ["a", 2]}]}])",
       {"bad.json: R: Settings.Names", "mistyped"}},
      {"mistyped flag", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "enabled": "yes"}]}])",
       {"bad.json: R: Settings.enabled", "mistyped"}},
      {"unknown field", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Sped": 1}]}])",
       {"bad.json: R: Settings.Sped", "not a field"}},
      {"unknown component type", R"([{"name": "R", "children": [{"name": "C", "components": [{"type": "Nope"}]}]}])",
       {"bad.json: R/C: Nope", "unknown component type"}},
      {"component without a type", R"([{"name": "R", "components": [{"speed": 1}]}])",
       {"bad.json: R", "type"}},
      {"bad object path", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Target": "R/Gone"}]}])",
       {"bad.json: R: Settings.Target", "R/Gone"}},
      {"path to an object without the component",
       R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Label": "R"}]}])",
       {"bad.json: R: Settings.Label", "no component"}},
      {"unknown clip", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Click": "Boom"}]}])",
       {"bad.json: R: Settings.Click", "Boom"}},
      {"mistyped object property", R"([{"name": "R", "position": "here"}])", {"bad.json: R.position", "mistyped"}},
      {"unknown object property", R"([{"name": "R", "colour": "#ffffff"}])",
       {"bad.json: R.colour", "unknown object property"}},
      {"object without a name", R"([{"position": [1, 2]}])", {"bad.json", "name"}},
      {"unknown property of a picture", R"([{"name": "R", "components": [{"type": "Image", "pictur": "x"}]}])",
       {"bad.json: R: Image.pictur", "unknown"}},
      {"mistyped property of a picture",
       R"([{"name": "R", "components": [{"type": "Image", "fillAmount": "full"}]}])",
       {"bad.json: R: Image.fillAmount", "mistyped"}},
      {"mistyped controller name", R"([{"name": "R", "components": [{"type": "Animator", "controller": 5}]}])",
       {"bad.json: R: Animator.controller", "mistyped"}},
      {"mistyped clip name", R"([{"name": "R", "components": [{"type": "AudioSource", "clip": ["x"]}]}])",
       {"bad.json: R: AudioSource.clip", "mistyped"}},
      {"children not a list", R"([{"name": "R", "children": {"name": "C"}}])", {"bad.json: R", "children"}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each row: error lines add up within one, and each row uses scene index 0.
    EngineFixture local;
    expectOneFaultLine(local, c);
    local.frames(2);  // and the game goes on
  }
}

// Values of the right JSON type that no part of the game can use: each is one
// line naming the field and what it allows, the default stays, and no
// conversion out of a type's range (undefined behaviour) ever runs.
TEST_F(ContentTest, ValuesBeyondWhatTheGameCanUseAreReportedAndKeepTheirDefault) {
  // The integers are picked so that a careless conversion would give a plausible value: 4294967296
  // is 2^32 and would be cut to 0 in 32 bits, 18446744073709551615 is 2^64 - 1 and would turn into
  // -1, and -2147483649 is one below the smallest int. 1e39 and 1e40 fit a double but not a float,
  // whose limit is about 3.4e38.
  const FaultCase cases[] = {
      {"a float field beyond a float", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1e300}]}])",
       {"bad.json: R: Settings.Speed", "mistyped"}},
      {"an int field beyond 32 bits",
       R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Count": 4294967296}]}])",
       {"bad.json: R: Settings.Count", "32-bit"}},
      {"an int field beyond 64 bits",
       R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Count": 18446744073709551615}]}])",
       {"bad.json: R: Settings.Count", "32-bit"}},
      {"a ranged field below its range", R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Pace": 0}]}])",
       {"bad.json: R: Settings.Pace", "out of range", "0.5 to 10"}},
      {"a ranged field above its range",
       R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Pace": -1e30}]}])",
       {"bad.json: R: Settings.Pace", "out of range"}},
      {"a size of exabytes", R"([{"name": "R", "size": [1e18, 1e18]}])", {"bad.json: R.size", "out of range"}},
      {"a negative size", R"([{"name": "R", "size": [-5, 10]}])", {"bad.json: R.size", "out of range"}},
      {"a position beyond a float", R"([{"name": "R", "position": [1e39, 0, 0]}])", {"bad.json: R.position"}},
      {"a sorting order beyond 32 bits", R"([{"name": "R", "sortingOrder": -2147483649}])",
       {"bad.json: R.sortingOrder"}},
      {"a text of a billion pixels", R"([{"name": "R", "components": [{"type": "Text", "size": 1e9}]}])",
       {"bad.json: R: Text.size"}},
      {"a fill beyond a float", R"([{"name": "R", "components": [{"type": "Image", "fillAmount": 1e40}]}])",
       {"bad.json: R: Image.fillAmount"}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    EngineFixture local;
    local.log.setFaultsStop(false);  // the release build's report and default are what is checked
    expectOneFaultLine(local, c);
    local.frame();
    // Counted again after a frame, since a bad value that had slipped into the object could cause
    // further errors only once it is updated or drawn.
    EXPECT_EQ(local.errorCount(), 1u) << "nothing more once it runs";
    GameObject* r = local.world.find("R");
    ASSERT_NE(r, nullptr);
    // Holds for each row: those with a faulty size, [1e18, 1e18] and [-5, 10], must leave the
    // default width of 100 just like those that give no size.
    EXPECT_EQ(r->size().x, 100);
    EXPECT_EQ(r->localPosition().x, 0);
    // Rows that test object properties, Text or Image have no Settings on R, so the field checks
    // are skipped for them.
    if (auto* s = r->getComponent<Settings>()) {
      // Only the first row has a faulty Speed and keeps the default 7. The other Settings rows
      // give 1, which must be bound although a field beside it was refused.
      EXPECT_FLOAT_EQ(s->speed, std::string(c.what).find("float field") != std::string::npos ? 7 : 1);
      EXPECT_EQ(s->count, 3);
      EXPECT_FLOAT_EQ(s->pace, 1);
    }
    local.frames(2);
  }
}

TEST_F(ContentTest, ARangedFieldInsideItsRangeIsBound) {
  // 10 is the upper bound itself, so this fails if the range check excludes its end.
  fx.addScene(0, R"([{"name": "R", "components": [{"type": "Settings", "Speed": 1, "Pace": 10}]}])");
  fx.world.loadScene(0);
  EXPECT_FLOAT_EQ(fx.world.find("R")->getComponent<Settings>()->pace, 10);
  EXPECT_EQ(fx.errorCount(), 0u);
}

TEST_F(ContentTest, FaultyValueKeepsItsDefault) {
  fx.addScene(0, R"([{"name": "R", "components": [{"type": "Settings", "Speed": "fast", "Count": "many"}]}])");
  fx.world.loadScene(0);
  auto* s = fx.world.find("R")->getComponent<Settings>();
  EXPECT_FLOAT_EQ(s->speed, 7);
  EXPECT_EQ(s->count, 3);
  // Two faulty fields in one component give two lines: binding goes on to the next field after the
  // first fault.
  EXPECT_EQ(fx.errorCount(), 2u);
}

TEST_F(ContentTest, FaultsOfAReloadedSceneAreReportedOnce) {
  fx.addScene(0, R"([{"name": "R", "components": [{"type": "Settings"}]}])");
  // Each load builds the scene anew and meets the same missing Speed. Without a memory of what was
  // already reported, this would log three lines instead of one.
  for (int i = 0; i < 3; ++i) {
    fx.world.loadScene(0);
    fx.frame();
  }
  EXPECT_EQ(fx.errorCount(), 1u);
}

// A scene is kept between visits as its JSON written again, and read anew at
// each build: every visit binds exactly what the file says, the values the
// writing could change (the last digits of a number, escapes, non-ASCII
// text, a key given twice) included, and paths still cross files.
TEST_F(ContentTest, EveryVisitOfASceneBindsWhatItsFilesSay) {
  ASSERT_TRUE(fx.addScene(0, R"([{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Settings",
      "Speed": 0.30000000000000004, "Count": 5, "Count": 2147483647, "Pace": 1e-0,
      "Title": "Caf\u00e9 \u2605 \"quoted\" \\ tab\t", "Names": ["\ud83d\ude00", "", " x "],
      "Target": "Ui/B"}]}]}])", "a.json"));
  // A second file with the same index adds its objects to that scene. It is added after a.json,
  // whose Target "Ui/B" points into it, so the path can only be resolved once both files are in.
  ASSERT_TRUE(fx.addScene(0, R"([{"name": "Ui", "children": [{"name": "B"}]}])", "b.json"));
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    fx.world.loadScene(0);
    fx.frame();
    ASSERT_EQ(fx.errorCount(), 0u) << fx.errorLines().front();
    auto* s = fx.world.find("Root/Child")->getComponent<Settings>();
    ASSERT_NE(s, nullptr);
    // Compared exactly, not with EXPECT_FLOAT_EQ: a digit lost when the JSON is written again
    // could shift the float by one step, which the looser check would let through.
    EXPECT_EQ(s->speed, static_cast<float>(0.30000000000000004));
    EXPECT_EQ(s->count, 2147483647);
    EXPECT_EQ(s->pace, 1.0f);
    EXPECT_EQ(s->title, "Caf\u00e9 \u2605 \"quoted\" \\ tab\t");
    EXPECT_EQ(s->names, (std::vector<std::string>{"\U0001F600", "", " x "}));
    EXPECT_EQ(s->target.get(), fx.world.find("Ui/B"));
  }
}

TEST_F(ContentTest, FilesThatAreNotContentAreRefused) {
  struct Case {
    const char* what;
    const char* text;
    // Selects the loader: true sends the text to addSceneText, false to addResourceText.
    bool scene;
    const char* part;
  };
  // The line and column row counts from 1: on the second line two spaces, "objects" in quotes
  // (columns 3 to 11), a colon, a space and the bracket at 14 put the stray brace at column 15.
  // The rows with index 2147483647, -1 and 2^64 - 1 are valid JSON, so they must fail on the range
  // 0 to 999 instead.
  const Case cases[] = {
      {"invalid JSON", R"({"index": 0, "objects": [)", true, "not valid JSON"},
      {"not an object", R"([1, 2, 3])", true, "index"},
      {"scene without an index", R"({"objects": []})", true, "index"},
      {"index that is not whole", R"({"index": 0.5, "objects": []})", true, "index"},
      {"index of the largest int", R"({"index": 2147483647, "objects": []})", true, "0 to 999"},
      {"negative index", R"({"index": -1, "objects": []})", true, "0 to 999"},
      {"index beyond 64 bits", R"({"index": 18446744073709551615, "objects": []})", true, "0 to 999"},
      {"JSON error on its line and column", "{\"index\": 0,\n  \"objects\": [}", true, "line 2, column 15"},
      {"number no double holds", R"({"index": 0, "objects": [{"name": "R", "angle": -1e306854775807}]})", true,
       "number overflow"},
      {"resource number no double holds", R"({"resources": [{"name": "X", "object": {"size": [1e999, 1]}}]})", false,
       "number overflow"},
      {"invalid resource JSON", R"({"resources": [})", false, "not valid JSON"},
      {"resources not a list", R"({"resources": {}})", false, "resources"},
      {"resource without an object", R"({"resources": [{"name": "X"}]})", false, "resource"},
      {"controller without a name", R"({"controllers": [{"motion": "run"}]})", false, "controller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineFixture local;
    const Status accepted =
        c.scene ? local.content.addSceneText("broken.json", c.text) : local.content.addResourceText("broken.json", c.text);
    ASSERT_FALSE(accepted.ok());
    // rfind with position 0 matches only at the start, so this asks whether the location begins
    // with the file name.
    EXPECT_EQ(accepted.error().where.rfind("broken.json", 0), 0u);
    EXPECT_NE(accepted.error().why.find(c.part), std::string::npos) << accepted.error().why;
    const auto lines = local.errorLines();
    // The refusal is both returned and logged, and logged once: a caller that also logs the
    // returned error would double the line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.part), std::string::npos) << lines[0];
  }
}

// --- garbage in, no crash out --------------------------------------------------

constexpr const char* kSceneText = R"({"scene": "fuzz", "index": 0, "objects": [
  {"name": "Ui", "position": [1, 2, 3], "scale": 0.5, "angle": 45, "size": [10, 20], "sortingOrder": 2,
   "children": [
     {"name": "Label", "components": [{"type": "Text", "text": "hi", "size": 40, "color": "#ff00ffcc", "align": "left"}]},
     {"name": "Bar", "active": false, "components": [{"type": "Image", "picture": "ui/bar", "fill": "horizontal",
                                                     "fillAmount": 0.5, "color": "#123456"}]},
     {"name": "Btn", "components": [{"type": "Button", "interactable": true,
                                     "onClick": {"target": "Logic", "handler": "Nope"}}]}]},
  {"name": "Logic", "components": [
     {"type": "Settings", "Speed": 2.5, "Count": 9, "Flag": true, "Title": "T", "Names": ["a"], "Target": "Ui/Bar",
      "Targets": ["Ui"], "Label": "Ui/Label", "Click": "Click", "Voices": ["Click"]},
     {"type": "Animator", "enabled": true, "speed": 2, "controller": "Ch"},
     {"type": "AudioSource", "clip": "Click", "loop": true, "playOnAwake": true}]}
]})";

// The damage test's play step asks for "Fx" and "Ch" by name, and damageMayPassUnreported looks
// for the controller at index 0, so renaming or reordering entries here has to be followed there.
constexpr const char* kResourceText = R"({
  "resources": [{"name": "Fx", "object": {"name": "Fx", "children": [{"name": "Glow"}],
                 "components": [{"type": "Settings", "Speed": 1, "Target": "Glow"}]}}],
  "controllers": [{"name": "Ch", "motion": "run", "amplitude": 2, "accent": "#ffffff"}]
})";

// A JSON value of a random kind: what a content author's slip might leave.
nlohmann::json randomValue(std::mt19937& rng) {
  // Seven numbered kinds and a default for 7. Some values are plausible in the wrong place, such
  // as a path that exists in the scene text; others are broken inside, such as a colour with no
  // hex digits or an object whose name is a number.
  switch (rng() % 8) {
    case 0: return nullptr;
    case 1: return rng() % 2 == 0;
    case 2: return static_cast<int>(rng() % 2000) - 1000;
    case 3: return static_cast<double>(rng() % 1000) / 7.0;
    case 4: return std::string("Ui/Label");
    case 5: return std::string("#zz");
    case 6: return nlohmann::json::array({1, "x", nullptr});
    default: return nlohmann::json::object({{"name", 3}, {"target", "Logic"}});
  }
}

// Replaces one value somewhere in `j` (keys and array entries alike).
void mutate(nlohmann::json& j, std::mt19937& rng) {
  // A plain value or an empty container is replaced at once, as there is nothing to step into.
  // Anything else is replaced whole one time in four, which at the root swaps the entire document
  // for a random value.
  if (!j.is_structured() || j.empty() || rng() % 4 == 0) {
    j = randomValue(rng);
    return;
  }
  auto it = j.begin();
  // Picks one child with equal chance, a member of an object or an entry of an array; the
  // recursion ends at the latest at a plain value.
  std::advance(it, static_cast<long>(rng() % j.size()));
  mutate(*it, rng);
}

// Whether `damaged` differs from `original` only in ways the loader may take
// without a word: a value replaced by another of the same kind (a number by a
// number), or a field nothing reads. A value of another kind, or a part that
// went missing, must be reported.
bool damageMayPassUnreported(const nlohmann::json& original, const nlohmann::json& damaged) {
  // JSON numbers are stored as signed, unsigned or floating point, which are three types to the
  // library. Folding them into one makes a change from 9 to 142.857 count as the same kind.
  const auto kind = [](const nlohmann::json& v) {
    return v.is_number() ? nlohmann::json::value_t::number_float : v.type();
  };
  // The diff is a JSON Patch, a list of steps with an "op", a "path" into the document and, for
  // add and replace, a "value". Equal documents give an empty list and so return true.
  for (const auto& op : nlohmann::json::diff(original, damaged)) {
    const std::string path = op["path"].get<std::string>();
    if (path == "/scene") continue;  // the scene's label, for people
    // An animation controller's look (motion, amplitude, accent) is read
    // leniently: a mistyped one keeps its default without a word.
    if (path.rfind("/controllers/0/", 0) == 0 && path.find('/', 15) == std::string::npos) continue;
    // An add or remove step means that a part appeared or went missing, and the path of an added
    // part may not exist in the original, so this has to come before the lookup below.
    if (op["op"] != "replace") return false;
    const nlohmann::json& before = original.at(nlohmann::json::json_pointer(path));
    if (kind(before) != kind(op["value"])) return false;
  }
  return true;
}

// The error lines of `fx` that `baseline` (the undamaged content's) lacks.
std::vector<std::string> newErrors(const EngineFixture& fx, const std::vector<std::string>& baseline) {
  // Lines are compared as whole strings. What the undamaged content logs too says nothing about
  // the damage and is left out.
  std::vector<std::string> out;
  for (const std::string& line : fx.errorLines())
    if (std::find(baseline.begin(), baseline.end(), line) == baseline.end()) out.push_back(line);
  return out;
}

TEST_F(ContentTest, RandomlyDamagedContentIsReportedAndNeverCrashes) {
  // With a fixed seed, and with plain remainders instead of library distributions, the same 400
  // rounds come out on each platform, so a round number in a failure is enough to repeat it.
  std::mt19937 rng(2024);
  const auto scene = nlohmann::json::parse(kSceneText);
  const auto resources = nlohmann::json::parse(kResourceText);
  // The baseline and the damaged rounds go through this same sequence, so a line the baseline
  // lacks stems from the damage. The steps run even if a text was refused, because a missing
  // scene, prefab, controller or button must not crash the game either.
  const auto play = [](EngineFixture& local, const nlohmann::json& s, const nlohmann::json& r) {
    local.log.setFaultsStop(false);  // damage is reported, in every build
    local.registry.add<Settings>("Settings");
    local.addClip("Click");
    // Only that nothing breaks matters here, not whether the text is accepted.
    (void)local.content.addSceneText("fuzz.json", s.dump());
    (void)local.content.addResourceText("fuzz_resources.json", r.dump());
    local.world.loadScene(0);
    local.content.spawn("Fx");
    local.content.controller("Ch");
    local.frames(2);
    local.click("Ui/Btn");
  };
  std::vector<std::string> baseline;
  {
    // The inner scope ends this fixture before the rounds start; only its copied lines live on.
    EngineFixture undamaged;
    play(undamaged, scene, resources);
    baseline = undamaged.errorLines();
  }
  for (int round = 0; round < 400; ++round) {
    auto s = scene;
    auto r = resources;
    // Makes one to four changes: round 0 makes one, round 3 four, round 4 one again. A later
    // change may hit the same place as an earlier one, or put the original value back, so the
    // check below works from the final difference and not from the number of changes.
    for (int m = 0; m < 1 + round % 4; ++m) {
      mutate(s, rng);
      mutate(r, rng);
    }
    EngineFixture local;
    play(local, s, r);
    // Both documents must have only tolerable damage for silence to be allowed. Such a round has
    // still done its work by running without a crash.
    if (damageMayPassUnreported(scene, s) && damageMayPassUnreported(resources, r)) continue;
    EXPECT_FALSE(newErrors(local, baseline).empty())
        << "round " << round << ": damage went unreported\n  scene: " << nlohmann::json::diff(scene, s).dump()
        << "\n  resources: " << nlohmann::json::diff(resources, r).dump();
  }
}

// Whether an error line of `fx` contains `text`.
bool reported(const EngineFixture& fx, std::string_view text) {
  // Kept in a local so that begin and end belong to the same list.
  const auto lines = fx.errorLines();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(ContentTest, TruncatedAndScrambledTextIsRefusedAndNeverCrashes) {
  std::mt19937 rng(7);
  const std::string texts[] = {kSceneText, kResourceText};
  for (const std::string& text : texts) {
    // Each cut is shorter than the text and so lacks at least its closing brace, which makes it
    // invalid JSON whatever the position; cut 0 tests the empty text. That is why both loaders
    // must refuse every piece, whichever of the two texts it came from.
    for (std::size_t cut = 0; cut < text.size(); cut += 3) {
      EngineFixture local;
      local.log.setFaultsStop(false);  // damage is reported, in every build
      local.registry.add<Settings>("Settings");
      EXPECT_FALSE(local.content.addSceneText("cut_scene.json", text.substr(0, cut)).ok()) << "cut at " << cut;
      EXPECT_FALSE(local.content.addResourceText("cut_resources.json", text.substr(0, cut)).ok()) << "cut at " << cut;
      // Nothing was accepted, so this asks for a scene that does not exist, and the spawn after it
      // for an unknown prefab.
      local.world.loadScene(0);
      local.content.spawn("Fx");
      EXPECT_TRUE(reported(local, "cut_scene.json")) << "cut at " << cut;
      EXPECT_TRUE(reported(local, "cut_resources.json")) << "cut at " << cut;
    }
    for (int round = 0; round < 300; ++round) {
      std::string scrambled = text;
      // Overwrites up to three bytes, fewer if a position repeats. Values from 128 up can also
      // break the UTF-8, not just the JSON syntax.
      for (int k = 0; k < 3; ++k) scrambled[rng() % scrambled.size()] = static_cast<char>(rng() % 256);
      EngineFixture local;
      local.log.setFaultsStop(false);  // damage is reported, in every build
      local.registry.add<Settings>("Settings");
      const bool asScene = local.content.addSceneText("scrambled_scene.json", scrambled).ok();
      const bool asResources = local.content.addResourceText("scrambled_resources.json", scrambled).ok();
      local.world.loadScene(0);
      local.content.spawn("Fx");
      local.frame();
      // Text that no longer parses is refused and reported; what still
      // parses may have changed only a name or a number.
      if (nlohmann::json::accept(scrambled)) continue;
      // The JSON library's own check decides what counts as broken, and then both loaders must
      // have refused the text. Text that still parses was skipped above, as it may rightly be
      // accepted.
      EXPECT_FALSE(asScene || asResources) << "round " << round;
      EXPECT_TRUE(reported(local, "scrambled_scene.json: not valid JSON")) << "round " << round;
      EXPECT_TRUE(reported(local, "scrambled_resources.json: not valid JSON")) << "round " << round;
    }
  }
}

// Objects nested as children `depth` deep: {"name": "n", "children": [ ... ]}.
std::string nestedObjects(int depth) {
  std::string text;
  // Each object adds two levels, its own braces and the children list, so depth 2 gives {"name":
  // "n", "children": [{"name": "n", "children": []}]}, which is four levels.
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

// The tree builder walks objects recursively: a file nested tens of thousands
// deep would overflow its stack (at ~5,000 under ASan). Such a file is refused
// whole while it is read, before any deep value is built.
TEST_F(ContentTest, ContentNestedTooDeepIsRefusedWithoutOverflowingTheStack) {
  for (const int depth : {5'000, 50'000}) {
    SCOPED_TRACE(depth);
    EngineFixture local;
    const std::string scene = R"({"index": 0, "objects": [)" + nestedObjects(depth) + "]}";
    const Status sceneRead = local.content.addSceneText("deep.json", scene);
    ASSERT_FALSE(sceneRead.ok());
    EXPECT_EQ(sceneRead.error().text(), "deep.json: nested deeper than 200 levels");
    const std::string resource = R"({"resources": [{"name": "Deep", "object": )" + nestedObjects(depth) + "}]}";
    EXPECT_FALSE(local.content.addResourceText("deep_resources.json", resource).ok());
    // Refusing the file must leave nothing half registered: the prefab's name comes before the
    // deep part in the text, so it had already been read.
    EXPECT_FALSE(local.content.hasPrefab("Deep"));
    // Here the depth comes from plain arrays under a key that is no object property, so the limit
    // has to hold for any JSON value and not only for children.
    const std::string deepValue = R"({"index": 0, "objects": [{"name": "R", "x": )" + std::string(depth, '[') +
                                  std::string(depth, ']') + "}]}";
    EXPECT_FALSE(local.content.addSceneText("deep_value.json", deepValue).ok());
    // One line for each of the three refused texts: the scene, the resource and the deep value.
    EXPECT_EQ(local.errorCount(), 3u);
  }
  // The game's own files nest about twenty levels; ninety objects deep still loads.
  ASSERT_TRUE(fx.content.addSceneText("fine.json", R"({"index": 0, "objects": [)" + nestedObjects(90) + "]}").ok());
  // Ninety objects make 180 levels, and the outer object and its list bring that to 182, just
  // under the limit of 200. Building the scene as well shows that the tree builder copes with what
  // the reader lets through.
  fx.world.loadScene(0);
  fx.frame();
  // Looks ten objects down, to see that the nesting was really built and not merely accepted.
  EXPECT_NE(fx.world.find("n/n/n/n/n/n/n/n/n/n"), nullptr);
  EXPECT_EQ(fx.errorCount(), 0u);
}

}  // namespace
}  // namespace eng
