#!/usr/bin/env bash
# The window in the player's language: an English locale (LANG=en_US.UTF-8) gives the English
# title, help and result screen; no locale (C) gives the Japanese ones as they have always been;
# --lang and settings.ini's `language` choose over the locale. With E2E_KEEP=DIR the screenshots
# stay in DIR, to be looked at.
source "$(dirname "$0")/e2e_common.sh"

keep=${E2E_KEEP:-$work}
# Mean difference of two screenshots within WxH+X+Y, 0 (alike) to 1.
differ() { compare -metric MAE -crop "$3" "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/'; }

# run_language NAME [GAME ARGUMENTS]: the title and, after a TrialMode game left alone, the
# result screen, photographed; the locale is the caller's environment.
run_language() {
  local name=$1
  shift
  start_game "$@"
  title_of[$name]=$(xdotool getwindowname "$window")
  wait_for_menu 50 260 60 || fail "$name: the title menu did not come up"
  sleep 0.5
  photograph && cp "$shot" "$keep/$name-title.png"
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 0 0 keydown z
  sleep 0.2
  xdotool keyup z
  wait_for_menu 180 260 120 || fail "$name: the result screen did not come up"
  sleep 1
  photograph && cp "$shot" "$keep/$name-result.png"
  "$close_window" "$window"
  wait_for_exit 5
  [ "$exit_status" = 0 ] || fail "$name: the game ended with '$exit_status'"
}

# The window's title alone, for the choices over the locale.
title_with() {  # ARGUMENTS...
  start_game "$@"
  xdotool getwindowname "$window"
  "$close_window" "$window"
  wait_for_exit 5
}

declare -A title_of
unset LC_ALL LC_MESSAGES LANGUAGE
LANG=en_US.UTF-8 run_language english
LANG=C run_language japanese
[ "${title_of[english]}" = "Torumerika" ] || fail "the English window is titled '${title_of[english]}'"
[ "${title_of[japanese]}" = "トルメリカ" ] || fail "the Japanese window is titled '${title_of[japanese]}'"

# The help (right of the menu) and the result's hint and place differ between the languages;
# the menu's words are the same in both.
help=$(differ "$keep/english-title.png" "$keep/japanese-title.png" 400x120+225+250)
hint=$(differ "$keep/english-result.png" "$keep/japanese-result.png" 300x30+150+195)
awk -v d="$help" 'BEGIN { exit !(d > 0.02) }' || fail "the English help looks like the Japanese one ($help)"
awk -v d="$hint" 'BEGIN { exit !(d > 0.02) }' || fail "the English hint looks like the Japanese one ($hint)"

# The command line, then the settings, choose over the locale.
name=$(LANG=en_US.UTF-8 title_with --lang ja)
[ "$name" = "トルメリカ" ] || fail "--lang ja under an English locale gives '$name'"
mkdir -p "$XDG_CONFIG_HOME/torumerika"
printf 'language = en\n' > "$XDG_CONFIG_HOME/torumerika/settings.ini"
name=$(LANG=C title_with)
[ "$name" = "Torumerika" ] || fail "language = en in settings.ini gives '$name'"
name=$(LANG=C title_with --lang auto)
[ "$name" = "トルメリカ" ] || fail "--lang auto without a locale gives '$name'"
echo "PASS: language (help $help, hint $hint apart)"
