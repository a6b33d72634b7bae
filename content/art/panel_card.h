#pragma once
// Geometry of the "ui/panel" picture that the scenes' layouts lean on: where
// its ribbon ends and where the cream inside of its framed card lies, in the
// panel's own units (origin at its centre, y up).
#include "engine/core/math.h"

namespace content::art {

struct PanelCard {
  float ribbonHeight = 0;  // 0 for "ui/panel_plain"
  float drop = 0;          // the shadow below the card
  eng::Vec2 centre;        // of the card, frame included
  eng::Vec2 size;
  float radius = 0;
  float outline = 0;       // the ink line around the frame
  float frame = 0;         // the blue frame's width
  eng::Vec2 insideCentre;  // the cream inside the frame
  eng::Vec2 insideSize;
  float insideRadius = 0;
};

PanelCard panelCard(eng::Vec2 panelSize, bool withRibbon);

}  // namespace content::art
