#pragma once

#include <QString>

class Messenger;

// The text of `key` in `section` of the loaded language, or the built-in text
// `fallbackUtf8` when the language has none (or there is no messenger).
QString LanguageTextOr(const Messenger *messenger, const QString &section, const char *key, const char *fallbackUtf8);

// The same for section `USBSetDlg`.
QString SettingText(const Messenger *messenger, const char *key, const char *fallbackUtf8);
