#pragma once

#include "frames/relaymessages.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// One device the relay server has listed during the life of a GPRS window; found
// by its number. Records are kept until the window goes.
// Formerly CGPRSDevice.
struct GprsDevice
{
    QString Id;          // the device number
    QString Signal;      // last signal strength text
    QString SendState;   // last sending status text
    QString Settings;    // the device's screen settings as the server holds them
    QString Content;     // the screen chosen to be sent to it
    int Checked = 0;     // remembered check mark, set only by "select all"
};

// One row of the device list.
struct GprsDeviceRow
{
    GprsDevice *device = nullptr;
    QString name;
    RelayDeviceState state = RelayDeviceState::Offline;
    bool checked = false;
};

// The rows and records behind the GPRS window's device list: rebuilt from every
// device list of the server, changed by state pushes, signal reports and sending
// status, and asked which devices the commands go to. Owned by the GPRS window.
class GprsDeviceTable
{
public:
    // Deletes all rows and makes one per record, online ones at the top (so in the
    // reverse of their order), offline ones after them in order. The content is the
    // record's when it names one of `screenNames`, else the first of them. Rows are
    // checked where the record was checked with SelectAll.
    void ApplyDeviceList(const std::vector<RelayDeviceRecord> &records, const QStringList &screenNames);
    // Gives every row whose content is not among `screenNames` the first of them.
    void ApplyScreenNames(const QStringList &screenNames);

    // The row of a device number, or -1.
    int RowOf(const QString &number) const;
    GprsDevice *Device(const QString &number) const;
    const std::vector<GprsDeviceRow> &rows() const { return m_rows; }
    GprsDeviceRow &row(int index) { return m_rows[size_t(index)]; }

    // Each returns the row it changed, or -1 when the number has none.
    int SetState(const QString &number, RelayDeviceState state);
    int SetSignal(const QString &number, const QString &signalText);
    int SetSendState(const QString &number, const QString &status);

    // Checks or clears every row and the remembered mark of every record.
    void SelectAll(bool checked);
    // A new device: its record (when it has none yet) and an offline row at the end.
    int AddDevice(const QString &number, const QString &name);

    // Checked rows that are online, in row order.
    QStringList ChosenDevices() const;
    // Checked rows in any state, in row order.
    QStringList CheckedDevices() const;
    // Checked rows grouped by their content: screen name -> device numbers in row order.
    std::map<QString, QStringList> CheckedByContent() const;
    // Clears the sending status of the checked rows.
    void ClearCheckedSendStates();

    int onlineCount() const;

private:
    GprsDevice &Record(const QString &number);

    std::vector<std::unique_ptr<GprsDevice>> m_devices;
    std::vector<GprsDeviceRow> m_rows;
};
