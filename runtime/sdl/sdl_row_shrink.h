// A picture made smaller as its rows are decoded, so that only two of its rows are held beside the
// smaller picture: a decoder writes each row where NextRow() says and calls RowDone().
//
// The filter is SDL_SoftStretchLinear's, to the byte, as SDL runs it on the machines the game
// ships to (its SSE2 and NEON forms, which agree: the vertical blend is kept at full precision
// and rounded down once, after the horizontal one). Pictures decoded whole and shrunk by SDL,
// and pictures shrunk here as they come, are the same pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace rt::sdl {

class RowShrink {
 public:
  // Whether a source of srcW x srcH can be shrunk this way into dstW x dstH: SDL's own limits
  // (sizes up to 65535), and at least two source pixels each way, which the filter reads.
  static bool Fits(int srcW, int srcH, int dstW, int dstH);

  // Fills `dst` (ARGB8888, not owned) from a source of srcW x srcH ARGB8888 rows; Fits() must
  // hold for the sizes.
  RowShrink(SDL_Surface* dst, int srcW, int srcH);

  // Where the next source row is to be written: srcW pixels.
  Uint32* NextRow() { return rows_[received_ & 1].data(); }
  // The row at NextRow() is written: every row of the destination it completes is filled.
  void RowDone();
  // Every destination row is filled (all the source rows came).
  bool Done() const { return nextOut_ >= dstH_; }

 private:
  // Source rows (the upper and the lower) and the weight of the lower one, of destination row i.
  void RowsOf(int i, int& upper, int& lower, int& lowerWeight) const;
  void Emit(int i, const Uint32* upper, const Uint32* lower, int lowerWeight);

  SDL_Surface* dst_;
  int srcW_, srcH_, dstH_;
  // The vertical scaler's start, step and edges, as SDL works them out.
  std::int64_t startH_ = 0;
  int stepH_ = 0, topPad_ = 0, bottomPad_ = 0;
  // For each destination column: the left source pixel of the pair it blends, and the weights
  // of the left and the right one (low and high half).
  std::vector<std::uint32_t> column_;
  std::vector<std::uint32_t> columnWeight_;
  std::vector<Uint32> rows_[2];
  std::vector<std::uint16_t> blend_;  // the two rows blended, a value a channel
  int received_ = 0;
  int nextOut_ = 0;
};

}  // namespace rt::sdl
