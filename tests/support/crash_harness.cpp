#include "support/crash_harness.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/posix/file_steps.h"
#include "platform/posix/winapi.h"
#include "support/scratch.h"

namespace crash {
namespace {

// A stopped run that has not stopped after this long is taken for hung.
const unsigned kStoppedRunSeconds = 60;
// How the child ends: stopped as asked, or at the end of a run that took
// fewer steps than the uninterrupted one.
const int kStopped = 42;
const int kRanOut = 43;
const int kThrew = 44;

const char kRunsEnd[] = "the run's end";

std::string Slashed(std::string path) {
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}

bool Inside(const std::string &folder, const std::string &path) {
  return Slashed(path).compare(0, folder.size() + 1, folder + "/") == 0;
}

// A path as the reports show it: the game folder is <game>.
std::string Shown(const std::string &folder, const std::string &path) {
  if (path.compare(0, folder.size(), folder) == 0) return "<game>" + path.substr(folder.size());
  return path;
}

// What a folder holds, by name: each entry's bytes and attributes as the
// layer gives them.
struct Entry {
  bool folder = false;
  std::string bytes;
  DWORD attributes = 0;
};
using Folder = std::map<std::string, Entry>;

Folder Snapshot(const std::string &folder) {
  Folder entries;
  for (const auto &found : std::filesystem::directory_iterator(folder)) {
    Entry entry;
    entry.folder = found.is_directory();
    if (!entry.folder) entry.bytes = ReadBytes(found.path().string());
    entry.attributes = GetFileAttributesA(found.path().c_str());
    entries[found.path().filename().string()] = entry;
  }
  return entries;
}

// Counts the steps taken in the game folder and keeps their names. In a
// stopped run it calls `stop` before the step at `stopAt` (from 1), which
// ends the process there.
class StepCounter : public layer::StepWatcher {
 public:
  StepCounter(std::string folder, int stopAt, std::function<void(const std::string &)> stop)
      : folder_(std::move(folder)), stopAt_(stopAt), stop_(std::move(stop)) {}

  void BeforeStep(const char *call, const std::string &path, const std::string &newPath) override {
    if (!Inside(folder_, path) && !Inside(folder_, newPath)) return;
    // A stop keeps the lock: no other thread takes a step after it.
    std::lock_guard<std::mutex> hold(lock_);
    std::string name = std::string(call) + " " + Shown(folder_, path);
    if (!newPath.empty()) name += " -> " + Shown(folder_, newPath);
    names_.push_back(name);
    if (static_cast<int>(names_.size()) == stopAt_) stop_(name);
  }

  std::vector<std::string> Names() {
    std::lock_guard<std::mutex> hold(lock_);
    return names_;
  }

 private:
  std::string folder_;
  int stopAt_;
  std::function<void(const std::string &)> stop_;
  std::mutex lock_;
  std::vector<std::string> names_;
};

// A power cut: each file the run wrote keeps only what is on the disk.
void CutToDisk(const std::string &folder) {
  for (const auto &found : std::filesystem::directory_iterator(folder)) {
    const char *path = found.path().c_str();
    struct stat st;
    uint64_t length = 0;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || !layer::LengthOnDisk(st.st_dev, st.st_ino, &length) ||
        length >= static_cast<uint64_t>(st.st_size))
      continue;
    // A read-only file loses its bytes as well.
    if (truncate(path, static_cast<off_t>(length)) != 0) {
      chmod(path, st.st_mode | S_IWUSR);
      truncate(path, static_cast<off_t>(length));
      chmod(path, st.st_mode);
    }
  }
}

void WriteAll(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<size_t>(n));
  }
}

// The stop, in the child: the step it came before, then each entry's
// attributes (which the layer keeps in the process, and the next run must
// find), go to the parent; nothing else of the process runs.
[[noreturn]] void StopHere(const std::string &folder, Stop stop, const std::string &step, int reportFd) {
  if (stop == Stop::PowerCut) CutToDisk(folder);
  std::string report = step + "\n";
  for (const auto &found : std::filesystem::directory_iterator(folder))
    report += std::to_string(GetFileAttributesA(found.path().c_str())) + "\t" +
              found.path().filename().string() + "\n";
  WriteAll(reportFd, report);
  _exit(kStopped);
}

// What came back from a stopped run: the step it stopped before and the
// entries' attributes, or what went wrong with it.
struct Stopped {
  std::string trouble;
  std::string step;
  std::vector<std::pair<std::string, DWORD>> attributes;
};

Stopped RunStopped(const Road &road, Stop stop, int point) {
  Stopped stopped;
  int report[2];
  if (pipe(report) != 0) {
    stopped.trouble = "no pipe to the stopped run";
    return stopped;
  }
  fflush(stdout);
  fflush(stderr);
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    stopped.trouble = "no process for the stopped run";
    return stopped;
  }
  if (child == 0) {
    close(report[0]);
    alarm(kStoppedRunSeconds);
    auto stopHere = [&](const std::string &step) { StopHere(road.gameFolder, stop, step, report[1]); };
    StepCounter counter(road.gameFolder, point, stopHere);
    layer::SetStepWatcher(&counter);
    // An exception must not take the child back into the test program.
    try {
      road.run();
    } catch (...) {
      _exit(kThrew);
    }
    if (static_cast<int>(counter.Names().size()) + 1 == point) stopHere(kRunsEnd);
    _exit(kRanOut);
  }
  close(report[1]);
  std::istringstream lines(ReadAll(report[0]));
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    stopped.trouble = "it died of signal " + std::to_string(WTERMSIG(status)) +
                      (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
  } else if (WEXITSTATUS(status) == kRanOut) {
    stopped.trouble = "it ended before the stop, after fewer steps than the uninterrupted run";
  } else if (WEXITSTATUS(status) == kThrew) {
    stopped.trouble = "an exception ended it before the stop";
  } else if (WEXITSTATUS(status) != kStopped) {
    stopped.trouble = "it exited with " + std::to_string(WEXITSTATUS(status)) + " before the stop";
  }
  std::getline(lines, stopped.step);
  std::string line;
  while (std::getline(lines, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    stopped.attributes.emplace_back(line.substr(tab + 1),
                                    static_cast<DWORD>(strtoul(line.substr(0, tab).c_str(), nullptr, 10)));
  }
  return stopped;
}

// The attributes the stopped run left, given to the layer of this process.
void Restore(const std::string &folder, const std::vector<std::pair<std::string, DWORD>> &attributes) {
  for (const auto &entry : attributes) SetFileAttributesA((folder + "/" + entry.first).c_str(), entry.second);
}

std::string Hex(DWORD value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// True when `part` is the start of `whole`, and shorter.
bool IsCutFrom(const std::string &part, const std::string &whole) {
  return part.size() < whole.size() && whole.compare(0, part.size(), part) == 0;
}

// Bytes that are neither a file's old ones nor its new ones, said as
// closely as they can be.
std::string Other(const std::string &bytes, const Entry *old, const Entry *fresh) {
  std::string size = std::to_string(bytes.size());
  std::string sizes = " (old " + (old ? std::to_string(old->bytes.size()) : std::string("none")) + ", new " +
                      (fresh ? std::to_string(fresh->bytes.size()) : std::string("none")) + ")";
  if (bytes.empty()) return "other bytes: it is empty" + sizes;
  if (fresh && IsCutFrom(bytes, fresh->bytes))
    return "other bytes: the first " + size + " of its " + std::to_string(fresh->bytes.size()) + " new bytes";
  if (old && IsCutFrom(bytes, old->bytes))
    return "other bytes: the first " + size + " of its " + std::to_string(old->bytes.size()) + " old bytes";
  return "other bytes: " + size + " of them" + sizes;
}

// Whether an entry is as it was at the start ("old"), as an uninterrupted
// run leaves it ("new"), or else how it is. Bytes only: the attributes are
// compared after the second run.
std::string StateOf(const Entry *now, const Entry *old, const Entry *fresh) {
  if (!now) return !old ? "old" : !fresh ? "new" : "missing";
  if (old && !old->folder && !now->folder && now->bytes == old->bytes) return "old";
  if (fresh && !fresh->folder && !now->folder && now->bytes == fresh->bytes) return "new";
  if (now->folder) return "a folder";
  return Other(now->bytes, old, fresh);
}

const Entry *Find(const Folder &folder, const std::string &name) {
  auto found = folder.find(name);
  return found == folder.end() ? nullptr : &found->second;
}

// What differs between the folder after the second run and after an
// uninterrupted run, by name.
std::vector<std::pair<std::string, std::string>> Differences(const Folder &now, const Folder &start,
                                                             const Folder &reference) {
  std::vector<std::pair<std::string, std::string>> found;
  Folder all = now;
  all.insert(reference.begin(), reference.end());
  for (const auto &named : all) {
    const std::string &name = named.first;
    const Entry *is = Find(now, name);
    const Entry *old = Find(start, name);
    const Entry *fresh = Find(reference, name);
    if (!is) {
      found.emplace_back(name, "missing, where an uninterrupted run leaves it");
    } else if (!fresh) {
      std::string what = is->folder ? "folder" : "file of " + std::to_string(is->bytes.size()) + " bytes";
      found.emplace_back(name, "a stray " + what + ", which an uninterrupted run does not leave");
    } else if (is->folder != fresh->folder || is->bytes != fresh->bytes) {
      std::string state = StateOf(is, old, fresh);
      found.emplace_back(name, (state == "old" ? std::string("its old bytes, as before the update") : state) +
                                   ", where an uninterrupted run leaves new ones");
    } else if (is->attributes != fresh->attributes) {
      found.emplace_back(name, "attributes " + Hex(is->attributes) + ", where an uninterrupted run leaves " +
                                   Hex(fresh->attributes));
    }
  }
  return found;
}

}  // namespace

const char *StopName(Stop stop) {
  return stop == Stop::Kill ? "kill" : "power cut";
}

std::string Finding::Where() const {
  return road + " road, " + StopName(stop) +
         (point <= steps
              ? " before step " + std::to_string(point) + " of " + std::to_string(steps) + " (" + step + ")"
              : " at the run's end (after its " + std::to_string(steps) + " steps)");
}

std::string Finding::Describe() const {
  return Where() + ", " + when + ": " + (file.empty() ? "" : file + ": ") + what;
}

std::vector<std::string> DescribeByPoint(const std::vector<Finding> &findings) {
  std::vector<std::string> texts;
  for (size_t first = 0; first < findings.size();) {
    const Finding &at = findings[first];
    std::string text = at.Where() + ":";
    std::string shown;
    size_t next = first;
    for (; next < findings.size() && findings[next].stop == at.stop && findings[next].point == at.point;
         ++next) {
      const Finding &found = findings[next];
      text += "\n  " + found.when + ", " + (found.file.empty() ? "" : found.file + ": ") + found.what;
      if (!found.shown.empty()) shown = found.shown;
    }
    if (!shown.empty()) text += "\n  the second run showed: " + shown;
    texts.push_back(text);
    first = next;
  }
  return texts;
}

Report Explore(const Road &road) {
  Report report;
  auto prepare = [&road](bool firstRun) {
    road.freshProcess();
    road.layOut();
    if (firstRun && road.impose) road.impose();
  };

  // The starting world, and what an uninterrupted run leaves without the
  // road's conditions.
  prepare(false);
  const Folder start = Snapshot(road.gameFolder);
  road.run();
  const Folder reference = Snapshot(road.gameFolder);

  // The steps of an uninterrupted first run.
  prepare(true);
  StepCounter counter(road.gameFolder, 0, nullptr);
  layer::SetStepWatcher(&counter);
  road.run();
  layer::SetStepWatcher(nullptr);
  report.stepNames = counter.Names();
  report.steps = static_cast<int>(report.stepNames.size());

  for (Stop stop : {Stop::Kill, Stop::PowerCut}) {
    for (int point = 1; point <= report.steps + 1; ++point) {
      Finding found;
      found.road = road.name;
      found.stop = stop;
      found.point = point;
      found.steps = report.steps;
      found.step = point <= report.steps ? report.stepNames[point - 1] : kRunsEnd;
      prepare(true);
      Stopped stopped = RunStopped(road, stop, point);
      ++(stop == Stop::Kill ? report.kills : report.powerCuts);
      if (stopped.trouble.empty() && stopped.step != found.step)
        stopped.trouble = "it took another road: it stopped before " + stopped.step;
      if (!stopped.trouble.empty()) {
        found.when = "in the stopped run";
        found.what = stopped.trouble;
        report.findings.push_back(found);
        continue;
      }

      // Each file the update writes is whole: old or new.
      const Folder left = Snapshot(road.gameFolder);
      for (const std::string &name : road.written) {
        std::string state = StateOf(Find(left, name), Find(start, name), Find(reference, name));
        if (state == "old" || state == "new") continue;
        Finding whole = found;
        whole.when = "after the stop";
        whole.file = name;
        whole.what = "neither old nor new: " + state;
        report.findings.push_back(whole);
      }

      // The second run, in a fresh process state with the attributes the
      // stopped one left, finishes what it began.
      road.freshProcess();
      Restore(road.gameFolder, stopped.attributes);
      road.run();
      std::string shown = road.shown ? road.shown() : "";
      for (const auto &difference : Differences(Snapshot(road.gameFolder), start, reference)) {
        Finding after = found;
        after.when = "after the second run";
        after.file = difference.first;
        after.what = difference.second;
        after.shown = shown;
        report.findings.push_back(after);
      }
    }
  }
  return report;
}

}  // namespace crash
