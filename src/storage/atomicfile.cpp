#include "storage/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kvartix {

namespace {

#ifndef Q_OS_WIN

/** A file descriptor closed on every way out, unless closed (and checked) by hand. */
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /** close() reports a write that the system deferred; its error must not be lost. */
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

/** The new file beside the old one, removed unless it has taken the old one's place. */
class TemporaryFile
{
public:
    ~TemporaryFile()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    /** Creates a file of a fresh name beside `target`, with `mode` as the umask allows. */
    int create(const QString &target, mode_t mode)
    {
        const QFileInfo info(target);
        const QString stem = QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = QFile::encodeName(
                stem + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                     QLatin1Char('0')));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                m_name = name;
                return fd;
            }
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }
    const char *name() const { return m_name.constData(); }
    void keep() { m_name.clear(); }

private:
    QByteArray m_name;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

#endif

} // namespace

void syncFolder(const QString &path)
{
#ifndef Q_OS_WIN
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

QString fileErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("levy on täynnä");
    case EFBIG:
        return QStringLiteral("tiedosto kasvaisi suuremmaksi kuin sallittu koko");
    case EACCES:
    case EPERM:
        return QStringLiteral("kirjoitusoikeus puuttuu");
#ifdef EROFS
    case EROFS:
        return QStringLiteral("levy on kirjoitussuojattu");
#endif
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("kansiota ei löydy");
    case EISDIR:
        return QStringLiteral("sen paikalla on kansio");
    case EIO:
        return QStringLiteral("levyn luku- tai kirjoitusvirhe");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString replaceFile(const QString &path, const QByteArray &bytes, FileAccess access)
{
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        return fileErrorReason(EISDIR);
#ifdef Q_OS_WIN
    QSaveFile file(path);
    // Unbuffered, so a write that fails says so at once rather than in a flush nobody checks.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (access == FileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
#else
    const QByteArray target = QFile::encodeName(path);
    struct stat old = {};
    const bool replacesFile = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const bool keepsMode = access == FileAccess::Kept && replacesFile;

    // Owner-only from its first byte; a kept mode is set on this file only, never on a
    // link's target.
    TemporaryFile temporary;
    Descriptor fd(
        temporary.create(path, access == FileAccess::Kept && !replacesFile ? 0666 : 0600));
    const auto failed = [] { return fileErrorReason(errno); };
    if (!fd.isOpen())
        return failed();
    if (keepsMode && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return failed();
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close())
        return failed();
    if (::rename(temporary.name(), target.constData()) != 0)
        return failed();
    temporary.keep();
    syncFolder(path);
    return {};
#endif
}

void reportFileSizeLimitAsError()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace kvartix
