// The simulator's engine room: plays whole years of the built game as child processes, each on
// a fresh data folder of its own, and reads each transcript into the report as it comes. Every
// run is started as
//   game --headless --autoplay --scene game --seed S --choose P --content C --data-dir D
//        --scratch-data --frame-time F --text-speed T ...
// so a run here is exactly the run a writer replays by hand with that seed.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

#include "script/authoring/simulation_report.h"

namespace author {

struct SimulatorOptions {
  std::filesystem::path content, game;
  // Where the runs' data folders are made; each is removed when its run ends.
  std::filesystem::path tmp;
  // When not empty, each run's transcript is kept there as run-SEED.jsonl.
  std::filesystem::path transcripts;
  std::uint64_t seed = 1;
  int runs = 1, jobs = 1;
  std::string choose = "first";
  double frameTime = 0.25;
  float textSpeed = 1;
  // A progress bar on stderr.
  bool progress = false;
  // Set by a signal handler to stop early.
  volatile std::sig_atomic_t* stop = nullptr;
};

class Simulator {
 public:
  // The story plays the same at this frame time, with every line shown at once, as at the game's
  // own frame time and text speed (what differs is when a line's text, a notice and an ad's
  // loading appear), in a small part of the steps: a typed line takes a step per character.
  static constexpr double kFrameTime = 0.5;
  static constexpr float kTextSpeed = 1;
  // The game built beside this program, else the one of the build.
  static std::filesystem::path DefaultGame();
  // A folder in memory where the machine has one: even a scratch store writes its files.
  static std::filesystem::path DefaultTmp();

  explicit Simulator(SimulatorOptions options) : o_(std::move(options)) {}

  // Plays every run into `report`; false (with the reason on stderr) when the runs could not
  // all be played or the simulation was stopped.
  bool Play(SimulationReport& report);

  SimulationSettings Settings() const;

 private:
  SimulatorOptions o_;
};

}  // namespace author
