// Every change of the eight stats and of the owned traits during play goes through here. A
// change can announce itself: the stamina and mental bars and the money counter run to the new
// value, and a notice box slides in with a coloured sentence and a sound. The phone's trait
// list is rebuilt from the live trait list after every change.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/assets.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/engine.h"
#include "state/player_data.h"

class DataManager;

class PlayerDataController : public rt::Behaviour {
 public:
  static PlayerDataController& GetInstance() {
    return rt::GetInstance<PlayerDataController>("PlayerDataController");
  }
  // Find-only: null when the scene has none; for queries, which must never create.
  static PlayerDataController* FindInstance() { return rt::FindInstance<PlayerDataController>(); }

  // Holder of playerData and playerAbility; found when first needed.
  rt::Ref<DataManager> dataManager;

  // Set by the scene layout. The bars are moved horizontally: x -300 is empty, 0 is full.
  rt::ObjectRef hpBar, mpBar;
  rt::Ref<rt::Text> hpText, mpText, moneyText;
  // The notice box; its first child carries the text. Boxes are made under systemTransform.
  std::unique_ptr<rt::Object> systemBoxTemplate;
  rt::ObjectRef systemTransform;
  float systemBoxTargetTime = 0.3f;
  float delayTime = 1.7f;
  // Trait box per family index 0..3; the first child of a box carries the trait's name.
  std::array<std::unique_ptr<rt::Object>, 4> abilityBoxTemplate;
  // The phone's trait list area; the boxes are its children.
  rt::ObjectRef cellphoneScreen;
  rt::AssetHandle<rt::AudioClip> successEffectClip, failEffectClip, normalEffectClip;
  // The notice sounds play here; the controller's own object carries it.
  rt::Ref<rt::AudioSource> audioSource;

  // True while a notice box slides in or rests.
  bool b_noticeLock = false;

  // Inputs of the test entries.
  std::string testStat;
  int testAmount = 0;
  std::string testAbility;
  bool testIsgained = true;
  std::string resultString;

  void Awake() override;
  void Start() override;

  void ChangeStat(std::string _stat, int _amount, bool _notifying);
  void ChangeAbility(std::string _ability, bool _isGained, bool _notifying);

  void OutputStatChanging(std::string _stat, int _amount);
  rt::Routine C_OutputStatChanging(std::string _stat, int _amount);
  void OutputSystem(std::string _result);
  rt::Routine C_OutputSystem(std::string _result);

  // Thousands separated by commas; zero gives the empty string.
  static std::string GetThousandCommaText(int _data);

  // Fills the status display and the live trait list from the record.
  void InitPlayerData();
  // The phone's trait list in order of gain, for the phone's trait screen.
  void InitPlayerAbility();

  // Test entries; the game never calls them.
  void Test();
  void Test3();
  void 특성테스트();

  // The field a stat key names, or null for a name that is none of the eight.
  static int* FindStat(PlayerData& data, std::string_view key);
  // The highest value a stat keeps; money has none.
  static int UpperBound(std::string_view key);
  // The family index (0..3) whose text contains the trait, tested 2, 1, 0, 3; -1 for none.
  static int FamilyOf(std::string_view trait);
  static bool IsItem(std::string_view trait);
  // The sentence of a stat change, as the notice shows it.
  static std::string StatSentence(const std::string& stat, int amount);
  // The text colour ("" for none) and the sound of a notice: 0 success, 1 fail, 2 normal.
  static void NoticeStyle(const std::string& sentence, std::string& color, int& sound);

 private:
  DataManager& Data();
  rt::Routine C_InitAfterStart();
  // Destroys the boxes of the trait list.
  void ClearTraitBoxes();
  // One box per trait, grouped by family in the order 2, 1, 0, 3.
  void CreateTraitBoxesByFamily();
  void CreateTraitBox(int family, const std::string& trait);
  void ShowBar(const rt::ObjectRef& bar, const rt::Ref<rt::Text>& text, float value);
  void ShowMoney(long long value);
};
