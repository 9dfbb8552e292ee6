#pragma once

// The main menu (menu 128): its eight pop-ups and, in each, every entry by its
// position. Positions count separators, because the language file's menu
// elements replace item texts by position (`Item` attribute `Index`). The shell
// builds the menu from exactly this table, and the shipped language files
// number their items by it. Built-in texts are UTF-8; they stay where no
// language file replaces them.

namespace MenuCommand {
inline constexpr int Separator = 0;
inline constexpr int New = 57600;
inline constexpr int Open = 32771;
inline constexpr int Save = 32890;
inline constexpr int SaveAs = 32772;
inline constexpr int Exit = 57665;
inline constexpr int AddProgram = 32773;
inline constexpr int AddSubtitle = 32786;
inline constexpr int AddText = 32775;
inline constexpr int AddTable = 32776;
inline constexpr int AddPicture = 32777;
inline constexpr int AddAnimation = 32778;
inline constexpr int AddDial = 32779;
inline constexpr int AddDate = 32789;
inline constexpr int AddTiming = 32792;
inline constexpr int AddLunar = 32791;
inline constexpr int Delete = 32790;
inline constexpr int Undo = 57643;
inline constexpr int Redo = 57644;
inline constexpr int Preview = 32784;
inline constexpr int StopPreview = 32785;
inline constexpr int ScreenParameters = 32788;
inline constexpr int ControllerIp = 32830;
inline constexpr int ServerIp = 32831;
inline constexpr int TimeCalibration = 32793;
inline constexpr int Brightness = 32795;
inline constexpr int PowerOn = 32799;
inline constexpr int PowerOff = 32800;
inline constexpr int TimedSwitch = 32801;
inline constexpr int DotFrequency = 32810;
inline constexpr int Send = 32794;
inline constexpr int ToolBar = 59392;
inline constexpr int StatusBar = 59393;
inline constexpr int LanguageAuto = 32871;
inline constexpr int LanguageSimplifiedChinese = 32796;
inline constexpr int LanguageTraditionalChinese = 32797;
inline constexpr int LanguageEnglish = 32798;
inline constexpr int LanguageArabic = 32847;
inline constexpr int LanguageRussian = 32855;
inline constexpr int LanguageSpanish = 32873;
inline constexpr int LanguagePortuguese = 32874;
inline constexpr int LanguageFrench = 32875;
inline constexpr int Skin1 = 32819;
inline constexpr int Skin2 = 32820;
inline constexpr int Skin3 = 32821;
inline constexpr int Skin4 = 32822;
inline constexpr int Skin5 = 32825;
inline constexpr int Skin6 = 32824;
inline constexpr int HelpManual = 32856;
inline constexpr int About = 57664;
} // namespace MenuCommand

// One pop-up of the main menu: its position, the key of its menu element in
// section `Menu` of the language file, and its built-in title.
struct MenuPopupLayout
{
    int popupIndex;
    const char *languageKey;
    const char *builtInTitle;
};

inline constexpr MenuPopupLayout MainMenuPopups[] = {
    {0, "File", "文件(&F)"},
    {1, "Edit", "编辑(&E)"},
    {2, "Setting", "设置(&S)"},
    {3, "Communication", "通讯(&C)"},
    {4, "View", "查看(&V)"},
    {5, "Language", "语言(&L)"},
    {6, "ChangeSkin", "换肤(&K)"},
    {7, "Help", "帮助(&H)"},
};

// One entry of a pop-up: a command, or a separator (command 0, no text).
struct MenuLayoutEntry
{
    int popupIndex;
    int itemIndex;
    int commandId;
    const char *builtInText;
};

inline constexpr MenuLayoutEntry MainMenuLayout[] = {
    {0, 0, MenuCommand::New, "新建(&N)\tCtrl+N"},
    {0, 1, MenuCommand::Open, "打开(&O)...\tCtrl+O"},
    {0, 2, MenuCommand::Save, "保存"},
    {0, 3, MenuCommand::SaveAs, "另存为(&A)..."},
    {0, 4, MenuCommand::Separator, ""},
    {0, 5, MenuCommand::Exit, "退出(&X)"},

    {1, 0, MenuCommand::AddProgram, "添加节目"},
    {1, 1, MenuCommand::Separator, ""},
    {1, 2, MenuCommand::AddSubtitle, "添加字幕"},
    {1, 3, MenuCommand::AddText, "添加文本"},
    {1, 4, MenuCommand::AddTable, "添加表格"},
    {1, 5, MenuCommand::AddPicture, "添加图片"},
    {1, 6, MenuCommand::AddAnimation, "添加动画"},
    {1, 7, MenuCommand::AddDial, "添加模拟时钟"},
    {1, 8, MenuCommand::AddDate, "添加时间"},
    {1, 9, MenuCommand::AddTiming, "添加计时"},
    {1, 10, MenuCommand::AddLunar, "添加农历"},
    {1, 11, MenuCommand::Separator, ""},
    {1, 12, MenuCommand::Delete, "删除"},
    {1, 13, MenuCommand::Separator, ""},
    {1, 14, MenuCommand::Undo, "撤销(&U)\tCtrl+Z"},
    {1, 15, MenuCommand::Redo, "重做(&R)\tCtrl+Shift+Z"},

    {2, 0, MenuCommand::ScreenParameters, "设置屏参"},
    {2, 1, MenuCommand::ControllerIp, "设置控制卡IP"},
    {2, 2, MenuCommand::ServerIp, "设置服务器IP"},

    {3, 0, MenuCommand::TimeCalibration, "校时"},
    {3, 1, MenuCommand::Brightness, "调整亮度"},
    {3, 2, MenuCommand::PowerOn, "开机"},
    {3, 3, MenuCommand::PowerOff, "关机"},
    {3, 4, MenuCommand::TimedSwitch, "定时开关机"},
    {3, 5, MenuCommand::DotFrequency, "设置点频"},
    {3, 6, MenuCommand::Separator, ""},
    {3, 7, MenuCommand::Send, "发送"},

    {4, 0, MenuCommand::ToolBar, "工具栏(&T)"},
    {4, 1, MenuCommand::StatusBar, "状态栏(&S)"},
    {4, 2, MenuCommand::Separator, ""},
    {4, 3, MenuCommand::Preview, "预览"},
    {4, 4, MenuCommand::StopPreview, "停止预览"},

    {5, 0, MenuCommand::LanguageAuto, "自动"},
    {5, 1, MenuCommand::Separator, ""},
    {5, 2, MenuCommand::LanguageSimplifiedChinese, "简体中文"},
    {5, 3, MenuCommand::LanguageTraditionalChinese, "繁体中文"},
    {5, 4, MenuCommand::LanguageEnglish, "英语"},
    {5, 5, MenuCommand::LanguageArabic, "阿拉伯语"},
    {5, 6, MenuCommand::LanguageRussian, "俄语"},
    {5, 7, MenuCommand::LanguageSpanish, "西班牙语"},
    {5, 8, MenuCommand::LanguagePortuguese, "葡萄牙语"},
    {5, 9, MenuCommand::LanguageFrench, "法语"},

    {6, 0, MenuCommand::Skin1, "皮肤1(默认)"},
    {6, 1, MenuCommand::Skin2, "皮肤2"},
    {6, 2, MenuCommand::Skin3, "皮肤3"},
    {6, 3, MenuCommand::Skin4, "皮肤4"},
    {6, 4, MenuCommand::Skin5, "皮肤5"},
    {6, 5, MenuCommand::Skin6, "皮肤6"},

    {7, 0, MenuCommand::HelpManual, "帮助手册"},
    {7, 1, MenuCommand::Separator, ""},
    {7, 2, MenuCommand::About, "关于 Brivane(&A)..."},
};
