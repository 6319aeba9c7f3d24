// 최범's phone, pulled up from the bottom of the screen at any time: a main screen with app
// buttons, the trait list, the chat list with the heroines' pictures and status lines, and the
// school record with the predicted exam rank and grade and a countdown to the next exam.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "script/ui_sprite.h"

class DataManager;

class CellphoneController : public rt::Behaviour {
 public:
  static CellphoneController& GetInstance() { return rt::GetInstance<CellphoneController>("CellphoneController"); }
  static CellphoneController* FindInstance() { return rt::FindInstance<CellphoneController>(); }

  enum Screen { kMain = 1, kAbility = 2, kChatting = 3, kScore = 4 };
  static constexpr float kClosedHeight = -1080;
  // From this day on the chat app can be opened.
  static constexpr int kChatFromDay = 9;

  rt::Ref<DataManager> dataManager;
  // Set by the scene layout. The phone's first child is the frame of every screen; children 1
  // to 4 are the screens main, ability, chatting and score.
  rt::ObjectRef cellphone;
  rt::Ref<rt::Button> katokButton;
  rt::Ref<rt::Image> jyProfileImage, hnProfileImage, rlProfileImage;
  std::array<UiSprite, 6> jyProfileSprite, hnProfileSprite, rlProfileSprite;
  UiSprite normalProfileSprite;
  rt::Ref<rt::Text> jyConditionText, hnConditionText, rlConditionText;
  rt::Ref<rt::Text> gradeText, orderText;
  rt::Ref<rt::Text> d_DayText, nextSchedule;
  // The buttons the headless player's visit presses, and its own button that no pointer reaches.
  rt::Ref<rt::Button> phoneButton, abilityButton, scoreButton, closeButton, autoplayVisit;

  bool b_busy = false;
  int testIQ = 0;

  void Update() override;

  void OpenCellphone();
  void CloseCellphone();
  rt::Routine C_Cellphone(bool _open);
  void GoMain();
  void GoAbility();
  void GoChatting();
  void GoScore();
  void GoScreen(int _index);
  void InitChattingScreen();
  void InitScoreScreen(int _등수);
  void TestIq();

  // The predicted rank for an intelligence: 500 at 0 down to 1 at 200, cut toward zero.
  static int RankOf(int 지능);
  // The grade text of a rank; none for a rank past the last cut-off (the text stays as it was).
  static std::optional<std::string> GradeOf(int rank);
  // The countdown and the next exam's name and date on a day.
  static void CountdownOf(int day, std::string& dDay, std::string& next);
  // Affection stage 0 to 5 of the chat screen.
  static int StageOf(int affection);
  // Status line of heroine 0 (지유), 1 (한나) or 2 (루리) at a stage.
  static const char* StatusOf(int heroine, int stage);

  // The headless player's visit: every screen the phone's buttons reach, then closed again.
  rt::Routine C_Visit();

 private:
  DataManager* Data();
  int Day() const;
  void ReportScreen(int index);
  // OpenCellphone took the story's tap away; CloseCellphone gives back only what it took.
  bool b_tookStoryTap = false;
  bool b_visiting = false;
  int visitedDay_ = -1;
};
