// The story converter and the command-less converter on a 10,000-row spreadsheet, from the
// file on disk to the script written beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/log.h"
#include "script/authoring/csv_parser.h"
#include "script/authoring/csv_parser2.h"

namespace fs = std::filesystem;

namespace {

// Rows are built from the index alone, so each run converts the same text. A name is left out when
// i % 3 is 0 and the command cycles through seven, so the mix repeats every 21 rows: row 0 has
// neither name nor command, row 1 has 김지유 and the sound effect. No field holds a comma, so none
// needs quotes.
std::string MakeStorySheet(int rows) {
  static const char* kCommands[] = {"", "효과음출력(sound_effect_12)", "배경음출력(sad_bgm_1)", "캐릭터출력(지유/0/3)",
                                    "트렌지션(fade/1.5)", "대사(크게)", "배경출력(bg_school)"};
  std::string s;
  for (int i = 0; i < rows; ++i)
    s += std::string(i % 3 ? "김지유" : "") + ",오늘은 수능까지 " + std::to_string(i) + "일 남았다#/조금만 더 힘내자.," +
         kCommands[i % 7] + "\n";
  return s;
}

// The comma inside the spoken line forces the quotes, so this sheet also exercises quoted fields.
std::string MakePlainSheet(int rows) {
  std::string s;
  for (int i = 0; i < rows; ++i) s += "이루리,\"오늘은, 수능까지 " + std::to_string(i) + "일 남았다#/조금만 더\"\n";
  return s;
}

struct Project {
  fs::path dir;
  explicit Project(const std::string& name, const std::string& sheet) {
    // mkdtemp writes the unique name over the X's in place, so it needs a writable string.
    std::string templ = (fs::temp_directory_path() / "author-bench-XXXXXX").string();
    dir = mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
    fs::create_directories(dir / "Assets/Csv");
    // The temporary stream closes at the end of this statement, so the whole sheet is on disk
    // before a parser opens it.
    std::ofstream(dir / "Assets/Csv" / (name + ".csv"), std::ios::binary) << sheet;
  }
  ~Project() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_CsvParser10000Rows(benchmark::State& state) {
  rt::Log::Instance().ClearSinks();
  Project p("story", MakeStorySheet(10000));
  CsvParser parser;
  parser.projectDir = p.dir;
  parser.csvFileName = "story";
  parser.resultFileName = "JY_bench";
  for (auto _ : state) {
    state.PauseTiming();
    // Removed off the clock, so that each pass starts without the last one's script; on the first
    // pass there is nothing to remove, which is no error.
    fs::remove(p.dir / "Assets/Scenario/Jiyoo/JY_bench.json");
    state.ResumeTiming();
    auto out = parser.ParsingCsv();
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_CsvParser10000Rows)->Unit(benchmark::kMillisecond);

void BM_CsvParser2_10000Rows(benchmark::State& state) {
  rt::Log::Instance().ClearSinks();
  Project p("RANDOM_EVENT_1", MakePlainSheet(10000));
  CsvParser2 parser;
  parser.projectDir = p.dir;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(p.dir / "Assets/Scenario/Random/RANDOM_EVENT_1.json");
    state.ResumeTiming();
    auto out = parser.ParsingCsv("RANDOM_EVENT_1");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_CsvParser2_10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
