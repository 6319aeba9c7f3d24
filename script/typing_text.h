// What the typing routine appends to the dialogue box for a line, and how fast.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/script_records.h"

namespace typing {

// Seconds between two appended pieces at a text-speed setting; 0 shows the text at once.
double DelayFor(float textSpeed);

// The pieces appended in order. With a delay: one per character, each coloured character in
// its own pair of tags so the box never holds half a tag, every "/" a line break. Instant: one
// piece per "/" segment, each in its tags, with a line break after the first segment only.
// A colour outside the known three gives no pieces.
std::vector<std::string> Pieces(std::string_view text, 색깔 colour, bool instant);

}  // namespace typing
