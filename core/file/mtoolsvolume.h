#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A FAT volume inside an image file, reached through Debian's mtools. Every call is one
// mtools program run with an argument list (no shell), in binary mode, with a private
// configuration and home folder, so the user's ~/.mtoolsrc and drive letters cannot
// change what is read or written. Paths inside the volume are absolute and use '/'
// ("/WINDOWS/win.ini"); mtools matches each part regardless of case, by its short (8.3)
// or its long name.
class MtoolsVolume {
public:
    struct Entry {
        QString shortName; // "CONFIG.SYS"
        QString longName; // empty when the entry has none
        bool directory = false;
        qint64 size = 0;
        // The name the entry is known by: its long name, else its short one.
        QString name() const { return longName.isEmpty() ? shortName : longName; }
        bool matches(const QString &name) const;
    };

    MtoolsVolume(const QString &imagePath, qint64 offset);

    // False when the private folder could not be made; every call then fails.
    bool isReady() const { return m_dir.isValid(); }

    // The entries of a directory (without "." and ".."), and the free bytes of the volume.
    bool list(const QString &dir, QList<Entry> &entries, qint64 *freeBytes, QString *reason);
    // The file's bytes, exactly.
    bool read(const QString &path, QByteArray &out, QString *reason);
    // Copies a host file to path; fails rather than replace an existing entry.
    bool copyIn(const QString &hostFile, const QString &path, QString *reason);
    bool remove(const QString &path, QString *reason);
    enum class Clash { Fail, Replace };
    // Gives the entry at path the name newName in the same directory; an entry that has
    // that name already fails the call, or is replaced by it.
    bool rename(const QString &path, const QString &newName, Clash clash, QString *reason);
    // The DOS attributes of an entry as letters ("A", "RHS", ...).
    bool attributes(const QString &path, QString &letters, QString *reason);
    bool setAttributes(const QString &path, const QString &flags, QString *reason);

    // A host folder only this object uses, for files on their way into the image.
    QString privateFolder() const { return m_dir.path(); }

    // The longest an mtools run may take before it is given up.
    static constexpr int kTimeoutMs = 120000;

private:
    bool run(const QString &tool, const QStringList &args, QByteArray *out, QString *reason);
    QString target(const QString &path) const;

    QTemporaryDir m_dir;
    QString m_image;
    QProcessEnvironment m_environment;
};
