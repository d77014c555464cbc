#!/usr/bin/env python3
"""Makes the program's texts and resources from a product profile.

    make_profile.py PROFILE OUTPUT_FOLDER [TEMPLATE...]
    make_profile.py --check PROFILE [TEMPLATE...]
    make_profile.py --shell PROFILE [TEMPLATE...]

Reads PROFILE (see profile/game.profile for its form) and writes into
OUTPUT_FOLDER:

  product_profile_texts.h  the entries as C string literals in UTF-8, which
                           the compiler stores in code page 932; the
                           English texts as UTF-16 literals (u"..."), or
                           nullptr for a profile without English
  product.profile          a copy of the profile, for the scripts that lay
                           out a game install for this build; without the
                           byte order mark some editors put at its start
  NAME                     for each TEMPLATE NAME.in: the template with the
                           profile's entries, named between at signs, filled in,
                           escaped for a resource script (.rc) or XML;
                           VERSION_COMMAS is the version as "1, 0, 1, 0"

With --check it reads the profile and fills the templates the same way but
writes nothing: the build runs it when it is configured, so that a bad
profile stops it before anything is compiled. With --shell it checks the
same way and prints the profile as bash assignments (see
scripts/profile.sh), so that the scripts read every line exactly as the
build does.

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
# The languages a profile may ask for: Japanese alone when it says nothing,
# or Japanese and English. A profile with English gives the English form
# of each text a player reads; the program shows them through the Unicode
# calls, so they may hold any character.
LANGUAGES = ("ja", "ja en")
ENGLISH = ("CAPTION_EN", "BROWSE_PROMPT_EN", "DIALOG_TITLE_EN", "DIALOG_LEAD_TEXT_EN", "DONE_MESSAGE_EN",
           "OVERWRITE_QUESTION_EN", "SAVE_DATA_QUESTION_EN")
# The English of the program's own save-data question, for a profile with
# English that leaves both questions to the program.
ENGLISH_DEFAULTS = {
    "SAVE_DATA_QUESTION_EN": "Your save data will no longer work after this update.\nDo you want to continue?",
}
# Every entry but UPDATE_FILE. SIGNATURE_NAME is the program name the
# signature carries, which holds ASCII only.
ENTRIES = TEXTS + ("LANGUAGES",) + ENGLISH + ("SIGNATURE_NAME",)
# The texts shown in a message box or above the folder tree, which may run
# over several lines; every other text is one line: a title bar, a line of
# the dialog, a string of the version resource or the manifest.
MULTILINE = {"BROWSE_PROMPT", "DONE_MESSAGE", "OVERWRITE_QUESTION", "SAVE_DATA_QUESTION", "BROWSE_PROMPT_EN",
             "DONE_MESSAGE_EN", "OVERWRITE_QUESTION_EN", "SAVE_DATA_QUESTION_EN"}
# Where each one-line text stands, for the message that refuses a line
# break in it.
ONE_LINE = {
    "CAPTION": "it is the title of the program's windows and its name in the file's properties and manifest",
    "DIALOG_TITLE": "it is the confirmation dialog's title",
    "DIALOG_LEAD_TEXT": "it is the one line the confirmation dialog's frame shows above the install folder",
    "PRODUCT_NAME": "it stands in the file's properties",
    "COMPANY_NAME": "it stands in the file's properties",
    "VERSION": "it is four numbers",
    "ASSEMBLY_NAME": "it is the manifest's name for the program",
    "CAPTION_EN": "it is the title of the program's windows",
    "DIALOG_TITLE_EN": "it is the confirmation dialog's title",
    "DIALOG_LEAD_TEXT_EN": "it is the one line the confirmation dialog's frame shows above the install folder",
}
# The install record's name in the game's folder, which the run writes
# after the update files.
RECORD_NAME = "Setup.dat"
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


def is_control(ch):
    """A C0 or C1 control character, or DEL."""
    return ord(ch) < 0x20 or 0x7F <= ord(ch) <= 0x9F


def check_controls(key, text, where):
    """Refuses a control character in a text; a message text may hold the
    line breaks that \\r and \\n stand for."""
    for ch in text:
        if ch in "\r\n":
            if key in MULTILINE:
                continue
            raise ProfileError("%s: %s cannot hold a line break: %s; write it on one line" %
                               (where, key, ONE_LINE.get(key, "it is one line")))
        if is_control(ch):
            raise ProfileError(
                "%s: %s holds the control character U+%04X, which Windows shows as a box or not at all; remove it "
                "(as a rule a tab or another invisible character pasted with the text)%s" %
                (where, key, ord(ch), "; a line break is written \\n" if key in MULTILINE else ""))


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
    if key == "UPDATE_FILE" and name.startswith("~"):
        raise ProfileError(
            "%s: UPDATE_FILE '%s' begins with '~': the update writes each new file beside the game's copy under "
            "the copy's name with '~' in place of its first character, and removes a file under such a name as "
            "what an interrupted run left behind, so it would delete or overwrite this file and still say it "
            "succeeded; rename the file so that its name does not begin with '~'" % (where, name))
    if key == "UPDATE_FILE" and name.lower() == RECORD_NAME.lower():
        raise ProfileError(
            "%s: UPDATE_FILE '%s' is the name of the install record %s, in which the game's installer lists its "
            "files: the update writes that record itself after the update files, over the one it had just "
            "copied, and still says it succeeded; an update cannot replace the record, so give the file "
            "another name" % (where, name, RECORD_NAME))
    if key == "GAME_NAME" and name.lower().endswith(".exe"):
        raise ProfileError("%s: GAME_NAME '%s' ends with .exe: the program adds .exe to it for the game's "
                           "executable and .ini for the installer's settings file; write the name without .exe" %
                           (where, name))


def check_signature_name(text, where):
    for ch in text:
        if not " " <= ch <= "~":
            what = ("the control character U+%04X" % ord(ch) if is_control(ch) else
                    "the character '%s' (U+%04X)" % (ch, ord(ch)))
            raise ProfileError(
                "%s: SIGNATURE_NAME: %s is not printable ASCII; the signature keeps the program name in a string "
                "type that holds ASCII only, and any other character would come out as other characters; write "
                "the name with ASCII letters, digits, spaces and punctuation" % (where, what))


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
    of each entry. The entries it leaves out that have a default hold it;
    the English ones are there only when the profile asks for English."""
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
        if key not in ENTRIES and key != "UPDATE_FILE":
            if key.strip() in ENTRIES or key.strip() == "UPDATE_FILE":
                raise ProfileError("%s: '%s' has a blank beside the entry's name; write %s=text, with nothing "
                                   "between the name and the '='" % (where, key, key.strip()))
            raise ProfileError("%s: unknown entry %s; the entries are UPDATE_FILE, %s" %
                               (where, key, ", ".join(ENTRIES)))
        if key in entries:
            raise ProfileError("%s: %s is given twice, first on line %d; remove one of the two lines" %
                               (where, key, where_is[key]))
        if not value:
            if key in DEFAULTS:
                fix = "write the text after the '=', or remove the line for the default text"
            elif key == "UPDATE_FILE":
                fix = "write the file's name after the '=', or remove the line"
            elif key == "LANGUAGES":
                fix = "write ja en for Japanese and English, or remove the line for Japanese alone"
            elif key == "SIGNATURE_NAME":
                fix = "write the name after the '=', or remove the line"
            else:
                fix = "write its text after the '='"
            raise ProfileError("%s: %s is empty; %s" % (where, key, fix))
        if key in NAMES:
            # A name holds no escapes: any backslash in it is a folder separator.
            check_name(key, value, where)
            text = value
        elif key == "LANGUAGES":
            if value not in LANGUAGES:
                raise ProfileError(
                    "%s: LANGUAGES '%s' is not one the program knows: write LANGUAGES=ja en for Japanese and "
                    "English (English for players whose Windows is not in Japanese), or remove the line for "
                    "Japanese alone" % (where, value))
            text = value
        elif key == "SIGNATURE_NAME":
            text = unescape(value, where)
            check_signature_name(text, where)
        else:
            text = unescape(value, where)
            check_controls(key, text, where)
            if key not in ENGLISH:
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
    check_english(path, entries, where_is)
    for key, text in DEFAULTS.items():
        entries.setdefault(key, text)
    entries.setdefault("LANGUAGES", LANGUAGES[0])
    if has_english(entries):
        for key, text in ENGLISH_DEFAULTS.items():
            entries.setdefault(key, text)
    return entries, files, where_is


def has_english(entries):
    return entries.get("LANGUAGES") == "ja en"


def check_english(path, entries, where_is):
    """A profile with English gives every English text, and the English of
    its own save-data question; one without gives none."""
    if not has_english(entries):
        given = sorted((where_is[k], k) for k in ENGLISH if k in entries)
        if given:
            number, key = given[0]
            raise ProfileError(
                "%s:%d: %s is an English text, but the profile does not ask for English; add the line "
                "LANGUAGES=ja en so that players whose Windows is not in Japanese read the English texts, or "
                "remove the line" % (path, number, key))
        return
    missing = [k for k in ENGLISH if k not in entries and k not in ENGLISH_DEFAULTS]
    if missing:
        raise ProfileError(
            "%s:%d: LANGUAGES=ja en asks for English, but the profile gives no %s; add a line NAME=text for each, "
            "the English form of the Japanese text without _EN, which players whose Windows is not in Japanese "
            "read" % (path, where_is["LANGUAGES"], ", ".join(missing)))
    if "SAVE_DATA_QUESTION" in entries and "SAVE_DATA_QUESTION_EN" not in entries:
        raise ProfileError(
            "%s:%d: SAVE_DATA_QUESTION is the profile's own, but no SAVE_DATA_QUESTION_EN gives its English: "
            "players whose Windows is not in Japanese would be asked the program's own question instead, which "
            "says that their save data will no longer work after the update; add SAVE_DATA_QUESTION_EN=the "
            "English of this question" % (path, where_is["SAVE_DATA_QUESTION"]))


def signature_name(entries):
    """The program name the signature is to carry, and where it comes from;
    or no name, and why. The signature holds the name as ASCII only: the
    English caption when it is ASCII, else the profile's SIGNATURE_NAME."""
    caption = entries.get("CAPTION_EN", "") if has_english(entries) else ""
    if caption and all(" " <= ch <= "~" for ch in caption):
        return caption, "the profile's CAPTION_EN"
    if "SIGNATURE_NAME" in entries:
        return entries["SIGNATURE_NAME"], "the profile's SIGNATURE_NAME"
    if caption:
        return "", ("the profile's CAPTION_EN holds characters other than ASCII, which the signature cannot "
                    "hold; give the name in ASCII as SIGNATURE_NAME")
    return "", ("the signature holds ASCII only, and the profile has neither an English caption (CAPTION_EN, "
                "with LANGUAGES=ja en) nor a SIGNATURE_NAME")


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


def utf16_literal(text):
    """A UTF-16 literal (u"...") in ASCII: every other character as a
    universal character name, which the compiler stores as UTF-16 whatever
    the code page of the narrow literals."""
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 32 or ord(ch) == 127:
            out.append("\\%03o" % ord(ch))
        elif ord(ch) < 127:
            out.append(ch)
        elif ord(ch) <= 0xFFFF:
            out.append("\\u%04X" % ord(ch))
        else:
            out.append("\\U%08X" % ord(ch))
    return 'u"' + "".join(out) + '"'


def texts_header(entries, files):
    lines = ["// Made by profile/make_profile.py from the product profile; do not edit.", "#pragma once", ""]
    for key in TEXTS:
        lines.append("#define PROFILE_%s %s" % (key, c_literal(entries[key])))
    lines.append("#define PROFILE_UPDATE_FILES %s" % "".join(c_literal(name) + ", " for name in files))
    english = has_english(entries)
    lines.append("#define PROFILE_HAS_ENGLISH %d" % english)
    for key in ENGLISH:
        lines.append("#define PROFILE_%s %s" % (key, utf16_literal(entries[key]) if english else "nullptr"))
    return "\n".join(lines) + "\n"


def rc_text(text):
    # The resource compiler reads backslash escapes in a string: a backslash
    # of the text's own is written twice, or "C:\temp" would hold a tab.
    return text.replace("\\", "\\\\").replace('"', '""')


def xml_text(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
            .replace("'", "&apos;"))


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


def escaped(text):
    """A text as a profile writes it: line breaks and backslashes as the
    escapes \\r, \\n and \\\\."""
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def shell_word(text):
    return "'" + text.replace("'", "'\\''") + "'"


def shell_assignments(entries, files):
    """The profile as bash assignments: profile_ and the entry's name in
    lower case for each entry, its text as the profile writes it (escapes
    and all, the defaults of entries left out filled in, an English text of
    a profile without English empty); profile_update_files, an array; and
    profile_name_in_signature, the program name the signature is to carry,
    as it goes in (empty for none), with profile_name_in_signature_why:
    where the name comes from, or why there is none."""
    lines = ["profile_%s=%s" % (key.lower(), shell_word(escaped(entries.get(key, "")))) for key in ENTRIES]
    lines.append("profile_update_files=(%s)" % " ".join(shell_word(name) for name in files))
    name, why = signature_name(entries)
    lines.append("profile_name_in_signature=%s" % shell_word(name))
    lines.append("profile_name_in_signature_why=%s" % shell_word(why))
    return "\n".join(lines) + "\n"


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
    mode = argv[1] if argv[1:2] in (["--check"], ["--shell"]) else None
    args = argv[2:] if mode else argv[1:]
    if len(args) < (1 if mode else 2):
        sys.stderr.write("usage: make_profile.py PROFILE OUTPUT_FOLDER [TEMPLATE.in...]\n"
                         "       make_profile.py --check|--shell PROFILE [TEMPLATE.in...]\n")
        return 2
    profile = args[0]
    out, templates = (None, args[1:]) if mode else (args[1], args[2:])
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
    if mode == "--shell":
        sys.stdout.buffer.write(shell_assignments(entries, files).encode("utf-8"))
    if mode:
        return 0
    os.makedirs(out, exist_ok=True)
    for name, data in outputs.items():
        write_if_changed(os.path.join(out, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
