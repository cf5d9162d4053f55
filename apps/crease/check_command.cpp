// `crease check [FILE|NAME…|--all] [--json]`: the level doctor (`crease solve` is the same
// command under its older name). Each level is loaded through the game's own scene loader in
// a world of its own and played through the real tap path, headless; every finding is one
// line, "FILE: error: …" or "FILE: warning: …" (with the line where one is known), followed
// by the level's difficulty. The exit status is 1 when any level has an error.
//
// A FILE is a level scene anywhere on disk; a NAME is a level of the content folder
// (Scenes/NAME.json). Templates, pictures and the game's tables always come from the content
// folder. Levels given by file are also compared with every shipped level, so a new level
// that repeats one is named.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>

#include "command.h"
#include "level_doctor.h"
#include "platform/resources/resources.h"

namespace crease {

namespace {

namespace fs = std::filesystem;
using namespace authoring;

// A path as an author reads it: relative to the working folder when below it.
std::string Shown(const fs::path& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  fs::path rel = fs::relative(abs, fs::current_path(ec), ec);
  if (!ec && !rel.empty() && *rel.begin() != "..") return rel.generic_string();
  return abs.generic_string();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

std::set<std::string> SplitRules(const std::vector<std::string>& values, std::string& unknown) {
  std::set<std::string> out;
  const auto& known = RuleNames();
  for (const std::string& v : values) {
    std::stringstream parts(v);
    for (std::string rule; std::getline(parts, rule, ',');) {
      if (rule.empty()) continue;
      if (std::find(known.begin(), known.end(), rule) == known.end()) unknown = rule;
      out.insert(rule);
    }
  }
  return out;
}

}  // namespace

Command AddCheckCommand(CLI::App& root) {
  auto args = std::make_shared<std::vector<std::string>>();
  auto all = std::make_shared<bool>(false);
  auto json = std::make_shared<bool>(false);
  auto content = std::make_shared<std::string>();
  auto skip = std::make_shared<std::vector<std::string>>();
  CLI::App* sub = root.add_subcommand("check", "the level doctor: load and play levels, report what an author must mend");
  sub->alias("solve");
  sub->add_option("level", *args, "level files (e.g. content/Scenes/52.json, my_level.json) or level names (e.g. 52)");
  sub->add_flag("--all", *all, "every shipped level: the default level order and the theme runs");
  sub->add_flag("--json", *json, "one JSON document on standard output instead of lines");
  sub->add_option("--content", *content, "content folder for templates, pictures and tables (default: the game's)");
  sub->add_option("--skip", *skip, "rules to leave out, comma separated (load, orders, locked, repeat, overlap, win, lose, rest, fit, duplicate)");
  return {sub, [=]() {
            const std::string rootDir = content->empty() ? Resources::DefaultContentRoot() : *content;
            std::string unknown;
            DoctorOptions options;
            options.skip = SplitRules(*skip, unknown);
            if (!unknown.empty()) {
              std::cerr << "crease check: no rule \"" << unknown << "\"\n";
              return static_cast<int>(2);
            }
            Resources resources(rootDir);
            UseScratchPlayerData(resources);
            const std::vector<std::string> shipped = ShippedLevels(resources);
            auto sceneFile = [&](const std::string& name) { return (fs::path(rootDir) / "Scenes" / (name + ".json")).string(); };

            std::vector<std::string> files;
            if (*all)
              for (const std::string& n : shipped) files.push_back(sceneFile(n));
            for (const std::string& a : *args) {
              std::error_code ec;
              if (fs::is_regular_file(a, ec)) {
                files.push_back(a);
              } else if (Resources::IsValidPath(a) && a.find('/') == std::string::npos && fs::is_regular_file(sceneFile(a), ec)) {
                files.push_back(sceneFile(a));
              } else {
                std::cerr << "crease check: no level file or level named \"" << a << "\"\n";
                return static_cast<int>(2);
              }
            }
            if (files.empty()) {
              std::cerr << "crease check: name a level file or level, or pass --all\n";
              return static_cast<int>(2);
            }

            auto start = std::chrono::steady_clock::now();
            LevelDoctor doctor(resources, options);
            std::vector<LevelReport> reports;
            for (const std::string& f : files) {
              LevelSource source;
              std::string error;
              if (!ReadLevelSource(f, source, error)) {
                LevelReport r;
                r.file = Shown(f);
                r.name = fs::path(f).stem().string();
                r.findings.push_back({Severity::Error, "load", "cannot read the file", 0});
                reports.push_back(std::move(r));
                continue;
              }
              source.file = Shown(f);
              reports.push_back(doctor.Check(source));
              if (!*json) std::cout << FormatReport(reports.back()) << std::flush;
            }
            // Levels given by file are compared with the shipped ones too.
            std::vector<std::pair<std::string, std::string>> others;
            if (!*all && doctor.Runs("duplicate"))
              for (const std::string& n : shipped) {
                const std::string f = sceneFile(n);
                if (std::any_of(files.begin(), files.end(), [&](const std::string& g) { return SameFile(f, g); })) continue;
                LevelSource source;
                std::string error;
                if (ReadLevelSource(f, source, error)) others.emplace_back(n, doctor.LayoutKeyOf(source));
              }
            doctor.MarkNearDuplicates(reports, others);

            int errors = 0, warnings = 0, failed = 0;
            std::vector<double> figures;
            for (const LevelReport& r : reports) {
              errors += r.Count(Severity::Error);
              warnings += r.Count(Severity::Warning);
              failed += r.HasError() ? 1 : 0;
              if (r.difficulty && r.difficulty->accepted) figures.push_back(r.difficulty->figure);
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (*json) {
              Json levels = Json::array();
              for (const LevelReport& r : reports) levels.push_back(ReportJson(r));
              std::cout << Json{{"levels", std::move(levels)}, {"errors", errors}, {"warnings", warnings}}.dump(2) << "\n";
            } else {
              // Near-duplicates are known once every level is read: their lines come last.
              for (const LevelReport& r : reports)
                for (const Finding& f : r.findings)
                  if (f.rule == "duplicate") std::cout << FormatFinding(r.file, f) << "\n";
              std::sort(figures.begin(), figures.end());
              std::printf("%zu %s: %d with errors, %d errors, %d warnings, %.1f s", reports.size(),
                          reports.size() == 1 ? "level" : "levels", failed, errors, warnings, seconds);
              if (!figures.empty())
                std::printf("; difficulty min %.2f median %.2f max %.2f", figures.front(), figures[figures.size() / 2],
                            figures.back());
              std::printf("\n");
            }
            return errors ? 1 : 0;
          }};
}

}  // namespace crease
