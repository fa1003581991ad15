// The mapping of errno onto the Windows error numbers that the library's callers use.
#include "platform/linux/ErrnoMap.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace velmora::platform::impl {
namespace {

// Turns an errno into the library's file-system error numbers and into text. MapErrno is a plain
// switch except for ENOENT, where ParentIsFolder asks the file system about the parent, as it is
// after the failed call. FailureFromErrno pairs the mapped error with the original number.
bool ParentIsFolder(const std::string& inNativePath) {
    const std::string_view path = inNativePath;
    std::string_view::size_type end = path.find_last_not_of('/');
    if (end == std::string_view::npos) return false;  // empty, or only the root
    // Trailing slashes belong to the entry: in "/a/b//" end is 3, the "b", and slash is 2.
    const std::string_view::size_type slash = path.rfind('/', end);
    std::string parent = ".";
    if (slash != std::string_view::npos) {
        // A run of slashes is one separator: "a//b" gives "a". For "/b" nothing precedes the
        // slash, so the parent is "/"; a bare "b" keeps ".".
        end = path.find_last_not_of('/', slash);
        parent = end == std::string_view::npos ? std::string_view("/") : path.substr(0, end + 1);
    }
    struct stat info {};
    // Follows links, so a link to a folder counts as one. A parent that cannot be examined counts
    // as missing.
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

fs::Error MapErrno(int inErrno, const std::string& inNativePath) {
    using fs::Error;
    switch (inErrno) {
        case ENOENT:
            return ParentIsFolder(inNativePath) ? Error::kFileNotFound : Error::kPathNotFound;
        case ENOTDIR:
            return Error::kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return Error::kAccessDenied;
        case EROFS:
            return Error::kWriteProtect;
        // On Linux this is the same number as EAGAIN, so a separate case for that name would not
        // compile.
        case EWOULDBLOCK:
            return Error::kSharingViolation;
        case EEXIST:
        case ENOTEMPTY:
            return Error::kAlreadyExists;
        case EBUSY:
        case ETXTBSY:
            return Error::kBusy;
        case ENOSPC:
        case EDQUOT:
            return Error::kDiskFull;
        case ENAMETOOLONG:
            return Error::kFilenameTooLong;
        case EXDEV:
            return Error::kNotSameDevice;
        case EINVAL:
            return Error::kInvalidParameter;
        case EMFILE:
        case ENFILE:
            return Error::kTooManyOpenFiles;
        case ENOMEM:
            return Error::kNotEnoughMemory;
        case EBADF:
            return Error::kInvalidHandle;
        case ELOOP:
            return Error::kCantResolveFilename;
        case EIO:
            return Error::kIoDevice;
        case ENOSYS:
        case EOPNOTSUPP:
            return Error::kNotSupported;
        default:
            return Error::kGeneralFailure;
    }
}

fs::Status FailureFromErrno(int inErrno, const std::string& inNativePath) {
    return {MapErrno(inErrno, inNativePath), inErrno};
}

}  // namespace velmora::platform::impl

namespace velmora::platform::fs {

// strerror_r, since strerror (which libstdc++'s generic_category().message calls) need not be
// safe on several threads at once. glibc's variant gives the text, in the buffer or not.
std::string NativeErrorText(int inNative) {
    char buffer[256];
    // The text is copied into the returned string before buffer goes out of scope.
    return ::strerror_r(inNative, buffer, sizeof buffer);
}

}  // namespace velmora::platform::fs
