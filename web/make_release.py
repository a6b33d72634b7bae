#!/usr/bin/env python3
"""Makes the browser build's release folder: what a static host serves as it is.

    make_release.py --build DIR --site DIR --font-license FILE --out DIR --list FILE

The program's files (swingmeter.js, .wasm, .data from the build folder) are
copied under names that carry their content's hash, so a host may let browsers
keep them for good; the page (index.html), its service worker (sw.js) and its
manifest keep their names and are revalidated on every visit. The page is told
the names, sizes and hashes of this release, the service worker the files to
keep for playing offline. Every file gets a gzip copy beside it (name.gz) for a
server that sends it to browsers that accept it.

The folder is made beside the old one and swapped in whole, so a server never
serves half of two releases.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import sys

PROGRAM = [("js", "swingmeter.js"), ("wasm", "swingmeter.wasm"), ("data", "swingmeter.data")]
# Compressing these gains nothing.
STORED = {".png", ".gz"}


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def gzip_beside(path):
    with open(path, "rb") as f:
        raw = f.read()
    # mtime 0: the same input gives the same bytes, so a rebuild changes nothing.
    with open(path + ".gz", "wb") as out:
        out.write(gzip.compress(raw, compresslevel=9, mtime=0))


def fill(template, marker, value):
    if marker not in template:
        sys.exit("make_release: %s not found in a template" % marker)
    return template.replace(marker, value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--font-license", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--list", required=True, help="the files of the release, one a line, written last")
    args = parser.parse_args()

    staging = args.out.rstrip("/") + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(os.path.join(staging, "icons"))

    release = {"files": {}}
    for kind, name in PROGRAM:
        source = os.path.join(args.build, name)
        digest = sha256(source)
        stem, ext = os.path.splitext(name)
        hashed = "%s.%s%s" % (stem, digest[:16], ext)
        shutil.copyfile(source, os.path.join(staging, hashed))
        release["files"][kind] = {"name": hashed, "bytes": os.path.getsize(source), "sha256": digest}
    # The release's name: the hash of its program's hashes.
    release["id"] = hashlib.sha256("".join(f["sha256"] for f in release["files"].values()).encode()).hexdigest()[:16]

    icons = sorted(os.listdir(os.path.join(args.site, "icons")))
    for icon in icons:
        shutil.copyfile(os.path.join(args.site, "icons", icon), os.path.join(staging, "icons", icon))
    shutil.copyfile(os.path.join(args.site, "manifest.webmanifest"), os.path.join(staging, "manifest.webmanifest"))
    # The font's licence travels with the font.
    shutil.copyfile(args.font_license, os.path.join(staging, "font-license.txt"))

    with open(os.path.join(args.site, "index.html"), encoding="utf-8") as f:
        page = fill(f.read(), "/*RELEASE*/null", json.dumps(release, sort_keys=True))
    with open(os.path.join(staging, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    # Everything the page needs to start again without a network.
    offline = ["./", "manifest.webmanifest"] + ["icons/" + i for i in icons] + \
        [f["name"] for f in release["files"].values()]
    with open(os.path.join(args.site, "sw.js"), encoding="utf-8") as f:
        worker = fill(f.read(), "/*RELEASE_ID*/''", json.dumps(release["id"]))
        worker = fill(worker, "/*OFFLINE_FILES*/[]", json.dumps(offline))
    with open(os.path.join(staging, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    files = []
    for folder, _, names in os.walk(staging):
        for name in sorted(names):
            path = os.path.join(folder, name)
            files.append(os.path.relpath(path, staging))
            if os.path.splitext(name)[1] not in STORED:
                gzip_beside(path)

    shutil.rmtree(args.out, ignore_errors=True)
    os.rename(staging, args.out)
    # How a host should cache each: a hashed name never changes its content.
    hashed = {f["name"] for f in release["files"].values()}
    with open(args.list, "w", encoding="utf-8") as f:
        for name in sorted(files):
            f.write("%s %s\n" % ("immutable" if name in hashed else "revalidate", name))


if __name__ == "__main__":
    main()
