// The part-time job board: two jobs drawn from the job list and one button that, after a
// rewarded ad, replaces them with four newly drawn ones. A job press starts the job's scenario,
// or its second-visit scenario once the job has been taken before. The interpreter opens the
// board for 알바선택지출력 and hands the story over; a job press gives it back.
//
// b_Clicked is the board's one-press guard, shared by the job buttons, the ad button and the ad
// glue; whoever takes it (TakePress) holds it in a FlagGuard, so a press that ends, fails or is
// stopped never leaves the board locked. A board nobody can press closes and the story goes on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "choices/choice_info.h"
#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/guard.h"

// The job list of the content: the entries of the board, each a choice entry.
struct PartTimeJobList {
  std::vector<ButtonInfo> partTimejobButtonInfo;
};
RT_RECORD(PartTimeJobList, partTimejobButtonInfo)

class PartTimeJobChoiceManager : public rt::Behaviour {
 public:
  static PartTimeJobChoiceManager& GetInstance() {
    return rt::GetInstance<PartTimeJobChoiceManager>("PartTimeJobChoiceManager");
  }
  // Find-only: null when the scene has none; for queries, which must never create.
  static PartTimeJobChoiceManager* FindInstance() { return rt::FindInstance<PartTimeJobChoiceManager>(); }

  // Where a board opened at quit resumes.
  static constexpr const char* kResumeScenario = "PT_UDT_Intro1_N";
  // The café job is 루리's and opens with her fourth episode.
  static constexpr const char* kCafeCaption = "루리네 카페 알바 (★★☆) ";
  // The transcript's name of the board, in place of a choice file.
  static constexpr const char* kFileName = "PartTime";

  // Set by the scene layout. The board carries a FadeGroup; its second child is the button area.
  rt::ObjectRef partTimeJobPanel;
  rt::ObjectRef partTimejobPaneltransform;
  // A job: caption second child, marker fourth; the ad button. Both carry a Button.
  std::unique_ptr<rt::Object> jobButtonTemplate;
  std::unique_ptr<rt::Object> adButtonTemplate;
  // The content's job list; the scene layout sets jobListAddress to it.
  static constexpr const char* kJobList = "Assets/PartTimeData/PartTimeJobs.json";
  // The content file that holds the job list, read at the first opening.
  std::string jobListAddress;

  rt::ObjectRef respawnBtn;
  bool b_Clicked = false;
  std::vector<ButtonInfo> partTimejobButtonInfo;

  void Awake() override;
  void Update() override;

  // The interpreter's hand-off: false (with a log line) when the board cannot open at all.
  bool OpenPartTimeJobPanel();
  rt::Routine C_OpenPartTimeJobPanel();
  rt::Routine C_GenerateFirstAnnouncement();
  void OnClickGenerateSecondAnnouncementButton();
  void GenerateSecondAnnouncement();
  rt::Routine C_GenerateSecondAnnouncement();
  void ClosePartTimeJobPanel(rt::FlagGuard press = {});
  rt::Routine C_ClosePartTimeJobPanel(rt::FlagGuard press = {});

  // The board's press guard, or an empty guard when a press is already being handled.
  rt::FlagGuard TakePress();
  bool IsOpen() const;
  // 30 swaps of two positions drawn independently; the order stays for the next board.
  void Shuffle();
  // Live buttons of the button area, in order.
  std::vector<rt::Object*> Buttons() const;

  // Developer hook for trying the board by hand; nothing in the game calls it.
  void Test1();

 private:
  rt::FadeGroup* Group() const;
  rt::Routine C_LoadJobs();
  void ClearButtons();
  void CreateJob(const ButtonInfo& info, bool withMarker);
  // The ad button can be pressed: online, the part-time ad loaded, no press in hand.
  bool AdUsable() const;
  void ReportJobs(int announcement) const;
  bool AnyPressable() const;
  // Closes a board nobody can press and gives the story back.
  void GiveUp(const std::string& why);
  bool AutoplayPress();

  rt::AssetHandle<rt::TextAsset> handle_;
  bool jobsLoaded_ = false;
  bool closing_ = false;
  bool announcing_ = false;
  bool autoAdPressed_ = false;
  int openTicket_ = 0;
};
