/*
 * Typed accessors over the editor's configuration INI file: user settings such as language, zoom,
 * ports, addresses and passwords, and product tables describing controller cards and scan modes.
 * Each accessor reads through IniFile with its own default and character limit, then range-checks
 * the result so callers get a usable value even from a damaged file. Cards are listed by name
 * under Controller/CardType; each named section carries a Num id. CardSection maps a controller
 * number to its section, which ScanModeList, CommModeList, MaxSize and RomSizeText then read.
 * Controller 0 gets fixed values without a section lookup. Nothing is cached, so every call
 * reopens the file.
 */
#include "persistence/ledconfig.h"

#include <algorithm>

#include "persistence/textcodec.h"

#include <QRegularExpression>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Defaults of the product tables.
const QString NotConfigured = u"待完善"_s;     // MaxWH of a card whose sizes are not known
// Used as a read default and compared afterwards: a key whose value comes back as "Error" counts
// as absent.
const QString ErrorName = u"Error"_s;
// The scan modes offered when the list key is absent.
const QString AllScanModes = u"0,1,2,3,4,5,6,7,8"_s;
const QString DefaultCardCommModes = u"4,0,5,2,3"_s;
const QList<int> SelfAdaptingCommModes = {CommSerial, CommUsb, CommWiFi, CommNetwork, CommGprs, CommGprsAlt};
const QString DefaultRomSize = u"2.8"_s;
constexpr double DefaultRomSizeMegabytes = 2.8;

// Buffer sizes of the original reads, less the terminator.
constexpr int CaptionMaxChars = 255;
constexpr int UsbFolderMaxChars = 4096;
constexpr int AddressMaxChars = 63;
constexpr int GprsPortMaxChars = 5;
constexpr int GprsLoginMaxChars = 509;
constexpr int WiFiPasswordMaxChars = 51;
constexpr int PasswordMaxChars = 63;
constexpr int CardTypeMaxChars = 1023;
constexpr int ScanListMaxChars = 49;
constexpr int CommModeMaxChars = 19;
constexpr int CardCommModeHintMaxChars = 99;
constexpr int MaxWhMaxChars = 511;
constexpr int RomSizeMaxChars = 19;
constexpr int ScanNameMaxChars = 99;

constexpr int DevicePathMaxChars = 255;

constexpr quint16 DefaultWanPort = 10002;
constexpr quint16 DefaultGprsPort = 36999;
constexpr quint16 DefaultLanPort = 8004;
constexpr quint16 DefaultLanLocalPort = 10001;
constexpr quint16 DefaultLanSearchPort = 8003;
constexpr quint16 DefaultWiFiLinkPort = 25622;

// A TCP or UDP port 1-65535; anything else is `fallback`.
quint16 PortNumber(int value, quint16 fallback)
{
    // 8004 stays 8004; 0, -1 and 70000 give the fallback.
    return value >= 1 && value <= 65535 ? quint16(value) : fallback;
}

// A whole decimal number, blanks around it allowed; nullopt for anything else.
std::optional<int> StrictNumber(const QString &text)
{
    bool ok = false;
    // Stricter than IniFile::ReadInt: " 12 " gives 12, but "12ab" and "" give nullopt.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "4,0,5" -> {4, 0, 5}. Items that are not a number 0-255 (the range of the
// screen's 8-bit fields) are left out.
QList<int> NumberList(const QString &text)
{
    QList<int> numbers;
    // "4,,x,300,5" gives {4, 5}; duplicates and order are kept.
    for (const QString &item : text.split(u',')) {
        const std::optional<int> number = StrictNumber(item);
        if (number && *number >= 0 && *number <= 255)
            numbers.append(*number);
    }
    return numbers;
}

// MaxWH: entries separated by ';', each "<scan mode>,<size>.<size>..." with each
// size "<height>*<width>" in LED dots, e.g. "1,32*1024.64*512;2,16*2048".
// Returns the sizes of the first entry for `scanMode`; nullopt when there is no
// such entry. Sizes that are not two positive numbers are left out, so the list
// of an entry made only of such sizes is empty.
std::optional<QList<MaxScreenSize>> SizesForScanMode(const QString &maxWh, int scanMode)
{
    for (const QString &entry : maxWh.split(u';')) {
        const qsizetype comma = entry.indexOf(u',');
        // An entry without a comma or with a non-numeric mode is skipped: a nullopt never equals
        // scanMode.
        if (comma < 0 || StrictNumber(entry.left(comma)) != scanMode)
            continue;
        QList<MaxScreenSize> sizes;
        for (const QString &size : entry.mid(comma + 1).split(u'.')) {
            const qsizetype star = size.indexOf(u'*');
            if (star < 0)
                continue;
            const std::optional<int> height = StrictNumber(size.left(star));
            const std::optional<int> width = StrictNumber(size.mid(star + 1));
            if (height && width && *height > 0 && *width > 0)
                sizes.append({*width, *height});
        }
        // The first entry for the mode is returned even when all its sizes were dropped; later
        // entries for the same mode are not searched.
        return sizes;
    }
    return std::nullopt;
}

bool Holds(const MaxScreenSize &size, int widthDots, int heightDots)
{
    // Both directions must be at least as large; an equal size counts as holding.
    return size.heightDots >= heightDots && size.widthDots >= widthDots;
}

QString ScanSection(int scanMode)
{
    // Scan mode 3 gives section "Scan3".
    return u"Scan"_s + QString::number(scanMode);
}

} // namespace

LedConfig::LedConfig(QString path)
    : m_ini(std::move(path))
{
}

QString LedConfig::ReadString(const char *section, const char *key, const QString &defaultValue, int maxChars) const
{
    return m_ini.ReadString(QLatin1String(section), QLatin1String(key), defaultValue, maxChars);
}

int LedConfig::ReadInt(const char *section, const char *key, int defaultValue) const
{
    return m_ini.ReadInt(QLatin1String(section), QLatin1String(key), defaultValue);
}

bool LedConfig::WriteString(const char *section, const char *key, const QString &value) const
{
    return m_ini.WriteString(QLatin1String(section), QLatin1String(key), value);
}

// --- User settings ---

int LedConfig::LanguageLcid(int defaultLcid) const
{
    return ReadInt("Language", "LCID", defaultLcid);
}

bool LedConfig::WriteLanguageLcid(int lcid) const
{
    return WriteString("Language", "LCID", QString::number(lcid));
}

int LedConfig::SkinNumber() const
{
    return ReadInt("Skin", "Num", 1);
}

bool LedConfig::WriteSkinNumber(int skin) const
{
    return WriteString("Skin", "Num", QString::number(skin));
}

int LedConfig::Zoom() const
{
    // Display units are divided by the zoom, so 0 must never come out of here.
    const int zoom = ReadInt("ZoomIn", "ZoomIn", 1);
    // 0, negative values and anything above 6 give 1.
    return zoom >= 1 && zoom <= 6 ? zoom : 1;
}

bool LedConfig::WriteZoom(int zoom) const
{
    return WriteString("ZoomIn", "ZoomIn", QString::number(zoom));
}

QString LedConfig::UsbFolder() const
{
    return ReadString("USB", "Folder", QString(), UsbFolderMaxChars);
}

bool LedConfig::WriteUsbFolder(const QString &folder) const
{
    return WriteString("USB", "Folder", folder);
}

QString LedConfig::Caption() const
{
    return ReadString("CUSTOMDEF", "CAPTION", DefaultCaption(), CaptionMaxChars);
}

QString LedConfig::DefaultCaption()
{
    return u"澜川LED显示屏控制系统"_s;
}

quint32 LedConfig::SerialBaudRate() const
{
    const int baud = ReadInt("SerialPort", "BaudRate", 9600);
    // 0 or a negative value gives 9600.
    return baud > 0 ? quint32(baud) : 9600u;
}

int LedConfig::SerialPacketBytes() const
{
    const int bytes = ReadInt("SerialPort", "ComBuffer", 512);
    return bytes > 0 ? bytes : 512;
}

int LedConfig::WiFiPacketBytes() const
{
    const int bytes = ReadInt("WiFi", "TcpBuffer", 1024);
    return bytes > 0 ? bytes : 1024;
}

int LedConfig::WanPacketBytes() const
{
    const int bytes = ReadInt("Wan", "PacketSize", 1024);
    return bytes > 0 ? bytes : 1024;
}

QString LedConfig::SerialPortDevice(int portNumber) const
{
    // Port 3 reads key "COM3" of section SerialPort.
    return ReadString("SerialPort", QStringLiteral("COM%1").arg(portNumber).toLatin1().constData(), QString(),
                      DevicePathMaxChars)
        .trimmed();
}

QString LedConfig::LanBroadcast() const
{
    return ReadString("Lan", "Broadcast", u"255.255.255.255"_s, AddressMaxChars);
}

quint16 LedConfig::LanPort() const
{
    return PortNumber(ReadInt("Lan", "Port", DefaultLanPort), DefaultLanPort);
}

quint16 LedConfig::LanLocalPort() const
{
    return PortNumber(ReadInt("Lan", "LocalPort", DefaultLanLocalPort), DefaultLanLocalPort);
}

quint16 LedConfig::LanSearchPort() const
{
    return PortNumber(ReadInt("Lan", "SearchPort", DefaultLanSearchPort), DefaultLanSearchPort);
}

QString LedConfig::WiFiLinkAddress() const
{
    return ReadString("WiFiLink", "Address", u"192.168.47.1"_s, AddressMaxChars);
}

quint16 LedConfig::WiFiLinkPort() const
{
    return PortNumber(ReadInt("WiFiLink", "Port", DefaultWiFiLinkPort), DefaultWiFiLinkPort);
}

QString LedConfig::WanAddress() const
{
    return ReadString("Wan", "IP", u"127.0.0.1"_s, AddressMaxChars);
}

quint16 LedConfig::WanPort() const
{
    return PortNumber(ReadInt("Wan", "Port", DefaultWanPort), DefaultWanPort);
}

bool LedConfig::WriteWanServer(const QString &address, quint16 port) const
{
    // Both writes are done even when the first fails, and the result is true only if both succeed;
    // a single && expression would skip the port write.
    const bool addressWritten = WriteString("Wan", "IP", address);
    const bool portWritten = WriteString("Wan", "Port", QString::number(port));
    return addressWritten && portWritten;
}

int LedConfig::WanHeartbeatSeconds() const
{
    return ReadInt("Wan", "Heartbeat", 60);
}

WanRegisterConfig LedConfig::WanRegister() const
{
    WanRegisterConfig config;
    // Lowercased, so "SQLite" and "sqlite" in the file read alike.
    config.engine = ReadString("Wan", "Register", u"sqlite"_s, AddressMaxChars).toLower();
    config.file = ReadString("Wan", "RegisterFile", u"Network.db"_s, 4095);
    config.database = ReadString("Wan", "RegisterDatabase", QString(), AddressMaxChars);
    config.host = ReadString("Wan", "RegisterHost", QString(), AddressMaxChars);
    // Out-of-range values are clamped: -5 gives 0 and 70000 gives 65535; absent gives 0.
    config.port = std::clamp(ReadInt("Wan", "RegisterPort", 0), 0, 65535);
    config.user = ReadString("Wan", "RegisterUser", QString(), AddressMaxChars);
    return config;
}

QString LedConfig::GprsAddress() const
{
    return ReadString("GPRS", "IP", u"127.0.0.1"_s, AddressMaxChars);
}

QString LedConfig::GprsPortText() const
{
    // Read as text cut to 5 characters; GprsPort parses it strictly, so "12345x" is cut to "12345"
    // while "65536" falls back to the default port.
    return ReadString("GPRS", "Port", QString::number(DefaultGprsPort), GprsPortMaxChars);
}

quint16 LedConfig::GprsPort() const
{
    const std::optional<int> port = StrictNumber(GprsPortText());
    return port && *port >= 1 && *port <= 65535 ? quint16(*port) : DefaultGprsPort;
}

bool LedConfig::GprsRememberLogin() const
{
    // Any non-zero value, -1 or 2 included, means yes; an absent key also means yes.
    return ReadInt("GPRS", "Save", 1) != 0;
}

bool LedConfig::WriteGprsRememberLogin(bool remember) const
{
    return WriteString("GPRS", "Save", remember ? u"1"_s : u"0"_s);
}

QString LedConfig::GprsStoredId() const
{
    return ReadString("GPRS", "ID", QString(), GprsLoginMaxChars);
}

QString LedConfig::GprsStoredPassword() const
{
    return ReadString("GPRS", "Pwd", QString(), GprsLoginMaxChars);
}

bool LedConfig::WriteGprsStoredLogin(const QString &storedId, const QString &storedPassword) const
{
    const bool idWritten = WriteString("GPRS", "ID", storedId);
    const bool passwordWritten = WriteString("GPRS", "Pwd", storedPassword);
    return idWritten && passwordWritten;
}

QString LedConfig::WiFiPassword(const QString &ssid) const
{
    const QString fallback = QString::fromUtf8(DefaultWiFiPassword);
    // An empty SSID cannot be a key, so the default is returned without reading the file.
    if (ssid.isEmpty())
        return fallback;
    // The default goes through the file read in its encoded form, so that a
    // stored value and the default are decoded alike.
    const QString encoded = m_ini.ReadString(u"WiFi"_s, EncodeText(ssid), EncodeText(fallback),
                                             WiFiPasswordMaxChars);
    return DecodeText(encoded);
}

bool LedConfig::RememberWiFi(const QString &ssid, const QString &password) const
{
    if (ssid.isEmpty())
        return false;
    return m_ini.WriteString(u"WiFi"_s, EncodeText(ssid), EncodeText(password));
}

bool LedConfig::ForgetWiFi(const QString &ssid) const
{
    if (ssid.isEmpty())
        return false;
    // nullopt deletes the key instead of writing an empty value.
    return m_ini.WriteString(u"WiFi"_s, EncodeText(ssid), std::nullopt);
}

QString LedConfig::Password(const char *key, const char *defaultValue) const
{
    const QString fallback = QString::fromUtf8(defaultValue);
    const QString stored = ReadString("Password", key, fallback, PasswordMaxChars);
    // A key that is present but blank also falls back, so the file cannot set an empty password.
    return stored.isEmpty() ? fallback : stored;
}

QString LedConfig::ScreenParameterPassword() const
{
    return Password("ScreenParameters", "524");
}

QString LedConfig::SecondScreenParameterPassword() const
{
    return Password("ScreenParameters2", "731");
}

QString LedConfig::GprsAdvancedPassword() const
{
    return Password("GprsAdvanced", "16429580346");
}

bool LedConfig::AcceptsScreenParameterPassword(const QString &typed) const
{
    // An empty entry is refused before any read; either of the two screen parameter passwords is
    // accepted.
    return !typed.isEmpty() && (typed == ScreenParameterPassword() || typed == SecondScreenParameterPassword());
}

bool LedConfig::AcceptsGprsAdvancedPassword(const QString &typed) const
{
    return !typed.isEmpty() && typed == GprsAdvancedPassword();
}

// --- Product tables ---

QStringList LedConfig::CardSectionNames() const
{
    // "Error" as default and sentinel: an absent key gives no cards. "A,, B ," gives {"A", "B"}.
    const QString list = ReadString("Controller", "CardType", ErrorName, CardTypeMaxChars);
    if (list.trimmed() == ErrorName)
        return {};
    QStringList names;
    for (const QString &name : list.split(u',')) {
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    return names;
}

QList<ControllerCard> LedConfig::CardTypes() const
{
    QList<ControllerCard> cards;
    for (const QString &section : CardSectionNames()) {
        // The screen keeps the number in 8 bits; a Num that is 0 there is ignored too.
        const quint8 number = quint8(m_ini.ReadInt(section, u"Num"_s, 0));
        if (number != 0)
            cards.append({section, number});
    }
    return cards;
}

QString LedConfig::CardSection(quint8 controller) const
{
    if (controller == 0)
        return {};
    // CardTypes is reread on each call; when two sections share a Num, the first listed wins.
    for (const ControllerCard &card : CardTypes()) {
        if (card.number == controller)
            return card.section;
    }
    return {};
}

QList<int> LedConfig::ScanModeList(quint8 controller) const
{
    QString list;
    // Controller 0 reads the global scan list; any other controller reads its card's Support key,
    // and an unknown controller gets an empty list rather than every mode.
    if (controller == 0) {
        list = ReadString("Scannings", "Nums", AllScanModes, ScanListMaxChars);
    } else {
        const QString section = CardSection(controller);
        if (section.isEmpty())
            return {};
        list = m_ini.ReadString(section, u"Support"_s, AllScanModes, ScanListMaxChars);
    }
    QList<int> offered;
    for (const int scanMode : NumberList(list)) {
        // A mode is offered only when Scannings names it; an absent name, or one literally
        // "Error", hides the mode. Each check reopens the file.
        if (ScanModeName(scanMode) != ErrorName)
            offered.append(scanMode);
    }
    return offered;
}

QString LedConfig::ScanModeName(int scanMode) const
{
    return m_ini.ReadString(u"Scannings"_s, QString::number(scanMode), ErrorName, ScanNameMaxChars);
}

QList<int> LedConfig::CommModeList(quint8 controller) const
{
    // The built-in list for controller 0, whatever the file holds.
    if (controller == 0)
        return SelfAdaptingCommModes;
    const QString section = CardSection(controller);
    if (section.isEmpty())
        return {};
    // Without a CommMode key the card gets the default list; the value is cut to 19 characters
    // before parsing.
    return NumberList(m_ini.ReadString(section, u"CommMode"_s, DefaultCardCommModes, CommModeMaxChars));
}

MaxScreenSize LedConfig::MaxSize(quint8 controller, int colors, int scanMode, int widthDots, int heightDots) const
{
    // Fixed for controller 0: the first member is 20000 for colors 0 and 10000 otherwise.
    if (controller == 0)
        return {colors == 0 ? 20000 : 10000, 512};
    const QString section = CardSection(controller);
    if (section.isEmpty())
        return {};
    const QString maxWh = m_ini.ReadString(section, u"MaxWH"_s, NotConfigured, MaxWhMaxChars);
    if (maxWh.trimmed() == NotConfigured)
        return {};
    const std::optional<QList<MaxScreenSize>> sizes = SizesForScanMode(maxWh, scanMode);
    if (!sizes || sizes->isEmpty())
        return {};
    // Example with "1,32*1024.64*512" and scan mode 1: a screen 500 wide and 30 high fits both
    // sizes, so the result takes the largest of each, 1024 wide and 64 high, a pair not listed as
    // such. A screen 600 wide and 40 high fits neither, so the last listed size, 512 wide and 64
    // high, is returned instead.
    MaxScreenSize largest;
    for (const MaxScreenSize &size : *sizes) {
        if (Holds(size, widthDots, heightDots)) {
            largest.widthDots = qMax(largest.widthDots, size.widthDots);
            largest.heightDots = qMax(largest.heightDots, size.heightDots);
        }
    }
    return largest.IsKnown() ? largest : sizes->last();
}

QString LedConfig::CompatibleCards(int commMode, int scanMode, int widthDots, int heightDots) const
{
    if (!Exists())
        return QString::fromUtf8(MissingFileHint);
    QStringList compatible;
    for (const ControllerCard &card : CardTypes()) {
        // Unlike CommModeList, a card without a CommMode key is skipped here rather than given the
        // default list, and up to 99 characters are read.
        const QString commModes = m_ini.ReadString(card.section, u"CommMode"_s, ErrorName, CardCommModeHintMaxChars);
        if (commModes.trimmed() == ErrorName || !NumberList(commModes).contains(commMode))
            continue;
        const QString maxWh = m_ini.ReadString(card.section, u"MaxWH"_s, NotConfigured, MaxWhMaxChars);
        const std::optional<QList<MaxScreenSize>> sizes = SizesForScanMode(maxWh, scanMode);
        // A card without an entry for the scan mode is skipped; an absent MaxWH reads as the
        // placeholder, which has no comma, so it is skipped too.
        if (!sizes)
            continue;
        for (const MaxScreenSize &size : *sizes) {
            if (Holds(size, widthDots, heightDots)) {
                compatible.append(card.section);
                break;
            }
        }
    }
    // Joined with the ideographic comma; an empty string when no card fits.
    return compatible.join(u"、"_s);
}

QString LedConfig::RomSizeText(quint8 controller) const
{
    const QString section = CardSection(controller);
    // Controller 0 or an unknown controller gives the default size text.
    if (section.isEmpty())
        return DefaultRomSize;
    return m_ini.ReadString(section, u"ROMSize"_s, DefaultRomSize, RomSizeMaxChars);
}

double LedConfig::RomSizeMegabytes(quint8 controller) const
{
    // The leading decimal number, as the card tables write it: "4.5MB" is 4.5.
    static const QRegularExpression leadingNumber(u"^\\s*(\\d+(?:\\.\\d*)?|\\.\\d+)"_s);
    const QRegularExpressionMatch match = leadingNumber.match(RomSizeText(controller));
    if (!match.hasMatch())
        return DefaultRomSizeMegabytes;
    const double megabytes = match.captured(1).toDouble();
    return megabytes > 0 ? megabytes : DefaultRomSizeMegabytes;
}

int LedConfig::ScanColors(int scanMode) const
{
    // An absent key gives 0.
    return m_ini.ReadInt(ScanSection(scanMode), u"Colors"_s, 0);
}

int LedConfig::ScanOE(int scanMode, int defaultValue) const
{
    return m_ini.ReadInt(ScanSection(scanMode), u"OE"_s, defaultValue);
}

int LedConfig::ScanData(int scanMode, int defaultValue) const
{
    return m_ini.ReadInt(ScanSection(scanMode), u"Data"_s, defaultValue);
}

int LedConfig::PerWidthDots(int scanMode) const
{
    return m_ini.ReadInt(ScanSection(scanMode), u"PerWidth"_s, 32);
}

int LedConfig::PerHeightDots(int scanMode) const
{
    return m_ini.ReadInt(ScanSection(scanMode), u"PerHeight"_s, 16);
}

bool LedConfig::WriteUnitBoardSize(int scanMode, int perWidthDots, int perHeightDots) const
{
    // A zero width or height writes neither key; negative values are still written.
    if (perWidthDots == 0 || perHeightDots == 0)
        return false;
    const QString section = ScanSection(scanMode);
    const bool widthWritten = m_ini.WriteString(section, u"PerWidth"_s, QString::number(perWidthDots));
    const bool heightWritten = m_ini.WriteString(section, u"PerHeight"_s, QString::number(perHeightDots));
    return widthWritten && heightWritten;
}

ScreenDefaults LedConfig::NewScreenDefaults() const
{
    // New screens start in scan mode 1 (Screen::ScanMode).
    constexpr int NewScreenScanMode = 1;
    ScreenDefaults defaults;
    // The quint8 casts keep only the low 8 bits, so 256 in the file becomes 0.
    defaults.colors = quint8(ScanColors(NewScreenScanMode));
    defaults.oe = quint8(ScanOE(NewScreenScanMode, 1));
    defaults.dataPolarity = quint8(ScanData(NewScreenScanMode, 0));
    defaults.baudRate = SerialBaudRate();
    return defaults;
}
