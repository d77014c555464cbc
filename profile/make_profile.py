#!/usr/bin/env python3
"""Makes the program's texts and resources from a product profile.

    make_profile.py PROFILE OUTPUT_FOLDER [TEMPLATE...]
    make_profile.py --check PROFILE [TEMPLATE...]

Reads PROFILE (see profile/game.profile for its form) and writes into
OUTPUT_FOLDER:

  product_profile_texts.h  the entries as C string literals in UTF-8, which
                           the compiler stores in code page 932
  product.profile          a copy of the profile, for the scripts that lay
                           out a game install for this build; without the
                           byte order mark some editors put at its start
  NAME                     for each TEMPLATE NAME.in: the template with the
                           profile's entries, named between at signs, filled in,
                           escaped for a resource script (.rc) or XML;
                           VERSION_COMMAS is the version as "1, 0, 1, 0"

With --check it reads the profile and fills the templates the same way but
writes nothing: the build runs it when it is configured, so that a bad
profile stops it before anything is compiled.

A profile that breaks a rule stops the build with the file, the line, what
is wrong and what to do instead. Only Python's standard library is used; a
file whose bytes would not change is left alone, so that nothing is rebuilt
for nothing.
"""

import os
import re
import sys

TEXTS = ("CAPTION", "BROWSE_PROMPT", "MAKER_FOLDER", "GAME_NAME", "DIALOG_TITLE", "DIALOG_LEAD_TEXT",
         "DONE_MESSAGE", "OVERWRITE_QUESTION", "PRODUCT_NAME", "COMPANY_NAME", "VERSION", "ASSEMBLY_NAME",
         "SAVE_DATA_QUESTION")
# The entries a profile may leave out, and the text each takes then. The
# save-data question's is the one every update asked before a profile could
# change it (one line feed between its sentences); a maker whose update
# keeps the saves writes another.
DEFAULTS = {
    "SAVE_DATA_QUESTION": "この更新プログラムを実行すると、セーブデータは使用できなくなります。\nよろしいですか？",
}
# The entries that become parts of paths, and what each names.
NAMES = {
    "UPDATE_FILE": "an update file's name",
    "MAKER_FOLDER": "the maker's folder name",
    "GAME_NAME": "the game's name",
}
# Characters Windows does not allow in a file or folder name, besides the
# folder separators \ and /.
NOT_IN_NAMES = ':*?"<>|'
# Names Windows gives to devices, with any extension.
DEVICES = ({"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"} | {"COM%d" % n for n in range(10)} |
           {"LPT%d" % n for n in range(10)})
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


class ProfileError(Exception):
    pass


def unescape(text, where):
    """The text with \\r, \\n and \\\\ made into the characters they stand for."""
    out, i = [], 0
    while i < len(text):
        if text[i] != "\\":
            out.append(text[i])
            i += 1
            continue
        pair = text[i:i + 2]
        if pair not in ("\\r", "\\n", "\\\\"):
            raise ProfileError("%s: a backslash must be followed by r, n or another backslash; write \\\\ for a "
                               "backslash itself" % where)
        out.append({"\\r": "\r", "\\n": "\n", "\\\\": "\\"}[pair])
        i += 2
    return "".join(out)


def check_code_page(text, where):
    for ch in text:
        try:
            ch.encode("cp932")
        except UnicodeEncodeError:
            raise ProfileError("%s: the character %r (U+%04X) is not in code page 932, which Windows shows "
                               "the program's texts in; write it with another character" % (where, ch, ord(ch)))


def check_name(key, name, where):
    """Refuses a name that would not stand for one file or folder, by the
    same name, on every Windows."""
    what = NAMES[key]
    for ch in name:
        if ord(ch) > 127:
            raise ProfileError(
                "%s: %s: the character '%s' (U+%04X) is not ASCII; the program forms paths from %s in the "
                "player's code page, which is not 932 on a Windows outside Japan, and there it would stand for "
                "another name; use only ASCII letters, digits and punctuation, and name the file or folder on "
                "disk the same way" % (where, key, ch, ord(ch), what))
    for ch in name:
        if ord(ch) < 32 or ord(ch) == 127:
            raise ProfileError("%s: %s: the control character U+%04X cannot stand in a Windows file name; "
                               "remove it" % (where, key, ord(ch)))
    if name.strip(" ") != name:
        raise ProfileError(
            "%s: %s '%s' begins or ends with a blank: blanks there are not part of a Windows file name (Windows "
            "drops those at the end, and the name on disk has none), so the name would not match its file; remove "
            "them" % (where, key, name))
    if "\\" in name or "/" in name:
        if key == "UPDATE_FILE":
            fix = ("sub-folders are not supported, because the install record's entries and the check whether the "
                   "update is in place take bare names in the game's folder; put the file in the game's folder "
                   "itself, or ship the sub-folder's files another way")
        elif key == "GAME_NAME":
            fix = ("it is the bare name of GAME_NAME.exe in the game's folder and GAME_NAME.ini in the maker's "
                   "folder; write the name alone")
        else:
            fix = ("it is the one folder under the application-data folder that holds the installer's settings "
                   "file; write that folder's name alone")
        raise ProfileError("%s: %s '%s' has a folder part: %s" % (where, key, name, fix))
    for ch in name:
        if ch in NOT_IN_NAMES:
            raise ProfileError("%s: %s '%s': Windows does not allow the character '%s' in a file name (none of "
                               "\\ / %s is allowed); write the name without it" %
                               (where, key, name, ch, " ".join(NOT_IN_NAMES)))
    if name.endswith("."):
        raise ProfileError("%s: %s '%s' ends with a dot: Windows drops a dot at the end of a file name, so the "
                           "name would not match its file; remove the dot" % (where, key, name))
    device = name.split(".")[0].rstrip(" ").upper()
    if device in DEVICES:
        raise ProfileError("%s: %s '%s': %s names a device on Windows, whatever the extension, not a file; choose "
                           "another name" % (where, key, name, device))
    if key == "GAME_NAME" and name.lower().endswith(".exe"):
        raise ProfileError("%s: GAME_NAME '%s' ends with .exe: the program adds .exe to it for the game's "
                           "executable and .ini for the installer's settings file; write the name without .exe" %
                           (where, name))


def profile_lines(path):
    """The profile's lines as text, numbered from 1: UTF-8, a byte order
    mark at the start dropped, each line ended by LF or CR LF."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise ProfileError("%s: cannot be read (%s); point PRODUCT_PROFILE at the product profile" %
                           (path, e.strerror or e))
    if data.startswith(BYTE_ORDER_MARK):
        data = data[len(BYTE_ORDER_MARK):]
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    for number, raw in enumerate(lines, 1):
        if raw.endswith(b"\r"):
            raw = raw[:-1]
        try:
            yield number, raw.decode("utf-8")
        except UnicodeDecodeError as e:
            raise ProfileError("%s:%d: the byte 0x%02X is not UTF-8; save the profile as UTF-8" %
                               (path, number, raw[e.start]))


def read_profile(path):
    """The profile's texts by entry, its update files in order, and the line
    of each entry."""
    entries, files, where_is = {}, [], {}
    named = {}  # an update file's name, ASCII letters in lower case: its line and its name
    for number, line in profile_lines(path):
        where = "%s:%d" % (path, number)
        if not line.strip() or line.startswith("#"):
            continue
        key, equals, value = line.partition("=")
        if not equals:
            raise ProfileError("%s: not an entry of the form NAME=text; write NAME=text, or begin the line with "
                               "# to make it a comment" % where)
        if key not in TEXTS and key != "UPDATE_FILE":
            if key.strip() in TEXTS or key.strip() == "UPDATE_FILE":
                raise ProfileError("%s: '%s' has a blank beside the entry's name; write %s=text, with nothing "
                                   "between the name and the '='" % (where, key, key.strip()))
            raise ProfileError("%s: unknown entry %s; the entries are UPDATE_FILE, %s" %
                               (where, key, ", ".join(TEXTS)))
        if key in entries:
            raise ProfileError("%s: %s is given twice, first on line %d; remove one of the two lines" %
                               (where, key, where_is[key]))
        if not value:
            if key in DEFAULTS:
                fix = "write the text after the '=', or remove the line for the default text"
            elif key == "UPDATE_FILE":
                fix = "write the file's name after the '=', or remove the line"
            else:
                fix = "write its text after the '='"
            raise ProfileError("%s: %s is empty; %s" % (where, key, fix))
        if key in NAMES:
            # A name holds no escapes: any backslash in it is a folder separator.
            check_name(key, value, where)
            text = value
        else:
            text = unescape(value, where)
            check_code_page(text, where)
        if key == "UPDATE_FILE":
            folded = text.lower()  # ASCII only, as checked above
            if folded in named:
                raise ProfileError(
                    "%s: UPDATE_FILE '%s' names the same file as line %d ('%s'): Windows does not tell names "
                    "apart by the case of their letters, so the one file would be checked and copied twice; "
                    "remove one of the two lines" % ((where, text) + named[folded]))
            named[folded] = (number, text)
            files.append(text)
        else:
            entries[key] = text
            where_is[key] = number
    missing = [k for k in TEXTS if k not in entries and k not in DEFAULTS]
    if missing:
        raise ProfileError("%s: no %s; add a line NAME=text for each (profile/game.profile shows every entry)" %
                           (path, ", ".join(missing)))
    if not files:
        raise ProfileError(
            "%s: no UPDATE_FILE line: without update files the updater would find the update in place, ask "
            "whether to overwrite it and then copy nothing; add an UPDATE_FILE=name line for each file of the "
            "update" % path)
    if not re.fullmatch(r"\d+\.\d+\.\d+\.\d+", entries["VERSION"]) or any(
            int(n) > 65535 for n in entries["VERSION"].split(".")):
        raise ProfileError("%s:%d: VERSION must be four numbers from 0 to 65535, as 1.0.1.0" %
                           (path, where_is["VERSION"]))
    if not re.fullmatch(r"[A-Za-z0-9_.-]+", entries["ASSEMBLY_NAME"]):
        raise ProfileError("%s:%d: ASSEMBLY_NAME may hold only letters, digits, '.', '-' and '_', as "
                           "Maker.Game.Update" % (path, where_is["ASSEMBLY_NAME"]))
    for key, text in DEFAULTS.items():
        entries.setdefault(key, text)
    return entries, files, where_is


def c_literal(text):
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 32:
            out.append("\\%03o" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def texts_header(entries, files):
    lines = ["// Made by profile/make_profile.py from the product profile; do not edit.", "#pragma once", ""]
    for key in TEXTS:
        lines.append("#define PROFILE_%s %s" % (key, c_literal(entries[key])))
    lines.append("#define PROFILE_UPDATE_FILES %s" % "".join(c_literal(name) + ", " for name in files))
    return "\n".join(lines) + "\n"


def rc_text(text):
    # The resource compiler reads backslash escapes in a string: a backslash
    # of the text's own is written twice, or "C:\temp" would hold a tab.
    return text.replace("\\", "\\\\").replace('"', '""')


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def fill(template_path, entries, profile, where_is):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    is_rc = template_path.endswith(".rc.in")
    values = dict(entries, VERSION_COMMAS=", ".join(entries["VERSION"].split(".")))

    def replace(match):
        key = match.group(1)
        if key not in values:
            raise ProfileError("%s: unknown entry @%s@" % (template_path, key))
        if not is_rc:
            return xml_text(values[key])
        if "\r" in values[key] or "\n" in values[key]:
            raise ProfileError("%s:%d: %s cannot hold a line break: it stands in the version resource; write it "
                               "on one line" % (profile, where_is[key], key))
        return rc_text(values[key])

    return re.sub(r"@([A-Z_]+)@", replace, template)


def profile_copy(path):
    """The profile's bytes without a byte order mark, for the readers of
    the build's copy."""
    with open(path, "rb") as f:
        data = f.read()
    return data[len(BYTE_ORDER_MARK):] if data.startswith(BYTE_ORDER_MARK) else data


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    check_only = argv[1:2] == ["--check"]
    args = argv[2:] if check_only else argv[1:]
    if len(args) < (1 if check_only else 2):
        sys.stderr.write("usage: make_profile.py PROFILE OUTPUT_FOLDER [TEMPLATE.in...]\n"
                         "       make_profile.py --check PROFILE [TEMPLATE.in...]\n")
        return 2
    profile = args[0]
    out, templates = (None, args[1:]) if check_only else (args[1], args[2:])
    try:
        entries, files, where_is = read_profile(profile)
        outputs = {"product_profile_texts.h": texts_header(entries, files).encode("utf-8"),
                   "product.profile": profile_copy(profile)}
        for template in templates:
            outputs[os.path.basename(template)[:-len(".in")]] = fill(template, entries, profile,
                                                                     where_is).encode("utf-8")
    except (ProfileError, OSError) as e:
        sys.stderr.write("product profile: %s\n" % e)
        return 1
    if check_only:
        return 0
    os.makedirs(out, exist_ok=True)
    for name, data in outputs.items():
        write_if_changed(os.path.join(out, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
