#pragma once
// Every picture the art layer registers, with the object size it is drawn
// for. CATALOGUE.md describes the same list for the people laying out scenes;
// tools and tests read this one.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace content {

struct PictureInfo {
  std::string name;
  eng::Vec2 size;  // intended object size, logical pixels (picture units)
};

std::vector<PictureInfo> pictureCatalogue();

}  // namespace content
