#!/usr/bin/env bash
# Many small files: what a batch costs per file beyond the pictures. A corpus of COUNT
# (default 20,000) TIFF files of 16 x 16 pixels is converted by
#   rastrel            one console run over the folder, default workers
#   rastrel threads=1  the same with one worker process
#   rastrel %n%        default workers with a numbered file-name mask
#   mogrify            one `mogrify -format jpg` over all files, its default threading
# and, when BASELINE names another build of the program (an older one, say), that build
# with default workers and with the numbered mask. Wall time, best of REPEAT (default 1)
# runs, contenders taking turns; the page cache is written out before each run. Every
# rastrel run ends with its outputs on disk; mogrify's may still be in the page cache.
#
#   bench/small_files.sh [COUNT]
#   BASELINE=/tmp/rastrel-base/build/rastrel bench/small_files.sh
#
# The corpus is made once and kept in ${RASTREL_SMALL_CORPUS:-/tmp/rastrel-small-COUNT}.
# On a shared machine the figures move with the other work; compare ratios taken together.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
count=${1:-20000}
repeat=${REPEAT:-1}
baseline=${BASELINE:-}

"$root/bench/install_peers.sh" >/dev/null
build=${BUILD_DIR:-$root/build}
[[ -f $build/build.ninja ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target rastrel >/dev/null
program=$build/rastrel

corpus=${RASTREL_SMALL_CORPUS:-/tmp/rastrel-small-$count}
if [[ ! -d $corpus ]]; then
  echo "making $count small TIFF files in $corpus (once)" >&2
  mkdir -p "$corpus.partial"
  /usr/bin/convert -size 16x16 gradient:red-blue -depth 8 -compress lzw "$corpus.partial/seed.tif"
  python3 - "$corpus.partial" "$count" <<'PY'
import shutil, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    shutil.copyfile(f"{folder}/seed.tif", f"{folder}/s{i:05d}.tif")
PY
  rm "$corpus.partial/seed.tif"
  mv "$corpus.partial" "$corpus"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's instance lock lives here, away from any copy the user is running.
export XDG_RUNTIME_DIR=$work

now_ms() { date +%s%3N; }

declare -A best
# time_run NAME COMMAND...: runs it into a fresh $work/out and keeps the best wall time.
time_run() {
  local name=$1
  shift
  rm -rf "$work/out"
  mkdir "$work/out"
  sync
  local start end
  start=$(now_ms)
  "$@" >/dev/null 2>&1 || true
  end=$(now_ms)
  local files
  files=$(find "$work/out" -name '*.jpg' | wc -l)
  if [[ $files -ne $count ]]; then echo "$name wrote $files of $count files" >&2; fi
  local ms=$((end - start))
  if [[ -z ${best[$name]:-} || $ms -lt ${best[$name]} ]]; then best[$name]=$ms; fi
}

names=("rastrel" "rastrel threads=1" "rastrel %n%" "mogrify")
[[ -n $baseline ]] && names+=("baseline" "baseline %n%")
for ((round = 0; round < repeat; round++)); do
  time_run "rastrel" "$program" -q -i "$corpus" -o "$work/out"
  time_run "rastrel threads=1" "$program" -q -i "$corpus" -o "$work/out" --threads=1
  time_run "rastrel %n%" "$program" -q -i "$corpus" -o "$work/out" "--filename-mask=%n%_%filename%.%ext%"
  time_run "mogrify" bash -c "cd '$corpus' && mogrify -path '$work/out' -format jpg *.tif"
  if [[ -n $baseline ]]; then
    time_run "baseline" "$baseline" -q -i "$corpus" -o "$work/out"
    time_run "baseline %n%" "$baseline" -q -i "$corpus" -o "$work/out" "--filename-mask=%n%_%filename%.%ext%"
  fi
done

printf '%d files of 16 x 16 pixels, %d processors, best of %d\n' "$count" "$(nproc)" "$repeat"
printf '%-20s %10s %12s\n' contender "wall s" "/ mogrify"
for name in "${names[@]}"; do
  ms=${best[$name]}
  printf '%-20s %10.2f %12.2f\n' "$name" "$(bc -l <<<"$ms / 1000")" "$(bc -l <<<"$ms / ${best[mogrify]}")"
done
if [[ -n $baseline ]]; then
  printf 'rastrel / baseline: %.2f; %%n%% / baseline %%n%%: %.2f\n' \
    "$(bc -l <<<"${best[rastrel]} / ${best[baseline]}")" "$(bc -l <<<"${best[rastrel %n%]} / ${best[baseline %n%]}")"
fi
