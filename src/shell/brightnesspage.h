#pragma once

#include "model/controllersettings.h"

#include <QWidget>

class BrightnessSettingWidget;
class Messenger;
class QCheckBox;

// The brightness page of the USB settings dialog: the box "亮度调整" enables the
// whole page; below it the controls of the brightness dialog. Owned by the dialog's
// tab control.
// Formerly CLightSetDlg.
class BrightnessPage : public QWidget
{
    Q_OBJECT
public:
    // A brightness that is not set leaves the box unticked and no radio chosen.
    BrightnessPage(Messenger *messenger, const BrightnessSetting &current, QWidget *parent = nullptr);

    // The box is ticked, "定时调亮" is chosen and no entry was added: Save refuses.
    bool TimedWithoutEntries() const;
    // NotSet when the box is unticked; otherwise as the brightness dialog stores
    // the chosen radio (cancelled also when none is chosen).
    BrightnessSetting setting() const;

    QCheckBox *brightnessBox() const { return m_box; }
    BrightnessSettingWidget *controls() const { return m_controls; }

private:
    QCheckBox *m_box = nullptr;
    BrightnessSettingWidget *m_controls = nullptr;
};
