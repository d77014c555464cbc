#!/usr/bin/env python3
"""The product profile's check, as a maker meets it.

    profile_check_test.py SOURCE_FOLDER CMAKE NINJA CXX [unittest arguments]

ProfileCheck runs profile/make_profile.py on small profiles: each bad one
must be refused with the file, the line, the entry and what to do; the good
ones must give the texts the build compiles (CXX compiles them), the
manifest, and the same values to the scripts' reader (scripts/profile.sh).
UpdateDigests runs profile/update_digests.py on small update folders.
ConfigureTime configures the linux preset in scratch folders: a bad profile
stops it before anything is compiled, an edit of the profile is checked
again by the next build, and a profile given once does not stay in the
cache for the next plain configure.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree

SOURCE, CMAKE, NINJA, CXX = sys.argv[1:5] if len(sys.argv) >= 5 else (None, None, None, None)

# Every entry of a good profile but the update files.
GOOD = {
    "CAPTION": "ミルフェネア 更新プログラム",
    "BROWSE_PROMPT": "ミルフェネアのフォルダーを選択して下さい。",
    "MAKER_FOLDER": "BELVORANT",
    "GAME_NAME": "lumireth",
    "DIALOG_TITLE": "更新処理",
    "DIALOG_LEAD_TEXT": "下記のインストール先に更新処理を行います。",
    "DONE_MESSAGE": "更新処理が終了しました。",
    "OVERWRITE_QUESTION": "既に更新処理が行われています。\\r\\n上書き処理を行いますか？",
    "PRODUCT_NAME": "ミルフェネア",
    "COMPANY_NAME": "BELVORANT",
    "VERSION": "1.0.1.0",
    "ASSEMBLY_NAME": "Belvorant.Lumireth.Update",
}
# The English texts of a good profile with English.
GOOD_EN = {
    "CAPTION_EN": "Milfenea Updater",
    "BROWSE_PROMPT_EN": "Choose the folder where Milfenea is installed.",
    "DIALOG_TITLE_EN": "Update",
    "DIALOG_LEAD_TEXT_EN": "The update will be applied to the folder below.",
    "DONE_MESSAGE_EN": "The update is complete.",
    "OVERWRITE_QUESTION_EN": "This update has already been applied.\\r\\nApply it again?",
}
# The save-data question of a profile that has none, as a C literal.
DEFAULT_QUESTION = '"この更新プログラムを実行すると、セーブデータは使用できなくなります。\\nよろしいですか？"'


def profile(*lines, without=()):
    """A profile of the lines given, numbered from 1, then every entry of a
    good one that they do not give, but those named in without; then one
    update file, unless the lines name some or without names UPDATE_FILE."""
    given = {line.partition("=")[0] for line in lines}
    rest = ["%s=%s" % (k, v) for k, v in GOOD.items() if k not in given and k not in without]
    if "UPDATE_FILE" not in given and "UPDATE_FILE" not in without:
        rest.append("UPDATE_FILE=patch.pac")
    return "\n".join(list(lines) + rest) + "\n"


def english(*lines, without=()):
    """A profile with English: LANGUAGES=ja en on line 1, then the lines
    given, then every English text of a good one that they do not give but
    those named in without, then the rest as profile() makes it."""
    given = {line.partition("=")[0] for line in lines}
    texts = ["%s=%s" % (k, v) for k, v in GOOD_EN.items() if k not in given and k not in without]
    return profile("LANGUAGES=ja en", *lines, *texts)


# A bad profile, the line its message names (None: the file alone) and the
# words the message must hold after "FILE:LINE: ".
BAD = [
    # Names become parts of paths, taken in the player's code page.
    (profile("UPDATE_FILE=pätch.pac"), 1,
     ["UPDATE_FILE: the character 'ä' (U+00E4) is not ASCII", "player's code page",
      "use only ASCII letters, digits and punctuation"]),
    (profile("GAME_NAME=ルミレス"), 1, ["GAME_NAME: the character 'ル' (U+30EB) is not ASCII"]),
    (profile("MAKER_FOLDER=Bélvorant"), 1, ["MAKER_FOLDER: the character 'é' (U+00E9) is not ASCII"]),
    # One file named twice, whatever the case of its letters.
    (profile("UPDATE_FILE=patch.pac", "UPDATE_FILE=data.pac", "UPDATE_FILE=PATCH.PAC"), 3,
     ["UPDATE_FILE 'PATCH.PAC' names the same file as line 1 ('patch.pac')", "case of their letters",
      "remove one of the two lines"]),
    # Folder parts.
    (profile("UPDATE_FILE=data\\bgm.pac"), 1,
     ["UPDATE_FILE 'data\\bgm.pac' has a folder part", "sub-folders are not supported",
      "install record's entries", "bare names in the game's folder", "put the file in the game's folder",
      "ship the sub-folder's files another way"]),
    (profile("UPDATE_FILE=patch.pac", "UPDATE_FILE=data/bgm.pac"), 2,
     ["UPDATE_FILE 'data/bgm.pac' has a folder part", "sub-folders are not supported"]),
    (profile("GAME_NAME=bin/lumireth"), 1, ["GAME_NAME 'bin/lumireth' has a folder part", "write the name alone"]),
    (profile("MAKER_FOLDER=BELVORANT\\\\lumireth"), 1,
     ["MAKER_FOLDER 'BELVORANT\\\\lumireth' has a folder part", "write that folder's name alone"]),
    # Blanks at either end.
    (profile("UPDATE_FILE= patch.pac"), 1,
     ["UPDATE_FILE ' patch.pac' begins or ends with a blank", "not part of a Windows file name", "remove them"]),
    (profile("MAKER_FOLDER=BELVORANT "), 1, ["MAKER_FOLDER 'BELVORANT ' begins or ends with a blank"]),
    # What else Windows takes otherwise, or not at all.
    (profile("UPDATE_FILE=patch?.pac"), 1,
     ["UPDATE_FILE 'patch?.pac': Windows does not allow the character '?'", "write the name without it"]),
    (profile("GAME_NAME=lumi\treth"), 1,
     ["GAME_NAME: the control character U+0009 cannot stand in a Windows file name; remove it"]),
    (profile("UPDATE_FILE=patch."), 1, ["UPDATE_FILE 'patch.' ends with a dot", "remove the dot"]),
    (profile("UPDATE_FILE=Aux.dat"), 1, ["UPDATE_FILE 'Aux.dat': AUX names a device", "choose another name"]),
    (profile("GAME_NAME=lumireth.exe"), 1, ["GAME_NAME 'lumireth.exe' ends with .exe", "without .exe"]),
    # Empty, missing and doubled entries.
    (profile("UPDATE_FILE="), 1, ["UPDATE_FILE is empty; write the file's name after the '=', or remove the line"]),
    (profile(without=("UPDATE_FILE",)), None,
     ["no UPDATE_FILE line", "copy nothing", "add an UPDATE_FILE=name line for each file"]),
    (profile("CAPTION="), 1, ["CAPTION is empty; write its text after the '='"]),
    (profile("SAVE_DATA_QUESTION="), 1, ["SAVE_DATA_QUESTION is empty", "remove the line for the default text"]),
    (profile("CAPTION=一", "CAPTION=二"), 2, ["CAPTION is given twice, first on line 1; remove one of the two lines"]),
    (profile(without=("CAPTION", "GAME_NAME")), None, ["no CAPTION, GAME_NAME; add a line NAME=text for each"]),
    # Lines that are no entry.
    (profile("TITLE=更新"), 1, ["unknown entry TITLE; the entries are UPDATE_FILE, CAPTION"]),
    (profile("CAPTION =更新"), 1, ["'CAPTION ' has a blank beside the entry's name; write CAPTION=text"]),
    (profile("# comment", "CAPTION"), 2, ["not an entry of the form NAME=text", "begin the line with #"]),
    # Texts.
    (profile("DONE_MESSAGE=C:\\game"), 1,
     ["a backslash must be followed by r, n or another backslash; write \\\\ for a backslash itself"]),
    (profile("CAPTION=Café"), 1, ["the character 'é' (U+00E9) is not in code page 932"]),
    (profile("CAPTION=一\\n二"), 1, ["CAPTION cannot hold a line break", "write it on one line"]),
    (profile("VERSION=1.0.1"), 1, ["VERSION must be four numbers from 0 to 65535, as 1.0.1.0"]),
    (profile("VERSION=1.0.1.65536"), 1, ["VERSION must be four numbers"]),
    (profile("ASSEMBLY_NAME=Belvorant Update"), 1, ["ASSEMBLY_NAME may hold only letters, digits"]),
    # Names the run itself writes beside the update files: its new files
    # under '~' names, and the install record.
    (profile("UPDATE_FILE=patch.pac", "UPDATE_FILE=~atch.pac"), 2,
     ["UPDATE_FILE '~atch.pac' begins with '~'", "delete or overwrite this file",
      "rename the file so that its name does not begin with '~'"]),
    (profile("UPDATE_FILE=setup.DAT"), 1,
     ["UPDATE_FILE 'setup.DAT' is the name of the install record Setup.dat", "over the one it had just copied",
      "give the file another name"]),
    # Control characters, and line breaks where a text is one line.
    (profile("DONE_MESSAGE=更新が\t終了しました。"), 1,
     ["DONE_MESSAGE holds the control character U+0009", "remove it", "a line break is written \\n"]),
    (profile("CAPTION=更新\x7f"), 1, ["CAPTION holds the control character U+007F"]),
    (profile("DIALOG_TITLE=更新\\r\\n処理"), 1,
     ["DIALOG_TITLE cannot hold a line break: it is the confirmation dialog's title; write it on one line"]),
    (profile("DIALOG_LEAD_TEXT=下記の\\nインストール先"), 1, ["DIALOG_LEAD_TEXT cannot hold a line break"]),
    (english("CAPTION_EN=Milfenea\\nUpdater"), 2, ["CAPTION_EN cannot hold a line break"]),
    (english("DONE_MESSAGE_EN=Done.\x85"), 2, ["DONE_MESSAGE_EN holds the control character U+0085"]),
    # Languages.
    (profile("LANGUAGES=en"), 1,
     ["LANGUAGES 'en' is not one the program knows", "write LANGUAGES=ja en", "remove the line for Japanese alone"]),
    (profile("LANGUAGES=ja,en"), 1, ["LANGUAGES 'ja,en' is not one the program knows"]),
    (profile("LANGUAGES=ja en "), 1, ["LANGUAGES 'ja en ' is not one the program knows"]),
    (profile("LANGUAGES="), 1, ["LANGUAGES is empty; write ja en for Japanese and English"]),
    (profile("CAPTION_EN=Milfenea Updater", "LANGUAGES=ja"), 1,
     ["CAPTION_EN is an English text, but the profile does not ask for English", "add the line LANGUAGES=ja en",
      "or remove the line"]),
    (english("SAVE_DATA_QUESTION=セーブデータはそのまま使えます。"), 2,
     ["SAVE_DATA_QUESTION is the profile's own, but no SAVE_DATA_QUESTION_EN gives its English",
      "will no longer work", "add SAVE_DATA_QUESTION_EN="]),
    # The program name in the signature is ASCII.
    (profile("SIGNATURE_NAME=Milfenea Updater™"), 1,
     ["SIGNATURE_NAME: the character '™' (U+2122) is not printable ASCII", "holds ASCII only",
      "write the name with ASCII letters"]),
    (profile("SIGNATURE_NAME=Milfenea\\nUpdater"), 1,
     ["SIGNATURE_NAME: the control character U+000A is not printable ASCII"]),
    # Not UTF-8: saved in Shift-JIS.
    ("CAPTION=更新".encode("cp932") + b"\n" + profile(without=("CAPTION",)).encode("utf-8"), 1,
     ["the byte 0x8D is not UTF-8; save the profile as UTF-8"]),
]
# Each English text a profile with English must give, left out.
BAD += [(english(without=(key,)), 1,
         ["LANGUAGES=ja en asks for English, but the profile gives no %s;" % key, "add a line NAME=text for each",
          "players whose Windows is not in Japanese"]) for key in GOOD_EN]


class ProfileCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.path = os.path.join(self.folder, "my.profile")

    def run_script(self, text, *args):
        with open(self.path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode("utf-8"))
        templates = [os.path.join(SOURCE, "res", name) for name in ("version.rc.in", "update.manifest.in")]
        return subprocess.run([sys.executable, os.path.join(SOURCE, "profile", "make_profile.py")] + list(args) +
                              templates, capture_output=True, encoding="utf-8")

    def test_bad_profiles_are_refused_with_line_and_fix(self):
        for index, (text, line, words) in enumerate(BAD):
            with self.subTest(case=index, words=words[0]):
                done = self.run_script(text, "--check", self.path)
                self.assertEqual(done.returncode, 1, done.stderr)
                where = "product profile: %s%s: " % (self.path, "" if line is None else ":%d" % line)
                self.assertTrue(done.stderr.startswith(where), done.stderr)
                self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
                for word in words:
                    self.assertIn(word, done.stderr)

    def make(self, text):
        """The texts header and the copy the build makes from the profile."""
        out = os.path.join(self.folder, "out")
        done = self.run_script(text, self.path, out)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(os.path.join(out, "product_profile_texts.h"), encoding="utf-8") as f:
            header = f.read()
        with open(os.path.join(out, "product.profile"), "rb") as f:
            return header, f.read()

    def test_names_windows_takes_as_they_are(self):
        text = profile("UPDATE_FILE=auxdata.pac", "UPDATE_FILE=.v1.2", "UPDATE_FILE=README", "UPDATE_FILE=con2.arc",
                       "MAKER_FOLDER=Kumo Soft", "GAME_NAME=sora-kake_2")
        header, _ = self.make(text)
        self.assertIn('#define PROFILE_UPDATE_FILES "auxdata.pac", ".v1.2", "README", "con2.arc", \n', header)
        self.assertIn('#define PROFILE_MAKER_FOLDER "Kumo Soft"\n', header)

    def test_byte_order_mark_and_crlf_are_read_past_and_not_copied(self):
        text = profile("CAPTION=ソラノカケラ アップデータ").replace("\n", "\r\n").encode("utf-8")
        header, copy = self.make(b"\xef\xbb\xbf" + text)
        self.assertIn('#define PROFILE_CAPTION "ソラノカケラ アップデータ"\n', header)
        self.assertEqual(copy, text)

    def test_save_data_question_is_the_profiles_else_the_default(self):
        header, _ = self.make(profile())
        self.assertIn("#define PROFILE_SAVE_DATA_QUESTION %s\n" % DEFAULT_QUESTION, header)
        header, _ = self.make(profile("SAVE_DATA_QUESTION=適用しますか？\\nセーブデータは\\\\そのまま\"です\"。"))
        self.assertIn('#define PROFILE_SAVE_DATA_QUESTION "適用しますか？\\nセーブデータは\\\\そのまま\\"です\\"。"\n',
                      header)

    def compile_and_run(self, header_folder, checks):
        """Compiles a program that includes the texts header as the build
        does and returns what the checks, C++ statements that add 1 to bad
        for each text that differs, found."""
        source = os.path.join(self.folder, "texts_check.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write('#include <string>\n#include "product_profile_texts.h"\n'
                    "int main() {\n  int bad = 0;\n%s  return bad;\n}\n" % "".join("  %s\n" % c for c in checks))
        program = os.path.join(self.folder, "texts_check")
        done = subprocess.run([CXX, "-std=c++17", "-Wall", "-Werror", "-finput-charset=UTF-8", "-fexec-charset=CP932",
                               "-I", header_folder, source, "-o", program], capture_output=True, encoding="utf-8")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        return subprocess.run([program]).returncode

    def test_english_texts_are_utf16_literals_that_compile_to_the_texts(self):
        # Written in the profile with its escapes; what each must read.
        texts = {
            "CAPTION_EN": ("Café «Sora» Updater", "Café «Sora» Updater"),
            "BROWSE_PROMPT_EN": ("Choose “Sora”\\r\\nthen OK.", "Choose “Sora”\r\nthen OK."),
            "DIALOG_TITLE_EN": ("Update 'Ω'", "Update 'Ω'"),
            "DIALOG_LEAD_TEXT_EN": ("Into C:\\\\Games, \"as is\"", "Into C:\\Games, \"as is\""),
            "DONE_MESSAGE_EN": ("Done ✓ 𝄞\\nEnjoy.", "Done ✓ 𝄞\nEnjoy."),
            "OVERWRITE_QUESTION_EN": ("Again?", "Again?"),
        }
        header, _ = self.make(english(*("%s=%s" % (k, v[0]) for k, v in texts.items())))
        self.assertIn("#define PROFILE_HAS_ENGLISH 1\n", header)
        english_lines = header[header.index("#define PROFILE_HAS_ENGLISH"):]
        self.assertTrue(english_lines.isascii(), english_lines)
        # Left out, the save-data question's English is the program's own.
        texts["SAVE_DATA_QUESTION_EN"] = (None, "Your save data will no longer work after this update.\n"
                                                "Do you want to continue?")

        def literal(text):  # the text itself in a UTF-8 literal
            return 'u"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\r").replace("\n", "\\n")

        checks = ["bad += std::u16string(PROFILE_%s) != %s;" % (k, literal(v[1])) for k, v in texts.items()]
        # The Japanese texts compile as before beside them.
        checks.append('bad += std::string(PROFILE_DONE_MESSAGE) != "更新処理が終了しました。";')
        self.assertEqual(self.compile_and_run(os.path.join(self.folder, "out"), checks), 0)

    def test_a_profile_without_english_has_none_and_its_other_texts_as_before(self):
        header, _ = self.make(profile())
        english_lines = "".join("#define PROFILE_%s nullptr\n" % k for k in list(GOOD_EN) + ["SAVE_DATA_QUESTION_EN"])
        self.assertTrue(header.endswith('"patch.pac", \n#define PROFILE_HAS_ENGLISH 0\n' + english_lines), header)
        checks = ["bad += PROFILE_%s != nullptr;" % k for k in list(GOOD_EN) + ["SAVE_DATA_QUESTION_EN"]]
        self.assertEqual(self.compile_and_run(os.path.join(self.folder, "out"), checks), 0)

    def test_manifest_holds_the_caption_escaped(self):
        caption = "<更新> & \"ミルフェネア\" 'α'"
        out = os.path.join(self.folder, "out")
        # The manifest, and a template with the caption in attributes of
        # either quote as well.
        attributes = os.path.join(self.folder, "attributes.xml.in")
        with open(attributes, "w", encoding="utf-8") as f:
            f.write("<a single='@CAPTION@' double=\"@CAPTION@\">@CAPTION@</a>\n")
        done = self.run_script(profile("CAPTION=" + caption), self.path, out, attributes)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        manifest = xml.etree.ElementTree.parse(os.path.join(out, "update.manifest"))
        description = manifest.find("{urn:schemas-microsoft-com:asm.v1}description")
        self.assertEqual(description.text, caption)
        element = xml.etree.ElementTree.parse(os.path.join(out, "attributes.xml")).getroot()
        self.assertEqual((element.get("single"), element.get("double"), element.text), (caption, caption, caption))

    def test_name_in_signature_is_ascii_from_the_profile(self):
        cases = [
            # The profile, the name the signature carries, and words of why.
            (profile(), "", "neither an English caption (CAPTION_EN, with LANGUAGES=ja en) nor a SIGNATURE_NAME"),
            (profile("SIGNATURE_NAME=Kumo\\\\Soft 'Updater' \"2\""), "Kumo\\Soft 'Updater' \"2\"",
             "the profile's SIGNATURE_NAME"),
            (english("CAPTION_EN=Milfenea \\\\ Updater"), "Milfenea \\ Updater", "the profile's CAPTION_EN"),
            # The English caption comes first; SIGNATURE_NAME stands in for one that is not ASCII.
            (english("SIGNATURE_NAME=Milfenea Patch"), GOOD_EN["CAPTION_EN"], "the profile's CAPTION_EN"),
            (english("CAPTION_EN=Café Updater", "SIGNATURE_NAME=Cafe Updater"), "Cafe Updater",
             "the profile's SIGNATURE_NAME"),
            (english("CAPTION_EN=Café Updater"), "", "CAPTION_EN holds characters other than ASCII"),
        ]
        for text, name, why in cases:
            with self.subTest(name=name, why=why):
                values = self.read_in_bash(text, "profile_name_in_signature", "profile_name_in_signature_why")
                self.assertEqual(values[0], name)
                self.assertIn(why, values[1])

    def read_in_bash(self, text, *names):
        """The values scripts/profile.sh's read_profile gives the variables
        named, then the update files."""
        with open(self.path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode("utf-8"))
        script = ('source "$1/scripts/profile.sh" && read_profile "$2" || exit 1\n'
                  'for name in "${@:3}"; do printf "%s\\0" "${!name}"; done\n'
                  'printf "%s\\0" "${profile_update_files[@]}"\n')
        done = subprocess.run(["bash", "-c", script, "bash", SOURCE, self.path] + list(names), capture_output=True,
                              encoding="utf-8")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        return done.stdout.split("\0")[:-1]

    def test_blank_lines_and_lines_of_spaces_are_read_alike_by_the_build_and_the_scripts(self):
        lines = profile("", "   ", "UPDATE_FILE=patch.pac", " \t ", "\t", "UPDATE_FILE=data.pac",
                        "OVERWRITE_QUESTION=上書き\\r\\nしますか？").replace("\n", "\r\n")
        done = self.run_script(lines, "--check", self.path)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        header, _ = self.make(lines)
        self.assertIn('#define PROFILE_UPDATE_FILES "patch.pac", "data.pac", \n', header)
        values = self.read_in_bash(lines, "profile_caption", "profile_overwrite_question", "profile_languages")
        self.assertEqual(values, [GOOD["CAPTION"], "上書き\\r\\nしますか？", "ja", "patch.pac", "data.pac"])

        # A profile the build refuses, the scripts refuse with its message.
        bad = profile("CAPTION=Café")
        build = self.run_script(bad, "--check", self.path)
        script = 'source "$1/scripts/profile.sh" && read_profile "$2"'
        scripts = subprocess.run(["bash", "-c", script, "bash", SOURCE, self.path], capture_output=True,
                                 encoding="utf-8")
        self.assertEqual((scripts.returncode, scripts.stdout, scripts.stderr), (1, "", build.stderr))

    def test_version_resource_keeps_backslashes_and_quotes_of_the_texts(self):
        out = os.path.join(self.folder, "out")
        done = self.run_script(profile("COMPANY_NAME=Kumo\\\\temp \"Soft\""), self.path, out)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(os.path.join(out, "version.rc"), encoding="utf-8") as f:
            self.assertIn('"Kumo\\\\temp ""Soft"""', f.read())


class UpdateDigests(unittest.TestCase):
    """profile/update_digests.py, which takes the update files' sizes and
    SHA-256 into the build: a folder that lacks a file stops it with the
    file's name; a good one gives each file's digest in the profile's order."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.profile = os.path.join(self.folder, "my.profile")
        with open(self.profile, "w", encoding="utf-8") as f:
            f.write(profile("UPDATE_FILE=patch.pac", "UPDATE_FILE=data.pac"))
        self.updates = os.path.join(self.folder, "updates")
        os.mkdir(self.updates)

    def run_script(self, *args):
        return subprocess.run([sys.executable, os.path.join(SOURCE, "profile", "update_digests.py")] + list(args),
                              capture_output=True, encoding="utf-8")

    def put(self, name, data=b""):
        with open(os.path.join(self.updates, name), "wb") as f:
            f.write(data)

    def test_a_folder_without_the_update_files_is_refused_with_their_names(self):
        missing_folder = os.path.join(self.folder, "none")
        cases = [
            # What the update folder holds, the folder named, and the message.
            ((), missing_folder, "the update folder %s does not exist; name the folder that holds the update "
                                 "files" % missing_folder),
            (("patch.pac",), self.updates, "the update folder %s has no data.pac; put every file the profile's "
                                           "UPDATE_FILE lines name there" % self.updates),
            ((), self.updates, "the update folder %s has no patch.pac, data.pac;" % self.updates),
            # A folder under an update file's name is no file.
            (("data.pac", "patch.pac/"), self.updates, "the update folder %s has no patch.pac;" % self.updates),
        ]
        for held, folder, message in cases:
            with self.subTest(held=held, folder=folder):
                shutil.rmtree(self.updates)
                os.mkdir(self.updates)
                for name in held:
                    if name.endswith("/"):
                        os.mkdir(os.path.join(self.updates, name))
                    else:
                        self.put(name)
                header = os.path.join(self.folder, "update_digests.h")
                for args in (["--check", self.profile, folder], ["--list", self.profile, folder],
                             ["--sums", self.profile, folder], [self.profile, header, folder]):
                    done = self.run_script(*args)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertTrue(done.stderr.startswith("update files: " + message), done.stderr)
                    self.assertEqual(done.stdout, "")
                self.assertFalse(os.path.exists(header))

    def test_each_files_size_and_digest_in_the_profiles_order(self):
        self.put("data.pac", b"abc")  # SHA-256 of "abc" is FIPS 180-2's example
        self.put("patch.pac", b"")
        self.put("notes.txt", b"not an update file")  # other files are the release's concern
        header = os.path.join(self.folder, "update_digests.h")
        done = self.run_script(self.profile, header, self.updates)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        with open(header, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("#define UPDATE_DIGESTS_TAKEN 1\n", text)
        empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
        abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
        def entry(size, digest, name):
            digest_bytes = ", ".join("0x" + digest[i:i + 2] for i in range(0, 64, 2))
            return "  {%dull, {{%s}}}, /* %s */ \\\n" % (size, digest_bytes, name)
        self.assertIn("#define UPDATE_DIGESTS \\\n" + entry(0, empty, "patch.pac") + entry(3, abc, "data.pac"), text)

        done = self.run_script("--list", self.profile, self.updates)
        self.assertEqual(done.stdout, "".join(os.path.join(self.updates, name) + "\n"
                                              for name in ("patch.pac", "data.pac")))
        # As the release prints them.
        done = self.run_script("--sums", self.profile, self.updates)
        self.assertEqual(done.stdout, "0 %s patch.pac\n3 %s data.pac\n" % (empty, abc))

        # Without a folder the program checks no digest.
        done = self.run_script(self.profile, header)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(header, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("#define UPDATE_DIGESTS_TAKEN 0\n", text)
        self.assertNotIn("UPDATE_DIGESTS \\", text)


class ConfigureTime(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.build = os.path.join(self.folder, "build")
        self.profile = os.path.join(self.folder, "my.profile")

    def write_profile(self, text):
        with open(self.profile, "w", encoding="utf-8") as f:
            f.write(text)

    def configure(self, *args):
        return subprocess.run([CMAKE, "--preset", "linux", "-S", SOURCE, "-B", self.build] + list(args),
                              capture_output=True, encoding="utf-8")

    def cached_profile(self):
        with open(os.path.join(self.build, "CMakeCache.txt"), encoding="utf-8") as f:
            return [line.strip() for line in f if line.startswith("PRODUCT_PROFILE:")]

    def test_bad_profile_stops_the_configure_with_the_checks_message(self):
        self.write_profile(profile("UPDATE_FILE=data\\bgm.pac"))
        done = self.configure("-DPRODUCT_PROFILE=" + self.profile)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("  product profile: %s:1: UPDATE_FILE 'data\\bgm.pac' has a folder part" % self.profile,
                      done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.build, "build.ninja")))

    def test_edited_profile_is_checked_again_and_a_plain_configure_takes_the_games(self):
        self.write_profile(profile())
        done = self.configure("-DPRODUCT_PROFILE=" + self.profile)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.cached_profile(), ["PRODUCT_PROFILE:FILEPATH=" + self.profile])

        # The next build configures again on its own, and stops.
        self.write_profile(profile("UPDATE_FILE=patch.pac", "UPDATE_FILE=Patch.pac"))
        done = subprocess.run([NINJA, "-C", self.build, "build.ninja"], capture_output=True, encoding="utf-8")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("product profile: %s:2: UPDATE_FILE 'Patch.pac' names the same file as line 1" % self.profile,
                      done.stdout + done.stderr)

        # The preset names the game's profile, so the one given above does
        # not stay in the cache.
        done = self.configure()
        self.assertEqual(done.returncode, 0, done.stderr)
        game = os.path.join(os.path.realpath(SOURCE), "profile", "game.profile")
        self.assertEqual(self.cached_profile(), ["PRODUCT_PROFILE:FILEPATH=" + game])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
