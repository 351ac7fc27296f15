#!/usr/bin/env python3
"""make deb, from the outside: the Debian package builds with debhelper,
holds the programs and their desktop files, and lintian finds no error and
no warning in it. The build takes a few minutes: it is a whole build of the
programs.

Usage: package_test.py SOURCE_DIR OUT_DIR
Exit status 77 (skipped) when dpkg-buildpackage is not installed.
"""
import glob
import os
import shutil
import subprocess
import sys

EXPECTED = {
    "./usr/bin/florama",
    "./usr/bin/florama-tool",
    "./usr/share/applications/org.florama.Florama.desktop",
    "./usr/share/metainfo/org.florama.Florama.metainfo.xml",
    "./usr/share/icons/hicolor/48x48/apps/florama.png",
    "./usr/share/icons/hicolor/128x128/apps/florama.png",
    "./usr/share/icons/hicolor/256x256/apps/florama.png",
    "./usr/share/icons/hicolor/scalable/apps/florama.svg",
    "./usr/share/man/man1/florama.1.gz",
    "./usr/share/man/man1/florama-tool.1.gz",
    "./usr/share/florama/starter-genomes.txt",
    "./usr/share/doc/florama/README.md.gz",
    "./usr/share/doc/florama/changelog.gz",
    "./usr/share/doc/florama/copyright",
    "./usr/share/doc/florama/docs/gallery.png",
    "./usr/share/doc/florama/docs/sheet.png",
    "./usr/share/doc/florama/docs/tree.png",
}


def main(source, out):
    if not shutil.which("dpkg-buildpackage") or not shutil.which("dh"):
        print("skipped: dpkg-buildpackage or debhelper is not installed (make test installs them)")
        return 77
    build = subprocess.run([os.path.join(source, "tools", "build-deb"), out, "2"], capture_output=True, text=True)
    if build.returncode != 0:
        print(build.stdout[-20000:], build.stderr[-20000:])
        print("FAIL: the package did not build")
        return 1
    packages = glob.glob(os.path.join(out, "florama_*.deb"))
    if len(packages) != 1:
        print("FAIL: expected one package in %s, found %s" % (out, packages))
        return 1
    package = packages[0]
    listing = subprocess.run(["dpkg-deb", "-c", package], capture_output=True, text=True, check=True).stdout
    files = {line.split()[5] for line in listing.splitlines() if not line.startswith("d")}
    failed = False
    if files != EXPECTED:
        print("FAIL: the package's files differ; missing %s, extra %s" % (sorted(EXPECTED - files),
                                                                         sorted(files - EXPECTED)))
        failed = True
    print("%s: %d bytes" % (os.path.basename(package), os.path.getsize(package)))
    print(listing)
    if shutil.which("lintian"):
        lint = subprocess.run(["lintian", "--fail-on", "error,warning", package], capture_output=True, text=True)
        print("lintian:", lint.stdout + lint.stderr or "nothing to say")
        if lint.returncode != 0:
            print("FAIL: lintian reports errors or warnings")
            failed = True
    else:
        print("lintian is not installed: not run")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
