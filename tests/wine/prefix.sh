# shellcheck shell=bash
# A fresh Wine prefix in a virtual X display, for the scripts that play
# update.exe under Wine (run.sh, the end-to-end suite, and the Wine copy
# benchmark): source this file, then
#   wine_available TAG           exits with 77 where Wine or Xvfb is
#                                missing, saying so; TAG names the script
#   wine_prepare PROGRAM...      a work folder ($work) with the programs and
#                                prefix.reg in $work/bin, Wine's user and
#                                fonts, a display of its own, and a trap that
#                                takes it all away when the script exits
#   wine_make_prefix LOCALE      boots the prefix in that locale
#   enter_locale LOCALE          ends every process of the prefix and starts
#                                again in LOCALE (needs wine_driver.exe)
#   wine_run SECONDS COMMAND...  a command under Wine, as Wine's user
#   windows_path PATH            a Unix path as Wine names it (Z:...)
# and the variables work, home, prefix, drive_c, system_locale,
# ansi_code_page, wine_env, app_data, common_app_data and prefix_folders.

# The ANSI code page Wine takes from each locale.
ansi_code_page_of() {
  case $1 in
    ja_JP) echo 932 ;;
    en_US) echo 1252 ;;
    zh_CN) echo 936 ;;
    ko_KR) echo 949 ;;
    *) return 1 ;;
  esac
}

wine_available() {
  wine_tag=$1
  if ! command -v wine >/dev/null || ! command -v Xvfb >/dev/null; then
    echo "$wine_tag: skipped: Wine or Xvfb is not installed (scripts/setup.sh installs them)"
    exit 77
  fi
}

wine_prepare() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/wine-e2e.XXXXXX")
  chmod 755 "$work"
  home=$work/home
  prefix=$home/prefix
  drive_c=$prefix/drive_c
  mkdir -p "$home" "$work/bin" "$work/scenarios"
  cp "$@" "$wine_here/prefix.reg" "$work/bin/"

  # Wine keeps the read-only attribute in a file's write permission bits,
  # which root ignores; so Wine runs as an ordinary user, whose refusals are
  # Windows' refusals. Under root that is nobody, in a home of its own.
  if [ "$(id -u)" = 0 ]; then
    wine_uid=$(id -u nobody)
    wine_gid=$(id -g nobody)
    as_wine_user() { setpriv --reuid="$wine_uid" --regid="$wine_gid" --clear-groups -- "$@"; }
    give_to_wine_user() { chown -R "$wine_uid:$wine_gid" "$@"; }
  else
    as_wine_user() { "$@"; }
    give_to_wine_user() { :; }
  fi
  # Wine's own fonts (fonts-wine) lie in /usr/share/wine/fonts, where this
  # Wine does not look by itself: without Marlett the title bar's close box
  # shows the letter "r". The Wine user's font configuration names the
  # folder.
  mkdir -p "$home/.config/fontconfig"
  cat >"$home/.config/fontconfig/fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/wine/fonts</dir></fontconfig>
XML
  give_to_wine_user "$home" "$work/scenarios"

  xvfb_pid=
  trap wine_clean_up EXIT

  # A display of its own, whatever number is free.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "$wine_tag: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
}

wine_clean_up() {
  [ -d "$prefix" ] && as_wine_user env WINEPREFIX="$prefix" HOME="$home" wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}

# Wine takes its code page and the language of its own texts from the
# locale's name, and names the host's files in the locale's character set:
# without the locale's UTF-8 form built that is ASCII, and a file named in
# Japanese or with an accent cannot be made. A locale the system lacks is
# built here (no change to the system); one that cannot be built fails the
# run rather than letting it play in ASCII. localedef fails in a run that
# has no standard input at all (its gzip then reads a closed one), so it is
# given an empty one.
# use_locale LOCALE: Wine's environment for the locale, from here on.
use_locale() {
  local locale_path=()
  if ! locale -a 2>/dev/null | grep -qix "$1.utf-\?8"; then
    if [ ! -d "$work/locales/$1.UTF-8" ] && ! { mkdir -p "$work/locales" &&
      localedef -i "$1" -f UTF-8 "$work/locales/$1.UTF-8" </dev/null >"$work/localedef.log" 2>&1; }; then
      echo "$wine_tag: cannot build the locale $1.UTF-8 (the package locales holds its sources)"
      cat "$work/localedef.log"
      return 1
    fi
    locale_path=(LOCPATH="$work/locales")
  fi
  system_locale=$1
  ansi_code_page=$(ansi_code_page_of "$1")
  # LC_ALL as well as LANG, so that nothing of the caller's locale is left.
  wine_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" WINEPREFIX="$prefix" WINEDEBUG=-all
    "${locale_path[@]}" LANG="$1.UTF-8" LC_ALL="$1.UTF-8" DISPLAY=":$(cat "$work/display")"
    WINEDLLOVERRIDES="mscoree,mshtml=")
}
wine_run() {  # SECONDS COMMAND...: a command under Wine that cannot hang the script
  local limit=$1
  shift
  as_wine_user "${wine_env[@]}" timeout -k 5 "$limit" "$@"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

wine_make_prefix() {
  local started=$SECONDS
  use_locale "$1" || return 1
  if ! wine_run 300 wineboot -i >"$work/wineboot.log" 2>&1 ||
    ! wine_run 60 wine regedit /S "$(windows_path "$work/bin/prefix.reg")" >>"$work/wineboot.log" 2>&1; then
    echo "$wine_tag: cannot make a Wine prefix"
    cat "$work/wineboot.log"
    return 1
  fi
  # Every process of the boot ends, so that the next one starts the desktop
  # anew, as the registry now says: virtual.
  wine_run 60 wineserver -w
  # What the prefix holds on drive C: of itself; everything else there is a
  # scenario's, and goes before the next scenario, in whatever locale.
  prefix_folders=$(cd "$drive_c" && printf '%s\n' *)
  echo "Wine prefix ready in $((SECONDS - started)) s ($(wine --version), running as $(as_wine_user id -un))"
}

# enter_locale LOCALE: ends every process of the prefix, so that nothing of
# the locale before lives on, and starts again in LOCALE, whose code page
# Wine must show. Sets the application-data folders.
enter_locale() {
  as_wine_user "${wine_env[@]}" wineserver -k 2>/dev/null
  as_wine_user "${wine_env[@]}" wineserver -w 2>/dev/null
  use_locale "$1" || return 1
  local code_page
  code_page=$(wine_run 60 wine "$(windows_path "$work/bin/wine_driver.exe")" --code-page 2>/dev/null | tr -d '\r')
  if [ "$code_page" != "$ansi_code_page" ]; then
    echo "FAIL $1: Wine's ANSI code page is '$code_page', not $ansi_code_page"
    return 1
  fi
  app_data=$(wine_run 60 wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
  app_data=$(wine_run 60 winepath -u "$app_data" 2>/dev/null)
  common_app_data=$drive_c/ProgramData
  [ -d "$app_data" ] || { echo "FAIL $1: no application-data folder in the prefix ($app_data)" && return 1; }
  echo "Playing in $1.UTF-8 (code page $code_page)"
}
wine_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
