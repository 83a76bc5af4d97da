#!/usr/bin/env bash
# The Debian package of both games, made with CPack from the build: its file list is the desktop layout of the two
# games and nothing else, and its dependencies are the Debian libraries the program links.
#   check_package.sh CPACK_PROGRAM BUILD_DIR
set -euo pipefail
cpack=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt" >&2; fail "cpack did not make the package"; }
package=$(find "$work" -maxdepth 1 -name 'quellmark-puzzles_*.deb' | head -1)
[ -n "$package" ] || fail "no quellmark-puzzles_*.deb in $work"
dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files.txt"

for game in mahjong nonograms; do
  for file in /usr/bin/quellmark-$game \
    /usr/share/quellmark-$game/Resources/xml/config.xml \
    /usr/share/applications/org.quellmark.$game.desktop \
    /usr/share/metainfo/org.quellmark.$game.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/org.quellmark.$game.svg \
    /usr/share/icons/hicolor/16x16/apps/org.quellmark.$game.png \
    /usr/share/icons/hicolor/48x48/apps/org.quellmark.$game.png \
    /usr/share/icons/hicolor/256x256/apps/org.quellmark.$game.png; do
    grep -qxF "$file" "$work/files.txt" || fail "the package lacks $file"
  done
done
# Nothing outside the two games' places: no folder layout, no build folder, no other game's data.
outside=$(grep -vE '^/(usr/?|usr/bin/?|usr/share/?|usr/bin/quellmark-(mahjong|nonograms)|usr/share/quellmark-(mahjong|nonograms)(/.*)?|usr/share/(applications|metainfo)/?(org\.quellmark\.(mahjong|nonograms)\.(desktop|metainfo\.xml))?|usr/share/icons(/hicolor(/[^/]+(/apps(/org\.quellmark\.(mahjong|nonograms)\.(png|svg))?)?)?)?/?)$' \
  "$work/files.txt" || true)
[ -z "$outside" ] || fail "the package holds files outside the games' places: $(echo "$outside" | head -5)"
! grep -q '^/usr/share/quellmark-mahjong/Resources/xml/levels_nonograms' "$work/files.txt" ||
  fail "mahjong's data holds the nonograms levels"
! grep -q '^/usr/share/quellmark-nonograms/Resources/xml/levels/' "$work/files.txt" ||
  fail "nonograms' data holds the mahjong levels"

# The menu entries name the programs where the package puts them.
dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/applications/org.quellmark.mahjong.desktop |
  grep -qx 'Exec=/usr/bin/quellmark-mahjong' || fail "the mahjong entry does not start /usr/bin/quellmark-mahjong"

depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libsdl2-2.0-0 libopenal1 liblua5.2-0 libpugixml1v5 libvorbisfile3 libtheora0 libpng16-16 \
  libjpeg62-turbo libepoxy0; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "the package does not depend on $library (Depends: $depends)"
done
# Only the libraries the program links: no development packages, no tools' libraries.
[[ "$depends" != *-dev* && "$depends" != *librsvg* && "$depends" != *libcairo* ]] ||
  fail "the package depends on more than the program links: $depends"
echo "The package $(basename "$package") holds both games ($(wc -l < "$work/files.txt") entries) and depends on: $depends"
