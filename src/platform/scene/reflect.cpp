/*
 * Holds the parts of field reflection that need complete component and node types, plus colour
 * parsing. While reading, faults are collected in the shared LoadContext instead of being thrown,
 * so one load can report many at once. References are queued there as callbacks and run later by
 * ResolveReferences, once the nodes they name exist.
 */
#include "platform/scene/reflect.h"

#include <algorithm>
#include <cstdio>

#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"

namespace crease {

void LoadContext::ResolveReferences() {
  // The queue is emptied before any callback runs, so one that queued a further reference would
  // not disturb this loop; that reference would wait for the next call.
  auto pending = std::move(pendingRefs);
  pendingRefs.clear();
  for (auto& fn : pending) fn();
}

Reflector::Reflector(const Json& in, LoadContext& ctx, std::string where)
    : _mode(Mode::Read), _in(&in), _ctx(&ctx), _where(std::move(where)) {}

Reflector::Reflector(NodeNamer namer) : _mode(Mode::Write), _namer(std::move(namer)) {}

void Reflector::Fail(const std::string& field, const std::string& message) {
  _ctx->errors.push_back(_ctx->file + ": " + _where + " field '" + field + "': " + message);
}

// Compares the input's keys with the names noted by operator(), so it must run after Reflect;
// earlier, every field would be reported as unknown.
void Reflector::CheckUnknownFields() {
  if (_mode != Mode::Read || !_in->is_object()) return;
  for (auto it = _in->begin(); it != _in->end(); ++it) {
    const std::string& key = it.key();
    if (key == "type" || key == "enabled") continue;  // read by the loader itself
    if (std::find(_seen.begin(), _seen.end(), key) == _seen.end())
      _ctx->errors.push_back(_ctx->file + ": " + _where + ": unknown field '" + key + "'");
  }
}

bool Reflector::ReadNodePath(const Json& j, const std::string& field, std::string& path,
                             std::string& component) {
  if (!j.is_object() || !j.contains("node") || !j["node"].is_string()) {
    Fail(field, "expected a reference {\"node\": PATH}");
    return false;
  }
  path = j["node"].get<std::string>();
  if (j.contains("component")) {
    if (!j["component"].is_string()) {
      Fail(field, "\"component\" must be a type name");
      return false;
    }
    component = j["component"].get<std::string>();
  }
  return true;
}

Component* Reflector::FindComponent(SceneNode* node, std::string_view typeName,
                                    const std::function<bool(Component*)>& accepts) {
  // An empty type name matches every component, so the first one that `accepts` agrees to wins; a
  // given name must match exactly and still pass `accepts`.
  for (Component* c : node->Components()) {
    if (!typeName.empty() && typeName != c->TypeName()) continue;
    if (accepts(c)) return c;
  }
  return nullptr;
}

std::string Reflector::ComponentTypeName(const Component* c) { return c->TypeName(); }

std::string Reflector::NodeOf(const Component* c) { return _namer(c->Node()); }

// Each pair of hex digits makes one byte, scaled to 0..1. In "#FF8000" the second pair gives 8 *
// 16 + 0 = 128, about 0.502, and alpha stays 255, which becomes 1.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = s[1 + i * 2 + k];
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
      if (d < 0) return false;
      byte = byte * 16 + static_cast<unsigned>(d);
    }
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

void Reflector::ReadColor(const Json& j, Color& value, const std::string& field) {
  if (j.is_string()) {
    if (!ParseHexColor(j.get<std::string>(), value)) Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return Fail(field, "expected a colour [r, g, b, a]");
  // Three numbers leave alpha at 1. The result is gathered here first, so a bad element leaves
  // `value` unchanged.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return Fail(field, "expected numbers");
    c[i] = j[i].get<float>();
  }
  value = {c[0], c[1], c[2], c[3]};
}

}  // namespace crease
