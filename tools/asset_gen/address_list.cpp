/*
 * Builds the list of asset addresses to generate from two sources: a built-in set put together
 * from the game's tables, and text list files parsed line by line. Lines from a file pass
 * RefusalReason before they reach AddressList::Add, while built-in addresses go to Add directly.
 * Add drops duplicates but keeps first-seen order, for the addresses and within each label.
 * SeriesCount looks only at what has been added so far, so its answer is final only once both
 * sources have been read.
 */
#include "tools/asset_gen/address_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "tools/asset_gen/tables.h"

namespace asset_gen {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Narrows the half-open range [a, b) from both ends; an all-blank string ends with a == b and
// gives an empty result. A carriage return counts as space, so lines with Windows endings come out
// right even though the file is read in binary mode.
std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Cuts only at the last dot of the last part: "Letter/letter_hello_3.png" gives "letter_hello_3",
// and "x/a.b.png" gives "a.b".
std::string Stem(const std::string& address) {
  const auto slash = address.rfind('/');
  std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Folder(const std::string& address) {
  const auto slash = address.rfind('/');
  return slash == std::string::npos ? std::string() : address.substr(0, slash);
}

std::string Pad2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The extension is matched without regard to case. A slash after the last dot means the dot
// belongs to a folder, as in "v1.2/readme", so there is no extension. On false, `kind` is left
// untouched.
bool KindOf(const std::string& address, AssetKind& kind) {
  const auto dot = address.rfind('.');
  if (dot == std::string::npos || address.find('/', dot) != std::string::npos) return false;
  const std::string ext = Lower(address.substr(dot + 1));
  if (ext == "png") kind = AssetKind::Png;
  else if (ext == "jpg" || ext == "jpeg") kind = AssetKind::Jpeg;
  else if (ext == "mp3") kind = AssetKind::Mp3;
  else if (ext == "wav") kind = AssetKind::Wav;
  else if (ext == "ogg") kind = AssetKind::Ogg;
  else if (ext == "mp4") kind = AssetKind::Mp4;
  else if (ext == "webm") kind = AssetKind::Webm;
  else return false;
  return true;
}

bool IsPicture(AssetKind k) { return k == AssetKind::Png || k == AssetKind::Jpeg; }

// The first failing test decides the message. The empty test must come first because front() needs
// a character. Bytes above 0x7f pass, so UTF-8 names are accepted.
std::string RefusalReason(const std::string& a) {
  if (a.empty()) return "empty address";
  for (unsigned char c : a)
    if (c < 0x20 || c == 0x7f) return "control character in the address";
  if (a.find('\\') != std::string::npos) return "backslash in the address";
  if (a.front() == '/' || (a.size() >= 2 && a[1] == ':')) return "absolute path";
  std::size_t start = 0;
  for (;;) {
    const auto end = a.find('/', start);
    // Each part between slashes is checked, the last one included: "a//b" and "a/" both produce an
    // empty part and are refused, while a name such as "a..b.png" passes because only a whole part
    // equal to ".." counts.
    const std::string part = a.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return "\"..\" would leave the output folder";
    if (part.empty() || part == ".") return "empty or \".\" part in the address";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  AssetKind kind;
  if (!KindOf(a, kind)) return "no picture, sound or video extension (png, jpg, mp3, wav, ogg, mp4, webm)";
  return {};
}

// The two steps are independent: an address that is already listed can still be filed under a new
// label, and one address may sit under several labels. Nothing is validated here, so input from
// outside has to be checked by the caller first.
void AddressList::Add(const std::string& address, const std::string& label) {
  if (std::find(addresses_.begin(), addresses_.end(), address) == addresses_.end()) addresses_.push_back(address);
  if (label.empty()) return;
  auto it = std::find_if(labels_.begin(), labels_.end(), [&](const auto& l) { return l.first == label; });
  if (it == labels_.end()) {
    labels_.emplace_back(label, std::vector<std::string>{});
    // emplace_back may move the vector's storage, so the iterator is taken again instead of
    // reusing the old one.
    it = labels_.end() - 1;
  }
  if (std::find(it->second.begin(), it->second.end(), address) == it->second.end()) it->second.push_back(address);
}

bool SplitSeries(const std::string& stem, std::string& base, int& index, char& sep) {
  const auto pos = stem.find_last_of("_~");
  // Needs a non-empty base and one to four digits. The length counts the separator, so "a_1234"
  // gives 5 and passes, while "a_12345" gives 6 and fails. That limit also keeps std::stoi below
  // from overflowing.
  if (pos == std::string::npos || pos == 0 || pos + 1 >= stem.size() || stem.size() - pos > 5) return false;
  for (std::size_t i = pos + 1; i < stem.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(stem[i]))) return false;
  base = stem.substr(0, pos);
  index = std::stoi(stem.substr(pos + 1));
  sep = stem[pos];
  return true;
}

// Finds the highest index among listed addresses with the same folder, base and separator,
// starting from the address's own index. It does not count files, so gaps are included:
// letter_hello_0 to letter_hello_7 give 7 + 1 = 8, and "escg01_1~1" to "escg01_1~3" give 3. The
// extension plays no part in the match.
int AddressList::SeriesCount(const std::string& address) const {
  std::string base;
  int index = 0;
  char sep = 0;
  if (!SplitSeries(Stem(address), base, index, sep)) return 1;
  const std::string folder = Folder(address);
  int highest = index;
  for (const std::string& other : addresses_) {
    std::string b;
    int i = 0;
    char s = 0;
    if (Folder(other) == folder && SplitSeries(Stem(other), b, i, s) && b == base && s == sep) highest = std::max(highest, i);
  }
  // Frames count from 0, album pictures from 1.
  return sep == '_' ? highest + 1 : highest;
}

bool ReadListFile(const std::filesystem::path& file, AddressList& list, std::vector<std::string>& problems) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a leading "#" or
    // "label:".
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    const std::string where = file.filename().string() + ":" + std::to_string(number);
    std::string label, address = text;
    if (text.rfind("label:", 0) == 0) {
      // Only the first blank splits the line, so an address may itself contain spaces. "label:Foo
      // a/b.png" gives label "Foo" and address "a/b.png". With no blank at all the address stays
      // empty and is refused below; "label: a/b.png" has an empty name and is refused here.
      const auto space = text.find_first_of(" \t");
      label = text.substr(6, space == std::string::npos ? std::string::npos : space - 6);
      address = space == std::string::npos ? std::string() : Trim(text.substr(space));
      if (label.empty()) {
        problems.push_back(where + ": refused \"" + text + "\": label without a name");
        continue;
      }
    }
    if (const std::string why = RefusalReason(address); !why.empty()) {
      problems.push_back(where + ": refused \"" + address + "\": " + why);
      continue;
    }
    AssetKind kind;
    // The result can be ignored: RefusalReason has already returned empty, which requires KindOf
    // to succeed.
    KindOf(address, kind);
    if (!label.empty() && !IsPicture(kind)) {
      problems.push_back(where + ": refused \"" + address + "\": only pictures are loaded by label");
      continue;
    }
    list.Add(address, label);
  }
  return true;
}

// File names are assembled from table codes and counters, so the numbering here has to match the
// names the game asks for. Each heroine gets 8 bodies and 16 faces, four and eight numbers in
// poses a and b.
void AddBuiltinAddresses(AddressList& list) {
  const std::string img = "Assets/Images/";
  for (const Heroine& h : Heroines()) {
    const std::string dir = img + "Characters/" + h.folder + "/";
    for (char pose : {'a', 'b'})
      for (int c = 1; c <= 4; ++c) list.Add(dir + "Body/SCG_" + h.code + "body" + std::to_string(c) + pose + ".png");
    for (char pose : {'a', 'b'})
      for (int e = 1; e <= 8; ++e) list.Add(dir + "Face/SCG_" + h.code + "face" + std::to_string(e) + pose + ".png");
  }
  for (std::size_t k = 0; k < Extras().size(); ++k)
    list.Add(img + "Characters/Extra/SCG_extra" + Pad2(int(k) + 1) + ".png");

  // The curtain first: the empty background and every curtain fade show it.
  for (const char* bg : {"RectBox", "bg_school_gate", "bg_classroom", "bg_classroom_evening", "bg_hallway",
                         "bg_rooftop", "bg_street", "bg_street_night", "bg_my_room", "bg_my_room_night", "bg_park",
                         "bg_cafe", "bg_library", "bg_nurse_office", "bg_gym", "bg_cafeteria", "bg_station",
                         "bg_beach", "bg_festival_night", "bg_academy", "bg_convenience_store", "bg_living_room"})
    list.Add(img + "Background/" + bg + ".jpg");
  for (const char* obj : {"obj_love_letter", "obj_exam_sheet", "obj_phone", "obj_gift_box", "obj_photo",
                          "obj_report_card"})
    list.Add(img + "Object/" + obj + ".png");

  for (const AlbumEntry& e : AlbumEntries()) list.Add(img + (e.sd ? "SD_Scene/" : "EventScene/") + e.picture + ".png");
  // A slot's series: the SD scenes whose name ends in _1 are the first of a run of three.
  for (const AlbumEntry& e : AlbumEntries()) {
    // The size test keeps size() - 2 from wrapping round on short names. An SD picture "escg01_1"
    // in slot 0 yields "escg01_1~1" to "escg01_1~3", all under "Album1"; any other entry yields
    // just "~1".
    const bool run = e.sd && e.picture.size() > 2 && e.picture.compare(e.picture.size() - 2, 2, "_1") == 0;
    for (int k = 1; k <= (run ? 3 : 1); ++k)
      list.Add(img + "Album/" + e.picture + "~" + std::to_string(k) + ".png", "Album" + std::to_string(e.slot + 1));
  }

  // Frames start at 0, as SeriesCount expects of "_" names: indexes 0 to 5 make a series of 6.
  for (const char* icon : {"complex", "effectline", "heart", "mad", "nothing", "point", "question", "sweatSplash"})
    for (int f = 0; f < 6; ++f) list.Add(img + "Emoticon/" + icon + "_" + std::to_string(f) + ".png");
  for (int f = 0; f < 8; ++f) list.Add(img + "Letter/letter_hello_" + std::to_string(f) + ".png", "letter_hello");
  list.Add(img + "Transition/transition.png");
  list.Add(img + "Transition/event_transition.png");
  list.Add(img + "Effect/igiari.png");
  for (const char* who : {"Jiyoo", "Hannah", "Ruli", "Beom"}) list.Add(img + "NameTag/NameTag_" + std::string(who) + ".png");

  for (const std::string& bgm : BgmNames()) list.Add("Assets/Sounds/Bgm/" + bgm + ".mp3");
  for (int k = 1; k <= kEffectCount; ++k) list.Add("Assets/Sounds/Effect/sound_effect_" + std::to_string(k) + ".mp3");
  // Voice file names carry the letter that picks the heroine's folder: J, L, then H.
  for (int n = 1; n <= 3; ++n) {
    list.Add("Assets/Sounds/Voice/JiyooVoice/JY_voice_" + Pad2(n) + ".mp3");
    list.Add("Assets/Sounds/Voice/HannahVoice/HN_voice_" + Pad2(n) + ".mp3");
    list.Add("Assets/Sounds/Voice/RuliVoice/RL_voice_" + Pad2(n) + ".mp3");
  }
  list.Add("Assets/Video/EndingCredit.mp4");
}

}  // namespace asset_gen
