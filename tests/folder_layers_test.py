"""The folders include one another in one direction only.

Every folder of the engine and of app/ is given a layer below; a file may
include files of its own folder and of folders of lower layers, never of a
higher or the same layer's other folders, so no include loop can form. The
toolkit's headers (<FL/...>, <X11/...>) are included only in app/ui/ and
app/main.cpp. A new folder
must be given a layer here.

usage: folder_layers_test.py SOURCE_DIR
"""
import pathlib
import re
import sys
import unittest

# Lower layers first; folders of one layer may not include each other.
LAYERS = [
    ["libraries"],
    ["limits", "numeric", "memory"],
    ["genome", "geometry"],
    ["lsystem", "variation"],
    ["raster"],
    ["export", "reference", "journal"],
    ["app/model"],
    ["app/commands"],
    ["app/settings"],
    ["app/workers"],
    ["app/journal_link"],
    ["app/gallery"],
    ["app/ui"],
    ["app"],  # main.cpp
]
TOOLKIT_ALLOWED = {"app/ui", "app"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def folder_of(relative):
    parts = relative.split("/")
    if parts[0] == "app" and len(parts) > 2:
        return "app/" + parts[1]
    return parts[0]


class FolderLayers(unittest.TestCase):
    def test_includes_go_down(self):
        layer_of = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
        problems = []
        for path in sorted(SOURCE.rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(SOURCE).as_posix()
            folder = folder_of(relative)
            if folder not in layer_of:
                continue
            for kind, target in INCLUDE.findall(path.read_text(errors="replace")):
                if kind == "<":
                    toolkit = target.startswith(("FL/", "X11/"))
                    if toolkit and folder not in TOOLKIT_ALLOWED:
                        problems.append(f"{relative}: the toolkit's {target} outside app/ui/")
                    continue
                target_folder = folder_of(target)
                if target_folder == folder:
                    continue
                if target_folder not in layer_of:
                    problems.append(f"{relative}: {target} is in no layer")
                elif layer_of[target_folder] >= layer_of[folder]:
                    problems.append(f"{relative} ({folder}) includes {target} ({target_folder}): not a lower layer")
        self.assertEqual(problems, [])

    def test_every_source_folder_has_a_layer(self):
        known = {folder for layer in LAYERS for folder in layer}
        folders = {folder_of(p.relative_to(SOURCE).as_posix())
                   for p in SOURCE.glob("*/*") if p.suffix in (".h", ".cpp")}
        folders |= {folder_of(p.relative_to(SOURCE).as_posix())
                    for p in (SOURCE / "app").rglob("*") if p.suffix in (".h", ".cpp")}
        folders -= {"tests", "bench", "fuzz", "tools", "desktop", "build"}
        folders = {f for f in folders if not f.startswith("build")}
        self.assertEqual(sorted(folders - known), [])


if __name__ == "__main__":
    SOURCE = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main()
