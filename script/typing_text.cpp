/*
 * Turns a line of dialogue into the strings to append one after another, and the text-speed
 * setting into the delay between them. Each character or segment gets its own colour tags, while
 * line breaks go out bare.
 */
#include "script/typing_text.h"

#include "runtime/utf8.h"

namespace typing {

namespace {

std::string Wrap(std::string_view piece, 색깔 colour) {
  switch (colour) {
    case 색깔::빨강:
      return "<color=red>" + std::string(piece) + "</color>";
    case 색깔::초록:
      return "<color=green>" + std::string(piece) + "</color>";
    default:
      return std::string(piece);
  }
}

bool Known(색깔 colour) { return colour == 색깔::검정 || colour == 색깔::빨강 || colour == 색깔::초록; }

}  // namespace

// Works in steps: 0.1 gives 0.05 and 0.5 gives 0.025, while 0.75 and above, or a negative setting,
// gives 0.
double DelayFor(float textSpeed) {
  if (textSpeed >= 0 && textSpeed < 0.25f) return 0.05;
  if (textSpeed >= 0.25f && textSpeed < 0.75f) return 0.025;
  return 0;
}

std::vector<std::string> Pieces(std::string_view text, 색깔 colour, bool instant) {
  std::vector<std::string> out;
  if (!Known(colour)) return out;
  if (!instant) {
    for (const std::string& ch : rt::SplitCharacters(text)) out.push_back(ch == "/" ? "\n" : Wrap(ch, colour));
    return out;
  }
  std::vector<std::string_view> segments;
  for (std::size_t start = 0;;) {
    const std::size_t slash = text.find('/', start);
    segments.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // "a/b/c" gives a, a line break, b, c. Empty text still gives one piece, as the split yields at
  // least one segment.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    out.push_back(Wrap(segments[i], colour));
    if (i == 0 && segments.size() > 1) out.push_back("\n");
  }
  return out;
}

}  // namespace typing
