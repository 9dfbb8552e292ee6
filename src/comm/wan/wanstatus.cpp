/*
 * Supplies the status texts for WAN operations. The constructor fills a table, one slot per
 * status, with the built-in Chinese texts. BuiltIn maps one status to its built-in text, and Key
 * maps a status to a fixed ASCII name.
 */
#include "comm/wan/wanstatus.h"

using namespace Qt::StringLiterals;

WanStatusTexts::WanStatusTexts()
{
    // Slot i takes the text of WanStatus(i), so the table is read by the enum's integer value and
    // its order must follow the enum.
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i] = BuiltIn(WanStatus(i));
}

QString WanStatusTexts::BuiltIn(WanStatus status)
{
    switch (status) {
    case WanStatus::Sending: return u"发送中..."_s;
    case WanStatus::ToSend: return u"待发送"_s;
    case WanStatus::SentSuccessfully: return u"发送成功"_s;
    case WanStatus::SendFailed: return u"发送失败"_s;
    case WanStatus::TimingSuccessfully: return u"校时成功"_s;
    case WanStatus::BrightnessAdjustmentSuccessfully: return u"亮度调整成功"_s;
    case WanStatus::TurnOnSuccessfully: return u"开机成功"_s;
    case WanStatus::TurnOffSuccessfully: return u"关机成功"_s;
    case WanStatus::SetupHaveBeenSaved: return u"设置已保存"_s;
    case WanStatus::SetFrequencySuccessfully: return u"设置点频成功"_s;
    case WanStatus::HeartbeatSet: return u"设置心跳成功"_s;
    case WanStatus::HeartbeatFailed: return u"设置心跳失败"_s;
    case WanStatus::Upgraded: return u"升级成功"_s;
    // Count marks the number of statuses, not a status, so it falls out of the switch and gets an
    // empty text.
    case WanStatus::Count: break;
    }
    return {};
}

QString WanStatusTexts::Key(WanStatus status)
{
    switch (status) {
    case WanStatus::Sending: return u"Sending"_s;
    case WanStatus::ToSend: return u"ToSend"_s;
    case WanStatus::SentSuccessfully: return u"SentSuccessfully"_s;
    case WanStatus::SendFailed: return u"SendFailed"_s;
    case WanStatus::TimingSuccessfully: return u"TimingSuccessfully"_s;
    case WanStatus::BrightnessAdjustmentSuccessfully: return u"BrightnessAdjustmentSuccessfully"_s;
    case WanStatus::TurnOnSuccessfully: return u"TurnOnSuccessfully"_s;
    case WanStatus::TurnOffSuccessfully: return u"TurnOffSuccessfully"_s;
    case WanStatus::SetupHaveBeenSaved: return u"SetupHaveBeenSaved"_s;
    case WanStatus::SetFrequencySuccessfully: return u"SetFrequencySuccessfully"_s;
    // HeartbeatSet, HeartbeatFailed, Upgraded and Count have no case here, so each gets an empty
    // key.
    default: return {};
    }
}
