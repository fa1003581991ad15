// Shortcut files for File and Dir values, over the file utilities' CreateLink and ResolveIT.
#include "velmora/filesupport/Shortcuts.h"

#include "velmora/utility/FileUtils.h"

namespace velmora::filesupport {

void CreateShortCut(const File& inShortcut, const Dir& inTarget) {
    utility::FileUtils::CreateLink(inTarget.FullPath(), inShortcut.FullPath(), UTF16String());
}

void CreateShortCut(const File& inShortcut, const File& inTarget) {
    utility::FileUtils::CreateLink(inTarget.FullPath(), inShortcut.FullPath(), UTF16String());
}

bool ResolveIfAlias(const File& inFile, File& outTargetFile, Dir& outTargetDir, bool& outIsDir) {
    static const UTF16String kExtension{'.', 'l', 'n', 'k'};
    if (inFile.GetExtension(true) != kExtension || !inFile.Exists()) return false;
    UTF16String target = inFile.FullPath();
    bool isDir = false;
    // The success code 1, a shortcut to no path, is no alias here either.
    if (utility::FileUtils::ResolveIT(target, isDir) != 0) return false;
    if (isDir) {
        outTargetDir = Dir(DirHelper(target));
    } else {
        outTargetFile = File(FileHelper(target));
    }
    outIsDir = isDir;
    return true;
}

void ResolveIfAliasFileOnly(File& ioFile) {
    File target;
    Dir folder;
    bool isDir = false;
    if (ResolveIfAlias(ioFile, target, folder, isDir) && !isDir) ioFile = target;
}

}  // namespace velmora::filesupport
