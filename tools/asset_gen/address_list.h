// The addresses to generate: the generator's own list of what the game's tables name, and the
// list files the content keeps ("label:NAME address" files an address under a label). Every
// address is checked before anything is written for it: it must stay inside the output folder.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace asset_gen {

enum class AssetKind { Png, Jpeg, Mp3, Wav, Ogg, Mp4, Webm };

// The kind an address's extension asks for; false when it is none the generator makes.
bool KindOf(const std::string& address, AssetKind& kind);
bool IsPicture(AssetKind k);

// Why an address may not be generated, or empty when it may: it must be relative, made of
// plain names (no "..", ".", empty parts, backslashes or control characters) and end in a
// known extension.
std::string RefusalReason(const std::string& address);

class AddressList {
 public:
  // Adds an address (once) and, when a label is given, files it under that label (once).
  void Add(const std::string& address, const std::string& label = "");
  const std::vector<std::string>& addresses() const { return addresses_; }
  // Labels in the order they first appeared, each with its addresses in order.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& labels() const { return labels_; }
  // How many pictures share an address's series: frames "name_0".."name_N" of a letter or an
  // icon, pictures "name~1".."name~N" of an album slot. 1 for an address in no series.
  int SeriesCount(const std::string& address) const;

 private:
  std::vector<std::string> addresses_;
  std::vector<std::pair<std::string, std::vector<std::string>>> labels_;
};

// Reads one list file into `list`. Blank lines and lines starting with "#" are skipped; a
// refused line is described in `problems` and the rest is still read. False when the file
// cannot be read at all.
bool ReadListFile(const std::filesystem::path& file, AddressList& list, std::vector<std::string>& problems);

// What the game's own tables name: the heroines' bodies and faces, the extras, the curtain and
// a set of places, the album's pictures and labels, icons, a letter, transitions, name tags,
// the music, effects and a few voice lines per heroine, and the credits video.
void AddBuiltinAddresses(AddressList& list);

// Series of a picture name: "letter_hello_3" is frame 3 of "letter_hello", "escg01_1~2" is
// picture 2 of "escg01_1". False when the name ends in no number.
bool SplitSeries(const std::string& stem, std::string& base, int& index, char& separator);

}  // namespace asset_gen
