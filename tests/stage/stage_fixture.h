// A game scene with the stage only: the real stage layout (layers, templates, overlays, the
// managers and their preset pictures) on a content folder holding a small picture or sound
// file for every address the stage expects, as the placeholder generator makes them. The
// interpreter's text and name box and the settings panel's channels are plain objects here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/scenes/game_layout.h"
#include "runtime/audio.h"
#include "runtime/components.h"
#include "runtime/json_record.h"
#include "script/dialogue_manager.h"
#include "script/setting_panel_manager.h"
#include "stage/character_info.h"
#include "stage/sprite_manager.h"
#include "state/data_manager.h"
#include "state/day_manager.h"
#include "tests/support/game_test.h"

namespace stage_test {

inline constexpr int kStageScene = 40;

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A 1x1 PNG; the headless backend only measures it.
inline std::string TinyPng() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D,
      0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(png), sizeof png);
}

// Silent mono 16-bit PCM of the given length; FFmpeg reads its length whatever the file is named.
inline std::string SilentWav(double seconds) {
  const std::uint32_t rate = 8000;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  const std::uint32_t data = samples * 2;
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  out.append(data, '\0');
  return out;
}

// Seconds of the fixture's clips by folder.
inline constexpr double kBgmLength = 30;
inline constexpr double kEffectLength = 8;
inline constexpr double kVoiceLength = 1.5;

// Writes every address of the stage's asset list, and the labels.json of its label lines.
inline void WriteStageContent(const std::filesystem::path& root) {
  std::ifstream list(std::filesystem::path(TEST_SOURCE_DIR) / ".." / "content" / "asset_list.txt");
  std::map<std::string, std::vector<std::string>> labels;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty()) continue;
    std::string address = line;
    if (line.rfind("label:", 0) == 0) {
      const auto space = line.find(' ');
      address = line.substr(space + 1);
      labels[line.substr(6, space - 6)].push_back(address);
    }
    if (address.ends_with(".mp3")) {
      const double len = address.find("/Bgm/") != std::string::npos      ? kBgmLength
                         : address.find("/Effect/") != std::string::npos ? kEffectLength
                                                                         : kVoiceLength;
      WriteBytes(root / address, SilentWav(len));
    } else {
      WriteBytes(root / address, TinyPng());
    }
  }
  // Frames listed out of order, and a set with a frame number missing, for the letter tests.
  for (const char* f : {"2", "0", "1"}) {
    const std::string a = std::string("Assets/Images/Letter/test_shuffled_") + f + ".png";
    WriteBytes(root / a, TinyPng());
    labels["test_shuffled"].push_back(a);
  }
  for (const char* f : {"0", "1", "3"}) {
    const std::string a = std::string("Assets/Images/Letter/test_gap_") + f + ".png";
    WriteBytes(root / a, TinyPng());
    labels["test_gap"].push_back(a);
  }
  WriteBytes(root / "labels.json", rt::Json(labels).dump());
}

class StageTest : public testing_support::GameTest {
 protected:
  static void SetUpTestSuite() {
    content_ = testing_support::MakeTempDir("stage-content");
    WriteStageContent(content_);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(content_, ec);
  }
  std::filesystem::path ContentRoot() const override { return content_; }

  void SetUp() override {
    GameTest::SetUp();
    engine->RegisterScene(kStageScene, "Stage", [](rt::Scene& s) {
      rt::Object& canvas = s.CreateObject("Canvas");
      canvas.size = {rt::kCanvasWidth, rt::kCanvasHeight};
      scenes::BuildStageLayers(canvas);
      // What the dialogue interface and the settings panel bring in the real scene.
      rt::Object& text = canvas.AddChild("DialogueText");
      text.Add<rt::Text>().text = "대사";
      rt::Object& nameBox = canvas.AddChild("NameBox");
      nameBox.Add<rt::FadeGroup>();
      auto& dm = canvas.AddChild("DialogueManager").Add<DialogueManager>();
      dm.dialogueText = text.Get<rt::Text>();
      dm.nameBox = nameBox.ref();
      rt::Object& audio = canvas.AddChild("Audio");
      auto& panel = audio.Add<SettingPanelManager>();
      panel.bgmSpeaker = &audio.AddChild("Bgm").Add<rt::AudioSource>();
      panel.effectSpeaker = &audio.AddChild("Effect").Add<rt::AudioSource>();
      panel.jiyooSpeaker = &audio.AddChild("Jiyoo").Add<rt::AudioSource>();
      panel.hannahSpeaker = &audio.AddChild("Hannah").Add<rt::AudioSource>();
      panel.ruliSpeaker = &audio.AddChild("Ruli").Add<rt::AudioSource>();
      scenes::BuildStageOverlays(canvas);
      s.CreateObject("Runner");
    });
    engine->LoadSceneNow(kStageScene);
    // The preset pictures arrive.
    Step(3);
  }

  SpriteManager& stage() { return SpriteManager::GetInstance(); }
  DialogueManager& dialogue() { return DialogueManager::GetInstance(); }
  rt::Object& characters() { return *stage().characterTransform; }
  rt::Object* Find(const char* name) { return rt::FindObject(name); }

  rt::RoutineHandle Start(rt::Routine r) { return rt::StartRoutine(*rt::FindObject("Runner"), std::move(r)); }
  // Steps until the routine has ended; the frames it took (-1 when it did not end in time).
  int Finish(const rt::RoutineHandle& h, double maxSeconds = 30) {
    int frames = 0;
    while (h.running()) {
      if (frames > maxSeconds / kFrame) return -1;
      Step();
      ++frames;
    }
    return frames;
  }
  int Run(rt::Routine r, double maxSeconds = 30) { return Finish(Start(std::move(r)), maxSeconds); }

  static float Alpha(const rt::Object* o) {
    const auto* g = o ? o->Get<rt::FadeGroup>() : nullptr;
    return g ? g->alpha : -1;
  }
  // The characters on the layer that are not being destroyed, by name in child order.
  std::vector<std::string> OnStage() {
    std::vector<std::string> names;
    for (const auto& c : characters().children())
      if (!c->pendingDestroy()) names.push_back(c->name);
    return names;
  }
  std::string Picture(const rt::Image* img) { return img ? SpriteManager::PictureName(img->picture) : "?"; }

  // Draws a heroine and waits for the draw to end.
  void Draw(const char* name, int pose, int clothe, int expression, float t = 0.5f) {
    ASSERT_GT(Run(stage().C_DrawCharacter(name, pose, clothe, expression, t)), 0);
  }

  static std::filesystem::path content_;
};

inline std::filesystem::path StageTest::content_;

}  // namespace stage_test
