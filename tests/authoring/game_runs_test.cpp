// The simulator's pool of games: several runs to a game, their transcripts split at each run's end
// event however the output is cut, and a game that dies or cannot start accounted to its runs.
#include "tools/author/game_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using author::GameRuns;

struct Played {
  std::map<std::size_t, std::string> lines;
  std::map<std::size_t, int> status;
  std::vector<std::pair<std::size_t, std::size_t>> games;
};

// Each game is a shell script given the first run and the count of its runs.
bool Play(GameRuns& pool, Played& p, std::size_t runs, int jobs, std::size_t perGame) {
  pool.onOutput = [&](std::size_t i, std::string_view line) { p.lines[i] += line; };
  pool.onExit = [&](std::size_t i, int status) {
    EXPECT_FALSE(p.status.count(i)) << "run " << i << " ended twice";
    p.status[i] = status;
  };
  pool.onGameExit = [&](std::size_t first, std::size_t count) { p.games.emplace_back(first, count); };
  return pool.Run(runs, jobs, perGame);
}

TEST(GameRuns, EachRunGetsItsOwnLinesUpToItsEndEventHoweverTheOutputIsCut) {
  GameRuns pool;
  pool.argvOf = [](std::size_t first, std::size_t count) {
    // Lines cut with a pause between the pieces, so they come in separate reads: the end event
    // too.
    std::string script;
    for (std::size_t i = first; i < first + count; ++i)
      script += "printf '{\"event\":\"li'; sleep 0.05; printf 'ne\",\"run\":" + std::to_string(i) +
                "}\\n{\"event\":\"en'; sleep 0.05; printf 'd\",\"why\":\"title\"}\\n'; ";
    return std::vector<std::string>{"/bin/sh", "-c", script};
  };
  Played p;
  EXPECT_TRUE(Play(pool, p, 5, 2, 2));
  std::sort(p.games.begin(), p.games.end());  // two at a time: either may end first
  EXPECT_EQ(p.games, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 2}, {4, 1}}));
  ASSERT_EQ(p.lines.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(p.lines[i], "{\"event\":\"line\",\"run\":" + std::to_string(i) + "}\n{\"event\":\"end\",\"why\":\"title\"}\n");
    EXPECT_EQ(p.status[i], 0) << i;
  }
}

TEST(GameRuns, AGameThatDiesOrCannotStartLeavesItsUnfinishedRunsWithWhy) {
  GameRuns pool;
  pool.argvOf = [](std::size_t first, std::size_t) -> std::vector<std::string> {
    if (first == 0)  // ends its first run, dies in the middle of its second
      return {"/bin/sh", "-c", "printf '{\"event\":\"end\"}\\n{\"event\":\"line\"'; kill -9 $$"};
    if (first == 3) return {"/bin/sh", "-c", "exit 3"};
    return {"/nonexistent/game"};
  };
  Played p;
  EXPECT_FALSE(Play(pool, p, 8, 1, 3));
  EXPECT_EQ(p.status, (std::map<std::size_t, int>{{0, 0}, {1, -9}, {2, -9}, {3, 3}, {4, 3}, {5, 3},
                                                  {6, GameRuns::kNotStarted}, {7, GameRuns::kNotStarted}}));
  // The piece of a line the dying game left is still its run's.
  EXPECT_EQ(p.lines[1], "{\"event\":\"line\"");
}

}  // namespace
