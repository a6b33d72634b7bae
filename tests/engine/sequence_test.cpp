// Timed sequences (coroutines) and delayed calls: when they step, and that
// they end with their behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/engine_fixture.h"

namespace eng {
namespace {

using testing::EngineFixture;

// Counts live instances; a sequence keeps one as a local to show when its frame is freed.
struct LiveCounter {
  // Holds a reference, so the counted int has to outlive the coroutine frame in which the counter
  // lives.
  explicit LiveCounter(int& live) : live_(live) { ++live_; }
  ~LiveCounter() { --live_; }
  // A copy would skip the increment but still decrement when destroyed, leaving the count too low.
  LiveCounter(const LiveCounter&) = delete;
  LiveCounter& operator=(const LiveCounter&) = delete;
  int& live_;
};

// Test behaviour that records what happens to it. The tests start its coroutines and delayed
// calls, advance the engine frame by frame, then read the record back.
class Timed final : public Behaviour {
 public:
  std::string_view typeName() const override { return "Timed"; }
  void update() override {
    // Calling an empty std::function throws, so a behaviour without a hook must skip the call.
    if (onUpdate) onUpdate(*this);
  }

  std::function<void(Timed&)> onUpdate;
  std::vector<std::string> journal;
  // Frame count at each recorded step; subtracting the starting frame gives the length of a wait
  // in frames.
  std::vector<std::uint64_t> stepFrames;
  // Coroutine frames of guarded() and repeating() that currently exist, kept by their LiveCounter
  // locals.
  int live = 0;
  int loops = 0;

  Sequence waitOnce(double seconds) {
    journal.push_back("first step");
    co_await wait(seconds);
    stepFrames.push_back(world().frameCount());
  }
  // Has no exit of its own, so it runs until its behaviour ends. The frame is recorded before the
  // wait, so the starting call already adds one entry.
  Sequence everyFrame() {
    for (;;) {
      stepFrames.push_back(world().frameCount());
      co_await wait(0);
    }
  }
  // The callback is taken by value so that the coroutine frame owns a copy. A reference parameter
  // could dangle by the time the first wait ends, since the caller's temporary is gone by then.
  Sequence guarded(double seconds, std::function<void(Timed&)> afterWait = {}) {
    LiveCounter alive(live);
    co_await wait(seconds);
    journal.push_back("resumed");
    if (afterWait) afterWait(*this);
    co_await wait(seconds);
    journal.push_back("resumed again");
  }
  // The repeating pattern: each run ends by starting a fresh copy of itself.
  Sequence repeating(double seconds) {
    // The new copy runs up to its own wait while this frame still exists, so the count touches 2
    // inside the step and is back to 1 once this run returns.
    LiveCounter alive(live);
    ++loops;
    co_await wait(seconds);
    startSequence(repeating(seconds));
  }
  Sequence finishesAtOnce() {
    journal.push_back("ran");
    co_return;
  }

  void Ping() { note("Ping@", world().frameCount()); }
  void Pong() { note("Pong@", world().frameCount()); }
  void CancelAll() {
    note("CancelAll");
    cancelInvokes();
  }
  // Books the next call from inside the current one, so the delay counts from the frame on which
  // this call ran.
  void Again() {
    note("Again");
    invoke(&Timed::Again, "Again", 0.5);
  }
  // The note comes first, so the entry is written while the behaviour is certainly still there.
  void DestroySelf() {
    note("DestroySelf");
    world().destroy(&gameObject());
  }

  // Also written here when set: for tests that outlive the behaviour.
  std::vector<std::string>* outside = nullptr;

 private:
  void note(std::string what, std::uint64_t frame) {
    what += std::to_string(frame);
    note(std::move(what));
  }
  void note(std::string what) {
    // The outside copy must be made before the move below, which leaves the string unspecified.
    if (outside != nullptr) outside->push_back(what);
    journal.push_back(std::move(what));
  }

 public:
};

class SequenceTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order: the engine has to exist before the world reference
  // and the behaviour made from it.
  EngineFixture fx;
  World& world = fx.world;
  Timed* timed = fx.world.createObject("Timed")->addComponent<Timed>();
};

TEST_F(SequenceTest, FirstStepRunsBeforeStartSequenceReturns) {
  timed->journal.push_back("before");
  timed->startSequence(timed->waitOnce(1));
  timed->journal.push_back("after");
  EXPECT_EQ(timed->journal, (std::vector<std::string>{"before", "first step", "after"}));
  EXPECT_EQ(timed->runningSequences(), 1u);
}

TEST_F(SequenceTest, SequenceWithoutAWaitIsDoneAtOnce) {
  timed->startSequence(timed->finishesAtOnce());
  EXPECT_EQ(timed->journal, (std::vector<std::string>{"ran"}));
  EXPECT_EQ(timed->runningSequences(), 0u);
}

TEST_F(SequenceTest, WaitEndsOnTheFirstFrameAtWhichItsTimeHasPassed) {
  // Started from an update at frame `startFrame`, a wait of t resumes at
  // frame startFrame + frames, even deep into a long run.
  struct Case {
    double seconds;
    std::uint64_t frames;
  };
  // At 60 frames a second the count is the delay times 60, rounded up, and at least 1: 0.3 s is
  // exactly 18 frames, 0.31 s is 18.6 and so 19, 0.5001 s is 30.006 and so 31. Zero and negative
  // waits still take one frame.
  const Case cases[] = {
      {0.3, 18},  {1, 60},   {1.5, 90},   {2, 120},     {2.3, 138}, {4, 240},   {5, 300},
      {60, 3600}, {0.31, 19}, {0.001, 1}, {1.0 / 60, 1}, {0, 1},     {-1, 1},   {0.5 + 1e-4, 31},
  };
  // Starts lie further apart than the longest wait of 3600 frames, so each batch is finished
  // before the next begins. The late ones show whether rounding in the clock shifts a wait by a
  // frame.
  const std::uint64_t startFrames[] = {1, 10000, 400000};

  std::uint64_t startAt = 0;
  std::vector<Timed*> waiting;
  fx.world.createObject("Starter")->addComponent<Timed>()->onUpdate = [&](Timed& self) {
    // The hook runs on every update but must start the batch only once per round, on the chosen
    // frame.
    if (self.world().frameCount() != startAt) return;
    for (const Case& c : cases) {
      Timed* t = self.world().createObject("W")->addComponent<Timed>();
      t->startSequence(t->waitOnce(c.seconds));
      waiting.push_back(t);
    }
  };
  for (const std::uint64_t start : startFrames) {
    startAt = start;
    waiting.clear();
    while (world.frameCount() < start + 3600 + 1) fx.frame();
    // The loop above runs one frame past the longest wait, so a wait that ends late shows up as a
    // wrong count or a missing step.
    ASSERT_EQ(waiting.size(), std::size(cases));
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      const Case& c = cases[i];
      ASSERT_EQ(waiting[i]->stepFrames.size(), 1u) << "t=" << c.seconds << " from frame " << start;
      EXPECT_EQ(waiting[i]->stepFrames[0] - start, c.frames) << "t=" << c.seconds << " from frame " << start;
    }
  }
}

TEST_F(SequenceTest, GameTimeIsFramesTimesTheStepAfterAVeryLongRun) {
  const int frames = 500000;  // over two hours of play on the fixed step
  fx.frames(frames);
  EXPECT_EQ(world.frameCount(), static_cast<std::uint64_t>(frames));
  // The tolerance is tight on purpose: a clock that added 1/60 half a million times could drift
  // further than this through accumulated rounding.
  EXPECT_NEAR(world.time(), frames / 60.0, 1e-9);
  EXPECT_FLOAT_EQ(world.deltaTime(), static_cast<float>(testing::kFixedStep));
}

TEST_F(SequenceTest, WaitStartedBeforeTheFirstFrameCountsFromTimeZero) {
  timed->startSequence(timed->waitOnce(1));
  fx.frames(59);
  EXPECT_TRUE(timed->stepFrames.empty());
  fx.frame();
  EXPECT_EQ(timed->stepFrames, (std::vector<std::uint64_t>{60}));
}

TEST_F(SequenceTest, AtMostOneStepPerFrameEvenWithZeroWaits) {
  timed->startSequence(timed->everyFrame());
  fx.frames(5);
  // Six entries for five frames: 0 comes from the step inside startSequence, then one for each
  // frame.
  EXPECT_EQ(timed->stepFrames, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SequenceTest, WaitFollowsTheFrameDurationsGiven) {
  // Uneven frames, as a real display gives them: the wait ends on the first
  // frame whose time is at least 1 s after the start.
  timed->startSequence(timed->waitOnce(1));
  // These add up to 0.9999 s, just short of the wait; the 0.0002 s of the fourth frame brings the
  // time to 1.0001 s.
  for (const double dt : {0.4, 0.4, 0.1999}) fx.frame({}, dt);
  EXPECT_TRUE(timed->stepFrames.empty());
  fx.frame({}, 0.0002);
  EXPECT_EQ(timed->stepFrames, (std::vector<std::uint64_t>{4}));
  EXPECT_NEAR(world.time(), 1.0001, 1e-12);
}

TEST_F(SequenceTest, RepeatingSequenceRunsThousandsOfTimesWithoutGrowing) {
  timed->startSequence(timed->repeating(0.5));
  for (int i = 0; i < 5000; ++i) {
    // 30 frames are 0.5 s, exactly one repetition.
    fx.frames(30);
    ASSERT_EQ(timed->runningSequences(), 1u) << "repetition " << i;
    ASSERT_EQ(timed->live, 1) << "one frame alive at a time, repetition " << i;
  }
  // 5000 restarts plus the first run, which began before any frame.
  EXPECT_EQ(timed->loops, 5001);
}

TEST_F(SequenceTest, RepeatingZeroWaitSequenceStepsOncePerFrame) {
  timed->startSequence(timed->repeating(0));
  fx.frames(1000);
  // The restarted copy also waits for zero seconds, yet it must not resume in the frame that
  // started it, or the chain would never leave that frame.
  EXPECT_EQ(timed->loops, 1001);
  EXPECT_EQ(timed->runningSequences(), 1u);
}

TEST_F(SequenceTest, SequenceStartedInsideAStepRunsItsFirstStepThere) {
  timed->startSequence(timed->guarded(0.5, [](Timed& self) {
    self.journal.push_back("starting inner");
    self.startSequence(self.waitOnce(0.5));
    self.journal.push_back("inner started");
  }));
  fx.frames(30);
  EXPECT_EQ(timed->journal, (std::vector<std::string>{"resumed", "starting inner", "first step", "inner started"}));
  // The outer sequence is in its second 0.5 s wait and the inner one in its first. Both began at
  // frame 30, so both end at frame 60.
  EXPECT_EQ(timed->runningSequences(), 2u);
  fx.frames(30);
  EXPECT_EQ(timed->stepFrames, (std::vector<std::uint64_t>{60}));
  EXPECT_EQ(timed->runningSequences(), 0u);
}

// --- ending with the behaviour ----------------------------------------------

TEST_F(SequenceTest, SequencesEndWithTheirBehaviourWithoutResuming) {
  struct Case {
    const char* what;
    std::function<void(EngineFixture&, Timed&)> end;
  };
  const Case cases[] = {
      {"its object destroyed", [](EngineFixture& f, Timed& t) { f.world.destroy(&t.gameObject()); }},
      {"the behaviour alone destroyed", [](EngineFixture& f, Timed& t) { f.world.destroy(&t); }},
      {"a parent destroyed",
       [](EngineFixture& f, Timed& t) { f.world.destroy(t.gameObject().parent()); }},
      {"destroyed after a delay", [](EngineFixture& f, Timed& t) { f.world.destroy(&t.gameObject(), 0.1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case destroys something, so each gets an engine of its own.
    EngineFixture local;
    GameObject* parent = local.world.createObject("Parent");
    Timed* t = local.world.createObject("T", parent)->addComponent<Timed>();
    // The raw pointer must not be used once the object is gone; the Ref turns false instead and
    // can still be tested.
    const Ref<Timed> ref = t;
    int live = 0;
    bool resumed = false;
    // A lambda coroutine reaches its captures through the closure object, not through its own
    // frame, so the closure has to be a named local that outlasts every resumption.
    auto seq = [&]() -> Sequence {
      LiveCounter alive(live);
      co_await t->wait(0.5);
      resumed = true;
    };
    t->startSequence(seq());
    t->invoke(&Timed::Ping, "Ping", 0.5);
    local.frames(10);
    c.end(local, *t);
    // Asking for destruction does not free the frame on the spot; that happens during the frames
    // that follow. Even the delayed case, 0.1 s or 6 frames after frame 10, comes well before the
    // wait ends at frame 30.
    EXPECT_EQ(live, 1);
    local.frames(100);
    EXPECT_FALSE(ref);
    EXPECT_EQ(live, 0) << "the frame and its locals are freed";
    EXPECT_FALSE(resumed);
  }
}

TEST_F(SequenceTest, DestroyedOnTheFrameItsWaitEndsIsNotResumed) {
  // Updates run before sequences and delayed calls in a frame, so a
  // destruction in the update of the frame at which the wait ends wins.
  std::vector<std::string> seen;
  int live = 0;
  auto seq = [&]() -> Sequence {
    LiveCounter alive(live);
    co_await timed->wait(1);
    seen.push_back("resumed");
  };
  timed->startSequence(seq());
  // The behaviour's own journal dies with it, so the delayed call has to report to a vector that
  // survives.
  timed->outside = &seen;
  timed->invoke(&Timed::Ping, "Ping", 1);
  timed->onUpdate = [&](Timed& self) {
    if (self.world().frameCount() == 60) self.world().destroy(&self.gameObject());
  };
  const Ref<Timed> ref = timed;
  fx.frames(59);
  EXPECT_EQ(live, 1);
  fx.frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(SequenceTest, BehaviourDestroyedByItsOwnStepStopsEverythingElsePending) {
  // The behaviour's other sequence and its delayed call are due on the same
  // frame as the step that destroys it; none of them runs.
  GameObject* o = world.createObject("Self");
  std::vector<std::string> seen;
  Timed* t = o->addComponent<Timed>();
  const Ref<Timed> ref = t;
  int live = 0;
  auto killer = [&]() -> Sequence {
    co_await t->wait(1);
    seen.push_back("killer step");
    t->world().destroy(&t->gameObject());
    // Destroying does not unwind the running step: it carries on to this wait, which still uses
    // the behaviour, and is never resumed from it.
    co_await t->wait(0);
    seen.push_back("killer resumed");
  };
  auto bystander = [&]() -> Sequence {
    LiveCounter alive(live);
    co_await t->wait(1);
    seen.push_back("bystander resumed");
  };
  // Started ahead of the bystander so that its step comes first; in the other order the bystander
  // would be due before anything was destroyed.
  t->startSequence(killer());
  t->startSequence(bystander());
  t->invoke(&Timed::Ping, "Ping", 1);
  fx.frames(70);
  EXPECT_EQ(seen, (std::vector<std::string>{"killer step"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(live, 0);
}

TEST_F(SequenceTest, DelayedCallThatDestroysItsBehaviourEndsItsSequences) {
  std::vector<std::string> seen;
  timed->outside = &seen;
  // Its wait lasts until frame 120, so it is still suspended when the behaviour goes at frame 60.
  timed->startSequence(timed->guarded(2));
  timed->invoke(&Timed::DestroySelf, "DestroySelf", 1);
  timed->invoke(&Timed::Ping, "Ping", 1);  // due in the same frame, after the destroying call
  const Ref<Timed> ref = timed;
  fx.frames(60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(seen, (std::vector<std::string>{"DestroySelf"}));
}

TEST_F(SequenceTest, SceneUnloadEndsSequences) {
  int live = 0;
  auto longWait = [&]() -> Sequence {
    LiveCounter alive(live);
    co_await timed->wait(10);
  };
  timed->startSequence(longWait());
  fx.frame();
  world.loadScene(0);  // no scene source content for 0: the current scene is just emptied
  fx.frame();
  EXPECT_EQ(live, 0);
}

// --- delayed calls --------------------------------------------------------

TEST_F(SequenceTest, DelayedCallRunsOnTheFirstFrameAtWhichItsDelayHasPassed) {
  struct Case {
    double delay;
    std::uint64_t frame;
  };
  const Case cases[] = {{0, 1}, {0.001, 1}, {0.5, 30}, {1, 60}, {1.5, 90}, {2.3, 138}};
  for (const Case& c : cases) {
    EngineFixture local;
    Timed* t = local.world.createObject("T")->addComponent<Timed>();
    t->invoke(&Timed::Ping, "Ping", c.delay);
    // Pending calls are looked up by the name given to invoke, not by the method pointer.
    EXPECT_TRUE(t->isInvoking("Ping"));
    EXPECT_FALSE(t->isInvoking("Pong"));
    // Stops one frame short of the due one. For a delay of 0 that is no frames at all, which shows
    // that invoke does not call the method directly.
    local.frames(static_cast<int>(c.frame) - 1);
    EXPECT_TRUE(t->journal.empty()) << c.delay;
    local.frame();
    EXPECT_EQ(t->journal, (std::vector<std::string>{"Ping@" + std::to_string(c.frame)})) << c.delay;
    EXPECT_FALSE(t->isInvoking("Ping"));
  }
}

TEST_F(SequenceTest, CancelInvokesDropsEveryPendingCall) {
  timed->invoke(&Timed::Ping, "Ping", 1);
  timed->invoke(&Timed::Pong, "Pong", 2);
  fx.frames(10);
  timed->cancelInvokes();
  EXPECT_FALSE(timed->isInvoking("Ping"));
  EXPECT_FALSE(timed->isInvoking("Pong"));
  // Runs well past frames 60 and 120, when the two calls would have been due.
  fx.frames(200);
  EXPECT_TRUE(timed->journal.empty());

  // New calls after a cancel run as usual.
  timed->invoke(&Timed::Pong, "Pong", 0.5);
  fx.frames(30);
  EXPECT_EQ(timed->journal.size(), 1u);
}

TEST_F(SequenceTest, CancelInsideADueCallStopsTheRestOfThatFrame) {
  timed->invoke(&Timed::Ping, "Ping", 1);
  timed->invoke(&Timed::CancelAll, "CancelAll", 1);
  timed->invoke(&Timed::Pong, "Pong", 1);
  timed->invoke(&Timed::Pong, "Pong", 3);
  // Calls due together run in the order they were made, so Ping gets through before the cancel.
  // 300 frames also pass frame 180, where the last Pong would have run.
  fx.frames(300);
  EXPECT_EQ(timed->journal, (std::vector<std::string>{"Ping@60", "CancelAll"}));
  EXPECT_FALSE(timed->isInvoking("Pong"));
}

TEST_F(SequenceTest, CallThatInvokesItselfRepeatsUntilCancelled) {
  timed->invoke(&Timed::Again, "Again", 0.5);
  fx.frames(30 * 4);
  EXPECT_EQ(timed->journal.size(), 4u);
  // The fourth call, at frame 120, has already booked a fifth for frame 150; the 100 frames after
  // the cancel go past it.
  EXPECT_TRUE(timed->isInvoking("Again"));
  timed->cancelInvokes();
  fx.frames(100);
  EXPECT_EQ(timed->journal.size(), 4u);
}

TEST_F(SequenceTest, CancelInvokesLeavesSequencesRunning) {
  timed->startSequence(timed->waitOnce(1));
  timed->invoke(&Timed::Ping, "Ping", 0.5);
  timed->cancelInvokes();
  fx.frames(60);
  EXPECT_EQ(timed->stepFrames.size(), 1u);
  // The journal holds only the sequence's entry, so Ping was dropped, while the step recorded
  // above shows the wait still ended.
  EXPECT_EQ(timed->journal, (std::vector<std::string>{"first step"}));
}

}  // namespace
}  // namespace eng
