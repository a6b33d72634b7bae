#pragma once
// What the ad network has on screen, drawn over the game as ordinary objects:
// the banner as a strip across the bottom, an interstitial or a rewarded
// video as a full-screen sample creative with its close control (the
// rewarded one only once its video has run, with the seconds left on show,
// and a skip control from a few seconds in that closes it without a reward).
//
// The tree survives scene changes under the root "AdOverlay"; its close
// control is "AdOverlay/Close". While a full-screen ad is up every press and
// the back key belong to it (AdReports takes them before the game sees the
// frame), and the game is paused behind it.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class AdReports;

class AdOverlay final : public eng::Behaviour {
 public:
  static constexpr const char* kRoot = "AdOverlay";
  static constexpr const char* kClose = "AdOverlay/Close";
  static constexpr const char* kSkip = "AdOverlay/Skip";  // a rewarded video from a few seconds in
  static constexpr const char* kScreen = "AdOverlay/Screen";  // up while a full-screen ad shows
  static constexpr int kSortingOrder = 10000;  // over every screen of the game

  std::string_view typeName() const override { return "AdOverlay"; }

  // Builds the tree in `world` (surviving scene changes) over `network`.
  static AdOverlay& create(eng::World& world, AdReports& network);

  void update() override;
  // The ad is what covers the game: it goes on while the game is paused.
  bool runsWhileCovered() const override { return true; }
  // The player pressed the close control, or the skip control.
  void OnClose();
  void OnSkip();

 private:
  void build();
  void showBanner();
  void showFullScreen();

  AdReports* network_ = nullptr;
  eng::Ref<eng::GameObject> banner_;
  eng::Ref<eng::GameObject> screen_;
  eng::Ref<eng::GameObject> close_;
  eng::Ref<eng::GameObject> skip_;
  eng::Ref<eng::Text> subtitle_;
  eng::Ref<eng::Text> countdown_;
  eng::Ref<eng::Text> format_;
};

}  // namespace game
