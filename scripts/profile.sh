# shellcheck shell=bash
# Reads a product profile (see profile/game.profile) into the shell, for the
# scripts that need the game's names: source this file, then
#   read_profile FILE
# sets profile_caption, profile_browse_prompt, profile_maker_folder,
# profile_game_name, profile_dialog_title, profile_dialog_lead_text,
# profile_done_message, profile_overwrite_question, profile_product_name,
# profile_company_name, profile_version, profile_assembly_name,
# profile_save_data_question, profile_languages (ja, or ja en), the English
# texts profile_caption_en to profile_save_data_question_en (empty without
# English) and profile_signature_name: each text as written, \r and \n not
# yet turned into line breaks, an entry left out holding its default. It
# sets the array profile_update_files too, and profile_name_in_signature,
# the program name the signature is to carry, exactly as it goes in (empty
# for none), and profile_name_in_signature_why: where the name comes from,
# or why there is none.
#
# The profile is read by profile/make_profile.py, as the build reads it, so
# every line means the same to the scripts as to the build; a profile the
# build refuses fails here with the same message.
profile_reader=$(cd "$(dirname "${BASH_SOURCE[0]}")/../profile" && pwd)/make_profile.py

read_profile() {
  local assignments
  assignments=$(python3 "$profile_reader" --shell "$1") || return 1
  eval "$assignments"
}

# The profile a build was made with: the copy the build keeps in its folder.
build_profile() { printf '%s/profile/product.profile' "$1"; }
