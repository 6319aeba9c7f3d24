// The transcript's lines: an event written straight as text is the line its tree would give.
#include "runtime/transcript.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Checks that the transcript writes the same text for an event built field by field with rt::Event
// as for a finished tree passed to rt::Report, and that a tree listener also receives the
// field-by-field kind. The collector installs itself on the shared transcript and clears the sink
// on destruction, because the sink captures this and must not outlive the object.
struct Lines {
  std::vector<std::string> lines;
  std::vector<rt::Json> trees;
  Lines() {
    rt::Transcript::Instance().SetLineSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~Lines() { rt::Transcript::Instance().SetLineSink(nullptr); }
};

TEST(Transcript, AnEventsLineIsTheLineOfItsTree) {
  // The explicit length 6 keeps the zero byte inside the string, which would otherwise end at
  // "nul". The \xff byte and the cut \xe3\x81 are not valid UTF-8.
  const std::vector<std::string> texts = {"", "대사", "\"q\" \\ /", std::string("nul\0in", 6), "\t\n\x1f",
                                          "\xff broken", "cut \xe3\x81", "emoji \xf0\x9f\x98\x80"};
  for (const std::string& t : texts) {
    for (long long n : {0LL, -1LL, 42LL, static_cast<long long>(INT_MIN), LLONG_MAX}) {
      const rt::Json tree{{"text", t}, {"n", n}, {"on", n > 0}, {"args", std::vector<std::string>{t, "", t}},
                          {"time", 0.0}, {"x", 2.5}, {"nested", {{"k", t}}}};
      Lines out;
      rt::Event("probe")
          .Add("text", t)
          .Add("n", n)
          .Add("on", n > 0)
          .Add("args", std::vector<std::string>{t, "", t})
          .Add("time", rt::Json(0.0))
          .Add("x", rt::Json(2.5))
          .Add("nested", tree["nested"]);
      rt::Report("probe", tree);
      ASSERT_EQ(out.lines.size(), 2u);
      rt::Json whole{{"event", "probe"}};
      for (const auto& [k, v] : tree.items()) whole[k] = v;
      // Compact, with non-ASCII text left unescaped. The replace handler turns invalid UTF-8 into
      // U+FFFD, where the default one would throw.
      const std::string want = whole.dump(-1, ' ', false, rt::Json::error_handler_t::replace);
      EXPECT_EQ(out.lines[0], want) << testing::PrintToString(t);
      EXPECT_EQ(out.lines[1], want) << testing::PrintToString(t);
    }
  }
}

TEST(Transcript, AReaderOfTreesGetsEventsWrittenAsText) {
  std::vector<rt::Json> got;
  rt::Transcript::Instance().SetSink([&](const rt::Json& j) { got.push_back(j); });
  rt::Event("line").Add("index", 3).Add("text", "첫 줄");
  // The sink refers to the local got, so it has to be cleared before the test returns.
  rt::Transcript::Instance().SetSink(nullptr);
  rt::Event("line").Add("index", 4);  // nobody listens: nothing happens
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (rt::Json{{"event", "line"}, {"index", 3}, {"text", "첫 줄"}}));
  EXPECT_EQ(got[0].begin().key(), "event");
}

}  // namespace
