# Shared by scripts/run and scripts/test: install the Debian packages the project
# needs (listed one per line in scripts/deps/*.txt, '#' starts a comment), then
# configure and build one build folder.

VANTREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# ccache: hash paths relative to the checkout, so clones in other folders (CI
# works in a fresh one each time) share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VANTREL_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

vantrel_install_deps() {
  local wanted missing=() pkg
  wanted=$(cat "$VANTREL_ROOT"/scripts/deps/*.txt | sed -e 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# vantrel_build <build dir> <cmake args...>
vantrel_build() {
  local dir="$1"; shift
  cmake -S "$VANTREL_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
