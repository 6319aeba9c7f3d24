/*
 * Turns the command line into an Options value for the rest of the program, and holds the help
 * text that describes it. ParseOptions walks the arguments once, left to right, checking each
 * value as it is stored; rules that involve several options wait until the walk is over. A mistake
 * ends parsing with an empty result and one sentence in `error`, which main prints before exiting
 * with 2. Apart from the parsed result and that message nothing is touched here: preferences,
 * folders and windows are only described in Options, for others to act on.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>

namespace app {

// One raw string literal, so its line breaks and columns are printed exactly as typed and a
// comment placed inside it would be printed too. The defaults it quotes are plain text, not read
// from Options: a changed default (30 idle seconds, 1280x720) has to be changed here as well.
const char* HelpText() {
  return R"(Usage: game [options]

Plays the story. Without --headless it opens a window (1920x1080 canvas, scaled to the window).

  --content DIR        content folder (default: the demo content built with the game)
  --data-dir DIR       persistent data folder (default: $XDG_DATA_HOME/last-year,
                       else ~/.local/share/last-year)
  --scene NAME         scene to start in: logo, title, loading or game (default: logo)
  --seed N             seed of the random source, so a run can be replayed
  --set-pref KEY=VALUE set a preference before the run (repeatable); VALUE is stored as an
                       integer when it parses as one, else as a string
  --print-prefs        print every preference key and value as one JSON object and exit
  --text-speed S       set the text speed before the run, as the settings slider does and
                       kept like it (0 to 1; from 0.75 each line shows at once)
  --ads OUTCOME        what a rewarded video does: reward, skip, fail or none (default: reward)
  --offline            report no internet connection
  --verbose            also write the debug log to stderr
  --watch              reload content files changed while the game runs: the playing
                       scenario (checked first), pictures on stage and sounds playing;
                       F5 in the window reloads the playing scenario with or without it.
                       A headless run with --watch keeps to the wall clock

Window:
  --window WxH         window size in pixels (default: the size it had when last closed,
                       else 1280x720)
  --safe-area INSETS   keep the controls clear of a simulated notch and gesture bar: TOP,RIGHT,
                       BOTTOM,LEFT in window pixels (e.g. 0,0,48,90), or phone (a notch at the
                       left and a gesture bar at the bottom, sized from the window)
  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)
  --screenshot FILE    run --frames N frames, write the canvas to FILE as a PNG and exit
  --frames N           frames to run before the screenshot (default: 60)

Headless player:
  --headless           run without a window at a fixed frame time, faster than real time,
                       writing a transcript of JSON lines to stdout; the run ends when
                       the story leads back to the title (an ending, a game over)
  --frame-time S       seconds per frame (default: 0.0166667)
  --autoplay           tap whenever the story waits for a tap and press through panels
  --choose POLICY      how panels are pressed: first, random, or K (the K-th button, from 0)
  --skip               also press the skip button whenever it can be pressed
  --visit-phone        also open the phone at the first tap wait of each day, show each
                       screen its buttons reach and close it again
  --max-frames N       stop after N frames
  --events A,B,…       write only these transcript events (and always end), for a reader
                       that needs a few of them
  --idle-seconds S     stop when the player had nothing to do for S seconds (default: 30)
  --scratch-data       the data folder is thrown away after the run (a simulation): saves
                       wait for no disk and survive no crash, and the transcript and the
                       debug log come in blocks of whole lines
  --runs N             play N runs one after another in this process, with the seeds S, S+1, …
                       from --seed, each in its own folder run-SEED inside the --data-dir
                       folder (removed after its run with --scratch-data); their transcripts
                       follow each other, each closed by its end event
  --crash-at-frame N   kill the process (SIGKILL) at frame N, to test that saves survive a crash
  --back-at-frame N    press the back key at frame N (repeatable)
  --visit-album        open the album once at the title and view every unlocked slot to its end
  --crash-at-write N   kill the process (SIGKILL) just before its N-th durable write (a database
                       commit, a file's data or a rename); the end event counts them

  --help               print this text
)";
}

// Scales the insets with the window, so the preset keeps its proportions at any size. For 1280x720
// the bottom is 720 * 0.045 = 32.4, rounded to 32, and the left is 1280 * 0.04 = 51.2, rounded to
// 51; top and right stay 0.
void PhoneSafeArea(int w, int h, int out[4]) {
  out[0] = 0;
  out[1] = 0;
  out[2] = static_cast<int>(std::lround(h * 0.045));
  out[3] = static_cast<int>(std::lround(w * 0.04));
}

namespace {

// Succeeds only when the whole string is one number in range. from_chars skips no spaces and takes
// no leading plus, an empty string or an overflow sets r.ec, and the pointer test refuses "12x".
// In that last case `out` already holds 12, so it must not be used after a false result.
bool ParseInt(const std::string& s, long long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Not strtod: a number on the command line reads the same whatever the locale.
bool ParseDouble(const std::string& s, double& out) {
  // from_chars also reads "inf" and "nan"; isfinite turns them away, so the range checks of the
  // callers compare real numbers only. A NaN would pass tests such as d < 0 || d > 1, since each
  // comparison with it is false.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// An option given twice keeps its last value, except --set-pref and --back-at-frame, which
// collect. --help does not stop the walk, so a mistake after it is still reported in place of the
// help.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop does not
    // read it as an option. It is taken even when it begins with a dash: "--seed -5" thus reaches
    // the seed's own check and gets that message.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--skip") {
      o.skip = true;
    } else if (a == "--visit-phone") {
      o.visitPhone = true;
    } else if (a == "--print-prefs") {
      o.printPrefs = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--scratch-data") {
      o.scratchData = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--visit-album") {
      o.visitAlbum = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--content") {
      if (!value(o.content)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
      if (o.scene != "logo" && o.scene != "title" && o.scene != "loading" && o.scene != "game") {
        error = "--scene must be logo, title, loading or game";
        return std::nullopt;
      }
    } else if (a == "--choose") {
      if (!value(o.choose)) return std::nullopt;
      // The text itself stays in o.choose; the number is parsed only to check it. The upper bound
      // makes sure that a button number fits an int when it is read again.
      if (o.choose != "first" && o.choose != "random" &&
          !(ParseInt(o.choose, n) && n >= 0 && n <= std::numeric_limits<int>::max())) {
        error = "--choose must be first, random or a button number";
        return std::nullopt;
      }
    } else if (a == "--events") {
      if (!value(v)) return std::nullopt;
      // A second --events replaces the first list instead of adding to it.
      o.events.clear();
      // The condition is <= so that an empty last piece is seen too. "a,b" gives "a" with at = 2,
      // then "b" with at = 4, past the size of 3, and the loop ends. "a," gives "a" and then "",
      // which the test below refuses, as it does an empty value.
      for (std::size_t at = 0; at <= v.size();) {
        const std::size_t comma = std::min(v.find(',', at), v.size());
        o.events.push_back(v.substr(at, comma - at));
        at = comma + 1;
      }
      if (std::find(o.events.begin(), o.events.end(), std::string()) != o.events.end()) {
        error = "--events needs event names separated by commas";
        return std::nullopt;
      }
    } else if (a == "--ads") {
      if (!value(o.ads)) return std::nullopt;
      if (o.ads != "reward" && o.ads != "skip" && o.ads != "fail" && o.ads != "none") {
        error = "--ads must be reward, skip, fail or none";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < 0) {
        error = "--seed needs a non-negative integer";
        return std::nullopt;
      }
      o.seed = static_cast<unsigned long long>(n);
      // Tells an explicit seed of 0 apart from no seed at all, since both leave o.seed at 0.
      o.seedGiven = true;
    } else if (a == "--runs") {
      if (!value(v)) return std::nullopt;
      // 0 is refused because in Options it means that --runs was not given.
      if (!ParseInt(v, n) || n < 1) {
        error = "--runs needs a whole number from 1";
        return std::nullopt;
      }
      o.runs = n;
    } else if (a == "--max-frames" || a == "--frames" || a == "--crash-at-frame" || a == "--crash-at-write") {
      // Four options share this check, and the option's name then picks the field to fill. 0 is
      // accepted and equals the field's default, so "--max-frames 0" means no limit.
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < 0) {
        error = a + " needs a non-negative integer";
        return std::nullopt;
      }
      (a == "--frames"           ? o.frames
       : a == "--max-frames"     ? o.maxFrames
       : a == "--crash-at-frame" ? o.crashAtFrame
                                 : o.crashAtWrite) = n;
    } else if (a == "--back-at-frame") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, n) || n < 1) {
        error = "--back-at-frame needs a frame number from 1";
        return std::nullopt;
      }
      o.backAtFrames.push_back(n);
    } else if (a == "--frame-time" || a == "--idle-seconds") {
      double d = 0;
      if (!value(v)) return std::nullopt;
      // Zero is refused along with negatives.
      if (!ParseDouble(v, d) || d <= 0 || d > 3600) {
        error = a + " needs a positive number of seconds";
        return std::nullopt;
      }
      (a == "--frame-time" ? o.frameTime : o.idleSeconds) = d;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      const auto x = v.find('x');
      long long w = 0, h = 0;
      // The split is at the first "x", so in "1280x720x2" the second part is "720x2" and fails to
      // parse. The limits are tested on the long long values, before the casts to int below could
      // cut them.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 160 ||
          h < 90 || w > 16384 || h > 16384) {
        error = "--window needs WIDTHxHEIGHT";
        return std::nullopt;
      }
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
      o.windowGiven = true;
    } else if (a == "--safe-area") {
      if (!value(v)) return std::nullopt;
      if (v == "phone") {
        o.safeAreaPhone = true;
        continue;
      }
      // An explicit list after "phone" switches the preset off again, so the later of the two
      // wins.
      o.safeAreaPhone = false;
      std::size_t from = 0;
      int k = 0;
      for (; k < 4; ++k) {
        const auto comma = v.find(',', from);
        const std::string part = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // The last test ties commas to position: the first three parts must be followed by one and
        // the fourth must not. "0,0,48" breaks at k = 2 for want of a comma, and "0,0,48,90,1"
        // breaks at k = 3 because one is left. Either way k stays below 4, which is how the
        // failure is noticed after the loop.
        if (!ParseInt(part, n) || n < 0 || n > 4096 || (k < 3) == (comma == std::string::npos)) break;
        o.safeArea[k] = static_cast<int>(n);
        from = comma + 1;
      }
      if (k < 4) {
        error = "--safe-area needs TOP,RIGHT,BOTTOM,LEFT in pixels (0 to 4096) or phone";
        return std::nullopt;
      }
    } else if (a == "--text-speed") {
      double d = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseDouble(v, d) || d < 0 || d > 1) {
        error = "--text-speed needs a number from 0 to 1";
        return std::nullopt;
      }
      // Accepted values are never negative, which keeps them apart from the default of -1 that
      // leaves the saved setting alone.
      o.textSpeed = static_cast<float>(d);
    } else if (a == "--set-pref") {
      if (!value(v)) return std::nullopt;
      const auto eq = v.find('=');
      // Only the first "=" separates, so "a=b=c" stores "b=c" under "a". An empty value is
      // allowed, an empty key is not.
      if (eq == std::string::npos || eq == 0) {
        error = "--set-pref needs KEY=VALUE";
        return std::nullopt;
      }
      o.setPrefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      error = "unknown option " + a + " (see --help)";
      return std::nullopt;
    }
  }
  // The default of 60 is filled in here and not in Options, so o.frames stays 0 in a run without a
  // screenshot. An explicit "--frames 0" with --screenshot becomes 60 too.
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
  // Checked after the loop, so that the order of the options on the command line does not matter.
  if (o.runs > 0) {
    if (!o.headless || o.dataDir.empty()) {
      error = "--runs needs --headless and --data-dir";
      return std::nullopt;
    }
    // Each of these is about one run and its one process.
    if (o.watch || o.printPrefs || o.crashAtFrame > 0 || o.crashAtWrite > 0) {
      error = "--runs plays whole runs: not with --watch, --print-prefs, --crash-at-frame or --crash-at-write";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
