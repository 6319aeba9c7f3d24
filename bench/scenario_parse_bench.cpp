// Parsing a 10,000-line scenario file into its records.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/json_record.h"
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

void BM_ParseScenario(benchmark::State& state) {
  const std::string text = MakeScenario(10000);
  for (auto _ : state) {
    스크립트 s;
    bool ok = rt::ParseRecord(text, s);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseScenario)->Unit(benchmark::kMillisecond);

}  // namespace
