/*
 * Turns the script record held in memory into one JSON file whose name and folder both come from
 * the script's own name. The name has to pass the emptiness and location tests before the write is
 * tried; a refusal there returns the outcome as it was constructed, with no path in it.
 */
#include "script/authoring/dialogue_maker.h"

#include "runtime/log.h"
#include "script/scenario_catalogue.h"

std::string DialogueMaker::FolderOf(const std::string& name) {
  // The hand-saving tool has a "Day" folder of its own, which the game's catalogue lacks.
  return authoring::FolderByCodes(name, {{"JY"},
                                         {"HN"},
                                         {"RL"},
                                         {"RANDOM"},
                                         {"REPEAT"},
                                         {"DAY", "Assets/Scenario/Day/"},
                                         {"ETC"},
                                         {"GC"},
                                         {"WED"},
                                         {"PT"}});
}

authoring::Outcome DialogueMaker::저장() {
  authoring::Outcome outcome;
  const std::string& name = 대사들.현재스크립트;
  if (name.empty()) {
    rt::Debug("현재스크립트가 비어 있어 저장할 수 없습니다");
    return outcome;
  }
  const auto target = authoring::PathInside(projectDir, FolderOf(name) + name + ".json");
  if (!scenario::IsPlainName(name) || !target) {
    rt::Debug("프로젝트 밖을 가리키는 이름은 쓸 수 없습니다: " + name);
    return outcome;
  }
  // The path is set before the write, so the caller learns which file was meant even when an
  // existing one stops it.
  outcome.path = *target;
  outcome.status = authoring::WriteOnce(*target, rt::DumpRecord(대사들, 4),
                                        "해당경로에 파일이 있어 저장할 수 없습니다.경로 : " + target->string());
  return outcome;
}
