/*
 * Keeps the appearance of the whole cast as constants and hands it out as one read-only table. A
 * row's position is its label minus one, so look 1 is at index 0 and look 30 at index 29. Rows are
 * filled by position, not by field name: a part such as the hair, hat, eyes or extra is followed
 * directly by its colour, and swapping two colours still compiles. Kids take their third colour
 * from the named skin tones, and parts without a colour share one transparent placeholder. The
 * table is complete before the program runs, so no setup call has to come first.
 */
#include "content/art/character_looks.h"

namespace content::art {

namespace {

// Skin tones.
constexpr Color kFair = hex(0xFFD9B8);
// Skin tones stand in the third colour of a kid's row. The other kinds repeat their first colour
// there, except the robots, which have a separate shade. This tone belongs to looks 9 and 24, so a
// change shows on both.
constexpr Color kLight = hex(0xF5C6A0);
// Used by look 20 alone, the kid with the cowboy hat.
constexpr Color kTan = hex(0xD9A070);
// Shared by look 5 and the champion in look 30, which also have the same hair and eye colours; the
// rows differ in build, clothes and headwear.
constexpr Color kBrown = hex(0xA8683F);
// Used by look 13. Its hair colour, 0x1E1410, is much darker than this tone, which keeps the curls
// distinct from the face; darkening the skin would narrow that gap.
constexpr Color kDeep = hex(0x7A4A2E);

// Black with zero alpha, for a part that is absent or has no colour to choose: it follows every
// None for hair, hat and extra, and also eyes such as Dots, Shades, Sleepy and Patches. When a row
// gains a hat or an extra, replace this value as well, or the new part is painted in a transparent
// colour. The top hat needs care too, because its band uses the extra's colour: with Extra::None
// beside it, the band would not show.
constexpr Color kNoColor = hex(0x000000, 0);

// Later levels dress up more: the run of looks goes from plain kids and pets
// to royalty and a golden champion at level 30.
constexpr std::array<CharacterLook, kCharacterCount> kLooks{{
    // 1
    {Kind::Kid, Build::Round, hex(0xFF4B55), hex(0x3B6FD8), kFair, hex(0x3B6FD8), hex(0xFFFFFF),
     Hair::Spiky, hex(0x7A4526), Hat::None, kNoColor, Eyes::Dots, kNoColor, Extra::None, kNoColor,
     false},
    // 2
    {Kind::Cat, Build::Small, hex(0xFF9F43), hex(0xFFEBD0), hex(0xFF9F43), hex(0xFF9F43),
     hex(0xFFEBD0), Hair::None, kNoColor, Hat::Bow, hex(0xFF5AAE), Eyes::Big, hex(0x3CC41E),
     Extra::None, kNoColor, false},
    // 3
    {Kind::Robot, Build::Stocky, hex(0xB8C6DC), hex(0x7F8DA8), hex(0xD5DFEE), hex(0x8E9BB5),
     hex(0x5E6A86), Hair::None, kNoColor, Hat::None, kNoColor, Eyes::Visor, hex(0x5CF0FF),
     Extra::Belt, hex(0xFF9018), false},
    // 4
    {Kind::Blob, Build::Round, hex(0x9B5CFF), hex(0xD9C2FF), hex(0x9B5CFF), hex(0x7A3FE0),
     hex(0x7A3FE0), Hair::None, kNoColor, Hat::Horns, hex(0xFFF1D6), Eyes::Big, hex(0xFF9018),
     Extra::None, kNoColor, false},
    // 5
    {Kind::Kid, Build::Small, hex(0xFFD21F), hex(0xFF7AB8), kBrown, hex(0xFF7AB8), hex(0xFF4B6E),
     Hair::Pigtails, hex(0x2A1A14), Hat::Flower, hex(0xFF5AAE), Eyes::Big, hex(0x6B3E26),
     Extra::None, kNoColor, false},
    // 6
    {Kind::Bear, Build::Stocky, hex(0xB0733F), hex(0xF2D2A8), hex(0xB0733F), hex(0xB0733F),
     hex(0x6E4222), Hair::None, kNoColor, Hat::Headphones, hex(0xEE3B45), Eyes::Dots, kNoColor,
     Extra::None, kNoColor, false},
    // 7
    {Kind::Alien, Build::Small, hex(0x7BE05A), hex(0xC8F7A8), hex(0x7BE05A), hex(0x5CC43E),
     hex(0x9046F0), Hair::None, kNoColor, Hat::None, kNoColor, Eyes::Cyclops, hex(0x9046F0),
     Extra::Belt, hex(0x9046F0), false},
    // 8
    {Kind::Penguin, Build::Round, hex(0x2C3470), hex(0xFFFFFF), hex(0x2C3470), hex(0xFF9F1A),
     hex(0xFF9F1A), Hair::None, kNoColor, Hat::TopHat, hex(0x22222E), Eyes::Dots, kNoColor,
     Extra::Bowtie, hex(0xEE3B45), false},
    // 9
    {Kind::Kid, Build::Tall, hex(0x1FC4B4), hex(0x4A4F8C), kLight, hex(0x4A4F8C), hex(0xFF9018),
     Hair::Bob, hex(0xFFCE4A), Hat::None, kNoColor, Eyes::Dots, kNoColor, Extra::Star, hex(0xFFD21F),
     true},
    // 10
    {Kind::Bunny, Build::Small, hex(0xF6F2FF), hex(0xFFD6EC), hex(0xF6F2FF), hex(0xF6F2FF),
     hex(0xFFB0D8), Hair::None, kNoColor, Hat::None, kNoColor, Eyes::Big, hex(0x2DA8FF),
     Extra::Bowtie, hex(0x2DA8FF), false},
    // 11
    {Kind::Frog, Build::Round, hex(0x4CC46A), hex(0xD6F59A), hex(0x4CC46A), hex(0x3AA858),
     hex(0x3AA858), Hair::None, kNoColor, Hat::Crown, hex(0xFFC928), Eyes::Dots, kNoColor,
     Extra::None, kNoColor, false},
    // 12
    {Kind::Chick, Build::Small, hex(0xFFD93B), hex(0xFFF1A0), hex(0xFFD93B), hex(0xFF9F1A),
     hex(0xFF9F1A), Hair::Tuft, hex(0xFFC21F), Hat::None, kNoColor, Eyes::Big, hex(0x3B2A1A),
     Extra::Scarf, hex(0xEE3B45), false},
    // 13
    {Kind::Kid, Build::Stocky, hex(0x3CC41E), hex(0x5A4030), kDeep, hex(0x5A4030), hex(0xFFFFFF),
     Hair::Curly, hex(0x1E1410), Hat::Headband, hex(0xEE3B45), Eyes::Dots, kNoColor, Extra::Star,
     hex(0xFFFFFF), false},
    // 14
    {Kind::Robot, Build::Tall, hex(0xFF9A3A), hex(0xC8661E), hex(0xFFC27A), hex(0x9AA4BA),
     hex(0x4A5470), Hair::None, kNoColor, Hat::Propeller, hex(0x2DA8FF), Eyes::Big, hex(0x2DA8FF),
     Extra::None, kNoColor, false},
    // 15
    {Kind::Blob, Build::Stocky, hex(0x1FC4B4), hex(0xA8F2E8), hex(0x1FC4B4), hex(0x12968A),
     hex(0x12968A), Hair::None, kNoColor, Hat::Party, hex(0xFF5AAE), Eyes::Cyclops, hex(0x3B6FD8),
     Extra::None, kNoColor, false},
    // 16
    {Kind::Cat, Build::Tall, hex(0x4A4F6E), hex(0xC8CCE0), hex(0x4A4F6E), hex(0x4A4F6E),
     hex(0x2A2D44), Hair::None, kNoColor, Hat::Wizard, hex(0x7A3FE0), Eyes::Big, hex(0xFFD21F),
     Extra::Cape, hex(0x7A3FE0), false},
    // 17
    {Kind::Kid, Build::Round, hex(0x9046F0), hex(0x2C2F63), kFair, hex(0x2C2F63), hex(0xFF5AAE),
     Hair::Ponytail, hex(0xD9482B), Hat::Cap, hex(0xFF5AAE), Eyes::Big, hex(0x3CC41E), Extra::None,
     kNoColor, false},
    // 18
    {Kind::Bear, Build::Round, hex(0xF7F7FB), hex(0xFFFFFF), hex(0xF7F7FB), hex(0x2A2A38),
     hex(0x2A2A38), Hair::None, kNoColor, Hat::Chef, hex(0xFFFFFF), Eyes::Patches, kNoColor,
     Extra::Scarf, hex(0xEE3B45), false},
    // 19
    {Kind::Alien, Build::Round, hex(0xFF7AC8), hex(0xFFD0EC), hex(0xFF7AC8), hex(0xE05AAE),
     hex(0xFFFFFF), Hair::None, kNoColor, Hat::Helmet, hex(0xCFF4FF), Eyes::Big, hex(0x7A3FE0),
     Extra::Belt, hex(0x2DA8FF), false},
    // 20
    {Kind::Kid, Build::Tall, hex(0xE8543A), hex(0x3B6FD8), kTan, hex(0x3B6FD8), hex(0x7A4526),
     Hair::None, kNoColor, Hat::Cowboy, hex(0x9A5A2A), Eyes::Dots, kNoColor, Extra::Scarf,
     hex(0x2DA8FF), false},
    // 21
    {Kind::Penguin, Build::Small, hex(0x3DA5F0), hex(0xFFFFFF), hex(0x3DA5F0), hex(0xFF9F1A),
     hex(0xFF9F1A), Hair::None, kNoColor, Hat::Beanie, hex(0xEE3B45), Eyes::Big, hex(0x2A2A38),
     Extra::Scarf, hex(0xFFD21F), false},
    // 22
    {Kind::Bunny, Build::Tall, hex(0xC48C5C), hex(0xF2DCC0), hex(0xC48C5C), hex(0xC48C5C),
     hex(0x7A4E2E), Hair::None, kNoColor, Hat::Headphones, hex(0x3CC41E), Eyes::Sleepy, kNoColor,
     Extra::None, kNoColor, false},
    // 23
    {Kind::Blob, Build::Small, hex(0xFF9018), hex(0xFFD6A0), hex(0xFF9018), hex(0xD96A0A),
     hex(0xD96A0A), Hair::None, kNoColor, Hat::None, kNoColor, Eyes::Triple, hex(0x3CC41E),
     Extra::Necklace, hex(0xFFC928), false},
    // 24
    {Kind::Kid, Build::Round, hex(0x2E2E3E), hex(0x5E6A86), kLight, hex(0x5E6A86), hex(0xEE3B45),
     Hair::Mohawk, hex(0xFF3FA0), Hat::None, kNoColor, Eyes::Shades, kNoColor, Extra::Necklace,
     hex(0xC8CCE0), false},
    // 25
    {Kind::Frog, Build::Small, hex(0x2D9CF0), hex(0xBFE6FF), hex(0x2D9CF0), hex(0x1F7CC8),
     hex(0x1F7CC8), Hair::None, kNoColor, Hat::Beanie, hex(0xFFD21F), Eyes::Big, hex(0x2A2A38),
     Extra::None, kNoColor, false},
    // 26
    {Kind::Chick, Build::Round, hex(0xFF8AC8), hex(0xFFD0EA), hex(0xFF8AC8), hex(0xFF9F1A),
     hex(0xFF9F1A), Hair::Tuft, hex(0xFF5AAE), Hat::Flower, hex(0xFFD21F), Eyes::Dots, kNoColor,
     Extra::Necklace, hex(0xFFFFFF), false},
    // 27
    {Kind::Robot, Build::Round, hex(0xFFC928), hex(0xD98612), hex(0xFFE07A), hex(0xC8A040),
     hex(0x8A5A12), Hair::None, kNoColor, Hat::Crown, hex(0xFF4B55), Eyes::Visor, hex(0xFF4B55),
     Extra::Cape, hex(0xC81F36), false},
    // 28
    {Kind::Cat, Build::Round, hex(0x8FA8D8), hex(0xFFFFFF), hex(0x8FA8D8), hex(0x8FA8D8),
     hex(0x5A6E9E), Hair::None, kNoColor, Hat::Cap, hex(0xFF9018), Eyes::Dots, kNoColor,
     Extra::Overalls, hex(0xFF5A5A), false},
    // 29
    {Kind::Bear, Build::Tall, hex(0xEEF4FF), hex(0xFFFFFF), hex(0xEEF4FF), hex(0xEEF4FF),
     hex(0x9AB0D0), Hair::None, kNoColor, Hat::Viking, hex(0xB8C6DC), Eyes::Big, hex(0x2DA8FF),
     Extra::Scarf, hex(0x3B6FD8), false},
    // 30
    {Kind::Kid, Build::Stocky, hex(0xFFC928), hex(0xC81F36), kBrown, hex(0xC81F36), hex(0xFFC928),
     Hair::Tuft, hex(0x2A1A14), Hat::Crown, hex(0xFFC928), Eyes::Big, hex(0x6B3E26), Extra::Cape,
     hex(0xC81F36), false},
}};

}  // namespace

// Returns the table itself, not a copy, so the call costs nothing and the reference stays valid
// for the whole run. Callers cannot alter a look through it; to vary one, copy the entry and
// change the copy. Subtract one from the level to get the index: level 11 reads index 10, the frog
// with the crown. Plain indexing does not check its range, so a level of 0 or one past the last
// must be ruled out beforehand. Inserting a row in the middle shifts every later character by one
// level, while adding rows beyond kCharacterCount does not compile.
const std::array<CharacterLook, kCharacterCount>& characterLooks() { return kLooks; }

}  // namespace content::art
