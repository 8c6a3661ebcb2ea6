// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a file was like when the document last loaded or saved it, so that a later save
// can tell whether another writer changed it meanwhile. A file on the host is known by
// its device, inode, size and modification time (to the nanosecond); a file inside a disk
// image by its directory entry: size, date and time, and first cluster.
struct FileStamp {
    enum class State {
        // Nothing could be learnt (the file could not be looked at): never a reason to ask.
        Unknown,
        // No file of that name.
        Missing,
        Present,
    };

    State state = State::Unknown;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    // An image entry's write and creation dates and times, and its first cluster.
    QString entryTime;
    qint64 firstCluster = 0;

    bool isPresent() const { return state == State::Present; }
    // Whether other describes a file that changed since this one was taken: both were
    // looked at, and the file is there but not as it was. A file that has gone counts as
    // no change, since writing it loses nothing.
    bool changedIn(const FileStamp &other) const
    {
        return isPresent() && other.isPresent()
            && (device != other.device || inode != other.inode || size != other.size
                || modifiedNs != other.modifiedNs || entryTime != other.entryTime
                || firstCluster != other.firstCluster);
    }

    static FileStamp missing()
    {
        FileStamp stamp;
        stamp.state = State::Missing;
        return stamp;
    }
};
