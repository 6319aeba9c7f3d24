// A picture an image element can be switched to (a name tag, a selected button). Until the
// content has the real picture, the tint alone draws it as a coloured plate.
#pragma once

#include "runtime/assets_types.h"
#include "runtime/components.h"
#include "runtime/math.h"

struct UiSprite {
  rt::Picture picture;
  rt::Color color = rt::Color::White();

  void ApplyTo(rt::Image& image) const {
    image.picture = picture;
    image.color = color;
  }
};
