#!/usr/bin/env bash
# Fails when a file under src/ includes a folder above its own in the layer order.
#
# The order, lowest first, is drawn and explained in docs/architecture.md. A file may include
# its own folder and any folder before it in its list; platform/ sits below every game folder
# and includes none of them. Includes in angle brackets (system and library headers) are not
# looked at.
#
#   tools/check_layers.sh [ROOT]     ROOT defaults to the checkout this script is in
#
# tools/layers-allowed.txt lists upward includes that are still to be moved, one
# "FILE -> INCLUDE" a line. A listed include that is gone fails the check too, so the list
# only shrinks.
set -euo pipefail

ROOT=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

# Lowest first. Files directly in platform/ come after its last sub-folder.
PLATFORM_ORDER="core math log signal routine store resources input tween scene audio ui render physics ports"
GAME_ORDER="data puzzle services ui flow"

cd "$ROOT"
allowed=tools/layers-allowed.txt
[ -f "$allowed" ] || allowed=/dev/null

grep -rE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' src |
  sed -E 's|^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*|\1\t\2|' |
  awk -F'\t' -v platform="$PLATFORM_ORDER" -v game="$GAME_ORDER" -v allowedFile="$allowed" '
    # The layer of a path below src/: "platform/scene/world.h" -> platform/scene, "ui/x.h" -> ui;
    # "" for a bare file name (same folder).
    function layer(p,   n, parts) {
      n = split(p, parts, "/")
      if (n < 2) return ""
      if (parts[1] == "platform") return n < 3 ? "platform" : "platform/" parts[2]
      return parts[1]
    }
    BEGIN {
      n = split(platform, names, " ")
      for (i = 1; i <= n; i++) rank["platform/" names[i]] = i
      # Files directly in platform/ gather its sub-folders (the engine registration call).
      rank["platform"] = ++n
      m = split(game, names, " ")
      for (i = 1; i <= m; i++) rank[names[i]] = n + i
      while ((getline line < allowedFile) > 0) {
        sub(/#.*/, "", line); gsub(/[ \t]+/, " ", line); sub(/^ /, "", line); sub(/ $/, "", line)
        if (line != "") { allowed[line] = 1; allowedCount++ }
      }
      bad = 0
    }
    {
      file = $1; inc = $2
      from = layer(substr(file, 5))
      to = layer(inc)
      if (to == "" || to !~ /^(platform|data|puzzle|services|ui|flow)(\/|$)/) next
      if (!(from in rank)) {
        if (!(from in warned)) print "layers: " from "/ is in no layer: add it to docs/architecture.md and tools/check_layers.sh"
        warned[from] = 1; bad = 1; next
      }
      if (!(to in rank)) { print "layers: " file " includes \"" inc "\": not a folder of any layer"; bad = 1; next }
      if (rank[to] > rank[from]) {
        key = file " -> " inc
        if (key in allowed) seen[key] = 1
        else { print "layers: " file " includes \"" inc "\": " to " is above " from; bad = 1 }
      }
    }
    END {
      for (key in allowed)
        if (!(key in seen)) { print "layers: tools/layers-allowed.txt: \"" key "\" is gone: take it off the list"; bad = 1 }
      if (bad) exit 1
      print "layers: every include points down (" allowedCount + 0 " known exceptions left in tools/layers-allowed.txt)"
    }'
