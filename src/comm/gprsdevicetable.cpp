/*
 * Keeps the GPRS device list in two layers. Records, one per device number, are never removed;
 * rows are rebuilt from each server list and point at their record. Rows carry the per-list name,
 * online state and check mark. Records carry what must outlive a rebuild: signal, sending status,
 * content and the remembered check. Records sit behind unique_ptr, so row pointers stay valid
 * while the record vector grows.
 */
#include "comm/gprsdevicetable.h"

#include "frames/ansitext.h"

#include <algorithm>

void GprsDeviceTable::ApplyDeviceList(const std::vector<RelayDeviceRecord> &records, const QStringList &screenNames)
{
    m_rows.clear();
    for (const RelayDeviceRecord &record : records) {
        // The record is found or created by number, so its signal and status survive the rebuild.
        GprsDevice &device = Record(FromAnsiText(record.number));
        GprsDeviceRow row;
        row.device = &device;
        row.name = FromAnsiText(record.name);
        row.state = record.online ? RelayDeviceState::Online : RelayDeviceState::Offline;
        row.checked = device.Checked != 0;
        const QString content = FromAnsiText(record.contentName);
        // With no screen names, the content becomes empty.
        device.Content = screenNames.contains(content) ? content : screenNames.value(0);
        device.Settings = FromAnsiText(record.settings);
        // Inserting each online row at the front reverses them: records A online, B offline, C
        // online give rows C, A, B.
        if (record.online)
            m_rows.insert(m_rows.begin(), row);
        else
            m_rows.push_back(row);
    }
}

void GprsDeviceTable::ApplyScreenNames(const QStringList &screenNames)
{
    for (GprsDeviceRow &row : m_rows)
        if (!screenNames.contains(row.device->Content))
            row.device->Content = screenNames.value(0);
}

int GprsDeviceTable::RowOf(const QString &number) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].device->Id == number)
            return int(i);
    return -1;
}

GprsDevice *GprsDeviceTable::Device(const QString &number) const
{
    for (const auto &device : m_devices)
        if (device->Id == number)
            return device.get();
    return nullptr;
}

int GprsDeviceTable::SetState(const QString &number, RelayDeviceState state)
{
    const int index = RowOf(number);
    if (index >= 0)
        m_rows[size_t(index)].state = state;
    return index;
}

int GprsDeviceTable::SetSignal(const QString &number, const QString &signalText)
{
    // The record changes even when the device has no row. The row index is still looked up for the
    // caller.
    if (GprsDevice *device = Device(number))
        device->Signal = signalText;
    return RowOf(number);
}

int GprsDeviceTable::SetSendState(const QString &number, const QString &status)
{
    const int index = RowOf(number);
    if (index >= 0)
        m_rows[size_t(index)].device->SendState = status;
    return index;
}

void GprsDeviceTable::SelectAll(bool checked)
{
    for (GprsDeviceRow &row : m_rows)
        row.checked = checked;
    // Records without a row are marked too.
    for (const auto &device : m_devices)
        device->Checked = checked ? 1 : 0;
}

int GprsDeviceTable::AddDevice(const QString &number, const QString &name)
{
    GprsDeviceRow row;
    // The row starts offline and unchecked.
    row.device = &Record(number);
    row.name = name;
    m_rows.push_back(row);
    return int(m_rows.size()) - 1;
}

QStringList GprsDeviceTable::ChosenDevices() const
{
    QStringList numbers;
    for (const GprsDeviceRow &row : m_rows)
        if (row.checked && row.state == RelayDeviceState::Online)
            numbers << row.device->Id;
    return numbers;
}

QStringList GprsDeviceTable::CheckedDevices() const
{
    QStringList numbers;
    for (const GprsDeviceRow &row : m_rows)
        if (row.checked)
            numbers << row.device->Id;
    return numbers;
}

std::map<QString, QStringList> GprsDeviceTable::CheckedByContent() const
{
    std::map<QString, QStringList> groups;
    for (const GprsDeviceRow &row : m_rows)
        if (row.checked)
            groups[row.device->Content] << row.device->Id;
    return groups;
}

void GprsDeviceTable::ClearCheckedSendStates()
{
    for (GprsDeviceRow &row : m_rows)
        if (row.checked)
            row.device->SendState.clear();
}

int GprsDeviceTable::onlineCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const GprsDeviceRow &row) { return row.state == RelayDeviceState::Online; }));
}

GprsDevice &GprsDeviceTable::Record(const QString &number)
{
    // Searches by number in order; a new record is added at the end.
    if (GprsDevice *device = Device(number))
        return *device;
    m_devices.push_back(std::make_unique<GprsDevice>());
    m_devices.back()->Id = number;
    return *m_devices.back();
}
