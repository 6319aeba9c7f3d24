// The base of the story tests: the real game scene over a content folder of its own, into
// which each test writes the scenarios it plays, and the transcript captured.
#pragma once

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/files.h"
#include "runtime/json_record.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "script/scenario_catalogue.h"
#include "script/script_records.h"
#include "state/data_manager.h"
#include "tests/support/game_test.h"

namespace story_testing {

inline 단위 Line(std::string name, std::string text, 색깔 colour = 색깔::검정, std::string command = "",
                 bool continued = false) {
  단위 u;
  u.대사연결 = continued;
  u.이름 = std::move(name);
  u.글자색 = colour;
  u.대사 = std::move(text);
  u.명령어 = std::move(command);
  return u;
}

inline 단위 Command(std::string command, std::string text = "") { return Line("", std::move(text), 색깔::검정, std::move(command)); }

struct Event {
  double time;
  rt::Json json;
};

class StoryTest : public testing_support::GameTest {
 protected:
  StoryTest() : scratch(testing_support::MakeTempDir("story")), content(scratch / "content") {
    std::filesystem::create_directories(content);
  }
  ~StoryTest() override {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }

  std::filesystem::path ContentRoot() const override { return content; }

  void SetUp() override {
    GameTest::SetUp();
    rt::Transcript::Instance().SetSink([this](const rt::Json& j) {
      events.push_back({rt::Clock::Instance().gameTime(), j});
    });
  }

  void TearDown() override {
    // The story's own account of what went wrong is the quickest way to a failure's cause.
    if (HasFailure())
      for (const auto& line : log->lines) std::cerr << "  log: " << line << "\n";
    GameTest::TearDown();
  }

  void WriteScenario(const std::string& name, const std::vector<단위>& lines) {
    스크립트 s;
    s.현재스크립트 = name;
    s.스킵가능 = true;
    s.단위 = lines;
    WriteFile(scenario::AddressOf(name), rt::DumpRecord(s, 2));
  }
  void WriteFile(const std::string& address, const std::string& text) {
    const auto path = content / address;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(rt::Files::WriteTextAtomic(path, text));
  }

  // The game scene starts, resuming `name` at `line` as a saved resume point would.
  void PlayFromSceneStart(const std::string& name, int line = 0) {
    engine->prefs().SetString(scenario::kScenarioKey, name);
    engine->prefs().SetInt(scenario::kIndexKey, line);
    const rt::Json point{{"scenario", name}, {"index", line}};
    ASSERT_TRUE(rt::Files::CreateDirectory(dataDir / "Data"));
    ASSERT_TRUE(rt::Files::WriteTextAtomic(dataDir / "Data" / "AutoData.json", point.dump(), true));
    LoadScene(rt::kSceneGame);
  }

  DialogueManager& story() { return DialogueManager::GetInstance(); }
  SettingData& settings() { return DataManager::GetInstance().settingData; }
  std::string box() { return story().dialogueText->text; }
  std::string nameText() { return story().nameText->text; }

  bool UntilWaiting(double maxSeconds = 10) {
    return StepUntil([&] { return story().WaitsForTap(); }, maxSeconds);
  }
  // A tap once the story waits for one, then the frames until it waits again.
  void TapThrough() {
    ASSERT_TRUE(UntilWaiting());
    story().Click();
    Step();
  }

  std::vector<rt::Json> EventsOf(const std::string& kind) const {
    std::vector<rt::Json> out;
    for (const auto& e : events)
      if (e.json["event"] == kind) out.push_back(e.json);
    return out;
  }
  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> out;
    for (const auto& e : EventsOf("line")) out.push_back(e["text"].get<std::string>());
    return out;
  }

  std::filesystem::path scratch;
  std::filesystem::path content;
  std::vector<Event> events;
};

}  // namespace story_testing
