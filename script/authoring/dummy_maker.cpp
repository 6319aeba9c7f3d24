/*
 * Generates short two-line scripts in bulk: a text line carrying the number, then the command that
 * ends the scene. The two public methods differ just in the label and path prefix they hand to the
 * shared loop.
 */
#include "script/authoring/dummy_maker.h"

#include "runtime/log.h"
#include "script/script_records.h"

std::vector<authoring::Outcome> DummyMaker::MakeRandomDummy() {
  return Make("RANDOM", "Assets/Scenario/Random/RANDOM_EVENT_");
}

std::vector<authoring::Outcome> DummyMaker::MakeRepeatDummy() {
  return Make("REPEAT", "Assets/Scenario/Repeat/REPEAT_EVENT_");
}

std::vector<authoring::Outcome> DummyMaker::Make(const std::string& kind, const std::string& prefix) {
  std::vector<authoring::Outcome> outcomes;
  // With an amount of 2 the numbers are 0 and 1; zero or a negative amount writes nothing and
  // returns an empty list.
  for (int i = 0; i < amount; ++i) {
    // The executor passes over 다음날출력, so a placeholder shows its one line and ends,
    // which opens the next-day panel.
    스크립트 script;
    script.단위.resize(2);
    script.단위[0].대사 = kind + std::to_string(i) + "번째 일회성 랜덤 지문입니다.";
    script.단위[1].명령어 = "다음날출력()";
    authoring::Outcome outcome;
    outcome.path = projectDir / (prefix + std::to_string(i) + ".json");
    outcome.status =
        authoring::WriteOnce(outcome.path, rt::DumpRecord(script), outcome.path.string() + "경로에 파일이 이미 존재합니다");
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}
