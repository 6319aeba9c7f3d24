// The command language of script lines, defined once. Every command word has one row here: whether
// the interpreter hands it to a panel (a flow word) or the executor runs it, how many arguments it
// takes and what each one is, what the skip's replay does with it, and the handler that runs it.
// The interpreter, the executor, the skip and the writers' linter all read this table; parsing a
// line runs nothing and never throws: what is wrong with a line comes back as a value.
//
// Grammar: word(arguments). The word is the text before the first "(" or ")"; the argument string
// is the text between the first parenthesis and the next one, split at every "/". An empty
// argument string is one empty argument, so "오브젝트제거()" has a count of 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/routine.h"

class DialogueManager;

namespace command {

// The longest fade, move-in or wipe a line may ask for. A longer one holds the story for minutes
// with nothing to show for it; it runs at this length, with a log line.
inline constexpr int kMaxSeconds = 10;

enum class Kind : std::uint8_t {
  Flow,      // handed by the interpreter to the owner of a panel
  Executor,  // run by the command executor
};

enum class ArgKind : std::uint8_t {
  Whole,      // signed decimal whole number; text that does not parse reads as 0
  Decimal,    // decimal number with "." as the separator; text that does not parse reads as 0
  Seconds,    // a duration: a decimal number, read as 0..kMaxSeconds
  Character,  // "지유", "한나", "루리", or an extra's name
  Stat,       // a stat key: "체력", "정신력", "지능", "돈", "업보", "지유호감도", ...
  Amount,     // a whole number, or min~max drawn uniformly
  Trait,      // a trait name
  Flag,       // a whole number; 1 means yes
  Weather,    // a weather name
  Music,      // a music number
  Effect,     // a sound effect number
  Name,       // a file or key name, used as written (picture, voice, scenario, panel file)
  Text,       // free text
  Unread,     // only its presence counts
};

struct ArgSpec {
  ArgKind kind = ArgKind::Text;
  std::string_view label;    // what the argument is, as writers call it
  bool emptyAllowed = false; // "" is a meaningful value here (a default), not a slip
  bool rest = false;         // takes the rest of the argument string, "/" included
};

// What the skip's first and second replay make of a word.
enum class Replay : std::uint8_t {
  None,
  Background, Transition, RemoveBackground,
  Sd, RemoveSd, Object, RemoveObject, Event, RemoveEvent,
  Music, StopMusic, Weather, StopWeather,
  Position, Distance,
  Character, Extra, RemoveCharacter, RemoveAllCharacters, MoveCharacter,
  Stat, Trait,
};

struct Call;

// How a flow word leaves the line it was written on.
enum class FlowOutcome : std::uint8_t {
  HandedOver,  // a panel or a new scenario has the story now; the click routine ends
  NextLine,    // the owner gave control straight back: the next line plays at once
  ShowText,    // the line goes on to its text
};

using RunHandler = rt::Routine (*)(const Call&);
using FlowHandler = rt::Routine (*)(DialogueManager&, const Call&, FlowOutcome&);

inline constexpr std::size_t kMaxArgs = 5;

struct CommandSpec {
  std::string_view word;
  Kind kind = Kind::Executor;
  std::array<ArgSpec, kMaxArgs> argSpecs{};
  // Counts in the grammar's sense. A row with variants runs only for a count from minArgs to
  // maxArgs; any other count does nothing. A row without variants needs minArgs and ignores
  // arguments past maxArgs.
  std::uint8_t minArgs = 0;
  std::uint8_t maxArgs = 0;
  bool variants = false;
  // Without its parentheses the line is malformed and does nothing. Flow words that take no
  // argument are recognised either way.
  bool needsParentheses = true;
  Replay replay = Replay::None;
  RunHandler run = nullptr;    // executor words
  FlowHandler flow = nullptr;  // flow words

  std::span<const ArgSpec> args() const { return {argSpecs.data(), maxArgs}; }
};

// Every word, flow words first in the order the interpreter tries them.
std::span<const CommandSpec> Table();
// The row of a word, compared exactly; null for a word the language does not have.
const CommandSpec* Find(std::string_view word);

// Why a line does not run. Number texts that read as 0 are not errors (the script language has
// always read them so); they are noted on the argument for the linter.
enum class Problem : std::uint8_t {
  None,
  NoParentheses,  // a word that needs its argument part has none
  UnknownWord,    // not in the table
  WrongCount,     // a row with variants, and a count no variant lists
  TooFew,         // fewer arguments than the row reads
};

enum class ArgProblem : std::uint8_t {
  None,
  NotANumber,  // read as 0
  Negative,    // a negative duration, read as 0
  TooLong,     // a duration past kMaxSeconds, read as kMaxSeconds
};

struct Argument {
  ArgKind kind = ArgKind::Text;
  std::string text;    // as written
  int whole = 0;       // Whole, Flag, Music, Effect
  float number = 0;    // Decimal, Seconds (already brought into range)
  ArgProblem problem = ArgProblem::None;
};

// One command line, parsed.
struct Parsed {
  std::string command;  // the line as written, for log lines
  std::string word;
  const CommandSpec* spec = nullptr;
  bool hasParentheses = false;
  std::string argumentString;      // the text between the parentheses
  std::vector<std::string> parts;  // the argument string split at "/"; none without parentheses
  // Typed, one for each position the row reads that the line has.
  std::vector<Argument> arguments;
  Problem problem = Problem::None;
  // Arguments past the last one the row reads (not run for a row with variants, ignored otherwise).
  std::size_t extra = 0;

  std::size_t count() const { return parts.size(); }
};

Parsed Parse(std::string_view command);

// Number readings shared by the whole language.
int ReadWhole(std::string_view text);
float ReadDecimal(std::string_view text);

// A parsed line as a handler receives it: its arguments by position, "" or 0 past the end.
struct Call {
  Parsed parsed;
  int index = 0;  // the line's index in the script being played

  const std::string& command() const { return parsed.command; }
  std::size_t count() const { return parsed.count(); }
  const std::string& Text(std::size_t i) const;
  int Whole(std::size_t i) const { return ReadWhole(Text(i)); }
  float Decimal(std::size_t i) const { return ReadDecimal(Text(i)); }
  // A duration in range, with a log line when it had to be brought there; `absent` when the line
  // does not have argument i.
  float Seconds(std::size_t i, float absent) const;
};

}  // namespace command
