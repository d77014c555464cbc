# A second product profile, unlike the game's in every name, for proving that
# the build, the resources and the test suites follow the profile: another
# game, another maker folder, three update files, another version, a
# save-data question of its own (this game's update keeps the saves), and
# English texts beside the Japanese ones.
UPDATE_FILE=scenario.dat
UPDATE_FILE=voice.arc
UPDATE_FILE=bgm.arc
CAPTION=ソラノカケラ アップデータ
BROWSE_PROMPT=ソラノカケラのインストール先を選んでください。
MAKER_FOLDER=Kumo Soft
GAME_NAME=sorakake
DIALOG_TITLE=アップデート
DIALOG_LEAD_TEXT=次のフォルダーをアップデートします。
DONE_MESSAGE=アップデートが完了しました。
OVERWRITE_QUESTION=このアップデートは適用済みです。\r\nもう一度適用しますか？
PRODUCT_NAME=ソラノカケラ
COMPANY_NAME=Kumo Soft
VERSION=2.3.0.17
ASSEMBLY_NAME=KumoSoft.Sorakake.Update
SAVE_DATA_QUESTION=アップデートを適用しますか？\nセーブデータはそのまま引き継がれます。
# English for players whose Windows is not in Japanese; its save-data
# question keeps the saves, as the Japanese one says.
LANGUAGES=ja en
CAPTION_EN=Sora no Kakera Updater
BROWSE_PROMPT_EN=Choose the folder where “Sora no Kakera” is installed.
DIALOG_TITLE_EN=Update
DIALOG_LEAD_TEXT_EN=The following folder will be updated.
DONE_MESSAGE_EN=The update is complete.
OVERWRITE_QUESTION_EN=This update has already been applied.\r\nApply it again?
SAVE_DATA_QUESTION_EN=Apply the update?\nYour save data will carry over.
