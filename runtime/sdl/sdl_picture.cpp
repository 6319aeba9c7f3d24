#include "runtime/sdl/sdl_picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

// jpeglib.h wants the size types declared first.
#include <jpeglib.h>
#include <png.h>

#include "runtime/read_at.h"
#include "runtime/sdl/sdl_row_shrink.h"

namespace rt::sdl {

namespace {
// Pictures of one colour are kept as one pixel from this many pixels on.
constexpr long long kOneColourFrom = 64 * 64;
// A window within this share of the canvas's size shows its pictures at their own size: decoding
// them smaller would save little and filter them twice.
constexpr float kFitBelow = 0.95f;
// Clear margins are cut away only when they are at least this share of the picture.
constexpr long long kTrimAtLeastEighths = 1;
// A compressed picture file larger than this is refused rather than read whole.
constexpr std::uintmax_t kLargestJpegFile = 64u << 20;

bool IsJpeg(const unsigned char* head) { return head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF; }

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegError*>(c->err);
  (*c->err->format_message)(c, e->message);
  std::longjmp(e->jump, 1);
}
// Warnings about damaged data are not printed: the picture shows what could be read, as with
// SDL_image.
void QuietJpeg(j_common_ptr) {}

// Decodes a JPEG straight into ARGB8888 (libjpeg-turbo writes the bytes in that order itself),
// scaled down by its decoder to the smallest of its eighths that is still at least the fitted
// size, which `want` gets, and its rows filtered down to that size as they come: the larger
// picture is never held whole. Only plain data lives across the jump back from an error (the
// filter is reached through a plain pointer). Null (with `why`) when it cannot, or when its
// colours are not the usual three (grey, CMYK): SDL_image decodes those its own way.
SDL_Surface* DecodeJpeg(const std::string& data, float fit, SDL_Point* want, int* width, int* height,
                        bool* other, char* why) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = QuietJpeg;
  SDL_Surface* volatile surface = nullptr;
  RowShrink* volatile shrink = nullptr;
  if (setjmp(err.jump)) {
    std::snprintf(why, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&info);
    delete shrink;
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  if (info.num_components != 3) {
    *other = true;
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  *width = static_cast<int>(info.image_width);
  *height = static_cast<int>(info.image_height);
  *want = FittedSize(*width, *height, fit);
  info.out_color_space = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  info.scale_denom = 8;
  info.scale_num = 8;
  for (unsigned n = 1; n < 8; ++n) {
    const auto w = (info.image_width * n + 7) / 8, h = (info.image_height * n + 7) / 8;
    if (static_cast<int>(w) >= want->x && static_cast<int>(h) >= want->y) {
      info.scale_num = n;
      break;
    }
  }
  jpeg_start_decompress(&info);
  const int ow = static_cast<int>(info.output_width), oh = static_cast<int>(info.output_height);
  // Smaller still than its eighths allow: its rows are filtered down as they come.
  if ((ow != want->x || oh != want->y) && RowShrink::Fits(ow, oh, want->x, want->y)) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, want->x, want->y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) shrink = new RowShrink(surface, ow, oh);
  }
  if (shrink) {
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(shrink->NextRow());
      jpeg_read_scanlines(&info, &row, 1);
      shrink->RowDone();
    }
  } else {
    surface = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
      std::snprintf(why, JMSG_LENGTH_MAX, "%s", SDL_GetError());
      jpeg_destroy_decompress(&info);
      return nullptr;
    }
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) + static_cast<std::size_t>(info.output_scanline) * surface->pitch;
      jpeg_read_scanlines(&info, &row, 1);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  delete shrink;
  return surface;
}

struct PngError {
  char message[160];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(e->message, sizeof e->message, "%s", message);
  png_longjmp(png, 1);
}
// Warnings (an sRGB profile libpng finds odd, say) change nothing that shows.
void QuietPng(png_structp, png_const_charp) {}

// The file as libpng reads it: in order, from the start.
struct PngSource {
  const ReadAt& file;
  std::uint64_t at = 0;
};

void ReadPngBytes(png_structp png, png_bytep out, std::size_t size) {
  auto* in = static_cast<PngSource*>(png_get_io_ptr(png));
  if (!in->file.Read(in->at, out, size)) png_error(png, "Read error");
  in->at += size;
}

// Decodes a PNG straight into ARGB8888, libpng expanding what SDL_image expands (palettes, grey,
// fewer than 8 bits), stripping 16 bits to 8 as it does, and making its transparency an alpha
// channel, as converting SDL_image's colour key does. Fitted smaller (FittedSize), its rows are
// filtered down as they come; an interlaced file is read whole, pass by pass into the same rows,
// and left at its own size for the caller to shrink. Only plain data lives across the jump back
// from an error. Null (with `why`) when it cannot.
SDL_Surface* DecodePng(const ReadAt& file, float fit, int* width, int* height, char* why, std::size_t whySize) {
  PngSource in{file};
  PngError err{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, QuietPng);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(why, whySize, "out of memory");
    return nullptr;
  }
  SDL_Surface* volatile surface = nullptr;
  RowShrink* volatile shrink = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::snprintf(why, whySize, "%s", err.message);
    png_destroy_read_struct(&png, &info, nullptr);
    delete shrink;
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  png_set_read_fn(png, &in, ReadPngBytes);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // ARGB8888 in a little-endian word: blue, green, red, alpha in memory.
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) png_error(png, "unexpected PNG pixel layout");
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  // Fitted smaller, its rows are filtered down as they come; an interlaced file's passes each
  // cover the whole picture, so it is read whole and made smaller after.
  const SDL_Point want = FittedSize(iw, ih, fit);
  if (passes == 1 && (want.x != iw || want.y != ih) && RowShrink::Fits(iw, ih, want.x, want.y)) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, want.x, want.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) shrink = new RowShrink(surface, iw, ih);
  }
  if (shrink) {
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(shrink->NextRow()), nullptr);
      shrink->RowDone();
    }
  } else {
    surface = SDL_CreateRGBSurfaceWithFormat(0, iw, ih, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) png_error(png, SDL_GetError());
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < h; ++y)
        png_read_row(png, static_cast<png_bytep>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  delete shrink;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return surface;
}

// An ARGB8888 surface at `size`, filtered down from `s`, which it frees; `s` itself when it is
// that size already.
SDL_Surface* StretchTo(SDL_Surface* s, SDL_Point size) {
  if (!s || (s->w == size.x && s->h == size.y)) return s;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!d || SDL_SoftStretchLinear(s, nullptr, d, nullptr) != 0) {
    // Not smaller then, but shown all the same.
    if (d) SDL_FreeSurface(d);
    return s;
  }
  SDL_FreeSurface(s);
  return d;
}

}  // namespace

SurfacePixels::SurfacePixels(SDL_Surface* s) : surface(s) {}
SurfacePixels::~SurfacePixels() {
  if (surface) SDL_FreeSurface(surface);
}

namespace {

// SDL's desktop OpenGL renderer, drawing with the fixed pipeline, switches texturing off as it
// makes a texture without noting so in the state it keeps from draw to draw: the next textured
// draw would come out in plain colour. Draws already queued are sent before the texture is
// made, and afterwards SDL is told the texture is unbound, which it does note.
template <typename Make>
SDL_Texture* MadeWithStateKept(SDL_Renderer* r, Make make) {
  SDL_RendererInfo info{};
  const bool gl = SDL_GetRendererInfo(r, &info) == 0 && info.name && std::string_view(info.name) == "opengl";
  if (gl) SDL_RenderFlush(r);
  SDL_Texture* t = make();
  if (gl && t) SDL_GL_UnbindTexture(t);
  return t;
}

}  // namespace

SDL_Texture* NewTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
  return MadeWithStateKept(r, [&] { return SDL_CreateTexture(r, format, access, w, h); });
}

SDL_Texture* NewTexture(SDL_Renderer* r, SDL_Surface* s) {
  return MadeWithStateKept(r, [&] { return SDL_CreateTextureFromSurface(r, s); });
}

std::shared_ptr<SurfacePixels> AdoptSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  // Converted whatever it is (decoders hand RGB or RGBA, seldom ARGB itself), so this code
  // never reads the surface's pixel format: SDL shares one format object between surfaces of
  // every thread and guards its count with a lock of its own, out of a thread checker's sight.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) return nullptr;
  return AdoptArgbSurface(c);
}

std::shared_ptr<SurfacePixels> AdoptArgbSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  auto px = std::make_shared<SurfacePixels>(s);
  // A colour key or an alpha channel may leave every pixel opaque all the same: look.
  bool opaque = true;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  px->opaque = opaque;
  return px;
}

void ShrinkIfOneColour(SurfacePixels& px) {
  SDL_Surface* s = px.surface;
  if (!s || static_cast<long long>(s->w) * s->h < kOneColourFrom) return;
  const Uint32 first = *static_cast<const Uint32*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] != first) return;
  }
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!one) return;
  *static_cast<Uint32*>(one->pixels) = first;
  SDL_FreeSurface(s);
  px.surface = one;
}

void TrimClearMargins(SurfacePixels& px) {
  SDL_Surface* s = px.surface;
  if (!s || px.opaque || px.fullW > 0 || s->w < 3 || s->h < 3) return;
  const auto row = [s](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
  int x0 = s->w, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* r = row(y);
    int first = 0;
    while (first < s->w && (r[first] >> 24) == 0) ++first;
    if (first == s->w) continue;
    int last = s->w - 1;
    while ((r[last] >> 24) == 0) --last;
    if (y0 < 0) y0 = y;
    y1 = y;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
  }
  // Nothing visible at all: left as it is, a rare picture not worth a case of its own.
  if (y0 < 0) return;
  x0 = std::max(0, x0 - 1);
  y0 = std::max(0, y0 - 1);
  x1 = std::min(s->w - 1, x1 + 1);
  y1 = std::min(s->h - 1, y1 + 1);
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const long long whole = static_cast<long long>(s->w) * s->h, kept = static_cast<long long>(w) * h;
  if ((whole - kept) * 8 < whole * kTrimAtLeastEighths) return;
  SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!box) return;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<Uint8*>(box->pixels) + static_cast<std::ptrdiff_t>(y) * box->pitch, row(y0 + y) + x0,
                static_cast<std::size_t>(w) * 4);
  px.fullW = s->w;
  px.fullH = s->h;
  px.boxX = x0;
  px.boxY = y0;
  SDL_FreeSurface(s);
  px.surface = box;
}

SDL_Point FittedSize(int w, int h, float fit) {
  if (!(fit < kFitBelow) || fit <= 0 || (static_cast<float>(w) < kCanvasWidth && static_cast<float>(h) < kCanvasHeight))
    return SDL_Point{w, h};
  return SDL_Point{std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * fit))),
                   std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * fit)))};
}

std::shared_ptr<SurfacePixels> DecodePictureFile(const std::string& path, float fit, std::mutex& imageMu,
                                                 int& width, int& height, std::string& error) {
  std::shared_ptr<SurfacePixels> px;
  // Opened once: its first bytes say which decoder reads it. A pipe or a folder is no picture.
  const ReadAt file(path);
  unsigned char head[8] = {};
  const bool headed = file.Read(0, head, sizeof head);
  std::string jpeg;
  if (headed && IsJpeg(head) && file.size() <= kLargestJpegFile && file.ReadAll(jpeg, kLargestJpegFile)) {
    char why[JMSG_LENGTH_MAX] = "";
    bool other = false;
    int w = 0, h = 0;
    SDL_Point want{0, 0};
    SDL_Surface* s = DecodeJpeg(jpeg, fit, &want, &w, &h, &other, why);
    if (!other) {
      jpeg.clear();
      jpeg.shrink_to_fit();
      if (!s) {
        error = why;
        return nullptr;
      }
      width = w;
      height = h;
      px = AdoptArgbSurface(StretchTo(s, want));
    }
  }
  if (!px && SDL_BYTEORDER == SDL_LIL_ENDIAN && headed && png_sig_cmp(head, 0, sizeof head) == 0) {
    char why[160] = "";
    int w = 0, h = 0;
    SDL_Surface* s = DecodePng(file, fit, &w, &h, why, sizeof why);
    if (!s) {
      error = why;
      return nullptr;
    }
    width = w;
    height = h;
    px = AdoptArgbSurface(StretchTo(s, FittedSize(w, h, fit)));
  }
  if (!px) {
    SDL_Surface* s = nullptr;
    {
      std::lock_guard lock(imageMu);
      s = IMG_Load(path.c_str());
      if (!s) {
        error = IMG_GetError();
        return nullptr;
      }
    }
    // Converted at its own size first (see AdoptSurface), then made smaller.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (c) {
      width = c->w;
      height = c->h;
    }
    px = AdoptArgbSurface(StretchTo(c, c ? FittedSize(c->w, c->h, fit) : SDL_Point{0, 0}));
  }
  if (!px) {
    error = SDL_GetError();
    return nullptr;
  }
  px->file = path;
  ShrinkIfOneColour(*px);
  return px;
}

}  // namespace rt::sdl
