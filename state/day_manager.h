// The calendar: the current day number, its date and weekday. (Skeleton: the members other
// subsystems use; the calendar's owner completes it.)
#pragma once

#include "runtime/engine.h"

class DayManager : public rt::Behaviour {
 public:
  static DayManager& GetInstance() { return rt::GetInstance<DayManager>("DayManager"); }

  int day = 2;
};
