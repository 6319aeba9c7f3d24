// A day of 10,000 lines tapped through headless with instant text, the real game as a process:
// the seconds its first 1,000 lines take against its last 1,000. A frame that costs more the
// more lines the day has played shows as a last-to-first ratio above 1.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 10000;

fs::path MakeDir(const std::string& tag) {
  std::string templ = (fs::temp_directory_path() / ("day-lines-" + tag + "-XXXXXX")).string();
  return ::mkdtemp(templ.data()) ? fs::path(templ) : fs::path();
}

// The demo content with its first scenario replaced by one long day.
fs::path LongDayContent() {
  const fs::path content = MakeDir("content");
  fs::copy(BENCH_CONTENT_DIR, content, fs::copy_options::recursive);
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  for (int i = 0; i < kLines; ++i)
    lines.push_back({{"이름", i % 2 ? "김지유" : "최범"}, {"대사", "오늘의 " + std::to_string(i) + "번째 대사입니다."}});
  nlohmann::ordered_json script{{"현재스크립트", "ETC_Start"}, {"스킵가능", true}, {"단위", lines}};
  std::ofstream(content / "Assets/Scenario/ETC/ETC_Start.json") << script.dump();
  return content;
}

void BM_TenThousandLineDay(benchmark::State& state) {
  const fs::path content = LongDayContent();
  std::vector<double> first, last;
  for (auto _ : state) {
    const fs::path data = MakeDir("data");
    fs::create_directories(data / "Data");
    std::ofstream(data / "Data/SettingData.json") << R"({"textSpeed":1.0})";
    const std::string cmd = "exec " + std::string(BENCH_GAME_EXE) + " --headless --autoplay --scene game --content " +
                            content.string() + " --data-dir " + data.string() + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("cannot start the game");
      break;
    }
    std::vector<std::chrono::steady_clock::time_point> at;
    std::string line;
    char buf[8192];
    while (fgets(buf, sizeof buf, p)) {
      line += buf;
      if (line.back() != '\n') continue;
      if (line.find("\"event\":\"line\"") != std::string::npos && line.find("\"ETC_Start\"") != std::string::npos) {
        at.push_back(std::chrono::steady_clock::now());
        // The day's last line is enough: the rest of the year is not what is measured.
        if (at.size() == kLines) break;
      }
      line.clear();
    }
    ::pclose(p);
    fs::remove_all(data);
    if (at.size() < kLines) {
      state.SkipWithError("the day ended before its last line");
      break;
    }
    const auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    first.push_back(secs(at[0], at[1000]));
    last.push_back(secs(at[kLines - 1001], at[kLines - 1]));
  }
  fs::remove_all(content);
  if (first.empty()) return;
  double f = 0, l = 0;
  for (std::size_t i = 0; i < first.size(); ++i) f += first[i], l += last[i];
  f /= static_cast<double>(first.size());
  l /= static_cast<double>(last.size());
  state.counters["first_1000_s"] = f;
  state.counters["last_1000_s"] = l;
  state.counters["last_over_first"] = l / f;
}
BENCHMARK(BM_TenThousandLineDay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
