// The program `author` as scripts call it: every subcommand listed, a conversion, a pool and
// their refusals through the command line, mistakes refused.
#include <gtest/gtest.h>

#include "tests/authoring/authoring_fixture.h"
#include "tests/authoring/run_program.h"

namespace {

// Runs the built program as a child process and judges it by exit status, printed text and the
// files it leaves in the fixture's project folder. Status 0 means the work was done, 1 that the
// input or the state of the folder was refused, and 2 that the command line itself was wrong.
// Calls within one test share the folder, so their order matters: several tests repeat a command
// to see how it treats what the first call wrote.
class AuthorCliTest : public authoring_test::ProjectTest {
 protected:
  // The list is taken by value, so putting the program's path in front leaves the caller's own
  // list unchanged and fit to be passed again.
  authoring_test::ProgramResult Author(std::vector<std::string> args) {
    args.insert(args.begin(), AUTHOR_EXE);
    return authoring_test::RunProgram(args, project);
  }
};

TEST_F(AuthorCliTest, HelpListsEverySubcommand) {
  const auto r = Author({"--help"});
  EXPECT_EQ(r.status, 0);
  // Each usage text must appear exactly as written, spaces included, so rewording the help means
  // changing this list too.
  for (const char* usage :
       {"author csv NAME --result NAME", "author csv2 NAME | --all", "--project DIR", "author save-script FILE",
        "author dummies random|repeat N", "author choice FILE", "author gacha FILE", "author messenger FILE",
        "--data DIR", "author lint [CONTENT] [--json]",
        "author simulate [CONTENT] --runs N --seed S --jobs J [--choose P] [--json] [--html FILE]"})
    EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
}

TEST_F(AuthorCliTest, WritesAPoolCompactUnderItsNameOnceAndRefusesOneBelowThreeTraits) {
  // Two one-star traits, one two-star and no three-star make three in all, which is enough; an
  // empty grade is no reason to refuse.
  const std::string pool = R"j({
    "gatchaPoolName": "GC_Test",
    "_1star": ["금손", "요리사"], "_2star": ["럭키가이"], "_3star": [],
    "scenario": ["금손(GC_GoldHand)", "요리사(GC_Cook)", "럭키가이(GC_Lucky)"]
  })j";
  Write("pool.json", pool);
  const std::vector<std::string> args = {"gacha", (project / "pool.json").string(), "--data", (project / "data").string()};
  auto r = Author(args);
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole file is compared: no spaces or line breaks, keys in the order of the input, and a
  // file name taken from gatchaPoolName instead of pool.json.
  EXPECT_EQ(Read("data/GatchaData/GC_Test.json"),
            R"j({"gatchaPoolName":"GC_Test","_1star":["금손","요리사"],"_2star":["럭키가이"],"_3star":[],)j"
            R"j("scenario":["금손(GC_GoldHand)","요리사(GC_Cook)","럭키가이(GC_Lucky)"]})j");
  r = Author(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("해당 경로에 파일이 존재합니다."), std::string::npos) << r.err;

  // The pool has a name not used before, so the refusal can't come from an existing file; the
  // message must give the count, two.
  Write("small.json", R"j({"gatchaPoolName":"GC_Small","_1star":["금손","요리사"],"scenario":["금손(A)","요리사(B)"]})j");
  r = Author({"gacha", (project / "small.json").string(), "--data", (project / "data").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("특성이 2개뿐입니다"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("data/GatchaData/GC_Small.json"));
}

TEST_F(AuthorCliTest, ConvertsOnceAndRefusesTheSecondTimeWithTheToolsMessage) {
  WriteCsv("JY_story", "김지유,안녕,효과음출력(sound_effect_2)\n");
  const std::vector<std::string> args = {"csv", "JY_story", "--result", "JY_ep20", "--project", project.string()};
  auto r = Author(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Assets/Scenario/Jiyoo/JY_ep20.json"), std::string::npos) << r.out;
  // The sound's name in the CSV has become a number in the script: sound_effect_2 is stored as 1.
  EXPECT_EQ(ReadScript("Assets/Scenario/Jiyoo/JY_ep20.json").단위.at(0).명령어, "효과음출력(1)");
  r = Author(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("해당 경로에 파일이 존재합니다."), std::string::npos) << r.err;
}

TEST_F(AuthorCliTest, SavesAHandEditedScriptAndPlaceholdersThroughTheCommandLine) {
  // The target comes from the script name inside the JSON, not from edited.json: WED_Extra goes to
  // the Wednesday folder.
  Write("edited.json", R"({"현재스크립트":"WED_Extra","단위":[{"대사":"수요일"}]})");
  auto r = Author({"save-script", (project / "edited.json").string(), "--project", project.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadScript("Assets/Scenario/Wednesday/WED_Extra.json").단위.at(0).대사, "수요일");

  // Unreadable JSON gives 1, not 2, because the command line was right and only the file's content
  // was wrong.
  Write("broken.json", "{not json");
  r = Author({"save-script", (project / "broken.json").string(), "--project", project.string()});
  EXPECT_EQ(r.status, 1);

  r = Author({"dummies", "repeat", "2", "--project", project.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists("Assets/Scenario/Repeat/REPEAT_EVENT_1.json"));
  // The number is a total, not an addition: with two placeholders already there, asking for three
  // writes one and keeps two.
  r = Author({"dummies", "repeat", "3", "--project", project.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("wrote 1 placeholder, kept 2"), std::string::npos) << r.out;
}

TEST_F(AuthorCliTest, MistakesOnTheCommandLineAreRefusedWithStatusTwo) {
  // This test writes none of the files named here, so getting 2 instead of 1 also shows that the
  // arguments are judged before a missing file is reported.
  const std::vector<std::vector<std::string>> cases = {
      {"nonsense"},
      {"csv", "story"},
      {"csv", "story", "--result"},
      {"csv", "story", "--result", "x", "--bogus"},
      {"csv2"},
      {"csv2", "a", "--all"},
      {"gacha"},
      {"gacha", "a.json", "--data"},
      {"dummies", "sometimes", "3"},
      {"dummies", "random", "-1"},
      {"dummies", "random", "many"},
      {"simulate", "--runs", "0"},
      {"simulate", "--choose", "best"},
      {"simulate", "--frame-time", "0"},
      {"simulate", "a", "b"},
  };
  for (const auto& c : cases) {
    const auto r = Author(c);
    EXPECT_EQ(r.status, 2) << c[0] << (c.size() > 1 ? " " + c[1] : "");
    EXPECT_FALSE(r.err.empty());
  }
  // A right command line on a folder that is not a project is a refusal, not a mistake.
  EXPECT_EQ(Author({"csv", "story", "--result", "x", "--project", (project / "none").string()}).status, 1);
  EXPECT_EQ(Author({"csv2", "--all", "--project", project.string()}).status, 1);
}

}  // namespace
