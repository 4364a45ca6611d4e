// The names of the files a run looks for in the current directory.
#pragma once

namespace ostrevan::shared {

// The reminder file.
inline constexpr char kFileName[] = "dates";
// The reminder file as an editor that adds ".txt" saves it, on a desktop that hides extensions.
inline constexpr char kFileNameWithExtension[] = "dates.txt";
// Only when this file exists does a run go ahead.
inline constexpr char kRunMarkerFileName[] = "okay";

}  // namespace ostrevan::shared
