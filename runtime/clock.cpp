/*
 * Holds the one process-wide frame clock, constructed on first use.
 */
#include "runtime/clock.h"

namespace rt {

Clock& Clock::Instance() {
  static Clock c;
  return c;
}

}  // namespace rt
