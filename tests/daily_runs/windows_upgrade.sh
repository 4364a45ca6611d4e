#!/usr/bin/env bash
# Tries an upgrade of the Windows installer under wine, as a user runs the new version's MSI over
# an earlier one: the two share the UpgradeCode and differ in their product codes, and the new
# MSI's Upgrade table finds the earlier version; msiexec /i of the new MSI removes the earlier
# product, leaving one Ostrevan installed, of the new version, with every file; the earlier MSI
# run then is refused, changing nothing; and msiexec /x leaves no file or registry entry of it.
# Usage: windows_upgrade.sh EARLIER_MSI MSI   (WINEPREFIX set; wine64 in /usr/lib/wine)
source "$(dirname "$0")/lib.sh"
earlier=$(realpath "$1")
msi=$(realpath "$2")
use_wine
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'; }

for name in ProductCode UpgradeCode ProductVersion; do
  declare "earlier_$name=$(property "$earlier" "$name")" "new_$name=$(property "$msi" "$name")"
done
echo "earlier: $earlier_ProductVersion $earlier_ProductCode; new: $new_ProductVersion $new_ProductCode"
[ "$earlier_UpgradeCode" == "$new_UpgradeCode" ] || fail "the UpgradeCodes differ: $earlier_UpgradeCode, $new_UpgradeCode"
[ "$earlier_ProductCode" != "$new_ProductCode" ] || fail "both versions have the product code $new_ProductCode"
upgrade=$(msiinfo export "$msi" Upgrade | tr -d '\r' | tail -n +4)
grep -qF "$new_UpgradeCode" <<<"$upgrade" || fail "the Upgrade table does not name the UpgradeCode: $upgrade"

installed="$WINEPREFIX/drive_c/Program Files/Ostrevan"
products() {  # the product codes of the Ostrevan products installed, one a line
  /usr/lib/wine/wineserver -w
  grep -ihoE '\\Uninstall\\\\\{[-0-9A-F]+\}\]' "$WINEPREFIX/system.reg" | grep -oE '\{[-0-9A-F]+\}' |
    while read -r code; do
      grep -A 20 -F "Uninstall\\\\$code]" "$WINEPREFIX/system.reg" | grep -qx '"DisplayName"="Ostrevan"' && echo "$code"
    done | sort -u
}
display_version() { grep -A 30 -F "Uninstall\\\\$1]" "$WINEPREFIX/system.reg" | sed -n 's/^"DisplayVersion"="\(.*\)"$/\1/p' | head -n 1; }
files_as_in() {  # files_as_in MSI: whether the installed files are those of MSI, byte for byte
  rm -rf "$scratch/extracted" && mkdir "$scratch/extracted"
  (cd "$scratch/extracted" && msiextract "$1" >/dev/null)
  diff -r "$scratch/extracted/Ostrevan" "$installed" >/dev/null
}

drive_and_registry "$scratch/before"
"${wine[@]}" msiexec /i "$(windows_path "$earlier")" /qn
[ "$(products)" == "$earlier_ProductCode" ] || fail "after the earlier MSI, the products installed: $(products)"
files_as_in "$earlier" || fail "the earlier MSI's files are not those installed"

"${wine[@]}" msiexec /i "$(windows_path "$msi")" /qn
[ "$(products)" == "$new_ProductCode" ] || fail "after the new MSI over the earlier one, the products installed: $(products)"
[ "$(display_version "$new_ProductCode")" == "$new_ProductVersion" ] ||
  fail "the version installed is $(display_version "$new_ProductCode")"
files_as_in "$msi" || fail "after the upgrade, the files installed are not the new MSI's"

# The earlier version over the new one is a downgrade, which the MSI's MajorUpgrade refuses.
status=0
"${wine[@]}" msiexec /i "$(windows_path "$earlier")" /qn || status=$?
[ "$status" != 0 ] || fail "the earlier MSI over the new one was not refused"
[ "$(products)" == "$new_ProductCode" ] || fail "after the refused downgrade, the products installed: $(products)"
files_as_in "$msi" || fail "the refused downgrade changed the files installed"

uninstalled "$msi" "$scratch/before"
[ "$failures" == 0 ] && echo "windows upgrade: $earlier_ProductVersion replaced by $new_ProductVersion, one product left, the downgrade refused, msiexec /x left nothing"
[ "$failures" == 0 ]
