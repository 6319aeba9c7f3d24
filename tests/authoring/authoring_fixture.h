// A writer's project folder of its own for each test, real files in it, and the debug log
// captured so a test reads what the tools said.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "runtime/json_record.h"
#include "runtime/log.h"
#include "script/script_records.h"
#include "tests/support/game_test.h"

namespace authoring_test {

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = testing_support::MakeTempDir("author-project");
    ASSERT_FALSE(project.empty());
    rt::Log::Instance().ClearSinks();
    log = std::make_shared<rt::CaptureSink>();
    rt::Log::Instance().AddSink(log);
  }
  void TearDown() override {
    rt::Log::Instance().ClearSinks();
    std::error_code ec;
    std::filesystem::remove_all(project, ec);
  }

  void Write(const std::filesystem::path& relative, const std::string& text) {
    const auto p = project / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void WriteCsv(const std::string& name, const std::string& text) { Write("Assets/Csv/" + name + ".csv", text); }

  std::string Read(const std::filesystem::path& relative) const {
    std::ifstream in(project / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The script at `relative`; fails the test when it is missing or not a script.
  스크립트 ReadScript(const std::filesystem::path& relative) const {
    스크립트 s;
    const std::string text = Read(relative);
    EXPECT_FALSE(text.empty()) << relative;
    EXPECT_TRUE(rt::ParseRecord(text, s)) << relative;
    return s;
  }
  bool Exists(const std::filesystem::path& relative) const { return std::filesystem::exists(project / relative); }

  std::filesystem::path project;
  std::shared_ptr<rt::CaptureSink> log;
};

}  // namespace authoring_test
