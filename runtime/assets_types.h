// Loaded asset payloads: pictures, audio clips and text, shared by every holder of a handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {

struct PictureData {
  std::string address;
  int width = 0;
  int height = 0;
  // Decoded pixels in the backend's own form (the desktop backend keeps a surface here).
  std::shared_ptr<void> pixels;
  // Changes whenever the pixels change (video frames, a picture decoded on need arriving), so a
  // renderer knows to upload again and a frame that draws it is not the same as the last.
  std::uint64_t version = 0;
  // Decoded from a file by the loader: the file can be read again, so once a texture holds the
  // pixels the backend may let this copy go (`pixels` emptied, `inTexture` set).
  bool fromFile = false;
  // Decoded only when a frame first draws it, and let go of again (texture and all) when it has
  // not been drawn for a while; drawing it again decodes it again. Nothing shows until then.
  bool onNeed = false;
  bool decoding = false;  // game thread: an on-need decode is in flight
  // Game thread, read by the decoder: a picture as wide or as tall as the canvas may be decoded
  // at the size the window shows it, when that is smaller (its width and height stay its own); it
  // is decoded again larger when drawn larger. Only an on-need picture can be, being decodable
  // again.
  bool fitToWindow = false;
  bool inTexture = false;  // set by the backend while a texture holds what `pixels` held
  const std::uint64_t id = NextId();
  // Called when the last holder lets go, so a renderer can free its texture.
  static std::function<void(std::uint64_t)>& OnRelease();
  ~PictureData();

 private:
  static std::uint64_t NextId();
};
using Picture = std::shared_ptr<PictureData>;

struct AudioClipData {
  std::string address;
  double length = 0;  // seconds
  std::shared_ptr<void> samples;  // backend-owned decoded data, or the stream it plays from
};
using AudioClip = std::shared_ptr<AudioClipData>;

struct TextAssetData {
  std::string address;
  std::string text;  // UTF-8 without a byte-order mark
};
using TextAsset = std::shared_ptr<TextAssetData>;

}  // namespace rt
