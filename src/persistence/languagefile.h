#pragma once

#include <QLocale>
#include <QString>

#include <optional>

class Messenger;

// Locale ids (Windows LCIDs) of the languages the editor offers.
namespace Lcid {
inline constexpr int SystemDefault = 0;
inline constexpr int TraditionalChinese = 1028;
inline constexpr int French = 1036;
inline constexpr int Russian = 1049;
inline constexpr int SimplifiedChinese = 2052;
inline constexpr int English = 2057;
inline constexpr int Portuguese = 2070;
inline constexpr int Spanish = 3082;
inline constexpr int Arabic = 5121;
} // namespace Lcid

// The file name of the language file for `lcid` ("English.xml" for 2057, ...);
// "Chinese.xml" for every id without a file of its own, 2052 included.
QString LanguageFileName(int lcid);

// The locale id that stands for `locale`: Chinese of mainland China 2052, Chinese
// of Taiwan, Hong Kong or Macau (or in traditional script) 1028, English 2057,
// Arabic 5121, Russian 1049, Spanish 3082, Portuguese 2070, French 1036, any
// other language 2052.
int LcidForLocale(const QLocale &locale);

// `LCID` of section `Language` of the configuration file, default 2052.
int ConfiguredLcid();

// The path of the language file in the data directory's "Language" folder for
// `lcid`, else for the configured locale id; 0 stands for the system's locale.
// Empty when the file does not exist, after the message
// "TheDefaultLanguageFileDoesNotExist" through `messenger` when `warn` is set.
// Does not take ownership of `messenger`, which may be null.
QString LanguageFile(std::optional<int> lcid, bool warn, Messenger *messenger);

// Whether the tool bar buttons show their texts under the images for `lcid`
// (0 stands for the system's locale): only for Chinese and English; the other
// languages show images only.
bool ToolBarShowsCaptions(int lcid);
