// Hands a sub-command of the full program over to `crease-full`, the executable beside this
// one: the same arguments, the same standard streams and process (exec), so exit statuses,
// signals and pipes behave as if `crease` had run it itself.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "command.h"

namespace crease {

namespace {

constexpr const char* kFullProgram = "crease-full";

std::filesystem::path FullProgramPath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path() / kFullProgram;
}

}  // namespace

Command ForwardToFullProgram(CLI::App& root, const char* name, const char* help, char** argv) {
  CLI::App* sub = root.add_subcommand(name, help);
  // Everything after the name, --help included, is the full program's to read.
  sub->set_help_flag();
  sub->prefix_command();
  sub->allow_extras();
  std::string command = name;
  return {sub, [argv, command]() {
            const std::filesystem::path full = FullProgramPath(argv[0]);
            std::cout.flush();
            execv(full.c_str(), argv);
            std::cerr << "crease " << command << ": cannot start " << full.string() << ": " << std::strerror(errno)
                      << "\n";
            return 1;
          }};
}

}  // namespace crease
