#include "runtime/sdl/sdl_row_shrink.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt::sdl {

namespace {
// Weights are sevenths of a bit: 0 to 128.
constexpr int kPrecision = 7;
constexpr int kWhole = 1 << kPrecision;
constexpr int kLargest = 65535;

std::uint32_t SourceIndex(std::int64_t fp) { return static_cast<std::uint32_t>(fp) >> 16; }
int Weight(std::int64_t fp) { return static_cast<int>((fp >> (16 - kPrecision)) & (kWhole - 1)); }

// One direction of the scaler, in 16.16 fixed point: the first destination pixel's centre in
// source pixels (rounded as pixman rounds it), the step between centres, and how many
// destination pixels at each end fall outside the source's first or last pair and take its edge.
struct Axis {
  std::int64_t start = 0;
  int step = 0;
  int lead = 0, tail = 0;
};

Axis AxisOf(int src, int dst) {
  Axis a;
  a.step = static_cast<int>((static_cast<std::uint32_t>(src) << 16) / static_cast<std::uint32_t>(dst));
  a.start = ((static_cast<std::int64_t>(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
  std::int64_t fp = a.start;
  for (int i = 0; i < dst; ++i, fp += a.step) {
    if (fp < 0) ++a.lead;
    else if (static_cast<int>(SourceIndex(fp)) > src - 2) ++a.tail;
  }
  return a;
}
}  // namespace

bool RowShrink::Fits(int srcW, int srcH, int dstW, int dstH) {
  return srcW >= 2 && srcH >= 2 && dstW >= 1 && dstH >= 1 && srcW <= kLargest && srcH <= kLargest &&
         dstW <= kLargest && dstH <= kLargest;
}

RowShrink::RowShrink(SDL_Surface* dst, int srcW, int srcH) : dst_(dst), srcW_(srcW), srcH_(srcH), dstH_(dst->h) {
  const Axis v = AxisOf(srcH, dst->h);
  startH_ = v.start;
  stepH_ = v.step;
  topPad_ = v.lead;
  bottomPad_ = v.tail;
  const int dstW = dst->w;
  const Axis h = AxisOf(srcW, dstW);
  column_.resize(static_cast<std::size_t>(dstW));
  columnWeight_.resize(static_cast<std::size_t>(dstW));
  std::int64_t fp = h.start;
  for (int x = 0; x < dstW; ++x, fp += h.step) {
    auto& c = column_[static_cast<std::size_t>(x)];
    int right = 0;
    if (x < h.lead) {
      c = 0;
    } else if (x >= dstW - h.tail) {
      c = static_cast<std::uint32_t>(srcW - 2);
      right = kWhole;
    } else {
      c = SourceIndex(fp);
      right = Weight(fp);
    }
    columnWeight_[static_cast<std::size_t>(x)] =
        static_cast<std::uint32_t>(kWhole - right) | static_cast<std::uint32_t>(right) << 16;
  }
  for (auto& r : rows_) r.resize(static_cast<std::size_t>(srcW));
  blend_.resize(static_cast<std::size_t>(srcW) * 4);
}

void RowShrink::RowsOf(int i, int& upper, int& lower, int& lowerWeight) const {
  if (i < topPad_ || i > dstH_ - 1 - bottomPad_) {
    upper = lower = i < topPad_ ? 0 : srcH_ - 1;
    lowerWeight = 0;
    return;
  }
  const std::int64_t fp = startH_ + static_cast<std::int64_t>(i) * stepH_;
  upper = static_cast<int>(SourceIndex(fp));
  lower = upper + 1;
  lowerWeight = Weight(fp);
}

void RowShrink::RowDone() {
  const int got = received_++;
  while (nextOut_ < dstH_) {
    int upper = 0, lower = 0, weight = 0;
    RowsOf(nextOut_, upper, lower, weight);
    // Rows come in order and each output row is made as soon as its lower row came, so its
    // upper row is this one or the one before, both still held.
    if (lower > got) break;
    Emit(nextOut_, rows_[upper & 1].data(), rows_[lower & 1].data(), weight);
    ++nextOut_;
  }
}

void RowShrink::Emit(int i, const Uint32* upper, const Uint32* lower, int lowerWeight) {
  // The vertical blend of every source pixel of the two rows, kept at full precision (up to
  // 255 * 128), then each output pixel blends two of those and rounds down once.
  const auto* a = reinterpret_cast<const Uint8*>(upper);
  const auto* b = reinterpret_cast<const Uint8*>(lower);
  const int wu = kWhole - lowerWeight, wl = lowerWeight;
  std::uint16_t* t = blend_.data();
  const std::size_t n = static_cast<std::size_t>(srcW_) * 4;
  std::size_t k = 0;
  auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst_->pixels) + static_cast<std::size_t>(i) * dst_->pitch);
  const std::size_t w = column_.size();
#if defined(__SSE2__)
  const __m128i vu = _mm_set1_epi16(static_cast<short>(wu)), vl = _mm_set1_epi16(static_cast<short>(wl));
  const __m128i zero = _mm_setzero_si128();
  for (; k + 16 <= n; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), vu),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vl));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), vu),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vl));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + k), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + k + 8), hi);
  }
#endif
  for (; k < n; ++k) t[k] = static_cast<std::uint16_t>(a[k] * wu + b[k] * wl);
#if defined(__SSE2__)
  for (std::size_t x = 0; x < w; ++x) {
    // The pair's channels side by side, each multiplied by its weight and the two added.
    const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + static_cast<std::size_t>(column_[x]) * 4));
    const __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8)),
                                       _mm_set1_epi32(static_cast<int>(columnWeight_[x])));
    __m128i px = _mm_srli_epi32(sum, 2 * kPrecision);
    px = _mm_packs_epi32(px, px);
    px = _mm_packus_epi16(px, px);
    out[x] = static_cast<Uint32>(_mm_cvtsi128_si32(px));
  }
#else
  auto* bytes = reinterpret_cast<Uint8*>(out);
  for (std::size_t x = 0; x < w; ++x) {
    const std::uint16_t* p = t + static_cast<std::size_t>(column_[x]) * 4;
    const std::uint32_t fl = columnWeight_[x] & 0xFFFF, fr = columnWeight_[x] >> 16;
    for (int c = 0; c < 4; ++c)
      bytes[x * 4 + c] = static_cast<Uint8>((p[c] * fl + p[c + 4] * fr) >> (2 * kPrecision));
  }
#endif
}

}  // namespace rt::sdl
