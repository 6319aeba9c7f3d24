// UTF-8 helpers: the game's text is Korean, so "a character" is a code point, never a byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Decodes one code point at `i` and moves `i` past it; malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, char32_t cp);
std::u32string ToUtf32(std::string_view s);
std::string ToUtf8(std::u32string_view s);
// The code points of `s`, each as its own UTF-8 string.
std::vector<std::string> SplitCharacters(std::string_view s);
std::size_t CharacterCount(std::string_view s);
// Drops a leading byte-order mark.
std::string_view StripBom(std::string_view s);

// Hangul syllables, jamo and the CJK blocks: characters a line may break between.
bool IsWideCharacter(char32_t cp);

}  // namespace rt
