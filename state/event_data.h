// The event catalogue of a run and the heroines' progress: "EventData.json".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/json_record.h"

enum class ScenarioType : int {
  엔딩이벤트 = 0,
  고정이벤트 = 1,
  지유이벤트 = 2,
  루리이벤트 = 3,
  한나이벤트 = 4,
  랜덤일회성이벤트 = 5,
  랜덤반복이벤트 = 6,
};

struct EventInfo {
  std::string 파일명;
  ScenarioType 타입 = ScenarioType::엔딩이벤트;
  int 해금일 = 0;
  int 만기일 = 0;
  int 호감도 = 0;
  std::string 스탯조건;
  std::string 특성조건;
  bool 반복X = false;
  bool operator==(const EventInfo&) const = default;
};
RT_RECORD(EventInfo, 파일명, 타입, 해금일, 만기일, 호감도, 스탯조건, 특성조건, 반복X)

struct MyEvent {
  int jyIndex = 0;
  int hnIndex = 0;
  int rlIndex = 0;
  int jycounting = 0;
  int hncounting = 0;
  int rlcounting = 0;
  std::vector<EventInfo> eventinfo;
};
RT_RECORD(MyEvent, jyIndex, hnIndex, rlIndex, jycounting, hncounting, rlcounting, eventinfo)

// Parses the "AllEvent" catalogue text: one event per line, eight comma-separated columns. A
// line with fewer columns is skipped with a log line; blank lines are skipped quietly.
std::vector<EventInfo> ParseEventCatalogue(std::string_view text);
