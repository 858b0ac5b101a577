#!/bin/sh
# Boots the test machine once: shares the host folder SHARE at the same path,
# runs JOB (a script inside SHARE) as the guest's only work and powers off.
# Prints the guest's console (without colour codes), keeps it in JOB.log,
# and exits with the job's status; a guest that does not boot, hangs or
# panics ends within LIMIT seconds with a message saying so (status 124).
#   boot.sh IMAGE_DIR SHARE JOB LIMIT [keep]   keep: write to the image
set -u
image=$1 share=$2 job=$3 limit=$4 keep=${5:-}
case "$share$job" in
    *[!A-Za-z0-9._/+-]*) echo "boot.sh: the guest's kernel command line takes only plain paths: $share $job" >&2; exit 2 ;;
esac
log=$job.log
rm -f "$job.status" "$log"
snapshot=on
[ "$keep" = keep ] && snapshot=off
# Where KVM is usable it runs the guest; elsewhere QEMU emulates the processor.
# SMAP off: QEMU 7.2's emulation mishandles a 32-bit program's return from the
# kernel when SMAP is on, and the guest kernel kills Wine.
accel="-accel tcg"
[ -w /dev/kvm ] && accel="-accel kvm $accel"
timeout --kill-after=15 "$limit" qemu-system-x86_64 $accel \
    -machine q35 -cpu "${CHARS_VM_CPU:-max,-smap}" -m 2048 -smp 2 \
    -display none -monitor none -serial stdio -no-reboot \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rw rootfstype=ext4 console=ttyS0 init=/sbin/vm-init quiet loglevel=1 panic=-1 vm_share=$share vm_job=$job" \
    -drive "file=$image/root.img,format=raw,if=virtio,snapshot=$snapshot" \
    -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share" \
    </dev/null 2>&1 | sed -u -e 's/\r$//' -e 's/\x1b\[[0-9;]*m//g' | tee "$log"
qemu_status=$(cat "$job.status" 2>/dev/null)
if [ -z "$qemu_status" ]; then
    if grep -q -e 'Kernel panic' -e 'due to panic' "$log"; then
        echo "boot.sh: the test machine's kernel panicked (console in $log)" >&2
    else
        echo "boot.sh: the test machine did not finish its job within $limit s: it did not boot, hung, or ran too long (console in $log)" >&2
    fi
    exit 124
fi
exit "$qemu_status"
