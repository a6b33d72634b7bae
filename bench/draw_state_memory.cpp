// What a change of draw state within a frame costs in memory on Mesa's
// software rasteriser, through SDL's GL renderer as the game draws. Each
// frame of a run makes N draws of one small triangle that are alike, or
// that each switch the texture or the clip rectangle; after five frames it
// prints the heap in use and the peak resident size, both against a run of
// the same draws all alike. The rasteriser keeps a copy of its state for
// every change within a frame (tens of kilobytes, whatever the draw's size),
// so it is the count of changes in the busiest frame, not the pixels, that
// sets the peak: about 60 KiB of heap each here.
//
// Then what a kept image costs to hold: N textures of a size made and
// filled, none drawn, as heap per texture against its pixels (the
// rasteriser pads a texture's rows to 16 pixels and its height to 4, and
// adds a couple of KiB of its own).
//
//   bench_draw_state_memory [DRAWS a frame, default 100]
//
// Each case runs in a process of its own (this program, re-run), so no case
// finds the heap another left. Without GL it says so and does nothing.
#include <SDL.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/kit/offscreen_gl.h"

namespace {

long residentPeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

long heapInUseKiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

// One case, in this process: prints "<heap KiB> <peak KiB>" grown over the frames.
int runCase(const std::string& kind, int draws) {
  kit::OffscreenGl gl(518, 921);
  if (!gl.ok()) {
    std::printf("skip %s\n", gl.error().c_str());
    return 0;
  }
  SDL_Renderer* const r = gl.renderer();
  SDL_Texture* textures[2];
  for (SDL_Texture*& t : textures) {
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  const SDL_Vertex v[3] = {{{10, 10}, {255, 0, 0, 255}, {0, 0}},
                           {{60, 10}, {0, 255, 0, 255}, {1, 0}},
                           {{10, 60}, {0, 0, 255, 255}, {0, 1}}};
  // Every kind of draw once, so no case pays for the first use of a shader.
  const SDL_Rect clip{0, 0, 100, 100};
  SDL_RenderSetClipRect(r, &clip);
  for (SDL_Texture* t : textures) SDL_RenderGeometry(r, t, v, 3, nullptr, 0);
  SDL_RenderSetClipRect(r, nullptr);
  gl.finish();
  const long heap0 = heapInUseKiB(), peak0 = residentPeakKiB();
  if (int w = 0, h = 0; std::sscanf(kind.c_str(), "image %dx%d", &w, &h) == 2) {
    const std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x80ffffffu);
    std::vector<SDL_Texture*> kept;
    for (int i = 0; i < draws; ++i) {
      kept.push_back(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
      SDL_UpdateTexture(kept.back(), nullptr, pixels.data(), w * 4);
    }
    gl.finish();
    std::printf("%ld %ld\n", heapInUseKiB() - heap0, residentPeakKiB() - peak0);
    for (SDL_Texture* t : kept) SDL_DestroyTexture(t);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    return 0;
  }
  for (int frame = 0; frame < 5; ++frame) {
    for (int i = 0; i < draws; ++i) {
      const SDL_Rect cut{(i * 37) % 400, (i * 71) % 800, 64, 64};
      if (kind == "clip") SDL_RenderSetClipRect(r, &cut);
      SDL_RenderGeometry(r, kind == "texture" ? textures[i % 2] : textures[0], v, 3, nullptr, 0);
    }
    SDL_RenderSetClipRect(r, nullptr);
    gl.finish();
  }
  std::printf("%ld %ld\n", heapInUseKiB() - heap0, residentPeakKiB() - peak0);
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  return 0;
}

// Re-runs this program for one case and reads its line.
bool measure(const char* self, const std::string& kind, int draws, long& heap, long& peak, std::string& skip) {
  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    const std::string n = std::to_string(draws);
    execl(self, self, "--case", kind.c_str(), n.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (text.rfind("skip ", 0) == 0) {
    skip = text.substr(5);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::sscanf(text.c_str(), "%ld %ld", &heap, &peak) == 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--case") == 0) return runCase(argv[2], std::atoi(argv[3]));
  const int draws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  std::printf("%d draws a frame, 5 frames, LP_NUM_THREADS=%s\n", draws,
              std::getenv("LP_NUM_THREADS") != nullptr ? std::getenv("LP_NUM_THREADS") : "(Mesa's default)");
  std::printf("%-22s %10s %10s %14s\n", "each draw", "heap KiB", "peak KiB", "heap a change");
  long sameHeap = 0;
  for (const std::string kind : {"alike", "texture", "clip"}) {
    long heap = 0, peak = 0;
    std::string skip;
    if (!measure(argv[0], kind, draws, heap, peak, skip)) {
      std::printf("draw_state_memory: %s\n", skip.empty() ? ("the " + kind + " case failed").c_str() : skip.c_str());
      return skip.empty() ? 1 : 0;
    }
    if (kind == "alike") sameHeap = heap;
    const char* label = kind == "alike" ? "alike" : kind == "texture" ? "switches the texture" : "moves the clip";
    std::printf("%-22s %10ld %10ld %14.1f\n", label, heap, peak,
                kind == "alike" ? 0.0 : static_cast<double>(heap - sameHeap) / draws);
  }
  std::printf("\n%-22s %10s %10s %14s %12s\n", "kept image", "count", "heap KiB", "heap an image", "its pixels");
  // A line of text, a sprite, a panel, the whole window.
  for (const auto& [w, h] : {std::pair{120, 40}, std::pair{64, 64}, std::pair{250, 250}, std::pair{518, 921}}) {
    const int count = std::clamp(draws * 64 * 64 / (w * h), 12, draws);
    long heap = 0, peak = 0;
    std::string skip;
    const std::string kind = "image " + std::to_string(w) + "x" + std::to_string(h);
    if (!measure(argv[0], kind, count, heap, peak, skip)) {
      std::printf("draw_state_memory: the %s case failed\n", kind.c_str());
      return 1;
    }
    std::printf("%-22s %10d %10ld %14.1f %12.1f\n", (std::to_string(w) + " x " + std::to_string(h)).c_str(), count,
                heap, static_cast<double>(heap) / count, w * h * 4 / 1024.0);
  }
  return 0;
}
