#!/bin/sh
# Prints the Debian archive this host's apt is configured for (deb822 or
# one-line sources), so the guest fetches from where the host may reach; a
# host whose apt names none stops the build with a message.
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
    [ -n "$uri" ] && { echo "$uri"; exit 0; }
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($i !~ /security/) { print $i; exit } break } }' "$f")
    [ -n "$uri" ] && { echo "$uri"; exit 0; }
done
echo "mirror: this host's apt names no Debian archive (in /etc/apt/sources.list or /etc/apt/sources.list.d/); add one there for the test machine to fetch from" >&2
exit 1
