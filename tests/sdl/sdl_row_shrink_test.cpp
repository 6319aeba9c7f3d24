// A picture shrunk as its rows come is, to the byte, what SDL's linear stretch makes of the
// whole picture: every size the window fits pictures to, odd sizes, edges and near-identity.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>

#include "runtime/sdl/sdl_row_shrink.h"

namespace {

// The seed alone decides the random pixels, so a failing case repeats exactly. Row 0 and column 0
// hold only white or 0, since x * y is 0 there. The caller frees the surface.
SDL_Surface* Noise(int w, int h, unsigned seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    // The pitch counts bytes and may exceed w * 4, so the row is found on a byte pointer before
    // the cast.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    // Extremes as well as noise: the rounding matters most next to 0 and 255.
    for (int x = 0; x < w; ++x) row[x] = (x + y) % 7 == 0 ? 0xFFFFFFFFu : (x * y) % 11 == 0 ? 0u : rng();
  }
  return s;
}

TEST(RowShrinkTest, MakesTheSamePixelsAsSdlsLinearStretchOfTheWholePicture) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // Not every case shrinks: 64x48 stays as it is and 10x10 grows to 31x29.
  const Case cases[] = {
      {1920, 1080, 1280, 720}, {2880, 1080, 1920, 720}, {1440, 810, 1280, 720}, {1920, 1080, 960, 540},
      {800, 1600, 533, 1067},  {2160, 1215, 1280, 720}, {1920, 1080, 1824, 1026}, {1281, 721, 1280, 720},
      {37, 23, 5, 3},          {7, 5, 1, 1},          {2, 2, 1, 1},            {300, 2, 17, 1},
      {2, 300, 1, 17},         {64, 48, 64, 48},      {10, 10, 31, 29},        {1000, 999, 3, 997},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                 std::to_string(c.dh));
    ASSERT_TRUE(rt::sdl::RowShrink::Fits(c.sw, c.sh, c.dw, c.dh));
    SDL_Surface* src = Noise(c.sw, c.sh, seed++);
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, c.dw, c.dh, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, c.dw, c.dh, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SoftStretchLinear(src, nullptr, want, nullptr), 0) << SDL_GetError();
    rt::sdl::RowShrink shrink(got, c.sw, c.sh);
    for (int y = 0; y < c.sh; ++y) {
      // Copies just the pixels, sw * 4 bytes, without the padding a surface row may carry. The row
      // must be filled before RowDone is called.
      std::memcpy(shrink.NextRow(), static_cast<Uint8*>(src->pixels) + y * src->pitch, static_cast<std::size_t>(c.sw) * 4);
      shrink.RowDone();
    }
    EXPECT_TRUE(shrink.Done());
    int differ = 0;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) {
        // Dividing the pitch by 4 turns bytes into an index of 32-bit pixels.
        const Uint32 a = static_cast<const Uint32*>(want->pixels)[y * want->pitch / 4 + x];
        const Uint32 b = static_cast<const Uint32*>(got->pixels)[y * got->pitch / 4 + x];
        // The count goes up only on a mismatch, and on each one, but just the first three are
        // printed.
        if (a != b && differ++ < 3) ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << b << " instead of " << a;
      }
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
  }
}

// Two pixels a side is the least the cases above accept, as in 2x2 to 1x1; here a side of one is
// refused.
TEST(RowShrinkTest, SizesSdlCannotStretchOrTooSmallToBlendAreRefused) {
  EXPECT_FALSE(rt::sdl::RowShrink::Fits(1, 720, 1, 480));
  EXPECT_FALSE(rt::sdl::RowShrink::Fits(1920, 1, 1280, 1));
  EXPECT_FALSE(rt::sdl::RowShrink::Fits(70000, 1080, 1280, 720));
  EXPECT_FALSE(rt::sdl::RowShrink::Fits(1920, 1080, 0, 720));
}

}  // namespace
