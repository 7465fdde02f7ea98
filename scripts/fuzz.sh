#!/usr/bin/env bash
# Builds the libFuzzer targets (the save's untrusted inputs, the leaderboard server's requests) with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 30]
# The targets work in their own temporary data folder; a crash leaves its input in the
# working folder printed below.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${DM_FUZZ_BUILD:-build-fuzz}"
# The function check is left out: clang 14 cannot compile it together with coverage in coroutines.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
  -DDM_BUILD_FUZZ=ON -DDM_BUILD_TESTS=OFF -DDM_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_import fuzz_snapshot fuzz_server_request

work=$(mktemp -d /tmp/dm_fuzz_run_XXXXXX)
echo "Fuzzing in $work for ${seconds}s per target, the targets side by side."
targets=(import snapshot server_request)
pids=()
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$t" ]; then cp fuzz/corpus/$t/* "$corpus/" 2>/dev/null || true; fi
  DM_FUZZ_WRITE_SEED="$corpus/generated_seed" "$build/fuzz/fuzz_$t" > /dev/null 2>&1 || true
  (cd "$work" && "$OLDPWD/$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 \
     -rss_limit_mb=2048 -print_final_stats=1 "$corpus" > "$work/$t.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$t:"; grep -E "^(stat::|Done)" "$work/$t.log" || true
  else
    tail -60 "$work/$t.log"
    echo "fuzz_$t found a problem; see $work" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && rm -rf "$work"
exit "$status"
