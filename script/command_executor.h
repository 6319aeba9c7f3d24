// Runs the executor command of a script line through the command table: the word's row checks
// the parentheses and the argument count, its handler calls the operation.
#pragma once

#include <string>
#include <vector>

#include "runtime/routine.h"
#include "script/command_table.h"

class CommandExecutor {
 public:
  // Runs `command` of the line at `index`, waits for the routine the command awaits, then one
  // more frame. Routines it starts and does not await run on the interpreter's object.
  static rt::Routine Run(std::string command, int index);
  // The same for a line the interpreter has already parsed.
  static rt::Routine Run(command::Call call);

  // The command split as the transcript shows it: the table's parse, in the shape callers
  // outside the script core have read it.
  struct Parsed {
    std::string word;
    std::vector<std::string> arguments;  // an empty argument string gives one argument, ""
    bool wellFormed = false;             // false when the parentheses are missing
  };
  static Parsed Parse(const std::string& command);

  // The amount of a stat change: a whole number, or min~max drawn uniformly, both included.
  static int StatAmount(const std::string& amountText);
  // Moves the resume point past a stat or trait change's line, so a game resumed after the
  // change restarts at the next line and never applies it twice.
  static void MoveResumePointPast(int index);
  // The three saves after a stat or trait change, in this order.
  static void SaveAfterChange();
};
