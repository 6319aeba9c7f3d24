// A private X server for the window tests and the render benchmark when the process has no
// display: Xvfb on a display number it picks itself (-displayfd), ended with the process.
#pragma once

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <string>

namespace testing_support {

class PrivateXServer {
 public:
  PrivateXServer() = default;
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer() { Stop(); }

  // Leaves an existing DISPLAY alone; otherwise starts Xvfb and points DISPLAY at it.
  bool EnsureDisplay(std::string& error) {
    const char* d = getenv("DISPLAY");
    if (d && *d) return true;
    int fds[2];
    if (pipe(fds) != 0) {
      error = "no pipe for Xvfb";
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      error = "cannot fork Xvfb";
      return false;
    }
    if (pid == 0) {
      // The server goes when the test process does, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1440x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pid_ = pid;
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      error = "Xvfb did not start (is the xvfb package installed?)";
      Stop();
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    started_ = true;
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (started_) unsetenv("DISPLAY");
    started_ = false;
  }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

}  // namespace testing_support
