#pragma once

#include <QString>

class Messenger;

// The text of `key` in `section` of the loaded language, or the built-in text
// `fallbackUtf8` when the language has none (or there is no messenger).
QString LanguageTextOr(const Messenger *messenger, const QString &section, const char *key, const char *fallbackUtf8);

// The same for section `USBSetDlg`.
QString SettingText(const Messenger *messenger, const char *key, const char *fallbackUtf8);

// The entry of the brightness list at `position` (0 the brightest) in the loaded
// language: the two ends carry a word ("16(最高)", "1(最低)"), the others are
// numbers. What is stored stays ControllerSettings::LevelListText.
QString BrightnessListText(const Messenger *messenger, int position);
// The entry of a speed list at `listIndex` (0 the fastest) in the loaded language:
// "1(最快)", "2" ... "15(最慢)" with the words of section ProgramDlg.
QString SpeedListText(const Messenger *messenger, int listIndex);
// A level of a timed brightness entry (1 the darkest) in the loaded language.
QString BrightnessLevelText(const Messenger *messenger, int level);
