#pragma once
// A small disk of a test's own: a tmpfs that fills up, or a medium that
// cannot be written. A folder's mode is no such medium under root (the CI
// runs the tests as root), a read-only mount is.
#include <QString>
#include <QTemporaryDir>

namespace korvel::test {

// Runs the current test again in a child of this test program that has a
// mount namespace of its own (as root `unshare --mount`; as another user in
// a user namespace of its own too, where it is root), so that what it
// mounts is seen by it and its children alone and goes with it. Answers
// true in that child, which then goes on with the test; in this process it
// answers false once the child has run, the child's outcome counted as the
// test's.
bool inOwnMountNamespace();

// The embedded library of `setting` copied (with its log folded in) into
// `folder` under the same file name: the setting of the copy.
QString embeddedLibraryCopy(const QString &setting, const QString &folder);

// A tmpfs of `bytes` bytes mounted on a new temporary folder, unmounted
// when it goes; only in a test that inOwnMountNamespace() let go on.
class ScratchDisk {
public:
    explicit ScratchDisk(qint64 bytes);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    // Whether the mount worked; error() says why not.
    bool isMounted() const { return m_mounted; }
    const QString &error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the space that is left with the file "filler" (to the last
    // byte the disk takes); false when the writing stopped for another
    // reason than a full disk.
    bool fill();
    // Gives back `bytes` of the filler's space (after fill()): that much is
    // free again.
    bool leaveFree(qint64 bytes);
    // Removes the filler: the space is there again.
    void empty();
    // Mounts the disk again read-only, as a CD or a write-protected stick.
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    qint64 m_bytes;
    bool m_mounted = false;
    QString m_error;
};

} // namespace korvel::test
