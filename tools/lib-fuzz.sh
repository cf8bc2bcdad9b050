# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by tools/test and tools/fuzz: the fuzz targets (preset fuzz, built
# with clang) and running them side by side. Sourced after lib-setup.sh.

FUZZ_TARGETS=(profile_reader help_reader clipboard_text)
FUZZ_DIR="$REPO/build/fuzz"

build_fuzzers() {
    (cd "$REPO" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(build_jobs)")
}

# Runs the named targets at once, each for the given seconds, on its committed
# seeds (tests/fuzz/corpus/NAME) and the corpus folder CORPUS_ROOT/NAME, where
# the inputs it finds go. A crash is saved in $FUZZ_DIR/crashes; the status is
# non-zero when any target crashed, hung or failed to run.
#   run_fuzzers SECONDS CORPUS_ROOT NAME...
run_fuzzers() {
    local seconds="$1" corpus_root="$2"
    shift 2
    local name status=0
    local -A pids=()
    mkdir -p "$FUZZ_DIR/crashes" "$FUZZ_DIR/logs"
    for name in "$@"; do
        mkdir -p "$corpus_root/$name"
        local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
                       -artifact_prefix="$FUZZ_DIR/crashes/$name-")
        if [ -f "$REPO/tests/fuzz/$name.dict" ]; then
            options+=(-dict="$REPO/tests/fuzz/$name.dict")
        fi
        "$FUZZ_DIR/fuzz_$name" "${options[@]}" "$corpus_root/$name" "$REPO/tests/fuzz/corpus/$name" \
            >"$FUZZ_DIR/logs/$name.log" 2>&1 &
        pids[$name]=$!
    done
    for name in "$@"; do
        if wait "${pids[$name]}"; then
            echo "ok   $name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$FUZZ_DIR/logs/$name.log" | tail -1)s"
        else
            status=1
            echo "FAIL $name (log: $FUZZ_DIR/logs/$name.log)"
            grep -E 'ERROR|runtime error|Test unit written|deadly signal|timeout' "$FUZZ_DIR/logs/$name.log" |
                head -6 | sed 's/^/     /'
        fi
    done
    return "$status"
}
