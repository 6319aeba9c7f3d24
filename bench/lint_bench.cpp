// The linter on a content folder holding a 10,000-line scenario: the demo content, copied, with
// one long script added that uses every kind of address and argument and names its day, and
// made a catalogue event so every pass walks it. Goal: at most 0.1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "runtime/json_record.h"
#include "script/authoring/content_lint.h"

namespace fs = std::filesystem;

namespace {

const char* const kCommands[] = {
    "캐릭터출력(지유/0/4/3)", "배경출력(bg_academy/0.5)", "배경음출력(3)", "효과음출력(12)",
    "스탯변화(지능/3)",       "캐릭터제거(지유)",           "날씨출력(비)",  "가챠출력(GC_Festival)",
    "",                       "",
};

fs::path MakeFolder() {
  const fs::path root = fs::temp_directory_path() / ("lint-bench-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(BENCH_CONTENT_DIR, root, fs::copy_options::recursive);
  rt::Json units = rt::Json::array();
  for (int i = 0; i < 10000; ++i)
    units.push_back(rt::Json{{"대사연결", false},
                             {"이름", i % 3 == 0 ? "김지유" : ""},
                             {"글자색", 0},
                             {"대사", i % 50 == 1 ? std::string("토요일 아침. 수능까지 ") + std::to_string(i) + "일."
                                                  : "오늘은 수능까지 " + std::to_string(i) + "일 남았다."},
                             {"명령어", kCommands[i % std::size(kCommands)]}});
  std::ofstream(root / "Assets/Scenario/ETC/ETC_Bench.json")
      << rt::Json{{"현재스크립트", "ETC_Bench"}, {"스킵가능", false}, {"단위", units}}.dump(2);
  // A one-off random event of the catalogue, so the reach and calendar passes walk it too.
  std::ofstream(root / "Resources/AllEvent.txt", std::ios::app) << "\nETC_Bench,5,0,0,0,,,1\n";
  return root;
}

void BM_LintContentWithALongScenario(benchmark::State& state) {
  const fs::path root = MakeFolder();
  std::size_t findings = 0;
  for (auto _ : state) {
    const authoring::LintReport r = authoring::LintContent(root);
    findings = r.errors.size() + r.warnings.size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
  fs::remove_all(root);
}
BENCHMARK(BM_LintContentWithALongScenario)->Unit(benchmark::kMillisecond);

}  // namespace
