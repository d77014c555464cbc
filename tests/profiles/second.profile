# A second product profile, unlike the game's in every name, for proving that
# the build, the resources and the test suites follow the profile: another
# game, another maker folder, three update files, another version, and a
# save-data question of its own (this game's update keeps the saves).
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
