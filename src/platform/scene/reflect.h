#pragma once
/// Field reflection for components: one `Reflect` function per component serves reading a
/// scene file, writing one back and describing a component to the driver and tools.
///
///   void Reflect(Reflector& r) override {
///     r("LockingPlates", LockingPlates);
///     r("IsBlockByAttachment", IsBlockByAttachment);
///   }
///
/// or, where every field's name in the file is its member's own name,
///
///   void Reflect(Reflector& r) override { CREASE_FIELDS(r, LockingPlates, IsBlockByAttachment); }
///
/// Supported field types: bool, integers, float, double, text, enums (as integers), Vec2/3/4,
/// Quat ([x, y, z, w]), Color ([r, g, b, a] or "#RRGGBB"/"#RRGGBBAA"), Ref<SceneNode>,
/// Ref<component type>, std::vector of any of these, and records with their own
/// `void Reflect(Reflector&)` member.
///
/// References are written {"node": PATH} or {"node": PATH, "component": TYPE}. PATH is relative
/// to the file being loaded: in a scene file it starts with a root node's name, in a template
/// it is relative to the template's root ("." is the root itself). References resolve after
/// every node of the file exists, so they may point forwards.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/json.h"

#include "platform/core/object.h"
#include "platform/math/math.h"

/// `CREASE_FIELDS(r, A, B, C);` is `r("A", A); r("B", B); r("C", C);`: fields whose name in a
/// scene file is the member's own name, in the order given (the order files are written in).
#define CREASE_FIELDS(r, ...) __VA_OPT__(CREASE_FIELDS_EXPAND_(CREASE_FIELDS_ONE_(r, __VA_ARGS__)))
#define CREASE_FIELDS_ONE_(r, field, ...) \
  r(#field, field) __VA_OPT__(; CREASE_FIELDS_AGAIN_ CREASE_FIELDS_PARENS_(r, __VA_ARGS__))
#define CREASE_FIELDS_AGAIN_() CREASE_FIELDS_ONE_
#define CREASE_FIELDS_PARENS_ ()
// Each level rescans four times: 64 rescans, so up to 64 fields a call.
#define CREASE_FIELDS_EXPAND_(...) CREASE_FIELDS_EXPAND3_(CREASE_FIELDS_EXPAND3_(CREASE_FIELDS_EXPAND3_(CREASE_FIELDS_EXPAND3_(__VA_ARGS__))))
#define CREASE_FIELDS_EXPAND3_(...) CREASE_FIELDS_EXPAND2_(CREASE_FIELDS_EXPAND2_(CREASE_FIELDS_EXPAND2_(CREASE_FIELDS_EXPAND2_(__VA_ARGS__))))
#define CREASE_FIELDS_EXPAND2_(...) CREASE_FIELDS_EXPAND1_(CREASE_FIELDS_EXPAND1_(CREASE_FIELDS_EXPAND1_(CREASE_FIELDS_EXPAND1_(__VA_ARGS__))))
#define CREASE_FIELDS_EXPAND1_(...) __VA_ARGS__

namespace crease {

/// Reads a colour written "#RRGGBB" or "#RRGGBBAA" (hex digits, either case); false, leaving
/// `out` as it was, for any other text.
bool ParseHexColor(std::string_view text, Color& out);

class SceneNode;
class Component;
class Reflector;

/// Shared state of one file load: pending references and errors.
struct LoadContext {
  std::string file;                                   ///< named in every error
  std::function<SceneNode*(std::string_view)> resolveNode;  ///< path -> node, or null
  std::vector<std::function<void()>> pendingRefs;
  std::vector<std::string> errors;
  /// Runs every pending reference; errors land in `errors`.
  void ResolveReferences();
};

/// Names nodes for writing references.
using NodeNamer = std::function<std::string(const SceneNode*)>;

namespace reflect_detail {
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(std::declval<T&>().Reflect(std::declval<Reflector&>()))>>
    : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
}  // namespace reflect_detail

class Reflector {
 public:
  enum class Mode { Read, Write };

  /// Reads fields from `in`; `where` names the node and component for errors.
  Reflector(const Json& in, LoadContext& ctx, std::string where);
  /// Writes fields into an object; references are named by `namer`.
  explicit Reflector(NodeNamer namer);

  bool IsReading() const { return _mode == Mode::Read; }

  template <class T>
  void operator()(std::string_view name, T& value) {
    if (_mode == Mode::Read) {
      _seen.emplace_back(name);
      auto it = _in->find(std::string(name));
      if (it == _in->end()) return;  // absent fields keep their defaults
      ReadValue(*it, value, std::string(name));
    } else {
      _out[std::string(name)] = WriteValue(value);
    }
  }

  /// Reports a fault in a field's value while reading (a field read by hand, e.g. an enum
  /// written by name); the load then fails like any other field error. Ignored when writing.
  void Error(std::string_view field, const std::string& message) {
    if (_mode == Mode::Read) Fail(std::string(field), message);
  }

  /// After reading: reports members of the input that no field took (typos in files).
  void CheckUnknownFields();
  const Json& Output() const { return _out; }

  /// Resolves a reference target for `Ref<T>` fields (implemented in the .cpp to keep
  /// SceneNode out of this header).
  static Component* FindComponent(SceneNode* node, std::string_view typeName,
                                  const std::function<bool(Component*)>& accepts);
  static std::string ComponentTypeName(const Component* c);

 private:
  void Fail(const std::string& field, const std::string& message);
  bool ReadNodePath(const Json& j, const std::string& field, std::string& path,
                    std::string& component);

  template <class T>
  void ReadValue(const Json& j, T& value, const std::string& field) {
    using namespace reflect_detail;
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail(field, "expected true or false");
      value = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      if (!j.is_number_integer()) return Fail(field, "expected an integer");
      value = static_cast<T>(j.get<long long>());
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return Fail(field, "expected an integer");
      value = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) return Fail(field, "expected a number");
      value = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail(field, "expected a text");
      value = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
      constexpr int n = T::length();
      if (!j.is_array() || j.size() != n) return Fail(field, "expected an array of " + std::to_string(n) + " numbers");
      for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return Fail(field, "expected numbers");
        value[i] = j[i].get<float>();
      }
    } else if constexpr (std::is_same_v<T, Quat>) {
      if (!j.is_array() || j.size() != 4) return Fail(field, "expected [x, y, z, w]");
      for (int i = 0; i < 4; ++i)
        if (!j[i].is_number()) return Fail(field, "expected numbers");
      value = Quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    } else if constexpr (std::is_same_v<T, Color>) {
      ReadColor(j, value, field);
    } else if constexpr (IsRef<T>::value) {
      using Target = typename IsRef<T>::Target;
      if (j.is_null()) {
        value = nullptr;
        return;
      }
      std::string path, component;
      if (!ReadNodePath(j, field, path, component)) return;
      T* slot = &value;
      LoadContext* ctx = _ctx;
      std::string where = _where + " field '" + field + "'";
      ctx->pendingRefs.push_back([slot, ctx, path, component, where]() {
        SceneNode* node = ctx->resolveNode ? ctx->resolveNode(path) : nullptr;
        if (!node) {
          ctx->errors.push_back(ctx->file + ": " + where + ": no node '" + path + "'");
          return;
        }
        if constexpr (std::is_same_v<Target, SceneNode>) {
          *slot = Ref<SceneNode>(node);
        } else {
          Component* c = FindComponent(node, component, [](Component* c) { return dynamic_cast<Target*>(c) != nullptr; });
          if (!c) {
            ctx->errors.push_back(ctx->file + ": " + where + ": node '" + path + "' has no matching component" +
                                  (component.empty() ? std::string() : " '" + component + "'"));
            return;
          }
          *slot = Ref<Target>(dynamic_cast<Target*>(c));
        }
      });
    } else if constexpr (IsVector<T>::value) {
      if (!j.is_array()) return Fail(field, "expected an array");
      value.clear();
      value.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i) ReadValue(j[i], value[i], field + "[" + std::to_string(i) + "]");
    } else if constexpr (HasReflect<T>::value) {
      if (!j.is_object()) return Fail(field, "expected an object");
      Reflector sub(j, *_ctx, _where + " field '" + field + "'");
      value.Reflect(sub);
      sub.CheckUnknownFields();
    } else {
      static_assert(sizeof(T) == 0, "unsupported field type");
    }
  }

  template <class T>
  Json WriteValue(const T& value) {
    using namespace reflect_detail;
    if constexpr (std::is_enum_v<T>) {
      return static_cast<long long>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
      return value;
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
      Json a = Json::array();
      for (int i = 0; i < T::length(); ++i) a.push_back(value[i]);
      return a;
    } else if constexpr (std::is_same_v<T, Quat>) {
      return Json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<T, Color>) {
      return Json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (IsRef<T>::value) {
      using Target = typename IsRef<T>::Target;
      auto* target = value.Get();
      if (!target) return nullptr;
      if constexpr (std::is_same_v<Target, SceneNode>) {
        return Json{{"node", _namer(target)}};
      } else {
        const Component* c = target;
        return Json{{"node", NodeOf(c)}, {"component", ComponentTypeName(c)}};
      }
    } else if constexpr (IsVector<T>::value) {
      Json a = Json::array();
      for (auto& v : value) a.push_back(WriteValue(v));
      return a;
    } else if constexpr (HasReflect<T>::value) {
      Reflector sub(_namer);
      const_cast<T&>(value).Reflect(sub);
      return sub._out;
    } else {
      static_assert(sizeof(T) == 0, "unsupported field type");
    }
  }

  std::string NodeOf(const Component* c);
  void ReadColor(const Json& j, Color& value, const std::string& field);

  Mode _mode;
  const Json* _in = nullptr;
  LoadContext* _ctx = nullptr;
  std::string _where;
  std::vector<std::string> _seen;
  Json _out = Json::object();
  NodeNamer _namer;
};

}  // namespace crease
