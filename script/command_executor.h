// Runs the executor command of a script line: word(arguments).
#pragma once

#include <string>

#include "runtime/routine.h"

class CommandExecutor {
 public:
  // Runs `command` of the line at `index`, waits for the routine the command awaits, then one
  // more frame. Routines it starts run on the interpreter's object.
  static rt::Routine Run(std::string command, int index);
};
