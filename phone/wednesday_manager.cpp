/*
 * Fills the Wednesday board with one entry per heroine and one for the group chat, and opens the
 * chosen conversation in the messenger. C_OpenWednesdayCellphone has SetData pick the rows from
 * the MyEvent indices and the read marks in the player prefs, then slides the board in. An entry's
 * first press selects it and the second opens it, both through C_OnClick. A shown heroine message
 * is marked as read under its file name, which makes SetData offer the row's repeat next time.
 * SlotOf gives the shared code access to each entry's own fields.
 */
#include "phone/wednesday_manager.h"

#include <algorithm>
#include <optional>

#include "phone/dialogue_cellphone_manager.h"
#include "runtime/guard.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/transcript.h"
#include "script/dialogue_manager.h"
#include "state/data_manager.h"
#include "state/player_data_controller.h"

namespace {

constexpr float kBoardStart = -1920;
// The board waits at kBoardStart, but its slide begins here, nearer to the screen.
constexpr float kSlideFrom = -1080;
constexpr double kSlide = 0.4;
// Messages per heroine, numbered 1 to 10 in the file names. DeleteAllWednesdayIndex builds its
// keys from it, so it must grow with the tables.
constexpr int kFirstTimeMessages = 10;

// One row of a heroine's table: the first-time message, and the repeat offered once it has been
// read. A row without a repeat always offers its own message.
struct Row {
  const char* headline;
  const char* file;
  int count;
  // Both repeat fields stay null in rows that are repeats themselves and in the group chat, so
  // SetData keeps offering the row's own message.
  const char* repeatHeadline = nullptr;
  const char* repeatFile = nullptr;
};

std::optional<Row> JiyooRow(int i) {
  static const Row kRows[] = {
      {"기숙사에 갔어?", "jy_1", 1, "오늘도 같이가자~", "jyR_1"},
      {"범아~", "jy_2", 1, "오늘도 같이가자~", "jyR_1"},
      {"시험공부 잘하고 있어?", "jy_3", 1, "오늘도 같이가자~", "jyR_1"},
      {"쪽지 시험 어떻게 됐어~?", "jy_4", 1, "같이 공부하자~", "jyR_2"},
      {"범아 도서관 가자~", "jy_5", 1, "같이 공부하자~", "jyR_2"},
      {"범아 지금 시간 있어?", "jy_6", 1, "같이 공부하자~", "jyR_2"},
      {"이봐요 변태 씨!", "jy_7", 3, "같이 공부하자~", "jyR_2"},
      {"", nullptr, 0},  // 8: she cannot be written to
      {"범아 오늘도 심리테스트 할래?", "jy_8", 1, "오늘 바빠?", "jyR_3"},
      {"몸은 어때?", "jy_9", 1, "오늘 바빠?", "jyR_3"},
      {"수능 준비 잘 되고 있어?", "jy_10", 1, "오늘 뭐 해?", "jyR_4"},
  };
  // Index 1 is the first row. The blank row at 8 shifts what follows, so index 9 offers jy_8 and
  // index 11 offers jy_10. Any other index gets the closing repeat.
  if (i >= 1 && i <= 11) return kRows[i - 1];
  return Row{"오늘 뭐 해?", "jyR_4", 1};
}

std::optional<Row> HannahRow(int i) {
  static const Row kRows[] = {
      {"마!", "hn_1", 1, "빨리 운동장으로 옵니다 실시", "hnR_1"},
      {"야야야야야야야야", "hn_2", 3, "빨리 운동장으로 옵니다 실시", "hnR_1"},
      {"어디냐?", "hn_3", 1, "빨리 운동장으로 옵니다 실시", "hnR_1"},
      {"넌 취미가 뭐냐?", "hn_4", 1, "라잇 웨잇 베이베", "hnR_2"},
      {"오늘 바쁘냐?", "hn_5", 1, "라잇 웨잇 베이베", "hnR_2"},
      {"너 친구 많지?", "hn_6", 1, "운동 끝나고 시간 있냐?", "hnR_3"},
      {"놀러가자!", "hn_7", 1, "운동 끝나고 시간 있냐?", "hnR_3"},
      {"밥 먹자!", "hn_8", 1, "운동 끝나고 시간 있냐?", "hnR_3"},
      {"어디냐", "hn_9", 1, "수능준비 잘하고 있냐?", "hnR_4"},
      {"야 최범", "hn_10", 1, "수능준비 잘하고 있냐?", "hnR_4"},
  };
  // Below index 2 there is no row, and SetData leaves the entry alone. Index 2 offers hn_1, index
  // 11 offers hn_10, and later ones get the closing repeat.
  if (i < 2) return std::nullopt;
  if (i <= 11) return kRows[i - 2];
  return Row{"수능준비 잘하고 있냐?", "hnR_4", 1};
}

std::optional<Row> RuliRow(int i) {
  static const Row kRows[] = {
      {"비밀을 지켜라!", "rl_1", 2, "넌 이미 오고 있다~", "rlR_1"},
      {"이행시 해보겠습니다.", "rl_2", 1, "넌 이미 오고 있다~", "rlR_1"},
      {"Yo", "rl_3", 1, "넌 이미 오고 있다~", "rlR_1"},
      {"범쓰! 보여줄게 있어!", "rl_4", 2, "카페인~", "rlR_2"},
      {"카페에 오라오라오라~", "rl_5", 1, "카페인~", "rlR_2"},
      {"카페에 오지 않겠는가?", "rl_6", 1, "파티원 구함", "rlR_3"},
      {"일타강사님", "rl_7", 1, "파티원 구함", "rlR_3"},
      {"그대가 나의 과외소년인가?", "rl_8", 2, "파티원 구함", "rlR_3"},
      {"메이데이! 메이데이!", "rl_9", 2, "으앙 곧 수능이야!", "rlR_4"},
      {"이 메시지는 18세기 영국에서…", "rl_10", 1, "으앙 곧 수능이야!", "rlR_4"},
  };
  // Indices 2 to 11 offer rl_1 to rl_10. Any other, 0 and 1 included, gets the closing repeat.
  if (i >= 2 && i <= 11) return kRows[i - 2];
  return Row{"으앙 곧 수능이야!", "rlR_4", 1};
}

const Row kGroupChat[] = {
    {"ㄱㄱ", "hm_1", 1}, {"님덜", "hm_2", 1}, {"카페에서 공부하실…", "hm_3", 1}, {"한국 다람쥐.", "hm_4", 1}};

void SetText(const rt::Ref<rt::Text>& t, const std::string& s) {
  if (rt::Text* text = t.get()) text->text = s;
}

// Points into the data manager's own record, so changes made through it are kept there. Null
// without a data manager.
MyEvent* Progress() {
  DataManager* data = DataManager::FindInstance();
  return data ? &data->myEvent : nullptr;
}

}  // namespace

// The slot holds pointers to the members, so writing through it changes the entry itself, and a
// copy of the slot still means the same entry.
WednesdayManager::Slot WednesdayManager::SlotOf(Entry e) {
  switch (e) {
    case kJy:
      return {&jyHeadline, &jyMailQty, &jyFrame, &jyAnimator, &jyFileName, &b_jyClicking};
    case kHn:
      return {&hnHeadline, &hnMailQty, &hnFrame, &hnAnimator, &hnFileName, &b_hnClicking};
    case kRl:
      return {&rlHeadline, &rlMailQty, &rlFrame, &rlAnimator, &rlFileName, &b_rlClicking};
    case kEtc:
      break;
  }
  return {&etcHeadline, &etcMailQty, &etcFrame, &etcAnimator, &etcFileName, &b_etcClicking};
}

void WednesdayManager::Update() {
  if (rt::Button* b = autoplayPick.get()) {
    const rt::FadeGroup* board = wednesDayCellphone.get();
    // A faded or inactive board cannot be pressed, nor can one that is sliding or busy opening a
    // conversation.
    b->interactable = board && board->object().activeSelf() && board->alpha > 0 && !b_sliding && !b_opening;
  }
}

// ---- Opening and filling ---------------------------------------------------------------------

void WednesdayManager::TestSetData() { rt::StartRoutine(*this, C_OpenWednesdayCellphone()); }

rt::Routine WednesdayManager::C_OpenWednesdayCellphone() {
  rt::FadeGroup* board = wednesDayCellphone.get();
  if (!board) co_return;
  board->object().SetActive(true);
  board->object().position = {0, kBoardStart, 0};
  board->alpha = 1;
  // C_OnClick ignores presses while this is held, so nothing can be selected before the board is
  // in place.
  rt::FlagGuard sliding(*this, b_sliding);
  // The entries are filled and the old selection cleared before the slide, so the board comes in
  // with its new contents.
  SetData();
  InitButtonInfo();
  co_await rt::Fade(kSlide, [this](float t) {
    if (rt::FadeGroup* b = wednesDayCellphone.get()) b->object().position = {0, rt::Lerp(kSlideFrom, 0, t), 0};
  }, object().ref());
}

void WednesdayManager::SetData() {
  const MyEvent* progress = Progress();
  // Default progress takes over when there is no data manager, so the board can still be filled.
  const MyEvent none;
  const MyEvent& p = progress ? *progress : none;
  rt::Prefs& prefs = rt::PlayerPrefs();
  std::vector<bool> filled(4, false);

  auto fill = [&](Entry e, const std::optional<Row>& row) {
    // An entry without a row keeps its old texts and file, and its filled flag stays false, which
    // ReportBoard turns into nulls.
    if (!row) return;
    Slot s = SlotOf(e);
    filled[e] = true;
    // The read mark is stored under the message's file name. At index 3 with jy_3 read, the entry
    // shows that row's repeat headline, a count of 1 and the file jyR_1.
    const bool read = row->repeatFile && prefs.GetInt(row->file, 0) == 1;
    SetText(*s.headline, read ? row->repeatHeadline : row->headline);
    SetText(*s.qty, std::to_string(read ? 1 : row->count));
    // A row without a file, like the blank one for 지유, leaves the file name as it was. That is why
    // the code that uses her file name also checks for kJiyooAwayIndex.
    if (read) *s.file = row->repeatFile;
    else if (row->file) *s.file = row->file;
  };
  fill(kJy, JiyooRow(p.jyIndex));
  fill(kHn, HannahRow(p.hnIndex));
  fill(kRl, RuliRow(p.rlIndex));
  fill(kEtc, kGroupChat[rt::Random::Instance().Range(0, 3)]);
  ReportBoard(filled);
}

void WednesdayManager::ReportBoard(const std::vector<bool>& filled) const {
  const bool jiyooAway = Progress() && Progress()->jyIndex == kJiyooAwayIndex;
  struct View {
    const char* who;
    const rt::Ref<rt::Text>& headline;
    const rt::Ref<rt::Text>& qty;
    const std::string& file;
  };
  const View views[] = {{"jy", jyHeadline, jyMailQty, jyFileName},
                        {"hn", hnHeadline, hnMailQty, hnFileName},
                        {"rl", rlHeadline, rlMailQty, rlFileName},
                        {"etc", etcHeadline, etcMailQty, etcFileName}};
  rt::Json entries = rt::Json::array();
  for (std::size_t i = 0; i < 4; ++i) {
    const View& v = views[i];
    // While 지유 is away her headline and count are still reported, but her file is null, since her
    // entry opens nothing.
    const bool fileFilled = filled[i] && !(i == kJy && jiyooAway);
    rt::Json e{{"who", v.who}, {"headline", nullptr}, {"count", nullptr}, {"file", nullptr}};
    if (filled[i]) {
      if (const rt::Text* t = v.headline.get()) e["headline"] = t->text;
      // stoi throws on text that is not a number. SetData has just written this one from a count,
      // so the report must follow the filling.
      if (const rt::Text* t = v.qty.get()) e["count"] = std::stoi(t->text);
    }
    if (fileFilled) e["file"] = v.file;
    entries.push_back(std::move(e));
  }
  rt::Report("board", rt::Json{{"entries", std::move(entries)}});
}

// Clears all four entries at once. C_OnClick calls it right before Select, so only one entry is
// ever selected.
void WednesdayManager::InitButtonInfo() {
  for (Entry e : {kJy, kHn, kRl, kEtc}) {
    Slot s = SlotOf(e);
    *s.clicking = false;
    if (rt::Animator* a = s.animator->get()) a->SetBool("b_Clicked", false);
    if (rt::Object* f = s.frame->get()) f->SetActive(false);
  }
}

void WednesdayManager::Select(Entry e) {
  Slot s = SlotOf(e);
  *s.clicking = true;
  if (rt::Object* f = s.frame->get()) f->SetActive(true);
  if (rt::Animator* a = s.animator->get()) a->SetBool("b_Clicked", true);
}

// ---- Pressing an entry -----------------------------------------------------------------------

void WednesdayManager::OnClickJyButton() { rt::StartRoutine(*this, C_OnClickJyButton()); }
void WednesdayManager::OnClickHnButton() { rt::StartRoutine(*this, C_OnClickHnButton()); }
void WednesdayManager::OnClickRlButton() { rt::StartRoutine(*this, C_OnClickRlButton()); }
void WednesdayManager::OnClickEtcButton() { rt::StartRoutine(*this, C_OnClickEtcButton()); }
// These four pass on the routine made by C_OnClick and are not coroutines themselves.
rt::Routine WednesdayManager::C_OnClickJyButton() { return C_OnClick(kJy); }
rt::Routine WednesdayManager::C_OnClickHnButton() { return C_OnClick(kHn); }
rt::Routine WednesdayManager::C_OnClickRlButton() { return C_OnClick(kRl); }
rt::Routine WednesdayManager::C_OnClickEtcButton() { return C_OnClick(kEtc); }

// Handles a press on any entry. The checks run in order: sliding, 지유 away, nothing to open, not
// yet selected, already opening. Only a press that passes them all opens the conversation.
rt::Routine WednesdayManager::C_OnClick(Entry e) {
  if (b_sliding) co_return;
  if (e == kJy && Progress() && Progress()->jyIndex == kJiyooAwayIndex) {
    // The press is answered with a notice and selects nothing, so an earlier selection stays.
    if (PlayerDataController* notices = PlayerDataController::FindInstance()) notices->OutputSystem(kJiyooAway);
    co_return;
  }
  Slot s = SlotOf(e);
  if (s.file->empty()) {
    // The board always has the group chat to offer; an empty entry only says so in the log.
    static const char* const kWho[] = {"지유", "한나", "루리", "단톡방"};
    rt::Debug(std::string("수요일 게시판: 열 수 있는 메시지가 없습니다 (") + kWho[e] + ")");
    co_return;
  }
  if (!*s.clicking) {
    InitButtonInfo();
    Select(e);
    co_return;
  }
  // Further presses while the conversation loads end here, so it is opened once.
  if (b_opening) co_return;
  rt::FlagGuard opening(*this, b_opening);
  // Copied because the routine waits below and the entry's own name can change meanwhile; the read
  // mark must go to the file that was opened.
  const std::string file = *s.file;
  DialogueCellphoneManager* messenger = DialogueCellphoneManager::FindInstance();
  bool read = false;
  if (messenger) {
    // Opens without the slide. The wait ends once the conversation is up or has failed, not when
    // its last message has been read, so the board can be hidden right behind it.
    co_await rt::StartRoutine(*messenger, messenger->C_OpenDialogueCellphone(file, false));
    read = !messenger->lastOpenFailed();
  } else if (DialogueManager* story = DialogueManager::FindInstance()) {
    rt::Debug("문자 화면이 없어 다음 줄로 넘어갑니다: " + file);
    // With no messenger nothing else would move the story on, so it is sent to its next line here
    // and the message stays unread.
    ++story->index;
    story->b_readyToClick = true;
    story->Click();
  }
  // Only a conversation that was shown counts as read; one that could not be loaded stays new.
  if (read && e != kEtc) rt::PlayerPrefs().SetInt(file, 1);
  // The board goes away whether or not the conversation could be shown, since the story has moved
  // on in either case.
  if (rt::FadeGroup* board = wednesDayCellphone.get()) {
    board->alpha = 0;
    board->object().SetActive(false);
  }
  // The used entry is emptied. Until SetData fills it again, a press on it only writes the log
  // line.
  SlotOf(e).file->clear();
}

// One call makes one press: the first selects an entry, and the next finds it selected and presses
// it again to open it.
void WednesdayManager::AutoplayPress() {
  for (Entry e : {kJy, kHn, kRl, kEtc})
    if (*SlotOf(e).clicking) {
      PressEntry(e);
      return;
    }
  // Openable lists the entries in the order of Entry, so the chosen position can be passed on as
  // an entry. A negative answer means no press.
  const int pick = rt::Autoplay::Instance().Choose(Openable());
  if (pick >= 0) PressEntry(pick);
}

void WednesdayManager::PressEntry(int e) {
  switch (e) {
    case kJy: OnClickJyButton(); break;
    case kHn: OnClickHnButton(); break;
    case kRl: OnClickRlButton(); break;
    default: OnClickEtcButton(); break;
  }
}

std::vector<bool> WednesdayManager::Openable() const {
  // Her file name may still be filled while she is away, so the index is checked too; otherwise
  // the headless player could pick an entry that only gives a notice.
  const bool jiyooAway = Progress() && Progress()->jyIndex == kJiyooAwayIndex;
  return {!jyFileName.empty() && !jiyooAway, !hnFileName.empty(), !rlFileName.empty(), !etcFileName.empty()};
}

// ---- Reset and test hooks --------------------------------------------------------------------

void WednesdayManager::DeleteAllWednesdayIndex() {
  rt::Prefs& prefs = rt::PlayerPrefs();
  // Removes the keys jy_1 to jy_10 and the same for rl and hn. They equal the file names C_OnClick
  // marks as read, so the first-time messages are offered again.
  for (const char* code : {"jy", "rl", "hn"})
    for (int i = 1; i <= kFirstTimeMessages; ++i) prefs.DeleteKey(std::string(code) + "_" + std::to_string(i));
  if (MyEvent* p = Progress()) p->jyIndex = p->hnIndex = p->rlIndex = 0;
}

void WednesdayManager::test3() {
  DataManager* data = DataManager::FindInstance();
  if (!data) return;
  PlayerData& s = data->playerData;
  // Sets the affection of the heroine named in 캐릭터명; any other name changes nothing.
  if (캐릭터명 == "지유") s.지유호감도 = 호감도;
  else if (캐릭터명 == "한나") s.한나호감도 = 호감도;
  else if (캐릭터명 == "루리") s.루리호감도 = 호감도;
}

void WednesdayManager::test4() {
  MyEvent* p = Progress();
  if (!p) return;
  // Sets the episode index of the heroine named in 캐릭터명, which decides the row SetData picks when
  // the board next opens.
  if (캐릭터명 == "지유") p->jyIndex = 에피소드인덱스;
  else if (캐릭터명 == "한나") p->hnIndex = 에피소드인덱스;
  else if (캐릭터명 == "루리") p->rlIndex = 에피소드인덱스;
}

// Gathers the file names the board can offer, each once and in the order first met. Empty rows and
// null files are skipped.
std::vector<std::string> WednesdayManager::BoardConversations() {
  std::vector<std::string> names;
  auto add = [&names](const std::optional<Row>& row) {
    if (!row) return;
    for (const char* f : {row->file, row->repeatFile})
      if (f && std::find(names.begin(), names.end(), f) == names.end()) names.emplace_back(f);
  };
  // Past the tables' last index every row function answers its closing repeat.
  for (int i = 0; i <= 13; ++i) {
    add(JiyooRow(i));
    add(HannahRow(i));
    add(RuliRow(i));
  }
  for (const Row& row : kGroupChat) add(row);
  return names;
}
