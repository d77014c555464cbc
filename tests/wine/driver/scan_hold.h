// Files held open the way a virus scanner holds a file it reads the moment
// the file is closed: for reading, sharing reading and writing but not
// deleting, so that for a moment the file may be neither opened without
// sharing, nor replaced, nor removed. Each hold is let go of after its time,
// while the driver goes on answering windows: its wait loops call LetGoOfDue.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class Transcript;

class ScanHolds {
 public:
  ScanHolds() = default;
  ~ScanHolds();
  ScanHolds(const ScanHolds &) = delete;
  ScanHolds &operator=(const ScanHolds &) = delete;

  // Opens the file (a path in UTF-8) and holds it for the milliseconds
  // given. False when it cannot be opened.
  bool Take(const std::string &path, DWORD milliseconds);
  // Lets go of every hold whose time is up, writing for each:
  //   released "<path>": the held file | replaced while held | gone
  // which says whether the path still names the file that was held.
  void LetGoOfDue(Transcript &transcript);
  // Waits until every hold's time is up and lets go of them all.
  void LetGoOfAll(Transcript &transcript);

 private:
  struct Hold {
    std::string path;
    HANDLE file;
    DWORD taken;
    DWORD milliseconds;
  };
  void LetGo(Transcript &transcript, const Hold &hold);
  std::vector<Hold> holds_;
};
