#pragma once
// What makes each of the thirty level characters itself: species, build,
// colours, hair, headwear, eyes and one accessory. The painter turns a look
// and a pose into a drawing.
#include <array>
#include <cstddef>

#include "content/art/paint_kit.h"

namespace content::art {

enum class Kind { Kid, Cat, Bear, Bunny, Robot, Alien, Blob, Penguin, Chick, Frog };
enum class Build { Round, Tall, Stocky, Small };
enum class Hair { None, Spiky, Tuft, Bob, Curly, Ponytail, Mohawk, Pigtails };
enum class Hat {
  None,
  Cap,
  TopHat,
  Crown,
  Beanie,
  Cowboy,
  Bow,
  Headphones,
  Party,
  Viking,
  Chef,
  Flower,
  Wizard,
  Headband,
  Horns,
  Helmet,
  Propeller,
};
enum class Eyes { Dots, Big, Sleepy, Cyclops, Visor, Triple, Shades, Patches };
enum class Extra { None, Scarf, Bowtie, Necklace, Cape, Belt, Star, Overalls };

struct CharacterLook {
  Kind kind;
  Build build;
  Color body;   // shirt, fur or shell
  Color belly;  // belly patch, muzzle, trousers of overalls
  Color skin;   // face and hands of a kid; the head of the others
  Color limbs;  // legs
  Color shoes;
  Hair hair;
  Color hairColor;
  Hat hat;
  Color hatColor;
  Eyes eyes;
  Color iris;
  Extra extra;
  Color extraColor;
  bool glasses;
};

inline constexpr std::size_t kCharacterCount = 30;

// Look of character n (1 to 30) is entry n - 1.
const std::array<CharacterLook, kCharacterCount>& characterLooks();

}  // namespace content::art
