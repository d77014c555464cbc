#!/usr/bin/env python3
"""Makes the program's texts and resources from a product profile.

    make_profile.py PROFILE OUTPUT_FOLDER [TEMPLATE...]

Reads PROFILE (see profile/game.profile for its form) and writes into
OUTPUT_FOLDER:

  product_profile_texts.h  the entries as C string literals in UTF-8, which
                           the compiler stores in code page 932
  product.profile          a copy of the profile, for the scripts that lay
                           out a game install for this build
  NAME                     for each TEMPLATE NAME.in: the template with the
                           profile's entries, named between at signs, filled in,
                           escaped for a resource script (.rc) or XML;
                           VERSION_COMMAS is the version as "1, 0, 1, 0"

A profile that breaks a rule stops the build with the file, the line and
what is wrong. Only Python's standard library is used; a file whose bytes
would not change is left alone, so that nothing is rebuilt for nothing.
"""

import os
import re
import sys

TEXTS = ("CAPTION", "BROWSE_PROMPT", "MAKER_FOLDER", "GAME_NAME", "DIALOG_TITLE", "DIALOG_LEAD_TEXT",
         "DONE_MESSAGE", "OVERWRITE_QUESTION", "PRODUCT_NAME", "COMPANY_NAME", "VERSION", "ASSEMBLY_NAME")
# Characters Windows does not allow in a file or folder name.
NOT_IN_NAMES = '\\/:*?"<>|'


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
            raise ProfileError("%s: a backslash must be followed by r, n or another backslash" % where)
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


def check_name(text, where):
    if not text or text.strip() != text or any(c in NOT_IN_NAMES or ord(c) < 32 for c in text):
        raise ProfileError("%s: %r is not a bare file or folder name" % (where, text))


def read_profile(path):
    entries, files = {}, []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (path, number)
        if not line.strip() or line.startswith("#"):
            continue
        key, equals, value = line.partition("=")
        if not equals:
            raise ProfileError("%s: not an entry of the form NAME=text" % where)
        text = unescape(value, where)
        check_code_page(text, where)
        if key == "UPDATE_FILE":
            check_name(text, where)
            files.append(text)
        elif key in TEXTS:
            if key in entries:
                raise ProfileError("%s: %s is given twice" % (where, key))
            entries[key] = text
        else:
            raise ProfileError("%s: unknown entry %s" % (where, key))
    missing = [k for k in TEXTS if k not in entries]
    if missing:
        raise ProfileError("%s: no %s" % (path, ", ".join(missing)))
    for key in ("MAKER_FOLDER", "GAME_NAME"):
        check_name(entries[key], "%s: %s" % (path, key))
    if not re.fullmatch(r"\d+\.\d+\.\d+\.\d+", entries["VERSION"]) or any(
            int(n) > 65535 for n in entries["VERSION"].split(".")):
        raise ProfileError("%s: VERSION must be four numbers from 0 to 65535, as 1.0.1.0" % path)
    if not re.fullmatch(r"[A-Za-z0-9_.-]+", entries["ASSEMBLY_NAME"]):
        raise ProfileError("%s: ASSEMBLY_NAME may hold only letters, digits, '.', '-' and '_'" % path)
    return entries, files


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
    if "\r" in text or "\n" in text:
        raise ProfileError("a line break cannot stand in the version resource")
    return text.replace('"', '""')


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def fill(template_path, entries):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    escape = rc_text if template_path.endswith(".rc.in") else xml_text
    values = dict(entries, VERSION_COMMAS=", ".join(entries["VERSION"].split(".")))

    def replace(match):
        if match.group(1) not in values:
            raise ProfileError("%s: unknown entry @%s@" % (template_path, match.group(1)))
        return escape(values[match.group(1)])

    return re.sub(r"@([A-Z_]+)@", replace, template)


def write_if_changed(path, text):
    data = text.encode("utf-8")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: make_profile.py PROFILE OUTPUT_FOLDER [TEMPLATE.in...]\n")
        return 2
    profile, out = argv[1], argv[2]
    try:
        entries, files = read_profile(profile)
        outputs = {"product_profile_texts.h": texts_header(entries, files)}
        with open(profile, encoding="utf-8") as f:
            outputs["product.profile"] = f.read()
        for template in argv[3:]:
            outputs[os.path.basename(template)[:-len(".in")]] = fill(template, entries)
    except (ProfileError, UnicodeDecodeError, OSError) as e:
        sys.stderr.write("product profile: %s\n" % e)
        return 1
    os.makedirs(out, exist_ok=True)
    for name, text in outputs.items():
        write_if_changed(os.path.join(out, name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
