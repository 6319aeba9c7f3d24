// Parsing scenario files into their records, and their commands through the table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/json_record.h"
#include "script/command_table.h"
#include "script/script_records.h"

namespace {

std::string MakeScenario(int lines) {
  rt::Json units = rt::Json::array();
  for (int i = 0; i < lines; ++i) {
    units.push_back(rt::Json{{"대사연결", i % 7 == 0},
                             {"이름", i % 3 == 0 ? "김지유" : ""},
                             {"글자색", i % 3},
                             {"대사", "오늘은 수능까지 " + std::to_string(i) + "일 남았다./조금만 더 힘내자."},
                             {"명령어", i % 5 == 0 ? "캐릭터출력(지유/0/4/3)" : ""}});
  }
  rt::Json j{{"현재스크립트", "BENCH"}, {"스킵가능", true}, {"단위", units}};
  return j.dump(4);
}

// Through the direct reader (the game's path) and through the tree it leaves rare texts to:
// a 10,000-line file, and one of the size a scenario of the demo has (about 2 KB).
template <bool kByTree>
void ParseScenario(benchmark::State& state) {
  const std::string text = MakeScenario(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    스크립트 s;
    bool ok = kByTree ? rt::detail::ParseRecordByTree(text, s, nullptr) : rt::ParseRecord(text, s);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
void BM_ParseScenario(benchmark::State& state) { ParseScenario<false>(state); }
void BM_ParseScenarioByTree(benchmark::State& state) { ParseScenario<true>(state); }
BENCHMARK(BM_ParseScenario)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScenarioByTree)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseScenario)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseScenarioByTree)->Arg(10)->Unit(benchmark::kMicrosecond);

// Every line with a command, the words in the mix a scenario has.
void BM_ParseCommands(benchmark::State& state) {
  const char* words[] = {"배경출력(bg_classroom)", "캐릭터출력(지유/0/4/3)", "스탯변화(지유호감도/2~4)",
                         "배경음출력(3)", "캐릭터출력(한나/1/4/0/0.75)", "시스템출력(오늘은/쉬는 날)",
                         "특성변화(참고서/1)", "엑스트라출력(반장/0.4)", "선택지출력(CH_jy_1)", "캐릭터모두제거()"};
  std::vector<std::string> commands;
  for (int i = 0; i < 10000; ++i) commands.emplace_back(words[i % std::size(words)]);
  for (auto _ : state) {
    for (const std::string& c : commands) {
      command::Parsed p = command::Parse(c);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(commands.size()));
}
BENCHMARK(BM_ParseCommands)->Unit(benchmark::kMillisecond);

}  // namespace
