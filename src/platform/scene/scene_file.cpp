/*
 * Turns scene documents into nodes and components in a World, and nodes back into documents.
 * Loading first builds the whole tree, templates included, while collecting errors and queued
 * references per file; then it resolves the references, and only then hands the new roots to the
 * world or discards them all. Saving walks the tree the other way and leaves out values that equal
 * the defaults. Both directions go through each component's Reflect, so a field is listed in one
 * place.
 */
#include "platform/scene/scene_file.h"

#include <algorithm>
#include <functional>
#include <set>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace crease {

std::string SceneLoadResult::ErrorText() const {
  std::string out;
  for (auto& e : errors) {
    if (!out.empty()) out += "\n";
    out += e;
  }
  return out;
}

namespace {

// Apply reports any key outside this set, so a new node member has to be added here as well as
// handled there.
const std::set<std::string> kNodeMembers = {"name", "active", "position", "euler", "rotation", "scale",
                                            "template", "components", "children"};

// State of one load. Contexts are held by pointer because queued references and the builder's
// callers keep their addresses while `owned` grows with each template.
struct Builder {
  World& world;
  Resources* resources;
  std::vector<LoadContext*> contexts;  // one per file (the document and every template)
  std::vector<std::unique_ptr<LoadContext>> owned;
  std::vector<std::string> templateStack;
  std::vector<std::string>* errors = nullptr;

  LoadContext& NewContext(const std::string& file) {
    owned.push_back(std::make_unique<LoadContext>());
    owned.back()->file = file;
    return *owned.back();
  }

  // Needs exactly `n` numbers. On failure `out` may be partly filled, so callers use it only when
  // this returns true.
  bool ReadVec(const Json& j, int n, float* out) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
    }
    return true;
  }

  // Applies pose, activity, components and children of `j` to `node`.
  void Apply(const Json& j, SceneNode* node, LoadContext& ctx, const std::string& where) {
    // A fault is recorded and the work goes on, so one load reports as many faults as it can;
    // Instantiate discards the result afterwards. Absent members leave the node as it is, which
    // lets a template's values show through.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kNodeMembers.count(it.key())) ctx.errors.push_back(ctx.file + ": " + where + ": unknown member '" + it.key() + "'");
    float v[4];
    if (j.contains("position")) {
      if (ReadVec(j["position"], 3, v)) node->SetLocalPosition({v[0], v[1], v[2]});
      else ctx.errors.push_back(ctx.file + ": " + where + ": 'position' must be [x, y, z]");
    }
    if (j.contains("euler")) {
      if (ReadVec(j["euler"], 3, v)) node->SetLocalEuler({v[0], v[1], v[2]});
      else ctx.errors.push_back(ctx.file + ": " + where + ": 'euler' must be [x, y, z] in degrees");
    }
    // Handled after "euler", so "rotation" is applied last when a node gives both. The file stores
    // w last while Quat's constructor takes it first, hence v[3] in front.
    if (j.contains("rotation")) {
      if (ReadVec(j["rotation"], 4, v)) node->SetLocalRotation(Quat(v[3], v[0], v[1], v[2]));
      else ctx.errors.push_back(ctx.file + ": " + where + ": 'rotation' must be [x, y, z, w]");
    }
    if (j.contains("scale")) {
      if (ReadVec(j["scale"], 3, v)) node->SetLocalScale({v[0], v[1], v[2]});
      else ctx.errors.push_back(ctx.file + ": " + where + ": 'scale' must be [x, y, z]");
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean()) node->SetActive(j["active"].get<bool>());
      else ctx.errors.push_back(ctx.file + ": " + where + ": 'active' must be true or false");
    }
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) {
        ctx.errors.push_back(ctx.file + ": " + where + ": 'components' must be an array");
      } else {
        for (size_t i = 0; i < comps.size(); ++i) {
          const Json& cj = comps[i];
          if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.errors.push_back(ctx.file + ": " + where + ": component " + std::to_string(i) + " has no \"type\"");
            continue;
          }
          std::string type = cj["type"].get<std::string>();
          auto comp = ComponentRegistry::Create(type);
          if (!comp) {
            ctx.errors.push_back(ctx.file + ": " + where + ": unknown component type '" + type + "'");
            continue;
          }
          if (cj.contains("enabled")) {
            if (cj["enabled"].is_boolean()) comp->SetEnabled(cj["enabled"].get<bool>());
            else ctx.errors.push_back(ctx.file + ": " + where + " component '" + type + "': 'enabled' must be true or false");
          }
          // References read by Reflect keep a pointer to the component's field until they are
          // resolved, so the component must stay alive at the same address until then. Its
          // ownership passes to the node here, and `raw` is used from then on.
          Component* raw = node->AttachComponent(std::move(comp));
          Reflector r(cj, ctx, where + " component '" + type + "'");
          raw->Reflect(r);
          r.CheckUnknownFields();
        }
      }
    }
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) {
        ctx.errors.push_back(ctx.file + ": " + where + ": 'children' must be an array");
      } else {
        // The returned node is not needed: a child that fails has already put its error in a
        // context, and that fails the load.
        for (size_t i = 0; i < kids.size(); ++i) Build(kids[i], node, nullptr, ctx, where);
      }
    }
  }

  // Makes one node from `j` under `parent` (or as a root of `scene`).
  SceneNode* Build(const Json& j, SceneNode* parent, Scene* scene, LoadContext& ctx, const std::string& parentWhere) {
    if (!j.is_object()) {
      ctx.errors.push_back(ctx.file + ": " + (parentWhere.empty() ? "" : parentWhere + ": ") + "a node must be an object");
      return nullptr;
    }
    if (!j.contains("name") || !j["name"].is_string()) {
      ctx.errors.push_back(ctx.file + ": " + (parentWhere.empty() ? "a root node" : "a child of " + parentWhere) +
                           " has no \"name\"");
      return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    // Strips the 6 characters of "node '" and the closing quote from the parent's text, then
    // appends the name. From "node 'Root'" (11 characters) it takes 4, "Root", so a child Door
    // becomes "node 'Root/Door'". Changing the prefix means changing the 6 and the 7.
    std::string where = "node '" + (parentWhere.empty() ? name : parentWhere.substr(6, parentWhere.size() - 7) + "/" + name) + "'";
    SceneNode* node = nullptr;
    if (j.contains("template")) {
      if (!j["template"].is_string()) {
        ctx.errors.push_back(ctx.file + ": " + where + ": 'template' must be a resource path");
        return nullptr;
      }
      std::string path = j["template"].get<std::string>();
      node = BuildTemplate(path, parent, scene, ctx, where);
      if (!node) return nullptr;
      // The template's root was built under the name in its own file; the including node's name
      // replaces it. Apply below then adds this node's components and children to the template's,
      // and its references resolve in the including file, not in the template.
      node->SetName(name);
    } else {
      node = parent ? parent->CreateChild(name) : world.CreateNode(name, scene);
    }
    Apply(j, node, ctx, where);
    return node;
  }

  SceneNode* BuildTemplate(const std::string& path, SceneNode* parent, Scene* scene, LoadContext& outer,
                           const std::string& where) {
    // A null loader is accepted as long as no node names a template.
    if (!resources) {
      outer.errors.push_back(outer.file + ": " + where + ": templates need a resource loader");
      return nullptr;
    }
    // The stack holds only the templates being built right now. A that includes B that includes A
    // is refused, while two sibling nodes using A are fine, because A is popped after the first.
    if (std::find(templateStack.begin(), templateStack.end(), path) != templateStack.end()) {
      outer.errors.push_back(outer.file + ": " + where + ": template '" + path + "' includes itself");
      return nullptr;
    }
    auto doc = resources->TryLoadJson(path);
    if (!doc) {
      outer.errors.push_back(outer.file + ": " + where + ": template '" + path + "' not found or not valid JSON");
      return nullptr;
    }
    if (!doc->is_object() || !doc->contains("nodes") || !(*doc)["nodes"].is_array() || (*doc)["nodes"].size() != 1) {
      outer.errors.push_back(path + ": a template holds exactly one node in \"nodes\"");
      return nullptr;
    }
    // The template gets its own context, so its errors name its file and its paths start at its
    // own root. For the same reason Build receives an empty parent text.
    LoadContext& ctx = NewContext(path);
    templateStack.push_back(path);
    SceneNode* root = Build((*doc)["nodes"][0], parent, scene, ctx, "");
    templateStack.pop_back();
    if (root) {
      SceneNode* base = root;
      // Can be set after the build because references are only queued until Instantiate resolves
      // them.
      ctx.resolveNode = [base](std::string_view p) -> SceneNode* {
        if (p.empty() || p == ".") return base;
        return base->Find(p);
      };
    }
    return root;
  }
};

void DestroyBuilt(World& world, std::vector<SceneNode*>& made) {
  // Nothing ran on these nodes yet: take them away without lifecycle calls.
  for (SceneNode* n : made) world.DiscardUnstarted(n);
  made.clear();
}

}  // namespace

// Returns either every root with `ok` set, or errors and no roots. A document without a "nodes"
// array is turned down before BeginLoad, so that exit needs no EndLoad; both later exits call it.
SceneLoadResult SceneFile::Instantiate(World& world, Resources* resources, const Json& doc, const std::string& file,
                                       Scene* scene, SceneNode* parent) {
  SceneLoadResult result;
  Builder b{world, resources};
  LoadContext& ctx = b.NewContext(file);
  if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) {
    result.errors.push_back(file + ": expected {\"nodes\": [...]}");
    Log::Error(result.ErrorText());
    return result;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "nodes" && it.key() != "format")
      ctx.errors.push_back(file + ": unknown member '" + it.key() + "'");
  world.BeginLoad();
  std::vector<SceneNode*> made;
  for (auto& nj : doc["nodes"]) {
    SceneNode* n = b.Build(nj, parent, parent ? nullptr : scene, ctx, "");
    if (n) made.push_back(n);
  }
  std::vector<SceneNode*> roots = made;
  SceneNode* anchor = parent;
  // Splits at the first slash: "Door/Handle" looks for Handle below a root called Door. If several
  // roots share the name, the search moves on until one has the rest of the path; a bare name
  // gives the first such root.
  ctx.resolveNode = [roots, anchor](std::string_view p) -> SceneNode* {
    size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    for (SceneNode* r : roots) {
      if (r->Name() != first) continue;
      if (rest.empty()) return r;
      if (SceneNode* n = r->Find(rest)) return n;
    }
    (void)anchor;
    return nullptr;
  };
  // Runs after the last node is built, so references may point forwards. Resolving can add errors,
  // so they are gathered in a second loop, the document's first and then the templates' in the
  // order they were opened.
  for (auto& c : b.owned) c->ResolveReferences();
  for (auto& c : b.owned) result.errors.insert(result.errors.end(), c->errors.begin(), c->errors.end());
  if (!result.errors.empty()) {
    DestroyBuilt(world, made);
    // Closes the load begun above with no nodes to start, since all of them were just discarded.
    world.EndLoad({});
    Log::Error(result.ErrorText());
    return result;
  }
  world.EndLoad(made);
  result.ok = true;
  result.roots = made;
  return result;
}

SceneNode* SceneFile::InstantiateTemplate(World& world, Resources& resources, const std::string& path, SceneNode* parent) {
  auto doc = resources.LoadJson(path);
  if (!doc) return nullptr;
  if (!doc->is_object() || !doc->contains("nodes") || !(*doc)["nodes"].is_array() || (*doc)["nodes"].size() != 1) {
    Log::Error(path + ": a template holds exactly one node in \"nodes\"");
    return nullptr;
  }
  // Resolve the template's references relative to its own root, like nested templates.
  Json wrapped = Json::object();
  // The wrapper takes the template's name only when it is a text: a malformed node is left for
  // the loader to report, naming the file and the field, instead of throwing here.
  const Json& node = (*doc)["nodes"][0];
  std::string name = "Template";
  if (node.is_object())
    if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
  // Wraps the path in a one-node document, so the template goes through BuildTemplate and gets its
  // own context, exactly like a nested one.
  wrapped["nodes"] = Json::array({Json{{"name", name}, {"template", path}}});
  SceneLoadResult r = Instantiate(world, &resources, wrapped, path, parent ? nullptr : world.ActiveScene(), parent);
  return r.ok && !r.roots.empty() ? r.roots.front() : nullptr;
}

namespace {
// Names a node from the written root that contains it: Handle under Door under the root House
// gives "House/Door/Handle", the form Instantiate's resolver splits. A node outside all the roots
// falls back to its Path().
std::string RelativePath(const SceneNode* node, const std::vector<SceneNode*>& roots) {
  for (SceneNode* r : roots) {
    if (node == r) return r->Name();
    if (node->IsChildOf(r)) {
      std::string p = node->Name();
      for (const SceneNode* n = node->Parent(); n && n != r; n = n->Parent()) p = n->Name() + "/" + p;
      return r->Name() + "/" + p;
    }
  }
  return node->Path();
}
}  // namespace

// Writes only what differs from a plain node: active, at the origin, unrotated, scale 1. A node
// made from a template is written out in full, with no "template" member.
Json SceneFile::SerializeNode(const SceneNode* node, const std::vector<SceneNode*>& roots) {
  Json j = Json::object();
  j["name"] = node->Name();
  if (!node->ActiveSelf()) j["active"] = false;
  Vec3 p = node->LocalPosition();
  if (p != Vec3(0)) j["position"] = {p.x, p.y, p.z};
  Quat q = node->LocalRotation();
  if (QuatAngleBetween(q, Quat(1, 0, 0, 0)) > 0) {
    Vec3 e = node->LocalEuler();
    j["euler"] = {e.x, e.y, e.z};
  }
  Vec3 s = node->LocalScale();
  if (s != Vec3(1)) j["scale"] = {s.x, s.y, s.z};
  Json comps = Json::array();
  for (Component* c : node->Components()) {
    // A fresh reflector in write mode for each component, as its output object gathers fields for
    // one component only.
    Reflector r([&](const SceneNode* n) { return RelativePath(n, roots); });
    c->Reflect(r);
    Json cj = Json::object();
    cj["type"] = c->TypeName();
    if (!c->Enabled()) cj["enabled"] = false;
    // Fields share the object with "type" and "enabled", so a field with either name would
    // overwrite it.
    for (auto it = r.Output().begin(); it != r.Output().end(); ++it) cj[it.key()] = it.value();
    comps.push_back(cj);
  }
  if (!comps.empty()) j["components"] = comps;
  if (node->ChildCount() > 0) {
    Json kids = Json::array();
    // The same `roots` go down unchanged, so references at any depth are named from the top.
    for (size_t i = 0; i < node->ChildCount(); ++i) kids.push_back(SerializeNode(node->Child(i), roots));
    j["children"] = kids;
  }
  return j;
}

Json SceneFile::Serialize(const std::vector<SceneNode*>& roots) {
  Json doc = Json::object();
  doc["format"] = "crease-scene/1";
  Json nodes = Json::array();
  for (SceneNode* r : roots) nodes.push_back(SerializeNode(r, roots));
  doc["nodes"] = nodes;
  return doc;
}

// Uses the same write path as saving, but names references by Path(), as there are no written
// roots here.
Json SceneFile::DescribeFields(Component* component) {
  Reflector r([](const SceneNode* n) { return n->Path(); });
  component->Reflect(r);
  return r.Output();
}

}  // namespace crease
