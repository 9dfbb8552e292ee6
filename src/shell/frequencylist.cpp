/*
 * Fills a frequency list with one entry per position and selects the stored scan frequency,
 * counted from 1, or selects nothing when it is out of range.
 */
#include "shell/frequencylist.h"

#include "model/controllersettings.h"

#include <QComboBox>

void FillFrequencyList(QComboBox *list, int scanFrequency)
{
    list->clear();
    for (int position = 0; position < ControllerSettings::FrequencyCount; ++position)
        list->addItem(ControllerSettings::FrequencyListText(position));
    const bool known = scanFrequency >= 1 && scanFrequency <= ControllerSettings::FrequencyCount;
    list->setCurrentIndex(known ? scanFrequency - 1 : -1);
}
