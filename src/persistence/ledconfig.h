#pragma once

#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/inifile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Largest screen a card accepts, in LED dots; both 0 means no size is known.
struct MaxScreenSize
{
    int widthDots = 0;
    int heightDots = 0;

    bool IsKnown() const { return widthDots > 0 && heightDots > 0; }
    friend bool operator==(const MaxScreenSize &, const MaxScreenSize &) = default;
};

// Where the WAN device register lives (section Wan): Register ("sqlite", the
// default, or "postgresql"), RegisterFile (SQLite, default "Network.db" of the data
// directory), and for PostgreSQL RegisterDatabase, RegisterHost, RegisterPort
// (0: the client library's default) and RegisterUser. No password is kept here.
struct WanRegisterConfig
{
    QString engine;
    QString file;
    QString database;
    QString host;
    int port = 0;
    QString user;
};

// One card type offered by the product table: the section that describes it and
// the number a screen stores in its Controller field.
struct ControllerCard
{
    QString section;
    quint8 number = 0;

    friend bool operator==(const ControllerCard &, const ControllerCard &) = default;
};

// Typed access to LedConfig.ini: the user settings (language, skin, zoom, ports,
// packet sizes, WAN and GPRS parameters, remembered WiFi passwords, the built-in
// passwords) and the read-only product tables (card types and scan modes).
// Every read goes to the file with its own default, nothing is cached, so any
// number of LedConfig objects may exist and worker threads may make their own.
// A missing file reads as all defaults.
class LedConfig
{
public:
    static constexpr int DefaultLcid = 2052;
    static constexpr int NoChoice = -1;           // "no language" / "no polarity chosen" default
    static constexpr const char *DefaultWiFiPassword = "90906060";
    static constexpr const char *MissingFileHint = "配置文件不存在";

    explicit LedConfig(QString path = ConfigPath());

    const IniFile &ini() const { return m_ini; }
    bool Exists() const { return m_ini.Exists(); }

    // --- User settings. Writers return false when the file cannot be written. ---

    // Windows locale id of the user interface; 0 follows the system locale.
    // The language menu's check marks read it with NoChoice as the default.
    int LanguageLcid(int defaultLcid = DefaultLcid) const;
    bool WriteLanguageLcid(int lcid) const;

    int SkinNumber() const;                       // ".\Skin\skin%d.she"
    bool WriteSkinNumber(int skin) const;

    // Zoom of the LED screen window, 1-6; any other stored value reads as 1.
    int Zoom() const;
    bool WriteZoom(int zoom) const;
    // The folder last chosen for the USB disk; empty when none was.
    QString UsbFolder() const;
    bool WriteUsbFolder(const QString &folder) const;

    QString Caption() const;                      // main window caption, at most 255 characters
    static QString DefaultCaption();              // the caption when the file names none

    // Baud rate for new screens; a value <= 0 reads as 9600.
    quint32 SerialBaudRate() const;

    // Bytes of screen data per frame: serial (ComBuffer), WiFi TCP (TcpBuffer),
    // WAN server and LAN (PacketSize). A value <= 0 reads as the default, since a
    // transfer cannot advance with empty packets.
    int SerialPacketBytes() const;
    int WiFiPacketBytes() const;
    int WanPacketBytes() const;

    // Where the channels go. The device of serial port number n (key COM<n> of
    // section SerialPort, e.g. COM7=/dev/pts/5; empty when absent). The LAN's
    // broadcast address and port and its local port (section Lan: Broadcast,
    // Port, LocalPort), the controller's access point (section WiFiLink: Address,
    // Port). Addresses are text as stored; a port outside 1-65535 reads as its default.
    QString SerialPortDevice(int portNumber) const;
    QString LanBroadcast() const;                 // "255.255.255.255"
    quint16 LanPort() const;                      // 8004
    quint16 LanLocalPort() const;                 // 10001
    // The port controllers take search and address requests on (SearchPort of
    // section Lan); the requests go to LanBroadcast from LanLocalPort.
    quint16 LanSearchPort() const;                // 8003
    QString WiFiLinkAddress() const;              // "192.168.47.1"
    quint16 WiFiLinkPort() const;                 // 25622

    QString WanAddress() const;                   // as entered, at most 63 characters
    quint16 WanPort() const;                      // 1-65535; anything else reads as 10002
    bool WriteWanServer(const QString &address, quint16 port) const;
    int WanHeartbeatSeconds() const;
    WanRegisterConfig WanRegister() const;

    QString GprsAddress() const;                  // relay server, at most 63 characters
    QString GprsPortText() const;                 // as stored, at most 5 characters
    // GprsPortText converted; text that is not a port number 1-65535 reads as 36999.
    quint16 GprsPort() const;
    bool GprsRememberLogin() const;
    bool WriteGprsRememberLogin(bool remember) const;
    // The remembered login in its stored (scrambled) form, at most 509 characters;
    // the GPRS session scrambles and unscrambles it.
    QString GprsStoredId() const;
    QString GprsStoredPassword() const;
    bool WriteGprsStoredLogin(const QString &storedId, const QString &storedPassword) const;

    // Remembered WiFi passwords: key and value are both in the text encoding of
    // textcodec.h. An empty network name is never stored.
    QString WiFiPassword(const QString &ssid) const;  // DefaultWiFiPassword when not remembered
    bool RememberWiFi(const QString &ssid, const QString &password) const;
    bool ForgetWiFi(const QString &ssid) const;

    // The built-in passwords of the password dialog, section Password. Either of
    // the two screen parameter passwords opens the screen parameter dialog; the
    // GPRS advanced password opens the GPRS window's advanced settings. An empty
    // stored value reads as the default, and empty input is never accepted.
    QString ScreenParameterPassword() const;        // key ScreenParameters, "524"
    QString SecondScreenParameterPassword() const;  // key ScreenParameters2, "731"
    QString GprsAdvancedPassword() const;           // key GprsAdvanced, "16429580346"
    bool AcceptsScreenParameterPassword(const QString &typed) const;
    bool AcceptsGprsAdvancedPassword(const QString &typed) const;

    // --- Product tables (read only). ---

    // The card types of [Controller] CardType in display order, skipping names whose
    // section has no non-zero Num. Empty for "Error", an empty list or no file.
    QList<ControllerCard> CardTypes() const;

    // The section of card type `controller`: the first listed section whose non-zero
    // Num equals it as an 8-bit value; empty when none does.
    QString CardSection(quint8 controller) const;

    // Scan mode numbers offered for a card type, in display order: [Scannings] Nums
    // for controller 0, else the card's Support (empty when the card is unknown);
    // a mode whose name is "Error" or missing is left out.
    QList<int> ScanModeList(quint8 controller) const;
    QString ScanModeName(int scanMode) const;       // "Error" when missing

    // Communication mode codes (CommModeCode) offered for a card type, in display
    // order: 0,4,5,2,3,6 for controller 0, else the card's CommMode (empty when the
    // card is unknown).
    QList<int> CommModeList(quint8 controller) const;

    // The largest screen the card takes in `scanMode`, given the screen's current
    // size in LED dots (not display units): the component-wise maximum of the card's
    // sizes that hold the screen, else the last size listed. Controller 0 has
    // 20000 (one colour) or 10000 by 512. No size when the card or its entry is
    // unknown or the table says "待完善".
    MaxScreenSize MaxSize(quint8 controller, int colors, int scanMode, int widthDots, int heightDots) const;

    // The hint of the screen parameter dialog: the cards (section names) that
    // support `commMode` and have a size holding widthDots x heightDots in
    // `scanMode`, joined with "、"; MissingFileHint when there is no file.
    QString CompatibleCards(int commMode, int scanMode, int widthDots, int heightDots) const;

    // Storage of the card in megabytes, as text ("2.8" for controller 0, an unknown
    // card or a missing key) and as a number (text that does not start with a
    // positive number reads as 2.8).
    QString RomSizeText(quint8 controller) const;
    double RomSizeMegabytes(quint8 controller) const;

    // The [Scan<n>] section of a scan mode. The polarities default to NoChoice,
    // which the screen parameter dialog shows as no selection.
    int ScanColors(int scanMode) const;
    int ScanOE(int scanMode, int defaultValue = NoChoice) const;
    int ScanData(int scanMode, int defaultValue = NoChoice) const;
    int PerWidthDots(int scanMode) const;           // unit board width, default 32
    int PerHeightDots(int scanMode) const;          // unit board height, default 16
    // Writes both only when both are non-zero; returns false otherwise.
    bool WriteUnitBoardSize(int scanMode, int perWidthDots, int perHeightDots) const;

    // Colours and polarities of scan mode 1 and the serial baud rate, for new screens.
    ScreenDefaults NewScreenDefaults() const;

private:
    QString ReadString(const char *section, const char *key, const QString &defaultValue, int maxChars) const;
    int ReadInt(const char *section, const char *key, int defaultValue) const;
    bool WriteString(const char *section, const char *key, const QString &value) const;
    QString Password(const char *key, const char *defaultValue) const;
    QStringList CardSectionNames() const;

    IniFile m_ini;
};
