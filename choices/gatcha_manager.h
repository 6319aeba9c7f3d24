// The trait gacha: a slot machine that grants one trait of a pool. The trait and its grade are
// decided, granted and saved as the resume point before the reel turns; the reel's length and
// its upgrades only tell the grade. One reroll is paid for by a rewarded ad; OK closes the panel
// and starts the trait's scenario.
//
// A pool that cannot be read, that holds no trait, or whose trait has no scenario does not hold
// the story: the panel closes (or never shows) and the story goes on at the next line.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "choices/gatcha_pool.h"
#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "runtime/guard.h"

class GatchaManager : public rt::Behaviour {
 public:
  static GatchaManager& GetInstance() { return rt::GetInstance<GatchaManager>("GatchaManager"); }
  // Find-only: null when the scene has none; for queries, which must never create.
  static GatchaManager* FindInstance() { return rt::FindInstance<GatchaManager>(); }

  static constexpr const char* kFolder = "Assets/GatchaData/";
  // Rolling times by grade, seconds; the upgrades come at 4.5 s and 6.5 s.
  static constexpr double kRollSeconds[3] = {4, 6, 8};

  GatchaPool gatchaPool;

  // Set by the scene layout. The panel carries a FadeGroup; the result group a FadeGroup whose
  // first button is the reroll and second OK.
  rt::ObjectRef gatchaPanel;
  rt::Ref<rt::Image> machineImage;
  std::array<rt::Picture, 3> machineSprite;
  rt::Ref<rt::Image> effectImage;
  std::array<rt::Picture, 2> effectSprite;
  rt::ObjectRef resultGroup;
  rt::Ref<rt::Button> gatchaReRollBtn;
  rt::AudioClip gatchaSound, upgrade, upgrade2;
  std::array<rt::AudioClip, 3> finish;
  // A reel item: its first child's text shows the trait; it carries a GatchaSound.
  std::unique_ptr<rt::Object> dummyTemplate;
  rt::ObjectRef dummyTransform;

  std::string gatchaFileName;
  rt::AssetHandle<rt::TextAsset> handle;
  bool b_reroll = false;
  bool b_pressReRoll = false;
  bool b_pressOK = false;
  float possibility[3] = {85, 10, 5};
  float speed = 2000;
  int targetGrade = 0;
  std::string targetAbility;
  int targetIndex = 0;
  int stopTriggerIndex = 0;
  bool b_stop = false;
  std::string testFileName;

  void Awake() override;

  // The interpreter's hand-off: false (with a log line) when the panel cannot open at all, and
  // the caller goes on with the story itself.
  bool OpenGatcha(const std::string& fileName);
  rt::Routine C_OpenGatcha(std::string _fileName);
  // Loads the pool, draws and grants the trait, builds the reel; `ok` says whether it could.
  rt::Routine C_SetGatcha(std::string _fileName, bool& ok);
  // The draw of C_SetGatcha: grades until one whose list is not empty, then a trait of it, into
  // targetGrade and targetAbility; r is the last grade draw. False for a pool with no trait.
  bool DrawTrait(int& r);
  int GetTargetGrade();
  // The same, telling the draw r it was made from.
  int GetTargetGrade(int& r);
  // The grade of a draw r (0..100), with its log line.
  int GradeFor(int r);
  rt::Routine C_DrawLot();
  void GenerateDummy(const std::string& _dummyAbility);
  rt::Routine C_OutputButton();
  void OnClickOkButton();
  void OnClickReRoll();
  rt::Routine C_OnClickReRoll();
  rt::Routine C_CloseGatcha(rt::FlagGuard press);

  bool IsOpen() const;
  // The reel items in order.
  std::vector<rt::Object*> Reel() const;
  // The reroll ad is being shown.
  bool rerollAdPlaying = false;
  // The reroll ad ended without a full view: the result stays, the button is free again.
  void RerollRefused();

  // Developer hook for trying the gacha by hand; nothing in the game calls it.
  // In brackets, out of reach of a test framework's TEST macro.
  void (TEST)();

 private:
  rt::FadeGroup* PanelGroup() const;
  rt::FadeGroup* ResultGroup() const;
  rt::Button* OkButton() const;
  static bool LoadPool(const std::string& text, GatchaPool& out, std::string& error);
  // The resume point of this gacha's saving moment: keys and both snapshots together.
  static void SaveResumePoint(const std::string& scenario, int index);
  void Report(int r) const;
  void HidePanel();
  // Gives the story back at the line after the one that opened the gacha.
  void ContinueStory();
  void PlayEffect(const rt::AudioClip& clip);
  bool AutoplayPress();

  // The scenario the OK starts; the story's next line when the trait has none.
  std::string nextScenario_;
  // The story's place when the gacha opened, for a pool whose trait has no scenario.
  std::string openedIn_;
  int openedAt_ = 0;
  // The trait was gained by this draw (a reroll takes back only what the draw gave).
  bool granted_ = false;
  bool resultsShown_ = false;
  int openTicket_ = 0;
  bool autoRerolled_ = false;
};
