// crease_levelgen: writes every level scene, its picture atlas, the closing screen and the
// theme tables into a content folder.
//   crease_levelgen --out content [--seed N] [--level NAME]... [--plan]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "level_art.h"
#include "level_generator.h"
#include "platform/log/log.h"

namespace {

// Returning the exit code lets main bail out with a single return: 2 means bad arguments, 1 means
// generation or writing failed.
int Usage() {
  std::fprintf(stderr, "usage: crease_levelgen --out DIR [--seed N] [--level NAME]... [--plan]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace crease;
  Log::AddSink(std::make_shared<StderrLogSink>());
  levelgen::GenerateOptions options;
  std::string out;
  bool printPlan = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Checked before any branch runs argv[++i], so a trailing "--seed" prints the usage instead of
    // reading past the arguments.
    if ((arg == "--out" || arg == "--seed" || arg == "--level") && i + 1 >= argc) return Usage();
    if (arg == "--out") {
      out = argv[++i];
    } else if (arg == "--seed") {
      std::string v = argv[++i];
      char* end = nullptr;
      options.seed = std::strtoull(v.c_str(), &end, 10);
      // The parse must consume the whole string: "12x" stops at 'x' and is rejected. An empty
      // value also ends at '\0', so it needs its own test.
      if (v.empty() || *end != '\0') return Usage();
    } else if (arg == "--level") {
      options.only.push_back(argv[++i]);
    } else if (arg == "--plan") {
      printPlan = true;
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();

  std::vector<assetgen::GeneratedFile> files;
  levelgen::GenerateReport report;
  // The || short-circuits, so WriteFiles is not reached when generation fails.
  if (!levelgen::GenerateLevels(options, files, &report) || !assetgen::WriteFiles(out, files)) return 1;
  size_t bytes = 0;
  for (const auto& f : files) bytes += f.bytes.size();
  // A negative tab.carrier means no tab and prints "-"; the test also guards the flaps indexing.
  // The joined name is a temporary that lives until printf returns, so its c_str() must stay
  // inside the call.
  if (printPlan)
    for (const auto& p : report.plans)
      std::printf("%-10s tier %d  flaps %zu  orders %zu  anytime %zu  layers %d  tab %s  %s\n", p.name.c_str(), p.tier,
                  p.flaps.size(), p.orders.size(), p.anytime.size(), p.layers,
                  p.tab.carrier < 0 ? "-"
                                    : (p.flaps[p.tab.carrier].name + ">" + p.flaps[p.tab.follow].name +
                                       (p.tab.kind == levelgen::TabKind::FoldLine ? " (fold-line)" : " (plate)"))
                                          .c_str(),
                  levelgen::MotifName(p).c_str());
  std::printf("crease_levelgen: wrote %zu files (%zu bytes) into %s\n", files.size(), bytes, out.c_str());
  return 0;
}
