#pragma once

#include "model/controllersettings.h"

#include <QByteArray>

#include <optional>

// The command frames of the controller settings, built from the remembered setting
// values with the builders of commandframes.h.

// Manual (0x0A, from the list position; also for NotSet, which the brightness
// dialog shows as manual), timed (0x0C from the entries in order) or cancel timed
// (0x0C with twelve 0xFF). Nothing for timed without entries or with more than four.
std::optional<QByteArray> MakeBrightnessFrame(const BrightnessSetting &setting);

// The timed power switch frame (0x0D); nothing for set timing with no group enabled.
std::optional<QByteArray> MakeSwitchFrame(const SwitchSetting &setting);

// The dot frequency frame (0x86) of `ScanFrequency` 1-8; other values select nothing
// and give the code 0x03.
QByteArray MakeScanFrequencyFrame(int scanFrequency);

// The controller's code of `ScanFrequency` 1-8 (1MHz 0x00 … 8MHz 0x0C; 0x03 otherwise),
// as the dot frequency frame carries it.
quint8 ScanFrequencyCode(int scanFrequency);
