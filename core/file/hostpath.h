// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// File names as the system holds them: bytes. A name is shown and kept as a QString whose
// valid UTF-8 stretches are decoded and whose every other byte (0x80-0xFF) is carried
// as the lone surrogate U+DC80-U+DCFF, so that encoding it gives back the very same
// bytes. QFile::encodeName would turn such bytes into U+FFFD and name another file.
namespace HostPath {

QString fromNative(QByteArrayView bytes);

// The bytes of a name; false when the text holds a character no file name can hold (a
// NUL, or a lone surrogate that stands for no byte).
bool toNative(const QString &path, QByteArray &bytes);

// The command-line arguments after the program's name, each taken as the system gave it.
QStringList arguments(int argc, const char *const *argv);

} // namespace HostPath
