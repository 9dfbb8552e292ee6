#pragma once

#include <QString>

// The skins of the editor: style sheets "Skin/skin<number>.she" of the data directory.
namespace Skin {

QString Path(int skinNumber);
// Applies the skin's style sheet to the application when its file exists; false otherwise.
bool Apply(int skinNumber);

} // namespace Skin
