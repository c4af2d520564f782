#!/usr/bin/env bash
# `make run` on a machine without a display: the demo folder is made, its
# starter table reads without complaint, the demo picture is rendered headless
# and named, and a second run keeps the table the user has written since.
# Usage: run_demo_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

root=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-run-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
demo=$work/demo
fail() { echo "FAIL: $*" >&2; exit 1; }

run_demo() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/scripts/run-demo" "$build" "$demo" 2>"$work/stderr"
}

out=$(run_demo) || fail "run-demo failed: $out $(cat "$work/stderr")"
grep -q 'no display' <<<"$out" || fail "run-demo does not say that there is no display: $out"
grep -qF "wrote $demo/demo.png" <<<"$out" || fail "run-demo does not name the picture: $out"
# The reader reports an unreadable line of the starter table here.
[[ ! -s $work/stderr ]] || fail "run-demo complained: $(cat "$work/stderr")"
header=$(od -An -tx1 -N24 "$demo/demo.png" | tr -d ' \n')
[[ $header == "$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' 800 600)" ]] ||
  fail "demo.png is not an 800 x 600 PNG"
[[ $(wc -l <"$demo/BOUNDS.QVL") -eq 6 ]] || fail "the starter table is not six lines"

printf '0.00   0 0 0   255 255 255\n1.00   0 0 0   0 0 0\n' >"$demo/BOUNDS.QVL"
kept=$(cat "$demo/BOUNDS.QVL")
run_demo >/dev/null || fail "the second run failed: $(cat "$work/stderr")"
[[ $(cat "$demo/BOUNDS.QVL") == "$kept" ]] || fail "the second run replaced the user's BOUNDS.QVL"

# A display that is named but cannot be reached: the headless picture, not
# Qt's abort.
rm -f "$demo/demo.png"
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 "$root/scripts/run-demo" "$build" "$demo" \
      2>"$work/stderr") || fail "run-demo failed with an unreachable display: $out $(cat "$work/stderr")"
grep -q 'cannot be reached' <<<"$out" || fail "run-demo does not say the display cannot be reached: $out"
[[ -s $demo/demo.png ]] || fail "no headless picture with an unreachable display"
grep -q 'cannot be reached' "$work/stderr" || fail "quorvel did not say why: $(cat "$work/stderr")"
echo "run-demo: demo folder made, picture rendered headless, the user's table kept, an unreachable display falls back"
