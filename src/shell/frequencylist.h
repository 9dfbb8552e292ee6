#pragma once

class QComboBox;

// Fills `list` with "1MHz" … "8MHz" and selects the remembered `ScanFrequency`
// (position scanFrequency − 1); a value outside 1-8 selects nothing. The dot
// frequency dialog and the scan frequency page of the USB settings dialog share it.
void FillFrequencyList(QComboBox *list, int scanFrequency);
