#pragma once
// The game's drawn art: every picture the scenes name, by a folder-like name
// ("bg/Theme-3", "ui/button_green", "character/12"). CATALOGUE.md beside this
// file lists each one with its intended size and pivot.
#include "engine/render/picture.h"

namespace content {

void registerPictures(eng::PictureLibrary& library);

}  // namespace content
