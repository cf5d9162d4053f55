#pragma once
// Line numbers for scene files. The scene loader names the file, node, component and field
// of a fault but works on parsed JSON, which has no lines; an author's editor jumps to
// "FILE:LINE:". This finds the line of a node, a component or a field in the file's text.
#include <map>
#include <string>

#include "platform/core/json.h"

namespace crease::authoring {

/// The line (1-based) where every value of a JSON text begins, by JSON pointer
/// ("/nodes/3/children/0/components/1/LockingPlates"). The text must be valid JSON.
class JsonLines {
 public:
  explicit JsonLines(const std::string& text);
  /// 0 when there is no such value.
  int LineOf(const std::string& pointer) const;

 private:
  std::map<std::string, int> _lines;
};

/// The JSON pointer of the node at a path of node names ("GameController/Puzzle/A") in a
/// scene document; empty when there is none. A name alone that is not a root is looked for
/// anywhere in the file (first in file order).
std::string NodePointer(const Json& doc, const std::string& path);

/// The line a message of the scene loader points at ("FILE: node 'P' component 'T' field
/// 'F': …"): the field's, else the component's, else the node's; 0 when it names none of
/// them in this document.
int LoaderMessageLine(const Json& doc, const JsonLines& lines, const std::string& message);

/// "FILE: rest" as "FILE:LINE: rest" (unchanged when `line` is 0 or the message does not
/// begin with "FILE: ").
std::string WithLine(const std::string& message, const std::string& file, int line);

/// A JSON syntax error of nlohmann's parser as "line L, column C: what", from the byte
/// offset it reports.
std::string SyntaxErrorText(const std::string& text, size_t byte, const std::string& what, int* line = nullptr);

}  // namespace crease::authoring
