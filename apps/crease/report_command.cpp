// `crease report`: analytics files into an SQLite database, and the operator's page from it.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analytics/event_store.h"
#include "analytics/output_file.h"
#include "analytics/report_figures.h"
#include "analytics/report_page.h"
#include "command.h"
#include "data/config_game.h"
#include "headless/driver.h"
#include "level_doctor.h"
#include "platform/resources/resources.h"

namespace crease {

namespace {

// Turns analytics files into an HTML page, JSON figures or both. The command line fills a shared
// ReportOptions, and the run works on a copy of it. RunReport then keeps a fixed order: open the
// event store, ingest the files, compute the figures from the store and a context read from the
// game's content, write the page, print the JSON. An error in any step up to the page's commit is
// printed and ends the run with 1. Progress and the closing summary go to standard error, which
// keeps them out of JSON piped from standard output.
struct ReportOptions {
  std::vector<std::string> Files;
  std::string Output = "report.html";
  std::string Db;
  bool Json = false;
  std::string Content;
};

// The level doctor's difficulty figure of each level of the order. Only the rules that count
// the fold orders run: the figure needs no playing, so every level takes a moment.
std::map<std::string, double> DoctorFigures(Resources& resources, const std::string& root,
                                            const std::vector<std::string>& names) {
  using namespace authoring;
  // The rules to run are named and the rest skipped, so a rule added to RuleNames() later stays
  // out of this pass unless it is added to the test below.
  DoctorOptions options;
  for (const std::string& rule : RuleNames())
    if (rule != "load" && rule != "orders" && rule != "locked") options.skip.insert(rule);
  UseScratchPlayerData(resources);
  LevelDoctor doctor(resources, options);
  std::map<std::string, double> figures;
  for (const std::string& name : names) {
    // A name that already has a figure is not checked twice. Invalid names and, below, unreadable
    // scenes are passed over, so one bad level does not stop the report.
    if (figures.count(name) || !Resources::IsValidPath(name)) continue;
    LevelSource source;
    std::string error;
    if (!ReadLevelSource((std::filesystem::path(root) / "Scenes" / (name + ".json")).string(), source, error)) continue;
    const LevelReport report = doctor.Check(source);
    // A level without an accepted order gets no entry: a name missing from the map means "no
    // figure", not a difficulty of zero.
    if (report.difficulty && report.difficulty->accepted > 0) figures[name] = report.difficulty->figure;
  }
  return figures;
}

// What the report knows of the game from its content: the default level order (level
// numbers to scene names), the doctor's difficulty of each level and the theme table's
// opening levels.
ReportContext ContextFromContent(const std::string& contentDir) {
  ReportContext context;
  std::error_code ec;
  const std::string root = contentDir.empty() ? Resources::DefaultContentRoot() : contentDir;
  // A missing content folder is not an error: the context stays empty and the report is still made
  // from the events.
  if (!std::filesystem::is_directory(root, ec)) return context;
  context.LevelOrder = ConfigGame::DefaultLevelOrderList();
  Resources resources(root);
  context.Difficulty = DoctorFigures(resources, root, context.LevelOrder);
  if (auto themes = resources.TryLoadJson("Data/Theme"); themes && themes->contains("Params") && (*themes)["Params"].is_array())
    for (const Json& row : (*themes)["Params"]) {
      // A missing ThemeId or LevelId reads as 0 and drops the row, while a missing IsEnable counts
      // as enabled. A row with only ThemeId 3 and LevelId 12 therefore adds {3, 12}.
      const int id = row.value("ThemeId", 0), level = row.value("LevelId", 0);
      if (id > 0 && level > 0 && row.value("IsEnable", true)) context.Themes.push_back({id, level});
    }
  return context;
}

void DrawIngestProgress(uint64_t done, uint64_t total) {
  constexpr int kWidth = 30;
  // Integer division rounds down: 50 MB of 200 MB gives 50 * 30 / 200 = 7 marks and 23 dots. A
  // total of 0 shows a full bar instead of dividing by zero. The caller must keep done within
  // total, or the count of dots below would go negative.
  const int filled = total > 0 ? static_cast<int>(done * kWidth / total) : kWidth;
  std::fprintf(stderr, "\rreading [%s%s] %.0f / %.0f MB ", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done / 1e6, total / 1e6);
  std::fflush(stderr);
}

int RunReport(const ReportOptions& o) {
  const auto started = std::chrono::steady_clock::now();
  EventStore store;
  std::string error;
  if (!store.Open(o.Db, error)) {
    std::cerr << "crease report: " << error << "\n";
    return 1;
  }
  // The bar redraws itself with a carriage return, which only makes sense on a terminal; a
  // redirected standard error gets no bar. The newline after the ingest ends the bar's line before
  // any message follows.
  const bool terminal = isatty(STDERR_FILENO) != 0;
  IngestStats stats;
  const bool read = store.Ingest(o.Files, stats, error, terminal ? IngestProgress(DrawIngestProgress) : nullptr);
  if (terminal) std::fputc('\n', stderr);
  if (!read) {
    std::cerr << "crease report: " << error << "\n";
    return 1;
  }
  for (const std::string& file : stats.Unfinished)
    std::cerr << "crease report: the last line of '" << file << "' has no newline yet: it is read on the next run\n";
  ReportFigures figures;
  if (!ComputeFigures(store, ContextFromContent(o.Content), figures, error)) {
    std::cerr << "crease report: " << error << "\n";
    return 1;
  }
  const bool writePage = !o.Json || !o.Output.empty();
  if (writePage) {
    ReportPageInfo info;
    info.Inputs = o.Files;
    const std::string page = RenderReportPage(figures, info);
    OutputFile file;
    if (!file.Open(o.Output, error)) {
      std::cerr << "crease report: " << error << "\n";
      return 1;
    }
    file.Stream() << page;
    if (!file.Commit(error)) {
      std::cerr << "crease report: " << error << "\n";
      return 1;
    }
  }
  if (o.Json) std::cout << FiguresToJson(figures).dump(2) << std::endl;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The line and file counts are this run's ingest, while events and players "in all" come from
  // the figures over the whole store. With a kept --db the two differ.
  std::fprintf(stderr,
               "crease report: read %lld new lines (%lld events, %lld not events) from %d files; %lld events of %lld "
               "players in all; %s in %.1f s\n",
               stats.Lines, stats.Events, stats.Malformed, stats.Files, figures.Events, figures.Players,
               writePage ? ("wrote " + o.Output).c_str() : "figures on standard output", seconds);
  if (stats.Replaced > 0)
    std::fprintf(stderr, "crease report: %d files had been replaced since the last run and were read anew\n", stats.Replaced);
  return 0;
}

}  // namespace

Command AddReportCommand(CLI::App& root) {
  auto options = std::make_shared<ReportOptions>();
  CLI::App* sub = root.add_subcommand("report", "the operator's report (HTML page or JSON) from analytics files");
  sub->add_option("files", options->Files, "analytics files (the game's analytics.jsonl, crease simulate's or collect's)")
      ->required();
  auto* out = sub->add_option("-o,--output", options->Output, "the page to write")->capture_default_str();
  sub->add_option("--db", options->Db, "keep the event database in FILE; a later run adds only new lines (default: a temporary one)");
  sub->add_flag("--json", options->Json, "print the figures as JSON on standard output (and write the page only with -o)");
  sub->add_option("--content", options->Content, "content folder for the level order and themes (default: the build's)");
  return {sub, [options, out]() {
            ReportOptions o = *options;
            // Output holds "report.html" even when -o was not given, so the option's count is what
            // tells the two apart. Plain --json clears the path and writes no page; --json with -o
            // report.html does both. Clearing the copy leaves the bound options as parsed.
            if (o.Json && out->count() == 0) o.Output.clear();
            return RunReport(o);
          }};
}

}  // namespace crease
