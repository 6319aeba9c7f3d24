// The choice panel: a question and one button per entry of a choice file. The interpreter
// opens it for 선택지출력 and hands the story over; the panel gives it back by loading the
// scenario a button leads to, or, when the file cannot be shown at all, by going on at the
// line after the one that opened it.
//
// b_Clicked is the one-press guard of the whole panel, shared by the normal buttons, the
// ad-backed buttons and the ad glue: whoever takes it (TakePress) holds it in a FlagGuard, so
// a press that ends, fails or is stopped never leaves the panel locked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "choices/choice_info.h"
#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/guard.h"
#include "runtime/record_cache.h"

class ChoiceManager : public rt::Behaviour {
 public:
  static ChoiceManager& GetInstance() { return rt::GetInstance<ChoiceManager>("ChoiceManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static ChoiceManager* FindInstance() { return rt::FindInstance<ChoiceManager>(); }

  static constexpr const char* kFolder = "Assets/ChoiceData/";

  // Set by the scene layout. The panel carries a FadeGroup; its second child is the button
  // frame, a GridLayout that receives the buttons.
  rt::ObjectRef panel;
  rt::ObjectRef frameTransform;
  // A normal button: condition text first, caption second, random marker (hidden) third. An
  // ad button: reward caption first, caption second. Both carry a Button.
  std::unique_ptr<rt::Object> normalButtonTemplate;
  std::unique_ptr<rt::Object> adButtonTemplate;
  rt::Ref<rt::Text> questionText;

  ChoiceInfo choiceInfo;
  bool b_Clicked = false;
  // Started once the ad reward is earned; emptied by the ad glue.
  std::string adsNextScenario;
  rt::AssetHandle<rt::TextAsset> handle;
  std::string fileNameForTest;

  void Awake() override;
  void Start() override;

  // Starts C_OpenChoicePanel; false (with a log line) when the panel cannot open at all, and
  // the caller goes on with the story itself. Once it returns true the panel owns the story.
  bool OpenChoicePanel(const std::string& fileName);
  rt::Routine C_OpenChoicePanel(std::string _fileName);
  // Fades the panel out and empties it; `press` (the press that closes it) is held meanwhile.
  void CloseChoicePanel(rt::FlagGuard press = {});
  rt::Routine C_CloseChoicePanel(rt::FlagGuard press = {});
  // Loads "Assets/ChoiceData/" + name + ".json" into choiceInfo; `ok` says whether it could.
  rt::Routine C_LoadChoiceData(std::string _fileName, bool& ok);

  // The panel's press guard, or an empty guard when a press is already being handled.
  rt::FlagGuard TakePress();
  bool IsOpen() const;
  // The file the panel shows (or showed last).
  const std::string& fileName() const { return fileName_; }

  // Developer hooks for trying the panel by hand; nothing in the game calls them. The name in
  // brackets is out of reach of a test framework's TEST macro.
  void (TEST)();
  void TEST2();

 private:
  rt::FadeGroup* Group() const;
  void BuildButtons(bool continueChoice);
  void ReportChoice() const;
  bool AnyPressable() const;
  void Empty();
  // Gives the story back at the line after the one that opened the panel.
  void ContinueStory();
  // The headless player's press: one button by the --choose policy, an ad-backed one at most
  // once per opening.
  bool AutoplayPress();

  std::string fileName_;
  int openTicket_ = 0;
  rt::RecordCache<ChoiceInfo> parsedChoices_;
  std::vector<bool> autoPressed_;
};
