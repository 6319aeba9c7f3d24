// Pictures from files for the window, decoded into the ARGB8888 surfaces the renderer uploads:
// a JPEG or a PNG straight into that form (no RGB or RGBA copy beside it), and a picture as large
// as the canvas in one direction (a background, an event picture, a body) at the size the window
// shows it when that is smaller, filtered down row by row as it is decoded (a JPEG first scaled
// by its decoder): a fitted picture is never held at its full size.
#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>

#include "runtime/sdl/sdl_canvas.h"

namespace rt::sdl {

// The size a picture of w x h pixels is decoded at when a canvas pixel is drawn `fit` window
// pixels wide: smaller only for a picture as wide or as tall as the canvas (a background, an
// event picture, a character's body), which is drawn at its own size or smaller, and only when
// the window is clearly smaller than the canvas.
SDL_Point FittedSize(int w, int h, float fit);

// Decodes a picture file into ARGB8888 pixels at FittedSize (fit 1: its own size). `width` and
// `height` get the file's own size either way. SDL_image is called holding `imageMu`, which is
// not safe from two threads at once. Null, with a reason, when the file cannot be decoded.
std::shared_ptr<SurfacePixels> DecodePictureFile(const std::string& path, float fit, std::mutex& imageMu,
                                                 int& width, int& height, std::string& error);

// A picture of one colour throughout (a black box under a curtain, say) draws the same from a
// single pixel stretched, filtered or not: its texture need not hold the rest.
void ShrinkIfOneColour(SurfacePixels& px);

// A picture with wide clear margins (a character's body, an object) keeps only the box around
// its visible pixels and one clear pixel more on each side, so linear filtering at the box's
// edge reads what it read in the whole picture: drawn at the box's share of the whole's place,
// it paints the same pixels. Left whole when that would save little.
void TrimClearMargins(SurfacePixels& px);

}  // namespace rt::sdl
