#pragma once

#include <QChar>

// What the platform files of DosPath give the shared part.
namespace DosPath {

// True for a character other than '\' and ':' that separates folders in a host path:
// '/' everywhere but Windows, where a '/' in a DOS path is taken as part of a name.
bool isHostSeparator(QChar c);

} // namespace DosPath
