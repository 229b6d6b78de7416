#!/usr/bin/env bash
# Installs a build folder into a new temporary prefix with `cmake --install`
# and runs the clients against that prefix only.
# Usage: install_and_run.sh BUILD_DIR CONFIG SOURCE_DIR
set -euo pipefail
build=$1
config=$2
source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --config "$config" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
echo "installed into $prefix"
# The installed text files (CMake package, .pc file) must not point back
# into the source or build folder.
bash "$(dirname "$0")/run_clients.sh" "$prefix" "$(cd "$source" && pwd)" "$(cd "$build" && pwd)"
