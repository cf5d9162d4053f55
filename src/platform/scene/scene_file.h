#pragma once
/// Scene and template files (format in docs/scene-format.md).
///
/// A file is {"nodes": [NODE, ...]}; a template file holds exactly one node. A NODE is
///   {"name": TEXT, "active": BOOL, "position": [x,y,z], "euler": [x,y,z] | "rotation": [x,y,z,w],
///    "scale": [x,y,z], "template": RESOURCE_PATH, "components": [{"type": TYPE, "enabled": BOOL,
///    FIELD: VALUE, ...}], "children": [NODE, ...]}
/// Every member but "name" is optional. "template" builds the node from a template file and
/// then applies this node's own pose, activity, components and children on top.
/// Loading is all or nothing: any fault (unknown member or component type, a field of the
/// wrong type, a reference to no node, a missing template) fails the whole load with
/// messages naming the file, the node and the field, and leaves the world untouched.
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace crease {

class World;
class Scene;
class SceneNode;
class Resources;
class Component;

struct SceneLoadResult {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<SceneNode*> roots;  ///< the nodes made at the top level of the file
  /// All errors on one line each.
  std::string ErrorText() const;
};

class SceneFile {
 public:
  /// Builds every node of `doc` as roots of `scene` (or as children of `parent` when given),
  /// then runs the creation and enable calls. `file` names the document in errors.
  static SceneLoadResult Instantiate(World& world, Resources* resources, const Json& doc, const std::string& file,
                                     Scene* scene, SceneNode* parent = nullptr);
  /// Instantiates the template at a resource path under `parent` (null: a root of the active
  /// scene). Returns the new node, or null after logging the errors.
  static SceneNode* InstantiateTemplate(World& world, Resources& resources, const std::string& path,
                                        SceneNode* parent = nullptr);
  /// Writes nodes back as a document; references inside are relative to the written roots.
  static Json Serialize(const std::vector<SceneNode*>& roots);
  /// The node as a file node (with components and children).
  static Json SerializeNode(const SceneNode* node, const std::vector<SceneNode*>& roots);
  /// A component's public fields, references named by their paths from the world roots.
  static Json DescribeFields(Component* component);
};

}  // namespace crease
