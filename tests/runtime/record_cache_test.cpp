// Parsed records kept by their text: the same text gives the record it gave before, any other
// text is parsed anew, and a text that is no record changes nothing.
#include "runtime/record_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Scene {
  std::string name;
  std::vector<int> lines;
};
RT_RECORD(Scene, name, lines)

TEST(RecordCache, AKnownTextGivesItsRecordAndAnyOtherIsParsedAnew) {
  rt::RecordCache<Scene> cache(2);
  Scene s;
  ASSERT_TRUE(cache.Parse("a", R"({"name":"A","lines":[1,2]})", s));
  EXPECT_EQ(s.name, "A");
  s.lines.push_back(99);  // the caller's copy is its own
  ASSERT_TRUE(cache.Parse("a", R"({"name":"A","lines":[1,2]})", s));
  EXPECT_EQ(s.lines, (std::vector<int>{1, 2}));
  // The file was edited: its new text is the one that counts, with no field of the old left over.
  ASSERT_TRUE(cache.Parse("a", R"({"lines":[3]})", s));
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.lines, (std::vector<int>{3}));
  // Not a record: refused with its reason, the caller's record and the kept one as they were.
  std::string error;
  EXPECT_FALSE(cache.Parse("a", R"({"lines":"x"})", s, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(s.lines, (std::vector<int>{3}));
  Scene again;
  ASSERT_TRUE(cache.Parse("a", R"({"lines":[3]})", again));
  EXPECT_EQ(again.lines, (std::vector<int>{3}));
  // Full: the oldest goes, and comes back parsed.
  ASSERT_TRUE(cache.Parse("b", R"({"name":"B"})", s));
  ASSERT_TRUE(cache.Parse("c", R"({"name":"C"})", s));
  ASSERT_TRUE(cache.Parse("a", R"({"name":"A2"})", s));
  EXPECT_EQ(s.name, "A2");
}

}  // namespace
