// Copying a 1 GiB update file with CopyUpdateFile against dd with the same
// block size (65,532 bytes) and the same durability (conv=fsync: one flush
// at the end, as the copy flushes its new file once, after its last write,
// before that replaces the game's) on the same files in the same run,
// printing both throughputs and their ratio. Then the same copy with the
// progress window following it against the copy alone.
//
// The disk of a shared machine changes its pace from one second to the
// next, so each round runs both sides back to back (in alternating order,
// so that neither always pays for the other's dirty pages) and the ratio
// printed is the median of the rounds' ratios; the throughputs are the best
// round of each.
//
//   build/linux/bench/copy_bench [folder]
//
// The files are made in a fresh folder under `folder` (the system's
// temporary folder by default) and removed afterwards.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/product_profile.h"
#include "update/file_copy.h"
#include "update/progress_window.h"

namespace {

const uint64_t kFileBytes = 1ull << 30;
const int kRounds = 15;

void MakeSource(const std::string &path) {
  std::vector<char> chunk(1 << 20);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + (i >> 9));
  std::ofstream out(path, std::ios::binary);
  for (uint64_t written = 0; written < kFileBytes; written += chunk.size())
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// Seconds one run of a side takes, or a negative figure when it failed.
using Side = std::function<double()>;

double Timed(const std::function<bool()> &run) {
  // The previous run's pages reach the disk before the clock starts.
  sync();
  auto start = std::chrono::steady_clock::now();
  if (!run()) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Comparison {
  double bestReference, bestMeasured;  // seconds
  double medianRatio;                  // reference time / measured time
};

bool Compare(const Side &reference, const Side &measured, Comparison *result) {
  std::vector<double> ratios;
  result->bestReference = result->bestMeasured = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    double a, b;
    if (round % 2 == 0) {
      a = reference();
      b = measured();
    } else {
      b = measured();
      a = reference();
    }
    if (a < 0 || b < 0) return false;
    result->bestReference = std::min(result->bestReference, a);
    result->bestMeasured = std::min(result->bestMeasured, b);
    ratios.push_back(a / b);
  }
  std::sort(ratios.begin(), ratios.end());
  result->medianRatio = ratios[ratios.size() / 2];
  return true;
}

double MegabytesPerSecond(double seconds) {
  return static_cast<double>(kFileBytes) / 1e6 / seconds;
}

}  // namespace

int main(int argc, char **argv) {
  std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  std::filesystem::path folder = base / ("copy-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string source = (folder / "patch.pac").string();
  std::string target = (folder / "copy.pac").string();
  std::string reference = (folder / "dd.pac").string();
  MakeSource(source);

  std::string ddCommand = "dd if='" + source + "' of='" + reference + "' bs=65532 conv=fsync status=none";
  Side dd = [&] { return Timed([&] { return system(ddCommand.c_str()) == 0; }); };
  Side copy = [&] { return Timed([&] { return CopyUpdateFile(target.c_str(), source.c_str()); }); };
  Side copyWithWindow = [&] {
    return Timed([&] {
      ProgressWindow window;
      window.Open(CaptionText(), kFileBytes, false);
      window.StartFile("patch.pac", 1, 1);
      return CopyUpdateFile(target.c_str(), source.c_str(), &window);
    });
  };

  Comparison againstDd, withWindow;
  bool measured = Compare(dd, copy, &againstDd) && Compare(copy, copyWithWindow, &withWindow);
  bool whole = measured && std::filesystem::file_size(target) == kFileBytes;
  std::filesystem::remove_all(folder);
  if (!whole) {
    fprintf(stderr, "a copy failed\n");
    return 1;
  }

  printf("copy of 1 GiB, %d rounds (best throughput, median ratio)\n", kRounds);
  printf("  dd bs=65532 conv=fsync  %8.1f MB/s\n", MegabytesPerSecond(againstDd.bestReference));
  printf("  CopyUpdateFile          %8.1f MB/s\n", MegabytesPerSecond(againstDd.bestMeasured));
  printf("  ratio                   %8.3f (CopyUpdateFile / dd; goal at least 1.0)\n",
         againstDd.medianRatio);
  printf("copy of 1 GiB with and without the progress window, %d rounds\n", kRounds);
  printf("  without                 %8.1f MB/s\n", MegabytesPerSecond(withWindow.bestReference));
  printf("  with                    %8.1f MB/s\n", MegabytesPerSecond(withWindow.bestMeasured));
  printf("  ratio                   %8.3f (with / without; goal at least 0.98)\n", withWindow.medianRatio);
  return 0;
}
