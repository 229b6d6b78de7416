#include "platform/file_identity.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace textfilecheck {

bool IsDirectoryStream(std::FILE* stream) {
    struct _stat64 status {};
    return _fstat64(_fileno(stream), &status) == 0 && (status.st_mode & _S_IFDIR) != 0;
}

// Two names are the same file when their volume and file index agree; that
// also sees through hard links and different spellings of one path. Only a
// file on disk loses its contents when "w" empties it: a device such as NUL
// or the console may well be both input and report.
bool IsSameFile(std::FILE* stream, const OpenablePath& path) {
    const auto opened = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    BY_HANDLE_FILE_INFORMATION openedInfo{};
    if (opened == INVALID_HANDLE_VALUE || GetFileType(opened) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(opened, &openedInfo))
        return false;

    constexpr DWORD SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE named = path.byLongForm ? CreateFileW(path.units + path.longFormStart, 0, SHARING, nullptr,
                                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                         : CreateFileA(path.narrow, 0, SHARING, nullptr, OPEN_EXISTING,
                                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION namedInfo{};
    const bool known = GetFileInformationByHandle(named, &namedInfo) != 0;
    CloseHandle(named);
    return known && openedInfo.dwVolumeSerialNumber == namedInfo.dwVolumeSerialNumber &&
           openedInfo.nFileIndexHigh == namedInfo.nFileIndexHigh && openedInfo.nFileIndexLow == namedInfo.nFileIndexLow;
}

}  // namespace textfilecheck
