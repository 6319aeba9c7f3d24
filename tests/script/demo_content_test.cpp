// The demo scenarios and the dialogue layout they are shown in: every file is a script that
// plays, fits its box and leads somewhere that exists; a headless run plays them through.
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "runtime/components.h"
#include "runtime/files.h"
#include "script/scenario_catalogue.h"
#include "script/script_records.h"
#include "script/setting_panel_manager.h"
#include "script/typing_text.h"
#include "tests/support/game_test.h"
#include "tests/support/game_run.h"

namespace fs = std::filesystem;

namespace {

// Loads the demo scripts by name and checks them against the catalogue, the dialogue layout and a
// complete run. The loader feeds the tests on jumps and on text size, which read the scripts as
// data; the size test also measures them with the text objects of the game scene. The last test
// starts the game separately without a window and judges it only by the events it prints.
std::map<std::string, 스크립트> DemoScripts() {
  std::map<std::string, 스크립트> out;
  const fs::path root = fs::path(GAME_CONTENT_DIR);
  for (const auto& entry : fs::recursive_directory_iterator(root / "Assets/Scenario")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(entry.path().string());
    // A scenario is found by its name alone, so the file has to lie exactly where that name leads.
    // This also exposes two files of the same name in different folders, since only one can match
    // the address.
    EXPECT_EQ(fs::relative(entry.path(), root).generic_string(), scenario::AddressOf(name));
    const auto text = rt::Files::ReadText(entry.path());
    스크립트 s;
    std::string error;
    // text is tested first, so a file that could not be read is never dereferenced.
    EXPECT_TRUE(text && rt::ParseRecord(*text, s, &error)) << error;
    EXPECT_EQ(s.현재스크립트, name);
    out[name] = s;
  }
  return out;
}

class DemoContent : public testing_support::GameTest {};

TEST_F(DemoContent, EveryScenarioLeadsToScenariosThatExist) {
  const auto scripts = DemoScripts();
  ASSERT_TRUE(scripts.count(scenario::kFirstScenario));
  for (const auto& [name, s] : scripts) {
    for (const 단위& line : s.단위) {
      const std::string& c = line.명령어;
      if (c.rfind("시나리오출력(", 0) == 0) {
        // Takes what lies between the parentheses. For 시나리오출력(JY_ep2) in UTF-8 the opening one is
        // at byte 18 and the closing one at 25, so 25 - 18 - 1 = 6 bytes are taken from byte 19.
        const std::string target = c.substr(c.find('(') + 1, c.find(')') - c.find('(') - 1);
        EXPECT_TRUE(scripts.count(target)) << name << " -> " << target;
      }
      if (c.rfind("쉰다스크립트출력", 0) == 0) {
        // The numbers the weekend draw can give; 3 and 7 are never drawn. If the draw changes,
        // this list and the one for study events have to follow.
        for (int n : {1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_TRUE(scripts.count("FUN_EVENT_" + std::to_string(n))) << n;
      }
      if (c.rfind("공부한다스크립트출력", 0) == 0) {
        // Includes 11, which is drawn only while 루리호감도 is at most 60, because a player can still
        // reach it.
        for (int n : {1, 3, 4, 5, 8, 9, 10, 11, 12, 13}) EXPECT_TRUE(scripts.count("STUDY_EVENT_" + std::to_string(n))) << n;
      }
    }
  }
}

TEST_F(DemoContent, EveryLineFitsTheDialogueBoxAndEveryNameItsTag) {
  LoadScene(rt::kSceneGame);
  rt::Text& text = *rt::FindObject("DialogueText")->Get<rt::Text>();
  rt::Text& name = *rt::FindObject("NameText")->Get<rt::Text>();
  for (const auto& [scenarioName, s] : DemoScripts()) {
    std::string shown;
    for (const 단위& line : s.단위) {
      if (line.대사.empty()) continue;
      // A connected line is added to the text already in the box, so the height is measured for
      // everything shown together, not for the new line alone.
      if (!line.대사연결) shown.clear();
      for (const std::string& piece : typing::Pieces(line.대사, line.글자색, false)) shown += piece;
      text.text = shown;
      EXPECT_LE(text.PreferredHeight(), text.object().size.y) << scenarioName << ": " << line.대사;
      name.text = line.이름;
      EXPECT_LE(name.PreferredWidth(), name.object().size.x) << line.이름;
    }
  }
}

TEST_F(DemoContent, TheNameTagSitsOnTheBoxAndThePanelStaysOffScreenUntilOpened) {
  LoadScene(rt::kSceneGame);
  // World coordinates start at the canvas centre and y grows upward. A rectangle's x and y are its
  // lower left corner, so y + h is its upper edge.
  const rt::Rect boxRect = rt::FindObject("DialogueBox")->WorldRect();
  const rt::Rect tag = rt::FindObject("NameBox")->WorldRect();
  const rt::Rect text = rt::FindObject("DialogueText")->WorldRect();
  EXPECT_LT(boxRect.y, -rt::kCanvasHeight / 2 + 40);           // across the bottom
  EXPECT_GT(boxRect.w, rt::kCanvasWidth * 0.85f);
  EXPECT_NEAR(tag.y, boxRect.y + boxRect.h, 20);               // on the upper edge
  EXPECT_LT(tag.x + tag.w, boxRect.x + boxRect.w / 3);          // above the left end
  EXPECT_GE(text.x, boxRect.x);
  EXPECT_LE(text.x + text.w, boxRect.x + boxRect.w);
  EXPECT_GE(text.y, boxRect.y);
  EXPECT_LE(text.y + text.h, boxRect.y + boxRect.h);

  auto& panel = SettingPanelManager::GetInstance();
  panel.OpenSettingPanel();
  // Gives the panel time to move before its position is measured; the same wait follows the
  // closing.
  StepSeconds(0.9);
  const rt::Rect open = panel.settingPanel->object().WorldRect();
  EXPECT_GE(open.x, -rt::kCanvasWidth / 2);
  EXPECT_LE(open.x + open.w, rt::kCanvasWidth / 2);
  panel.CloseSettingPanel();
  StepSeconds(0.9);
  panel.settingPanel->object().SetActive(true);
  // Uses the width measured while open: the right edge must lie at or beyond the left edge of the
  // canvas.
  EXPECT_LE(panel.settingPanel->object().WorldRect().x + open.w, -rt::kCanvasWidth / 2);
}

std::vector<rt::Json> RunHeadless(const std::string& dataDir, int seed) {
  // The fixed seed makes the random draws repeatable, and the frame limit keeps a stuck story from
  // running forever.
  const auto run = testing_support::RunGame("--headless --autoplay --scene game --seed " + std::to_string(seed) +
                                            " --data-dir " + dataDir + " --max-frames 40000");
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(run.badLines.empty()) << run.badLines.front();
  return run.events;
}

TEST_F(DemoContent, AHeadlessRunPlaysFromTheFirstDayToTheFirstSaturdaysWeekendEventAndOnToTheNextDay) {
  const std::vector<rt::Json> events = RunHeadless(dataDir.string(), 7);
  ASSERT_FALSE(events.empty());
  std::vector<std::string> scenarios, logs;
  std::set<std::string> speakers;
  bool red = false, green = false, lineBreak = false;
  for (const auto& e : events) {
    ASSERT_FALSE(e.is_discarded());
    // Looking up a missing key in a const tree is not allowed, so name, text and speaker are read
    // only for the kind of event that carries them.
    if (e["event"] == "scenario") scenarios.push_back(e["name"]);
    if (e["event"] == "log") logs.push_back(e["text"]);
    if (e["event"] == "line") {
      speakers.insert(e["speaker"].get<std::string>());
      const std::string t = e["text"];
      red |= t.find("<color=red>") != std::string::npos;
      green |= t.find("<color=green>") != std::string::npos;
      lineBreak |= t.find('\n') != std::string::npos;
    }
  }
  ASSERT_GE(scenarios.size(), 5u);
  EXPECT_EQ(scenarios[0], "ETC_Start");
  // The first day is Monday 3월 4일; the weekend opens on the first Saturday, 3월 9일.
  std::string saturday;
  for (const auto& e : events) {
    // Any day other than Saturday clears the date. What is left when the opening scenario starts
    // therefore belongs to the latest day event, not to some earlier Saturday.
    if (e["event"] == "day") saturday = e["weekday"] == "토요일" ? e["date"].get<std::string>() : "";
    if (e["event"] == "scenario" && e["name"] == "ETC_Weekend_Opening") break;
  }
  EXPECT_EQ(saturday, "3월 9일");
  const auto opening = std::find(scenarios.begin(), scenarios.end(), "ETC_Weekend_Opening");
  ASSERT_LT(opening + 2, scenarios.end());
  // The weekend's choice: a rest draws a FUN_EVENT, study a STUDY_EVENT.
  const std::string choice = opening[1], weekend = opening[2];
  EXPECT_TRUE((choice == "ETC_Weekend_Rest" && weekend.rfind("FUN_EVENT_", 0) == 0) ||
              (choice == "ETC_Weekend_Study" && weekend.rfind("STUDY_EVENT_", 0) == 0))
      << choice << " " << weekend;
  // The empty name stands for lines without a speaker.
  for (const char* who : {"", "최범", "김지유", "강한나", "이루리", "담임 선생님"}) EXPECT_TRUE(speakers.count(who)) << who;
  EXPECT_TRUE(red && green && lineBreak);
  EXPECT_EQ(events.back()["event"], "end");
  // The weekend event's end opens the next-day panel, and the next day begins.
  bool nextDay = false;
  for (const auto& e : events) nextDay |= e["event"] == "day";
  EXPECT_TRUE(nextDay);
  bool ended = false;
  for (const auto& l : logs) {
    // A scenario that cannot be loaded is logged and passed over while the story goes on, so the
    // log has to be searched for it.
    EXPECT_EQ(l.find("시나리오를 불러올 수 없습니다"), std::string::npos) << l;
    ended |= l.find("시나리오가 끝났습니다: " + weekend) != std::string::npos;
  }
  EXPECT_TRUE(ended);
}

}  // namespace
