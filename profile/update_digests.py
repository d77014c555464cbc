#!/usr/bin/env python3
"""Takes the size and SHA-256 of each update file into the build.

    update_digests.py PROFILE OUTPUT_HEADER [FOLDER] write the header
    update_digests.py --check PROFILE FOLDER         check only
    update_digests.py --list PROFILE FOLDER          the files' paths, one a line
    update_digests.py --sums PROFILE FOLDER          each file's size in bytes, its
                                                     SHA-256 in hex and its name,
                                                     one file a line

PROFILE is the product profile (profile/game.profile shows its form); FOLDER
holds the update files it names, as they will be handed to the players. The
header defines UPDATE_DIGESTS_TAKEN (1) and UPDATE_DIGESTS: for each
UPDATE_FILE, in the profile's order, {size, {{32 bytes of SHA-256}}}, which
update.exe checks every file against before it writes a byte. Without
FOLDER it defines UPDATE_DIGESTS_TAKEN as 0 and no digests, and the program
checks nothing, as a build made without them.

Files are read in chunks, so that one of any size (4 GiB and more) takes
little memory. A file the folder lacks (or that is not a plain file) stops
it with the file's name; other files in the folder are not its concern.
Only Python's
standard library is used; a header whose bytes would not change is left
alone, so that nothing is rebuilt for nothing.
"""

import hashlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_profile import ProfileError, read_profile, write_if_changed  # noqa: E402


def update_files(profile):
    return read_profile(profile)[1]


def paths_of(profile, folder):
    """The update files' paths in the folder, in the profile's order."""
    if not os.path.isdir(folder):
        raise ProfileError("the update folder %s does not exist; name the folder that holds the update files"
                           % folder)
    paths, missing = [], []
    for name in update_files(profile):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            missing.append(name)
        paths.append(path)
    if missing:
        raise ProfileError("the update folder %s has no %s; put every file the profile's UPDATE_FILE lines name "
                           "there, as the players will get them" % (folder, ", ".join(missing)))
    return paths


def digest_of(path):
    hasher = hashlib.sha256()
    size = 0
    with open(path, "rb") as f:
        while True:
            chunk = f.read(1 << 20)
            if not chunk:
                break
            hasher.update(chunk)
            size += len(chunk)
    return size, hasher.digest()


def header(profile, folder):
    lines = ["// Made by profile/update_digests.py from the update files; do not edit.", "#pragma once", ""]
    if not folder:
        lines.append("// No update folder was given: the program checks no file's digest.")
        lines.append("#define UPDATE_DIGESTS_TAKEN 0")
        return "\n".join(lines) + "\n"
    entries = []
    for path in paths_of(profile, folder):
        size, digest = digest_of(path)
        bytes_ = ", ".join("0x%02x" % b for b in digest)
        entries.append("  {%dull, {{%s}}}, /* %s */ \\" % (size, bytes_, os.path.basename(path)))
    lines.append("#define UPDATE_DIGESTS_TAKEN 1")
    lines.append("#define UPDATE_DIGESTS \\")
    lines.extend(entries)
    lines.append("")
    return "\n".join(lines) + "\n"


def main(argv):
    mode = argv[1] if len(argv) > 1 and argv[1] in ("--check", "--list", "--sums") else None
    args = argv[2:] if mode else argv[1:]
    if len(args) not in ((2,) if mode else (2, 3)):
        sys.stderr.write("usage: update_digests.py PROFILE OUTPUT_HEADER [FOLDER]\n"
                         "       update_digests.py --check|--list|--sums PROFILE FOLDER\n")
        return 2
    profile = args[0]
    folder = args[1] if mode else (args[2] if len(args) == 3 else "")
    try:
        if mode == "--list":
            if folder:
                sys.stdout.write("".join(path + "\n" for path in paths_of(profile, folder)))
            return 0
        if mode == "--sums":
            for path in paths_of(profile, folder):
                size, digest = digest_of(path)
                sys.stdout.write("%d %s %s\n" % (size, digest.hex(), os.path.basename(path)))
            return 0
        if mode == "--check":
            if folder:
                paths_of(profile, folder)
            return 0
        write_if_changed(args[1], header(profile, folder).encode("utf-8"))
    except (ProfileError, OSError) as e:
        sys.stderr.write("update files: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
