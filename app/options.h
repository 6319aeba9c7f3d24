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
  std::vector<std::string> events;  // headless: the only transcript events written; empty: all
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
  long long runs = 0;           // headless: runs played one after another, seeds seed, seed + 1, …;
                                // 0: one run in the data folder itself
  std::vector<std::pair<std::string, std::string>> setPrefs;
  float textSpeed = -1;         // < 0: the saved setting stands
  std::string ads = "reward";
  bool offline = false;
  bool verbose = false;
  bool watch = false;           // reload changed content while the game runs
  std::string screenshot;
  long long frames = 0;
  int windowWidth = 1280, windowHeight = 720;
  bool windowGiven = false;  // else the window takes the size it had when it was last closed
  bool fullscreen = false;
  // Simulated safe-area insets in window pixels: top, right, bottom, left.
  int safeArea[4] = {0, 0, 0, 0};
  bool safeAreaPhone = false;  // the `phone` preset, sized from the window when it opens
};

// The `phone` preset of --safe-area for a window of w x h pixels: a camera notch at the left and
// the gesture bar at the bottom, as a landscape phone reports them. Top, right, bottom, left.
void PhoneSafeArea(int w, int h, int out[4]);

// Parses argv; on a mistake returns nullopt and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* HelpText();

}  // namespace app
