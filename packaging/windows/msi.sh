#!/bin/sh
# Makes the installer with wixl, for the Windows build's target msi: the same bytes from the same
# files. The cabinet keeps each file's time, as a DOS date and time in local time: the times, all
# of files the build made, are set to SOURCE_DATE_EPOCH, as CPack sets them, and written in
# universal time. wixl 0.101 takes no package code,
# making one at random, and takes the summary's Created and Last saved from the clock: they are
# set afterwards, the times to SOURCE_DATE_EPOCH where it is set.
# Usage: msi.sh WIXL FOLDER MSI PACKAGE_CODE WIXL_ARGUMENT...
# (FOLDER: the files installed, whose times it changes)
set -eu
wixl=$1 folder=$2 msi=$3 package_code=$4
shift 4
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
TZ=UTC0 "$wixl" -o "$msi" "$@"
/usr/bin/python3 "$(dirname "$0")/msi_summary.py" "$msi" "$package_code" ${SOURCE_DATE_EPOCH:+"$SOURCE_DATE_EPOCH"}
