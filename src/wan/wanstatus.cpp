/*
 * Maps each WanStatus role to its language-file key and built-in Chinese text through one table
 * indexed by the enum value. WanStatusTexts starts out holding the built-in texts, and both
 * lookups return empty text for a value outside the table.
 */
#include "wan/wanstatus.h"

#include <iterator>

namespace {

// Each role's language-file key (none for the three texts without one) and its
// built-in text, in the order of WanStatus.
struct RoleText
{
    const char16_t *key;
    const char16_t *builtIn;
};
constexpr RoleText RoleTexts[] = {
    {u"Sending", u"发送中..."},
    {u"ToSend", u"待发送"},
    {u"SentSuccessfully", u"发送成功"},
    {u"SendFailed", u"发送失败"},
    {u"TimingSuccessfully", u"校时成功"},
    {u"BrightnessAdjustmentSuccessfully", u"亮度调整成功"},
    {u"TurnOnSuccessfully", u"开机成功"},
    {u"TurnOffSuccessfully", u"关机成功"},
    {u"SetupHaveBeenSaved", u"设置已保存"},
    {u"SetFrequencySuccessfully", u"设置点频成功"},
    {nullptr, u"设置心跳成功"},
    {nullptr, u"设置心跳失败"},
    {nullptr, u"升级成功"},
};
// One entry per role is required, so a role added without its texts fails to compile.
static_assert(std::size(RoleTexts) == size_t(WanStatus::Count));

const RoleText *RoleTextOf(WanStatus status)
{
    return size_t(status) < std::size(RoleTexts) ? &RoleTexts[size_t(status)] : nullptr;
}

} // namespace

WanStatusTexts::WanStatusTexts()
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        m_texts[i] = BuiltIn(WanStatus(i));
}

QString WanStatusTexts::BuiltIn(WanStatus status)
{
    const RoleText *role = RoleTextOf(status);
    return role ? QString::fromUtf16(role->builtIn) : QString();
}

QString WanStatusTexts::Key(WanStatus status)
{
    const RoleText *role = RoleTextOf(status);
    // The heartbeat and upgrade roles have a null key and give an empty string.
    return role && role->key ? QString::fromUtf16(role->key) : QString();
}
