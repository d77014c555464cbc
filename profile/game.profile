# The product profile: everything that names the game, its maker and its
# update. The build makes the program's texts, its version resource and its
# manifest from this file, and the sample install and the Wine suite read it.
#
# One entry a line, NAME=text, the text running to the end of the line.
# UTF-8; every text must have a character in code page 932, the code page
# Windows shows the program's texts in, or the build stops and names it.
# The update files, MAKER_FOLDER and GAME_NAME become parts of paths, which
# Windows reads in the player's own code page: they must be ASCII. In a
# text, \r and \n are a carriage return and a line feed, \\ is one
# backslash. Lines starting with # are comments.

# The files of this update, in the order they are checked and copied: bare
# names, one line each, no two the same, lying beside update.exe when a
# player runs it.
UPDATE_FILE=patch.pac
UPDATE_FILE=data.pac

# Caption of every message box of the updater, and the program's name in
# the file's properties and its manifest.
CAPTION=ミルフェネア 更新プログラム
# Title text of the folder browser, when the game's folder must be chosen.
BROWSE_PROMPT=ミルフェネアのフォルダーを選択して下さい。
# The maker's folder under the application-data folder, where the game's
# installer keeps its settings file.
MAKER_FOLDER=BELVORANT
# The game's short name: GAME_NAME.exe in its folder, GAME_NAME.ini in the
# maker's folder.
GAME_NAME=lumireth
# The confirmation dialog's title and the text above the install folder.
DIALOG_TITLE=更新処理
DIALOG_LEAD_TEXT=下記のインストール先に更新処理を行います。
# The last message of a finished update.
DONE_MESSAGE=更新処理が終了しました。
# Asked when the game's copies already match the update's.
OVERWRITE_QUESTION=既に更新処理が行われています。\r\n上書き処理を行いますか？
# The question asked first of all, where only No ends the run, is left out
# here, so the program asks its own, which warns that the save data becomes
# unusable; an update that keeps the saves says so instead, as in
# SAVE_DATA_QUESTION=更新を適用しますか？\nセーブデータはそのまま使用できます。

# Japanese only: a player on a Windows in any language reads the texts
# above. For English as well, shown to players whose Windows is not in
# Japanese, add LANGUAGES=ja en and the English form of each text (any
# character; the same escapes), as in
# LANGUAGES=ja en
# CAPTION_EN=Milfenea Updater
# BROWSE_PROMPT_EN=Choose the folder where Milfenea is installed.
# DIALOG_TITLE_EN=Update
# DIALOG_LEAD_TEXT_EN=The update will be applied to the folder below.
# DONE_MESSAGE_EN=The update is complete.
# OVERWRITE_QUESTION_EN=This update has already been applied.\r\nApply it again?
# SAVE_DATA_QUESTION_EN may be left out while SAVE_DATA_QUESTION is: it is
# then the English of the program's own question ("Your save data will no
# longer work after this update.\nDo you want to continue?"); a profile
# with a SAVE_DATA_QUESTION of its own must give its English too.

# The program name the signature carries, which holds ASCII only: this
# entry when given, else the English caption, else none (the Japanese
# caption cannot go there), as in
# SIGNATURE_NAME=Milfenea Updater

# The file's properties and the manifest: product and maker as shown there,
# the version of this update (four numbers), and the manifest's identity.
PRODUCT_NAME=ミルフェネア
COMPANY_NAME=BELVORANT
VERSION=1.0.1.0
ASSEMBLY_NAME=Belvorant.Lumireth.Update
