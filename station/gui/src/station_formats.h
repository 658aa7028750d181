// The program's own date and time formats and hint pause, fixed whatever the
// system's regional settings say.
#pragma once

class QApplication;

namespace mirandol {

inline constexpr char kShortDateFormat[] = "dd.MM.yyyy";
inline constexpr char kLongDateFormat[] = "dddd, dd. MMMM yyyy";
inline constexpr char kShortTimeFormat[] = "hh:mm";
inline constexpr char kLongTimeFormat[] = "hh:mm:ss";
// How long a hint stays up.
inline constexpr int kHintHidePauseMs = 20000;

// German day and month names, and the hint pause for every widget that does
// not set its own.
void ApplyStationFormats(QApplication& app);

}  // namespace mirandol
