/*
 * Slides the phone up and down, switches its screens and fills in the chat and score texts.
 * Opening and closing both run C_Cellphone, which holds b_busy for the length of the slide. The Go
 * functions show a screen with GoScreen and end with ReportScreen, which reads the texts back, so
 * a screen has to be filled before it is reported. OpenCellphone may take the story's tap, and
 * b_tookStoryTap carries that over to CloseCellphone. C_Visit drives the same buttons for the
 * headless player, and Update decides when such a visit may start.
 */
#include "phone/cellphone_controller.h"

#include <charconv>
#include <cmath>

#include "runtime/guard.h"
#include "runtime/log.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/data_manager.h"
#include "state/day_manager.h"
#include "state/player_data_controller.h"

namespace {

constexpr double kSlide = 0.4;
// How long the headless player's visit looks at each screen.
constexpr double kLook = 0.5;

// With no active scene this is false, so the story's tap is neither taken nor given back.
bool InGameScene() {
  const rt::Scene* s = rt::E().activeScene();
  return s && s->buildIndex() == rt::kSceneGame;
}

std::string TextOf(const rt::Ref<rt::Text>& t) { return t ? t->text : std::string(); }
void SetText(const rt::Ref<rt::Text>& t, const std::string& s) {
  if (rt::Text* text = t.get()) text->text = s;
}

}  // namespace

// The reference is looked up again whenever it is empty. The result can still be null, so callers
// check it.
DataManager* CellphoneController::Data() {
  if (!dataManager) dataManager = DataManager::FindInstance();
  return dataManager.get();
}

// Without a DayManager the day counts as 0, which keeps the chat button off and counts down to the
// first exam.
int CellphoneController::Day() const {
  const DayManager* calendar = DayManager::FindInstance();
  return calendar ? calendar->day : 0;
}

// ---- Tables ----------------------------------------------------------------------------------

int CellphoneController::RankOf(int 지능) {
  // The clamp keeps the rank within 1 to 500 for an intelligence below 0 or above 200. An
  // intelligence of 100 gives t = 0.5 and 250.5, which is cut to rank 250.
  const float t = rt::Clamp01(static_cast<float>(지능) / 200.0f);
  return static_cast<int>(rt::Lerp(500.0f, 1.0f, t));
}

// Finds the band the rank's share falls in and adds how far into the band it lies. Rank 250 has
// the share 0.5, between the cuts 0.40 and 0.60 at i = 4, so the grade is 0.1 / 0.2 + 4, shown as
// "4.5".
std::optional<std::string> CellphoneController::GradeOf(int rank) {
  // Cumulative shares of grades 1 to 9, in single precision as the grade is computed.
  static const float kCut[9] = {0.04f, 0.11f, 0.23f, 0.40f, 0.60f, 0.77f, 0.89f, 0.96f, 1.00f};
  const float p = static_cast<float>(rank) / 500.0f;
  for (int i = 0; i < 9; ++i) {
    // The cuts rise, so the first one not below p closes the right band. A share equal to a cut
    // still belongs to the better grade.
    if (!(p <= kCut[i])) continue;
    // The first band has no cut below it to measure from, and kCut[i - 1] would lie before the
    // array. The last band is also shown as a whole number.
    if (i == 0) return "1";
    if (i == 8) return "9";
    const float g = (p - kCut[i - 1]) / (kCut[i] - kCut[i - 1]) + static_cast<float>(i);
    // Cuts to two decimals instead of rounding, so 2.999 shows as 2.99 and does not reach the next
    // grade.
    const double shown = std::trunc(static_cast<double>(g) * 100.0) / 100.0;
    char buf[32];
    // to_chars writes the shortest form and no terminating zero, so the string has to end at
    // r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, shown);
    return std::string(buf, r.ptr);
  }
  // Reached when the rank is above 500, where the share exceeds the last cut.
  return std::nullopt;
}

void CellphoneController::CountdownOf(int d, std::string& dDay, std::string& next) {
  struct Exam {
    int day;
    const char* name;
  };
  static const Exam kExams[] = {{52, "1학기 중간고사 - 4월 23일"},
                                {115, "1학기 기말고사 - 6월 25일"},
                                {206, "2학기 중간고사 - 9월 24일"},
                                {257, "대학수학능력평가 - 11월 14일"}};
  // The exams stand in day order, so the first one not yet past is the next. Day 100 gives "D-15"
  // for the exam on day 115, day 52 is an exam day, and day 53 already counts "D-62" to the second
  // exam.
  for (const Exam& e : kExams) {
    if (d > e.day) continue;
    if (d < e.day) {
      dDay = "D-" + std::to_string(e.day - d);
      // The last exam has its own wording on its day, picked by its day number. Changing that day
      // in the table means changing it here too.
      next = e.name;
    } else if (e.day == 257) {
      dDay = "결전의 날";
      next = "수학 능력평가 - 11월 14일";
    } else {
      dDay = "D-DAY";
      next = e.name;
    }
    return;
  }
  // After day 257 both texts become empty, so no old countdown stays on the screen.
  dDay.clear();
  next.clear();
}

int CellphoneController::StageOf(int affection) {
  // Tested from the top down, so each line needs only its lower bound: 79 is stage 3 and 80 is
  // stage 4. Negative values give 0, and the result fits the six sprites and status lines of a
  // heroine.
  if (affection >= 100) return 5;
  if (affection >= 80) return 4;
  if (affection >= 60) return 3;
  if (affection >= 40) return 2;
  if (affection >= 20) return 1;
  return 0;
}

const char* CellphoneController::StatusOf(int heroine, int stage) {
  static const char* const kStatus[3][6] = {
      {"home sweet home!", "오늘도 열심히!!", "감사합니다:)", "✎열공!!", "소나무 같은 사람♣", "Always cheer you♡"},
      {"떠돌이 인생...", "중량 높이기!", "으으 머리아파", "기분이 저기압일 땐 고기 앞으로", "열심히 해보자.", "잘 따라와 줘서 고마워!"},
      {"슈크림도어가열림니다", "별과 같이 빛나는☆★", "୧( ˵  ° ~  ° ˵ )୨", "노 카페인 노 게인", "!나능할쑤이따!", "항상 오늘 같았으면✿"},
  };
  if (heroine < 0 || heroine > 2 || stage < 0 || stage > 5) return "";
  return kStatus[heroine][stage];
}

// ---- Opening and closing ---------------------------------------------------------------------

void CellphoneController::Update() {
  rt::Button* visit = autoplayVisit.get();
  if (!visit) return;
  const DialogueManager* story = DialogueManager::FindInstance();
  const rt::Object* phone = cellphone.get();
  // The height is compared exactly, so the phone counts as closed only at kClosedHeight itself.
  // b_busy rules out a slide that is just starting from there.
  const bool closed = phone && phone->position.y == kClosedHeight && !b_busy;
  // The visit is offered while the story waits for a tap, and once a day, since C_Visit notes the
  // day in visitedDay_.
  visit->interactable = !b_visiting && closed && story && story->WaitsForTap() && Day() != visitedDay_;
}

void CellphoneController::OpenCellphone() {
  if (rt::Button* chat = katokButton.get()) chat->interactable = Day() > kChatFromDay - 1;
  if (InGameScene())
    if (DialogueManager* story = DialogueManager::FindInstance(); story && story->b_readyToClick) {
      // With its tap taken, the story does not count as ready while the phone is up. A story that
      // was not ready is left alone, and b_tookStoryTap stays as it was.
      story->b_readyToClick = false;
      b_tookStoryTap = true;
    }
  rt::StartRoutine(*this, C_Cellphone(true));
}

void CellphoneController::CloseCellphone() {
  rt::StartRoutine(*this, C_Cellphone(false));
  DialogueManager* story = DialogueManager::FindInstance();
  if (!story) return;
  // The phone gives the story back only the tap it took: opened over the messenger or a choice,
  // the story is still theirs to give back.
  if (InGameScene() && b_tookStoryTap) {
    story->b_readyToClick = true;
    b_tookStoryTap = false;
  }
  story->DialogueAuto();
}

rt::Routine CellphoneController::C_Cellphone(bool _open) {
  // A press during a slide ends here, so two slides never move the phone at once.
  if (b_busy) co_return;
  rt::FlagGuard busy(*this, b_busy);
  if (_open) ReportScreen(kMain);
  const float from = _open ? kClosedHeight : 0, to = _open ? 0 : kClosedHeight;
  // The phone is looked up at each step of the slide, because it may be gone before the slide
  // ends.
  co_await rt::Fade(kSlide, [this, from, to](float t) {
    if (rt::Object* phone = cellphone.get()) phone->position = {0, rt::Lerp(from, to, t), 0};
  }, object().ref());
  busy.Release();
  // OpenCellphone does not choose a screen itself, so the main screen is put back once the phone
  // is down and the next opening starts there.
  if (!_open) GoScreen(kMain);
}

// ---- Screens ---------------------------------------------------------------------------------

void CellphoneController::GoScreen(int _index) {
  rt::Object* phone = cellphone.get();
  if (!phone) return;
  if (_index < kMain || _index > kScore) {
    rt::Debug("휴대폰에 그런 화면이 없습니다: " + std::to_string(_index));
    return;
  }
  // Everything is switched off first, then the frame and the one screen come on. The Screen values
  // double as child positions, so the layout order and the enum must change together.
  for (const auto& c : phone->children()) c->SetActive(false);
  if (rt::Object* frame = phone->child(0)) frame->SetActive(true);
  if (rt::Object* screen = phone->child(static_cast<std::size_t>(_index))) screen->SetActive(true);
}

void CellphoneController::GoMain() {
  GoScreen(kMain);
  ReportScreen(kMain);
}

void CellphoneController::GoAbility() {
  // Runs ahead of the report, which lists playerAbility.
  if (PlayerDataController* traits = PlayerDataController::FindInstance()) traits->InitPlayerAbility();
  GoScreen(kAbility);
  ReportScreen(kAbility);
}

void CellphoneController::GoChatting() {
  GoScreen(kChatting);
  // Must come before the report, which reads the status lines from the texts filled here.
  InitChattingScreen();
  ReportScreen(kChatting);
}

void CellphoneController::GoScore() {
  const DataManager* data = Data();
  // Without data the intelligence counts as 0, which shows rank 500 and grade "9".
  InitScoreScreen(RankOf(data ? data->playerData.지능 : 0));
  GoScreen(kScore);
  ReportScreen(kScore);
}

void CellphoneController::InitChattingScreen() {
  const DataManager* data = Data();
  if (!data) return;
  const PlayerData& s = data->playerData;
  // The members are references to the controller's own fields, so the loop writes straight to the
  // screen. The rows must stay in StatusOf's order: 지유, 한나, 루리.
  struct Heroine {
    int affection;
    rt::Ref<rt::Image>& image;
    std::array<UiSprite, 6>& sprites;
    rt::Ref<rt::Text>& status;
  };
  Heroine heroines[] = {{s.지유호감도, jyProfileImage, jyProfileSprite, jyConditionText},
                        {s.한나호감도, hnProfileImage, hnProfileSprite, hnConditionText},
                        {s.루리호감도, rlProfileImage, rlProfileSprite, rlConditionText}};
  for (int h = 0; h < 3; ++h) {
    const int stage = StageOf(heroines[h].affection);
    SetText(heroines[h].status, StatusOf(h, stage));
    if (rt::Image* img = heroines[h].image.get()) heroines[h].sprites[static_cast<std::size_t>(stage)].ApplyTo(*img);
  }
  // Replaces the line and picture the loop has just set, so it has to come after the loop.
  if (data->myEvent.jyIndex == 8) {
    SetText(jyConditionText, "알람x");
    if (rt::Image* img = jyProfileImage.get()) normalProfileSprite.ApplyTo(*img);
  }
}

void CellphoneController::InitScoreScreen(int _등수) {
  SetText(orderText, std::to_string(_등수));
  if (auto grade = GradeOf(_등수)) SetText(gradeText, *grade);
  std::string dDay, next;
  CountdownOf(Day(), dDay, next);
  SetText(d_DayText, dDay);
  SetText(nextSchedule, next);
}

void CellphoneController::TestIq() {
  if (DataManager* data = Data()) data->playerData.지능 = testIQ;
  GoScore();
}

// Takes the score and status texts from the screen, so the report holds what is shown, not a
// second calculation. Missing texts are reported as empty strings.
void CellphoneController::ReportScreen(int index) {
  rt::Json j;
  switch (index) {
    case kMain:
      j = {{"screen", "main"}, {"chatEnabled", katokButton && katokButton->interactable}};
      break;
    case kAbility: {
      rt::Json traits = rt::Json::array();
      if (const DataManager* data = Data())
        for (const std::string& t : data->playerAbility)
          if (!t.empty()) traits.push_back(t);
      j = {{"screen", "ability"}, {"traits", std::move(traits)}};
      break;
    }
    case kChatting: {
      const DataManager* data = Data();
      const int affection[3] = {data ? data->playerData.지유호감도 : 0, data ? data->playerData.한나호감도 : 0,
                                data ? data->playerData.루리호감도 : 0};
      const char* who[3] = {"지유", "한나", "루리"};
      const rt::Ref<rt::Text>* status[3] = {&jyConditionText, &hnConditionText, &rlConditionText};
      rt::Json chat = rt::Json::array();
      for (int h = 0; h < 3; ++h)
        chat.push_back({{"who", who[h]}, {"stage", StageOf(affection[h])}, {"status", TextOf(*status[h])}});
      j = {{"screen", "chatting"}, {"chat", std::move(chat)}};
      break;
    }
    default:
      j = {{"screen", "score"},
           {"rank", TextOf(orderText)},
           {"grade", TextOf(gradeText)},
           {"dday", TextOf(d_DayText)},
           {"next", TextOf(nextSchedule)}};
      break;
  }
  rt::Report("phone", std::move(j));
}

// ---- The headless player's visit -------------------------------------------------------------

rt::Routine CellphoneController::C_Visit() {
  if (b_visiting) co_return;
  rt::FlagGuard visiting(*this, b_visiting);
  // Noted before the first press, so a visit that fails to open the phone is not tried again that
  // day.
  visitedDay_ = Day();
  auto press = [](const rt::Ref<rt::Button>& b) {
    rt::Button* button = b.get();
    if (!button || !button->Pressable()) return false;
    button->Press();
    return true;
  };
  // OpenCellphone starts the slide within the press, so b_busy is already set if the phone is
  // really opening. Otherwise the visit ends here.
  if (!press(phoneButton) || !b_busy) co_return;
  co_await rt::WaitWhile([this] { return b_busy; });
  co_await rt::Seconds(kLook);
  for (const rt::Ref<rt::Button>* app : {&abilityButton, &katokButton, &scoreButton}) {
    // An app whose button cannot be pressed, such as the chat before kChatFromDay, is passed over.
    if (!press(*app)) continue;
    co_await rt::Seconds(kLook);
    GoMain();
    co_await rt::Seconds(kLook);
  }
  press(closeButton);
  // b_visiting stays set until the closing slide is over, so no second visit overlaps it.
  co_await rt::WaitWhile([this] { return b_busy; });
}
