"""The includes of src/ point down the layers and go round in no circle.

Layers, from the top: entry/; scan/ and report/, which do not include each
other; the record and its helpers at src/'s root; platform/. A file may
include its own folder's files and those of any lower layer. Inside a
folder, the modules (a header and its source, by name) include each other
in no circle.

Usage: include_layers.py SRC_DIR
"""
import os
import re
import sys

LAYERS = {"entry": 3, "scan": 2, "report": 2, "": 1, "platform": 0}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return path.split("/")[0] if "/" in path else ""


def main():
    root = sys.argv[1]
    files = []
    for base, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp", ".def")):
                files.append(os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/"))
    known = set(files)
    failures = []
    graph = {}  # module -> modules of the same folder it includes
    for path in sorted(files):
        folder = folder_of(path)
        if folder not in LAYERS:
            failures.append("%s: a folder of no layer" % path)
            continue
        module = os.path.splitext(path)[0]
        graph.setdefault(module, set())
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            if included not in known:
                continue  # the public header, generated headers
            target = folder_of(included)
            if target == folder:
                other = os.path.splitext(included)[0]
                if other != module:
                    graph[module].add(other)
            elif target not in LAYERS or LAYERS[target] >= LAYERS[folder]:
                failures.append("%s includes %s: up or across the layers" % (path, included))

    # Circles between modules of one folder.
    state = {}

    def visit(module, trail):
        state[module] = "open"
        for other in sorted(graph.get(module, ())):
            if state.get(other) == "open":
                circle = trail[trail.index(other):] + [other]
                failures.append("a circle of includes: " + " -> ".join(circle))
            elif other not in state:
                visit(other, trail + [other])
        state[module] = "done"

    for module in sorted(graph):
        if module not in state:
            visit(module, [module])

    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        return 1
    print("ok: %d files of src/, every include down the layers or inside a folder, no circle" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
