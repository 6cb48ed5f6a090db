// Class trees through the compiler's API, as a whole-program timing: every class named in a
// tree's classes.txt is asked for (LoadClass) and handed back (GetNextClass), as the editor's
// emitter does. Trees are made by the shared class generator (gen_as2_classes.py OUT --classes N
// --lines L), which writes OUT/src, OUT/classes.txt and OUT/lines.txt.
//
//   compiler_tree_bench TREE...            warm: each tree compiled repeatedly in this process by a
//                                          new compiler each time; best and median lines/s, and the
//                                          first compile of the process beside them (the baseline)
//   compiler_tree_bench --once TREE        one compile, as a fresh process would do it; prints the
//                                          lines/s of that compile (run it many times, keep the best)
//
// Output is checked first: every class must come back with code and no error.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/swf_compiler.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path g_source;

bool FindTreeClass(const char* className, char* result, const char*, int size) {
  std::string relative = className;
  std::replace(relative.begin(), relative.end(), '.', '/');
  const std::string path = (g_source / (relative + ".as")).string();
  if (static_cast<int>(path.size()) >= size || !fs::is_regular_file(path)) return false;
  std::memcpy(result, path.c_str(), path.size() + 1);
  return true;
}

struct Tree {
  fs::path root;
  std::vector<std::string> classes;
  long lines = 0;
};

bool ReadTree(const fs::path& root, Tree& tree) {
  tree.root = root;
  std::ifstream names(root / "classes.txt");
  for (std::string name; std::getline(names, name);)
    if (!name.empty()) tree.classes.push_back(name);
  std::ifstream(root / "lines.txt") >> tree.lines;
  return !tree.classes.empty() && tree.lines > 0;
}

// One compile of the whole tree; false (with the first message) when a class failed.
bool CompileTree(const Tree& tree) {
  g_source = tree.root / "src";
  SWFCompiler compiler(8, 2, false, false, "");
  compiler.initialize(nullptr, nullptr, nullptr, FindTreeClass, nullptr, nullptr);
  for (const std::string& name : tree.classes) compiler.LoadClass(const_cast<char*>(name.c_str()));
  std::size_t handed = 0;
  for (void* position = compiler.GetFirstClassPosition(); position;) {
    SWFClassInf info;
    compiler.GetNextClass(info, position);
    if (info.status != 0 || !info.hasCode) {
      std::fprintf(stderr, "%s failed:\n%s", info.className.c_str(), info.infos.text().c_str());
      return false;
    }
    ++handed;
  }
  if (handed != tree.classes.size()) {
    std::fprintf(stderr, "%zu classes handed back, %zu asked for\n", handed, tree.classes.size());
    return false;
  }
  return true;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// CPU time of the process (all threads), in seconds: steadier than the wall clock on a shared machine.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
    Tree tree;
    if (!ReadTree(argv[2], tree)) return 2;
    const auto start = Clock::now();
    const double cpu0 = CpuSeconds();
    if (!CompileTree(tree)) return 1;
    const double seconds = Seconds(start);
    const double cpu = CpuSeconds() - cpu0;
    std::printf("%ld lines wall %.2f ms %.0f lines/s cpu %.2f ms %.0f lines/s peak %ld kB\n", tree.lines,
                seconds * 1e3, tree.lines / seconds, cpu * 1e3, tree.lines / cpu, PeakKilobytes());
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: compiler_tree_bench [--once] TREE...\n");
    return 2;
  }
  std::printf("%-12s %7s %5s | %12s %12s %12s | %12s %12s\n", "tree", "lines", "runs", "first l/s",
              "best l/s", "median l/s", "cpu best", "cpu median");
  for (int a = 1; a < argc; ++a) {
    Tree tree;
    if (!ReadTree(argv[a], tree)) {
      std::fprintf(stderr, "%s: no classes.txt or lines.txt\n", argv[a]);
      return 2;
    }
    std::vector<double> rates, cpuRates;
    const auto budget = Clock::now();
    while (rates.size() < 5 || (Seconds(budget) < 3 && rates.size() < 200)) {
      const auto start = Clock::now();
      const double cpu0 = CpuSeconds();
      if (!CompileTree(tree)) return 1;
      rates.push_back(static_cast<double>(tree.lines) / Seconds(start));
      cpuRates.push_back(static_cast<double>(tree.lines) / (CpuSeconds() - cpu0));
    }
    const double first = rates.front();
    std::vector<double> warm(rates.begin() + 1, rates.end());
    std::vector<double> warmCpu(cpuRates.begin() + 1, cpuRates.end());
    std::sort(warm.begin(), warm.end());
    std::sort(warmCpu.begin(), warmCpu.end());
    std::printf("%-12s %7ld %5zu | %12.0f %12.0f %12.0f | %12.0f %12.0f\n",
                fs::path(argv[a]).filename().string().c_str(), tree.lines, warm.size(), first, warm.back(),
                warm[warm.size() / 2], warmCpu.back(), warmCpu[warmCpu.size() / 2]);
  }
  return 0;
}
