// The crash-point harness. A step is a call that changes the game folder:
// a create or truncation, a write, a flush, a removal, an attribute change
// or a rename of a file in it. The harness counts the steps of a road's
// run, then stops the run before each of them in turn, and at its end,
// twice: as a killed process (nothing after the stop runs, what was
// written stays) and as a power cut (the same, and each file the run wrote
// loses what it gained since its last flush; names, removals and
// attributes stay). After each stop every file the update writes must be
// whole, old or new; then a second run, as a player runs it without the
// road's conditions, must leave the folder exactly as an uninterrupted run
// leaves it.
//
// The stopped run runs in a forked child that ends with _exit at the stop:
// no destructor, no clean-up, no leak check. Everything else runs in the
// test's own process.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace crash {

enum class Stop { Kill, PowerCut };

// One road: a starting world, what is different about its first run, and
// the run itself. The harness calls freshProcess, layOut and (for the
// first run) impose before every run, in that order.
struct Road {
  std::string name;
  std::string gameFolder;              // a host path
  std::vector<std::string> written;    // the files of the game folder the update writes
  std::function<void()> freshProcess;  // the layer's and the program's state as at a process's start
  std::function<void()> layOut;        // the starting world, on the disk and in the layer
  std::function<void()> impose;        // the first run's conditions; may be empty
  std::function<void()> run;           // one whole run
  std::function<std::string()> shown;  // what the last run showed, for the reports; may be empty
};

// Something a crash point found wrong.
struct Finding {
  std::string road;
  Stop stop = Stop::Kill;
  int point = 0;      // the step the run stopped before, from 1; steps + 1 for the run's end
  int steps = 0;      // the steps of an uninterrupted first run
  std::string step;   // that step's call and path, or the run's end
  std::string when;   // "after the stop", "after the second run", or "in the stopped run"
  std::string file;   // the file that differed, if one did
  std::string what;   // how it differed
  std::string shown;  // what the second run showed, when it ran
  // The crash point: road, kind of stop, step number, call and path.
  std::string Where() const;
  std::string Describe() const;
};

// One text for each crash point that found something: where, then each
// thing found, then what the second run showed.
std::vector<std::string> DescribeByPoint(const std::vector<Finding> &findings);

struct Report {
  int steps = 0;
  std::vector<std::string> stepNames;  // each step's call and path, in order
  int kills = 0;                       // crash points covered, each kind
  int powerCuts = 0;
  std::vector<Finding> findings;
};

Report Explore(const Road &road);

const char *StopName(Stop stop);

}  // namespace crash
