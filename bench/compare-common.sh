# Shared by the scripts that time this tree against another commit
# (compare-with-commit, batch-startup); sourced after they set $root, the
# tree's top folder. It gives the other commit's worktree, the builds of
# both with the same flags, the order of the alternating rounds, and the awk
# functions that sum the rounds up.

# Checks the commit out in the folder as a detached worktree of this
# repository, or moves the worktree already there to it.
base_worktree() {
  local src=$1 commit=$2
  if [[ -d $src ]]; then
    git -C "$src" checkout -q --force --detach "$commit"
    git -C "$src" clean -q -fd
  else
    git -C "$root" worktree add -q --detach "$src" "$commit"
  fi
}

# Builds the target of the base's sources (in $1) into ${2}base and of this
# tree into ${2}head, optimised with debug information and the same flags,
# with the further CMake arguments given.
build_both() {
  local base_src=$1 prefix=$2 target=$3 side source_dir
  shift 3
  for side in base head; do
    source_dir=$([[ $side == base ]] && echo "$base_src" || echo "$root")
    cmake -S "$source_dir" -B "$prefix$side" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=OFF \
      -DCORVANE_SANITIZE=OFF -DCORVANE_TESTS=OFF -DCORVANE_FUZZ=OFF "$@" >/dev/null
    cmake --build "$prefix$side" --target "$target" -j "${CORVANE_BUILD_JOBS:-8}" >/dev/null
  done
}

# The sides in round N: the base first in odd rounds, this tree in even ones,
# so that neither always runs on a machine the other has just warmed.
round_order() { if (($1 % 2)); then echo base head; else echo head base; fi; }

# What is compared, for the first line of a summary.
compared_line() {
  echo "Base $1, head $(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD || echo ' with changes')"
}

# awk functions over a table t[side, what, round] of the measurements and
# the number of rounds: sort(a, n); median(a, n), which sorts a;
# values(s, w, a), the rounds' values of side s and measure w into a, and
# ratios(s1, w1, s2, w2, a), their ratios round by round, each returning how
# many there are.
rounds_awk='
  function sort(a, n,   i, j, v) {
    for (i = 2; i <= n; ++i) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; --j) a[j + 1] = a[j]; a[j + 1] = v }
  }
  function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  function values(s, w, a,   n, r) {
    n = 0
    for (r = 1; r <= rounds; ++r) if ((s, w, r) in t) a[++n] = t[s, w, r]
    return n
  }
  function ratios(s1, w1, s2, w2, a,   n, r) {
    n = 0
    for (r = 1; r <= rounds; ++r) if ((s1, w1, r) in t && (s2, w2, r) in t) a[++n] = t[s1, w1, r] / t[s2, w2, r]
    return n
  }
'
