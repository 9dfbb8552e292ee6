#pragma once

#include "persistence/messenger.h"

class QWidget;

// The editor's way of showing a message: a QMessageBox owned by `owner` (an
// application-modal box when null) with the style's buttons and icon, titled by
// the caption or, when that is empty, by the application's display name; the button
// pressed comes back as the MessageAnswer the rest of the system knows. Does not
// take ownership of `owner`, which must outlive the presenter's use.
MessagePresenter MessageBoxPresenter(QWidget *owner);
