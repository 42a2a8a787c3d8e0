#pragma once
// SavedRange: reads a saved integer that must lie in a range. A value outside
// it (a corrupt or hand-edited store) is repaired to the nearest end, written
// back at once and logged in one line that names the key; nothing else is
// touched. Main thread only.

#include <climits>

#include "sdk/PrefsUtil.h"

class SavedRange {
  public:
    static int Read(tolvo::sdk::IntPref& pref, int lo, int hi = INT_MAX);
};
