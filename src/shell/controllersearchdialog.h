#pragma once

#include "comm/controllersearch.h"

#include <QDialog>

#include <vector>

class Messenger;
class QLabel;
class QPushButton;
class QTableWidget;
class ShellServices;

// The controller search window: finds the controllers on the local network by a
// search request, lists what each one reports (one row per MAC address, from its
// first reply), and gives the selected one new network settings through the
// address dialog. It holds the search's local UDP port while it is open; replies
// are read in its own event loop. The communication windows open it modally.
// Formerly CSearchControllerDlg.
class ControllerSearchDialog : public QDialog
{
    Q_OBJECT
public:
    enum Column { IpColumn, MacColumn, MaskColumn, GatewayColumn, ModeColumn, NameColumn, ServerColumn, PortColumn, ColumnCount };

    // Does not take ownership of `messenger` or `services`, which must outlive the
    // window; the address dialog runs through the services.
    ControllerSearchDialog(Messenger *messenger, ShellServices &services, const ControllerSearchSettings &settings,
                           QWidget *parent = nullptr);
    ~ControllerSearchDialog() override;

    QTableWidget *controllerList() const { return m_list; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *modifyButton() const { return m_modifyButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // The line under the list that says what went wrong or what was sent.
    QString statusText() const;
    // What the controllers of the rows reported, in row order.
    const std::vector<ControllerReport> &reports() const { return m_reports; }

    // Clears the list and sends the search request (binding the local port first
    // when it was taken as the window opened).
    void Search();
    // The address dialog for the selected row, then the modify request.
    void ModifySelected();
    // Lists a controller unless its MAC address is listed already.
    void AddController(const ControllerReport &report);

    void Retitle();

private:
    QString Text(const char *key, const char *fallbackUtf8) const;
    void ShowFailure(CommError error);
    void FitColumns();

    Messenger *m_messenger;
    ControllerSearch m_search;
    std::vector<ControllerReport> m_reports;
    ShellServices &m_services;
    CommError m_openError = CommError::None;

    QTableWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_modifyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
