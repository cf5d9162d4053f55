#pragma once
/// The JSON type of the engine: keeps members in the order they were written, so files the
/// tools write read like the files people write.
#include <nlohmann/json.hpp>

namespace crease {
using Json = nlohmann::ordered_json;
}  // namespace crease
