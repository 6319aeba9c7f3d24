// What ffmpeg is asked to make of our samples and pictures: the sounds in the container their
// address names, and the credits clip (a scrolling roll of Korean credits over the ending
// music) as H.264 and AAC in MP4, which FFmpeg's own libraries decode everywhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/asset_gen/address_list.h"
#include "tools/asset_gen/canvas.h"
#include "tools/asset_gen/ffmpeg_runner.h"

namespace asset_gen {

constexpr double kCreditsSeconds = 10;

// Arguments that encode mono 44.1 kHz float samples from `raw` into `partial`; empty with a
// reason when this ffmpeg has no encoder for the kind.
std::vector<std::string> AudioArgs(AssetKind kind, const std::filesystem::path& raw, const std::filesystem::path& partial,
                                   const std::string& title, const FfmpegRunner& ffmpeg, std::string& error);

// The credits as one tall transparent picture, 1920 wide, ending on a full screen of thanks.
Canvas DrawCreditsRoll(Fonts& fonts, const std::string& stem);

std::vector<std::string> VideoArgs(AssetKind kind, const std::filesystem::path& roll, int rollHeight,
                                   const std::filesystem::path& music, const std::filesystem::path& partial,
                                   const std::string& title, const FfmpegRunner& ffmpeg, std::string& error);

}  // namespace asset_gen
