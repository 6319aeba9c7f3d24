// The command line of `game`.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  std::string content;   // "" = the demo content
  std::string dataDir;   // "" = the default persistent folder
  unsigned long long seed = 0;
  bool seedGiven = false;
  std::string scene = "logo";
  bool autoplay = false;
  std::string choose = "first";
  bool skip = false;
  bool visitPhone = false;
  long long maxFrames = 0;      // 0 = no limit
  double idleSeconds = 30;      // headless: end when nothing happens for this long
  long long crashAtFrame = 0;   // headless: kill the process at this frame (crash tests)
  std::vector<long long> backAtFrames;  // frames at which the back key is pressed
  bool visitAlbum = false;
  long long crashAtWrite = 0;   // kill the process just before this durable write (crash tests)
  double frameTime = 1.0 / 60;
  bool printPrefs = false;
  bool scratchData = false;     // the data folder is thrown away after the run: no waits for the disk
  std::vector<std::pair<std::string, std::string>> setPrefs;
  std::string ads = "reward";
  bool offline = false;
  bool verbose = false;
  std::string screenshot;
  long long frames = 0;
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
};

// Parses argv; on a mistake returns nullopt and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* HelpText();

}  // namespace app
