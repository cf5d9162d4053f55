// The yardstick of `crease headless`'s start-up: a minimal C++ program that answers each line
// of a script file with one JSON line, as the driver does, and nothing else. Built with the
// same compiler and flags as the game; timed beside `crease headless --script FILE` with
// farm-bench or hyperfine (docs/performance.md, start-up).
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: first_answer_reference SCRIPT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) return 2;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') std::cout << "{\"ok\":true}" << std::endl;
  return 0;
}
