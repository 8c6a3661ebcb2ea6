// SPDX-License-Identifier: GPL-3.0-or-later
#include "bootpadapplication.h"
#include "bootpadprogram.h"
#include "core/file/hostpath.h"
#include "syncpoint.h"

int main(int argc, char *argv[])
{
    // The first argument is the file to edit whatever it looks like, so Qt is given none:
    // its own options (-style, -display, -reverse ...) would otherwise take file names.
    // The name is taken as the bytes the system gave: one that is not UTF-8 would come out
    // of a decoding naming another file.
    const QStringList args = HostPath::arguments(argc, argv);
    int qtArgc = 1;
    BootpadApplication app(qtArgc, argv);
    SyncPoint::installIfAsked(&app);

    BootpadProgram program(app, args);
    program.show();
    return app.exec();
}
