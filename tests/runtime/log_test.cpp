// The debug log is written from the game thread, the video decoding thread and the asset
// workers at once: every line reaches every sink whole, and sinks come and go meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runtime/log.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Log::Instance().ClearSinks(); }
  void TearDown() override { rt::Log::Instance().ClearSinks(); }
};

TEST_F(LogTest, LinesFromManyThreadsReachEverySinkWhole) {
  constexpr int kThreads = 4, kLines = 500;
  auto capture = std::make_shared<rt::CaptureSink>();
  std::vector<std::string> seen;  // written by the callback sink without a lock of its own
  rt::Log::Instance().AddSink(capture);
  rt::Log::Instance().AddSink(rt::MakeCallbackSink([&](std::string_view l) { seen.emplace_back(l); }));

  std::atomic<bool> stop{false};
  // A sink added and removed again and again while the lines are written.
  std::thread churn([&] {
    while (!stop) {
      auto passing = rt::MakeCallbackSink([](std::string_view) {});
      rt::Log::Instance().AddSink(passing);
      rt::Log::Instance().RemoveSink(passing);
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) rt::Debug("스레드 " + std::to_string(t) + " 줄 " + std::to_string(i));
    });
  // The game thread asks the capture while the others write.
  int asked = 0;
  while (!capture->Contains("스레드 0 줄 " + std::to_string(kLines - 1)) && asked < 1000000) ++asked;
  for (auto& w : writers) w.join();
  stop = true;
  churn.join();

  ASSERT_EQ(capture->lines.size(), static_cast<std::size_t>(kThreads * kLines));
  EXPECT_EQ(seen, capture->lines) << "each sink is handed the lines in one order";
  for (int t = 0; t < kThreads; ++t)
    EXPECT_TRUE(capture->Contains("스레드 " + std::to_string(t) + " 줄 " + std::to_string(kLines - 1)));
}

TEST_F(LogTest, ASinkMayLogOrRemoveItselfWhileWriting) {
  auto capture = std::make_shared<rt::CaptureSink>();
  rt::Log::Instance().AddSink(capture);
  std::shared_ptr<rt::LogSink> once;
  once = rt::MakeCallbackSink([&](std::string_view line) {
    rt::Log::Instance().RemoveSink(once);
    rt::Debug("되풀이: " + std::string(line));
  });
  rt::Log::Instance().AddSink(once);
  rt::Debug("첫 줄");
  rt::Debug("둘째 줄");
  EXPECT_EQ(capture->lines, (std::vector<std::string>{"첫 줄", "되풀이: 첫 줄", "둘째 줄"}));
}

}  // namespace
