#pragma once
// The pages of the level select: one page of level buttons shown at a time,
// turned by the previous and next buttons. Each time the panel opens it
// shows the page that holds the level to be played.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace game {

class LevelPages final : public eng::Behaviour {
 public:
  std::string_view typeName() const override { return "LevelPages"; }
  void declareFields(eng::Fields& f) override;
  void onEnable() override;

  std::vector<eng::Ref<eng::GameObject>> Pages;  // in level order
  int LevelsPerPage = 20;
  eng::Ref<eng::Text> PageText;                 // "2 / 5"
  eng::Ref<eng::GameObject> PreviousButton;     // hidden on the first page
  eng::Ref<eng::GameObject> NextButton;         // hidden on the last page

  void NextPage();
  void PreviousPage();
  int page() const { return page_; }

 private:
  void show(int page);
  int page_ = 0;
};

}  // namespace game
