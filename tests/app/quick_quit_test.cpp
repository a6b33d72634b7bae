// A windowed run that ends at once (closed on its first frame, or bounded
// to none) ends while its sound device may still be opening on a thread of
// its own, inside SDL. SDL's subsystems are set up and torn down without a
// lock, so no subsystem may quit while that opening is under way.
//
// This suite is linked with SDL_InitSubSystem and SDL_QuitSubSystem wrapped
// (see tests/CMakeLists.txt): the wrappers note every quit that falls inside
// an audio set-up on another thread, and hold the audio set-up open for a
// moment, as a sound server that is slow to answer does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "app/game_app.h"
#include "tests/kit/temp_folder.h"
#include "tests/kit/x_display.h"

namespace {

std::atomic<int> audioSetUps{0};      // audio set-ups under way now
std::atomic<int> quitsDuringSetUp{0};  // quits that fell inside one
std::atomic<int> audioSetUpsSeen{0};

}  // namespace

extern "C" {
// Under AddressSanitizer: the desktop's libraries behind a window (D-Bus,
// the GL driver, SDL's audio set-up) keep allocations to the end, which the
// leak check would count against this suite; the headless suites check the
// game's own leaks.
const char* __asan_default_options() { return "detect_leaks=0"; }

int __real_SDL_InitSubSystem(Uint32 flags);
void __real_SDL_QuitSubSystem(Uint32 flags);

int __wrap_SDL_InitSubSystem(Uint32 flags) {
  if ((flags & SDL_INIT_AUDIO) == 0) return __real_SDL_InitSubSystem(flags);
  ++audioSetUps;
  ++audioSetUpsSeen;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const int result = __real_SDL_InitSubSystem(flags);
  --audioSetUps;
  return result;
}

void __wrap_SDL_QuitSubSystem(Uint32 flags) {
  if (audioSetUps.load() > 0) ++quitsDuringSetUp;
  __real_SDL_QuitSubSystem(flags);
}
}

namespace {

TEST(QuickQuit, AWindowedRunThatEndsAtOnceWaitsForItsSoundDeviceBeforeSdlQuits) {
  kit::XDisplay display;
  if (!display.start()) GTEST_SKIP() << "no Xvfb here";
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that opens anywhere
  for (const long long frames : {0LL, 1LL, 2LL, 0LL, 1LL, 0LL}) {
    SCOPED_TRACE(frames);
    kit::TempFolder save;
    app::AppOptions options;
    options.frames = frames;
    options.quiet = true;
    options.saveDir = save.path().string();
    {
      app::GameApp game(options);
      const eng::Status started = game.start();
      ASSERT_TRUE(started) << started.error().text();
      ASSERT_FALSE(game.options().headless) << "no window opened on " << display.name();
      std::ostringstream out;
      EXPECT_EQ(game.runWindowed(out), 0);
    }
    EXPECT_EQ(quitsDuringSetUp.load(), 0) << "SDL was torn down while the sound device was opening";
  }
  EXPECT_GT(audioSetUpsSeen.load(), 0) << "no run opened a sound device";
}

}  // namespace
