#!/usr/bin/env bash
# Uses the build folder itself as a CMake package, the way export() offers it:
# the CMake client configured with textfilecheck_DIR=BUILD_DIR, without any
# install, must build against the library in that folder and work.
# Usage: build_tree_client.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
golden=$(cd "$here/../golden" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$here/cmake" -B "$work/build" -Dtextfilecheck_DIR="$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/log" 2>&1 &&
    cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
# The library the client loads must be the one in the build folder.
library=$(ldd "$work/build/cmake_client" | awk '$1 ~ /^libtextfilecheck/ {print $3}')
case "$library" in
    "$build"/*) echo "build-tree client loads $library" ;;
    *) echo "build-tree client loads '$library', not a library of $build" >&2; exit 1 ;;
esac
cp "$golden/tea.txt" "$work/tea.txt"
(cd "$work" && ./build/cmake_client tea.txt tea.report "$golden/tea.report" >/dev/null 2>"$work/err") ||
    { cat "$work/err" >&2; exit 1; }
echo "build-tree client: results 999 and 1, report equals tests/golden/tea.report"
