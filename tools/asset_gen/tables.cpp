/*
 * Serves fixed tables that are built once, on the first call to their function, and then handed
 * out by reference, so pointers and references into them stay valid until the program exits.
 * Lookups by text scan a table from the top and report a miss with null or -1. Lookups by file
 * number wrap round instead, so they return an entry for numbers past the end too.
 */
#include "tools/asset_gen/tables.h"

namespace asset_gen {

const std::vector<Heroine>& Heroines() {
  // Face offsets are the stage's expression offsets, so each body's head is drawn exactly
  // where the expression picture will be laid over it.
  static const std::vector<Heroine> list = {
      {"지유", "김지유", "Jiyoo", "jy", 350, Rgb(122, 72, 48), {{4.8f, 600}, {-4, 585.5f}}, true},
      {"루리", "이루리", "Ruli", "rl", 160, Rgb(206, 172, 108), {{3, 528.5f}, {-6, 535.4f}}, false},
      {"한나", "강한나", "Hannah", "hn", 215, Rgb(38, 38, 60), {{1.2f, 652.9f}, {-1.75f, 650.09f}}, true},
  };
  return list;
}

const Heroine* FindHeroine(const std::string& key) {
  // A key may match any of four fields, the full name included, and the comparison is exact: "jy"
  // finds the first row, "JY" finds nothing. The result points into the shared table, so the
  // caller must not delete it.
  for (const Heroine& h : Heroines())
    if (key == h.folder || key == h.code || key == h.name || key == h.fullName) return &h;
  return nullptr;
}

const Outfit& OutfitFor(int n) {
  static const Outfit outfits[] = {
      {"동복", 0.30f, 0.45f, Outfit::Blazer},
      {"하복", 0.46f, 0.50f, Outfit::Shirt},
      {"사복", 0.70f, 0.62f, Outfit::Dress},
      {"체육복", 0.52f, 0.72f, Outfit::Tracksuit},
  };
  // File numbers start at 1, hence n - 1. C++ keeps the sign of a remainder, so the added 4 lifts
  // negative ones back into range: 5 gives index 0, and 0 gives (-1 + 4) % 4 = 3.
  return outfits[((n - 1) % 4 + 4) % 4];
}

const Expression& ExpressionFor(int n) {
  static const Expression list[] = {
      {"기본", Expression::Neutral}, {"웃음", Expression::Smile},      {"화남", Expression::Angry},
      {"슬픔", Expression::Sad},     {"놀람", Expression::Surprised},  {"부끄러움", Expression::Shy},
      {"눈감음", Expression::EyesClosed}, {"삐침", Expression::Pout},
  };
  // Wraps over eight entries in the same way as the outfits: 9 comes back to the neutral face and
  // 0 lands on index 7, the pout.
  return list[((n - 1) % 8 + 8) % 8];
}

const std::vector<Extra>& Extras() {
  using A = Extra::Age;
  // Position is the key here: "반장" at index 1 belongs to SCG_extra2. A row inserted in the middle
  // would shift the file of each row after it, so new ones belong at the end.
  static const std::vector<Extra> list = {
      {"불량아", false, A::Student, true, false, false},   {"반장", false, A::Student, false, false, true},
      {"소년1", false, A::Student, false, false, false},   {"소년2", false, A::Student, false, false, false},
      {"찬은", false, A::Student, false, false, false},    {"소녀1", true, A::Student, false, false, false},
      {"소녀2", true, A::Student, false, false, false},    {"환준", false, A::Student, false, false, false},
      {"남자", false, A::Adult, false, false, false},      {"불량남자", false, A::Adult, true, false, false},
      {"문규1", false, A::Student, false, false, false},   {"문규2", false, A::Student, false, false, true},
      {"할아버지", false, A::Elder, false, false, false},  {"불량할아버지", false, A::Elder, true, false, false},
      {"할머니", true, A::Elder, false, false, false},     {"불량할머니", true, A::Elder, true, false, false},
      {"루리엄마", true, A::Adult, false, false, false},   {"여선생", true, A::Adult, false, true, false},
      {"학생주임", false, A::Adult, false, true, true},    {"양호선생", true, A::Adult, false, true, false},
      {"남선생", false, A::Adult, false, true, false},     {"담임선생", false, A::Adult, false, true, true},
      {"여자", true, A::Adult, false, false, false},       {"불량여자", true, A::Adult, true, false, false},
  };
  return list;
}

const std::vector<AlbumEntry>& AlbumEntries() {
  // Each row's slot equals its position, and the SD pictures start at slot 12.
  static const std::vector<AlbumEntry> list = {
      {0, "ecg_jyep14_sad", false},      {1, "ecg_jyep15_1_smile", false}, {2, "ecg_jyep15_kiss", false},
      {3, "ecg_jy_end_happy", false},    {4, "ecg_rlep2_haha", false},     {5, "ecg_rlep14_surprise", false},
      {6, "ecg_rlep15_kiss", false},     {7, "ecg_rlend_happy", false},    {8, "ecg_hnep8_hate", false},
      {9, "ecg_hnep14_cheerful", false}, {10, "ecg_hnep15_kiss2", false},  {11, "ecg_hn_end_laugh", false},
      {12, "escg01_1", true},            {13, "escg02_1", true},           {14, "escg03_1", true},
      {15, "escg04_1", true},            {16, "escg05", true},             {17, "escg06_1", true},
      {18, "escg07_1", true},            {19, "escg08_1", true},           {20, "escg09_1", true},
      {21, "escg10", true},              {22, "escg11", true},             {23, "escg12", true},
  };
  return list;
}

int AlbumSlotOf(const std::string& picture) {
  // Returns the slot stored in the row, not the row's position. The whole name must match:
  // "escg01_1" gives 12, while "escg01" gives -1.
  for (const AlbumEntry& e : AlbumEntries())
    if (e.picture == picture) return e.slot;
  return -1;
}

const std::vector<std::string>& BgmNames() {
  // Numbered tracks run by number, so "sound_bgm_10" follows "sound_bgm_9", an order that a plain
  // text sort would break.
  static const std::vector<std::string> list = {
      "christmas_bgm", "ending_bgm_1", "Hannah_bgm_1", "Hannah_bgm_2", "jiyoo_bgm_1",  "jiyoo_bgm_2",
      "ruli_bgm_1",    "ruli_bgm_2",   "ruli_bgm_3",   "sad_bgm_1",    "sad_bgm_2",    "sound_bgm_1",
      "sound_bgm_2",   "sound_bgm_3",  "sound_bgm_4",  "sound_bgm_5",  "sound_bgm_6",  "sound_bgm_7",
      "sound_bgm_8",   "sound_bgm_9",  "sound_bgm_10", "Title",
  };
  return list;
}

}  // namespace asset_gen
