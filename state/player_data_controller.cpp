/*
 * Changes the player's stats and traits and keeps the bars, the money counter and the phone's
 * trait list in step with them. A stat change starts its display routine from the old value,
 * stores the clamped sum and then announces it; a trait change edits the live list and rebuilds
 * the boxes by family. Both end in OutputSystem, whose notices take turns through one lock and get
 * their colour and sound from the words of the sentence. InitPlayerData fills the live trait list
 * from the saved record shortly after the scene starts.
 */
#include "state/player_data_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/guard.h"
#include "runtime/log.h"
#include "runtime/math.h"
#include "runtime/rich_text.h"
#include "runtime/routine.h"
#include "runtime/transcript.h"
#include "state/data_manager.h"

namespace {

// Family texts by box template index. A trait belongs to the first family, in the order
// 2, 1, 0, 3, whose text contains its name. 일회용우산영화관티켓 is written without a blank as
// it always was; both names are still found in it.
const char* const kFamilyText[4] = {
    "용감한 문학소년 영어 배우 오타쿠 카리스마 요리사 과학자 민첩한 금손 알바몬 고양이사진 참고서 "
    "콜드브루 호박캬라멜 일회용우산영화관티켓 만화책 에어컨 고가게임기 착한",
    "싸움신 빈틈없는 럭키가이 독종 모범생",
    "천재 철인 프로게이머 초인",
    "감기 불량아",
};
// This order also arranges the phone's boxes: 천재 of family 2 stands before 독종 of family 1,
// whichever was gained first.
constexpr int kFamilyOrder[4] = {2, 1, 0, 3};

// Objects rather than personal traits; they are announced as things found or lost.
const char* const kItems[] = {"고양이사진", "참고서", "콜드브루", "호박캬라멜", "일회용우산",
                              "영화관티켓", "만화책", "에어컨",   "고가게임기"};

constexpr double kStatDisplayTime = 0.5;
constexpr float kBarEmptyX = -300;
// Width of the phone's trait list, and its rows: two boxes to a row of 100 units, plus 120.
constexpr float kTraitListWidth = 653.9f;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Blanks inside the text stay. Text of blanks alone has to return early, because substr throws
// when it starts at npos.
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The bar slides rather than shrinks: 100 puts it at x = 0, 50 at -150 and 0 at -300.
float BarX(float value) { return rt::Lerp(kBarEmptyX, 0, value / 100.0f); }

// Money has no upper bound, so a sum is taken wide and held within what an int can keep.
int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

void PlayerDataController::Awake() {
  if (!audioSource) audioSource = &object().GetOrAdd<rt::AudioSource>();
}

void PlayerDataController::Start() { rt::StartRoutine(*this, C_InitAfterStart()); }

rt::Routine PlayerDataController::C_InitAfterStart() {
  // The records are loaded when the scene starts; the display waits for them to settle.
  co_await rt::Seconds(0.5);
  InitPlayerData();
}

DataManager& PlayerDataController::Data() {
  if (!dataManager) dataManager = &DataManager::GetInstance();
  return *dataManager;
}

// The pointer leads into the record passed in, so ChangeStat writes the stat through it. Names
// must match exactly; any other gives null.
int* PlayerDataController::FindStat(PlayerData& d, std::string_view key) {
  if (key == "체력") return &d.체력;
  if (key == "정신력") return &d.정신력;
  if (key == "지능") return &d.지능;
  if (key == "돈") return &d.돈;
  if (key == "업보") return &d.업보;
  if (key == "지유호감도") return &d.지유호감도;
  if (key == "한나호감도") return &d.한나호감도;
  if (key == "루리호감도") return &d.루리호감도;
  return nullptr;
}

// ChangeStat pairs this with a lower bound of 0. The closing 100 serves 체력, 정신력, 업보 and the three
// affections.
int PlayerDataController::UpperBound(std::string_view key) {
  if (key == "돈") return INT_MAX;
  if (key == "지능") return 200;
  return 100;
}

int PlayerDataController::FamilyOf(std::string_view trait) {
  // An empty string is found in every text, so without this test it would count as family 2.
  if (trait.empty()) return -1;
  for (int family : kFamilyOrder)
    if (Contains(kFamilyText[family], trait)) return family;
  return -1;
}

// Compares whole names, unlike the family search, which accepts any part of a family's text.
bool PlayerDataController::IsItem(std::string_view trait) {
  return std::find(std::begin(kItems), std::end(kItems), trait) != std::end(kItems);
}

// Zero gives an empty string, so callers that show money write "0" themselves. The value is
// widened before its sign is turned, because the negative of INT_MIN does not fit an int.
std::string PlayerDataController::GetThousandCommaText(int _data) {
  if (_data == 0) return {};
  const long long v = _data;
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 12345 gets one at i = 2,
    // giving 12,345. The test on i keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// Picks the particle 이 for the four names that end in a consonant and 가 for the rest. With 지유호감도
// and 5 the result is "지유 호감도가 5 올랐다!".
std::string PlayerDataController::StatSentence(const std::string& stat, int amount) {
  const bool i = stat == "체력" || stat == "정신력" || stat == "돈" || stat == "지능";
  std::string s = stat + (i ? "이 " : "가 ") + std::to_string(amount) + (amount > 0 ? " 올랐다!" : " 떨어졌다!");
  if (!i) {
    const std::string from = "호감도", to = " 호감도";
    // The search resumes behind the replacement, which contains the searched word itself; starting
    // again at the same place would never end.
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  }
  return s;
}

// The sentence's wording is the only input, so the texts built by StatSentence and ChangeAbility
// must keep the words tested here. A sentence that fits no rule gets an empty colour and the
// normal sound.
void PlayerDataController::NoticeStyle(const std::string& s, std::string& color, int& sound) {
  enum { kSuccess, kFail, kNormal };
  struct Rule {
    const char* word;
    const char* also;  // null: any sentence with the word
    const char* color;
    int sound;
  };
  // Tested in order; a risen affection sounds the success clip, a risen karma the fail clip.
  static const Rule kRules[] = {
      {"올랐다", "호감도", "#FF86B4", kSuccess}, {"올랐다", "업보", "#FF0000", kFail},
      {"올랐다", nullptr, "#C2FF59", kSuccess},  {"떨어졌다", "호감도", "#FF86B4", kFail},
      {"떨어졌다", nullptr, "#FF4E47", kFail},   {"획득했다", "감기", "#FF4E47", kFail},
      {"획득했다", nullptr, "#C2FF59", kSuccess}, {"잃었다", "감기", "#C2FF59", kSuccess},
      {"잃었다", nullptr, "#FF4E47", kFail},
  };
  // The first fit wins, so a rule with a second word has to stand before the general one. "[감기]
  // 특성을 획득했다!" stops at the 감기 rule and sounds the fail clip, where another gained trait falls
  // through to success.
  for (const Rule& r : kRules) {
    if (Contains(s, r.word) && (!r.also || Contains(s, r.also))) {
      color = r.color;
      sound = r.sound;
      return;
    }
  }
  color.clear();
  sound = kNormal;
}

void PlayerDataController::ChangeStat(std::string _stat, int _amount, bool _notifying) {
  // A zero amount ends here, with no animation, event or notice.
  if (_amount == 0) return;
  // Started first: its first step reads the value before the change.
  OutputStatChanging(_stat, _amount);
  if (int* field = FindStat(Data().playerData, _stat)) {
    // The sum is taken wide and then clamped: 체력 95 plus 10 makes 105 and is stored as 100, and
    // money near INT_MAX stops there instead of overflowing.
    const long long v = static_cast<long long>(*field) + _amount;
    *field = static_cast<int>(std::clamp<long long>(v, 0, UpperBound(_stat)));
    rt::Event("stat").Add("name", _stat).Add("value", *field);
  } else {
    rt::Debug("알 수 없는 스탯 이름이라 바꾸지 않습니다: " + _stat);
  }
  if (!_notifying) return;
  OutputSystem(StatSentence(_stat, _amount));
}

void PlayerDataController::OutputStatChanging(std::string _stat, int _amount) {
  rt::StartRoutine(*this, C_OutputStatChanging(std::move(_stat), _amount));
}

// Animates 체력, 정신력 and 돈; for other names it ends at once. It works out the end value itself, with
// the same limits as ChangeStat, so the display comes to rest on what is stored.
rt::Routine PlayerDataController::C_OutputStatChanging(std::string _stat, int _amount) {
  PlayerData& data = Data().playerData;
  if (_stat == "체력" || _stat == "정신력") {
    const bool hp = _stat == "체력";
    const rt::ObjectRef bar = hp ? hpBar : mpBar;
    const rt::Ref<rt::Text> text = hp ? hpText : mpText;
    const int s = hp ? data.체력 : data.정신력;
    const int e = static_cast<int>(std::clamp<long long>(static_cast<long long>(s) + _amount, 0, 100));
    const float from = static_cast<float>(s), to = static_cast<float>(e);
    co_await rt::Fade(kStatDisplayTime, [bar, text, from, to](float p) {
      if (rt::Object* b = bar.get()) b->position = {rt::Lerp(BarX(from), BarX(to), p), 0, 0};
      if (rt::Text* t = text.get()) t->text = std::to_string(static_cast<int>(rt::Lerp(from, to, p))) + " / 100";
    });
  } else if (_stat == "돈") {
    const long long s = data.돈;
    const long long e = std::clamp<long long>(s + _amount, 0, INT_MAX);
    co_await rt::Fade(kStatDisplayTime, [this, s, e](float p) {
      ShowMoney(static_cast<long long>(std::trunc(static_cast<double>(s) + static_cast<double>(e - s) * p)));
    });
    // Another change may have landed meanwhile; an empty purse always reads "0".
    if (rt::Text* t = moneyText.get(); t && Data().playerData.돈 <= 0) t->text = "0";
  }
}

// Sets bar and text at once, without the half-second slide, for the first display after loading.
void PlayerDataController::ShowBar(const rt::ObjectRef& bar, const rt::Ref<rt::Text>& text, float value) {
  if (rt::Text* t = text.get()) t->text = std::to_string(static_cast<int>(std::trunc(value))) + " / 100";
  if (rt::Object* b = bar.get()) b->position = {BarX(value), 0, 0};
}

void PlayerDataController::ShowMoney(long long value) {
  // The counter never goes blank on its way up from or down to nothing.
  if (rt::Text* t = moneyText.get()) t->text = value == 0 ? "0" : GetThousandCommaText(Saturate(value));
}

void PlayerDataController::ChangeAbility(std::string _ability, bool _isGained, bool _notifying) {
  if (_ability.empty()) {
    // An empty name would belong to every family and be saved as a trait of its own.
    rt::Debug("특성 이름이 비어 있어 특성을 바꾸지 않습니다.");
    return;
  }
  auto& list = Data().playerAbility;
  // A gain of something owned or a loss of something not owned is logged and returns before list,
  // boxes and notice are touched, which keeps each name in the list once.
  const auto it = std::find(list.begin(), list.end(), _ability);
  const bool owned = it != list.end();
  if (_isGained && owned) {
    rt::Debug(_ability + " 특성을 이미 갖고 있다.");
    return;
  }
  if (!_isGained && !owned) {
    rt::Debug(_ability + " 특성을 가지고 있지 않다.");
    return;
  }
  if (_isGained) {
    list.push_back(_ability);
  } else {
    list.erase(it);
    rt::Debug(_ability + " 특성을 잃었다.");
  }
  rt::Report("trait", rt::Json{{"name", _ability}, {"gained", _isGained}});

  ClearTraitBoxes();
  CreateTraitBoxesByFamily();
  // The halving is done on integers: five traits give 2 * 100 + 120 = 320 units of height.
  if (_isGained)
    if (rt::Object* screen = cellphoneScreen.get())
      screen->size = {kTraitListWidth, static_cast<float>(static_cast<int>(list.size()) / 2 * 100 + 120)};

  if (!_notifying) return;
  const bool item = IsItem(_ability);
  // 콜드브루 reads "[콜드브루] 을(를) 획득했다!" and 독종 "[독종] 특성을 획득했다!". NoticeStyle looks for 획득했다 and 잃었다, so
  // every ending has to contain one of them.
  const char* ending = _isGained ? (item ? "] 을(를) 획득했다!" : "] 특성을 획득했다!")
                                 : (item ? "] 을(를) 잃었다!" : "] 특성을 잃었다!");
  OutputSystem("[" + _ability + ending);
}

void PlayerDataController::ClearTraitBoxes() {
  rt::Object* screen = cellphoneScreen.get();
  if (!screen) return;
  for (std::size_t i = 0; i < screen->childCount(); ++i) rt::Destroy(*screen->child(i));
}

// The outer loop runs over families and the inner one over the live list, so boxes stand grouped
// by family and, within one, in the order gained. A trait found in no family text gets no box.
void PlayerDataController::CreateTraitBoxesByFamily() {
  for (int family : kFamilyOrder)
    for (const std::string& trait : Data().playerAbility)
      if (!trait.empty() && Contains(kFamilyText[family], trait)) CreateTraitBox(family, trait);
}

void PlayerDataController::CreateTraitBox(int family, const std::string& trait) {
  rt::Object* screen = cellphoneScreen.get();
  const rt::Object* tmpl = abilityBoxTemplate[static_cast<std::size_t>(family)].get();
  if (!screen || !tmpl) return;
  rt::Object& box = rt::E().Instantiate(*tmpl, *screen);
  // The template's first child has to be its label; otherwise the box appears with the template's
  // own text.
  if (rt::Object* label = box.child(0))
    if (auto* t = label->Get<rt::Text>()) t->text = trait;
}

void PlayerDataController::OutputSystem(std::string _result) {
  rt::StartRoutine(*this, C_OutputSystem(std::move(_result)));
}

rt::Routine PlayerDataController::C_OutputSystem(std::string _result) {
  // Later notices wait here until the one on show lets go. Held in a guard, the lock is also given
  // back when the routine leaves early for want of a box or parent.
  rt::FlagGuard lock = co_await rt::TakeFlag(*this, b_noticeLock);

  std::string color;
  int sound = 2;
  NoticeStyle(_result, color, sound);
  if (rt::AudioSource* source = audioSource.get()) {
    // The order has to match the sound numbers NoticeStyle gives: 0 success, 1 fail, 2 normal.
    const rt::AssetHandle<rt::AudioClip>* clips[3] = {&successEffectClip, &failEffectClip, &normalEffectClip};
    source->SetVolume(Data().settingData.effectVolume);
    source->SetClip(clips[sound]->Result());
    source->Play();
  }

  rt::Object* parent = systemTransform.get();
  if (!parent || !systemBoxTemplate) {
    rt::Debug("알림 상자를 만들 곳이 없어 알림을 띄우지 않습니다: " + _result);
    co_return;
  }
  rt::Object& box = rt::E().Instantiate(*systemBoxTemplate, *parent);
  // The routine waits several times while the box is up, so it keeps a reference and looks the box
  // up anew after each wait.
  const rt::ObjectRef boxRef = box.ref();
  if (rt::Object* label = box.child(0)) {
    if (auto* t = label->Get<rt::Text>()) {
      t->text = _result;
      // With no colour of its own the box keeps its template's text colour.
      if (rt::Color c; !color.empty() && rt::ParseColorName(color, c)) t->color = c;
      // Measured after the text is set, since the width depends on it.
      box.size.x = t->PreferredWidth() + 60;
    }
  }
  rt::Event("notice").Add("text", _result).Add("color", color);

  auto slide = [boxRef](float fromY, float toY, float fromAlpha, float toAlpha) {
    // Copies its values, because the inner function goes on running after slide has returned.
    return [=](float p) {
      if (rt::Object* b = boxRef.get()) {
        b->position = {0, rt::Lerp(fromY, toY, p), 0};
        if (auto* g = b->Get<rt::FadeGroup>()) g->alpha = rt::Lerp(fromAlpha, toAlpha, p);
      }
    };
  };
  co_await rt::Fade(systemBoxTargetTime, slide(-100, 0, 0, 1), boxRef);
  co_await rt::Seconds(delayTime);
  // The next notice may slide in while this one leaves.
  lock.Release();
  co_await rt::Fade(systemBoxTargetTime, slide(0, 100, 1, 0), boxRef);
  co_await rt::Seconds(0.2);
  if (rt::Object* b = boxRef.get()) rt::Destroy(*b);
}

void PlayerDataController::InitPlayerData() {
  DataManager& dm = Data();
  const PlayerData& d = dm.playerData;
  ShowBar(hpBar, hpText, static_cast<float>(d.체력));
  ShowBar(mpBar, mpText, static_cast<float>(d.정신력));
  if (rt::Text* t = moneyText.get()) t->text = d.돈 == 0 ? "0" : GetThousandCommaText(d.돈);

  if (d.특성.empty()) return;
  for (const std::string& entry : d.특성) {
    // Trimmed because later lookups compare whole names. The record's default list holds one empty
    // string, which is skipped here.
    std::string trait = Trim(entry);
    if (trait.empty()) continue;
    // The live list holds each trait once; a repeated entry would outlive its own loss.
    if (std::find(dm.playerAbility.begin(), dm.playerAbility.end(), trait) != dm.playerAbility.end()) {
      rt::Debug("저장된 특성이 겹쳐 한 번만 넣습니다: " + trait);
      continue;
    }
    dm.playerAbility.push_back(std::move(trait));
  }
  CreateTraitBoxesByFamily();
}

// Rebuilds the boxes in the order of the live list, not grouped by family as
// CreateTraitBoxesByFamily does. The old boxes are cleared first so that none shows twice.
void PlayerDataController::InitPlayerAbility() {
  ClearTraitBoxes();
  for (const std::string& trait : Data().playerAbility) {
    const int family = FamilyOf(trait);
    if (family >= 0) CreateTraitBox(family, trait);
  }
}

void PlayerDataController::Test() {
  // Takes the ordinary path, so it alters the live record and shows a notice.
  if (!testStat.empty() && testAmount != 0) ChangeStat(testStat, testAmount, true);
}

void PlayerDataController::Test3() { OutputSystem(resultString); }

void PlayerDataController::특성테스트() { ChangeAbility(testAbility, testIsgained, true); }
