// The year simulator: what it reads from a transcript, how it adds runs up, and, end to end, that
// a simulated run is the very run `game --headless --autoplay` plays with that seed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/rich_text.h"
#include "script/authoring/simulation_report.h"
#include "tests/authoring/authoring_fixture.h"
#include "tests/authoring/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kEndings = {"ETC_END7", "JY_ep16_good"};

const char* kTranscript =
    R"T({"event":"log","text":"새로 시작하는 건데?"}
{"event":"scenario","name":"ETC_Start"}
{"event":"line","scenario":"ETC_Start","index":0,"speaker":"","text":"{\"event\":\"scenario\",\"name\":\"fake\"}"}
{"event":"stat","name":"지능","value":5}
{"event":"day","day":3,"date":"3월 5일","weekday":"화요일"}
{"event":"scenario","name":"JY_ep3"}
{"event":"trait","name":"감기","gained":true}
{"event":"trait","name":"감기","gained":false}
{"event":"log","text":"감기 특성을 잃었다."}
{"event":"log","text":"새 날의 시나리오: JY_ep12_1"}
{"event":"day","day":30,"date":"4월 1일","weekday":"수요일"}
{"event":"stat","name":"지능","value":50}
{"event":"stat","name":"없는스탯","value":1}
{"event":"scenario","name":"JY_ep12_1"}
{"event":"log","text":"캐릭터명을 잘못 입력하셨습니다(민수)"}
{"event":"log","text":"캐릭터명을 잘못 입력하셨습니다(민수)"}
not json at all
{"event":"scenario","name":"ETC_END7"}
{"event":"scenario","name":"JY_ep16_good"}
{"event":"scenario","name":"ETC_Start"}
{"event":"end","why":"idle","frames":100})T";

TEST(TranscriptReader, KeepsWhatTheReportNeedsFromAWholeRunFedInPieces) {
  TranscriptReader reader(42, kEndings);
  const std::string text = kTranscript;
  // Pieces that cut lines, and Korean characters, anywhere.
  for (std::size_t i = 0; i < text.size(); i += 7) reader.Feed(std::string_view(text).substr(i, 7));
  const RunSummary run = reader.Finish(0);

  EXPECT_EQ(run.seed, 42u);
  EXPECT_EQ(run.ending, "ETC_END7") << "the first ending played is the run's";
  EXPECT_EQ(run.endWhy, "idle");
  EXPECT_EQ(run.frames, 100);
  EXPECT_EQ(run.lastDay, 30);
  EXPECT_EQ(run.firstDay, (std::map<std::string, int>{
                              {"ETC_Start", 2}, {"JY_ep3", 3}, {"JY_ep12_1", 30}, {"ETC_END7", 30}, {"JY_ep16_good", 30}}));
  EXPECT_EQ(run.furthestEpisode, (std::map<std::string, int>{{"지유", 16}, {"한나", 0}, {"루리", 0}}));
  EXPECT_EQ(run.traitsGained, (std::map<std::string, int>{{"감기", 1}}));
  ASSERT_EQ(run.monthStart.size(), 2u);
  EXPECT_EQ(run.monthStart.at(3).지능, 0) << "a new run starts with the record's stats";
  EXPECT_EQ(run.monthStart.at(4).지능, 5) << "the stats as the month's first day begins";
  EXPECT_EQ(run.problems, (std::vector<std::string>{"캐릭터명을 잘못 입력하셨습니다(민수)"}));
}

TEST(TranscriptReader, ARunWithoutAnEndingOrThatCrashedOrNeverEndedIsAProblem) {
  const struct {
    const char* tail;
    int status;
    const char* problem;
  } cases[] = {
      {R"({"event":"end","why":"idle","frames":9})", 0, "엔딩 없이 끝났습니다"},
      {R"({"event":"end","why":"max-frames","frames":9})", 0, "프레임 한도에 닿아 멈췄습니다"},
      {"", -9, "game이 신호 9"},
      {"", 3, "game이 상태 3"},
  };
  for (const auto& c : cases) {
    TranscriptReader reader(1, kEndings);
    reader.Feed(R"({"event":"scenario","name":"ETC_Start"})" "\n");
    reader.Feed(c.tail);
    const RunSummary run = reader.Finish(c.status);
    const bool found = std::any_of(run.problems.begin(), run.problems.end(),
                                   [&](const std::string& p) { return p.find(c.problem) != std::string::npos; });
    EXPECT_TRUE(found) << c.problem;
  }
}

// Lines the reader takes in its own quick pass and lines it leaves to the full parser must read
// the same: escapes, negative and large numbers, booleans, spaces, nesting, fractions.
TEST(TranscriptReader, EveryWayALineCanBeWrittenReadsTheSame) {
  const struct {
    const char* line;
    const char* problem;  // the log text the run must keep, or "" for a line that adds none
  } cases[] = {
      {R"({"event":"log","text":"따옴표 \"안\" 역빗금 \\ 줄\n바꿈\t탭 \/"})", "따옴표 \"안\" 역빗금 \\ 줄\n바꿈\t탭 /"},
      {R"({"event":"log","text":"\u0001 제어 문자"})", "\u0001 제어 문자"},
      {R"({"event":"log", "text" : "빈칸이 있는 줄"})", "빈칸이 있는 줄"},
      {R"({"event":"log","text":"중첩","extra":{"a":[1,2]}})", "중첩"},
      {R"({"event":"log","text":"끝이 잘린 줄")", ""},
      {R"({"event":"log","text":"뒤에 군더더기"} x)", ""},
  };
  for (const auto& c : cases) {
    TranscriptReader reader(1, kEndings);
    reader.Line(c.line);
    const RunSummary run = reader.Finish(0);
    std::vector<std::string> logged;
    for (const std::string& p : run.problems)
      if (p != "엔딩 없이 끝났습니다") logged.push_back(p);
    EXPECT_EQ(logged, *c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{}) << c.line;
  }
  TranscriptReader reader(1, kEndings);
  // A field of the wrong kind is as good as a missing one.
  for (const char* line : {R"({"event":"scenario","name":7})", R"({"event":"stat","name":"지능","value":"8"})",
                           R"({"event":"stat","name":"지능","value":-7})", R"({"event":"day","day":30})",
                           R"({"event":"trait","name":"감기","gained":true})",
                           R"({"event":"trait","name":"감기","gained":false})",
                           R"({"event":"end","why":"title","frames":9000000000})"})
    reader.Line(line);
  const RunSummary run = reader.Finish(0);
  EXPECT_TRUE(run.firstDay.empty());
  EXPECT_EQ(run.monthStart.at(4).지능, -7);
  EXPECT_EQ(run.traitsGained, (std::map<std::string, int>{{"감기", 1}}));
  EXPECT_EQ(run.endWhy, "title");
  EXPECT_EQ(run.frames, 9000000000LL);
}

RunSummary MakeRun(std::uint64_t seed, const std::string& ending, std::map<std::string, int> firstDay,
               std::vector<std::string> problems = {}) {
  RunSummary r;
  r.seed = seed;
  r.ending = ending;
  r.firstDay = std::move(firstDay);
  r.problems = std::move(problems);
  r.furthestEpisode = {{"지유", static_cast<int>(seed)}};
  PlayerData start;
  start.지능 = static_cast<int>(seed) * 10;
  r.monthStart[3] = start;
  return r;
}

TEST(SimulationReport, AddsRunsUpIntoEndingsDaysProblemsAndPercentiles) {
  EXPECT_EQ(SimulationReport::Percentile({}, 50), 0);
  EXPECT_EQ(SimulationReport::Percentile({7}, 90), 7);
  const std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(SimulationReport::Percentile(ten, 10), 1);
  EXPECT_EQ(SimulationReport::Percentile(ten, 50), 5);
  EXPECT_EQ(SimulationReport::Percentile(ten, 90), 9);

  SimulationSettings settings;
  settings.frameTime = 0.1;
  SimulationReport report(settings, {"A", "B", "C", "D<b>"});
  report.Add(MakeRun(3, "", {{"A", 10}}, {"엔딩 없이 끝났습니다"}));
  report.Add(MakeRun(1, "END", {{"A", 2}, {"B", 40}}, {"x"}));
  report.Add(MakeRun(2, "END", {{"A", 6}}, {"x"}));

  const nlohmann::json j = nlohmann::json::parse(report.ToJson().dump());
  EXPECT_EQ(j["runs"], 3);
  EXPECT_EQ(j["frameTime"], 0.1);
  EXPECT_EQ(j["endings"], (nlohmann::json{{"END", 2}, {"(none)", 1}}));
  ASSERT_EQ(j["perRun"].size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(j["perRun"][i]["seed"], i + 1) << "in seed order";
  EXPECT_EQ(j["perRun"][2]["ending"], "");
  EXPECT_EQ(j["neverReached"], (nlohmann::json{"C", "D<b>"}));
  EXPECT_EQ(j["firstDay"]["A"], (nlohmann::json{{"runs", 3}, {"median", 6}, {"min", 2}, {"max", 10}}));
  EXPECT_EQ(j["problemRuns"], 3);
  EXPECT_EQ(j["problems"][0]["message"], "x");
  EXPECT_EQ(j["problems"][0]["seeds"], (nlohmann::json{1, 2}));
  EXPECT_EQ(j["furthestEpisode"]["지유"]["max"], 3);
  EXPECT_EQ(j["monthStats"]["3"]["지능"], (nlohmann::json{{"p10", 10}, {"p50", 20}, {"p90", 30}}));

  const std::string text = report.ToText();
  EXPECT_NE(text.find("END"), std::string::npos);
  EXPECT_NE(text.find("66.7%"), std::string::npos);

  // The page stands alone and shows the content's names as text, never as markup.
  const std::string html = report.ToHtml();
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("D&lt;b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("D<b>"), std::string::npos);
  for (const char* outside : {"http:", "https:", "src=", "<link", "<script"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

// A scratch folder in memory where there is one: the game makes each save durable, which on a
// disk is most of the time a headless year takes.
fs::path Scratch(const std::string& tag) {
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string templ = (base / ("author-" + tag + "-XXXXXX")).string();
  return mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
}

// A line's words without its look: typed text carries colour tags per character and breaks at
// every "/", text shown at once tags each segment and breaks once.
std::string Words(const std::string& shown) {
  std::string out = rt::PlainText(shown);
  std::erase(out, '\n');
  return out;
}

std::vector<std::string> StoryEvents(const std::string& transcript) {
  // What the player meets, in order. Notices may trade places within a frame at another frame
  // time, and the log and the end carry frame counts; neither is the story.
  std::vector<std::string> out;
  std::stringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    const std::string e = j.value("event", "");
    if (e == "line") j["text"] = Words(j.value("text", ""));
    if (e == "scenario" || e == "line" || e == "command" || e == "stat" || e == "trait" || e == "day" || e == "pick" ||
        e == "gameover")
      out.push_back(j.dump());
  }
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Simulate, EachRunIsTheYearTheHeadlessGamePlaysWithThatSeed) {
  const fs::path scratch = Scratch("simulate");
  ASSERT_FALSE(scratch.empty());
  const fs::path transcripts = scratch / "transcripts", page = scratch / "report.html";
  const auto sim = authoring_test::RunProgram(
      {AUTHOR_EXE, "simulate", GAME_CONTENT_DIR, "--runs", "8", "--seed", "11", "--jobs", "1", "--json", "--html",
       page.string(), "--transcripts", transcripts.string()},
      scratch);
  ASSERT_EQ(sim.status, 0) << sim.err;
  const auto j = nlohmann::json::parse(sim.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << sim.out;
  EXPECT_EQ(j["runs"], 8);
  EXPECT_GT(j["frameTime"].get<double>(), 0);
  EXPECT_EQ(j["textSpeed"], 1);
  ASSERT_EQ(j["perRun"].size(), 8u);
  EXPECT_TRUE(j["neverReached"].is_array());
  int counted = 0;
  for (const auto& [name, n] : j["endings"].items()) counted += n.get<int>();
  EXPECT_EQ(counted, 8);
  std::ifstream html(page);
  std::stringstream htmlText;
  htmlText << html.rdbuf();
  EXPECT_NE(htmlText.str().find("<svg"), std::string::npos);

  // The second run, which followed another in the same game, is the game itself playing that
  // seed alone with the simulator's frame time and text speed, event for event; and its story is
  // the one the game plays at its own frame time and text speed.
  const std::string keptText = ReadAll(transcripts / "run-12.jsonl");
  const auto same = authoring_test::RunProgram(
      {GAME_EXE, "--headless", "--autoplay", "--scene", "game", "--seed", "12", "--data-dir",
       (scratch / "same-data").string(), "--frame-time", j["frameTime"].dump(), "--text-speed", "1"},
      scratch);
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(keptText, same.out);
  const auto game = authoring_test::RunProgram(
      {GAME_EXE, "--headless", "--autoplay", "--scene", "game", "--seed", "12", "--data-dir",
       (scratch / "game-data").string()},
      scratch);
  ASSERT_EQ(game.status, 0) << game.err;
  const auto simulated = StoryEvents(keptText), played = StoryEvents(game.out);
  ASSERT_GT(played.size(), 100u);
  EXPECT_EQ(simulated, played);

  const auto endings = SimulationReport::EndingsOf(GAME_CONTENT_DIR);
  std::string ending;
  for (const std::string& e : played) {
    const auto line = nlohmann::json::parse(e);
    if (line["event"] == "scenario" && endings.count(line["name"].get<std::string>())) {
      ending = line["name"];
      break;
    }
  }
  EXPECT_EQ(j["perRun"][1]["seed"], 12);
  EXPECT_EQ(j["perRun"][1]["ending"], ending);

  // Without kept transcripts the games write only the events the report reads: the same report.
  const auto lean = authoring_test::RunProgram(
      {AUTHOR_EXE, "simulate", GAME_CONTENT_DIR, "--runs", "8", "--seed", "11", "--jobs", "1", "--json"}, scratch);
  ASSERT_EQ(lean.status, 0) << lean.err;
  auto leanJson = nlohmann::json::parse(lean.out, nullptr, false);
  ASSERT_TRUE(leanJson.is_object()) << lean.out;
  auto full = j;
  full.erase("seconds");
  leanJson.erase("seconds");
  EXPECT_EQ(leanJson, full);

  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace
