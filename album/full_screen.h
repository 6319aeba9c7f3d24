// The album's full-screen viewer: loads every picture of a slot's label, orders the series by
// the number after "~" in each picture's name, shows one picture per tap and lets the pictures
// go after the last one.
#pragma once

#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/components.h"
#include "runtime/engine.h"

class FullScreen : public rt::Behaviour {
 public:
  // Set by the scene layout: the viewer's own picture.
  rt::Ref<rt::Image> image;

  rt::AssetHandle<std::vector<rt::Picture>> key;
  std::vector<rt::Picture> spriteList;
  int index = 0;
  bool b_readyToClick = true;
  // The slot being viewed, for the transcript.
  int slot = 0;

  void LoadSprite(std::string _labelName);
  void OnLoadSprite(const rt::AssetHandle<std::vector<rt::Picture>>& loaded);
  void Release();
  void OnClick();
  rt::Routine C_OnClick();

  // The pictures of a series in viewing order: ~1, ~2, … ~c for c pictures; a picture whose
  // number is not among them is left out.
  static std::vector<rt::Picture> OrderSeries(const std::vector<rt::Picture>& pictures);

 private:
  rt::Routine C_Load(std::string label);
  void Close();
  void Show(int i);
  std::string label_;
};
