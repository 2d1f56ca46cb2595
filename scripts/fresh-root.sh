# The fresh minimal Debian 12 root that scripts/package-check.sh and
# scripts/newcomer-check.sh work in, sourced by both (root only). The root is
# made once with debootstrap (package-check.sh) and kept as a tarball in
# $cache, named after this machine's apt source.
#
#   fresh_root_find          sets $mirror, $sources and $tarball
#   fresh_root_work PREFIX   a work folder ($work) with the root's place
#                            ($sysroot), removed again when the script ends
#   fresh_root_unpack        the cached root into $sysroot
#   fresh_root_mount DIR     $sysroot made a mount point of its own (as a
#                            machine's root is: a mount namespace inside it
#                            can be made private), with /proc, /dev/pts,
#                            /dev/shm and apt's package archives (DIR, shared
#                            between runs) in it
#   in_root COMMAND...       COMMAND in the root as root, in a clean environment
#   pivoted COMMAND...       COMMAND with the root as the root of a mount
#                            namespace of its own (pivot_root, not chroot),
#                            as on a booted machine: the kernel refuses a
#                            chrooted process a user namespace, which some
#                            tests make

suite=bookworm
cache=${KORVEL_CI_CACHE:-/var/cache/korvel-ci}

fresh_root_find() {
  # This machine's apt source for Debian (files that end in .list or
  # .sources; others are switched off), and the mirror debootstrap fetches
  # from.
  sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null \
    | grep -v '^[[:space:]]*#' || true)
  mirror=$(printf '%s\n' "$sources" | sed -n -e 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' \
    -e 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]*\)\{0,1\}\([^[:space:]]*\)[[:space:]]\{1,\}'"$suite"'[[:space:]].*/\2/p' \
    | grep -v -- '-security' | head -n 1)
  [ -n "$mirror" ] || fail "no Debian mirror for $suite in /etc/apt/sources.list(.d)"
  local key
  key=$(printf '%s\n%s\n%s\n' "v1 minbase $suite" "$mirror" "$sources" | sha256sum | cut -c1-16)
  tarball=$cache/debian-$suite-minbase-$key.tar.zst
  mkdir -p "$cache"
}

fresh_root_work() {
  work=$(mktemp -d "/var/tmp/$1.XXXXXX")
  sysroot=$work/root
  trap fresh_root_cleanup EXIT
  trap 'exit 130' INT TERM
}

fresh_root_cleanup() {
  # Everything mounted below the work folder (debootstrap's own mounts of a
  # run that failed as well), the deepest first.
  local m
  for m in $(findmnt -rn -o TARGET | grep "^$work/" | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m" || true
  done
  mountpoint -q "$work" && { umount "$work" || umount -l "$work"; }
  # Never remove a tree that still has something mounted in it.
  if findmnt -rn -o TARGET | grep -q "^$work\(/\|$\)"; then
    echo "$(basename "$0"): $work still has mounts; it is left in place" >&2
  else
    rm -rf "$work"
  fi
}

fresh_root_unpack() {
  mkdir -p "$sysroot"
  zstd -q -dc "$tarball" | tar -C "$sysroot" --numeric-owner -xf -
}

fresh_root_mount() {
  local archives=$1
  mkdir -p "$archives/partial"
  _bind() { mkdir -p "$2" && mount "${@:3}" "$1" "$2"; }
  _bind "$sysroot" "$sysroot" --bind
  _bind proc "$sysroot/proc" -t proc
  _bind devpts "$sysroot/dev/pts" -t devpts -o newinstance,ptmxmode=0666
  _bind tmpfs "$sysroot/dev/shm" -t tmpfs
  _bind "$archives" "$sysroot/var/cache/apt/archives" --bind
  cp /etc/resolv.conf "$sysroot/etc/resolv.conf" 2>/dev/null || true
}

in_root() {
  chroot "$sysroot" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
    DEBIAN_FRONTEND=noninteractive "$@"
}

pivoted() {
  unshare --mount --fork --propagation private \
    sh -c 'cd "$0" && pivot_root . mnt && umount -l /mnt && exec "$@"' "$sysroot" "$@"
}
