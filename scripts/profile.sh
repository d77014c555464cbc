# shellcheck shell=bash
# Reads a product profile (see profile/game.profile) into the shell, for the
# scripts that need the game's names: source this file, then
#   read_profile FILE
# sets profile_caption, profile_browse_prompt, profile_maker_folder,
# profile_game_name, profile_dialog_title, profile_dialog_lead_text,
# profile_done_message, profile_overwrite_question, profile_product_name,
# profile_company_name, profile_version, profile_assembly_name,
# profile_save_data_question (each text as written, \r and \n not yet
# turned into line breaks; the save-data question is the program's default
# when the profile has none) and the array profile_update_files. The build
# checks the profile; this only reads it.
read_profile() {
  local line key first=1
  profile_update_files=()
  # shellcheck disable=SC2034  # read by the scripts that source this file
  profile_save_data_question='この更新プログラムを実行すると、セーブデータは使用できなくなります。\nよろしいですか？'
  [ -r "$1" ] || { echo "no product profile at $1" >&2 && return 1; }
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    # The byte order mark some editors write at the start of a UTF-8 file.
    if [ $first = 1 ]; then
      line=${line#$'\xef\xbb\xbf'}
      first=0
    fi
    case $line in '' | '#'*) continue ;; esac
    key=${line%%=*}
    case $key in
      UPDATE_FILE) profile_update_files+=("${line#*=}") ;;
      CAPTION | BROWSE_PROMPT | MAKER_FOLDER | GAME_NAME | DIALOG_TITLE | DIALOG_LEAD_TEXT | DONE_MESSAGE | \
        OVERWRITE_QUESTION | PRODUCT_NAME | COMPANY_NAME | VERSION | ASSEMBLY_NAME | SAVE_DATA_QUESTION)
        printf -v "profile_${key,,}" '%s' "${line#*=}"
        ;;
      *) echo "$1: unknown entry $key" >&2 && return 1 ;;
    esac
  done <"$1"
}

# The profile a build was made with: the copy the build keeps in its folder.
build_profile() { printf '%s/profile/product.profile' "$1"; }
