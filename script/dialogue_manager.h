// The scenario interpreter: owns the script being played and the index of the next line, loads
// scenarios by name and plays one line per tap (or per auto advance). Panels stop the story by
// clearing the ready flag and give it back by loading a scenario or by setting the flag and
// calling Click().
#pragma once

#include <array>
#include <set>
#include <string>

#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/record_cache.h"
#include "script/command_table.h"
#include "script/script_records.h"
#include "script/setting_data.h"
#include "script/ui_sprite.h"

namespace command {
struct FlowWords;
}

class DialogueManager : public rt::Behaviour {
 public:
  static DialogueManager& GetInstance() { return rt::GetInstance<DialogueManager>("DialogueManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static DialogueManager* FindInstance() { return rt::FindInstance<DialogueManager>(); }

  // Indices into nameTagSprite.
  enum NameTag { kTagProtagonist = 0, kTagJiyoo = 1, kTagHannah = 2, kTagRuli = 3, kTagOther = 4 };

  스크립트 dialogue;
  std::string nowScenarioName;
  // The next line to play; the line count once the last line has played.
  int index = 0;
  bool b_testMode = false;

  // Set by the scene layout.
  rt::Ref<rt::Button> skipButton;
  rt::ObjectRef nameBox;  // carries a FadeGroup and an Image
  rt::Ref<rt::Text> nameText;
  std::array<UiSprite, 5> nameTagSprite;
  rt::Ref<rt::Text> dialogueText;
  rt::Ref<rt::Image> dialogueTail;

  // The one gate of the story: a tap may start the next line only while it is set.
  bool b_readyToClick = true;

  void Awake() override;

  // Loads a scenario from its first line and plays it.
  void GetDialogue(const std::string& fileName);
  rt::Routine C_GetDialogue(std::string fileName);
  // Loads a scenario positioned at a line without playing it; the caller sets the ready flag
  // and starts C_Click().
  void LoadDialogue(const std::string& fileName, int targetIndex);
  rt::Routine C_LoadDialogue(std::string fileName, int targetIndex);
  // True when the last load could not read its scenario (the story then stays stopped).
  bool loadFailed() const { return b_loadFailed; }

  // The writers' reload: the playing script replaced by a newer copy of its own file. Only
  // between lines: not while a line is being played (its command may be running) nor while a
  // scenario is being read; the caller tries again on a later frame.
  bool CanReplaceScript() const { return !nowScenarioName.empty() && !b_playingLine && !b_reading; }
  // Takes the new script and keeps the place in it: the line on show keeps its index, clamped
  // to the new length, and a story that waited after it waits there still. Nothing is run or
  // saved: the resume keys, the read marks and the backlog stay as they were.
  void ReplaceScript(스크립트 script);
  // Shows the line on show again from the script as it is now (its text, colour and speaker),
  // at once, and reports it as a "line".
  void ShowLineAgain();
  // The index of the line on show; -1 before the script has shown one.
  int shownIndex() const { return shownIndex_; }

  // Plays the line at `index`, and on through the lines that follow it without a tap.
  void StartClick();
  rt::Routine C_Click();
  // Runs the executor command of the line at `index`.
  rt::Routine C_Command();

  // Text presentation.
  rt::Routine C_Typing();
  void DialogueTail();
  rt::Routine C_DialogueTail();
  void DialogueAuto();
  rt::Routine C_DialogueAuto();
  // A tap on the dialogue; also how the messenger and the fake exam choice give control back.
  void Click();
  // The story is waiting for a tap: ready, typed, in touch mode, with a line (or the end of
  // the script) still to reach.
  bool WaitsForTap() const;

  void GetRandomFunEvent();
  void GetRandomStudyEvent();
  // The numbers the weekend draws can give (FUN_EVENT_n, STUDY_EVENT_n); the writers' linter
  // asks the same question.
  static constexpr int kFunEvents = 10;
  static constexpr int kStudyEvents = 13;
  static bool FunEventCanBe(int n);
  static bool StudyEventCanBe(int n, bool ruliLikesYou);

  // Developer hooks for trying a scenario by hand; nothing in the game calls them.
  void TestModeOn() { b_testMode = !b_testMode; }
  void Test();

 private:
  // The flow words of the command table hand the story over through the hand-offs below.
  friend struct command::FlowWords;

  // The messenger hands a finished conversation to the choice panel through OpenChoicePanel.
  friend class DialogueCellphoneManager;
  static int NameTagOf(const std::string& name);

  // The stored settings; a new player's while the scene has no data manager.
  const SettingData& Settings() const;
  rt::Routine C_ReadScenario(std::string name, 스크립트& out, bool& ok);
  void SetResumePoint(const std::string& name, int reached);
  void SetSkipButton(const std::string& name);
  void ShowNameBox(const 단위& line);
  void StopVoices();
  void ReportCommand(const command::Parsed& command) const;
  void NoteMissing(const std::string& what);

  // Hand-offs to the owners of other subsystems; each is one small function.
  void OpenNextDayPanel();
  void AddToBacklog();
  void SaveResumeSnapshots();
  rt::Routine C_FadeLoadingCover();
  bool ChoicePanelActive();
  void ClearSkipPressed();
  void OfferWayBackToTitle();
  bool OpenGatcha(const std::string& pool);
  bool OpenPartTimeJobPanel();
  bool OpenChoicePanel(const std::string& file);
  bool OpenWednesdayCellphone();
  bool OpenDialogueCellphone(const std::string& file);
  bool PlayEndingCredit();
  void GameOverClearData();
  rt::Routine C_OpenFakeChoicePanel(bool& opened);

  // A click routine is playing a line; held by a guard in that routine's frame.
  bool b_playingLine = false;
  // The end of the current script has been reached (the next-day panel was asked for).
  bool b_endReached = false;
  bool b_loadFailed = false;
  // A scenario file is being read; held by a guard in the reading routine's frame.
  bool b_reading = false;
  int shownIndex_ = -1;
  // A newer load supersedes one still waiting for its asset.
  int loadTicket_ = 0;
  rt::RecordCache<스크립트> scenarios_;
  rt::RoutineHandle tail_;
  std::set<std::string> noted_;
};
