// The Wednesday message board: one entry for each heroine and one for a group chat. Each
// heroine's entry offers the message that fits her episode index, or a short repeat message
// once that one has been read; the group chat offers one of four at random and is never marked.
// The player taps an entry to select it and again to read it in the messenger; the story goes
// on from the conversation's end. One conversation is read per Wednesday.
#pragma once

#include <string>
#include <vector>

#include "runtime/components.h"
#include "runtime/engine.h"

class WednesdayManager : public rt::Behaviour {
 public:
  static WednesdayManager& GetInstance() { return rt::GetInstance<WednesdayManager>("WednesdayManager"); }
  static WednesdayManager* FindInstance() { return rt::FindInstance<WednesdayManager>(); }

  static constexpr const char* kJiyooAway = "지유와는 현재 대화를 할 수 없습니다만?";
  static constexpr int kJiyooAwayIndex = 8;

  // Set by the scene layout, one of each per entry: jy (지유), hn (한나), rl (루리), etc (group chat).
  rt::Ref<rt::Text> jyHeadline, hnHeadline, rlHeadline, etcHeadline;
  rt::Ref<rt::Text> jyMailQty, hnMailQty, rlMailQty, etcMailQty;
  rt::ObjectRef jyFrame, hnFrame, rlFrame, etcFrame;
  rt::Ref<rt::Animator> jyAnimator, hnAnimator, rlAnimator, etcAnimator;
  rt::Ref<rt::FadeGroup> wednesDayCellphone;
  // A button no pointer reaches; the headless player presses it to pick and open an entry.
  rt::Ref<rt::Button> autoplayPick;

  std::string jyFileName, hnFileName, rlFileName, etcFileName;
  bool b_jyClicking = false, b_hnClicking = false, b_rlClicking = false, b_etcClicking = false;
  // True while the board slides in; taps are ignored meanwhile.
  bool b_sliding = false;

  // Developer values for trying the board by hand; nothing in the game sets them.
  std::string 캐릭터명;
  int 호감도 = 0;
  int 에피소드인덱스 = 0;

  void Update() override;

  rt::Routine C_OpenWednesdayCellphone();
  void TestSetData();
  void SetData();
  void InitButtonInfo();

  void OnClickJyButton();
  void OnClickHnButton();
  void OnClickRlButton();
  void OnClickEtcButton();
  rt::Routine C_OnClickJyButton();
  rt::Routine C_OnClickHnButton();
  rt::Routine C_OnClickRlButton();
  rt::Routine C_OnClickEtcButton();

  // The game-over reset: the first-time read marks and the three episode indices.
  void DeleteAllWednesdayIndex();

  void test3();
  void test4();

  // The entries that a press would open now, in the order jy, hn, rl, etc.
  std::vector<bool> Openable() const;
  // The headless player's press: the first picks an entry by the run's policy and selects it,
  // the next opens it.
  void AutoplayPress();

  // Every conversation the board's tables can open, for the writers' linter.
  static std::vector<std::string> BoardConversations();

 private:
  enum Entry { kJy = 0, kHn = 1, kRl = 2, kEtc = 3 };
  struct Slot {
    rt::Ref<rt::Text>* headline;
    rt::Ref<rt::Text>* qty;
    rt::ObjectRef* frame;
    rt::Ref<rt::Animator>* animator;
    std::string* file;
    bool* clicking;
  };
  Slot SlotOf(Entry e);
  rt::Routine C_OnClick(Entry e);
  void Select(Entry e);
  void PressEntry(int e);
  void ReportBoard(const std::vector<bool>& filled) const;
  // One open at a time: a second press while the conversation loads opens nothing.
  bool b_opening = false;
};
