// Records read straight from their text give what the tree gives, for every text: the same
// success or failure, the same error text, the same record. Each case runs both ways and
// compares; the forms the direct reader is meant to take are also checked to be taken by it, so
// a case cannot pass only because everything went to the tree.
#include "runtime/json_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "choices/choice_info.h"
#include "choices/gatcha_pool.h"
#include "choices/part_time_job_choice_manager.h"
#include "phone/cellphone_script.h"
#include "runtime/json_record.h"
#include "script/script_records.h"
#include "script/setting_data.h"
#include "state/album_data.h"
#include "state/auto_data.h"
#include "state/event_data.h"
#include "state/player_data.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

enum class Kind : int { A = 0, B = 7 };
enum class Tiny : std::uint8_t { Zero = 0, One = 1 };
struct Inner {
  std::string name = "안";
  int n = 5;
  float f = 0.5f;
};
RT_RECORD(Inner, name, n, f)
struct Everything {
  int whole = 3;
  float f = 0.25f;
  bool on = true;
  std::string text = "기본";
  Kind kind = Kind::B;
  Tiny tiny = Tiny::One;
  std::vector<int> ints = {1};
  std::vector<float> floats = {2.5f};
  std::vector<bool> flags = {true};
  std::vector<std::string> texts = {"a"};
  std::vector<Kind> kinds;
  std::vector<Inner> inners = {Inner{}};
  Inner inner{"속", 8, 1.5f};
  std::string 한글키 = "키";
};
RT_RECORD(Everything, whole, f, on, text, kind, tiny, ints, floats, flags, texts, kinds, inners, inner, 한글키)

// Both ways from the same starting record: a key that is missing keeps what `out` held.
template <class T>
void ExpectSameBothWays(const std::string& text, const T& start = T{}) {
  T fast = start, tree = start;
  std::string fastError = "(untouched)", treeError = "(untouched)";
  const bool fastOk = rt::ParseRecord(text, fast, &fastError);
  const bool treeOk = rt::detail::ParseRecordByTree(text, tree, &treeError);
  EXPECT_EQ(fastOk, treeOk) << testing::PrintToString(text);
  EXPECT_EQ(fastError, treeError) << testing::PrintToString(text);
  EXPECT_EQ(rt::DumpRecord(fast), rt::DumpRecord(tree)) << testing::PrintToString(text);
  if (!fastOk) {
    EXPECT_EQ(rt::DumpRecord(fast), rt::DumpRecord(start)) << testing::PrintToString(text);
  }
}

template <class T>
bool TakenByReader(const std::string& text, T out = T{}) {
  return rt::detail::ReadRecordText(text, out);
}

Everything Start() {
  Everything e;
  e.whole = -42;
  e.text = "시작";
  e.kinds = {Kind::B};
  return e;
}

void ExpectSameForEveryRecord(const std::string& text) {
  ExpectSameBothWays(text, Start());
  ExpectSameBothWays<스크립트>(text);
  ExpectSameBothWays<ChoiceInfo>(text);
  ExpectSameBothWays<핸드폰스크립트>(text);
  ExpectSameBothWays<AutoCharInfo>(text);
  ExpectSameBothWays<AlbumData>(text);
  ExpectSameBothWays<MyEvent>(text);
  ExpectSameBothWays<SettingData>(text);
}

// Forms the direct reader reads itself.
const std::vector<std::string> kRead = {
    "{}", " \t\r\n{ } \n", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF {\"whole\":1}",
    "\t{\n\"whole\"\r:\n 1 ,\"on\" : false }\n",
    R"({"한글키":"x","inner":{"n":1},"on":false,"whole":9})",
    R"({"whole":null,"text":null,"inner":null,"ints":null,"kind":null,"inners":null})",
    R"({"x":{"a":[1,{"b":null}],"c":"\u00e9\n","d":true,"e":false},"y":[],"z":-1.5e-3,"w":{},"whole":2})",
    // Whole numbers in every form an int field takes.
    R"({"whole":0})", R"({"whole":-0})", R"({"whole":2147483647})", R"({"whole":-2147483648})",
    R"({"whole":1.0})", R"({"whole":-0.0})", R"({"whole":1e2})", R"({"whole":1E+2})", R"({"whole":2.5e1})",
    R"({"whole":100e-2})", R"({"whole":2147483647.0})", R"({"whole":-2147483648e0})",
    // Floats: signed zeros, rounding at the float's edges, integers past the float's precision.
    R"({"f":-0})", R"({"f":-0.0})", R"({"f":0.1})", R"({"f":0.7})", R"({"f":1e-45})", R"({"f":1e-46})",
    R"({"f":3.4028234663852886e38})", R"({"f":-3.4028234663852886e38})", R"({"f":16777217})",
    R"({"f":18446744073709551615})", R"({"f":9223372036854775807})", R"({"f":-9223372036854775808})",
    R"({"f":123456789012345678901234567890})", R"({"f":-98765432109876543210987654321})",
    R"({"f":4.9e-324})", R"({"f":-1e-320})", R"({"f":0.30000000000000004})", R"({"f":1.00000005960464477539})",
    R"({"f":1.000000059604644775390625})", R"({"f":0.1000000000000000055511151231257827021181583404541015625})",
    R"({"ints":[0,-0,1.0,1e9,-7],"floats":[1,-1,1.5,0,-0.0,1e38],"flags":[true,false],"texts":["","b"]})",
    R"({"ints":[],"floats":[],"flags":[],"texts":[],"kinds":[],"inners":[]})",
    // Enumerations take any integer, cast as the library casts it.
    R"({"kind":0})", R"({"kind":5})", R"({"kind":-1})", R"({"kind":4294967297})", R"({"kind":2147483648})",
    R"({"kind":-9223372036854775808})", R"({"kind":18446744073709551615})", R"({"tiny":257})", R"({"tiny":-1})",
    R"({"kinds":[7,0,3]})",
    // Strings: every escape, code points of each length, a surrogate pair, a NUL, DEL, raw UTF-8.
    R"({"text":"\"\\\/\b\f\n\r\t"})", R"({"text":"\u0041\u00e9\u00E9\uD55C\uffff\u0800\u07ff"})",
    R"({"text":"\uD83D\uDE00 \ud83d\ude00 \uDBFF\uDFFF"})", R"({"text":"a\u0000b"})", "{\"text\":\"\x7f\"}",
    "{\"text\":\"\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xc2\x80\"}",
    R"({"text":"<color=red>수</color>/다음 줄\\n"})", R"({"text":"","texts":["\n","\u001f"]})",
    // Keys spelled with escapes find their fields.
    R"({"\u0077hole":5})", R"({"\ud55c\uae00\ud0a4":"escaped"})", R"({"te\u0078t":"t"})",
    // Nested records read into what they hold; each list item starts from its default.
    R"({"inner":{"n":9}})", R"({"inners":[{},{"name":"a","f":2}]})", R"({"inner":{}})",
    // A repeated key the record has no field for.
    R"({"x":1,"x":"two","whole":4})",
    // Keys above ASCII that no field has are checked, then skipped.
    R"({"대사":"x","whole":1})",
};

// Everything else: damaged text, wrong kinds, ranges, rare forms. Whatever the tree says goes.
const std::vector<std::string> kLeftToTree = {
    "", " ", "[]", "1", "\"s\"", "null", "true", "{", "}", "{\"whole\"", "{\"whole\":}", "{\"whole\":1,}", "{,}",
    "{\"whole\":1}}", "{} {}", "{}x", std::string("{}\0", 3), "\xEF\xBB{}", "\xEF\xBB\xBE{}", "\xEF{}", " \xEF\xBB\xBF{}", "\xEF\xBB\xBF\xEF\xBB\xBF{}",
    "{'whole':1}", "{whole:1}", "{\"whole\":1 \"on\":true}", "{\"whole\" 1}", "/* c */{}", "{}// c",
    std::string("{\0}", 3), std::string("{\"text\":\"a\0b\"}", 14),
    // Numbers the grammar refuses.
    R"({"whole":01})", R"({"whole":-01})", R"({"whole":1.})", R"({"whole":.5})", R"({"whole":+1})", R"({"whole":1e})",
    R"({"whole":1e+})", R"({"whole":-})", R"({"whole":NaN})", R"({"whole":Infinity})", R"({"whole":0x10})",
    R"({"whole":1.5.3})", R"({"whole":1-2})", R"({"x":01,"whole":1})", R"({"x":-,"whole":1})",
    // Out of a field's range.
    R"({"whole":2147483648})", R"({"whole":-2147483649})", R"({"whole":1.5})", R"({"whole":1e300})",
    R"({"whole":1e400})", R"({"whole":-1e400})", R"({"whole":9223372036854775808})", R"({"whole":1e-400})",
    R"({"f":1e39})", R"({"f":-1e39})", R"({"f":1e400})", R"({"f":3.4028235e38})", R"({"f":1e-400})",
    R"({"f":-1e-400})", R"({"ints":[2147483648]})", R"({"floats":[1e39]})", R"({"x":1e400,"whole":1})",
    // Wrong kinds of value, some of which the tree takes.
    R"({"whole":"1"})", R"({"whole":true})", R"({"f":false})", R"({"on":1})", R"({"on":"true"})", R"({"text":1})",
    R"({"text":["a"]})", R"({"kind":1.5})", R"({"kind":true})", R"({"kind":"B"})", R"({"ints":[1,null]})",
    R"({"ints":1})", R"({"ints":[true]})", R"({"floats":[false]})", R"({"flags":[1]})", R"({"flags":[null]})",
    R"({"texts":[null]})", R"({"texts":"a"})", R"({"inners":[1,null,"x",[],{"n":2}]})", R"({"inners":{}})",
    R"({"inner":5})", R"({"inner":[]})", R"({"inner":"x"})", R"({"kinds":[1.0]})", R"({"whole":{}})",
    // Floats for an enumeration: truncated within the integer's range, refused outside it.
    R"({"kind":2.9})", R"({"kind":-2147483648.9})", R"({"kind":2147483647.9})", R"({"kind":1e10})",
    R"({"kind":-1e10})", R"({"kind":18446744073709551616})", R"({"kind":1e400})", R"({"tiny":255.5})",
    R"({"tiny":256.0})", R"({"tiny":-0.5})", R"({"tiny":-1.0})", R"({"kinds":[1.5,1e20]})",
    // Repeated keys: the tree keeps the last.
    R"({"whole":1,"whole":2})", R"({"whole":"x","whole":3})", R"({"whole":1,"whole":null})",
    R"({"inner":{"n":1,"n":2}})", R"({"text":"a","\u0074ext":"b"})",
    // Strings the library refuses.
    "{\"text\":\"\x01\"}", "{\"text\":\"line\nbreak\"}", "{\"text\":\"tab\there\"}", R"({"text":"\x"})",
    R"({"text":"\u12"})", R"({"text":"\u12G4"})", R"({"text":"\uD800"})", R"({"text":"\uDC00"})",
    R"({"text":"\uD800\u0041"})", R"({"text":"\uD800x"})", R"({"text":"\uD800\\"})", R"({"text":"\uDBFF\uE000"})",
    R"({"text":"unterminated})", R"({"text":"\)", "{\"text\":\"\xff\"}", "{\"text\":\"\xc0\xaf\"}",
    "{\"text\":\"\xed\xa0\x80\"}", "{\"text\":\"\xf4\x90\x80\x80\"}", "{\"text\":\"\xe3\x81\"}", "{\"text\":\"\xe3\x81",
    "{\"text\":\"\x80\"}", "{\"text\":\"\xc2\"}", "{\"\xff\":1}", "{\"\xe3\x81\":1}", "{\"x\":\"\xff\"}",
    "{\"x\":[\"\xc0\x80\"]}", "{\"whole\xff\":1}", "{\"\xea\xb0\x80\xff\":1}", "{\"text\":\"\\u00e9\xff\"}",
    // Literals cut or run on.
    R"({"on":tru})", R"({"on":truee})", R"({"on":nul})", R"({"whole":nulll})", R"({"x":fals})", R"({"on":True})",
};

TEST(JsonReader, TheFormsItTakesItReadsAsTheTreeDoes) {
  for (const std::string& text : kRead) {
    EXPECT_TRUE(TakenByReader(text, Start())) << testing::PrintToString(text);
    ExpectSameForEveryRecord(text);
  }
}

// The library reads a float's text through the C library under the process's locale; the
// reader knows no locale. Under a decimal comma both still read every number the same.
TEST(JsonReader, NumbersReadTheSameUnderADecimalCommaLocale) {
  testing_support::ClassicNumbers restore;
  if (!testing_support::UseDecimalCommaLocale()) GTEST_SKIP() << "no de_DE locale on this machine";
  for (const std::string& text : kRead) ExpectSameBothWays(text, Start());
  for (const std::string& text : kLeftToTree) ExpectSameBothWays(text, Start());
}

TEST(JsonReader, EverythingElseGivesTheTreesResultAndError) {
  for (const std::string& text : kLeftToTree) ExpectSameForEveryRecord(text);
  // Deeper than the reader goes: the tree reads it.
  std::string deep = "{\"x\":" + std::string(1000, '[') + std::string(1000, ']') + ",\"whole\":6}";
  ExpectSameForEveryRecord(deep);
  Everything e;
  ASSERT_TRUE(rt::ParseRecord(deep, e));
  EXPECT_EQ(e.whole, 6);
  ExpectSameForEveryRecord("{\"x\":" + std::string(1000, '[') + std::string(999, ']') + ",\"whole\":6}");
}

// The library's own cast of a float outside an enumeration's range is undefined; such a field
// is damaged, like an int field out of range, and the record is refused.
TEST(JsonReader, AnEnumerationFromAFloatOutsideItsRangeIsADamagedField) {
  struct Case {
    const char* text;
    bool ok;
    Kind kind;
    Tiny tiny;
  };
  const Case cases[] = {
      {R"({"kind":7.9})", true, Kind::B, Tiny::One},
      {R"({"kind":-2147483648.9})", true, static_cast<Kind>(INT32_MIN), Tiny::One},
      {R"({"tiny":255.5})", true, Kind::B, static_cast<Tiny>(255)},
      {R"({"tiny":-0.5})", true, Kind::B, Tiny::Zero},
      {R"({"kind":1e10})", false, Kind::B, Tiny::One},
      {R"({"kind":2147483648.0})", false, Kind::B, Tiny::One},
      {R"({"kind":18446744073709551616})", false, Kind::B, Tiny::One},
      {R"({"tiny":256.0})", false, Kind::B, Tiny::One},
      {R"({"tiny":-1.0})", false, Kind::B, Tiny::One},
      {R"({"kinds":[0,1e20]})", false, Kind::B, Tiny::One},
  };
  for (const Case& c : cases) {
    Everything e;
    std::string error;
    EXPECT_EQ(rt::ParseRecord(c.text, e, &error), c.ok) << c.text;
    EXPECT_EQ(e.kind, c.kind) << c.text;
    EXPECT_EQ(e.tiny, c.tiny) << c.text;
    if (!c.ok) {
      EXPECT_EQ(error.rfind("number out of range: ", 0), 0u) << c.text << ": " << error;
    }
  }
  // A scenario line's colour and a saved event's type are such fields.
  스크립트 s;
  EXPECT_FALSE(rt::ParseRecord(R"({"단위":[{"글자색":1e10}]})", s));
  MyEvent events;
  EXPECT_FALSE(rt::ParseRecord(R"({"eventinfo":[{"타입":-1e300}]})", events));
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every record file of the demo content, by the record its folder holds.
template <class F>
void ForEachContentRecord(F&& each) {
  const std::filesystem::path assets = std::filesystem::path(GAME_CONTENT_DIR) / "Assets";
  ASSERT_TRUE(std::filesystem::is_directory(assets)) << assets;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string folder = std::filesystem::relative(entry.path(), assets).begin()->string();
    const std::string sub = entry.path().parent_path().filename().string();
    each(entry.path(), folder == "Scenario"           ? 0
                       : sub == "ChoiceData"          ? 1
                       : sub == "CellphoneDialogue"   ? 2
                       : sub == "GatchaData"          ? 3
                       : sub == "PartTimeData"        ? 4
                                                      : -1);
  }
}

template <class T>
void ExpectContentSameBothWays(const std::string& text, const std::filesystem::path& path) {
  SCOPED_TRACE(path.string());
  EXPECT_TRUE(TakenByReader<T>(text)) << "the direct reader should read the content itself";
  ExpectSameBothWays<T>(text);
}

TEST(JsonReader, EveryContentFileReadsAsTheTreeReadsIt) {
  int files = 0;
  ForEachContentRecord([&](const std::filesystem::path& path, int kind) {
    const std::string text = ReadFile(path);
    ++files;
    switch (kind) {
      case 0: ExpectContentSameBothWays<스크립트>(text, path); break;
      case 1: ExpectContentSameBothWays<ChoiceInfo>(text, path); break;
      case 2: ExpectContentSameBothWays<핸드폰스크립트>(text, path); break;
      case 3: ExpectContentSameBothWays<GatchaPool>(text, path); break;
      case 4: ExpectContentSameBothWays<PartTimeJobList>(text, path); break;
      default: ADD_FAILURE() << path << " holds no record this test knows";
    }
  });
  EXPECT_GT(files, 200);
}

// A file cut short anywhere, or with one byte damaged, is refused or read exactly as the tree
// refuses or reads it.
TEST(JsonReader, DamagedContentGivesTheTreesResult) {
  const std::filesystem::path assets = std::filesystem::path(GAME_CONTENT_DIR) / "Assets";
  const std::string scenario = ReadFile(assets / "Scenario/ETC/ETC_Start.json");
  const std::string choice = ReadFile(assets / "ChoiceData" / "Weekend_Plan.json");
  ASSERT_FALSE(scenario.empty());
  ASSERT_FALSE(choice.empty());
  for (std::size_t cut = 0; cut < scenario.size(); ++cut) ExpectSameBothWays<스크립트>(scenario.substr(0, cut));
  for (std::size_t cut = 0; cut < choice.size(); ++cut) ExpectSameBothWays<ChoiceInfo>(choice.substr(0, cut));
  for (const char damage : {'"', '\\', '}', ',', '0', 'n', '\x01', '\xff'}) {
    for (std::size_t at = 0; at < choice.size(); ++at) {
      std::string damaged = choice;
      damaged[at] = damage;
      ExpectSameBothWays<ChoiceInfo>(damaged);
    }
  }
}

// The save records as the game writes them read back through the reader, defaults and all.
template <class T>
void ExpectSavedReadBack(const T& record, int indent) {
  const std::string text = rt::DumpRecord(record, indent);
  EXPECT_TRUE(TakenByReader<T>(text)) << text;
  ExpectSameBothWays<T>(text);
  T back;
  ASSERT_TRUE(rt::ParseRecord(text, back));
  EXPECT_EQ(rt::DumpRecord(back), rt::DumpRecord(record));
}

TEST(JsonReader, SavedRecordsReadBackThroughTheReader) {
  AutoCharInfo chars;
  chars.charCount = 2;
  chars.charName = {"지유", "한나"};
  chars.pose = {1, 2};
  chars.posX = {-0.0f, 0.7f};
  MyEvent events;
  events.jyIndex = 4;
  events.eventinfo = {EventInfo{"JY_ep1", ScenarioType::지유이벤트, 3, 9, 10, "지능_30", "참고서", true}, EventInfo{}};
  PlayerData player;
  player.특성 = {"참고서", "\"따옴표\""};
  player.돈 = -1;
  SettingData settings;
  settings.textSpeed = 0.1f;
  AlbumData album;
  album.albumSlot[3] = true;
  AutoData autoData;
  autoData.weatherName = "rain";
  for (int indent : {-1, 4}) {
    ExpectSavedReadBack(chars, indent);
    ExpectSavedReadBack(events, indent);
    ExpectSavedReadBack(player, indent);
    ExpectSavedReadBack(settings, indent);
    ExpectSavedReadBack(album, indent);
    ExpectSavedReadBack(autoData, indent);
  }
}

}  // namespace
