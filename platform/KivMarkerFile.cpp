#include "KivMarkerFile.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>

bool KivCreateMarkerFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0)
        return false;
    // Only vfat knows the attribute call; other volumes keep the read-only mode.
    __u32 attributes = ATTR_RO | ATTR_HIDDEN;
    ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes);
    ::close(fd);
    return true;
}
