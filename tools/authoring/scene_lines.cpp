/*
 * Maps places in a scene document to lines of its text. A scanner walks the raw text once and
 * records a line under the JSON pointer of each value, while separate lookups on the parsed
 * document turn node paths and loader messages into the same kind of pointer. The two halves meet
 * only in that pointer string, so both must escape keys and count array elements alike. Syntax
 * errors take another way, from a byte offset straight to line and column, since such text has no
 * parsed document.
 */
#include "scene_lines.h"

#include <cctype>
#include <functional>
#include <regex>
#include <vector>

namespace crease::authoring {

namespace {

// A JSON pointer token: '~' and '/' escaped.
std::string Token(const std::string& key) {
  // Example: the key "a/b~c" becomes "a~1b~0c". Without the escape, a slash in a key would read as
  // one more level of the pointer.
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Walks a valid JSON text once, noting the line each value starts on.
class Scanner {
 public:
  Scanner(const std::string& text, std::map<std::string, int>& lines) : _s(text), _lines(lines) {}

  void Run() {
    Skip();
    Value("");
  }

 private:
  void Skip() {
    while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i]))) {
      if (_s[_i] == '\n') ++_line;
      ++_i;
    }
  }

  // Expects `_i` on the opening quote and leaves it just past the closing one. Lines need no
  // counting here, because valid JSON has no raw line break inside a string.
  std::string String() {
    std::string out;
    ++_i;  // opening quote
    while (_i < _s.size() && _s[_i] != '"') {
      if (_s[_i] == '\\' && _i + 1 < _s.size()) {
        char e = _s[++_i];
        // Keys with escapes are rare in scene files; an escaped quote or backslash is kept,
        // any other escape is kept as written.
        if (e == '"' || e == '\\' || e == '/')
          out += e;
        else
          out += std::string("\\") + e;
      } else {
        out += _s[_i];
      }
      ++_i;
    }
    ++_i;  // closing quote
    return out;
  }

  // Calls itself for members and elements, extending the pointer on the way: "" for the root, then
  // "/nodes", then "/nodes/0". On return `_i` stands just past the value, and the caller deals
  // with the comma.
  void Value(const std::string& pointer) {
    Skip();
    if (_i >= _s.size()) return;
    // Noted after the blanks are skipped, so a value written on the line below its key gets its
    // own line, not the key's.
    _lines.emplace(pointer, _line);
    char c = _s[_i];
    if (c == '{') {
      ++_i;
      Skip();
      while (_i < _s.size() && _s[_i] != '}') {
        std::string key = String();
        Skip();
        ++_i;  // ':'
        Value(pointer + "/" + Token(key));
        Skip();
        if (_i < _s.size() && _s[_i] == ',') ++_i;
        Skip();
      }
      ++_i;
    } else if (c == '[') {
      ++_i;
      Skip();
      for (int n = 0; _i < _s.size() && _s[_i] != ']'; ++n) {
        Value(pointer + "/" + std::to_string(n));
        Skip();
        if (_i < _s.size() && _s[_i] == ',') ++_i;
        Skip();
      }
      ++_i;
    } else if (c == '"') {
      String();
    } else {
      // Numbers, true, false and null have no closing mark, so they run until a blank, a comma or
      // a closing bracket.
      while (_i < _s.size() && !std::isspace(static_cast<unsigned char>(_s[_i])) && _s[_i] != ',' && _s[_i] != ']' &&
             _s[_i] != '}')
        ++_i;
    }
  }

  const std::string& _s;
  std::map<std::string, int>& _lines;
  size_t _i = 0;
  int _line = 1;
};

// Gives at least one part, even for an empty path, so callers may take front() unchecked. "A/B"
// gives "A" and "B"; "A/" gives "A" and an empty part.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The pointer of the child named `name` in an array of nodes, or empty.
std::string ChildPointer(const Json& nodes, const std::string& pointer, const std::string& name) {
  if (!nodes.is_array()) return "";
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].is_object() && nodes[i].value("name", std::string()) == name) return pointer + "/" + std::to_string(i);
  return "";
}

// Goes depth first: a node is tested before its children, and its whole subtree before its next
// sibling. This gives the first match in file order.
std::string FindAnywhere(const Json& nodes, const std::string& pointer, const std::string& name) {
  if (!nodes.is_array()) return "";
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Json& n = nodes[i];
    if (!n.is_object()) continue;
    std::string here = pointer + "/" + std::to_string(i);
    if (n.value("name", std::string()) == name) return here;
    if (n.contains("children")) {
      std::string found = FindAnywhere(n["children"], here + "/children", name);
      if (!found.empty()) return found;
    }
  }
  return "";
}

// The result points into `doc` and lasts only as long as it does. The library throws on a missing
// key or index, which is turned into null here.
const Json* At(const Json& doc, const std::string& pointer) {
  try {
    return &doc.at(nlohmann::json_pointer<std::string>(pointer));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

JsonLines::JsonLines(const std::string& text) { Scanner(text, _lines).Run(); }

int JsonLines::LineOf(const std::string& pointer) const {
  auto it = _lines.find(pointer);
  return it == _lines.end() ? 0 : it->second;
}

std::string NodePointer(const Json& doc, const std::string& path) {
  if (!doc.is_object() || !doc.contains("nodes")) return "";
  std::vector<std::string> parts = SplitPath(path);
  std::string pointer = ChildPointer(doc["nodes"], "/nodes", parts.front());
  // Only a lone name falls back to the whole tree. A longer path must start at a root, otherwise
  // "X/A" could settle on an unrelated node.
  if (pointer.empty()) return parts.size() == 1 ? FindAnywhere(doc["nodes"], "/nodes", parts.front()) : "";
  for (size_t i = 1; i < parts.size(); ++i) {
    const Json* node = At(doc, pointer);
    if (!node || !node->contains("children")) return "";
    pointer = ChildPointer((*node)["children"], pointer + "/children", parts[i]);
    if (pointer.empty()) return "";
  }
  return pointer;
}

int LoaderMessageLine(const Json& doc, const JsonLines& lines, const std::string& message) {
  static const std::regex nodeRe(R"(node '([^']*)')");
  static const std::regex componentRe(R"(component '([^']*)')");
  static const std::regex fieldRe(R"((?:field|member) '([^']*)')");
  static const std::regex quotedRe(R"(: '([A-Za-z]+)' must be)");
  std::smatch m;
  if (!std::regex_search(message, m, nodeRe)) return 0;
  std::string pointer = NodePointer(doc, m[1].str());
  if (pointer.empty()) return 0;
  // A copy, because `m` is reused below and its matches are iterators into the string searched,
  // which must stay alive while they are read. Searching only the rest also keeps the node's own
  // name from matching as a component or field.
  const std::string rest = m.suffix().str();
  std::string deepest = pointer;
  if (std::regex_search(rest, m, componentRe)) {
    const Json* node = At(doc, pointer);
    if (node && node->contains("components") && (*node)["components"].is_array()) {
      const Json& comps = (*node)["components"];
      for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].is_object() && comps[i].value("type", std::string()) == m[1].str()) {
          deepest = pointer + "/components/" + std::to_string(i);
          break;
        }
    }
  }
  if (std::regex_search(rest, m, fieldRe) || std::regex_search(rest, m, quotedRe)) {
    std::string field = deepest + "/" + Token(m[1].str());
    // A message may name a field that the file leaves out; it then has no line, and the component
    // or node is kept instead.
    if (lines.LineOf(field)) deepest = field;
  }
  return lines.LineOf(deepest);
}

std::string WithLine(const std::string& message, const std::string& file, int line) {
  if (line <= 0 || message.compare(0, file.size() + 2, file + ": ") != 0) return message;
  return file + ":" + std::to_string(line) + message.substr(file.size());
}

std::string SyntaxErrorText(const std::string& text, size_t byte, const std::string& what, int* lineOut) {
  int line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (lineOut) *lineOut = line;
  // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 5: syntax
  // error while parsing value - invalid literal; last read: 'tru}'": keep what follows the place.
  std::string reason = what;
  if (size_t colon = reason.find(": "); colon != std::string::npos && reason.rfind("[json.exception", 0) == 0)
    reason = reason.substr(colon + 2);
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

}  // namespace crease::authoring
