#pragma once

#include <QString>

#include <array>

// What a device's send status says. The texts are kept in the register as they
// were shown, so the server compares a stored text with both the built-in and the
// localized text of a role.
enum class WanStatus {
    Sending,            // "发送中..."
    ToSend,             // "待发送"
    SentSuccessfully,
    SendFailed,         // also the status while a job runs
    TimingSuccessfully,
    BrightnessAdjustmentSuccessfully,
    TurnOnSuccessfully,
    TurnOffSuccessfully,
    SetupHaveBeenSaved,
    SetFrequencySuccessfully,
    HeartbeatSet,       // "设置心跳成功"
    HeartbeatFailed,    // "设置心跳失败"
    Upgraded,           // "升级成功"
    Count
};

// The status texts, by role; the built-in Chinese texts until the network window
// gives its localized ones.
class WanStatusTexts
{
public:
    WanStatusTexts();

    const QString &text(WanStatus status) const { return m_texts[size_t(status)]; }
    void setText(WanStatus status, const QString &text) { m_texts[size_t(status)] = text; }

    // The built-in text of a role.
    static QString BuiltIn(WanStatus status);
    // The language-file key (section NetworkDlg) of a role; empty for the three
    // texts that have none.
    static QString Key(WanStatus status);

    // Whether `text` is the role's text, built in or localized.
    bool Is(const QString &text, WanStatus status) const
    {
        return text == this->text(status) || text == BuiltIn(status);
    }

    // A stored text in this language: a built-in text of a role becomes the role's
    // text, anything else stays as it is.
    QString Shown(const QString &stored) const
    {
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (stored == BuiltIn(WanStatus(i)))
                return m_texts[i];
        return stored;
    }

private:
    std::array<QString, size_t(WanStatus::Count)> m_texts;
};

// The kinds of job the server runs for one device.
namespace WanJobKind {
constexpr quint8 TimeCalibration = 1;
constexpr quint8 Brightness = 2;
constexpr quint8 PowerOn = 3;
constexpr quint8 PowerOff = 4;
constexpr quint8 TimedSwitch = 5;
constexpr quint8 DotFrequency = 6;
constexpr quint8 HeartbeatInterval = 7;
constexpr quint8 Firmware = 0x82;
constexpr quint8 ScreenData = 0x83;
} // namespace WanJobKind
