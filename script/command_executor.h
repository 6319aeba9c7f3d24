// Runs the executor command of a script line: word(arguments), the arguments separated by "/".
#pragma once

#include <string>
#include <vector>

#include "runtime/routine.h"

class CommandExecutor {
 public:
  // Runs `command` of the line at `index`, waits for the routine the command awaits, then one
  // more frame. Routines it starts and does not await run on the interpreter's object.
  static rt::Routine Run(std::string command, int index);

  // The command split as the script language reads it.
  struct Parsed {
    std::string word;
    std::vector<std::string> arguments;  // an empty argument string gives one argument, ""
    bool wellFormed = false;             // false when the parentheses are missing
  };
  static Parsed Parse(const std::string& command);
  // Signed decimal whole number; text that does not parse reads as 0.
  static int Whole(const std::string& text);
  // Decimal number with "." as the separator; text that does not parse reads as 0.
  static float Decimal(const std::string& text);
  // The amount of a stat change: a whole number, or min~max drawn uniformly, both included.
  static int StatAmount(const std::string& amountText);

 private:
  static void ChangeStat(const std::string& stat, const std::string& amountText, int index);
  static void ChangeTrait(const std::string& trait, const std::string& flag, int index);
  static void SaveAfterChange();
};
