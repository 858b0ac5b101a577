#!/bin/sh
# Builds the test machine for the 32-bit Windows suite into DIR, unless DIR
# already holds one made from the same recipe (this folder's files): a
# minimal Debian with 32-bit Wine, CMake's ctest and a kernel that runs
# 32-bit code, a small initrd, and a Wine prefix made once at its first boot.
# Needs root (debootstrap, chroot) and the network to the Debian archive.
#   build-image.sh DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
suite=bookworm
recipe=$(cat "$here"/build-image.sh "$here"/init "$here"/mirror.sh | sha256sum | cut -c1-16)
if [ -f "$dir/recipe" ] && [ "$(cat "$dir/recipe")" = "$recipe" ] &&
   [ -f "$dir/root.img" ] && [ -f "$dir/vmlinuz" ] && [ -f "$dir/initrd.img" ]; then
    exit 0
fi
[ "$(id -u)" = 0 ] || { echo "build-image: building the test machine needs root (debootstrap, chroot)" >&2; exit 1; }
for tool in debootstrap mkfs.ext4 qemu-system-x86_64; do
    command -v "$tool" >/dev/null 2>&1 || { echo "build-image: $tool is missing" >&2; exit 1; }
done
mirror=$("$here/mirror.sh")
echo "build-image: building the test machine in $dir from $mirror (a few minutes, once)" >&2
mkdir -p "$dir"
rm -rf "$dir/new" "$dir/recipe"
mkdir "$dir/new"
root=$dir/new/root
cleanup() {
    for m in proc sys dev/pts dev; do umount "$root/$m" 2>/dev/null || true; done
}
trap cleanup EXIT

debootstrap --variant=minbase --arch=amd64 "$suite" "$root" "$mirror" >"$dir/new/debootstrap.log" 2>&1 ||
    { tail -20 "$dir/new/debootstrap.log" >&2; exit 1; }

security=$(echo "$mirror" | sed 's#/debian/*$#/debian-security#')
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
SOURCES
# Only what the root file system needs from the initrd: virtio disk, ext4, 9p.
mkdir -p "$root/etc/initramfs-tools/conf.d"
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/test-machine.conf"
install -m 755 "$here/init" "$root/sbin/vm-init"

mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
chroot "$root" /bin/sh -eu >"$dir/new/packages.log" 2>&1 <<'CHROOT' || { tail -30 "$dir/new/packages.log" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C
dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends wine wine32:i386 linux-image-amd64 cmake libstdc++6 avra </dev/null
printf '%s\n' virtio_pci virtio_blk ext4 9p 9pnet_virtio >>/etc/initramfs-tools/modules
update-initramfs -u -k all
lsinitramfs /boot/initrd.img-* | grep -q 'virtio_blk.ko' || { echo "the initrd lacks virtio_blk"; exit 1; }
apt-get clean
rm -rf /var/lib/apt/lists/* /usr/share/doc/* /usr/share/man/* /usr/share/locale/*
CHROOT
cleanup
trap - EXIT

cp "$root"/boot/vmlinuz-* "$dir/new/vmlinuz"
cp "$root"/boot/initrd.img-* "$dir/new/initrd.img"
rm -f "$root"/boot/initrd.img-*
mkfs.ext4 -q -F -L root -d "$root" "$dir/new/root.img" 3G
rm -rf "$root"

# The first boot makes the 32-bit Wine prefix that every later run starts from.
# Wine stamps a prefix as current when it starts making it, so a first boot
# cut short leaves a half-made prefix that Wine never completes later (its
# programs then miss msvcrt.dll): the image is kept only if a Windows program
# runs in the finished prefix. Emulated, on a busy machine this takes minutes.
mkdir -p "$dir/new/job"
cat >"$dir/new/job/setup.sh" <<'JOB'
export HOME=/root USER=root
export WINEPREFIX=/opt/wineprefix-win32 WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start=$(date +%s)
wineboot -i || { echo "setup: wineboot failed with status $?"; exit 1; }
wineserver -w
said=$(wine cmd.exe /c echo prefix-works </dev/null 2>/dev/null | tr -d '\r')
wineserver -w
[ "$said" = prefix-works ] && [ -f "$WINEPREFIX/drive_c/windows/system32/msvcrt.dll" ] ||
    { echo "setup: the Wine prefix is incomplete: cmd.exe said '$said'"; exit 1; }
echo "setup: the Wine prefix is ready in $(( $(date +%s) - start )) s"
JOB
"$here/boot.sh" "$dir/new" "$dir/new/job" "$dir/new/job/setup.sh" 1500 keep >/dev/null ||
    { echo "build-image: the first boot (making the Wine prefix) failed; console:" >&2; cat "$dir/new/job/setup.sh.log" >&2; exit 1; }
grep 'setup: ' "$dir/new/job/setup.sh.log" >&2
rm -rf "$dir/new/job"
for f in root.img vmlinuz initrd.img; do mv "$dir/new/$f" "$dir/$f"; done
rm -rf "$dir/new"
echo "$recipe" >"$dir/recipe"
echo "build-image: the test machine is ready" >&2
