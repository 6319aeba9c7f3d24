// The names the game's stage and sound managers load by, and what the placeholders need to
// know about each: the heroines' folders, codes, colours and head positions, the extras in
// table order, the album's pictures, the music in number order.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_gen/canvas.h"

namespace asset_gen {

struct Heroine {
  std::string name;      // "지유"
  std::string fullName;  // "김지유"
  std::string folder;    // "Jiyoo"
  std::string code;      // "jy"
  float hue;             // the heroine's colour, degrees
  Color hair;
  // Where the expression overlay sits, relative to the body picture's centre, y up.
  Vec faceOffset[2];     // pose 0, other poses
  bool longHair;
};

const std::vector<Heroine>& Heroines();
// By folder ("Jiyoo"), code ("jy") or name ("지유"); null when none matches.
const Heroine* FindHeroine(const std::string& key);

// Clothes by file number 1..4: the two school uniforms by season, then two outfits of our own.
struct Outfit {
  std::string label;  // "동복"
  float lightness;    // of the heroine's colour
  float saturation;
  enum Kind { Blazer, Shirt, Dress, Tracksuit } kind;
};
const Outfit& OutfitFor(int fileNumber);

// The expression a face picture shows, by file number (expression number + 1).
struct Expression {
  std::string label;  // "웃음"
  enum Kind { Neutral, Smile, Angry, Sad, Surprised, Shy, EyesClosed, Pout } kind;
};
const Expression& ExpressionFor(int fileNumber);

struct Extra {
  std::string name;  // as the scripts call them: "불량아"
  bool female;
  enum Age { Student, Adult, Elder } age;
  bool delinquent;
  bool teacher;
  bool glasses;
};
// Indexed as the stage's extras list: entry k is the file SCG_extra(k + 1).
const std::vector<Extra>& Extras();

struct AlbumEntry {
  int slot;
  std::string picture;  // the event or SD picture whose drawing unlocks the slot
  bool sd;
};
const std::vector<AlbumEntry>& AlbumEntries();
// The slot a picture name unlocks, or -1.
int AlbumSlotOf(const std::string& pictureName);

const std::vector<std::string>& BgmNames();
constexpr int kEffectCount = 66;

// Dimensions every placeholder of a kind is made at (layer units of the 1920x1080 canvas).
constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kBodyW = 800, kBodyH = 1600;
constexpr int kFaceSize = 320;
constexpr int kEmoticonSize = 160;

}  // namespace asset_gen
