/*
 * Checks the shipped XML language files against what the program reads from them. Fixed tables
 * give, for each section, its keys in reading order, the prompt keys, and the lists and window
 * menus with their exact item counts. A parameterized fixture loads every file in ShippedFiles
 * through LanguageDocument, and each TEST_P runs once per file. The tests check key order and
 * non-empty texts, compare menu indexes with MainMenuLayout, walk each file against the Chinese
 * one with pugixml, and demand every key-shaped string literal found in the source folders as an
 * element name. Plain tests spot-check the Chinese built-in texts, a few translations, and the
 * structural match of the Chinese and English files.
 */
#include "persistence/languagedocument.h"
#include "persistence/menulayout.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <set>
#include <string>
#include <vector>

// The shipped language files must carry every section and key the windows read,
// in the order they read them, so that both lookup styles (by name, or forward
// from the previous key) find every text.

namespace {

// Decodes as UTF-8, so the Chinese, Cyrillic and Arabic literals below become correct QStrings.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One section of a language file with the keys the windows read from it; path is passed unchanged
// as the section argument of the LanguageDocument lookups.
struct SectionKeys
{
    const char *path;
    // Repeats matter because IsInOrderWithin searches forward from the previous match, so a key
    // listed twice, such as Multi-lineText in TextDlg, needs two elements of that name in that
    // order.
    std::vector<const char *> keys;  // in reading order, repeats included
};

const std::vector<SectionKeys> &SectionTable()
{
    // Built once on first call and returned by reference, so every test and every parameter shares
    // the same table.
    static const std::vector<SectionKeys> table = {
        {"Menu", {"File", "Edit", "Setting", "Communication", "View", "Language", "ChangeSkin", "Help"}},
        {"ToolBar", {"Program", "Subtitle", "Text", "Table", "Picture", "Animation", "Dial", "Date", "Timing",
                     "Lunar", "Delete", "Preview", "Send", "StopPreview"}},
        {"StatusBar", {"SentSuccessfully", "SendFailed"}},
        {"SendProgress", {"Title", "CommandTitle", "Connecting", "WaitingForController", "SendingPacket", "Cancel",
                          "Cancelling", "TriedAt", "PortUnavailable", "LineSettings", "NoController", "SocketCreate",
                          "SocketBroadcast", "Bind", "ControllerUnreachable", "ConnectFailed", "ShortWrite", "Timeout",
                          "WrongAnswer", "InvalidFrame", "Cancelled", "NoChannel", "Busy"}},
        {"MyTreeView", {"Screen", "Program", "Subtitle", "Text", "Picture", "Table", "Dial", "Date", "Animation",
                        "Timing", "Lunar"}},
        {"MyBottomView/Common", {"Location", "X-coordinate", "Y-coordinate", "Width", "Height", "Display",
                                 "DisplayMode", "RunSpeed", "HoldTime", "Border", "BorderColor", "BorderStunt",
                                 "Bold", "Italic", "Underline", "Strikeout"}},
        {"MyBottomView/ProgramDlg", {"PlayMode", "OrderPlay", "TimingPlay", "Fixed-lengthPlay", "Second", "PlayTime",
                                     "StartTime", "EndTime", "EveryDay", "Monday", "Tuesday", "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday", "ShowLace", "LacePattern", "MoveSteps",
                                     "RunSpeed", "DisplayMode"}},
        {"MyBottomView/ScreenDlg", {"DeviceType", "CommunicationModes", "ScreenAttributes", "ScreenColor0",
                                    "ScreenColor1", "ScreenColor2"}},
        {"MyBottomView/CaptionDlg", {"Caption", "CharacterSpacing", "CaptionList", "AddCaption", "DelCaption",
                                     "MoveUp", "MoveDown", "DefaultDisplayText"}},
        {"MyBottomView/TextDlg", {"TextList", "Multi-lineText", "Single-lineText", "NewMulti-lineText",
                                  "NewSingle-lineText", "DeleteText", "MoveUp", "MoveDown",
                                  "Multi-lineText", "New", "Open", "Save", "HorLeft", "HorCenter", "HorRight",
                                  "VerTop", "VerCenter", "VerBottom", "LineSpacing",
                                  "Single-lineText", "New", "Open", "Save", "HorLeft", "HorCenter", "HorRight",
                                  "VerTop", "VerCenter", "VerBottom",
                                  "HorLeft", "HorCenter", "HorRight", "VerTop", "VerCenter", "VerBottom"}},
        {"MyBottomView/TableDlg", {"Table", "New", "Open", "Save", "AddRowColum", "DeleteRowColum", "MergeCells",
                                   "UnMergeCells", "TheFilePathOfTable", "EditTable", "ZoomMode", "ZoomMode"}},
        {"MyBottomView/ImageDlg", {"Invert"}},
        {"MyBottomView/AnimationDlg", {"TheFilePathOfAnimation", "CurrentFrame", "TotalFrames",
                                       "ResidenceTimePerFrame"}},
        {"MyBottomView/DialDlg", {"TheShapeOfDial", "Round", "Oval", "DisplayTheScaleOfMinuteHand",
                                  "AttributeOfIntegralPoint", "Round", "Digital", "Linear", "Round", "Digital",
                                  "Linear", "HourHand", "MinuteHand", "SecondHand", "FixedText", "Date", "Week",
                                  "SelectUnit", "FixedText", "Date", "Week", "MoveUp", "MoveDown", "MoveLeft",
                                  "MoveRight", "Restore"}},
        {"MyBottomView/DateDlg", {"TimeAttributes", "Single-line", "Multi-line", "Date", "Week", "Time"}},
        {"MyBottomView/TimingDlg", {"TimeAttributes", "Single-line", "Multi-line", "HorLeft", "HorCenter",
                                    "HorRight", "Caption", "ObjectTime", "TimeFormat", "Day", "Hour", "Minute",
                                    "Second", "HideUnits"}},
        {"ControlView", {"PreviousPage", "NextPage", "ZoomIn", "ZoomOut", "Restore", "Left", "Right", "Top",
                         "Bottom", "Stretch", "Compress", "MoveUp", "MoveDown"}},
        {"SetScreenPDlg", {"SetScreenParameters", "DisplayScreenList", "AddScreen", "DeleteScreen",
                           "BasicConfiguration", "Communication", "Device", "CommunicationMode", "SerialPort",
                           "SearchSerialPort", "ScreenParameter", "DataPolarity", "OEPolarity", "Standalone", "WAN",
                           "DeviceConfiguration", "ServerConfiguration", "ScreenNums", "ScreenPoints",
                           "ScreenWidth", "ScreenHeight", "AvailableDevice", "SaveSettings", "Exit",
                           "ControllerScannings", "Self-adaption"}},
        {"SetScreenPDlg/CommunicationMode", {"Comm0", "Comm1", "Comm2", "Comm3", "Comm4", "Comm5", "Comm6"}},
        {"SearchControllerDlg", {"SearchDevice", "IPAddress", "MACAddress", "SubnetMask", "Gateway", "WorkPattern",
                                 "Name", "ServerAddress", "ServerPort", "Search", "Modify", "Close",
                                 "IPAddress", "SubnetMask", "Gateway", "ServerAddress", "ServerPort", "DeviceName",
                                 "OK", "Cancel"}},
        {"SetServerIPDlg", {"ConfigureServer", "ServerIP", "ServerPort", "LocalIP", "StartServer", "StopServer",
                            "OK", "Cancel"}},
        {"CustomWHDlg", {"Title", "PerWidth", "PerHeight", "OK", "CANCEL"}},
        {"AddDeviceDlg", {"CaptionChange", "OldName", "NewName", "CaptionIPPORT", "IP", "PORT", "CaptionAdd",
                          "DeviceNum", "DeviceName", "OK", "Cancel"}},
        {"USBSetDlg", {"Settings", "TimingSettings", "SwitchSettings", "BrightnessAdjustment", "ScanningFrequency",
                       "Save", "Cancel",
                       "TimingSettings", "UseFixedTimeForTiming", "PleaseInsertUDiskToTimingInTheFollowingTime",
                       "AdjustScreenTime", "AddSignifyingScreenTimeIncreaseTheFollowingValueOfNumber",
                       "MinusSignifyingScreenTimeDecreaseTheFollowingValueOfNumber", "Hour", "Minute",
                       "BrightnessAdjustment", "ManualBrighter", "SelectBrightness", "TimingBrighter",
                       "CancelTimingBrighter", "Time", "Brightness", "AddItem", "DeleteItem",
                       "AddBrightness", "Time", "Brightness",
                       "ScanningFrequency", "Frequency",
                       "SwitchSettings", "SetTiming", "CancelTiming", "TurnOn", "TurnOff"}},
        {"USBSelectDlg", {"SelectUDisk"}},
        {"LoginDlg", {"Login", "Account", "Password", "SavePassword"}},
        {"PasswordDlg", {"PasswordDialog", "PleaseEnterThePassword", "SecondaryPasswordCap", "SecondaryPassword",
                         "AdvancedPasswordCap", "GPRSSetAdvPwd",
                         "InputBoxCap", "FindDevice", "OK", "Cancel"}},
        {"WiFiDlg", {"PleaseSelectTheWiFi", "Name", "SignalStrength", "ConnectStatus", "RefreshList", "Send",
                     "Timing", "BrightnessAdjustMent", "TurnOn", "TurnOff", "TimeSwitch", "ScanningFrequency",
                     "MoreFeatures", "Close", "Connection", "ExportDataToMobilePhone", "Password", "Plaintext",
                     "ChangeName", "ChangePassword", "Strongest", "Strong", "Medium", "Weak", "Weakest",
                     "Connected", "Unconnected",
                     "ChangePassword", "PleaseEnterTheNewPasswordOnlySupportsDigitalEnglishLength1To19",
                     "ChangeName", "PleaseEnterTheNewNameOnlySupportsDigitalEnglishLength1To19"}},
        {"GPRSDlg", {"GPRSSendingWindow", "System", "Commands", "Management", "DeviceName", "Status",
                     "SendingContent", "SignalStrength", "SendingStatus", "DeviceType", "Width", "Height",
                     "ScanningMode", "RowOrder", "SelectAll", "Refresh", "Send", "Hide", "Exit", "Online",
                     "Offline", "CommandHasBeenSent", "DataUploadedToTheServer", "SendComplete", "DeviceQuantity"}},
        // The network window also reads its buttons from its own section.
        {"NetworkDlg", {"NetworkSendingWindow", "System", "Commands", "Management", "Sending", "ToSend",
                        "SentSuccessfully", "SendFailed", "TimingSuccessfully", "BrightnessAdjustmentSuccessfully",
                        "TurnOnSuccessfully", "TurnOffSuccessfully", "SetupHaveBeenSaved",
                        "SetFrequencySuccessfully", "SelectAll", "Refresh", "Send", "Exit"}},
        {"FleetPage", {"Title", "Token", "SignIn", "Filter", "Server", "LastHeartbeat", "Identity", "Project",
                       "Screen", "Value", "Jobs", "Never", "Pending", "Running", "Retry", "Done", "Failed",
                       "Refused"}},
    };
    return table;
}

const std::vector<const char *> &PromptKeys()
{
    // The first key is also named Prompt and is looked up in the Prompt section like the others;
    // HasEveryPromptKey wants exactly one text for each of these keys.
    static const std::vector<const char *> keys = {
        "Prompt",
        "AddInfoFailed", "AddTheMultilineTextInfoErrors", "AddTheSinglelineTextInfoErrors",
        "AProgramOnlySupportADialArea", "AProgramOnlySupportATimerArea", "AreYouSureYouWantToDeleteTheArea",
        "AreYouSureYouWantToDeleteTheProgram", "AreYouSureYouWantToDeleteTheScreen", "AreYouSureYouWantToExit",
        "BrightnessAdjustmentSuccessfully", "CanNotFindController", "ChangeSysColorModeError", "ConfirmPwdFailed",
        "ConnectionError", "ConnectionIsAbort", "ContainOverlapAreaspleaseReeditBeforeSending",
        "ControllerNameModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation",
        "ControllerPasswordModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation", "CreateExcelFailed",
        "DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList", "FailedToBlind",
        "FailedToConnectControlleIP", "FailedToCreateAcceptionThread", "FailedToCreateListeningSocket",
        "FailedToCreateNetworkDetectionThread", "FailedToCreateSocket", "FailedToDeleteFile",
        "FailedToEnumWirelessNetworkAdapterErrorCode", "FailedToGenerateScreenData", "FailedToGetTheScreenNode",
        "FailedToGetTheSelectedAreaClass", "FailedToGetsTheListOfAvailableNetworks", "FailedToInitializeSocket",
        "FailedToRegisterWLANNotification", "FailedToSaveCurrentProject", "FailedToSaveTheTextFile",
        "FailedToSetConfigurationFile",
        "FalidToLoadBitmap", "FileNotExist", "FirstlyPleaseCheckTheItemYouWantToSend", "GPRSAddDevFailed",
        "GPRSChangePWDFailed", "GPRSDelDevFailed", "GPRSDevIsExist", "GPRSPWDVerifyFailed", "GPRSSettingDiff",
        "GPRSSettingDiffCap", "GPRSSettingDiffControlType", "GPRSSettingDiffDevScan", "GPRSSettingDiffHeight",
        "GPRSSettingDiffLine", "GPRSSettingDiffProgramScan", "GPRSSettingDiffWidth", "GPRSUserExpire",
        "HANDLEError", "HasReachedTheMaximumNumberOfScreensUnableToAdd", "HeartBeatNumError", "IPAddressIsEmpty",
        "IsSaveProject", "ListeningError", "LoginFailed", "NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea",
        "NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram", "NotFound",
        "OneProgramCanOnlySupportNoMoreThan8Areas", "OperatingSystemVersionIsTooLowToUseTheWiFi",
        "ParametersError", "PasswordErrorPleaseEnterPasswordAgain", "PermissionError",
        "PleaseChooseTheNodeYouWantToAddAreaFirst", "PleaseInputAdvPwd", "PleaseInputNewPwd",
        "PleaseOpenTheNetworkServerFirst", "PleaseSelectDTU", "PleaseSelectItemToModify",
        "PleaseSelectTheItemToDeletFirest", "PleaseSelectTheItemToSetupFirst",
        "PleaseSelectTheScreenIermsToDeleteFirst", "PleaseSelectTheWiFi", "PleaseSetTimeFirst",
        "SaveTheProgramCompleted", "ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue",
        "SetFrequencySuccessfully", "SetSocketBroadcastTypeError", "SetupHaveBeenSaved", "SysColorModeError",
        "TCPServerEnd", "TCPServerStart", "TheAmountOfInfoCanNotExceed255InAArea",
        "TheAmountOfItemsAreNotAllowedToExceedFour", "TheDefaultLanguageFileDoesNotExist",
        "TheInfoExceedsTheAreaRangePleaseReeditBeforeSending",
        "TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords", "TheLengthOfNameCannotExceed19",
        "TheLengthOfPasswordCannotExceed19", "TheLengthOfTheNameCannotExceed255Characters", "TheNameCanNotBeEmpty",
        "TheProgramIsTooLargeToExceedTheInvalidStorageSpace",
        "TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending", "TheQuantityOfProgramsCanNotExceed255",
        "TheScreenIsTooSmallToDisplayDate", "TheScreenIsTooSmallToDisplayLunar",
        "TheScreenIsTooSmallToDisplayTiming", "TheScreenNameIsNotAllowedToRepeat",
        "TheSkinDllFileSpecifiedPathIsNotExist", "TheSkinFileSpecifiedPathIsNotExist",
        "TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction",
        "ThisOperationWillDeleteTheCurrentProgramWhetherToContinue", "TimeIntervalOver999", "TimingSuccessfully",
        "TurnOffSuccessfully", "TurnOnSuccessfully", "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness",
        "pleaseEnterThePassword",
    };
    return keys;
}

// Elements whose entries are child `Item`s, with the number of entries they must have.
struct ItemElement
{
    // Section path in the same form as SectionKeys::path.
    const char *path;
    // Element name inside that section.
    const char *key;
    // Exact count: both a missing entry and an extra one fail.
    int itemCount;
};

// Read through List, which must give a non-empty label and exactly itemCount non-empty items.
const ItemElement ListElements[] = {
    {"MyBottomView/Common", "DisplayMode", 59},
    {"MyBottomView/Common", "BorderStunt", 3},
    {"MyBottomView/ProgramDlg", "DisplayMode", 4},
    {"MyBottomView/TableDlg", "ZoomMode", 4},
    {"SetScreenPDlg", "DataPolarity", 2},
    {"SetScreenPDlg", "OEPolarity", 2},
    {"SetScreenPDlg", "ControllerScannings", 9},
};

// Read through Menu with a one-element path list; the title must not be empty and the item count
// must match exactly.
const ItemElement WindowMenus[] = {
    {"GPRSDlg", "System", 2}, {"GPRSDlg", "Commands", 6}, {"GPRSDlg", "Management", 10},
    {"NetworkDlg", "System", 1}, {"NetworkDlg", "Commands", 6}, {"NetworkDlg", "Management", 3},
};

// Each name here becomes one instance of every TEST_P through INSTANTIATE_TEST_SUITE_P below.
const char *const ShippedFiles[] = {"Chinese.xml", "TChinese.xml", "English.xml", "French.xml",
                                    "Russian.xml", "Spanish.xml", "Portuguese.xml", "Arabic.xml"};

QString ShippedPath(const char *file)
{
    // The files are read from the source tree's data/Language folder, whose root comes from a
    // compile-time macro, so the tests do not depend on the working directory.
    return QString::fromUtf8(BRIVANE_SOURCE_DIR "/data/Language/") + QString::fromUtf8(file);
}

// True when `keys` appear in `names` in the same order (other names may lie between).
bool IsInOrderWithin(const std::vector<const char *> &keys, const QStringList &names, std::string *missing)
{
    // Example: keys {A, B, A} against names [A, C, B, A]: A is found at 0 and the search resumes
    // at 1, B at 2 and resumes at 3, A at 3, so the result is true; against [A, B] the second A is
    // searched from 2, is not found, and missing becomes "A".
    qsizetype next = 0;
    for (const char *key : keys) {
        const qsizetype found = names.indexOf(QString::fromUtf8(key), next);
        if (found < 0) {
            *missing = key;
            return false;
        }
        next = found + 1;
    }
    return true;
}

// Walks `reference` and `file` side by side: the same elements in the same order
// with the same `Index` attributes, a `Text` label wherever the reference has one,
// and a text wherever the reference has a text. Reports the first difference of
// each element path.
void ExpectSameStructure(pugi::xml_node reference, pugi::xml_node file, const std::string &path)
{
    // child is a cursor in file that moves one element forward for each element of the reference;
    // comments and text nodes are skipped on both sides.
    pugi::xml_node child = file.first_child();
    for (pugi::xml_node expected = reference.first_child(); expected; expected = expected.next_sibling()) {
        if (expected.type() != pugi::node_element)
            continue;
        while (child && child.type() != pugi::node_element)
            child = child.next_sibling();
        const std::string where = path + "/" + expected.name();
        if (!child || std::string(child.name()) != expected.name()) {
            // Stops at this level at the first mismatch, because pairing the remaining siblings
            // would be out of step and report a failure for every one of them.
            ADD_FAILURE() << "missing or out of order: " << where << (child ? std::string(" (found ") + child.name() + ")" : "");
            return;
        }
        // Compared as strings; pugixml returns an empty value for a missing attribute, so an Index
        // absent on both sides counts as equal.
        EXPECT_STREQ(child.attribute("Index").value(), expected.attribute("Index").value()) << where;
        // A Text label is only required, and must not be blank, where the reference element has
        // that attribute.
        if (!expected.attribute("Text").empty())
            EXPECT_FALSE(QString::fromUtf8(child.attribute("Text").value()).trimmed().isEmpty()) << where << "@Text";
        // Elements with element children are compared recursively; leaf elements only need
        // non-blank text where the reference has any, and trimming makes whitespace count as
        // empty.
        if (expected.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
            ExpectSameStructure(expected, child, where);
        else if (!QString::fromUtf8(expected.text().get()).trimmed().isEmpty())
            EXPECT_FALSE(QString::fromUtf8(child.text().get()).trimmed().isEmpty()) << "empty text: " << where;
        child = child.next_sibling();
    }
    // After the reference runs out, any element left in file is extra; only the first one is
    // reported.
    while (child && child.type() != pugi::node_element)
        child = child.next_sibling();
    // Its path is reported so it can be found in the file.
    if (child)
        ADD_FAILURE() << "element the reference does not have: " << path << "/" << child.name();
}

class ShippedLanguage : public ::testing::TestWithParam<const char *>
{
protected:
    // A fatal failure in SetUp skips the test body, so a file that does not load gives one failure
    // instead of many.
    void SetUp() override { ASSERT_TRUE(m_document.Load(ShippedPath(GetParam()))) << GetParam(); }
    LanguageDocument m_document;
};

} // namespace

TEST_P(ShippedLanguage, HasEverySectionKeyInReadingOrder)
{
    // For each section, the keys must appear in reading order, and each key must have a text or a
    // list label.
    for (const SectionKeys &section : SectionTable()) {
        SCOPED_TRACE(section.path);
        std::string missing;
        // ElementNames gives the child element names of the section, repeats included, which
        // IsInOrderWithin searches in order.
        EXPECT_TRUE(IsInOrderWithin(section.keys, m_document.ElementNames(S(section.path)), &missing))
            << "missing or out of order: " << missing;
        for (const char *key : section.keys) {
            SCOPED_TRACE(key);
            const bool hasText = !m_document.Text(S(section.path), S(key)).isEmpty();
            const bool hasLabel = !m_document.List(S(section.path), S(key)).label.isEmpty();
            // A key passes if it is plain text or a list with a label.
            EXPECT_TRUE(hasText || hasLabel);
            // Every copy of a repeated key must carry text unless the element is a labelled list,
            // so an empty second copy is caught.
            for (const QString &text : m_document.Texts(S(section.path), S(key)))
                EXPECT_TRUE(!text.isEmpty() || hasLabel);
        }
    }
}

TEST_P(ShippedLanguage, HasEveryPromptKey)
{
    // The Prompt section is checked as a flat set of keys, with no order required.
    for (const char *key : PromptKeys()) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(m_document.Text(S("Prompt"), S(key)).isEmpty());
        // Exactly one text, so a prompt key that appears twice fails.
        EXPECT_EQ(m_document.Texts(S("Prompt"), S(key)).size(), 1);
    }
}

TEST_P(ShippedLanguage, ListsAndWindowMenusHaveTheirItems)
{
    // Checks each list for a label, the exact number of items and no empty item.
    for (const ItemElement &element : ListElements) {
        SCOPED_TRACE(std::string(element.path) + "/" + element.key);
        const LanguageList list = m_document.List(S(element.path), S(element.key));
        EXPECT_FALSE(list.label.isEmpty());
        EXPECT_EQ(list.items.size(), element.itemCount);
        // Any item that reads as empty fails, even when the count is right.
        EXPECT_FALSE(list.items.contains(QString()));
    }
    for (const ItemElement &element : WindowMenus) {
        SCOPED_TRACE(std::string(element.path) + "/" + element.key);
        // The section is given as a one-element path list, unlike the single-string List lookups
        // above.
        const LanguageMenu menu = m_document.Menu(QStringList{S(element.path)}, S(element.key));
        EXPECT_FALSE(menu.title.isEmpty());
        // The size is cast to int so it can be compared with itemCount.
        EXPECT_EQ(int(menu.items.size()), element.itemCount);
    }
    // Both zoom mode lists of the table section are complete, not only the first.
    const LanguageDocument &document = m_document;
    // TableDlg lists ZoomMode twice in SectionTable, and this count of 2 needs both elements to be
    // present.
    EXPECT_EQ(document.Texts(S("MyBottomView/TableDlg"), S("ZoomMode")).size(), 2);
}

TEST_P(ShippedLanguage, MainMenuElementsMatchTheMenuLayout)
{
    // For each main-menu pop-up, the indexes of the items in the file must equal the layout's item
    // indexes, in the same order.
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        SCOPED_TRACE(popup.languageKey);
        const LanguageMenu menu = m_document.Menu(S(popup.languageKey));
        EXPECT_FALSE(menu.title.isEmpty());
        std::vector<int> expectedIndexes;
        for (const MenuLayoutEntry &entry : MainMenuLayout) {
            // Separators are left out because they have no text in the language file. Example: a
            // layout of items 0, a separator and 2 for a pop-up gives expected indexes {0, 2}.
            if (entry.popupIndex == popup.popupIndex && entry.commandId != MenuCommand::Separator)
                expectedIndexes.push_back(entry.itemIndex);
        }
        std::vector<int> indexes;
        for (const LanguageMenuItem &item : menu.items) {
            indexes.push_back(item.index);
            EXPECT_FALSE(item.text.isEmpty()) << item.index;
        }
        // Comparing vectors also catches an item that is in the wrong place, not only one that is
        // missing.
        EXPECT_EQ(indexes, expectedIndexes);
    }
}

// Runs every TEST_P of ShippedLanguage once for each entry of ShippedFiles.
INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, ::testing::ValuesIn(ShippedFiles));

TEST(ShippedLanguageFiles, ChineseTextsAreTheBuiltInTexts)
{
    LanguageDocument chinese;
    ASSERT_TRUE(chinese.Load(ShippedPath("Chinese.xml")));
    // The Chinese file must give the same pop-up titles and item texts as the built-in layout.
    for (const MenuPopupLayout &popup : MainMenuPopups) {
        SCOPED_TRACE(popup.languageKey);
        const LanguageMenu menu = chinese.Menu(S(popup.languageKey));
        EXPECT_EQ(menu.title, S(popup.builtInTitle));
        for (const LanguageMenuItem &item : menu.items) {
            for (const MenuLayoutEntry &entry : MainMenuLayout) {
                // Only items whose pop-up and item index match a layout entry are compared; an
                // item with no such entry is not checked here.
                if (entry.popupIndex == popup.popupIndex && entry.itemIndex == item.index)
                    EXPECT_EQ(item.text, S(entry.builtInText));
            }
        }
    }
    // The third entry of the File pop-up is Save.
    const LanguageMenu file = chinese.Menu(S("File"));
    // Guards the index 2 access below.
    ASSERT_GE(file.items.size(), 3u);
    EXPECT_EQ(file.items[2].index, 2);
    EXPECT_EQ(file.items[2].text, S("保存"));

    struct Case { const char *path; const char *key; const char *text; };
    const Case cases[] = {
        {"Prompt", "Prompt", "提示"},
        {"ToolBar", "Program", "节目"}, {"ToolBar", "Lunar", "农历"}, {"ToolBar", "Send", "发送"},
        {"MyBottomView/ProgramDlg", "OrderPlay", "顺序播放"}, {"MyBottomView/ProgramDlg", "TimingPlay", "定时播放"},
        {"MyBottomView/ProgramDlg", "Fixed-lengthPlay", "定长播放"}, {"MyBottomView/ProgramDlg", "ShowLace", "显示花边"},
        {"ControlView", "Restore", "恢复原始尺寸"}, {"ControlView", "PreviousPage", "上一屏"},
        {"SetScreenPDlg", "Self-adaption", "自适应卡类型"}, {"SetScreenPDlg", "Standalone", "单机直连"},
        {"SetScreenPDlg", "WAN", "广域网"}, {"NetworkDlg", "Sending", "发送中..."},
        {"GPRSDlg", "DeviceQuantity", "模块总数"}, {"WiFiDlg", "Weakest", "极弱"},
    };
    // Spot checks of single texts in several sections, looked up by section path and key.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + "/" + c.key);
        EXPECT_EQ(chinese.Text(S(c.path), S(c.key)), S(c.text));
    }
    const LanguageList effects = chinese.List(S("MyBottomView/Common"), S("DisplayMode"));
    // Index 58 is the last of the 59 entries that ListElements requires.
    EXPECT_EQ(ItemAt(effects, 0), S("静止显示"));
    EXPECT_EQ(ItemAt(effects, 18), S("向左连移"));
    EXPECT_EQ(ItemAt(effects, 58), S("闪烁"));
    EXPECT_EQ(chinese.List(S("MyBottomView/ProgramDlg"), S("DisplayMode")).items,
              (QStringList{S("静止显示"), S("顺时针移动"), S("逆时针移动"), S("闪烁")}));
    EXPECT_EQ(chinese.List(S("MyBottomView/Common"), S("BorderStunt")).items,
              (QStringList{S("静止显示"), S("顺时针移动"), S("逆时针移动")}));
    EXPECT_EQ(chinese.List(S("MyBottomView/TableDlg"), S("ZoomMode")).items,
              (QStringList{S("原始大小"), S("上下缩放"), S("左右缩放"), S("缩放至显示区域")}));
    EXPECT_EQ(chinese.List(S("SetScreenPDlg"), S("DataPolarity")).items, (QStringList{S("正极性"), S("负极性")}));
    EXPECT_EQ(chinese.List(S("SetScreenPDlg"), S("OEPolarity")).items, (QStringList{S("低有效"), S("高有效")}));
}

// Every language file carries every section, key, list entry and menu item of the
// Chinese file, in its order, each with a text: a key added to the Chinese file is
// demanded of every language (tools/language-keys.py lists what a file lacks).
TEST_P(ShippedLanguage, HasTheStructureOfTheChineseFile)
{
    pugi::xml_document reference;
    pugi::xml_document file;
    ASSERT_TRUE(reference.load_file(ShippedPath("Chinese.xml").toUtf8().constData()));
    ASSERT_TRUE(file.load_file(ShippedPath(GetParam()).toUtf8().constData()));
    ExpectSameStructure(reference.child("Language"), file.child("Language"), "Language");
}

// The language keys the code names: string literals shaped like a key phrase (words
// in mixed case run together, at least ten characters, e.g. "TimingSuccessfully",
// "SelectUDisk") in the folders whose code shows texts. Configuration and project
// file names live elsewhere (persistence/), so nothing else matches; the wireless
// backend (wifi/), which speaks NetworkManager's D-Bus vocabulary, is not read.
static std::set<QString> KeysNamedInCode()
{
    // Captures the contents of double-quoted literals made only of letters, digits and hyphens and
    // starting with a letter; literals with spaces, dots or escapes never match.
    static const QRegularExpression literal(QStringLiteral("\"([A-Za-z][A-Za-z0-9-]*)\""));
    // The first word is capitalized or is the lowercase "please", followed by one or more words
    // starting with a capital or a digit. "SelectUDisk" matches as Select, U, Disk; a single word
    // such as "Communication" does not.
    static const QRegularExpression keyShape(QStringLiteral("^([A-Z][a-z0-9-]+|please)([A-Z0-9][a-z0-9-]*)+$"));
    std::set<QString> keys;
    // Only these folders under src/ are searched, including their subfolders.
    for (const char *folder : {"model", "screendata", "shell", "comm", "frames", "wan", "cli"}) {
        QDirIterator files(QString::fromUtf8(BRIVANE_SOURCE_DIR "/src/") + QString::fromUtf8(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // A source file that cannot be opened is skipped without a failure.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // The whole file is matched, comments included, so a quoted key-shaped word in a
            // comment also counts.
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = literal.globalMatch(text); match.hasNext();) {
                const QString candidate = match.next().captured(1);
                // The length floor of ten characters drops short literals that happen to fit the
                // shape.
                if (candidate.size() >= 10 && keyShape.match(candidate).hasMatch())
                    keys.insert(candidate);
            }
        }
    }
    return keys;
}

// Recurses through all levels and keeps only names, so a key counts as present in whatever section
// it appears.
static void CollectElementNames(pugi::xml_node node, std::set<QString> &names)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        names.insert(QString::fromUtf8(child.name()));
        CollectElementNames(child, names);
    }
}

// Window labels are checked where the windows read them (the shell's language
// test); this finds the message keys and the other keys the code names anywhere.
TEST_P(ShippedLanguage, HasEveryKeyTheCodeNames)
{
    pugi::xml_document file;
    ASSERT_TRUE(file.load_file(ShippedPath(GetParam()).toUtf8().constData()));
    std::set<QString> names;
    CollectElementNames(file.child("Language"), names);
    const std::set<QString> keys = KeysNamedInCode();
    // Without this check, a scan that found no sources would give an empty set and the loop would
    // pass without checking anything.
    ASSERT_TRUE(keys.count(S("AreYouSureYouWantToExit")));   // the scan reads the code
    // Each key found in the code must be the name of some element in the file.
    for (const QString &key : keys)
        EXPECT_TRUE(names.count(key)) << "missing key: " << key.toStdString();
}

// Spot checks that each file is written in its own language: a few texts that every
// translation renders differently from the Chinese and the English one.
TEST(ShippedLanguageFiles, EachFileIsInItsOwnLanguage)
{
    struct Case { const char *file; const char *menuFile; const char *sendButton; const char *question; };
    const Case cases[] = {
        {"TChinese.xml", "檔案(&F)", "傳送", "確定要結束嗎？"},
        {"French.xml", "&Fichier", "Envoyer", "Voulez-vous vraiment quitter ?"},
        {"Russian.xml", "&Файл", "Отправить", "Выйти из программы?"},
        {"Spanish.xml", "&Archivo", "Enviar", "¿Seguro que desea salir?"},
        {"Portuguese.xml", "&Ficheiro", "Enviar", "Tem a certeza de que pretende sair?"},
        {"Arabic.xml", "&ملف", "إرسال", "هل تريد بالتأكيد الخروج؟"},
    };
    // Each file's File menu title, Send button and exit question must equal the given translation
    // exactly.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        LanguageDocument document;
        ASSERT_TRUE(document.Load(ShippedPath(c.file)));
        EXPECT_EQ(document.Menu(S("File")).title, S(c.menuFile));
        EXPECT_EQ(document.Text(S("ToolBar"), S("Send")), S(c.sendButton));
        EXPECT_EQ(document.Text(S("Prompt"), S("AreYouSureYouWantToExit")), S(c.question));
    }
}

TEST(ShippedLanguageFiles, BothFilesHaveTheSameStructure)
{
    LanguageDocument chinese;
    LanguageDocument english;
    ASSERT_TRUE(chinese.Load(ShippedPath("Chinese.xml")));
    ASSERT_TRUE(english.Load(ShippedPath("English.xml")));
    // The empty path is compared as well as each section path of SectionTable.
    EXPECT_EQ(chinese.ElementNames(QStringList{}), english.ElementNames(QStringList{}));
    for (const SectionKeys &section : SectionTable()) {
        SCOPED_TRACE(section.path);
        EXPECT_EQ(chinese.ElementNames(S(section.path)), english.ElementNames(S(section.path)));
    }
    EXPECT_EQ(chinese.ElementNames(S("Prompt")), english.ElementNames(S("Prompt")));
    // In the English file the Prompt key's text is the word itself.
    EXPECT_EQ(english.Text(S("Prompt"), S("Prompt")), S("Prompt"));
    // The same count of 59 that ListElements requires of every file.
    EXPECT_EQ(english.List(S("MyBottomView/Common"), S("DisplayMode")).items.size(), 59);
}
